// The class manager and the new-class window on a real account set: the
// tree, the field list, the input checks and the one-transaction creation.
#include "components/basic-info/item-classes/frmhsxm.h"
#include "components/basic-info/item-classes/frmhsxmnew.h"
#include "components/basic-info/item-classes/itemclasses.h"
#include "components/basic-info/item-classes/itemfields.h"
#include "components/basic-info/tests/itemclass_fixture.h"
#include "components/basic-info/windowfactory.h"
#include "platform/db/backend.h"
#include "platform/ui/listgrid.h"
#include "platform/ui/numberbox.h"

#include <QLineEdit>
#include <QTreeWidget>
#include <tuple>

using namespace qz;
using basicinfo::state;
using ui::Icon;

namespace {

// Runs the manager and the new-class window on the fixture's account set. Tests of refused input
// take footprint() before and after to show that nothing was added.
class ClassManagerTest : public classtest::ItemClassFixture {
protected:
    // The new-class window with its inputs; created counts the tree rebuilds.
    struct NewWindow {
        // Declared before w, whose callback increments it, so the counter outlives the window.
        int created = 0;
        basicinfo::FrmHSXMNew w{[this] { ++created; }};
        // Fills the three inputs and presses OK in one step, passing on the answer of cmdOK_Click:
        // true for a saved class, false for a refused one.
        bool create(const QString& id, const QString& name, const QString& table)
        {
            w.txtType->setText(id);
            w.txt[0]->setText(name);
            w.txt[1]->setText(table);
            return w.cmdOK_Click();
        }
    };

    void SetUp() override
    {
        ItemClassFixture::SetUp();
        // The mode lives in the shared state, not in the window. With "0" the new-class window
        // saves; OnlyANewClassModeSaves shows that "1" makes it do nothing.
        state().frmItem.txtIsUpdate = "0";
    }

