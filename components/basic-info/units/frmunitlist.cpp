/*
 * Shows unit groups as a tree and units as a grid, and runs the editing around them. A click on a
 * group fills the grid with its units; a double click or Enter on a unit either opens the card or,
 * in return mode, hands the unit back and closes. The shared frmItem record carries table, class,
 * parent group and selected ids into the dialogs and the chosen unit out, so it has to be filled
 * before the window is created. Deletes and the default change go to the database first; the
 * screen is patched by hand after they succeed, without a reload.
 */
#include "components/basic-info/units/frmunitlist.h"

#include "components/basic-info/mdlmain.h"
#include "components/basic-info/units/frmunit.h"
#include "components/basic-info/units/frmunitparent.h"
#include "components/basic-info/units/units.h"
#include "platform/db/dberror.h"
#include "platform/office/gridexport.h"
#include "platform/ui/listfocus.h"
#include "platform/ui/listgrid.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/twips.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMenu>
#include <QMenuBar>
#include <QSplitter>
#include <QStyle>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace qz::basicinfo {

namespace {

// The header table in the constructor has to keep this order. The id column is hidden there, yet
// edit, delete, default and return read the unit's id from it.
constexpr int kColId = 0, kColNumber = 1, kColName = 2, kColXs = 3, kColDefault = 4;

QString yesNo(bool b)
{
    return b ? QStringLiteral("是") : QStringLiteral("否");
}

} // namespace

// One runner shared by all windows of this class. While it is empty, runModal() falls back to
// exec(); once a function is assigned here, it is handed the unit card or group dialog instead.
std::function<void(QDialog&)>& frmUnitList::modalRunner()
{
    static std::function<void(QDialog&)> runner;
    return runner;
}

frmUnitList::frmUnitList(QWidget* parent) : QDialog(parent)
{
    setWindowFlags(windowFlags() | Qt::WindowMinMaxButtonsHint);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);

    auto* bar = new QMenuBar(this);
    QMenu* file = bar->addMenu(QStringLiteral("文件(&F)"));
    QAction* exit = file->addAction(QStringLiteral("退出"), this, &QDialog::reject);
    exit->setShortcut(QKeySequence(QStringLiteral("Ctrl+X")));
    menuGroup = bar->addMenu(QStringLiteral("计量单位组编辑(&P)"));
    menuGroup->addAction(QStringLiteral("新增计量单位组"), this, &frmUnitList::newGroup);
    menuGroup->addAction(QStringLiteral("修改计量单位组"), this, &frmUnitList::editGroup);
    menuGroup->addAction(QStringLiteral("删除计量单位组"), this, &frmUnitList::deleteGroup);
    menuUnit = bar->addMenu(QStringLiteral("计量单位编辑(&E)"));
    menuUnit->addAction(QStringLiteral("新增计量单位"), this, &frmUnitList::newUnit)
        ->setShortcut(QKeySequence(QStringLiteral("Ctrl+A")));
    menuUnit->addAction(QStringLiteral("修改计量单位"), this, &frmUnitList::editUnit)
        ->setShortcut(QKeySequence(QStringLiteral("Ctrl+U")));
    menuUnit->addAction(QStringLiteral("删除计量单位"), this, &frmUnitList::deleteUnit);
    menuUnit->addAction(QStringLiteral("设为默认计量单位"), this, &frmUnitList::setDefaultUnit);
    layout->setMenuBar(bar);

    Toolbar1 = new QToolBar(this);
    const struct {
        const char* key;
        const char* caption;
    } buttons[] = {{"New", "新增"}, {"Excel", "Excel"}, {"Exit", "关闭"}};
    for (const auto& b : buttons) {
        QAction* a = Toolbar1->addAction(QString::fromUtf8(b.caption));
        const QString key = QString::fromLatin1(b.key);
        // The key doubles as object name, by which button() finds the action among the toolbar's
        // children, and as the argument toolbarClicked() branches on.
        a->setObjectName(key);
        connect(a, &QAction::triggered, this, [this, key] { toolbarClicked(key); });
    }
    layout->addWidget(Toolbar1);

    auto* split = new QSplitter(this);
    tv1 = new QTreeWidget(split);
    tv1->setHeaderHidden(true);
    tv1->setMinimumWidth(ui::twipsToPixels(2000, logicalDpiX()));
    tv1->setContextMenuPolicy(Qt::CustomContextMenu);
    vsf1 = new ui::ListGrid(split);
    vsf1->setMinimumWidth(ui::twipsToPixels(5000, logicalDpiX()));
    split->addWidget(tv1);
    split->addWidget(vsf1);
    split->setSizes({ui::twipsToPixels(2600, logicalDpiX()), ui::twipsToPixels(9000, logicalDpiX())});
    split->setStretchFactor(1, 1);
    layout->addWidget(split, 1);

    vsf1->setCols(5);
    vsf1->setFixedRows(1);
    vsf1->setRows(1);
    const struct {
        const char* header;
        int width;
        ui::Align align;
    } cols[] = {{"", 900, ui::Align::LeftCenter},
                {"代码", 1680, ui::Align::LeftCenter},
                {"名称", 1515, ui::Align::LeftCenter},
                {"系数", 1485, ui::Align::RightCenter},
                {"是否默认", 1515, ui::Align::CenterCenter}};
    for (int c = 0; c < 5; ++c) {
        vsf1->setText(0, c, QString::fromUtf8(cols[c].header));
        vsf1->setColWidth(c, cols[c].width);
        vsf1->setColAlignment(c, cols[c].align);
    }
    vsf1->setColHidden(kColId, true);

    connect(tv1, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* n) { treeClicked(n); });
    connect(tv1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { menuGroup->exec(tv1->viewport()->mapToGlobal(p)); });
    connect(vsf1, &ui::ListGrid::doubleClicked, this, [this](int) { gridActivated(); });
    connect(vsf1, &ui::ListGrid::enterPressed, this, [this](int) { gridActivated(); });
    ui::onFirstShow(*this, [this] { ui::focusList(*vsf1); });
    connect(vsf1, &ui::ListGrid::contextMenuRequested, this,
            [this](const QPoint& p, int) { menuUnit->exec(p); });

    const FrmItem& f = state().frmItem;
    // The grid must have its columns before findInfo() writes to it. This first fill asks by
    // parent id with list type 1, while later fills after a tree click or a save pass the group as
    // text with type 0.
    getListInfo();
    findInfo(QString(), 1, f.txtUnitParentId.toInt());
    setWindowTitle(f.txtFName);
}

