/*
 * Shows the items of one accounting-item class in a grid, beside either a tree of its groups or a
 * search panel, and starts adding, changing, deleting, locking, exporting and printing from there.
 * The class, the view mode and the picked item travel through the module-wide state(), which the
 * cards opened from here share. A tree click or a search becomes a list request, which is read
 * from the database and then written into the grid together with the list of item ids in state().
 * The constructor builds only the widgets, so load() has to follow it before the window is shown.
 * After a card saves, the relisting and tree refresh methods read the data again and try to keep
 * the user's place.
 */
#include "components/basic-info/items/frmbasicinfolist.h"

#include "components/basic-info/items/frmbasicinfo.h"
#include "components/basic-info/items/itemlist.h"
#include "components/basic-info/mdlmain.h"
#include "components/basic-info/printing/frmprint.h"
#include "platform/db/dberror.h"
#include "platform/office/gridexport.h"
#include "platform/report/gridprint.h"
#include "platform/ui/listfocus.h"
#include "platform/ui/listgrid.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/twips.h"

#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSplitter>
#include <QStyle>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace qz::basicinfo {

namespace {

using common::ItemCondition;
using common::ItemFilter;

// Shared by the listing and by setLock, so a row locked in place looks the same as after the next
// listing.
const QColor kLockedColor(175, 0, 0);

// A tree node carries "D" plus its group id in the user role, for example "D12". A null node gives
// an empty string, so callers may pass the tree's current item unchecked.
QString nodeKey(const QTreeWidgetItem* n)
{
    return n ? n->data(0, Qt::UserRole).toString() : QString();
}

// The id is kept as text in the shared state; text that is not a number turns into 0.
int classId()
{
    return state().frmItem.txtFItemClassId.toInt();
}

} // namespace

// The opener is handed out by reference to a function-local static, so it can be replaced or
// emptied by assignment. A window reads it once in its constructor to enable the commands, and
// again at each call.
frmBasicInfoList::CardOpener& frmBasicInfoList::itemCardOpener()
{
    static CardOpener opener = showBasicInfoCard;
    return opener;
}

// Starts empty, which leaves the new and change commands for groups disabled. An opener has to be
// assigned before the window is built, because the constructor sets the enabled state only once.
frmBasicInfoList::CardOpener& frmBasicInfoList::groupCardOpener()
{
    static CardOpener opener;
    return opener;
}

