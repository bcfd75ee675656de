/*
 * Builds the frame that the master list windows share: menu, toolbar, a tree beside a grid, export
 * and print. A derived class sets its columns and calls loadWindow, which names the menu entries,
 * loads the rows through the virtual getListInfo and selects the first one. Menu and toolbar lead
 * to virtual functions such as menuNew, whose overrides can give their work to newRow, editRow or
 * rowCommand; these pass it to a MasterRows made for the call. Preview and print both use the
 * document built by printHSXM.
 */
#include "components/voucher/masters/masterlistwindow.h"

#include "components/basic-info/printing/frmprint.h"
#include "components/voucher/mdlmain.h"
#include "platform/office/gridexport.h"
#include "platform/ui/listfocus.h"
#include "platform/ui/listgrid.h"
#include "platform/ui/messagebox.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QSplitter>
#include <QStyle>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace qz::voucher {

// No rows are loaded here, as the derived part does not exist yet. The lambdas call virtual
// functions only when triggered, so they reach the overrides of the derived class although they
// are connected here.
MasterListWindow::MasterListWindow(const QString& caption, const QString& title, const QString& menuTitle,
                                   QWidget* parent)
    : QDialog(parent), title_(title)
{
    setWindowTitle(caption);
    // The flags give the dialog the title bar of an ordinary window, with buttons to minimise and
    // maximise.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint |
                   Qt::WindowCloseButtonHint);
    setModal(true);

    auto* menuBar = new QMenuBar(this);
    MenuFile = menuBar->addMenu(QStringLiteral("文件(&F)"));
    MenuExit = MenuFile->addAction(QStringLiteral("退出"));
    MenuExit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_X));
    MenuEdit = menuBar->addMenu(menuTitle);
    // The captions stay empty until loadWindow gets the noun. addCommand puts its entries into
    // MenuEdit, so that menu has to exist first.
    MenuNew = addCommand({}, QKeySequence(Qt::CTRL | Qt::Key_A), [this] { menuNew(); });
    MenuUpdate = addCommand({}, QKeySequence(Qt::CTRL | Qt::Key_U), [this] { menuUpdate(); });
    MenuDelete = addCommand({}, {}, [this] { menuDelete(); });
    MenuLock = addCommand({}, {}, [this] { menuLock(); });
    MenuUnLock = addCommand({}, {}, [this] { menuUnLock(); });

    Toolbar1 = new QToolBar(this);
    Toolbar1->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    auto tool = [this](const char* key, const QString& text, QStyle::StandardPixmap icon) {
        QAction* a = Toolbar1->addAction(style()->standardIcon(icon), text);
        // The key becomes the object name, by which an action can be found whatever its caption
        // says.
        a->setObjectName(QString::fromLatin1(key));
        return a;
    };
    toolNew = tool("New", QStringLiteral("新增"), QStyle::SP_FileIcon);
    Toolbar1->addSeparator();
    toolExcel = tool("Excel", QStringLiteral("Excel"), QStyle::SP_DialogSaveButton);
    Toolbar1->addSeparator();
    toolPreview = tool("Preview", QStringLiteral("预览"), QStyle::SP_FileDialogContentsView);
    toolPrint = tool("Print", QStringLiteral("打印"), QStyle::SP_FileDialogDetailedView);
    Toolbar1->addSeparator();
    toolExit = tool("Exit", QStringLiteral("关闭"), QStyle::SP_DialogCloseButton);

    splitter = new QSplitter(Qt::Horizontal, this);
    tv1 = new QTreeWidget(splitter);
    tv1->setHeaderHidden(true);
    vsf1 = new ui::ListGrid(splitter);
    splitter->addWidget(tv1);
    splitter->addWidget(vsf1);
    // Together with the minimum widths below, this keeps either pane from being dragged to
    // nothing.
    splitter->setChildrenCollapsible(false);
    const int dpi = logicalDpiX();
    // The sizes are in twips, 1440 to the inch: at 96 dpi 2000 twips are about 133 pixels.
    tv1->setMinimumWidth(ui::twipsToPixels(2000, dpi));
    vsf1->setMinimumWidth(ui::twipsToPixels(5000, dpi));
    // Extra width goes to the grid, pane 1, while the tree keeps its own.
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({ui::twipsToPixels(2600, dpi), ui::twipsToPixels(10000, dpi)});

    auto* lay = new QVBoxLayout(this);
    lay->setMenuBar(menuBar);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(0);
    lay->addWidget(Toolbar1);
    lay->addWidget(splitter, 1);

    connect(MenuExit, &QAction::triggered, this, &QDialog::reject);
    connect(toolExit, &QAction::triggered, this, &QDialog::reject);
    connect(toolNew, &QAction::triggered, this, [this] { menuNew(); });
    connect(toolExcel, &QAction::triggered, this, [this] { exportList(); });
    connect(toolPreview, &QAction::triggered, this, [this] { previewList(); });
    connect(toolPrint, &QAction::triggered, this, [this] { printList(); });
    auto activate = [this](int) {
        // A list with only its header has as many rows as fixed rows, so a double-click or Enter
        // there does nothing.
        if (vsf1->rows() > vsf1->fixedRows())
            activateRow();
    };
    connect(vsf1, &ui::ListGrid::doubleClicked, this, activate);
    connect(vsf1, &ui::ListGrid::enterPressed, this, activate);
    // The context menu is the edit menu itself, so commands added by a derived class appear in
    // both.
    connect(vsf1, &ui::ListGrid::contextMenuRequested, this, [this](const QPoint& at, int) { MenuEdit->popup(at); });
    ui::onFirstShow(*this, [this] { ui::focusList(*vsf1); });
    resize(1000, 640);
}

