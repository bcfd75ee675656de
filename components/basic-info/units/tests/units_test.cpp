// Units of measure: the unit list with its group and unit commands, the
// group dialog and the unit card, on a fresh account set, answering their
// message boxes and dialogs through the test hooks.
#include "common/callerkeys.h"
#include "components/basic-info/entryclasses.h"
#include "components/basic-info/mdlmain.h"
#include "components/basic-info/units/frmunit.h"
#include "components/basic-info/units/frmunitlist.h"
#include "components/basic-info/units/frmunitparent.h"
#include "components/basic-info/units/units.h"
#include "database/testing/fixture.h"
#include "platform/office/gridexport.h"
#include "platform/testkit/modalkeys.h"
#include "platform/ui/listgrid.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/numberbox.h"

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QTest>
#include <gtest/gtest.h>

using namespace qz;
using basicinfo::frmUnit;
using basicinfo::frmUnitList;
using basicinfo::frmUnitParent;
using basicinfo::state;

namespace {

// Gives every test its own server and account set and fills the shared state the way a caller of
// the windows would. The helpers write and read through connections of their own, so the stored
// rows are checked apart from what a window shows.
class UnitTest : public ::testing::Test {
protected:
    fixture::TempServer server;
    QString cs;
    // Records each message box and answers it. An unscripted confirmation lets the command go on,
    // as the delete tests show; a refusal has to be scripted with ui::Answer::No.
    ui::MessageHook hook;

    void SetUp() override
    {
        cs = fixture::createAccountSet(server);
        // The module state is shared by the whole process, so it starts anew before the fields are
        // filled. txtUnitParentId "0" lists all groups, and txtIsReturn "0" opens the list for
        // maintenance rather than for picking.
        state() = basicinfo::ModuleState();
        state().init("资料标题", "1", "/opt/qz");
        state().gRightArea = "Y7";
        basicinfo::FrmItem& f = state().frmItem;
        f.txtDBConnection = cs;
        f.txtFName = "计量单位";
        f.txtFItemClassId = "7";
        f.txtTable = "tblMeasureUnit";
        f.txtIsReturn = "0";
        f.txtUnitParentId = "0";
    }
    void TearDown() override
    {
        // The runner is static and outlives the test. A lambda left in it would keep references to
        // locals that no longer exist.
        frmUnitList::modalRunner() = nullptr;
        // Closed here because the server is a fixture member and is destroyed only after TearDown.
        basicinfo::closeDB();
        state() = basicinfo::ModuleState();
    }

