// The item card's saves as routines: new item, change, new group, the tree
// columns of a dotted code and the class-table row, on a fresh account set of
// the run's backend, with a second and third connection standing for other
// desktops.
#include "common/maxnum.h"
#include "components/basic-info/item-classes/itemclasses.h"
#include "components/basic-info/item-classes/itemfields.h"
#include "components/basic-info/items/itemsave.h"
#include "components/basic-info/parent-groups/itemtree.h"
#include "components/basic-info/tests/itemclass_fixture.h"

#include <QDate>
#include <functional>
#include <gtest/gtest.h>

using namespace qz;
using namespace qz::basicinfo;
using itemsave::FieldValue;
using itemsave::ItemInput;
using itemsave::Mode;
using itemsave::SaveOutcome;
using Kind = itemsave::SaveOutcome::Kind;

namespace {

// The number recurs in the literals tblSelf20 and Y20 below, so a new class id has to be carried
// into those strings too.
constexpr int kClass = 20;

// Builds one card row by hand. referenceId is left at its default, so a test that needs a chosen
// reference sets it afterwards through field().
FieldValue row(const QString& caption, const QString& column, int type, const QString& value = {},
               bool required = false, bool reference = false, int decimals = -1)
{
    FieldValue f;
    f.caption = caption;
    f.fieldName = column;
    f.type = type;
    f.value = value;
    f.required = required;
    f.reference = reference;
    f.decimals = decimals;
    return f;
}
constexpr int kOtherClass = 21;

class ItemSaveTest : public classtest::ItemClassFixture {
protected:
    // The saves run here while the assertions read through conn, so a check sees what reached the
    // database and not the saving session's own view of it.
    db::Connection saver; // the card's connection

    // The base fixture comes first because conn must be usable for creating the classes and
    // fields. saver is opened last, once the tables it writes to have their final columns.
    void SetUp() override
    {
        ItemClassFixture::SetUp();
        // A fatal failure in SetUp keeps googletest from running the test body, so no test works
        // on a class that was not created.
        ASSERT_EQ(createItemClass(conn, {kClass, "地区", "tblSelf20"}), CreateClassResult::Created);
        ASSERT_EQ(createItemClass(conn, {kOtherClass, "片区", "tblSelf21"}), CreateClassResult::Created);
        addField("日期", "fDay", kFieldDate);
        addField("数量", "fQty", kFieldNumber, "2");
        addField("金额", "fAmount", kFieldCurrency);
        addField("备注", "fNote", kFieldText);
        // fDept has the same text type as fNote; the two value settings make it a reference. They
        // have to be set before addItemField, and card() marks the matching row as a reference.
        NewField ref = newField("部门", "fDept", kFieldText);
        ref.valueClassId = 5;
        ref.valueItemType = 0;
        addItemField(conn, ref);
        saver.open(cs);
    }
    // Undoes SetUp in reverse: the extra connection is closed before the base fixture ends.
    void TearDown() override
    {
        saver.close();
        ItemClassFixture::TearDown();
    }
    // dec is passed on as text and stays empty for fields without a set number of places. Here
    // fQty alone gets one, "2", which the rounding in TypedValuesAreStoredTyped depends on.
    void addField(const QString& caption, const QString& column, int type, const QString& dec = {})
    {
        NewField f = newField(caption, column, type);
        f.numberDec = dec;
        addItemField(conn, f);
    }
    static NewField newField(const QString& caption, const QString& column, int type)
    {
        NewField f;
        f.classId = QString::number(kClass);
        f.classTable = "tblSelf20";
        f.caption = caption;
        f.fieldName = column;
        f.type = type;
        return f;
    }

    // The card's rows for code and name, the other fields empty.
    static ItemInput card(const QString& code, const QString& name, Mode mode = Mode::NewItem, qint32 id = 0)
    {
        ItemInput in;
        in.classId = kClass;
        in.table = "tblSelf20";
        in.mode = mode;
        in.itemId = id;
        in.rightArea = "Y20";
        in.loginUserId = "1";
        // Code and name must stay at index 0 and 1: tests for other classes cut the list with
        // resize(2), and ClassWithoutOwnTable writes the name through fields[1]. The columns have
        // to match those added in SetUp.
        in.fields = {
            row("代码", "fNumber", kFieldText, code, true),
            row("名称", "fName", kFieldText, name, true),
            row("日期", "fDay", kFieldDate),
            row("数量", "fQty", kFieldNumber, {}, false, false, 2),
            row("金额", "fAmount", kFieldCurrency),
            row("备注", "fNote", kFieldText),
            row("部门", "fDept", kFieldText, {}, false, true),
        };
        return in;
    }
    // Returns a reference into in.fields, so it is good only until that list is resized or
    // replaced. The match is exact, and an unknown column throws, so a mistyped name ends the test
    // instead of silently changing nothing.
    static FieldValue& field(ItemInput& in, const QString& column)
    {
        for (FieldValue& f : in.fields)
            if (f.fieldName == column)
                return f;
        throw std::runtime_error("no field");
    }

