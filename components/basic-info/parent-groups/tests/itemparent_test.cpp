// Parent groups of an item class on a real account set: adding groups,
// changing a group with the re-basing of the rows below it, the refusals
// that leave everything as it was, two desktops at once, and the window
// frmParent driven from the item list.
#include "common/maxnum.h"
#include "components/basic-info/item-classes/itemclasses.h"
#include "components/basic-info/items/frmbasicinfolist.h"
#include "components/basic-info/parent-groups/frmparent.h"
#include "components/basic-info/parent-groups/itemparent.h"
#include "components/basic-info/tests/itemclass_fixture.h"
#include "platform/ui/listgrid.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <QAction>
#include <thread>

using namespace qz;
using basicinfo::frmBasicInfoList;
using basicinfo::frmParent;
using basicinfo::state;
using basicinfo::itemparent::Outcome;
using ui::Icon;

namespace {

constexpr int kClass = 100;
constexpr int kOther = 150;

class ItemParentTest : public classtest::ItemClassFixture {
protected:
    void SetUp() override
    {
        ItemClassFixture::SetUp();
        ASSERT_EQ(basicinfo::createItemClass(conn, {kClass, "工程", "tblSelfGC"}),
                  basicinfo::CreateClassResult::Created);
        ASSERT_EQ(basicinfo::createItemClass(conn, {kOther, "合同", "tblSelfHT"}),
                  basicinfo::CreateClassResult::Created);
        state().gRightArea = "Y100";
        state().gItemClassName = "工程";
        basicinfo::FrmItem& f = state().frmItem;
        f.txtFItemClassId = "100";
        f.txtFName = "工程";
        f.txtTable = "tblSelfGC";
        f.txtIsReturn = "0";
        f.txtStatus = "0";
        f.txtIsUpdate = "0";
        common::getMaxNum(conn, "tblItem", 1, 1000); // new ids clear of the rows below
    }

    // A row of tblItem (and, for an item, of the class table).
    void row(int id, const QString& code, const QString& name, const QString& full, int parent, int depth,
             int detail = 0, int cls = kClass)
    {
        const QString shortCode = code.mid(code.lastIndexOf('.') + 1);
        conn.execute("INSERT INTO tblItem (fItemId, fNumber, fName, fFullName, fShortNumber, fItemClassId, fParentId,"
                     " fIsDetail, fDepth, fIsLock) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, 0)",
                     {id, code, name, full, shortCode, cls, parent, detail, depth});
        if (detail)
            conn.execute(QString("INSERT INTO %1 (fitemid, fnumber, fname) VALUES (?, ?, ?)")
                             .arg(cls == kClass ? "tblSelfGC" : "tblSelfHT"),
                         {id, code, name});
    }
    // The worked example: 01 材料 > 01.01 钢材 > item 01.01.001 螺纹钢; 02 商品.
    void example()
    {
        row(1, "01", "材料", "材料", 0, 1);
        row(2, "01.01", "钢材", "材料_钢材", 1, 2);
        row(3, "01.01.001", "螺纹钢", "材料_钢材_螺纹钢", 2, 3, 1);
        row(4, "02", "商品", "商品", 0, 1);
    }

    // "code|full name|depth|parent|short" of a row.
    QString rowOf(int id)
    {
        const db::Recordset rs =
            conn.query("SELECT fNumber, fFullName, fDepth, fParentId, fShortNumber, fName FROM tblItem WHERE fItemId = ?",
                       {id});
        if (rs.isEmpty())
            return "gone";
        return QStringList{rs.text(0, "fNumber"), rs.text(0, "fFullName"), rs.text(0, "fDepth"),
                           rs.text(0, "fParentId"), rs.text(0, "fShortNumber")}
            .join('|');
    }
    QString classCode(int id)
    {
        return conn.query("SELECT fnumber FROM tblSelfGC WHERE fitemid = ?", {id}).text(0, "fnumber");
    }
    // Every row of both classes and both class tables, for "nothing changed".
    QStringList snapshot()
    {
        QStringList out;
        db::Recordset rs = conn.query("SELECT fItemId, fNumber, fName, fFullName, fShortNumber, fParentId, fDepth "
                                      "FROM tblItem ORDER BY fItemId");
        for (int i = 0; i < rs.count(); ++i) {
            QStringList cells;
            for (const char* f : {"fItemId", "fNumber", "fName", "fFullName", "fShortNumber", "fParentId", "fDepth"})
                cells << rs.text(i, f);
            out << cells.join('|');
        }
        rs = conn.query("SELECT fitemid, fnumber FROM tblSelfGC ORDER BY fitemid");
        for (int i = 0; i < rs.count(); ++i)
            out << rs.text(i, "fitemid") + ":" + rs.text(i, "fnumber");
        return out;
    }
    qint64 lastId()
    {
        return conn.query("SELECT fMaxNum FROM tblMaxNum WHERE lower(fTableName) = 'tblitem'").toInt64(0, "fMaxNum");
    }