    // For statements that give one number: the column must be named n, and only the first row is
    // read.
    qint32 query(const QString& sql, const QVariantList& params = {})
    {
        db::Connection c;
        c.open(cs);
        return c.query(sql, params).toInt(0, "n");
    }
    void exec(const QString& sql, const QVariantList& params = {})
    {
        db::Connection c;
        c.open(cs);
        c.execute(sql, params);
    }
    // insertGroup() does not return the new id, so it is looked up by the name, which is the
    // group's code. fIsDetail = 0 limits the search to groups.
    qint32 group(const QString& name)
    {
        db::Connection c;
        c.open(cs);
        EXPECT_EQ(basicinfo::units::insertGroup(c, 7, name), basicinfo::units::SaveResult::Saved);
        return c.query("SELECT fItemId AS n FROM tblItem WHERE fNumber = ? AND fIsDetail = 0", {name}).toInt(0, "n");
    }
    // The name is made from the code, "kg" giving "kg名". xs has to be a valid decimal because the
    // parse result is used unchecked. The first unit added to a group becomes its default, so the
    // order of these calls matters to the tests.
    qint32 unit(qint32 groupId, const QString& code, const QString& xs = "1")
    {
        db::Connection c;
        c.open(cs);
        qint32 id = 0;
        EXPECT_EQ(basicinfo::units::insertUnit(c, "tblMeasureUnit", 7, groupId,
                                               {code, code + "名", *Decimal::parse(xs)}, &id),
                  basicinfo::units::SaveResult::Saved);
        return id;
    }
    // Reads the stored flag, not the 是 or 否 shown in the grid.
    int isDefault(qint32 unitId)
    {
        return query("SELECT fIsDefault AS n FROM tblMeasureUnit WHERE fItemId = ?", {unitId});
    }
    // Starts at row 1 because row 0 is the header; a list without units therefore has rows() == 1.
    static QStringList column(const frmUnitList& w, int col)
    {
        QStringList out;
        for (int r = 1; r < w.vsf1->rows(); ++r)
            out << w.vsf1->text(r, col);
        return out;
    }
    // Joins each node's text and key, so the root reads "计量单位|D0" and a group with id 12 ends in
    // "|D12".
    static QStringList treeTexts(const frmUnitList& w)
    {
        QStringList out;
        for (QTreeWidgetItemIterator it(w.tv1); *it; ++it)
            out << (*it)->text(0) + "|" + (*it)->data(0, Qt::UserRole).toString();
        return out;
    }
    // First node with this text, or nullptr, which the tests use to show that a group is gone.
    // Pointers from before a reload must not be kept, hence the new search each time.
    static QTreeWidgetItem* node(const frmUnitList& w, const QString& text)
    {
        for (QTreeWidgetItemIterator it(w.tv1); *it; ++it)
            if ((*it)->text(0) == text)
                return *it;
        return nullptr;
    }
    // Sets the selection as well as the current row: the commands act on the last selected row,
    // while the current row is what must survive a delete. An unknown code changes nothing.
    static void selectRowOf(frmUnitList& w, const QString& code)
    {
        for (int r = 1; r < w.vsf1->rows(); ++r)
            if (w.vsf1->text(r, 1) == code) {
                w.vsf1->selectRows(r, r);
                w.vsf1->setRow(r);
            }
    }
};

} // namespace

TEST_F(UnitTest, OpensWithOneGroupOrAll)
{
    const qint32 weight = group("重量");
    const qint32 length = group("长度");
    unit(weight, "kg");
    unit(weight, "g", "0.001");
    unit(length, "m");
    unit(length, "cm", "0.01");

    {
        frmUnitList w;
        EXPECT_EQ(w.windowTitle(), "计量单位");
        EXPECT_EQ(treeTexts(w), QStringList({"计量单位|D0", "重量|D" + QString::number(weight),
                                             "长度|D" + QString::number(length)}));
        // Sorted by code across both groups, so the two columns below follow the order cm, g, kg,
        // m. kg and m were the first in their groups and so are the defaults, although they stand
        // last here.
        EXPECT_EQ(column(w, 1), QStringList({"cm", "g", "kg", "m"}));
        EXPECT_EQ(column(w, 3), QStringList({"0.01", "0.001", "1", "1"}));
        EXPECT_EQ(column(w, 4), QStringList({"否", "否", "是", "是"}));
        EXPECT_TRUE(w.vsf1->colHidden(0));

        w.treeClicked(node(w, "重量"));
        EXPECT_EQ(column(w, 1), QStringList({"g", "kg"}));
        w.treeClicked(node(w, "计量单位")); // the root holds no unit
        EXPECT_EQ(w.vsf1->rows(), 1);
    }
    // A handed-over group narrows the tree to that group under the root, and the grid to its
    // units.
    state().frmItem.txtUnitParentId = QString::number(length);
    frmUnitList w;
    EXPECT_EQ(treeTexts(w), QStringList({"计量单位|D0", "长度|D" + QString::number(length)}));
    EXPECT_EQ(column(w, 1), QStringList({"cm", "m"}));
}

TEST_F(UnitTest, PickHandsBackTheLastSelectedRowAndExitHandsBackNothing)
{
    const qint32 g = group("重量");
    unit(g, "g");
    const qint32 kg = unit(g, "kg");
    state().frmItem.txtIsReturn = "1";
    {
        frmUnitList w;
        // Selects g and kg together. The last selected row counts, so kg is handed back.
        w.vsf1->selectRows(1, 2);
        w.gridActivated();
        EXPECT_EQ(w.result(), QDialog::Accepted);
        EXPECT_EQ(state().frmItem.txtReturnNumber, "kg");
        EXPECT_EQ(state().frmItem.txtReturnName, "kg名");
        EXPECT_EQ(state().frmItem.txtReturnItemId, QString::number(kg));
    }
    // The state is shared, so the kg picked above would still be there and hide whether Exit
    // writes anything.
    state().frmItem.clearReturn();
    frmUnitList w;
    // A row is selected so that the empty result comes from Exit and not from a missing selection.
    w.vsf1->selectRows(1, 1);
    w.toolbarClicked("Exit");
    EXPECT_EQ(w.result(), QDialog::Rejected);
    EXPECT_TRUE(state().frmItem.txtReturnNumber.isEmpty());
    EXPECT_TRUE(state().frmItem.txtReturnItemId.isEmpty());
}