int MasterListWindow::selectedRow() const
{
    return vsf1->row();
}

int MasterListWindow::listRows() const
{
    return vsf1->rows();
}

void MasterListWindow::selectRow(int row)
{
    vsf1->setRow(row);
}

qint32 MasterListWindow::idOfRow(int row) const
{
    return listRowId(*vsf1, row);
}

void MasterListWindow::setColumns(std::initializer_list<ListColumn> columns)
{
    setListColumns(*vsf1, columns);
}

// Meant for the end of a derived constructor, after setColumns. The noun completes the captions:
// "凭证字" gives "新增凭证字".
void MasterListWindow::loadWindow(const QString& noun)
{
    MenuNew->setText(QStringLiteral("新增") + noun);
    MenuUpdate->setText(QStringLiteral("修改") + noun);
    MenuDelete->setText(QStringLiteral("删除") + noun);
    MenuLock->setText(QStringLiteral("禁用") + noun);
    MenuUnLock->setText(QStringLiteral("反禁用") + noun);
    getListInfo();
    // With one header row the first data row is 1. An empty list is left alone, as that row does
    // not exist.
    if (vsf1->rows() > vsf1->fixedRows())
        vsf1->setRow(vsf1->fixedRows());
}

// The menu owns the action; the pointer is returned so that a derived class can keep it. An empty
// shortcut is left unset.
QAction* MasterListWindow::addCommand(const QString& caption, const QKeySequence& shortcut,
                                      const std::function<void()>& slot)
{
    QAction* a = MenuEdit->addAction(caption);
    if (!shortcut.isEmpty())
        a->setShortcut(shortcut);
    connect(a, &QAction::triggered, this, slot);
    return a;
}

int MasterListWindow::addRow(const QStringList& cells)
{
    return addListRow(*vsf1, cells);
}

// Needed on each load: clear deletes the old items, and without it every reload would add another
// root.
void MasterListWindow::resetTree()
{
    tv1->clear();
    auto* root = new QTreeWidgetItem(tv1, {title_});
    root->setData(0, Qt::UserRole, QStringLiteral("D0"));
    root->setIcon(0, style()->standardIcon(QStyle::SP_DirIcon));
}

bool MasterListWindow::hasChosenRow(int firstRow) const
{
    return hasChosenListRow(*vsf1, firstRow);
}

// Made afresh for each call, so the window keeps no copy. The reload goes through the virtual
// getListInfo and so runs the load of the derived class.
MasterRows MasterListWindow::rows()
{
    return {this, vsf1, [this] { getListInfo(); }};
}

// firstRow is the lowest row the command accepts as data; windows with one header row pass 1.
bool MasterListWindow::rowCommand(const QString& right, int firstRow, const QString& question,
                                  const std::function<bool()>& op, const QString& doneText)
{
    return rows().rowCommand(right, firstRow, question, op, doneText);
}

void MasterListWindow::newRow(const QString& right, const std::function<void()>& openEditor)
{
    rows().newRow(right, openEditor);
}

void MasterListWindow::editRow(const QString& right, int firstRow, const std::function<void()>& openEditor)
{
    rows().editRow(right, firstRow, openEditor);
}

void MasterListWindow::exportList()
{
    office::GridExportOptions o;
    o.firstCol = 1; // the hidden id column stays out
    office::exportGrid(this, vsf1->data(), state().gTitle, o);
}

// Builds the document from the grid as it is at the moment of the call, so later changes in the
// window do not reach it.
std::shared_ptr<report::GridPrintDocument> MasterListWindow::printHSXM() const
{
    report::GridPrintOptions o;
    o.page.left = 600;
    o.page.top = 1000;
    o.page.right = 600;
    o.page.bottom = 600;
    o.page.orientation = 0;
    o.headerMiddle = title_;
    // Half the paper width in twips, taken after the page settings are filled in because it is
    // asked of o.page. A paper 11906 twips wide gives 5953.
    const int halfWidth = int(o.page.paperTwips().width() / 2);
    o.stamps = {report::PageStamp{QStringLiteral("第 %d 页  共 @Pages 页"), halfWidth, 600, true, Qt::AlignLeft}};
    ui::GridData grid = vsf1->data(); // a snapshot: the window's grid keeps its colours
    grid.setBackColor(Qt::white);
    return std::make_shared<report::GridPrintDocument>(grid, o);
}

// The preview window is a local object, so it has to be shown modally to outlive the showing.
void MasterListWindow::previewList()
{
    basicinfo::frmPrint w(this);
    w.setWindowTitle(title_);
    w.setMessageTitle(state().gTitle);
    w.setDocument(printHSXM());
    w.showModal();
}

bool MasterListWindow::printList()
{
    // The local pointer keeps the document alive until the print dialog and the printing are over.
    const auto doc = printHSXM();
    return report::tellPrintResult(this, state().gTitle, report::printWithDialog(this, *doc));
}

void MasterListWindow::showMaximizedModal()
{
    // The maximised flag is added to the current state, so other state flags stay. It is set
    // before exec, which shows the window and returns only when it closes.
    setWindowState(windowState() | Qt::WindowMaximized);
    exec();
}

} // namespace qz::voucher
