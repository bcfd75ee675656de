/*
 * Shows the types of basic data as a tree and the entries of the chosen type as a list, with menus
 * for changing both. Choosing a node copies its type id and text into the shared ModuleState and
 * loads the entries into the grid. The commands test the user's right first, then the selection,
 * then set the edit mode in that same state before the edit dialog is built. Database reads open a
 * Scope of their own, and a DbError ends in a warning and the answer false.
 */
#include "components/basic-info/basic-data/frmjcbasicinfo.h"

#include "components/basic-info/basic-data/frmjczl.h"
#include "components/basic-info/basic-data/frmjczltype.h"
#include "components/basic-info/basic-data/jczl.h"
#include "components/basic-info/mdlmain.h"
#include "platform/db/dberror.h"
#include "platform/ui/listgrid.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/twips.h"

#include <QMenu>
#include <QMenuBar>
#include <QSplitter>
#include <QStyle>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace qz::basicinfo {

namespace {

// Node keys are the letter D and a type id. Id 0 stands for the root, which is not a type: it has
// no entries, and selectedType refuses it.
const QString kRootKey = QStringLiteral("D0");

QString nodeKey(const QTreeWidgetItem* n)
{
    return n->data(0, Qt::UserRole).toString();
}

// The type id of a node: its key without the first character.
QString nodeTypeId(const QTreeWidgetItem* n)
{
    // "D12" gives "12", and the root's "D0" gives "0".
    return nodeKey(n).mid(1);
}

} // namespace

frmJCBasicInfo::frmJCBasicInfo(QWidget* parent) : QDialog(parent)
{
    setWindowFlags(windowFlags() | Qt::WindowMinMaxButtonsHint);
    setWindowTitle(QStringLiteral("基础资料"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);

    auto* bar = new QMenuBar(this);
    QMenu* file = bar->addMenu(QStringLiteral("文件(&F)"));
    file->addAction(QStringLiteral("关闭"), this, &QDialog::reject)
        ->setShortcut(QKeySequence(QStringLiteral("Ctrl+X")));
    QMenu* types = bar->addMenu(QStringLiteral("类别(&J)"));
    types->addAction(QStringLiteral("新增资料类别"), this, &frmJCBasicInfo::newType);
    types->addAction(QStringLiteral("修改资料类别"), this, &frmJCBasicInfo::updateType);
    MenuEdit = bar->addMenu(QStringLiteral("明细编辑(&E)"));
    MenuEdit->addAction(QStringLiteral("新增明细资料"), this, &frmJCBasicInfo::newEntry);
    MenuEdit->addAction(QStringLiteral("修改明细资料"), this, &frmJCBasicInfo::updateEntry);
    MenuEdit->addAction(QStringLiteral("删除明细资料"), this, &frmJCBasicInfo::deleteEntry);
    layout->setMenuBar(bar);

    Toolbar1 = new QToolBar(this);
    Toolbar1->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    QAction* exit = Toolbar1->addAction(style()->standardIcon(QStyle::SP_DialogCloseButton), QStringLiteral("关闭"));
    exit->setObjectName(QStringLiteral("Exit"));
    connect(exit, &QAction::triggered, this, &QDialog::reject);
    layout->addWidget(Toolbar1);

    auto* split = new QSplitter(this);
    tv1 = new QTreeWidget(split);
    tv1->setHeaderHidden(true);
    // Sizes are given in twips, 1440 to the inch, and converted for the screen: at 96 dpi 2000
    // twips are about 133 pixels.
    tv1->setMinimumWidth(ui::twipsToPixels(2000, logicalDpiX()));
    vsf1 = new ui::ListGrid(split);
    vsf1->setMinimumWidth(ui::twipsToPixels(3000, logicalDpiX()));
    split->addWidget(tv1);
    split->addWidget(vsf1);
    split->setChildrenCollapsible(false);
    split->setSizes({ui::twipsToPixels(3000, logicalDpiX()), ui::twipsToPixels(9000, logicalDpiX())});
    // The list takes the extra width when the window grows; the tree keeps its own.
    split->setStretchFactor(1, 1);
    layout->addWidget(split, 1);

    vsf1->setCols(3);
    vsf1->setFixedRows(1);
    // The one row is the fixed heading, so the grid starts without entries until a node is chosen.
    vsf1->setRows(1);
    const struct {
        const char* header;
        int width;
    } cols[] = {{"", 900}, {"代码", 1875}, {"名称", 2220}};
    for (int c = 0; c < 3; ++c) {
        vsf1->setText(0, c, QString::fromUtf8(cols[c].header));
        vsf1->setColWidth(c, cols[c].width);
        vsf1->setColAlignment(c, ui::Align::LeftCenter);
    }
    // The entry's id stays in the row for the code to use but is not shown.
    vsf1->setColHidden(kEntryColId, true);

    // A click, or a move with the keys, shows the node's entries.
    connect(tv1, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* n) { treeClicked(n); });
    // This covers moves with the keys, while itemClicked also covers a click on the node that is
    // already current. n is null when the tree loses its current item, and treeClicked would
    // answer that with a warning, so it is filtered out here.
    connect(tv1, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* n) {
        if (n && !rebuilding_)
            treeClicked(n);
    });
    connect(vsf1, &ui::ListGrid::doubleClicked, this, [this](int) { updateEntry(); });
    connect(vsf1, &ui::ListGrid::contextMenuRequested, this, [this](const QPoint& p, int) { MenuEdit->exec(p); });

    // Runs last because it fills tv1 and relies on the connections and widgets above. Its answer
    // is not used: after a failed read the window still opens, with an empty tree.
    getListInfo(1);
}