// The unit picker as the voucher form opens it, by keyboard alone: the
// focus in the unit grid on its first row, the arrows, Enter, Esc.
TEST_F(UnitTest, ThePickerChoosesWithArrowsAndEnter)
{
    const qint32 g = group("重量");
    unit(g, "g");
    unit(g, "kg");
    // The grid lists g before kg and opens on g. Enter alone takes g, Down then Enter takes kg,
    // Down and Up return to g, and Esc hands back an empty code even though kg was current. Both
    // Enter keys are tried, Key_Return and Key_Enter.
    const struct {
        std::vector<int> keys;
        const char* chosen;
    } cases[] = {
        {{Qt::Key_Return}, "g"},
        {{Qt::Key_Down, Qt::Key_Return}, "kg"},
        {{Qt::Key_Down, Qt::Key_Up, Qt::Key_Enter}, "g"},
        {{Qt::Key_Down, Qt::Key_Escape}, ""},
    };
    // Each case opens the picker through a new clsUnit, so no earlier choice can show up as the
    // result.
    for (const auto& k : cases) {
        SCOPED_TRACE(k.chosen);
        basicinfo::clsUnit c;
        c.init("资料标题", "1", "/opt/qz");
        c.setDBConnection(cs);
        const qz::testing::ModalKeys m = qz::testing::typeIntoModal(
            [&] { c.mainInterface(1, g, callerkeys::kBasicInfoUnits); }, k.keys, qz::testing::listGridOf<frmUnitList>);
        EXPECT_TRUE(m.focusInList);
        EXPECT_TRUE(m.closedByKeys);
        EXPECT_EQ(c.fNumber(), k.chosen);
    }
    EXPECT_TRUE(hook.messages().isEmpty()) << hook.texts().join('|').toStdString();
}

TEST_F(UnitTest, AUnitInUseIsNotDeleted)
{
    const qint32 g = group("重量");
    // The goods card and the opening stock come with the inventory side;
    // an account set without them is simply not asked.
    exec("ALTER TABLE icitem ADD COLUMN funitid1 INTEGER");
    // Added because the use test skips columns that do not exist, and the first case below is a
    // goods card that names the unit only in funitid1.
    exec("ALTER TABLE icitem ADD COLUMN funitid2 INTEGER");
    // One row for each kind of user; the id of the unit under test is bound to the question mark.
    const struct {
        const char* where;
        QString sql;
    } uses[] = {
        {"goods card second unit", "INSERT INTO icitem (fItemId, fUnitId, funitid1, funitid2) VALUES (1, 0, ?, 0)"},
        {"account", "INSERT INTO tblAccount (fItemId, fNumber, fName, fGroupId, fMeasureUnitId) VALUES (9001, '9001', '库存', 101, ?)"},
        {"voucher line", "INSERT INTO tblVoucherEntry (fInterId, fEntryId, fUnitId) VALUES (1, 1, ?)"},
    };
    int n = 0;
    for (const auto& use : uses) {
        SCOPED_TRACE(use.where);
        // A new unit each round, u1 to u3, so a reference left by an earlier case cannot be what
        // blocks the delete.
        const qint32 u = unit(g, QString("u%1").arg(++n));
        exec(use.sql, {u});
        frmUnitList w;
        selectRowOf(w, QString("u%1").arg(n));
        hook.clear();
        w.deleteUnit();
        // The confirmation comes before the use test, so the user sees both texts even for a unit
        // that cannot go.
        EXPECT_EQ(hook.texts(), QStringList({"确定要删除吗？", "该项目已经使用,不能删除！"}));
        EXPECT_EQ(hook.last()->icon, ui::Icon::Warning);
        // Both rows of the unit must still be there, in the unit table and in tblItem.
        EXPECT_EQ(query("SELECT COUNT(*) AS n FROM tblMeasureUnit WHERE fItemId = ?", {u}), 1);
        EXPECT_EQ(query("SELECT COUNT(*) AS n FROM tblItem WHERE fItemId = ?", {u}), 1);
    }
}