    // The rows of the four tables a creation writes.
    QList<int> footprint()
    {
        // Three row counts and the value of counter row 100. Rows added or removed show up here,
        // rows changed in place do not.
        return {count("SELECT COUNT(*) AS n FROM tblItemClass"), count("SELECT COUNT(*) AS n FROM tblTableInfo"),
                counter(100), count("SELECT COUNT(*) AS n FROM tblSystemPrivillenge")};
    }
    // Taken before a creation, this is the mark above which the new rights are found.
    int largestRightId() { return count("SELECT MAX(fItemId) AS n FROM tblSystemPrivillenge"); }
};

// Class 50 carries fItemType 1, the basic-data kind, and must therefore be missing from the tree.
// Node keys are "D" plus the class id, with "D0" for the root.
TEST_F(ClassManagerTest, TheTreeListsAccountingItemClassesOnlyInIdOrder)
{
    conn.execute("INSERT INTO tblItemClass (fItemClassId, fItemName, fItemTable, fItemType) VALUES (50, '资料类型', NULL, 1)");
    basicinfo::FrmHSXM w;
    ASSERT_EQ(w.tv1->topLevelItemCount(), 1);
    QTreeWidgetItem* root = w.tv1->topLevelItem(0);
    EXPECT_EQ(root->text(0), "核算项目");
    EXPECT_EQ(w.node("D0"), root);
    QStringList texts;
    for (int i = 0; i < root->childCount(); ++i)
        texts << root->child(i)->text(0);
    // The number in brackets is the class id, which makes the expected order visible: it rises
    // from 1 to 11, with gaps at 8 and 10.
    EXPECT_EQ(texts, QStringList({"客户(1)", "供应商(2)", "商品(3)", "仓库(4)", "部门(5)", "结算方式(6)",
                                  "计量单位(7)", "职员(9)", "现金流量项目(11)"}));
    EXPECT_TRUE(root->isExpanded());
    EXPECT_EQ(w.vsf1->rows(), 1); // only the header
    EXPECT_EQ(w.vsf1->cols(), 11);
    EXPECT_TRUE(hook.messages().isEmpty());
}

// Follows one class from its creation through two added fields to the list the manager shows, then
// checks what the two menu commands do with and without a selected class.
TEST_F(ClassManagerTest, ClickingAClassListsItsFieldsAndRootEmptiesTheList)
{
    NewWindow n;
    ASSERT_TRUE(n.create("12", "项目", "tblSelfP12"));
    basicinfo::NewField f;
    f.classId = "12";
    f.classTable = "tblSelfP12";
    f.caption = "预算";
    f.fieldName = "FBudget";
    f.type = basicinfo::kFieldNumber;
    f.numberDec = "2";
    f.maxNumber = "1000.5";
    f.minNumber = "-3";
    f.defaultValue = "0";
    basicinfo::addItemField(conn, f);
    // The same NewField is used again, so whatever is not overwritten carries over from the budget
    // field. That is why the decimals, limits and default are emptied here.
    f.caption = "负责人";
    f.fieldName = "FBoss";
    f.type = basicinfo::kFieldText;
    f.numberDec = f.maxNumber = f.minNumber = f.defaultValue = "";
    f.isNull = 1;
    f.valueClassId = 9;
    f.valueItemType = 0;
    basicinfo::addItemField(conn, f);
    // Drops the success message of the creation, so that the last check of this test speaks for
    // the manager alone.
    hook.clear();

    basicinfo::FrmHSXM w;
    int opened = 0;
    // The openers are replaced by counters, so a command that is let through shows as a higher
    // count and no field window is built.
    w.openDetailNew = [&](basicinfo::FrmHSXM&) { ++opened; };
    w.openDetailSetup = [&](basicinfo::FrmHSXM&) { ++opened; };
    w.MenuDetailNew_Click(); // nothing selected
    w.MenuDetailSetup_Click();
    EXPECT_EQ(opened, 0);

    // Selecting a node puts the class id and its table name into the shared state, where the field
    // windows pick them up.
    w.tv1->setCurrentItem(w.node("D12"));
    EXPECT_EQ(state().frmItem.txtParamSQL, "12");
    EXPECT_EQ(state().frmItem.txtTable, "tblSelfP12");
    // One header row, the three base fields each new class starts with, and the two fields added
    // above.
    ASSERT_EQ(w.vsf1->rows(), 6);
    const QStringList header{"", "名称", "字段名", "数据类型", "核算项目", "最大值", "最小值", "小数点位数", "缺省值", "能否为空", "取自核算类别"};
    const QStringList code{"12", "代码", "fNumber", "字符类型", "", "", "", "", "", "不能", ""};
    // The last but one column turns fIsNull into words the other way round from its name: 0, the
    // default kept by this field, reads "能" and 1 reads "不能".
    const QStringList budget{"12", "预算", "FBudget", "数字", "", "1000.5", "-3", "2", "0", "能", ""};
    // Value class 9 appears by its name "职员" in the fifth column, and its item type 0 as "核算项目" in
    // the last.
    const QStringList boss{"12", "负责人", "FBoss", "字符类型", "职员", "", "", "", "", "不能", "核算项目"};
    auto row = [&](int r) {
        QStringList out;
        for (int c = 0; c < 11; ++c)
            out << w.vsf1->text(r, c);
        return out;
    };
    EXPECT_EQ(row(0), header);
    EXPECT_EQ(row(1), code);
    EXPECT_EQ(row(3).at(2), "ffullname");
    EXPECT_EQ(row(4), budget);
    EXPECT_EQ(row(5), boss);
    EXPECT_TRUE(w.vsf1->colHidden(0));
    EXPECT_EQ(w.vsf1->colWidth(4), 1350);

    // The command copies the selected class id to txtFItemClassId before the field window would
    // open.
    w.MenuDetailNew_Click();
    EXPECT_EQ(state().frmItem.txtFItemClassId, "12");
    w.MenuDetailSetup_Click();
    EXPECT_EQ(opened, 2);

    // The root stands for no class: the list shrinks to its header, the selected id becomes "0"
    // and both commands are ignored, so opened stays at 2.
    w.tv1->setCurrentItem(w.node("D0"));
    EXPECT_EQ(w.vsf1->rows(), 1);
    EXPECT_EQ(state().frmItem.txtParamSQL, "0");
    EXPECT_EQ(state().frmItem.txtTable, "tblSelfP12"); // left as it was
    w.MenuDetailNew_Click();
    w.MenuDetailSetup_Click();
    EXPECT_EQ(opened, 2);
    EXPECT_TRUE(hook.messages().isEmpty());
}

// The mode is set to "1" first, so the test passes only if the command itself puts it back to "0"
// before it calls the opener.
TEST_F(ClassManagerTest, TheNewClassCommandOpensTheWindowForANewClass)
{
    basicinfo::FrmHSXM w;
    int opened = 0;
    // The mode is checked inside the opener, at the moment the real window would read it; the
    // count afterwards proves that this check ran at all.
    w.openNewClass = [&](basicinfo::FrmHSXM&) {
        ++opened;
        EXPECT_EQ(state().frmItem.txtIsUpdate, "0");
    };
    state().frmItem.txtIsUpdate = "1";
    w.MenuHSXMNew->trigger();
    EXPECT_EQ(opened, 1);
    EXPECT_FALSE(w.MenuHSXMUpdate->isVisible());
    EXPECT_TRUE(basicinfo::builtWindow(basicinfo::LibraryWindow::HSXM));
}

// Each case breaks one input and leaves the other two valid, so the message names the check that
// refused it.
TEST_F(ClassManagerTest, InputsAreCheckedInOrderAndNothingIsWritten)
{
    struct Case {
        const char *id, *name, *table, *message;
    };
    // A lone "0" counts as empty for all three inputs, also with blanks around it. "1.5" is not
    // zero and so gets past the first check, but falls to the range check like 40000.
    const Case cases[] = {
        {"", "项目", "tblSelfX", "类别不能为空或为零！"},
        {" 0 ", "项目", "tblSelfX", "类别不能为空或为零！"},
        {"20", " ", "tblSelfX", "名称不能为空！"},
        {"20", "0", "tblSelfX", "名称不能为空！"},
        {"20", "项目", "", "表名不能为空！"},
        {"20", "项目", "0", "表名不能为空！"},
        {"40000", "项目", "tblSelfX", "类别应在1-32767之间"},
        {"1.5", "项目", "tblSelfX", "类别应在1-32767之间"},
        {"20", "项目", "1tbl", "表名只能由字母、数字和下划线组成，并以字母或下划线开头！"},
        {"20", "项目", "tbl x; DROP TABLE tblItem", "表名只能由字母、数字和下划线组成，并以字母或下划线开头！"},
        {"20", "项目", "表一", "表名只能由字母、数字和下划线组成，并以字母或下划线开头！"},
    };
    const QList<int> before = footprint();
    for (const Case& c : cases) {
        // Names the running case in the output of a failed check, which the loop would otherwise
        // hide.
        SCOPED_TRACE(c.message);
        hook.clear();
        // A new window for each case, so no input or count is left from the one before.
        NewWindow n;
        EXPECT_FALSE(n.create(c.id, c.name, c.table));
        ASSERT_EQ(hook.messages().size(), 1);
        EXPECT_EQ(hook.last()->icon, Icon::Warning);
        EXPECT_EQ(hook.last()->title, "资料标题");
        EXPECT_EQ(hook.lastText(), QString::fromUtf8(c.message));
        EXPECT_EQ(n.created, 0);
    }
    // One comparison after the loop covers all the cases, since a row written by any of them would
    // still be there.
    EXPECT_EQ(footprint(), before);
}

// Covers the whole effect of one creation: the class row, the class table, three field
// definitions, one counter step and ten rights. The inputs are padded with blanks, and the stored
// values must come out trimmed.
TEST_F(ClassManagerTest, ACreationWritesClassTableFieldsCounterAndRightsTogether)
{
    // Prefix "A" and counter 7 make the proposed table name "tblSelf" + "A" + 8.
    setCounter(100, "A", 7);
    const int largest = largestRightId();
    NewWindow n;
    EXPECT_EQ(n.w.txt[1]->text(), "tblSelfA8");
    EXPECT_TRUE(n.w.txtType->text().isEmpty());
    ASSERT_TRUE(n.create(" 20 ", " 项目 ", " tblSelfA8 "));
    ASSERT_EQ(hook.messages().size(), 1);
    EXPECT_EQ(hook.last()->icon, Icon::Information);
    EXPECT_EQ(hook.lastText(), "数据保存成功！");
    EXPECT_EQ(n.created, 1);

    const db::Recordset cls =
        conn.query("SELECT fItemName, fItemTable, fItemType FROM tblItemClass WHERE fItemClassId = 20");
    ASSERT_EQ(cls.count(), 1);
    EXPECT_EQ(cls.text(0, "fItemName"), "项目");
    EXPECT_EQ(cls.text(0, "fItemTable"), "tblSelfA8");
    EXPECT_EQ(cls.toInt(0, "fItemType"), 0);
    QStringList columns;
    // Lowered so that the comparison does not depend on the letter case in which the server
    // reports column names.
    for (const db::ColumnDef& c : conn.columns("tblSelfA8"))
        columns << c.name.toLower();
    EXPECT_EQ(columns, QStringList({"fitemid", "fnumber", "fname"}));
    const db::Recordset fields = conn.query(
        "SELECT finterid, fname, fFieldName, fFieldType, fIsNull, fNumberDec, fValueItemID FROM tblTableInfo"
        " WHERE fitemclassid = 20 ORDER BY finterid");
    // The base fields are numbered from 1 within the class, which is why the first user field of a
    // class gets 4.
    ASSERT_EQ(fields.count(), 3);
    const char* expected[][2] = {{"代码", "fNumber"}, {"名称", "fName"}, {"全名", "ffullname"}};
    for (int r = 0; r < 3; ++r) {
        EXPECT_EQ(fields.toInt(r, "finterid"), r + 1);
        EXPECT_EQ(fields.text(r, "fname"), QString::fromUtf8(expected[r][0]));
        EXPECT_EQ(fields.text(r, "fFieldName"), expected[r][1]);
        EXPECT_EQ(fields.toInt(r, "fFieldType"), 1);
        EXPECT_EQ(fields.toInt(r, "fIsNull"), 1);
        EXPECT_TRUE(fields.isNull(r, "fNumberDec"));
        EXPECT_TRUE(fields.isNull(r, "fValueItemID"));
    }
    // One step from 7, in the same transaction as the rows.
    EXPECT_EQ(counter(100), 8);

    const db::Recordset rights = conn.query(
        "SELECT fItemId, fNumber, fName, fIsDetail, fParentId FROM tblSystemPrivillenge WHERE fItemId > ? ORDER BY fItemId",
        {largest});
    // One group right, "Y" plus the class id, and nine detail rights that append two digits to it;
    // the last of them jumps from 08 to 20.
    ASSERT_EQ(rights.count(), 10);
    const char* rightRows[][2] = {{"Y20", "项目"},           {"Y2001", "项目上级组新增"}, {"Y2002", "项目上级组修改"},
                                  {"Y2003", "项目上级组删除"}, {"Y2004", "项目明细新增"},   {"Y2005", "项目明细修改"},
                                  {"Y2006", "项目明细删除"},   {"Y2007", "项目明细禁用"},   {"Y2008", "项目明细反禁用"},
                                  {"Y2020", "项目明细查看"}};
    for (int r = 0; r < 10; ++r) {
        SCOPED_TRACE(r);
        // The ids leave a gap after the largest one in use: if that is 200, the group right gets
        // 230 and the details 231 to 239, each with 230 as parent.
        EXPECT_EQ(rights.toInt(r, "fItemId"), largest + 30 + r);
        EXPECT_EQ(rights.text(r, "fNumber"), rightRows[r][0]);
        EXPECT_EQ(rights.text(r, "fName"), QString::fromUtf8(rightRows[r][1]));
        EXPECT_EQ(rights.toInt(r, "fIsDetail"), r == 0 ? 0 : 1);
        EXPECT_EQ(rights.toInt(r, "fParentId"), r == 0 ? 0 : largest + 30);
    }
}

// Id, name and table name must be free among the classes of both kinds, and the new right code
// must not exist yet. Every such clash gives the same warning.
TEST_F(ClassManagerTest, DuplicatesOfEitherKindAndClashingRightCodesAreRefused)
{
    conn.execute("INSERT INTO tblItemClass (fItemClassId, fItemName, fItemTable, fItemType) VALUES (50, '资料类型', 'tblData50', 1)");
    struct Case {
        const char *id, *name, *table;
    };
    // In the last case the id 101 itself is free. Its group right would be "Y101", and class 1
    // already has that code as "Y1" plus "01".
    const Case cases[] = {
        {"50", "新类别", "tblSelfN"},      // id of a basic-data type
        {"60", "资料类型", "tblSelfN"},    // name of a basic-data type
        {"60", "新类别", "TBLDATA50"},     // table name in another case
        {"3", "新类别", "tblSelfN"},       // a built-in class
        {"101", "新类别", "tblSelfN"},     // "Y101" is the customers' first right
    };
    const QList<int> before = footprint();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        hook.clear();
        NewWindow n;
        EXPECT_FALSE(n.create(c.id, c.name, c.table));
        ASSERT_EQ(hook.messages().size(), 1);
        EXPECT_EQ(hook.last()->icon, Icon::Warning);
        EXPECT_EQ(hook.lastText(), "输入选项有重名！请核对");
    }
    EXPECT_EQ(footprint(), before);
    // The refused cases that named this table must not have left it behind.
    EXPECT_FALSE(conn.tableExists("tblSelfN"));
}