// Rebuilds the whole tree from the database; the argument is not used. The types are read before
// the tree is cleared, so a failed read leaves the old nodes in place.
bool frmJCBasicInfo::getListInfo(short)
{
    QVector<jczl::DataType> types;
    try {
        // The Scope lives inside the try block, so it has ended before the warning window opens in
        // the handler.
        Scope s;
        types = jczl::readTypes(s.conn());
    } catch (const db::DbError& e) {
        ui::warn(this, state().gTitle, e.text());
        return false;
    }
    // Clearing and refilling the tree can change its current item. While the flag is set those
    // signals do not start a read of entries.
    rebuilding_ = true;
    tv1->clear();
    auto* root = new QTreeWidgetItem(tv1, {QStringLiteral("基础资料")});
    root->setData(0, Qt::UserRole, kRootKey);
    root->setIcon(0, style()->standardIcon(QStyle::SP_DirIcon));
    for (const jczl::DataType& t : types) {
        const QString id = QString::number(t.fItemClassId);
        auto* n = new QTreeWidgetItem(root, {t.fItemName + QStringLiteral("(") + id + QStringLiteral(")")});
        n->setData(0, Qt::UserRole, QStringLiteral("D") + id);
        n->setIcon(0, style()->standardIcon(QStyle::SP_DirIcon));
    }
    root->setExpanded(true);
    rebuilding_ = false;
    return true;
}

// Adds one node under the root without reading the types again. The name is shown as passed in,
// whereas getListInfo appends the id in brackets, as in "name(12)". Does nothing when the tree has
// no root, as after a failed first read.
void frmJCBasicInfo::addTypeNode(int typeId, const QString& name)
{
    QTreeWidgetItem* root = nullptr;
    for (int i = 0; i < tv1->topLevelItemCount() && !root; ++i)
        if (nodeKey(tv1->topLevelItem(i)) == kRootKey)
            root = tv1->topLevelItem(i);
    if (!root)
        return;
    auto* n = new QTreeWidgetItem(root, {name});
    n->setData(0, Qt::UserRole, QStringLiteral("D") + QString::number(typeId));
    n->setIcon(0, style()->standardIcon(QStyle::SP_DirIcon));
    root->setExpanded(true);
    tv1->scrollToItem(n);
}