TEST_F(UnitTest, DeletingTheOnlyUnitThenItsGroup)
{
    const qint32 g = group("重量");
    const qint32 u = unit(g, "kg");
    const qint32 other = group("长度");
    frmUnitList w;
    w.tv1->setCurrentItem(node(w, "重量"));
    w.deleteGroup();
    // As with units, the question is asked first and the refusal follows.
    EXPECT_EQ(hook.texts(), QStringList({"确定要删除吗？", "该计量单位组下面存在计量单位，不能删除!"}));

    hook.clear();
    // Answering No must leave the grid at two rows, the header and kg.
    hook.script(ui::Answer::No);
    w.vsf1->selectRows(1, 1);
    w.deleteUnit();
    EXPECT_EQ(w.vsf1->rows(), 2); // No: nothing

    hook.clear();
    w.deleteUnit();
    EXPECT_EQ(hook.texts(), QStringList({"确定要删除吗？", "删除成功!"}));
    EXPECT_EQ(w.vsf1->rows(), 1);
    // A delete has to remove both rows; one left in tblItem would keep the code taken and the
    // group filled.
    EXPECT_EQ(query("SELECT COUNT(*) AS n FROM tblItem WHERE fItemId = ?", {u}), 0);
    EXPECT_EQ(query("SELECT COUNT(*) AS n FROM tblMeasureUnit WHERE fItemId = ?", {u}), 0);

    hook.clear();
    w.tv1->setCurrentItem(node(w, "重量"));
    w.deleteGroup();
    // Unlike a unit, a deleted group is not confirmed with a message of its own; the node just
    // disappears.
    EXPECT_EQ(hook.texts(), QStringList({"确定要删除吗？"}));
    EXPECT_EQ(node(w, "重量"), nullptr);
    EXPECT_EQ(query("SELECT COUNT(*) AS n FROM tblItem WHERE fItemId = ?", {g}), 0);

    // A group an account names as its unit group stays.
    exec("INSERT INTO tblAccount (fItemId, fNumber, fName, fGroupId, fUnitGroupId) VALUES (9002, '9002', '原料', 101, ?)",
         {other});
    hook.clear();
    w.tv1->setCurrentItem(node(w, "长度"));
    w.deleteGroup();
    EXPECT_EQ(hook.texts(), QStringList({"确定要删除吗？", "该项目已经使用,不能删除！"}));
    EXPECT_EQ(query("SELECT COUNT(*) AS n FROM tblItem WHERE fItemId = ?", {other}), 1);

    // The root is no group.
    hook.clear();
    w.tv1->setCurrentItem(node(w, "计量单位"));
    w.deleteGroup();
    EXPECT_TRUE(hook.messages().isEmpty());
}

TEST_F(UnitTest, DeleteKeepsTheCurrentRowIndex)
{
    const qint32 g = group("重量");
    unit(g, "a");
    unit(g, "b");
    unit(g, "c");
    frmUnitList w;
    selectRowOf(w, "b");
    w.deleteUnit();
    EXPECT_EQ(column(w, 1), QStringList({"a", "c"}));
    // b stood in row 2. After the reload row 2 holds c, so the next unit is current.
    EXPECT_EQ(w.vsf1->row(), 2);
    selectRowOf(w, "c");
    w.deleteUnit();
    EXPECT_EQ(column(w, 1), QStringList({"a"}));
    // c was in the last row, so its index no longer exists and the current row moves up to 1.
    EXPECT_EQ(w.vsf1->row(), 1);
}