// The table name is proposed once, when the window opens, and stays put afterwards, even when a
// save has used it up.
TEST_F(ClassManagerTest, TwoClassesInARowKeepTheFirstProposal)
{
    const int start = counter(100);
    NewWindow n;
    const QString proposal = n.w.txt[1]->text();
    EXPECT_EQ(proposal, QString("tblSelf%1").arg(start + 1));
    ASSERT_TRUE(n.create("20", "甲类", proposal));
    hook.clear();
    EXPECT_FALSE(n.w.cmdOK_Click()); // the same inputs again
    EXPECT_EQ(hook.lastText(), "输入选项有重名！请核对");
    EXPECT_EQ(n.w.txt[1]->text(), proposal); // not renewed
    EXPECT_TRUE(n.create("21", "乙类", "tblOwnName"));
    // Two steps for two classes: the second one moves the counter too, although its table name was
    // typed by hand.
    EXPECT_EQ(counter(100), start + 2);
    EXPECT_EQ(n.created, 2);
}

// tblItem exists in the account set but is no class's table, so the name passes the duplicate
// check and the creation fails later. The Critical icon tells this failure from the Warning of the
// duplicate check.
TEST_F(ClassManagerTest, AFailedCreateTableLeavesAllFourTablesAsTheyWere)
{
    const QList<int> before = footprint();
    NewWindow n;
    EXPECT_FALSE(n.create("20", "项目", "tblItem"));
    ASSERT_EQ(hook.messages().size(), 1);
    EXPECT_EQ(hook.last()->icon, Icon::Critical);
    EXPECT_EQ(hook.last()->title, "资料标题");
    EXPECT_EQ(footprint(), before);
    EXPECT_EQ(n.created, 0);
    // A failed creation must also let go of the connection held in the shared state.
    EXPECT_FALSE(state().holdsConnection());
}