// Id 0, the root, skips the database and fills the grid with an empty list, which clears it. After
// a failed read the grid keeps the entries it had.
bool frmJCBasicInfo::getDetail(int typeId)
{
    QVector<jczl::Entry> entries;
    if (typeId != 0) {
        try {
            Scope s;
            entries = jczl::readEntries(s.conn(), typeId);
        } catch (const db::DbError& e) {
            ui::warn(this, state().gTitle, e.text());
            return false;
        }
    }
    fillEntryGrid(vsf1, entries);
    return true;
}

bool frmJCBasicInfo::delJCZL()
{
    return deleteHandedOverEntry(this);
}

void frmJCBasicInfo::treeClicked(QTreeWidgetItem* node)
{
    ModuleState& g = state();
    if (!node) {
        ui::warn(this, g.gTitle, QStringLiteral("请选择基础资料"));
        return;
    }
    // Left in the shared state for code outside this window; it is set before the entries are
    // read, so it holds even when that read fails.
    g.frmJCZLItem.txtFItemClassId = nodeTypeId(node);
    g.frmJCZLItem.txtName = node->text(0);
    // A key without a number converts to 0 and is treated like the root.
    getDetail(nodeTypeId(node).toInt());
}

// Makes sure that a real type is current before a command goes on, and puts its id into the shared
// state. rootText is the warning for the root, so that each command can name what it needs.
bool frmJCBasicInfo::selectedType(const QString& rootText)
{
    ModuleState& g = state();
    QTreeWidgetItem* n = tv1->currentItem();
    if (!n) {
        ui::warn(this, g.gTitle, QStringLiteral("请选择基础资料"));
        return false;
    }
    g.frmJCZLItem.txtFItemClassId = nodeTypeId(n);
    if (g.frmJCZLItem.txtFItemClassId == QLatin1String("0")) {
        ui::warn(this, g.gTitle, rootText);
        return false;
    }
    return true;
}

void frmJCBasicInfo::newType()
{
    // The right asked for is the module's area followed by two digits: 01 for a new type, 02 for
    // changing a type, 03 for a new entry.
    if (!isHaveRight(state().gRightArea + QStringLiteral("01"), this))
        return;
    // Mode 0 is a new type and 1 a change. It is set before the dialog is constructed, so the
    // dialog finds it in place from the start. No selection is needed for a new type.
    state().gTypeEditMode = 0;
    frmJCZLType dlg(this, this);
    runJCZLDialog(dlg);
}

void frmJCBasicInfo::updateType()
{
    if (!isHaveRight(state().gRightArea + QStringLiteral("02"), this))
        return;
    if (!selectedType(QStringLiteral("请选择基础资料类别进行修改")))
        return;
    state().gTypeEditMode = 1;
    frmJCZLType dlg(this, this);
    runJCZLDialog(dlg);
}

void frmJCBasicInfo::newEntry()
{
    if (!isHaveRight(state().gRightArea + QStringLiteral("03"), this))
        return;
    if (!selectedType(QStringLiteral("请选择基础资料类别进行新增")))
        return;
    // "0" marks a new entry; the type it belongs to was put into the same item by selectedType
    // just before.
    state().frmJCZLItem.txtIsUpdate = QStringLiteral("0");
    frmJCZL dlg(this, this);
    runJCZLDialog(dlg);
}

void frmJCBasicInfo::updateEntry()
{
    // Reached from the menu and from a double-click in the grid. No right is tested here, unlike
    // in newEntry.
    editCurrentEntry(this, this);
}

void frmJCBasicInfo::deleteEntry()
{
    deleteCurrentEntry(this, vsf1);
}

void showJCBasicInfo(QWidget* parent)
{
    // The window lives on the stack, which works because exec() returns only after it has closed.
    frmJCBasicInfo w(parent);
    w.setWindowState(w.windowState() | Qt::WindowMaximized);
    w.exec();
}

} // namespace qz::basicinfo