TEST_F(UnitTest, DefaultUnit)
{
    const qint32 weight = group("重量");
    const qint32 length = group("长度");
    const qint32 kg = unit(weight, "kg");
    const qint32 g = unit(weight, "g");
    const qint32 m = unit(length, "m");
    const qint32 only = unit(group("体积"), "l");
    // kg was saved first in its group and got the flag by itself; g came second and did not.
    EXPECT_EQ(isDefault(kg), 1);
    EXPECT_EQ(isDefault(g), 0);

    frmUnitList w; // every unit listed
    selectRowOf(w, "g");
    w.setDefaultUnit();
    EXPECT_EQ(hook.texts(), QStringList({"确定要设置吗？", "设置成功！"}));
    EXPECT_EQ(column(w, 1), QStringList({"g", "kg", "l", "m"}));
    // In the order g, kg, l, m: the flag has moved from kg to g, and the defaults of the other two
    // groups are untouched.
    EXPECT_EQ(column(w, 4), QStringList({"是", "否", "是", "是"}));
    EXPECT_EQ(isDefault(kg), 0);
    EXPECT_EQ(isDefault(g), 1);
    EXPECT_EQ(isDefault(m), 1);

    // l has no other unit in its group, so the step that clears the group's flags is skipped. Its
    // flag is taken away directly to show that the setting alone brings it back.
    exec("UPDATE tblMeasureUnit SET fIsDefault = 0 WHERE fItemId = ?", {only});
    selectRowOf(w, "l");
    w.setDefaultUnit();
    EXPECT_EQ(isDefault(only), 1);
    EXPECT_EQ(isDefault(g), 1);
    EXPECT_EQ(isDefault(m), 1);

    hook.clear();
    // A refused confirmation must leave kg without the flag it lost to g.
    hook.script(ui::Answer::No);
    selectRowOf(w, "kg");
    w.setDefaultUnit();
    EXPECT_EQ(isDefault(kg), 0);
}

TEST_F(UnitTest, GroupDialog)
{
    const qint32 weight = group("重量");
    const qint32 kg = unit(weight, "kg");
    frmUnitList w;
    // The mode has to be in frmItem before the dialog is made, because the constructor picks the
    // button text by it.
    state().frmItem.txtIsUpdate = "0";
    frmUnitParent add(&w);
    EXPECT_EQ(add.windowTitle(), "计量单位组");
    EXPECT_EQ(add.cmdOperate->text(), "新增(&A)");
    const struct {
        const char* name;
        const char* message;
    } refused[] = {{"  ", "名称不能为空!"}, {"KG", "名称已经存在,保存不成功!"}, {"重量", "名称已经存在,保存不成功!"}};
    // Two blanks are trimmed to an empty name. "KG" meets the unit kg, since groups and units
    // share the codes of the class and letter case does not count. "重量" is the group already
    // there.
    for (const auto& r : refused) {
        hook.clear();
        add.txtName->setText(r.name);
        add.operate();
        EXPECT_EQ(hook.texts(), QStringList({r.message})) << r.name;
        EXPECT_EQ(hook.last()->icon, ui::Icon::Warning);
    }
    hook.clear();
    // The blanks around the name must not reach the store; the query below looks for the bare name
    // in both fNumber and fName.
    add.txtName->setText(" 长度 ");
    add.operate();
    EXPECT_EQ(hook.texts(), QStringList({"数据保存成功!"}));
    EXPECT_TRUE(add.txtName->text().isEmpty());
    EXPECT_NE(node(w, "长度"), nullptr);
    EXPECT_EQ(query("SELECT COUNT(*) AS n FROM tblItem WHERE fNumber = '长度' AND fName = '长度' "
                    "AND fItemClassId = 7 AND fIsDetail = 0 AND fDepth = 1 AND fParentId = 0"),
              1);

    // Rename: the units stay under the group.
    w.tv1->setCurrentItem(node(w, "重量"));
    state().frmItem.txtIsUpdate = "1";
    state().frmItem.txtFinterid = QString::number(weight);
    frmUnitParent edit(&w);
    EXPECT_EQ(edit.cmdOperate->text(), "修改(&U)");
    EXPECT_EQ(edit.txtName->text(), "重量");
    hook.clear();
    // 长度 was added above and is now another group's name. The edit mode has its own wording for
    // this, 代码 instead of 名称.
    edit.txtName->setText("长度");
    edit.operate();
    EXPECT_EQ(hook.texts(), QStringList({"代码已经存在,保存不成功!"}));
    hook.clear();
    edit.txtName->setText("质量");
    edit.operate();
    EXPECT_EQ(hook.texts(), QStringList({"数据修改成功!"}));
    // The selection comes back by position, and 质量 stands where 重量 stood. A name that sorted to
    // another place would leave a different node selected.
    EXPECT_EQ(w.tv1->currentItem()->text(0), "质量");
    EXPECT_EQ(query("SELECT fParentId AS n FROM tblItem WHERE fItemId = ?", {kg}), weight);

    // A group removed meanwhile.
    hook.clear();
    // No item has this id, so the constructor's read finds no row, warns, and leaves the name
    // empty.
    state().frmItem.txtFinterid = "9999";
    frmUnitParent gone(&w);
    EXPECT_EQ(hook.texts(), QStringList({"数据读取错误!"}));
    EXPECT_TRUE(gone.txtName->text().isEmpty());
}