frmBasicInfoList::frmBasicInfoList(QWidget* parent) : QDialog(parent)
{
    // This title and the menu texts below are general wording; load() replaces them with the name
    // of the class being shown.
    setWindowTitle(QStringLiteral("核算项目"));
    setWindowFlags(windowFlags() | Qt::WindowMinMaxButtonsHint);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* bar = new QMenuBar(this);
    MenuFile = bar->addMenu(QStringLiteral("文件(&F)"));
    MenuFileExit = MenuFile->addAction(QStringLiteral("退出"), this, &QDialog::reject);
    MenuFileExit->setShortcut(QKeySequence(QStringLiteral("Ctrl+X")));
    MenuParentEdit = bar->addMenu(QStringLiteral("上级组(&P)"));
    MenuParentEditNew = MenuParentEdit->addAction(QStringLiteral("新增上级组"), this, &frmBasicInfoList::newGroup);
    MenuParentEditUpdate =
        MenuParentEdit->addAction(QStringLiteral("修改上级组"), this, &frmBasicInfoList::editGroup);
    MenuParentEditDelete =
        MenuParentEdit->addAction(QStringLiteral("删除上级组"), this, &frmBasicInfoList::deleteGroup);
    MenuEdit = bar->addMenu(QStringLiteral("明细(&E)"));
    MenuEditNew = MenuEdit->addAction(QStringLiteral("新增明细"), this, &frmBasicInfoList::newItem);
    MenuEditNew->setShortcut(QKeySequence(QStringLiteral("Ctrl+A")));
    MenuEditUpdate = MenuEdit->addAction(QStringLiteral("修改明细"), this, &frmBasicInfoList::editItem);
    MenuEditUpdate->setShortcut(QKeySequence(QStringLiteral("Ctrl+U")));
    MenuEditDelete = MenuEdit->addAction(QStringLiteral("删除明细"), this, &frmBasicInfoList::deleteItem);
    MenuLockDetail = MenuEdit->addAction(QStringLiteral("禁用明细"), this, &frmBasicInfoList::lockItem);
    MenuUnLockDetail = MenuEdit->addAction(QStringLiteral("反禁用明细"), this, &frmBasicInfoList::unlockItem);
    layout->setMenuBar(bar);

    Toolbar1 = new QToolBar(this);
    Toolbar1->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // The key becomes the action's object name, which button() searches for and toolbarClicked()
    // branches on. A changed key must be changed in those places too.
    const struct {
        const char* key;
        const char* caption;
        bool separatorBefore;
    } buttons[] = {{"New", "新增", false},    {"Seek", "浏览", true},     {"Find", "搜索", false},
                   {"Excel", "Excel", true}, {"Preview", "预览", true}, {"Print", "打印", false},
                   {"Exit", "关闭", true}};
    for (const auto& b : buttons) {
        if (b.separatorBefore)
            Toolbar1->addSeparator();
        QAction* a = Toolbar1->addAction(QString::fromUtf8(b.caption));
        // The lambda below copies the key, since it runs long after this loop variable is gone.
        const QString key = QString::fromLatin1(b.key);
        a->setObjectName(key);
        connect(a, &QAction::triggered, this, [this, key] { toolbarClicked(key); });
    }
    button(QStringLiteral("Seek"))->setCheckable(true);
    button(QStringLiteral("Find"))->setCheckable(true);
    button(QStringLiteral("Seek"))->setChecked(true);
    layout->addWidget(Toolbar1);

    const int dpi = logicalDpiX();
    auto* split = new QSplitter(this);
    auto* left = new QWidget(split);
    left->setMinimumWidth(ui::twipsToPixels(2000, dpi));
    auto* leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    tv1 = new QTreeWidget(left);
    tv1->setHeaderHidden(true);
    tv1->setContextMenuPolicy(Qt::CustomContextMenu);
    leftLayout->addWidget(tv1);

    Frame1 = new QWidget(left);
    auto* frame = new QVBoxLayout(Frame1);
    frame->addWidget(new QLabel(QStringLiteral("选项:"), Frame1));
    cmbList = new QComboBox(Frame1);
    frame->addWidget(cmbList);
    txtFind = new QLineEdit(Frame1);
    frame->addWidget(txtFind);
    auto* buttonsRow = new QHBoxLayout;
    cmdFind = new QPushButton(QStringLiteral("搜索(&F)"), Frame1);
    cmdClear = new QPushButton(QStringLiteral("清空(&C)"), Frame1);
    buttonsRow->addWidget(cmdFind);
    buttonsRow->addWidget(cmdClear);
    frame->addLayout(buttonsRow);
    frame->addStretch(1);
    leftLayout->addWidget(Frame1);
    Frame1->hide();

    // Row 0 holds the headers and the hidden column 0 holds the item id. Every command that acts
    // on an item reads its id from that column.
    vsf1 = new ui::ListGrid(split);
    vsf1->setMinimumWidth(ui::twipsToPixels(5000, dpi));
    vsf1->setFixedRows(1);
    vsf1->setCols(1);
    vsf1->setRows(1);
    vsf1->setColHidden(0, true);
    split->addWidget(left);
    split->addWidget(vsf1);
    // The sizes are twips scaled to the screen: at 96 dpi, 9000 twips are 6.25 inches or 600
    // pixels. The stretch factor then gives extra width to the grid rather than to the tree.
    split->setSizes({ui::twipsToPixels(2600, dpi), ui::twipsToPixels(9000, dpi)});
    split->setStretchFactor(1, 1);
    layout->addWidget(split, 1);

    connect(cmdFind, &QPushButton::clicked, this, [this] { search(); });
    connect(cmdClear, &QPushButton::clicked, this, [this] { clearSearch(); });
    connect(tv1, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* n) { treeClicked(n); });
    // The point arrives in the viewport's coordinates and must be mapped to the screen before the
    // menu can open there.
    connect(tv1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { MenuParentEdit->exec(tv1->viewport()->mapToGlobal(p)); });
    connect(vsf1, &ui::ListGrid::doubleClicked, this, [this](int) { gridActivated(); });
    connect(vsf1, &ui::ListGrid::enterPressed, this, [this](int) { gridActivated(); });
    ui::onFirstShow(*this, [this] { ui::focusList(*vsf1); });
    connect(vsf1, &ui::ListGrid::contextMenuRequested, this, [this](const QPoint& p, int) { MenuEdit->exec(p); });

    // The cards that are not part of this build leave their commands off.
    const bool itemCard = bool(itemCardOpener());
    MenuEditNew->setEnabled(itemCard);
    MenuEditUpdate->setEnabled(itemCard);
    button(QStringLiteral("New"))->setEnabled(itemCard);
    MenuParentEditNew->setEnabled(bool(groupCardOpener()));
    MenuParentEditUpdate->setEnabled(bool(groupCardOpener()));
}

