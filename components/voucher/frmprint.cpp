/*
 * Wraps a report preview in a dialog: the constructor builds the menu, toolbar and preview,
 * setDocument hands the preview its document, and showPreview runs the window. showPreview blocks
 * until the window closes, so the document has to be set before it. Both print actions end in
 * MenuPrint_Click, and both close actions reject the dialog.
 */
#include "components/voucher/frmprint.h"

#include "platform/report/printpreview.h"

#include <QAction>
#include <QMenuBar>
#include <QToolBar>
#include <QVBoxLayout>

namespace qz::voucher {

FrmPrint::FrmPrint(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("核算项目打印"));
    // This replaces the dialog's flags as a whole, so the close button has to be listed beside the
    // minimise and maximise buttons.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint |
                   Qt::WindowCloseButtonHint);
    auto* menuBar = new QMenuBar(this);
    QMenu* file = menuBar->addMenu(QStringLiteral("文件(&F)"));
    MenuPrint = file->addAction(QStringLiteral("打印"));
    MenuPrint->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
    MenuClose = file->addAction(QStringLiteral("关闭"));
    MenuClose->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_X));

    Toolbar1 = new QToolBar(this);
    Toolbar1->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    QAction* print = Toolbar1->addAction(QStringLiteral("打印"));
    print->setObjectName(QStringLiteral("Print"));
    QAction* exit = Toolbar1->addAction(QStringLiteral("关闭"));
    exit->setObjectName(QStringLiteral("Exit"));

    vp1 = new report::PrintPreview(this);
    auto* lay = new QVBoxLayout(this);
    lay->setMenuBar(menuBar);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->addWidget(Toolbar1);
    // Stretch 1 gives the preview the spare height; the toolbar keeps its own.
    lay->addWidget(vp1, 1);

    connect(MenuPrint, &QAction::triggered, this, [this] { MenuPrint_Click(); });
    connect(print, &QAction::triggered, this, [this] { MenuPrint_Click(); });
    connect(MenuClose, &QAction::triggered, this, &QDialog::reject);
    connect(exit, &QAction::triggered, this, &QDialog::reject);
    resize(900, 700);
}

void FrmPrint::setDocument(std::shared_ptr<const report::PrintDocument> doc)
{
    vp1->setDocument(std::move(doc));
}

bool FrmPrint::MenuPrint_Click()
{
    if (vp1->pageCount() < 1)
        return false;
    return vp1->print();
}

void FrmPrint::showPreview()
{
    // Adds the maximised bit and keeps the other state bits.
    setWindowState(windowState() | Qt::WindowMaximized);
    exec();
}

} // namespace qz::voucher