    basicinfo::itemparent::SaveResult insert(const QString& code, const QString& name, int cls = kClass)
    {
        return basicinfo::itemparent::insertGroup(conn, cls, code, name);
    }
    basicinfo::itemparent::SaveResult update(int id, const QString& code, const QString& name)
    {
        return basicinfo::itemparent::updateGroup(conn, kClass, id, code, name);
    }
};

TEST_F(ItemParentTest, InsertPlacesTheGroupAndRefusesBeforeWriting)
{
    example();
    row(5, "03", "辅料", "辅料", 0, 1, 1); // a detail item, no group
    const qint64 start = lastId();

    // A top-level group and one under a group.
    auto r = insert("04", "工具");
    ASSERT_EQ(r.outcome, Outcome::Saved);
    EXPECT_EQ(r.id, start + 1);
    EXPECT_EQ(rowOf(r.id), "04|工具|1|0|04");
    r = insert("01.01.05", "型材");
    ASSERT_EQ(r.outcome, Outcome::Saved);
    EXPECT_EQ(rowOf(r.id), "01.01.05|材料_钢材_型材|3|2|05");
    EXPECT_EQ(conn.query("SELECT fIsDetail FROM tblItem WHERE fItemId = ?", {r.id}).toInt(0, "fIsDetail"), 0);
    EXPECT_EQ(lastId(), start + 2);

    // The parent is a detail item: refused after the counter moved on.
    QStringList before = snapshot();
    r = insert("03.05", "x");
    EXPECT_EQ(r.outcome, Outcome::ParentMissing);
    EXPECT_EQ(r.parentCode, "03");
    EXPECT_EQ(lastId(), start + 3);
    r = insert("09.01", "x");
    EXPECT_EQ(r.outcome, Outcome::ParentMissing);
    EXPECT_EQ(r.parentCode, "09");
    EXPECT_EQ(lastId(), start + 4);

    // A code of the class (group or item, any letter case) is refused before any id.
    const struct {
        const char* code;
    } taken[] = {{"01"}, {"03"}, {"01.01.001"}, {"04"}};
    for (const auto& t : taken)
        EXPECT_EQ(insert(t.code, "y").outcome, Outcome::CodeUsed) << t.code;
    conn.execute("UPDATE tblItem SET fNumber = 'AB' WHERE fItemId = 4");
    EXPECT_EQ(insert("ab", "y").outcome, Outcome::CodeUsed);
    conn.execute("UPDATE tblItem SET fNumber = '02' WHERE fItemId = 4");
    EXPECT_EQ(lastId(), start + 4);
    EXPECT_EQ(snapshot(), before);

    // The same code in another class is a group of its own.
    r = insert("01", "材料", kOther);
    ASSERT_EQ(r.outcome, Outcome::Saved);
    EXPECT_EQ(conn.query("SELECT fItemClassId FROM tblItem WHERE fItemId = ?", {r.id}).toInt(0, "fItemClassId"), kOther);

    // Under a group whose full name is empty the prefix is empty too.
    conn.execute("UPDATE tblItem SET fFullName = NULL WHERE fItemId = 4");
    r = insert("02.07", "家电");
    EXPECT_EQ(rowOf(r.id), "02.07|家电|2|4|07");
}

TEST_F(ItemParentTest, MovingAGroupRebasesItsRows)
{
    example();
    // The worked example: 01.01 becomes 02.01 under 02.
    ASSERT_EQ(update(2, "02.01", "钢材").outcome, Outcome::Saved);
    EXPECT_EQ(rowOf(2), "02.01|商品_钢材|2|4|01");
    EXPECT_EQ(rowOf(3), "02.01.001|商品_钢材_螺纹钢|3|2|001");
    EXPECT_EQ(classCode(3), "02.01.001");
    EXPECT_EQ(rowOf(1), "01|材料|1|0|01");

    // Renaming the top group: a repeated 01 inside a code stays.
    conn.execute("DELETE FROM tblItem WHERE fItemClassId = ?", {kClass});
    conn.execute("DELETE FROM tblSelfGC");
    row(1, "01", "材料", "材料", 0, 1);
    row(2, "01.01", "钢材", "材料_钢材", 1, 2);
    row(3, "01.01.001", "螺纹钢", "材料_钢材_螺纹钢", 2, 3, 1);
    row(5, "011", "杂项", "杂项", 0, 1);     // starts with 01 but is no row below 01
    row(6, "011.01", "杂件", "杂项_杂件", 5, 2, 1);
    ASSERT_EQ(update(1, "02", "物资").outcome, Outcome::Saved);
    EXPECT_EQ(rowOf(1), "02|物资|1|0|02");
    EXPECT_EQ(rowOf(2), "02.01|物资_钢材|2|1|01");
    EXPECT_EQ(rowOf(3), "02.01.001|物资_钢材_螺纹钢|3|2|001");
    EXPECT_EQ(classCode(3), "02.01.001");
    EXPECT_EQ(rowOf(6), "011.01|杂项_杂件|2|5|01");
    EXPECT_EQ(classCode(6), "011.01");

    // Pattern characters in codes are plain text.
    row(20, "A_%", "甲", "甲", 0, 1);
    row(21, "A_%.1", "乙", "甲_乙", 20, 2, 1);
    row(22, "AB%", "丙", "丙", 0, 1);
    row(23, "AB%.1", "丁", "丙_丁", 22, 2, 1);
    ASSERT_EQ(update(20, "B'_", "甲").outcome, Outcome::Saved);
    EXPECT_EQ(rowOf(21), "B'_.1|甲_乙|2|20|1");
    EXPECT_EQ(classCode(21), "B'_.1");
    EXPECT_EQ(rowOf(23), "AB%.1|丙_丁|2|22|1");
}

TEST_F(ItemParentTest, MovingDownAndBackShiftsDepths)
{
    row(1, "01", "材料", "材料", 0, 1);
    row(5, "05", "五金", "五金", 0, 1);
    row(6, "05.01", "螺丝", "五金_螺丝", 5, 2);
    row(7, "05.01.001", "M6", "五金_螺丝_M6", 6, 3, 1);
    ASSERT_EQ(update(5, "01.05", "五金").outcome, Outcome::Saved);
    EXPECT_EQ(rowOf(5), "01.05|材料_五金|2|1|05");
    EXPECT_EQ(rowOf(6), "01.05.01|材料_五金_螺丝|3|5|01");
    EXPECT_EQ(rowOf(7), "01.05.01.001|材料_五金_螺丝_M6|4|6|001");
    EXPECT_EQ(classCode(7), "01.05.01.001");

    ASSERT_EQ(update(5, "05", "五金").outcome, Outcome::Saved);
    EXPECT_EQ(rowOf(5), "05|五金|1|0|05");
    EXPECT_EQ(rowOf(6), "05.01|五金_螺丝|2|5|01");
    EXPECT_EQ(rowOf(7), "05.01.001|五金_螺丝_M6|3|6|001");
    EXPECT_EQ(classCode(7), "05.01.001");
}

// Customers keep no table of their own: only tblItem moves.
TEST_F(ItemParentTest, AClassWithoutItsOwnTable)
{
    row(30, "01", "华东", "华东", 0, 1, 0, 1);
    row(31, "01.01", "上海", "华东_上海", 30, 2, 0, 1);
    conn.execute("INSERT INTO tblItem (fItemId, fNumber, fName, fFullName, fShortNumber, fItemClassId, fParentId, "
                 "fIsDetail, fDepth) VALUES (32, '01.01.001', '甲公司', '华东_上海_甲公司', '001', 1, 31, 1, 3)");
    ASSERT_EQ(basicinfo::itemparent::updateGroup(conn, 1, 30, "02", "东部").outcome, Outcome::Saved);
    EXPECT_EQ(rowOf(32), "02.01.001|东部_上海_甲公司|3|31|001");
    const auto r = basicinfo::itemparent::insertGroup(conn, 1, "02.02", "南京");
    ASSERT_EQ(r.outcome, Outcome::Saved);
    EXPECT_EQ(rowOf(r.id), "02.02|东部_南京|2|30|02");
}

TEST_F(ItemParentTest, ANewNameRenewsTheFullNamesBelow)
{
    example();
    row(8, "01.02", "材料", "材料_材料", 1, 2); // the old name again further down
    ASSERT_EQ(update(1, "01", "原料").outcome, Outcome::Saved);
    EXPECT_EQ(rowOf(1), "01|原料|1|0|01");
    EXPECT_EQ(rowOf(2), "01.01|原料_钢材|2|1|01");
    EXPECT_EQ(rowOf(3), "01.01.001|原料_钢材_螺纹钢|3|2|001");
    EXPECT_EQ(rowOf(8), "01.02|原料_材料|2|1|02");
    EXPECT_EQ(rowOf(4), "02|商品|1|0|02");
    // A change of letter case alone moves the rows below along.
    conn.execute("UPDATE tblItem SET fNumber = 'a', fShortNumber = 'a' WHERE fItemId = 4");
    row(9, "a.x", "子", "商品_子", 4, 2, 1);
    ASSERT_EQ(update(4, "A", "商品").outcome, Outcome::Saved);
    EXPECT_EQ(rowOf(9), "A.x|商品_子|2|4|x");
}

TEST_F(ItemParentTest, RefusedChangesLeaveEverythingAsItWas)
{
    example();
    row(10, "03.01", "孤儿", "孤儿", 0, 2, 1); // below a code no group has
    row(11, "AB", "大写", "大写", 0, 1);
    row(12, "AB.01", "子", "大写_子", 11, 2);
    const QStringList before = snapshot();
    const struct {
        int id;
        const char* code;
        Outcome outcome;
        const char* parent;
    } cases[] = {
        {1, "02", Outcome::CodeUsed, ""},            // another group's code
        {2, "01.01.002", Outcome::UnderItself, ""},  // below itself
        {4, "01.01.001", Outcome::CodeUsed, ""},     // an item's code
        {1, "01.01.02", Outcome::UnderItself, ""},   // below its own child
        {1, "01.09", Outcome::UnderItself, ""},      // below itself, no such parent
        {11, "ab.01.x", Outcome::UnderItself, ""},   // below itself in another letter case
        {2, "09.01", Outcome::ParentMissing, "09"},  // no group 09
        {2, "03.01.001", Outcome::ParentMissing, "03.01"}, // the parent would be an item
        {1, "03", Outcome::CodeUsed, ""},            // 01.01 would meet the item 03.01
        {99, "07", Outcome::GroupGone, ""},          // deleted meanwhile
    };
    for (const auto& c : cases) {
        const auto r = update(c.id, c.code, "名");
        EXPECT_EQ(r.outcome, c.outcome) << c.id << " " << c.code;
        EXPECT_EQ(r.parentCode, c.parent) << c.code;
        EXPECT_EQ(snapshot(), before) << c.code;
        EXPECT_FALSE(conn.inTransaction());
    }
    // A class table that cannot take the codes fails after the depths and
    // full names were written: the whole change rolls back.
    conn.execute("UPDATE tblItemClass SET fItemTable = 'tblMaxNum' WHERE fItemClassId = ?", {kClass});
    EXPECT_THROW(update(2, "02.01", "型钢"), db::DbError);
    EXPECT_EQ(snapshot(), before);
    EXPECT_FALSE(conn.inTransaction());
    conn.execute("UPDATE tblItemClass SET fItemTable = 'no_such' WHERE fItemClassId = ?", {kClass});
    EXPECT_THROW(update(1, "05", "材料"), db::DbError);
    EXPECT_EQ(snapshot(), before);
}

// Two desktops at once: a group moved below a group that the other desktop
// moves below the first; and one code saved by both.
TEST_F(ItemParentTest, TwoDesktopsCannotMakeACycleOrRepeatACode)
{
    row(1, "01", "甲", "甲", 0, 1);
    row(3, "03", "丙", "丙", 0, 1);
    for (int round = 0; round < 3; ++round) {
        Outcome a = Outcome::Saved, b = Outcome::Saved;
        auto run = [this](int id, const QString& code, Outcome* out) {
            try {
                db::Connection c;
                c.open(cs);
                *out = basicinfo::itemparent::updateGroup(c, kClass, id, code, "名").outcome;
            } catch (const db::DbError& e) {
                ADD_FAILURE() << e.text().toStdString();
            }
        };
        std::thread t1(run, 1, "03.01", &a);
        std::thread t2(run, 3, "01.03", &b);
        t1.join();
        t2.join();
        EXPECT_EQ(int(a == Outcome::Saved) + int(b == Outcome::Saved), 1);
        // No group is its own ancestor.
        const db::Recordset rs = conn.query("SELECT fParentId FROM tblItem WHERE fItemId IN (1, 3) ORDER BY fItemId");
        EXPECT_FALSE(rs.toInt(0, "fParentId") == 3 && rs.toInt(1, "fParentId") == 1);
        conn.execute("UPDATE tblItem SET fNumber = '01', fParentId = 0, fDepth = 1 WHERE fItemId = 1");
        conn.execute("UPDATE tblItem SET fNumber = '03', fParentId = 0, fDepth = 1 WHERE fItemId = 3");

        Outcome x = Outcome::Saved, y = Outcome::Saved;
        auto add = [this](Outcome* out) {
            try {
                db::Connection c;
                c.open(cs);
                *out = basicinfo::itemparent::insertGroup(c, kClass, "07", "名").outcome;
            } catch (const db::DbError& e) {
                ADD_FAILURE() << e.text().toStdString();
            }
        };
        std::thread t3(add, &x);
        std::thread t4(add, &y);
        t3.join();
        t4.join();
        EXPECT_EQ(int(x == Outcome::Saved) + int(y == Outcome::Saved), 1);
        EXPECT_EQ(count("SELECT COUNT(*) AS n FROM tblItem WHERE fNumber = '07'"), 1);
        conn.execute("DELETE FROM tblItem WHERE fNumber = '07'");
    }
}

// ---------------------------------------------------------------- the window

class FrmParentTest : public ItemParentTest {
protected:
    std::unique_ptr<frmBasicInfoList> openList()
    {
        auto w = std::make_unique<frmBasicInfoList>();
        w->load();
        return w;
    }
};

TEST_F(FrmParentTest, NewGroups)
{
    example();
    auto list = openList();
    list->tv1->setCurrentItem(list->node("D4"));
    frmParent w(list.get());
    EXPECT_EQ(w.windowTitle(), "工程类别新增");
    EXPECT_EQ(w.cmdOperate->text(), "新增(&A)");
    EXPECT_EQ(w.cmdClose->text(), "关闭(&C)");
    EXPECT_TRUE(w.txt[0]->text().isEmpty());

    const qint64 start = lastId();
    const struct {
        const char* code;
        const char* name;
        const char* message;
    } refused[] = {{"  ", "名", "代码不能为空!"},
                   {"05", " ", "名称不能为空!"},
                   {" 02 ", "名", "代码已经存在,保存不成功!"},
                   {"09.01", "名", "09结点不存在!"}};
    for (const auto& r : refused) {
        hook.clear();
        w.txt[0]->setText(r.code);
        w.txt[1]->setText(r.name);
        w.operate();
        EXPECT_EQ(hook.texts(), QStringList({r.message})) << r.code;
        EXPECT_EQ(hook.last()->icon, Icon::Critical);
        EXPECT_EQ(hook.last()->title, "资料标题");
    }
    EXPECT_EQ(lastId(), start + 1); // only the missing parent took an id

    hook.clear();
    w.txt[0]->setText(" 02.05 ");
    w.txt[1]->setText(" 家电 ");
    w.operate();
    EXPECT_EQ(hook.texts(), QStringList({"数据保存成功!"}));
    EXPECT_EQ(hook.last()->icon, Icon::Information);
    EXPECT_TRUE(w.txt[0]->text().isEmpty());
    EXPECT_TRUE(w.txt[1]->text().isEmpty());
    EXPECT_EQ(rowOf(int(lastId())), "02.05|商品_家电|2|4|05");
    // The list's tree holds the group; the node at the old position is selected again.
    QTreeWidgetItem* added = list->node("D" + QString::number(lastId()));
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->text(0), "02.05(家电)");
    EXPECT_EQ(list->tv1->currentItem(), list->node("D4"));
}