QString frmBasicInfoList::title() const
{
    return state().gTitle;
}

// Picker mode changes two things: the listing request carries it, and activating a row returns the
// item instead of opening its card.
bool frmBasicInfoList::picker() const
{
    return state().frmItem.txtIsReturn == QLatin1String("1");
}

// The right's key is the module's area followed by two digits: 01 to 03 add, change and delete a
// group, 04 to 06 do the same for an item, 07 locks and 08 unlocks.
bool frmBasicInfoList::rightHeld(const char* digits)
{
    return isHaveRight(state().gRightArea + QString::fromLatin1(digits), this);
}

QAction* frmBasicInfoList::button(const QString& key) const
{
    // Separators are among the actions too, but have no object name and so match no key of the
    // table. An unknown key gives null, and the constructor and setSearchMode use the result
    // without a check.
    for (QAction* a : Toolbar1->actions())
        if (a->objectName() == key)
            return a;
    return nullptr;
}

QTreeWidgetItem* frmBasicInfoList::node(const QString& key) const
{
    for (QTreeWidgetItem* n : nodes_)
        if (nodeKey(n) == key)
            return n;
    return nullptr;
}

bool frmBasicInfoList::searchMode() const
{
    // Asks isHidden rather than isVisible, because isVisible would also be false while the window
    // itself has not been shown yet.
    return !Frame1->isHidden();
}

// Expects the caller to have filled the class id, names, table and filters in state(). Database
// errors from reading the tree leave this method, whereas those of the item listing are reported
// in a message and end there.
void frmBasicInfoList::load()
{
    ModuleState& g = state();
    FrmItem& f = g.frmItem;
    const QString n = g.gItemClassName;
    MenuParentEdit->setTitle(n + QStringLiteral("类别(&P)"));
    MenuParentEditNew->setText(QStringLiteral("新增") + n + QStringLiteral("类别"));
    MenuParentEditUpdate->setText(QStringLiteral("修改") + n + QStringLiteral("类别"));
    MenuParentEditDelete->setText(QStringLiteral("删除") + n + QStringLiteral("类别"));
    MenuEdit->setTitle(n + QStringLiteral("管理(&E)"));
    MenuEditNew->setText(QStringLiteral("新增") + n);
    MenuEditUpdate->setText(QStringLiteral("修改") + n);
    MenuEditDelete->setText(QStringLiteral("删除") + n);
    MenuLockDetail->setText(QStringLiteral("禁用") + n);
    MenuUnLockDetail->setText(QStringLiteral("反禁用") + n);

    // Must come before the search branch below: it fills the field list, in which that branch may
    // select an entry.
    getListInfo(1);
    g.gCurrentGroupId = 0; // no group clicked yet: the whole class

    // A search text set beforehand opens the window in search view. The rows come from the ready
    // filter in paramFilter; the text is only put into the box for the user to see.
    if (!f.txtFindValue.isEmpty()) {
        setSearchMode(true);
        f.txtStatus = QStringLiteral("1");
        findInfo(f.paramFilter);
        txtFind->setText(f.txtFindValue);
        // Index 1 is the second search field, so the choice is made only when the list has at
        // least two entries.
        if (g.gFindByName == 1 && cmbList->count() > 1)
            cmbList->setCurrentIndex(1);
    } else {
        setSearchMode(false);
        f.txtStatus = QStringLiteral("0");
        ItemFilter named;
        named.where(QStringLiteral("fName"), ItemCondition::Op::Contains, QString());
        named += g.gParamNumber;
        findInfo(named);
    }
    setWindowTitle(f.txtFName);
    if (vsf1->rows() > 1)
        vsf1->setRow(1);
}