    // Runs a save with a scripted user: answerYes is the reply to the name question, and asked, if
    // given, collects the question texts so that a test can also prove that none was put.
    SaveOutcome save(const ItemInput& in, bool answerYes = true, QStringList* asked = nullptr)
    {
        return itemsave::save(saver, in, [&](const QString& q) {
            // A question may wait on the user for a long time. An open transaction would hold its
            // locks for that whole time and block the other desktops.
            EXPECT_FALSE(saver.inTransaction());
            if (asked)
                *asked << q;
            return answerYes;
        });
    }
    // Saves in while another desktop acts during the card's name question
    // (between the tests and the write).
    SaveOutcome saveMeanwhile(const ItemInput& in, const std::function<void(db::Connection& other)>& meanwhile)
    {
        // A separate connection makes the other desktop's change a committed one of its own,
        // outside the session that is saving.
        db::Connection other;
        other.open(cs);
        // meanwhile runs from inside the question, so the card's name must repeat that of another
        // item in the class. With a fresh name there is no question, meanwhile is skipped and the
        // test no longer exercises the race.
        return itemsave::save(saver, in, [&](const QString&) {
            meanwhile(other);
            return true;
        });
    }
    // A failed save is reported but does not stop the test, so the id returned can then be one
    // without a row.
    qint32 saveNew(const QString& code, const QString& name)
    {
        const SaveOutcome o = save(card(code, name));
        EXPECT_EQ(o.kind, Kind::Saved) << o.message.toStdString();
        return o.newItemId;
    }
    // A group save reports 0 as newItemId, so the id is looked up by code afterwards. The code
    // must therefore be passed as it is stored, without outer blanks.
    qint32 saveGroup(const QString& code, const QString& name, int classId = kClass)
    {
        ItemInput in = card(code, name, Mode::NewGroup);
        in.classId = classId;
        in.rightArea = "Y" + QString::number(classId);
        const SaveOutcome o = save(in);
        EXPECT_EQ(o.kind, Kind::Saved) << o.message.toStdString();
        return qint32(idOf(code, classId));
    }
    // Answers 0 when the class has no such code. Groups and items are both found, since they share
    // tblItem.
    qint64 idOf(const QString& code, int classId = kClass)
    {
        const db::Recordset rs = conn.query("SELECT fItemId FROM tblItem WHERE fItemClassId = ? AND fNumber = ?",
                                            {classId, code});
        return rs.isEmpty() ? 0 : rs.toInt64(0, "fItemId");
    }
    db::Recordset item(qint64 id)
    {
        return conn.query("SELECT fNumber, fName, fItemClassId, fParentId, fIsDetail, fDepth, fIsLock, fFullName, "
                          "fShortNumber FROM tblItem WHERE fItemId = ?",
                          {id});
    }
    db::Recordset classRow(qint64 id)
    {
        return conn.query("SELECT * FROM tblSelf20 WHERE fitemid = ?", {id});
    }
    // Counts groups as well as items of the class, so a test that saves a group must include it in
    // the expected number.
    int items() { return count("SELECT COUNT(*) AS n FROM tblItem WHERE fItemClassId = ?", {kClass}); }
    int classRows() { return count("SELECT COUNT(*) AS n FROM tblSelf20"); }
    // The last id handed out for tblItem. Tests compare it before and after a save to see whether
    // an id was used up, which the row counts cannot show when a save is refused. The name is
    // compared in lower case so that its stored spelling does not matter.
    qint64 counter()
    {
        const db::Recordset rs = conn.query("SELECT fMaxNum FROM tblMaxNum WHERE lower(fTableName) = 'tblitem'");
        return rs.isEmpty() ? 0 : rs.toInt64(0, "fMaxNum");
    }
};

// Pure computation without a database. The depth is the parent's plus one, and the parent's name
// goes in front with an underscore unless it is empty. The short number is the code with the
// parent's code and its dot removed: "01.02" under "01" gives "02", and "01.1.01.1.5" under "01.1"
// loses "01.1." twice and gives "5".
TEST(ItemTree, DerivedColumnsOfACode)
{
    const itemtree::ParentGroup east{7, 1, "East", "01"};
    const itemtree::ParentGroup unnamed{8, 2, "", "01.1"};
    const itemtree::ParentGroup lower{9, 1, "Low", "ab"};
    struct Case {
        QString code;
        const itemtree::ParentGroup* parent;
        itemtree::TreeColumns want;
    } cases[] = {
        {"01", nullptr, {0, 1, "Shanghai", "01"}},
        {"01.02", &east, {7, 2, "East_Shanghai", "02"}},
        {"01.003", &east, {7, 2, "East_Shanghai", "003"}},
        {"01.", &east, {7, 2, "East_Shanghai", ""}},
        {"01.1.01.1.5", &unnamed, {8, 3, "Shanghai", "5"}}, // every occurrence goes
        {"AB.7", &lower, {9, 2, "Low_Shanghai", "AB.7"}},   // removal is case-sensitive
    };
    for (const Case& c : cases) {
        const itemtree::TreeColumns t = itemtree::treeColumns(c.code, "Shanghai", c.parent);
        EXPECT_EQ(t.fParentId, c.want.fParentId) << c.code.toStdString();
        EXPECT_EQ(t.fDepth, c.want.fDepth) << c.code.toStdString();
        EXPECT_EQ(t.fFullName, c.want.fFullName) << c.code.toStdString();
        EXPECT_EQ(t.fShortNumber, c.want.fShortNumber) << c.code.toStdString();
    }
    // The parent code is what stands before the last dot. No dot means no parent, whereas ".5"
    // does have one, the empty code; callers must keep these two results apart.
    EXPECT_FALSE(itemtree::parentCode("01"));
    EXPECT_EQ(*itemtree::parentCode("01.02.03"), "01.02");
    EXPECT_EQ(*itemtree::parentCode(".5"), "");
}

// The result is the index of the first required row that is blank, or -1. Blanks alone count as
// empty, so the name "  " gives 1. Once it is filled, the date at index 2 is next, unless the
// second argument selects group mode.
TEST(ItemSave, FirstEmptyRequiredRow)
{
    const QVector<FieldValue> rows{
        row("代码", "fNumber", kFieldText, "01", true),
        row("名称", "fName", kFieldText, "  ", true),
        row("日期", "fDay", kFieldDate, {}, true),
    };
    EXPECT_EQ(itemsave::firstEmptyRequired(rows, false), 1);
    EXPECT_EQ(itemsave::emptyMessage(rows[1]), "名称不能为空!");
    QVector<FieldValue> named = rows;
    named[1].value = "华东";
    EXPECT_EQ(itemsave::firstEmptyRequired(named, false), 2);
    EXPECT_EQ(itemsave::firstEmptyRequired(named, true), -1); // hidden rows do not count in group mode
    named[2].required = false;
    EXPECT_EQ(itemsave::firstEmptyRequired(named, false), -1);
}

// Pins down what empty card rows become in the class table: the date 1900-01-01, and 0 for numbers
// and the reference, not NULL. It also shows that tblItem gets code and name trimmed.
TEST_F(ItemSaveTest, TopLevelItemWithEmptyValues)
{
    const qint64 before = counter();
    const SaveOutcome o = save(card(" 01 ", " 华东 "));
    ASSERT_EQ(o.kind, Kind::Saved) << o.message.toStdString();
    EXPECT_EQ(o.message, "数据保存成功!");
    EXPECT_EQ(o.icon, ui::Icon::Information);
    EXPECT_EQ(o.newItemId, before + 1);
    const db::Recordset r = item(o.newItemId);
    ASSERT_EQ(r.count(), 1);
    EXPECT_EQ(r.text(0, "fNumber"), "01");
    EXPECT_EQ(r.text(0, "fName"), "华东");
    EXPECT_EQ(r.toInt(0, "fItemClassId"), kClass);
    EXPECT_EQ(r.toInt(0, "fParentId"), 0);
    EXPECT_EQ(r.toInt(0, "fIsDetail"), 1);
    EXPECT_EQ(r.toInt(0, "fDepth"), 1);
    // The NULL test is needed next to the value because the two mean different rows: an item
    // starts with 0, while a group is stored with NULL.
    EXPECT_FALSE(r.isNull(0, "fIsLock"));
    EXPECT_EQ(r.toInt(0, "fIsLock"), 0);
    EXPECT_EQ(r.text(0, "fFullName"), "华东");
    EXPECT_EQ(r.text(0, "fShortNumber"), "01");
    const db::Recordset c = classRow(o.newItemId);
    ASSERT_EQ(c.count(), 1);
    EXPECT_EQ(c.text(0, "fNumber"), " 01 "); // the class table keeps the code as typed
    EXPECT_EQ(c.toDate(0, "fDay"), QDate(1900, 1, 1));
    EXPECT_EQ(c.toDecimal(0, "fQty"), Decimal(0));
    EXPECT_FALSE(c.isNull(0, "fAmount"));
    EXPECT_EQ(c.toDecimal(0, "fAmount"), Decimal(0));
    EXPECT_EQ(c.toInt(0, "fDept"), 0);
    EXPECT_FALSE(c.isNull(0, "fDept"));
}

// Each kind of field has its own conversion: a date with slashes and single digits, a thousands
// comma dropped from "1,234.5", a note kept with its blanks. For the reference the trimmed
// referenceId is stored, 42, and not the name shown in the row.
TEST_F(ItemSaveTest, TypedValuesAreStoredTyped)
{
    ItemInput in = card("01", "华东");
    field(in, "fDay").value = "2024/3/5";
    field(in, "fQty").value = "12.345";
    field(in, "fAmount").value = "1,234.5";
    field(in, "fNote").value = "  备注 ";
    field(in, "fDept").value = "销售部";
    field(in, "fDept").referenceId = " 42 ";
    const SaveOutcome o = save(in);
    ASSERT_EQ(o.kind, Kind::Saved) << o.message.toStdString();
    const db::Recordset c = classRow(o.newItemId);
    EXPECT_EQ(c.toDate(0, "fDay"), QDate(2024, 3, 5));
    EXPECT_EQ(c.toDecimal(0, "fQty"), Decimal::parse("12.35").value()); // the column keeps 2 places
    EXPECT_EQ(c.toDecimal(0, "fAmount"), Decimal::parse("1234.5").value());
    EXPECT_EQ(c.text(0, "fNote"), "  备注 ");
    EXPECT_EQ(c.toInt(0, "fDept"), 42);
}

TEST_F(ItemSaveTest, BadValuesAreRefusedBeforeAnyWrite)
{
    // The lengths are tried one past the limit, 101 against 100 and 81 against 80 characters.
    // NUMERIC(18,6) leaves 18 - 6 = 12 digits before the point, and the refused amount has 13.
    struct Case {
        QString column, value, message;
    } cases[] = {
        {"fDay", "2024-13-40", "日期输入错误!"},
        {"fQty", "十二", "数量输入错误!"},
        {"fAmount", "1.2.3", "金额输入错误!"},
        {"fAmount", "1000000000000", "金额输入错误!"}, // beyond NUMERIC(18,6)
        {"fNote", QString(101, QChar(u'字')), "备注不能超过100个字符!"},
        {"fNumber", QString(81, QChar('9')), "代码不能超过80个字符!"},
    };
    const qint64 before = counter();
    for (const Case& c : cases) {
        ItemInput in = card("01", "华东");
        field(in, c.column).value = c.value;
        const SaveOutcome o = save(in);
        EXPECT_EQ(o.kind, Kind::Refused) << c.column.toStdString();
        EXPECT_EQ(o.message, c.message);
    }
    ItemInput ref = card("01", "华东");
    // The id does not fit a 32-bit integer, whose largest value is 2147483647. It has to be
    // refused as a wrong entry rather than be cut to some other item's id.
    field(ref, "fDept").referenceId = "99999999999";
    EXPECT_EQ(save(ref).message, "部门输入错误!");
    // An unchanged counter proves that the values are tested before an id is taken, not merely
    // that the write was undone.
    EXPECT_EQ(counter(), before);
    EXPECT_EQ(items(), 0);
    EXPECT_EQ(classRows(), 0);
}

// The full name grows from the parent's full name, not its plain name: group 01.1 is stored as
// East_North, so the item below it becomes East_North_Xi at depth 3, with "01.1.9" shortened to
// "9".
TEST_F(ItemSaveTest, ItemUnderGroupTakesTheTreeColumns)
{
    const qint32 east = saveGroup("01", "East");
    const SaveOutcome o = save(card("01.02", "Shanghai"));
    ASSERT_EQ(o.kind, Kind::Saved) << o.message.toStdString();
    const db::Recordset r = item(o.newItemId);
    EXPECT_EQ(r.toInt(0, "fParentId"), east);
    EXPECT_EQ(r.toInt(0, "fDepth"), 2);
    EXPECT_EQ(r.text(0, "fFullName"), "East_Shanghai");
    EXPECT_EQ(r.text(0, "fShortNumber"), "02");

    // A third level below a group of the second.
    const qint32 sub = saveGroup("01.1", "North");
    const SaveOutcome deep = save(card("01.1.9", "Xi"));
    ASSERT_EQ(deep.kind, Kind::Saved);
    const db::Recordset d = item(deep.newItemId);
    EXPECT_EQ(d.toInt(0, "fParentId"), sub);
    EXPECT_EQ(d.toInt(0, "fDepth"), 3);
    EXPECT_EQ(d.text(0, "fFullName"), "East_North_Xi");
    EXPECT_EQ(d.text(0, "fShortNumber"), "9");
}

// Code 01 exists, but as an item, and only a group can be a parent. The parent is looked up after
// the id is taken, so this refusal uses up a number while leaving both tables as they were.
TEST_F(ItemSaveTest, AnItemIsNoParent)
{
    saveNew("01", "华东");
    const qint64 before = counter();
    const SaveOutcome o = save(card("01.02", "上海"));
    EXPECT_EQ(o.kind, Kind::Refused);
    EXPECT_EQ(o.message, "01结点不存在!");
    EXPECT_EQ(o.icon, ui::Icon::Critical);
    EXPECT_EQ(o.newItemId, 0);
    EXPECT_EQ(counter(), before + 1); // the id stays taken
    EXPECT_EQ(items(), 1);
    EXPECT_EQ(classRows(), 1);
}

// Codes are compared trimmed and without regard to case, and groups and items share one set of
// codes: "g1" collides with group G1 even for an item. The two modes word the refusal differently,
// so the texts are checked separately.
TEST_F(ItemSaveTest, CodeUniqueInItsClassOnly)
{
    saveNew("AB", "华东");
    saveGroup("G1", "组");
    const qint64 before = counter();
    for (const QString code : {"AB", "ab", " Ab ", "g1"}) {
        const SaveOutcome o = save(card(code, "另一个"));
        EXPECT_EQ(o.kind, Kind::Refused) << code.toStdString();
        EXPECT_EQ(o.message, "代码已经存在,保存不成功!");
        EXPECT_EQ(o.icon, ui::Icon::Warning);
        const SaveOutcome g = save(card(code, "另一个", Mode::NewGroup));
        EXPECT_EQ(g.message, "代码已经存在!保存不成功");
    }
    EXPECT_EQ(counter(), before); // refused before any id

    // The other class was created without extra fields, so its card is cut to code and name; the
    // remaining columns do not exist in tblSelf21.
    ItemInput other = card("AB", "华东");
    other.classId = kOtherClass;
    other.table = "tblSelf21";
    other.rightArea = "Y21";
    other.fields.resize(2);
    const SaveOutcome o = save(other);
    EXPECT_EQ(o.kind, Kind::Saved) << o.message.toStdString();
    EXPECT_EQ(count("SELECT COUNT(*) AS n FROM tblSelf21"), 1);
}

// The name question comes before the id is taken, so answering No leaves no gap in the numbers.
// Declined carries no message, as the user has just made the choice himself.
TEST_F(ItemSaveTest, RepeatedNameAsksFirst)
{
    saveNew("01", "华东");
    const qint64 before = counter();
    QStringList asked;
    const SaveOutcome no = save(card("02", "华东"), false, &asked);
    EXPECT_EQ(no.kind, Kind::Declined);
    EXPECT_TRUE(no.message.isEmpty());
    EXPECT_EQ(asked, QStringList{"华东名称已经存在,是否继续!"});
    EXPECT_EQ(counter(), before); // No takes no id
    EXPECT_EQ(items(), 1);

    asked.clear();
    const SaveOutcome yes = save(card("02", "华东"), true, &asked);
    EXPECT_EQ(yes.kind, Kind::Saved);
    EXPECT_EQ(asked.size(), 1);
    EXPECT_EQ(count("SELECT COUNT(*) AS n FROM tblItem WHERE fName = '华东'"), 2);

    // A change keeping its own name asks nothing.
    asked.clear();
    // The first call gives 01 a name that no other item holds. The second saves it again
    // unchanged, where the item's own row must not count as a repeat.
    EXPECT_EQ(save(card("01", "华南", Mode::Change, qint32(idOf("01"))), true, &asked).kind, Kind::Saved);
    EXPECT_TRUE(asked.isEmpty());
    EXPECT_EQ(save(card("01", "华南", Mode::Change, qint32(idOf("01"))), true, &asked).kind, Kind::Saved);
    EXPECT_TRUE(asked.isEmpty());
}

// A change reports 0 as newItemId, so the card must hold on to the id from the first save. A
// second save sent as a new item would be refused for its own code.
TEST_F(ItemSaveTest, SecondSaveOfTheSameCardChangesTheItem)
{
    ItemInput in = card("01", "华东");
    const SaveOutcome first = save(in);
    ASSERT_EQ(first.kind, Kind::Saved);
    // Save-and-new off: the card now changes the item just saved.
    in.mode = Mode::Change;
    in.itemId = first.newItemId;
    field(in, "fName").value = "华东区";
    field(in, "fQty").value = "3";
    const SaveOutcome second = save(in);
    ASSERT_EQ(second.kind, Kind::Saved) << second.message.toStdString();
    EXPECT_EQ(second.message, "数据修改成功!");
    EXPECT_EQ(second.newItemId, 0);
    EXPECT_EQ(items(), 1);
    EXPECT_EQ(classRows(), 1);
    EXPECT_EQ(item(first.newItemId).text(0, "fName"), "华东区");
    EXPECT_EQ(classRow(first.newItemId).toDecimal(0, "fQty"), Decimal(3));
}

// The change has to cope with a class table that lacks the item's row. A bare UPDATE would match
// nothing and lose the values without an error; the row is written in full instead, including the
// default date.
TEST_F(ItemSaveTest, ChangeOfAnItemWithoutItsClassRowWritesTheRow)
{
    const qint32 id = saveNew("01", "华东");
    conn.execute("DELETE FROM tblSelf20 WHERE fitemid = ?", {id});
    ItemInput in = card("01", "华东", Mode::Change, id);
    field(in, "fNote").value = "补上";
    ASSERT_EQ(save(in).kind, Kind::Saved);
    const db::Recordset c = classRow(id);
    ASSERT_EQ(c.count(), 1);
    EXPECT_EQ(c.text(0, "fNote"), "补上");
    EXPECT_EQ(c.toDate(0, "fDay"), QDate(1900, 1, 1));
}

// The tree columns are worked out afresh from the new code, so moving 01.001 to 02.001 changes
// parent and full name while the short number stays 001. The class-table code must move along, and
// the sibling 01.002 must not be touched.
TEST_F(ItemSaveTest, CodeChangeMovesTheItem)
{
    const qint32 g1 = saveGroup("01", "East");
    const qint32 g2 = saveGroup("02", "West");
    const qint32 id = save(card("01.001", "Shanghai")).newItemId;
    const qint32 other = save(card("01.002", "Hangzhou")).newItemId;
    const SaveOutcome o = save(card("02.001", "Shanghai", Mode::Change, id));
    ASSERT_EQ(o.kind, Kind::Saved) << o.message.toStdString();
    const db::Recordset r = item(id);
    EXPECT_EQ(r.toInt(0, "fParentId"), g2);
    EXPECT_EQ(r.toInt(0, "fDepth"), 2);
    EXPECT_EQ(r.text(0, "fFullName"), "West_Shanghai");
    EXPECT_EQ(r.text(0, "fShortNumber"), "001");
    EXPECT_EQ(classRow(id).text(0, "fNumber"), "02.001");
    const db::Recordset untouched = item(other);
    EXPECT_EQ(untouched.toInt(0, "fParentId"), g1);
    EXPECT_EQ(untouched.text(0, "fFullName"), "East_Hangzhou");

    // To a top-level code, and under a group that is missing.
    EXPECT_EQ(save(card("9", "Shanghai", Mode::Change, id)).kind, Kind::Saved);
    EXPECT_EQ(item(id).toInt(0, "fParentId"), 0);
    EXPECT_EQ(item(id).toInt(0, "fDepth"), 1);
    // A missing parent is worded differently in a change than for a new item, and shown as a
    // warning. The refused move leaves the item at code 9, the result of the save before.
    const SaveOutcome missing = save(card("03.001", "Shanghai", Mode::Change, id));
    EXPECT_EQ(missing.kind, Kind::Refused);
    EXPECT_EQ(missing.message, "03类别不存在!");
    EXPECT_EQ(missing.icon, ui::Icon::Warning);
    EXPECT_EQ(item(id).text(0, "fNumber"), "9");
    // Another row's code.
    const SaveOutcome taken = save(card("01.002", "Shanghai", Mode::Change, id));
    EXPECT_EQ(taken.message, "代码已经存在,保存不成功!");
}

TEST_F(ItemSaveTest, DisabledItemIsNotChanged)
{
    const qint32 id = saveNew("01", "华东");
    conn.execute("UPDATE tblItem SET fIsLock = 1 WHERE fItemId = ?", {id});
    const SaveOutcome o = save(card("01", "华南", Mode::Change, id));
    EXPECT_EQ(o.kind, Kind::Refused);
    EXPECT_EQ(o.message, "该项目已经禁用!不能修改");
    EXPECT_EQ(o.icon, ui::Icon::Warning);
    EXPECT_EQ(item(id).text(0, "fName"), "华东");
    EXPECT_EQ(classRow(id).text(0, "fName"), "华东");
}

// The item is still enabled when the save begins and gets locked during the question, so the flag
// has to be read again after the answer. The item 02 is there to supply the repeated name that
// triggers the question.
TEST_F(ItemSaveTest, DisabledWhileTheCardAsks)
{
    const qint32 id = saveNew("01", "华东");
    saveNew("02", "华南");
    const SaveOutcome o = saveMeanwhile(card("01", "华南", Mode::Change, id), [&](db::Connection& other) {
        other.execute("UPDATE tblItem SET fIsLock = 1 WHERE fItemId = ?", {id});
    });
    EXPECT_EQ(o.message, "该项目已经禁用!不能修改");
    EXPECT_EQ(item(id).text(0, "fName"), "华东");
    EXPECT_EQ(classRow(id).text(0, "fName"), "华东");
}

TEST_F(ItemSaveTest, GroupMode)
{
    saveNew("01", "华东");
    // The group repeats the name of item 01 and leaves a required date empty; either would hold up
    // an item save.
    ItemInput in = card("G", "华东", Mode::NewGroup);
    field(in, "fDay").required = true; // hidden rows do not stop a group
    QStringList asked;
    const SaveOutcome o = save(in, true, &asked);
    ASSERT_EQ(o.kind, Kind::Saved) << o.message.toStdString();
    EXPECT_EQ(o.message, "数据保存成功!");
    EXPECT_EQ(o.newItemId, 0);
    EXPECT_TRUE(asked.isEmpty()); // group names may repeat
    const qint64 id = idOf("G");
    const db::Recordset r = item(id);
    EXPECT_EQ(r.toInt(0, "fIsDetail"), 0);
    EXPECT_TRUE(r.isNull(0, "fIsLock"));
    EXPECT_EQ(r.toInt(0, "fDepth"), 1);
    EXPECT_EQ(classRow(id).count(), 0);

    // As with an item, the parent is looked up after the id is taken, so the counter moves on by
    // one although no group is stored.
    const qint64 before = counter();
    const SaveOutcome missing = save(card("X.1", "子组", Mode::NewGroup));
    EXPECT_EQ(missing.kind, Kind::Refused);
    EXPECT_EQ(missing.message, "X结点不存在!");
    EXPECT_EQ(missing.icon, ui::Icon::Warning);
    EXPECT_EQ(counter(), before + 1);

    const SaveOutcome sub = save(card("G.1", "子组", Mode::NewGroup));
    ASSERT_EQ(sub.kind, Kind::Saved);
    EXPECT_EQ(item(idOf("G.1")).text(0, "fFullName"), "华东_子组");
    EXPECT_EQ(item(idOf("G.1")).toInt(0, "fParentId"), id);
}

// The right is tested first in all three modes: no id is used, nothing is written, and the outcome
// carries no text, so the caller has nothing to show.
TEST_F(ItemSaveTest, RightsAreAskedPerSave)
{
    conn.execute("INSERT INTO tblUser (fUserId, fUserName, fPassword, fUserType, fMemory, fDeleted) "
                 "VALUES (9, 'clerk', '', 0, '', 0)");
    const qint32 id = saveNew("01", "华东");
    const qint64 before = counter();
    for (Mode m : {Mode::NewItem, Mode::NewGroup, Mode::Change}) {
        ItemInput in = card("02", "华南", m, id);
        in.loginUserId = "9";
        const SaveOutcome o = save(in);
        EXPECT_EQ(o.kind, Kind::NoRight);
        EXPECT_TRUE(o.message.isEmpty());
    }
    EXPECT_EQ(counter(), before);
    EXPECT_EQ(items(), 1);
    EXPECT_EQ(item(id).text(0, "fNumber"), "01");
}

// With no class table named, both a new item and a change write tblItem alone. The card is cut to
// code and name because there is nowhere to store the other rows.
TEST_F(ItemSaveTest, ClassWithoutOwnTable)
{
    ItemInput in = card("C01", "客户甲");
    in.classId = 1; // the customer class keeps no fields of its own
    in.table = "";
    in.rightArea = "Y1";
    in.fields.resize(2);
    const SaveOutcome o = save(in);
    ASSERT_EQ(o.kind, Kind::Saved) << o.message.toStdString();
    EXPECT_EQ(item(o.newItemId).toInt(0, "fItemClassId"), 1);
    in.mode = Mode::Change;
    in.itemId = o.newItemId;
    in.fields[1].value = "客户乙";
    EXPECT_EQ(save(in).kind, Kind::Saved);
    EXPECT_EQ(item(o.newItemId).text(0, "fName"), "客户乙");
}

TEST_F(ItemSaveTest, NamesFromDataAreChecked)
{
    // Table and column names become part of the statement text and cannot be bound as parameters,
    // so a name that is not a plain one has to end the save as Failed before it reaches the
    // database.
    ItemInput bad = card("01", "华东");
    bad.table = "tblSelf20; DROP TABLE tblItem";
    SaveOutcome o = save(bad);
    EXPECT_EQ(o.kind, Kind::Failed);
    EXPECT_EQ(o.icon, ui::Icon::Critical);
    ItemInput col = card("01", "华东");
    field(col, "fNote").fieldName = "fNote = 1, fName";
    o = save(col);
    EXPECT_EQ(o.kind, Kind::Failed);
    // field() finds the row by its current name, hence the altered one here. fMissing is well
    // formed but no such column exists, so this save fails too, and it must leave no tblItem row
    // behind.
    field(col, "fNote = 1, fName").fieldName = "fMissing";
    o = save(col);
    EXPECT_EQ(o.kind, Kind::Failed);
    EXPECT_EQ(items(), 0);
    EXPECT_TRUE(conn.tableExists("tblItem"));
}

// Mended: a change of an item another desktop deleted meanwhile writes
// nothing and says the item could not be read, never that it was saved.
TEST_F(ItemSaveTest, ChangeOfADeletedItem)
{
    const qint32 id = saveNew("01", "华东");
    // Supplies the repeated name; without it no question is put and the deletion would not happen
    // during the save.
    saveNew("02", "华南");
    const SaveOutcome o = saveMeanwhile(card("01", "华南", Mode::Change, id), [&](db::Connection& other) {
        other.execute("DELETE FROM tblSelf20 WHERE fitemid = ?", {id});
        other.execute("DELETE FROM tblItem WHERE fItemId = ?", {id});
    });
    EXPECT_EQ(o.kind, Kind::Failed);
    EXPECT_EQ(o.message, "数据读取错误！");
    EXPECT_EQ(o.icon, ui::Icon::Critical);
    EXPECT_EQ(item(id).count(), 0);
    // A change normally adds a class row that is lacking, so a careless one would leave a row here
    // without an item. The item's own absence has to stop the save before that step.
    EXPECT_EQ(classRow(id).count(), 0); // nothing written back

    // Gone before the save began.
    const SaveOutcome gone = save(card("01", "华东", Mode::Change, id));
    EXPECT_EQ(gone.message, "数据读取错误！");
    EXPECT_EQ(items(), 1);
}

// Mended: two desktops saving one code at once; the second write meets the
// unique index, rolls back and answers the code message.
TEST_F(ItemSaveTest, SameCodeFromTwoDesktopsAtOnce)
{
    // The card for 02 repeats this name on purpose, which opens the gap between the code test and
    // the write.
    saveNew("01", "华东");
    // The other desktop saves code 02 while this one asks its name question.
    const SaveOutcome o = saveMeanwhile(card("02", "华东"), [&](db::Connection& other) {
        // insertItem is called directly, past the tests and the question of save(), so the other
        // desktop's row is in place before this one goes on to write.
        EXPECT_EQ(itemsave::insertItem(other, card("02", "华西"), {}).kind, Kind::Saved);
    });
    EXPECT_EQ(o.kind, Kind::Refused);
    EXPECT_EQ(o.message, "代码已经存在,保存不成功!");
    EXPECT_EQ(o.icon, ui::Icon::Warning);
    // The id was taken before the write met the index, so the outcome still carries it although no
    // row exists. Whether an item was saved must be read from kind, not from a nonzero newItemId.
    EXPECT_NE(o.newItemId, 0);
    EXPECT_EQ(item(o.newItemId).count(), 0);
    EXPECT_EQ(classRow(o.newItemId).count(), 0); // the class-table row went back too
    EXPECT_EQ(count("SELECT COUNT(*) AS n FROM tblItem WHERE lower(fNumber) = '02'"), 1);

    // A change to a code another desktop takes meanwhile.
    const qint32 id = qint32(idOf("01"));
    // The name 华西 now belongs to the other desktop's item 02, which brings up the question. Q9 and
    // q9 differ in case alone, and the unique index must treat them as the same code.
    const SaveOutcome c = saveMeanwhile(card("Q9", "华西", Mode::Change, id), [&](db::Connection& other) {
        EXPECT_EQ(itemsave::insertItem(other, card("q9", "华北"), {}).kind, Kind::Saved);
    });
    EXPECT_EQ(c.message, "代码已经存在,保存不成功!");
    // Both tables are checked because the change writes to both: the refusal must leave the old
    // code in each, or item and class row would disagree.
    EXPECT_EQ(item(id).text(0, "fNumber"), "01");
    EXPECT_EQ(classRow(id).text(0, "fNumber"), "01");
}

} // namespace