QString frmUnitList::table() const
{
    return state().frmItem.txtTable;
}

int frmUnitList::classId() const
{
    return state().frmItem.txtFItemClassId.toInt();
}

QString frmUnitList::title() const
{
    return state().gTitle;
}

QAction* frmUnitList::button(const QString& key) const
{
    return Toolbar1->findChild<QAction*>(key);
}

void frmUnitList::runModal(QDialog& d)
{
    if (modalRunner())
        modalRunner()(d);
    else
        d.exec();
}

// Rebuilds the tree from the groups. Each node carries "D" plus the group's id as its key, and the
// root is "D0", which editGroup() and deleteGroup() refuse to act on.
bool frmUnitList::getListInfo()
{
    tv1->clear();
    try {
        QVector<units::UnitGroup> groups;
        {
            Scope s;
            groups = units::readGroups(s.conn(), classId(), state().frmItem.txtUnitParentId.toInt());
        }
        auto* root = new QTreeWidgetItem(tv1, {state().frmItem.txtFName});
        root->setData(0, Qt::UserRole, QStringLiteral("D0"));
        root->setIcon(0, style()->standardIcon(QStyle::SP_DirIcon));
        QMap<QString, QTreeWidgetItem*> nodes{{QStringLiteral("D0"), root}};
        for (const units::UnitGroup& g : groups) {
            // A parent is found only if its node was added before: group 12 with parent 5 hangs
            // under "D5" when 5 came earlier in the result, otherwise under the root.
            QTreeWidgetItem* parent = nodes.value(QStringLiteral("D") + QString::number(g.fParentId), root);
            auto* n = new QTreeWidgetItem(parent, {g.fNumber});
            const QString key = QStringLiteral("D") + QString::number(g.fItemId);
            n->setData(0, Qt::UserRole, key);
            n->setIcon(0, style()->standardIcon(QStyle::SP_DirIcon));
            nodes.insert(key, n);
        }
        root->setExpanded(true);
        return true;
    } catch (const db::DbError& e) {
        tv1->clear();
        ui::critical(this, title(), e.text());
        return false;
    }
}