// With intType 1 both the tree and the search field list are rebuilt; with 0 only the tree, which
// keeps the user's chosen search field. All reading is done before a widget is touched, so a
// failed read leaves the old tree standing.
void frmBasicInfoList::getListInfo(short intType)
{
    const ModuleState& g = state();
    QVector<itemlist::ItemGroup> groups;
    itemlist::ClassListModel model;
    {
        Scope s;
        groups = itemlist::readGroups(s.conn(), classId(), g.gParamNumber);
        if (intType == 1)
            model = itemlist::listModel(s.conn(), classId(), g.frmItem.txtTable);
    }

    tv1->clear();
    // nodes_ points at items that the tree's clear() has just deleted, so the two must be emptied
    // together.
    nodes_.clear();
    const QIcon folder = style()->standardIcon(QStyle::SP_DirIcon);
    auto* root = new QTreeWidgetItem(tv1, {g.frmItem.txtFName + QStringLiteral("分类")});
    // The root has the key "D0". Clicking it lists group 0, the whole class, while
    // selectedGroupId() treats it as no group, so it can be neither changed nor deleted.
    root->setData(0, Qt::UserRole, QStringLiteral("D0"));
    root->setIcon(0, folder);
    nodes_.append(root);
    QHash<qint32, QTreeWidgetItem*> byId;
    for (const itemlist::ItemGroup& grp : groups) {
        // A group whose parent is not among the groups hangs under the root,
        // so that one stray row does not keep the list from opening.
        QTreeWidgetItem* parent = byId.value(grp.fParentId, root);
        auto* n = new QTreeWidgetItem(parent, {grp.fNumber + QStringLiteral("(") + grp.fName + QStringLiteral(")")});
        n->setData(0, Qt::UserRole, QStringLiteral("D%1").arg(grp.fItemId));
        n->setIcon(0, folder);
        // Only groups already passed can be found as parents, so the nesting relies on readGroups
        // returning a parent before its children. If group 7 with parent 3 came before group 3, it
        // would end up under the root.
        byId.insert(grp.fItemId, n);
        nodes_.append(n);
    }
    root->setExpanded(true);

    if (intType == 1) {
        cmbList->clear();
        searchFields_.clear();
        for (const itemlist::ListColumn& c : model.columns) {
            cmbList->addItem(c.header);
            // Runs parallel to the combo box: search() uses the box's current index to get the key
            // and type from here.
            searchFields_.append({c.key, c.fieldType});
        }
        if (cmbList->count() > 0)
            cmbList->setCurrentIndex(0);
    }
}

void frmBasicInfoList::listError(const QString& text)
{
    // The listing's errors carry the program's own caption and no icon.
    ui::msgBox(this, QCoreApplication::applicationName(), ui::Icon::None, text);
}