// In any mode but "0" the OK button does nothing and says nothing, even with inputs that would be
// accepted otherwise.
TEST_F(ClassManagerTest, OnlyANewClassModeSaves)
{
    state().frmItem.txtIsUpdate = "1";
    const QList<int> before = footprint();
    NewWindow n;
    EXPECT_FALSE(n.create("20", "项目", "tblSelfZ"));
    EXPECT_TRUE(hook.messages().isEmpty());
    EXPECT_EQ(footprint(), before);
}

// The proposed number is the counter plus one and must stay within 32767. Counter 32766 just fits,
// while 32767 would give 32768 and is answered with the overflow warning and an empty name.
TEST_F(ClassManagerTest, TheProposalNeedsASixteenBitCounter)
{
    setCounter(100, "", 32766);
    EXPECT_EQ(NewWindow().w.txt[1]->text(), "tblSelf32767");
    EXPECT_TRUE(hook.messages().isEmpty());
    setCounter(100, "", 32767);
    NewWindow over;
    EXPECT_TRUE(over.w.txt[1]->text().isEmpty());
    ASSERT_EQ(hook.messages().size(), 1);
    EXPECT_EQ(hook.last()->icon, Icon::Warning);
    EXPECT_EQ(hook.lastText(), "溢出");
    // A missing counter row also leaves the name empty, but without a message.
    conn.execute("DELETE FROM tblMaxBillNo WHERE fTypeId = 100");
    hook.clear();
    EXPECT_TRUE(NewWindow().w.txt[1]->text().isEmpty());
    EXPECT_TRUE(hook.messages().isEmpty());
}

