/*
 * Shows a finished grid printout in a preview window and lets the user print it or change its
 * settings. setDocument() stores the printout together with the print type and page key it was
 * built for, and the commands work from those three values. A change of page setup, or of header
 * and footer, is followed by rebuild(), which each subclass routes to its own print routine.
 * Closing destroys the window.
 */
#include "components/ledger-reports/shared/frmreportprint.h"

#include "components/ledger-reports/mdlmain.h"
#include "components/ledger-reports/shared/frmreportprintsetup.h"
#include "components/ledger-reports/shared/gridprinting.h"
#include "components/ledger-reports/shared/printtypes.h"
#include "components/ledger-reports/shared/windowslot.h"
#include "platform/report/gridprint.h"
#include "platform/report/printdocument.h"
#include "platform/report/printpreview.h"
#include "platform/ui/twips.h"

#include <QAction>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QScreen>
#include <QToolBar>
#include <QVBoxLayout>

namespace qz::ledger {

GridPrintWindow::GridPrintWindow(const QString& name, PageKind kind, QWidget* parent)
    : QWidget(parent, Qt::Window), pageKind_(kind)
{
    setObjectName(name);
    setWindowTitle(QStringLiteral("报表打印"));
    // The window deletes itself on close, so a pointer to it must not be kept beyond that.
    setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    menuBar = new QMenuBar(this);
    layout->setMenuBar(menuBar);
    MenuFile = menuBar->addMenu(QStringLiteral("文件(&F)"));
    MenuFile->setObjectName(QStringLiteral("MenuFile"));
    auto item = [this](const char* name, const QString& caption) {
        QAction* a = MenuFile->addAction(caption);
        a->setObjectName(QString::fromLatin1(name));
        return a;
    };
    MenuPageSetup = item("MenuPageSetup", QStringLiteral("页面设置"));
    MenuPageHeaderFooter = item("MenuPageHeaderFooter", QStringLiteral("页眉页脚设置"));
    MenuPrint = item("MenuPrint", QStringLiteral("打印"));
    MenuPrint->setShortcut(QKeySequence(QStringLiteral("Ctrl+P")));
    MenuPrint->setShortcutContext(Qt::WindowShortcut);
    // Added to the window as well as to the menu, so that Ctrl+P works wherever the focus is in
    // this window.
    addAction(MenuPrint);
    MenuFile->addSeparator();
    MenuFileExit = item("MenuFileExit", QStringLiteral("关闭"));

    Toolbar1 = new QToolBar(this);
    Toolbar1->setObjectName(QStringLiteral("Toolbar1"));
    Toolbar1->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // The keys are fixed identifiers apart from the captions. button() returns null for any other
    // key, so the connections below need these exact spellings.
    buttons_.insert(QStringLiteral("Print"), Toolbar1->addAction(QStringLiteral("打印")));
    buttons_.insert(QStringLiteral("Exit"), Toolbar1->addAction(QStringLiteral("关闭")));
    layout->addWidget(Toolbar1);

    vp1 = new report::PrintPreview(this);
    vp1->setObjectName(QStringLiteral("vp1"));
    layout->addWidget(vp1, 1);

    connect(MenuPageSetup, &QAction::triggered, this, &GridPrintWindow::pageSetup);
    connect(MenuPageHeaderFooter, &QAction::triggered, this, &GridPrintWindow::headerFooterSetup);
    connect(MenuPrint, &QAction::triggered, this, [this] { print(); });
    connect(button(QStringLiteral("Print")), &QAction::triggered, this, [this] { print(); });
    connect(MenuFileExit, &QAction::triggered, this, &QWidget::close);
    connect(button(QStringLiteral("Exit")), &QAction::triggered, this, &QWidget::close);

    // Restored: 10950 x 8415 twips in the middle of the screen.
    QRect r(0, 0, ui::twipsToPixels(10950, logicalDpiX()), ui::twipsToPixels(8415, logicalDpiY()));
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        r.moveCenter(screen->availableGeometry().center());
    setGeometry(r);
}

void GridPrintWindow::setDocument(std::shared_ptr<const report::GridPrintDocument> doc, int printType, int pageKey)
{
    // The printout is shared and const, and replacing it here drops only this window's hold on the
    // old one. Type and key must change with it, as rebuild() and savePageSetup() later rely on
    // them to match what is shown.
    doc_ = std::move(doc);
    printType_ = printType;
    pageKey_ = pageKey;
    vp1->setDocument(doc_);
    vp1->setZoom(100);
}

const report::GridPrintDocument* GridPrintWindow::document() const
{
    return doc_.get();
}

bool GridPrintWindow::savePageSetup(const report::PageSetup& setup)
{
    auto s = state().scope(this);
    if (!s)
        return false;
    // The ledger:: prefix is needed: inside the class the plain name finds this member, which
    // hides the free function.
    return s.run([&](db::Connection& c) { ledger::savePageSetup(c, pageKind_, pageKey_, setup); });
}

void GridPrintWindow::pageSetup()
{
    // The dialog starts from the page setup the printout holds; whatever the
    // user chose there, also on Cancel, is what the page is stored as
    // (margins that leave no room are refused and leave it as it was).
    report::PageSetup setup = doc_ ? doc_->pageSetup() : report::PageSetup{};
    report::editPageSetup(this, setup, state().gTitle);
    // rebuild() takes no page setup, so the user's choice has to be stored before it is called.
    savePageSetup(setup);
    rebuild();
}

void GridPrintWindow::headerFooterSetup()
{
    // The callback tests self because QPointer turns null once the window is destroyed; nothing is
    // then built.
    QPointer<GridPrintWindow> self(this);
    FrmReportPrintSetup dlg(printType_, [self] {
        if (self)
            self->rebuild();
    }, this);
    dlg.exec();
}

bool GridPrintWindow::print()
{
    // A preview without pages returns false here, before a printer dialog or result message can
    // appear.
    if (vp1->pageCount() < 1)
        return false;
    return report::tellPrintResult(this, state().gTitle, vp1->print());
}

void GridPrintWindow::showPreview()
{
    // Adding the flag with a bitwise or keeps whatever other window states are set.
    setWindowState(windowState() | Qt::WindowMaximized);
    show();
    raise();
    activateWindow();
}

void GridPrintWindow::closeEvent(QCloseEvent* e)
{
    // Deletion follows only later from the event loop, and in between unloaded() already answers
    // true.
    closed_ = true;
    QWidget::closeEvent(e);
}

FrmReportPrint::FrmReportPrint(QWidget* parent) : GridPrintWindow(QStringLiteral("frmReportPrint"), PageKind::MultiColumn, parent)
{
}

bool FrmReportPrint::rebuild()
{
    // The result window is looked up anew through the print type each time. A type with no source
    // builds nothing and leaves the current printout in place.
    const PrintTypeSource* source = printTypeSource(printType());
    if (!source)
        return false;
    return printGridAs(source->resultWindow(), printTypeTitle(printType()), printType(), pageKey());
}

FrmReportPrint1::FrmReportPrint1(QWidget* parent)
    : GridPrintWindow(QStringLiteral("frmReportPrint1"), PageKind::PrintType, parent)
{
    txt = new QLineEdit(this);
    txt->setObjectName(QStringLiteral("txt"));
    txt->hide();
}

bool FrmReportPrint1::rebuild()
{
    // The window passes itself along, where FrmReportPrint passes the result window and page key
    // instead.
    return printGrid1As(printTypeTitle(printType()), printType(), this);
}

FrmReportPrint* frmReportPrint() { return WindowSlot<FrmReportPrint>::open(); }
bool frmReportPrintLoaded() { return WindowSlot<FrmReportPrint>::loaded(); }
FrmReportPrint1* frmReportPrint1() { return WindowSlot<FrmReportPrint1>::open(); }
bool frmReportPrint1Loaded() { return WindowSlot<FrmReportPrint1>::loaded(); }

} // namespace qz::ledger