namespace {

// Gathers the results of all three reads, so that the grid is changed only once every one of them
// has succeeded.
struct Listing {
    itemlist::ClassListModel model;
    QVector<itemlist::ShowEntry> shown;
    QVector<itemlist::ListedItem> rows;
};

// Lists the request into the grid: columns from the class's fields, the
// shown ones from its list setup, then the rows; gListItemIds follows. An
// error leaves the grid as it was.
bool fillGrid(ui::ListGrid& grid, const itemlist::ListRequest& request,
              const std::function<void(const QString&)>& onError)
{
    Listing l;
    try {
        Scope s;
        l.model = itemlist::listModel(s.conn(), classId(), state().frmItem.txtTable);
        l.shown = itemlist::shownColumns(s.conn(), classId());
        l.rows = itemlist::listItems(s.conn(), classId(), l.model, request);
    } catch (const db::DbError& e) {
        onError(e.text());
        return false;
    } catch (const std::exception& e) {
        onError(QString::fromUtf8(e.what()));
        return false;
    }

    const int n = int(l.model.columns.size());
    // The old items are dropped first, leaving the header row. With 3 items and 5 fields the grid
    // ends up with 4 rows and 6 columns, the extra column being the hidden id.
    grid.setRows(1);
    grid.setCols(1 + n);
    grid.setColHidden(0, true);
    grid.setText(0, 0, QString());
    for (int i = 0; i < n; ++i) {
        const itemlist::ListColumn& c = l.model.columns[i];
        const int col = i + 1;
        grid.setText(0, col, c.header);
        grid.setColKey(col, c.key);
        grid.setColAlignment(col, c.align);
        grid.setFixedAlignment(col, ui::Align::CenterCenter);
        // A column starts hidden and is shown only if the list setup names its key, whatever the
        // case. Hidden columns are filled all the same, so that the export and the picker can read
        // them.
        grid.setColHidden(col, true);
        for (const itemlist::ShowEntry& e : l.shown) {
            if (e.key.compare(c.key, Qt::CaseInsensitive) != 0)
                continue;
            grid.setColHidden(col, false);
            grid.setColWidth(col, e.width);
        }
    }
    grid.setRows(1 + int(l.rows.size()));
    QStringList ids;
    ids.reserve(l.rows.size());
    for (int r = 0; r < l.rows.size(); ++r) {
        const itemlist::ListedItem& item = l.rows[r];
        grid.setText(r + 1, 0, item.id);
        for (int i = 0; i < n; ++i)
            grid.setText(r + 1, i + 1, item.values[i]);
        // An unlocked row gets QColor(), an invalid colour, which is also what setLock() passes
        // when it lifts a lock.
        grid.setRowForeColor(r + 1, item.locked ? kLockedColor : QColor());
        ids << item.id;
    }
    // The ids stand in grid order, so row r belongs to index r - 1. They are replaced only after a
    // successful listing, so they keep matching the rows on display.
    state().gListItemIds = ids;
    return true;
}

} // namespace

// Lists one group, or the whole class for "0". The last condition is left alone, so relisting in
// search view is not affected by tree clicks.
bool frmBasicInfoList::findInfo(const QString& groupId)
{
    itemlist::ListRequest r;
    r.kind = itemlist::ListRequest::Kind::Group;
    r.groupId = groupId;
    r.paramNumber = state().gParamNumber;
    r.picker = picker();
    return fillGrid(*vsf1, r, [this](const QString& t) { listError(t); });
}

bool frmBasicInfoList::findInfo(const ItemFilter& condition)
{
    itemlist::ListRequest r;
    r.kind = itemlist::ListRequest::Kind::Condition;
    r.condition = condition;
    // Stored before the listing runs, so even a condition whose listing failed is the one
    // relistAfterSave() tries again. That method passes a copy, which keeps the argument from
    // being the very member assigned here.
    lastCondition_ = condition;
    r.picker = picker();
    return fillGrid(*vsf1, r, [this](const QString& t) { listError(t); });
}

// The selected row and the scroll position are noted first because the listing rebuilds the grid.
// They are kept as row numbers, not as items, so a save that changes the order can leave the
// selection on another item.
void frmBasicInfoList::relistAfterSave()
{
    const ModuleState& g = state();
    const int row = vsf1->row();
    const int top = vsf1->topRow();
    // The search view lists its condition again; the tree view its current
    // group, the whole class (group 0) until a group is clicked, so that an
    // item just saved or renamed shows at once.
    if (g.frmItem.txtStatus != QLatin1String("0"))
        findInfo(ItemFilter(lastCondition_));
    else
        findInfo(QString::number(g.gCurrentGroupId));
    // The old row may be gone: with row 5 selected and only 4 items left, rows() is 5 and nothing
    // is restored. The top row is set last so that it decides the final scroll position.
    if (row >= 1 && row < vsf1->rows()) {
        vsf1->setRow(row);
        vsf1->setTopRow(top);
    }
}

void frmBasicInfoList::refreshTreeAfterGroupSave()
{
    // The place is remembered as an index, since refilling the tree deletes the items. Without a
    // current item the index is -1, which selectNodeAt() ignores.
    const int position = int(nodes_.indexOf(tv1->currentItem()));
    if (refillTree())
        selectNodeAt(position);
}

// Turns the chosen field and the typed text into a filter. If no filter can be made of them, the
// reason is shown and the grid keeps its rows.
void frmBasicInfoList::search()
{
    const int at = cmbList->currentIndex();
    if (at < 0 || at >= searchFields_.size())
        return;
    QString error;
    const std::optional<ItemFilter> f =
        itemlist::searchFilter(searchFields_[at].key, searchFields_[at].type, txtFind->text(), &error);
    if (!f) {
        listError(error);
        return;
    }
    state().frmItem.paramFilter = *f;
    // Works on a copy so that paramFilter keeps the user's condition alone, while the listing also
    // carries the standing restriction from gParamNumber.
    ItemFilter all = *f;
    all += state().gParamNumber;
    findInfo(all);
}