TEST_F(UnitTest, ExportWritesTheGridOrNothing)
{
    unit(group("重量"), "kg");
    frmUnitList w;
    QTemporaryDir dir;
    const QString path = dir.filePath("units.xlsx");
    {
        // An empty path stands for a cancelled file dialog: nothing is written and nothing is
        // said.
        office::SaveDialogHook cancel([] { return QString(); });
        w.toolbarClicked("Excel");
        EXPECT_TRUE(hook.messages().isEmpty());
        EXPECT_FALSE(QFile::exists(path));
    }
    office::SaveDialogHook save([&] { return path; });
    w.toolbarClicked("Excel");
    EXPECT_EQ(hook.texts(), QStringList({"导出成功！"}));
    // Only that the file has content is tested, not what the cells hold.
    EXPECT_GT(QFile(path).size(), 0);
}

TEST_F(UnitTest, CardWithoutGroupsOnlyCloses)
{
    state().frmItem.txtIsUpdate = "0";
    // The card takes nullptr for the list, so it can be tested without the window behind it.
    frmUnit card(nullptr);
    EXPECT_EQ(card.windowTitle(), "计量单位新增");
    // A unit needs a group, so without one the card says so and disables OK, which leaves only
    // closing.
    EXPECT_EQ(hook.texts(), QStringList({"请先新增计量单位组!"}));
    EXPECT_FALSE(card.cmdOK->isEnabled());
    EXPECT_EQ(card.txtXS->text(), "1");
}

TEST_F(UnitTest, CardFieldTests)
{
    // Without a group the card would disable OK and warn at opening.
    group("重量");
    state().frmItem.txtIsUpdate = "0";
    frmUnit card(nullptr);
    // Each case breaks one rule and keeps the other fields valid, so exactly one message is due.
    // Zero is refused however it is written, "0" or "0.00"; "0.1234567" has seven decimals where
    // six are allowed, and "1234567890123" has thirteen digits where twelve are.
    const struct {
        const char *code, *name, *xs, *message;
    } cases[] = {
        {" ", "千克", "1", "代码不能为空！"}, {"kg", "", "1", "名称不能为空！"},
        {"kg", "千克", "", "系数不能为空或零！"}, {"kg", "千克", "0", "系数不能为空或零！"},
        {"kg", "千克", "0.0", "系数不能为空或零！"}, {"kg", "千克", "0.00", "系数不能为空或零！"},
        {"重量", "千克", "1", "代码已经存在,保存不成功!"}, // a group's name is its code
        // What the box cannot take is refused as typed, never read as another number.
        {"kg", "千克", "1e20", "系数必须是数字!"}, {"kg", "千克", "12a", "系数必须是数字!"},
        {"kg", "千克", "1,000", "系数必须是数字!"}, {"kg", "千克", "0.1234567", "系数最多只能有6位小数!"},
        {"kg", "千克", "1234567890123", "系数超出允许的范围(整数部分最多12位)!"},
    };
    for (const auto& c : cases) {
        hook.clear();
        card.txt0->setText(c.code);
        card.txt1->setText(c.name);
        card.txtXS->clear();
        QTest::keyClicks(card.txtXS, c.xs); // typed key by key, as a user does
        // The box must hold the text exactly as typed. If it dropped a key, "12a" would turn into
        // 12 and pass.
        EXPECT_EQ(card.txtXS->text(), c.xs);
        card.ok();
        EXPECT_EQ(hook.texts(), QStringList({c.message})) << c.code << c.xs;
        EXPECT_EQ(hook.last()->icon, ui::Icon::Warning);
    }
    // None of the refused saves may have left a unit behind.
    EXPECT_EQ(query("SELECT COUNT(*) AS n FROM tblMeasureUnit"), 0);
}