TEST_F(FrmParentTest, EditAGroup)
{
    example();
    auto list = openList();
    list->tv1->setCurrentItem(list->node("D2"));
    conn.execute("UPDATE tblItem SET fName = ' 钢材 ' WHERE fItemId = 2");
    state().frmItem.txtIsUpdate = "1";
    state().frmItem.txtFinterid = "2";
    frmParent w(list.get());
    EXPECT_EQ(w.windowTitle(), "工程类别修改");
    EXPECT_EQ(w.cmdOperate->text(), "修改(&U)");
    EXPECT_EQ(w.txt[0]->text(), "01.01");
    EXPECT_EQ(w.txt[1]->text(), "钢材");
    EXPECT_TRUE(hook.messages().isEmpty());

    const QStringList before = snapshot();
    const struct {
        const char* code;
        const char* message;
        Icon icon;
    } refused[] = {{"02", "代码已经存在,保存不成功!", Icon::Warning},
                   {"01.01.9", "上级组不能是自己或自己的下级!", Icon::Warning},
                   {"08.01", "08结点不存在!", Icon::Critical},
                   {"", "代码不能为空!", Icon::Critical}};
    for (const auto& r : refused) {
        hook.clear();
        w.txt[0]->setText(r.code);
        w.operate();
        EXPECT_EQ(hook.texts(), QStringList({r.message})) << r.code;
        EXPECT_EQ(hook.last()->icon, r.icon) << r.code;
    }
    EXPECT_EQ(snapshot(), before);

    // The worked example through the window; it stays open with the values.
    hook.clear();
    w.txt[0]->setText("02.01 ");
    w.txt[1]->setText("钢材");
    w.operate();
    EXPECT_EQ(hook.texts(), QStringList({"数据修改成功!"}));
    EXPECT_EQ(hook.last()->icon, Icon::Information);
    EXPECT_EQ(w.txt[0]->text(), "02.01");
    EXPECT_EQ(rowOf(3), "02.01.001|商品_钢材_螺纹钢|3|2|001");
    // The list's grid shows the item under its new code at once.
    QStringList codes;
    for (int r = 1; r < list->vsf1->rows(); ++r)
        codes << list->vsf1->text(r, 1);
    EXPECT_TRUE(codes.contains("02.01.001")) << codes.join(',').toStdString();
    EXPECT_FALSE(codes.contains("01.01.001"));
    // Rebuilt tree: the node moved under 02; the position selected before
    // (the third node from the top) is selected again.
    EXPECT_EQ(list->node("D2")->parent(), list->node("D4"));
    EXPECT_EQ(list->node("D2")->text(0), "02.01(钢材)");
    EXPECT_EQ(list->tv1->currentItem(), list->node("D4"));

    // A group deleted meanwhile: nothing loads.
    hook.clear();
    state().frmItem.txtFinterid = "77";
    frmParent gone(list.get());
    EXPECT_EQ(hook.texts(), QStringList({"数据读取错误!"}));
    EXPECT_EQ(hook.last()->icon, Icon::Critical);
    EXPECT_TRUE(gone.txt[0]->text().isEmpty());
    EXPECT_TRUE(gone.txt[1]->text().isEmpty());
}