// Empties only the text; the rows found stay until the next listing.
void frmBasicInfoList::clearSearch()
{
    txtFind->clear();
}

void frmBasicInfoList::treeClicked(QTreeWidgetItem* n)
{
    if (!n)
        return;
    // Cutting off the leading "D" leaves the group id: "D12" becomes "12", and the root's "D0"
    // becomes "0".
    const QString id = nodeKey(n).mid(1);
    state().frmItem.txtParamSQL = id;
    findInfo(id);
    // relistAfterSave() reads this in tree view to list the same group again.
    state().gCurrentGroupId = id.toInt();
}

// Commands act on a single row even when several are selected: the lowest one on screen, so a
// selection of 2, 5 and 3 gives 5. The header does not count, and -1 means there is no row to act
// on.
int frmBasicInfoList::actingRow() const
{
    int last = -1;
    for (int r : vsf1->selectedRows())
        if (r >= 1 && r < vsf1->rows() && r > last)
            last = r;
    return last;
}

// Reached by a double click or the Enter key. In picker mode the id and the first two field
// columns go back through the shared state, and the window closes; with no row selected it still
// closes, leaving the return fields as they were.
void frmBasicInfoList::gridActivated()
{
    if (vsf1->rows() <= 1)
        return;
    FrmItem& f = state().frmItem;
    if (!picker()) {
        editItem();
        return;
    }
    const int r = actingRow();
    if (r >= 1) {
        f.txtReturnNumber = vsf1->text(r, 1);
        f.txtReturnName = vsf1->text(r, 2);
        f.txtReturnItemId = vsf1->text(r, 0);
    }
    accept();
}

void frmBasicInfoList::toolbarClicked(const QString& key)
{
    if (key == QLatin1String("New")) {
        newItem();
    } else if (key == QLatin1String("Seek") || key == QLatin1String("Find")) {
        togglePanel();
    } else if (key == QLatin1String("Excel")) {
        exportToExcel();
    } else if (key == QLatin1String("Preview")) {
        preview();
    } else if (key == QLatin1String("Print")) {
        print();
    } else if (key == QLatin1String("Exit")) {
        reject();
    }
}

// ---------------------------------------------------------------- items

void frmBasicInfoList::newItem()
{
    // Testing the opener first means no right is checked for a card that cannot be opened. The
    // update flag must be set before the opener runs, because the card reads it while it is being
    // built.
    if (!itemCardOpener() || !rightHeld("04"))
        return;
    state().frmItem.txtIsUpdate = QStringLiteral("0");
    itemCardOpener()(*this);
}

void frmBasicInfoList::editItem()
{
    if (!itemCardOpener() || !rightHeld("05"))
        return;
    const int r = actingRow();
    if (r < 1)
        return;
    FrmItem& f = state().frmItem;
    f.txtFinterid = vsf1->text(r, 0);
    f.txtIsUpdate = QStringLiteral("1");
    itemCardOpener()(*this);
}

// After the removal the following row has moved up into the same number and is selected. If the
// last row was removed, the number is out of range and the choice is left to the grid.
void frmBasicInfoList::removeRow(int row)
{
    vsf1->removeRow(row);
    if (row < vsf1->rows())
        vsf1->setRow(row);
}