// The manager is built while the connection works; only then is the connection string pointed at a
// database that does not exist, so the reads below are the ones that fail.
TEST_F(ClassManagerTest, AFailedReadShowsAPlainBox)
{
    basicinfo::FrmHSXM w;
    state().frmItem.txtDBConnection = server->connectionString("missing");
    hook.clear();
    EXPECT_FALSE(w.findInfo("3"));
    ASSERT_EQ(hook.messages().size(), 1);
    EXPECT_EQ(hook.last()->icon, Icon::None);
    EXPECT_EQ(hook.last()->title, basicinfo::libraryCaption());
    w.getListInfo();
    // Each failed read shows one box of its own, and the tree is left with its root alone.
    EXPECT_EQ(hook.messages().size(), 2);
    EXPECT_EQ(w.tv1->topLevelItem(0)->childCount(), 0);
}

} // namespace

// The classes 客户, 供应商, 部门 and 职员 have a class table and base fields
// from the blank template, so "新增明细" gives them user fields like any
// class. A set made before has neither: the class manager gives them the
// first time it needs them, with a row for each item already there, under
// the template's name or, where another class holds that name, under a
// free one.
TEST_F(ClassManagerTest, BuiltInClassesHaveTablesAndSetsMadeBeforeGetThem)
{
    // Gives each field as one text of number, caption, column and fIsNull, so a class's whole
    // definition can be compared with base at once.
    auto fields = [&](int cls) {
        QStringList out;
        const db::Recordset rs = conn.query(
            "SELECT finterid, fname, fFieldName, fIsNull FROM tblTableInfo WHERE fitemclassid = ? ORDER BY finterid", {cls});
        for (int r = 0; r < rs.count(); ++r)
            out << rs.text(r, "finterid") + " " + rs.text(r, "fname") + " " + rs.text(r, "fFieldName") + " "
                       + rs.text(r, "fIsNull");
        return out;
    };
    // What each class with a table of its own starts with; the repair further down must produce
    // exactly this.
    const QStringList base{"1 代码 fNumber 1", "2 名称 fName 1", "3 全名 ffullname 1"};
    auto table = [&](int cls) {
        return conn.query("SELECT fItemTable FROM tblItemClass WHERE fItemClassId = ?", {cls}).text(0, "fItemTable");
    };
    const struct {
        int id;
        const char* table;
    } builtIn[] = {{1, "tblCustomer"}, {2, "tblSupplier"}, {5, "tblDepartment"}, {9, "tblEmployee"}};
    for (const auto& b : builtIn) {
        SCOPED_TRACE(b.id);
        EXPECT_EQ(table(b.id), b.table);
        EXPECT_TRUE(conn.tableExists(b.table));
        EXPECT_EQ(fields(b.id), base);
    }

    // A field for the customers, as "新增明细" adds it.
    basicinfo::FrmHSXM w;
    w.tv1->setCurrentItem(w.node("D1"));
    EXPECT_EQ(state().frmItem.txtTable, "tblCustomer");
    EXPECT_EQ(w.vsf1->rows(), 4);
    basicinfo::NewField f;
    f.classId = "1";
    f.classTable = state().frmItem.txtTable;
    f.caption = "信用额度";
    f.fieldName = "FCredit";
    f.type = basicinfo::kFieldCurrency;
    // The base fields hold the numbers 1 to 3, so the first user field of a built-in class is 4,
    // as in a class made by the user.
    EXPECT_EQ(basicinfo::addItemField(conn, f), 4);
    EXPECT_TRUE(hasColumn("tblCustomer", "FCredit"));

    // Sets made before: 部门 with no table, no fields and two departments;
    // 职员's template name held by a user class; 供应商's table left behind
    // empty and unnamed, as a restored older backup leaves it.
    conn.execute("UPDATE tblItemClass SET fItemTable = NULL WHERE fItemClassId IN (2, 5, 9)");
    conn.execute("DELETE FROM tblTableInfo WHERE fitemclassid IN (2, 5, 9)");
    // Only two of the three tables are dropped. tblSupplier stays, so that the repair meets a
    // table that exists but belongs to no class.
    conn.execute(conn.backend().ddl("DROP TABLE tblDepartment"));
    conn.execute(conn.backend().ddl("DROP TABLE tblEmployee"));
    // Two detail items and one group, 802, whose fIsDetail is 0. The group must get no row in the
    // rebuilt table.
    for (const auto& [id, number, name, detail] :
         {std::tuple{801, "01", "行政部", 1}, std::tuple{802, "02", "生产", 0}, std::tuple{803, "02.01", "一车间", 1}})
        conn.execute("INSERT INTO tblItem (fItemId, fNumber, fName, fItemClassId, fParentId, fIsDetail, fDepth, fIsLock) "
                     "VALUES (?, ?, ?, 5, 0, ?, 1, 0)",
                     {id, QString::fromUtf8(number), QString::fromUtf8(name), detail});
    // The class manager now refuses a built-in class's table name; an older
    // program let a user class take it, so that class is written as it left it.
    conn.execute("INSERT INTO tblItemClass (fItemClassId, fItemName, fItemTable, fItemType) "
                 "VALUES (121, '雇员', 'tblEmployee', 0)");
    conn.execute(conn.backend().ddl(
        "CREATE TABLE tblEmployee (fitemid INTEGER, fnumber VARCHAR(100), fname VARCHAR(100))"));
    NewWindow n;
    // Refused although the table has been dropped and class 5 no longer names it: the names of the
    // built-in classes stay reserved.
    EXPECT_FALSE(n.create("122", "雇员二", "tblDepartment"));
    EXPECT_TRUE(hook.texts().join('|').contains("数据库中已存在名为 'tblDepartment' 的对象。"))
        << hook.texts().join('|').toStdString();
    hook.clear();

    basicinfo::FrmHSXM old;
    // Selecting the class is what triggers the repair; it has to finish without a message and
    // leave the new table name in the shared state.
    old.tv1->setCurrentItem(old.node("D5"));
    EXPECT_TRUE(hook.messages().isEmpty()) << hook.texts().join('|').toStdString();
    EXPECT_EQ(table(5), "tblDepartment");
    EXPECT_EQ(state().frmItem.txtTable, "tblDepartment");
    EXPECT_EQ(fields(5), base);
    EXPECT_EQ(old.vsf1->rows(), 4);
    EXPECT_EQ(count("SELECT COUNT(*) AS n FROM tblDepartment"), 2); // the two departments, not the group
    EXPECT_EQ(conn.query("SELECT fname FROM tblDepartment WHERE fitemid = 803").text(0, "fname"), "一车间");

    old.tv1->setCurrentItem(old.node("D9"));
    // Class 121 holds the template name, so a 1 is appended to find a free one, and the user class
    // keeps its table.
    EXPECT_EQ(table(9), "tblEmployee1");
    EXPECT_TRUE(conn.tableExists("tblEmployee1"));
    EXPECT_EQ(fields(9), base);
    EXPECT_EQ(table(121), "tblEmployee");

    old.tv1->setCurrentItem(old.node("D2"));
    // The table left behind is taken over under its own name instead of a numbered one.
    EXPECT_EQ(table(2), "tblSupplier");
    EXPECT_EQ(fields(2), base);

    // "新增明细" on the department now adds its column; a second visit writes nothing.
    f.classId = "5";
    f.classTable = "tblDepartment";
    f.fieldName = "FCode";
    f.caption = "编码";
    f.type = basicinfo::kFieldText;
    EXPECT_EQ(basicinfo::addItemField(conn, f), 4);
    // Counted after the new field, so a repair that ran again on the visits below would show as
    // extra definition rows.
    const int before = count("SELECT COUNT(*) AS n FROM tblTableInfo");
    old.tv1->setCurrentItem(old.node("D1"));
    old.tv1->setCurrentItem(old.node("D5"));
    EXPECT_EQ(count("SELECT COUNT(*) AS n FROM tblTableInfo"), before);
    // The header, three base fields and the new column.
    EXPECT_EQ(old.vsf1->rows(), 5);
    EXPECT_TRUE(hook.messages().isEmpty());
}
