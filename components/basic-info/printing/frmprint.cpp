/*
 * Puts a menu bar and a text-only toolbar over a print preview and leads the print command of each
 * to one print method. The document handed to setDocument goes on to the preview, and the
 * preview's page count then decides whether print does its work. showModal stays in the dialog's
 * event loop until it is closed, so a caller sets title and document before calling it.
 */
#include "components/basic-info/printing/frmprint.h"

#include "platform/report/printpreview.h"

#include <QAction>
#include <QGuiApplication>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QToolBar>
#include <QVBoxLayout>

namespace qz::basicinfo {

frmPrint::frmPrint(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("核算项目打印"));
    setWindowFlags(windowFlags() | Qt::WindowMinMaxButtonsHint);

    auto* menuBar = new QMenuBar(this);
    MenuFile = menuBar->addMenu(QStringLiteral("文件(&F)"));
    MenuFile->setObjectName(QStringLiteral("MenuFile"));
    MenuPrint = MenuFile->addAction(QStringLiteral("打印"));
    MenuPrint->setObjectName(QStringLiteral("MenuPrint"));
    MenuPrint->setShortcut(QKeySequence(QStringLiteral("Ctrl+P")));
    MenuClose = MenuFile->addAction(QStringLiteral("关闭"));
    MenuClose->setObjectName(QStringLiteral("MenuClose"));
    MenuClose->setShortcut(QKeySequence(QStringLiteral("Ctrl+X")));

    Toolbar1 = new QToolBar(this);
    Toolbar1->setObjectName(QStringLiteral("Toolbar1"));
    Toolbar1->setToolButtonStyle(Qt::ToolButtonTextOnly);
    QAction* printButton = Toolbar1->addAction(QStringLiteral("打印"));
    printButton->setObjectName(QStringLiteral("Print"));
    QAction* exitButton = Toolbar1->addAction(QStringLiteral("关闭"));
    exitButton->setObjectName(QStringLiteral("Exit"));

    vp1 = new report::PrintPreview(this);
    vp1->setObjectName(QStringLiteral("vp1"));

    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(0);
    // A QDialog has no menu bar area of its own, so the layout reserves the room above its
    // contents.
    lay->setMenuBar(menuBar);
    lay->addWidget(Toolbar1);
    // Stretch 1 gives the preview the height that the toolbar does not need.
    lay->addWidget(vp1, 1);

    // The lambda drops print's bool; a failure has already been told to the user inside print.
    connect(MenuPrint, &QAction::triggered, this, [this] { print(); });
    connect(printButton, &QAction::triggered, this, [this] { print(); });
    connect(MenuClose, &QAction::triggered, this, &QDialog::reject);
    connect(exitButton, &QAction::triggered, this, &QDialog::reject);
}

void frmPrint::setDocument(std::shared_ptr<const report::PrintDocument> doc)
{
    vp1->setDocument(std::move(doc));
}

bool frmPrint::print()
{
    if (vp1->pageCount() < 1)
        return false;
    return report::tellPrintResult(this, messageTitle_, vp1->print());
}

QAction* frmPrint::button(const QString& key) const
{
    // Object names are compared exactly, so "print" finds nothing and the answer is null.
    for (QAction* a : Toolbar1->actions())
        if (a->objectName() == key)
            return a;
    return nullptr;
}

void frmPrint::showModal()
{
    // The restored size: most of the screen, centred on it.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        // An available area of 1920 x 1040 gives 1440 x 780.
        QRect r(0, 0, area.width() * 3 / 4, area.height() * 3 / 4);
        r.moveCenter(area.center());
        setGeometry(r);
    }
    // Set after the geometry, so that the smaller rectangle is what restoring returns to.
    setWindowState(windowState() | Qt::WindowMaximized);
    exec();
}

} // namespace qz::basicinfo