void frmBasicInfoList::deleteItem()
{
    if (!rightHeld("06") || vsf1->rows() <= 1)
        return;
    const int r = actingRow();
    if (r < 1)
        return;
    if (!ui::ask(this, title(), QStringLiteral("确定要删除吗？")))
        return;
    // The id is taken before the row goes, as it is needed both for the delete and for updating
    // the id list.
    const QString id = vsf1->text(r, 0);
    itemlist::DeleteResult result = itemlist::DeleteResult::Deleted;
    try {
        Scope s;
        // The class's model is read again here because the delete needs it, not just the item id.
        const itemlist::ClassListModel model = itemlist::listModel(s.conn(), classId(), state().frmItem.txtTable);
        result = itemlist::deleteItem(s.conn(), model, id.toInt());
    } catch (const db::DbError& e) {
        // A database error is shown in two messages, first its text and then the SQL statement
        // that failed.
        ui::critical(this, title(), e.text());
        ui::msgBox(this, QCoreApplication::applicationName(), ui::Icon::None, e.sql());
        return;
    }
    switch (result) {
    case itemlist::DeleteResult::Locked:
        ui::warn(this, title(), QStringLiteral("该项目已经禁用!不能删除!"));
        return;
    case itemlist::DeleteResult::InUse:
        ui::warn(this, title(), QStringLiteral("该项目在凭证核算项目中使用!不能删除!"));
        return;
    case itemlist::DeleteResult::Deleted:
        break;
    }
    ui::info(this, title(), QStringLiteral("数据删除成功！"));
    // Removes the id along with its row, which keeps the id list matched to the grid without a new
    // listing.
    state().gListItemIds.removeAll(id);
    removeRow(r);
}

void frmBasicInfoList::lockItem()
{
    setLock(true);
}

void frmBasicInfoList::unlockItem()
{
    setLock(false);
}

void frmBasicInfoList::setLock(bool lock)
{
    // Locking and unlocking are separate rights, so the digits depend on the direction. The same
    // flag picks the wording of the messages.
    if (!rightHeld(lock ? "07" : "08") || vsf1->rows() <= 1)
        return;
    const int r = actingRow();
    if (r < 1)
        return;
    if (!ui::ask(this, title(), lock ? QStringLiteral("确定要禁用吗？") : QStringLiteral("确定要反禁用吗？")))
        return;
    // The outcome separates an item that no longer exists from one already in the wanted state;
    // only Done goes on to recolour the row.
    itemlist::LockResult result = itemlist::LockResult::Done;
    try {
        Scope s;
        result = itemlist::setItemLock(s.conn(), vsf1->text(r, 0).toInt(), lock);
    } catch (const db::DbError& e) {
        ui::critical(this, title(), e.text());
        return;
    }
    switch (result) {
    case itemlist::LockResult::Missing:
        ui::critical(this, title(), QStringLiteral("该项目已经不存在!"));
        return;
    case itemlist::LockResult::Unchanged:
        ui::warn(this, title(), lock ? QStringLiteral("该项目已经禁用！") : QStringLiteral("该项目未禁用！"));
        return;
    case itemlist::LockResult::Done:
        break;
    }
    // Only the colour of this row is changed, with no new listing, so the scroll position and the
    // other rows stay as they are.
    vsf1->setRowForeColor(r, lock ? kLockedColor : QColor());
    ui::info(this, title(), lock ? QStringLiteral("禁用成功！") : QStringLiteral("反禁用成功！"));
}

// ---------------------------------------------------------------- groups

QString frmBasicInfoList::selectedGroupId() const
{
    const QString key = nodeKey(tv1->currentItem());
    // An empty result means that no group can be acted on: either nothing is selected or the root
    // is. The size test covers the empty key of a missing node.
    if (key.size() < 2 || key == QLatin1String("D0"))
        return {};
    return key.mid(1);
}

void frmBasicInfoList::newGroup()
{
    if (!groupCardOpener() || !rightHeld("01"))
        return;
    state().frmItem.txtIsUpdate = QStringLiteral("0");
    groupCardOpener()(*this);
}

void frmBasicInfoList::editGroup()
{
    if (!groupCardOpener() || !rightHeld("02"))
        return;
    const QString id = selectedGroupId();
    if (id.isEmpty())
        return;
    FrmItem& f = state().frmItem;
    f.txtFinterid = id;
    f.txtIsUpdate = QStringLiteral("1");
    groupCardOpener()(*this);
}

void frmBasicInfoList::deleteGroup()
{
    if (!rightHeld("03"))
        return;
    const QString id = selectedGroupId();
    if (id.isEmpty())
        return;
    if (!ui::ask(this, title(), QStringLiteral("确定要删除吗？")))
        return;
    itemlist::GroupDeleteResult result = itemlist::GroupDeleteResult::Deleted;
    try {
        Scope s;
        result = itemlist::deleteGroup(s.conn(), id.toInt());
    } catch (const db::DbError& e) {
        ui::critical(this, title(), e.text());
        return;
    }
    // A group that still has content is refused by the delete itself, and the tree is then left
    // untouched.
    if (result == itemlist::GroupDeleteResult::NotEmpty) {
        ui::warn(this, title(), QStringLiteral("该类别下面存在明细信息，不能删除!"));
        return;
    }
    // Taken before the refill, while the deleted group's node still exists. With nodes D0, D3 and
    // D7, deleting D3 at position 1 selects D7, which has moved into its place; after deleting the
    // last node nothing is selected.
    const int position = int(nodes_.indexOf(tv1->currentItem()));
    if (!refillTree())
        return;
    ui::info(this, title(), QStringLiteral("删除成功!"));
    selectNodeAt(position);
}