// The grid is touched only after a successful read, so an error leaves the previous rows in place.
// Unit i goes to row i + 1 because row 0 is the header.
bool frmUnitList::findInfo(const QString& groupText, int listType, qint32 groupId)
{
    QVector<units::Unit> rows;
    try {
        Scope s;
        rows = units::readUnits(s.conn(), table(), listType, groupText, groupId);
    } catch (const db::DbError& e) {
        ui::msgBox(this, title(), ui::Icon::None, e.text());
        return false;
    }
    vsf1->setRows(1);
    vsf1->setRows(1 + int(rows.size()));
    for (int i = 0; i < rows.size(); ++i) {
        const units::Unit& u = rows[i];
        vsf1->setText(i + 1, kColId, QString::number(u.fItemId));
        vsf1->setText(i + 1, kColNumber, u.fNumber);
        vsf1->setText(i + 1, kColName, u.fName);
        vsf1->setText(i + 1, kColXs, u.fxs.toString());
        vsf1->setText(i + 1, kColDefault, yesNo(u.fIsDefault));
    }
    return true;
}

// Gives the selected unit row with the highest index, or -1 if there is none. With rows 2, 5 and 3
// selected the result is 5, so edit, delete and default act on that single unit.
int frmUnitList::actingRow() const
{
    if (vsf1->rows() <= 1)
        return -1;
    int last = -1;
    for (int r : vsf1->selectedRows())
        if (r >= 1 && r > last)
            last = r;
    return last;
}

void frmUnitList::treeClicked(QTreeWidgetItem* node)
{
    if (!node)
        return;
    const QString id = node->data(0, Qt::UserRole).toString().mid(1);
    findInfo(id, 0, 0);
}

// With txtIsReturn at "1" the window serves as a picker: the unit's code, name and id go into
// frmItem before accept() ends the dialog, so the caller can read them as soon as it returns.
void frmUnitList::gridActivated()
{
    const int r = actingRow();
    if (r < 1)
        return;
    FrmItem& f = state().frmItem;
    if (f.txtIsReturn != QLatin1String("1")) {
        editUnit();
        return;
    }
    f.txtReturnNumber = vsf1->text(r, kColNumber);
    f.txtReturnName = vsf1->text(r, kColName);
    f.txtReturnItemId = vsf1->text(r, kColId);
    accept();
}

void frmUnitList::toolbarClicked(const QString& key)
{
    if (key == QLatin1String("New"))
        newUnit();
    else if (key == QLatin1String("Excel")) {
        if (exportToExcel())
            ui::info(this, title(), QStringLiteral("导出成功！"));
    } else if (key == QLatin1String("Exit"))
        reject();
}

void frmUnitList::newUnit()
{
    // The flag has to be set before the card exists, since its constructor reads it to choose
    // between new and change, and ok() reads it again on saving.
    state().frmItem.txtIsUpdate = QStringLiteral("0");
    frmUnit card(this, this);
    runModal(card);
}

void frmUnitList::editUnit()
{
    const int r = actingRow();
    if (r < 1)
        return;
    FrmItem& f = state().frmItem;
    f.txtFinterid = vsf1->text(r, kColId);
    f.txtIsUpdate = QStringLiteral("1");
    frmUnit card(this, this);
    runModal(card);
}

void frmUnitList::deleteUnit()
{
    // The right asked for is the area's code plus a suffix: area "Y100" gives "Y10003".
    if (!isHaveRight(state().gRightArea + QStringLiteral("03"), this))
        return;
    const int r = actingRow();
    if (r < 1)
        return;
    if (!ui::ask(this, title(), QStringLiteral("确定要删除吗？")))
        return;
    const qint32 id = vsf1->text(r, kColId).toInt();
    // Use is checked and the delete done in one scope; the answer is kept in a flag so that the
    // warning appears after that scope has ended.
    bool used = false;
    try {
        Scope s;
        used = units::unitInUse(s.conn(), id);
        if (!used)
            units::deleteUnit(s.conn(), table(), id);
    } catch (const db::DbError& e) {
        ui::critical(this, title(), e.text());
        return;
    }
    if (used) {
        ui::warn(this, title(), QStringLiteral("该项目已经使用,不能删除！"));
        return;
    }
    ui::info(this, title(), QStringLiteral("删除成功!"));
    // The grid loses the row; the current row stays at its index when a row
    // is still there.
    ui::GridData keep = vsf1->data();
    // Rows below move up by one, read from the copy taken above. With 4 rows and r = 2, row 3 is
    // copied to row 2, the grid shrinks to 3 rows and row 2 stays current; with r = 3 nothing is
    // copied and the current row becomes 2.
    const int n = vsf1->rows();
    for (int i = r; i < n - 1; ++i)
        for (int c = 0; c < vsf1->cols(); ++c)
            vsf1->setText(i, c, keep.text(i + 1, c));
    vsf1->setRows(n - 1);
    if (vsf1->rows() > 1)
        vsf1->setRow(std::min(r, vsf1->rows() - 1));
}