TEST_F(UnitTest, CardSavesDefaultsAndRefreshesTheList)
{
    const qint32 weight = group("重量");
    const qint32 length = group("长度");
    unit(length, "m");
    frmUnitList list; // lists every unit
    // The header and m, the unit of the other group.
    ASSERT_EQ(list.vsf1->rows(), 2);

    state().frmItem.txtIsUpdate = "0";
    frmUnit card(&list);
    // Picks the group by its id rather than by its place in the box.
    card.PC0->setCurrentIndex(card.PC0->findData(weight));
    card.txt0->setText(" kg ");
    card.txt1->setText("千克");
    card.txtXS->setText("1000");
    card.ok();
    EXPECT_EQ(hook.texts(), QStringList({"数据保存成功！"}));
    EXPECT_TRUE(card.txt0->text().isEmpty());
    // After a save the code is cleared for the next unit, while the factor and the group stay.
    EXPECT_EQ(card.txtXS->text(), "1000");
    EXPECT_EQ(card.PC0->currentData().toInt(), weight);
    // m is gone from the grid: the list has moved from all units to the group just saved into.
    EXPECT_EQ(column(list, 1), QStringList({"kg"})); // the saved unit's group

    card.txt0->setText("g");
    card.txt1->setText("克");
    card.txtXS->setText("1.5");
    card.ok();
    EXPECT_EQ(column(list, 1), QStringList({"g", "kg"}));
    // kg was the first unit of 重量 and is its default; g, saved second, is not, though it is listed
    // first.
    EXPECT_EQ(column(list, 4), QStringList({"否", "是"}));
    EXPECT_EQ(column(list, 3), QStringList({"1.5", "1000"}));
    const qint32 g = query("SELECT fItemId AS n FROM tblItem WHERE fNumber = 'g'");
    // A unit hangs in the tree under its group: the group's id as parent, fIsDetail 1, and depth 2
    // below the group's 1.
    EXPECT_EQ(query("SELECT COUNT(*) AS n FROM tblItem WHERE fItemId = ? AND fItemClassId = 7 AND fParentId = ? "
                    "AND fIsDetail = 1 AND fDepth = 2",
                    {g, weight}),
              1);

    // Change: unchanged code accepted, the flag kept, the group fixed.
    hook.clear();
    state().frmItem.txtIsUpdate = "1";
    state().frmItem.txtFinterid = QString::number(g);
    frmUnit change(&list);
    EXPECT_EQ(change.windowTitle(), "计量单位修改");
    EXPECT_EQ(change.txt0->text(), "g");
    EXPECT_EQ(change.txtXS->text(), "1.5");
    EXPECT_FALSE(change.PC0->isEnabled());
    EXPECT_EQ(change.PC0->currentText(), "重量");
    change.txt1->setText("克改");
    change.ok();
    EXPECT_EQ(hook.texts(), QStringList({"数据修改成功！"}));
    // Changing a unit writes neither its flag nor its group, so g must still not be the default.
    EXPECT_EQ(isDefault(g), 0);
    // The name is kept in both tables, and a change has to reach both.
    EXPECT_EQ(query("SELECT COUNT(*) AS n FROM tblItem WHERE fItemId = ? AND fName = '克改'", {g}), 1);
    EXPECT_EQ(query("SELECT COUNT(*) AS n FROM tblMeasureUnit WHERE fItemId = ? AND fName = '克改'", {g}), 1);
    hook.clear();
    change.txt0->setText("M"); // a unit of another group, other letter case
    change.ok();
    EXPECT_EQ(hook.texts(), QStringList({"代码已经存在,保存不成功!"}));
}