// Rebuilds the tree alone and turns a database error into a message. False tells the caller to
// skip its success message and the selection.
bool frmBasicInfoList::refillTree()
{
    try {
        getListInfo(0);
    } catch (const db::DbError& e) {
        ui::critical(this, title(), e.text());
        return false;
    }
    return true;
}

void frmBasicInfoList::selectNodeAt(int position)
{
    // Setting the current item does not emit itemClicked, so the selection moves without listing
    // the group's items.
    if (position >= 0 && position < nodes_.size())
        tv1->setCurrentItem(nodes_[position]);
}

// ---------------------------------------------------------------- panel, export, print

void frmBasicInfoList::setSearchMode(bool on)
{
    Frame1->setVisible(on);
    tv1->setVisible(!on);
    // A click has already flipped the mark of the button that was pressed, so both are set here to
    // keep exactly one checked. setChecked() does not emit triggered, so this does not start
    // another toggle.
    button(QStringLiteral("Find"))->setChecked(on);
    button(QStringLiteral("Seek"))->setChecked(!on);
}

void frmBasicInfoList::togglePanel()
{
    FrmItem& f = state().frmItem;
    // Status "0" is the tree view and anything else the search view. Only the panel changes, the
    // rows stay; but relistAfterSave() reads the same status and from then on follows the new
    // view.
    const bool toSearch = f.txtStatus == QLatin1String("0");
    setSearchMode(toSearch);
    f.txtStatus = toSearch ? QStringLiteral("1") : QStringLiteral("0");
}

bool frmBasicInfoList::exportToExcel()
{
    office::GridExportOptions o;
    o.firstCol = 1; // the item id stays out; hidden item columns go along
    return office::exportGrid(this, vsf1->data(), title(), o) == office::ExportOutcome::Written;
}

// Builds the document used by both preview and print, so the two have the same margins, heading
// and page stamp.
std::shared_ptr<report::GridPrintDocument> frmBasicInfoList::printHSXM() const
{
    report::GridPrintOptions o;
    o.page.left = 600;
    o.page.top = 600;
    o.page.right = 600;
    o.page.bottom = 600;
    o.page.orientation = 0;
    o.headerMiddle = state().frmItem.txtFName;
    // The stamp's left edge is set at half the paper width: paper 12000 twips wide places it at
    // 6000.
    const int halfWidth = int(o.page.paperTwips().width() / 2);
    o.stamps = {report::PageStamp{QStringLiteral("第 %d 页  共 @Pages 页"), halfWidth, 600, true, Qt::AlignLeft}};
    // A snapshot of the grid carries no selection, so the printout shows none.
    ui::GridData grid = vsf1->data();
    // Changes only the local copy, so the grid on screen keeps its own background.
    grid.setBackColor(Qt::white);
    return std::make_shared<report::GridPrintDocument>(grid, o);
}

void frmBasicInfoList::preview()
{
    frmPrint w(this);
    w.setWindowTitle(state().frmItem.txtFName);
    w.setMessageTitle(title());
    w.setDocument(printHSXM());
    w.showModal();
}

bool frmBasicInfoList::print()
{
    // Held in a local variable so that the document lives until the print dialog and the printing
    // are done.
    const auto doc = printHSXM();
    return report::tellPrintResult(this, title(), report::printWithDialog(this, *doc));
}

// Runs the whole life of the window. The result of exec() is not used: a caller that wants a
// picked item reads the return fields in state() after this returns.
void showBasicInfoList(QWidget* parent)
{
    frmBasicInfoList w(parent);
    w.load();
    w.setWindowState(w.windowState() | Qt::WindowMaximized);
    w.exec();
}

} // namespace qz::basicinfo