void frmUnitList::setDefaultUnit()
{
    if (!isHaveRight(state().gRightArea + QStringLiteral("02"), this))
        return;
    const int r = actingRow();
    if (r < 1)
        return;
    if (!ui::ask(this, title(), QStringLiteral("确定要设置吗？")))
        return;
    const qint32 id = vsf1->text(r, kColId).toInt();
    QSet<QString> groupUnits;
    try {
        Scope s;
        const std::optional<qint32> group = units::setDefaultUnit(s.conn(), table(), id);
        if (group)
            for (const units::Unit& u : units::readUnits(s.conn(), table(), 1, QString(), *group))
                groupUnits.insert(QString::number(u.fItemId));
    } catch (const db::DbError& e) {
        ui::critical(this, title(), e.text());
        return;
    }
    ui::info(this, title(), QStringLiteral("设置成功！"));
    // The acting row turns to yes and the other rows of the same group to no. Rows of other groups
    // keep their mark, and if no group came back only the acting row changes.
    for (int i = 1; i < vsf1->rows(); ++i) {
        const QString rowId = vsf1->text(i, kColId);
        if (i == r)
            vsf1->setText(i, kColDefault, yesNo(true));
        else if (groupUnits.contains(rowId))
            vsf1->setText(i, kColDefault, yesNo(false));
    }
}

void frmUnitList::newGroup()
{
    state().frmItem.txtIsUpdate = QStringLiteral("0");
    frmUnitParent dlg(this, this);
    runModal(dlg);
}

void frmUnitList::editGroup()
{
    QTreeWidgetItem* n = tv1->currentItem();
    if (!n || n->data(0, Qt::UserRole).toString() == QLatin1String("D0"))
        return;
    FrmItem& f = state().frmItem;
    f.txtFinterid = n->data(0, Qt::UserRole).toString().mid(1);
    f.txtIsUpdate = QStringLiteral("1");
    frmUnitParent dlg(this, this);
    runModal(dlg);
}

void frmUnitList::deleteGroup()
{
    if (!isHaveRight(state().gRightArea + QStringLiteral("03"), this))
        return;
    QTreeWidgetItem* n = tv1->currentItem();
    if (!n || n->data(0, Qt::UserRole).toString() == QLatin1String("D0"))
        return;
    if (!ui::ask(this, title(), QStringLiteral("确定要删除吗？")))
        return;
    const qint32 id = n->data(0, Qt::UserRole).toString().mid(1).toInt();
    // A text still empty after the scope means that the group was deleted. Units below it are
    // tested first, so a group that both has units and is in use elsewhere gets the first message.
    QString refusal;
    try {
        Scope s;
        if (units::groupHasUnits(s.conn(), id))
            refusal = QStringLiteral("该计量单位组下面存在计量单位，不能删除!");
        else if (units::groupUsedByAccount(s.conn(), id))
            refusal = QStringLiteral("该项目已经使用,不能删除！");
        else
            units::deleteGroup(s.conn(), id);
    } catch (const db::DbError& e) {
        ui::critical(this, title(), e.text());
        return;
    }
    if (!refusal.isEmpty()) {
        ui::warn(this, title(), refusal);
        return;
    }
    delete n;
}

// A cancelled file dialog gives an empty path and returns false without a message;
// toolbarClicked() reports success only on true.
bool frmUnitList::exportToExcel()
{
    const QString path = office::askSaveFile(this, QStringLiteral("Excel文件(*.xlsx)"), QStringLiteral("xlsx"));
    if (path.trimmed().isEmpty())
        return false;
    QString error;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool ok = office::writeGridXlsx(vsf1->data(), path, {}, &error);
    // The wait cursor is lifted before an error box can open, so the user doesn't have to answer
    // it under a busy pointer.
    QApplication::restoreOverrideCursor();
    if (!ok) {
        ui::critical(this, title(), error);
        return false;
    }
    return true;
}

void showUnitList(QWidget* parent)
{
    frmUnitList w(parent);
    w.setWindowState(w.windowState() | Qt::WindowMaximized);
    w.exec();
}

} // namespace qz::basicinfo