// The list's group commands open the window modally with their hand-over.
TEST_F(FrmParentTest, TheListOpensTheWindow)
{
    example();
    auto list = openList();
    EXPECT_TRUE(list->MenuParentEditNew->isEnabled());
    EXPECT_TRUE(list->MenuParentEditUpdate->isEnabled());

    QStringList seen;
    auto act = [&](const QString& code, const QString& name) {
        QTimer::singleShot(0, [&seen, code, name] {
            auto* w = qobject_cast<frmParent*>(QApplication::activeModalWidget());
            ASSERT_NE(w, nullptr);
            seen << w->windowTitle() + ":" + w->txt[0]->text();
            w->txt[0]->setText(code);
            w->txt[1]->setText(name);
            w->operate();
            w->cmdClose->click();
        });
    };
    act("06", "备件");
    list->newGroup();
    list->tv1->setCurrentItem(list->node("D4"));
    act("02", "货品");
    list->editGroup();
    EXPECT_EQ(seen, QStringList({"工程类别新增:", "工程类别修改:02"}));
    EXPECT_EQ(hook.texts(), QStringList({"数据保存成功!", "数据修改成功!"}));
    EXPECT_EQ(rowOf(4), "02|货品|1|0|02");
    EXPECT_EQ(count("SELECT COUNT(*) AS n FROM tblItem WHERE fNumber = '06' AND fIsDetail = 0"), 1);
}

} // namespace