TEST_F(UnitTest, CardOfAUnitRemovedMeanwhileSavesNothing)
{
    const qint32 u = unit(group("重量"), "kg");
    // Both rows are taken away behind the card's back, as if the unit had been deleted elsewhere.
    exec("DELETE FROM tblMeasureUnit WHERE fItemId = ?", {u});
    exec("DELETE FROM tblItem WHERE fItemId = ?", {u});
    state().frmItem.txtIsUpdate = "1";
    state().frmItem.txtFinterid = QString::number(u);
    frmUnit card(nullptr);
    EXPECT_EQ(hook.texts(), QStringList({"数据读取错误!"}));
    EXPECT_TRUE(card.txt0->text().isEmpty());
    // Filled in again so that the field checks pass and the save gets as far as the store.
    card.txt0->setText("kg");
    card.txt1->setText("千克");
    hook.clear();
    card.ok();
    ASSERT_EQ(hook.messages().size(), 1);
    // updateUnit() finds no tblItem row and throws, so the user sees an error box, not the warning
    // for a used code.
    EXPECT_EQ(hook.last()->icon, ui::Icon::Critical);
    // The save must not bring the unit back as a new one.
    EXPECT_EQ(query("SELECT COUNT(*) AS n FROM tblItem WHERE fItemClassId = 7 AND fIsDetail = 1"), 0);
}

TEST_F(UnitTest, CodesAreUniqueWithinAClassInTheStoreItself)
{
    // The inserts below go around the units functions and their code test, so only the store
    // itself can refuse them.
    const qint32 g = group("重量");
    unit(g, "kg");
    // A second desktop that skipped the test: the store refuses the row.
    EXPECT_THROW(exec("INSERT INTO tblItem (fItemId, fNumber, fName, fItemClassId, fParentId, fIsDetail, fDepth) "
                      "VALUES (900, 'KG', 'x', 7, ?, 1, 2)",
                      {g}),
                 db::DbError);
    // The same code in another class is another item.
    exec("INSERT INTO tblItem (fItemId, fNumber, fName, fItemClassId, fParentId, fIsDetail, fDepth) "
         "VALUES (901, 'kg', 'x', 1, 0, 1, 1)");
}

TEST_F(UnitTest, CommandsAskTheirRights)
{
    const qint32 g = group("重量");
    const qint32 kg = unit(g, "kg");
    frmUnitList w;
    // Changed after the window is open, so that only the commands are tested under the user
    // without rights.
    state().gLoginUserId = "99"; // holds no right
    // A row is selected, and a group further down, so the missing right is the only reason for
    // nothing to happen.
    w.vsf1->selectRows(1, 1);
    w.deleteUnit();
    w.setDefaultUnit();
    w.tv1->setCurrentItem(node(w, "重量"));
    w.deleteGroup();
    state().frmItem.txtIsUpdate = "0";
    frmUnitParent add(&w);
    add.txtName->setText("长度");
    add.operate();
    // Not even a confirmation appears, which shows that the right is asked before the question.
    EXPECT_TRUE(hook.messages().isEmpty());
    // Still the group and its unit: nothing was deleted and 长度 was not added.
    EXPECT_EQ(query("SELECT COUNT(*) AS n FROM tblItem WHERE fItemClassId = 7"), 2);
    EXPECT_EQ(isDefault(kg), 1);
}

TEST_F(UnitTest, NewUnitFromTheListOpensTheCard)
{
    group("重量");
    frmUnitList w;
    QString caption;
    // Takes the place of showing the card, so the test does not wait for a user. The card is
    // already built when the runner gets it, and its title tells the mode.
    frmUnitList::modalRunner() = [&](QDialog& d) { caption = d.windowTitle(); };
    w.toolbarClicked("New");
    EXPECT_EQ(caption, "计量单位新增");
    // The only group has no units, so there is no row to edit. Had the card opened, the caption
    // would now read 计量单位修改.
    w.editUnit(); // no data row: nothing
    EXPECT_EQ(caption, "计量单位新增");
}
