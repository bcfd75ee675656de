// The item card on a real account set: a user class with references to
// items, to basic data and to units, a number, a date and a required text
// field. Building, loading, the value list and the look-up, navigation, the
// modes and the save command with the item list brought up to date.
#include "components/basic-info/entryclasses.h"
#include "components/basic-info/item-classes/itemclasses.h"
#include "components/basic-info/item-classes/itemfields.h"
#include "components/basic-info/items/frmbasicinfo.h"
#include "components/basic-info/items/frmbasicinfolist.h"
#include "components/basic-info/tests/itemclass_fixture.h"
#include "platform/ui/entrygrid.h"
#include "platform/ui/listgrid.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

using namespace qz;
using basicinfo::frmBasicInfo;
using basicinfo::frmBasicInfoList;
using basicinfo::state;
using ui::Icon;

namespace {

constexpr int kClass = 100;
constexpr int V = frmBasicInfo::ColValue;

// Rows of the card of class 100.
enum Row { RCode = 1, RName, RCust, RArea, RQty, RStart, RUnitGroup, RUnit, RNote };

class ItemCardTest : public classtest::ProjectClassFixture {
protected:
    void SetUp() override
    {
        ProjectClassFixture::SetUp();
        addField("单位组", "fUnitParentId", basicinfo::kFieldText, 7, 0);
        addField("单位", "FUnit", basicinfo::kFieldText, 7, 0);
        addField("备注", "FNote", basicinfo::kFieldText, 0, 0, {}, {}, {}, 1);

        item(500, 1, "C", "客户组", 0, 0);
        item(501, 1, "C01", "甲公司", 500, 1, 2);
        conn.execute("INSERT INTO tblSubType (fItemId, fNumber, fName, fItemClassId) VALUES (601, 'D01', '华东', 200)");
        item(701, 7, "箱组", "箱组", 0, 0);
        item(711, 7, "箱", "箱", 701, 1, 2);
        item(712, 7, "件", "件", 701, 1, 2);
        item(702, 7, "重量", "重量", 0, 0);
        item(721, 7, "千克", "千克", 702, 1, 2);
        item(731, 7, "个", "个", 0, 1);

        item(1001, kClass, "01", "一组", 0, 0, 1, "East");
        item(2001, kClass, "01.001", "泵", 1001, 1, 2);
        conn.execute("INSERT INTO tblSelfGC (fitemid, fnumber, fname, FCust, FArea, FQty, FStart, fUnitParentId,"
                     " FUnit, FNote) VALUES (2001, '01.001', '泵', 501, 601, 12.5, ?, 701, 712, '甲')",
                     {QDateTime(QDate(2020, 3, 1), QTime(0, 0))});
        item(2002, kClass, "02", "阀", 0, 1);
        conn.execute("INSERT INTO tblSelfGC (fitemid, fnumber, fname, FNote) VALUES (2002, '02', '阀', '乙')");
        item(2003, kClass, "03", "管", 0, 1);
        conn.execute("INSERT INTO tblSelfGC (fitemid, fnumber, fname, FNote) VALUES (2003, '03', '管', '丙')");

        state().frmItem.txtIsUpdate = "0";
    }

    void item(int id, int cls, const QString& number, const QString& name, int parent, int detail, int depth = 1,
              const QString& fullName = {})
    {
        conn.execute("INSERT INTO tblItem (fItemId, fNumber, fName, fFullName, fItemClassId, fParentId, fIsDetail,"
                     " fDepth, fIsLock) VALUES (?, ?, ?, ?, ?, ?, ?, ?, 0)",
                     {id, number, name, fullName.isEmpty() ? name : fullName, cls, parent, detail, depth});
    }

    std::unique_ptr<frmBasicInfo> openNew(frmBasicInfoList* list = nullptr)
    {
        state().frmItem.txtIsUpdate = "0";
        return std::make_unique<frmBasicInfo>(list);
    }
    std::unique_ptr<frmBasicInfo> openItem(const QString& id, const QStringList& listed,
                                           frmBasicInfoList* list = nullptr)
    {
        state().gListItemIds = listed;
        state().frmItem.txtIsUpdate = "1";
        state().frmItem.txtFinterid = id;
        return std::make_unique<frmBasicInfo>(list);
    }
    static QStringList values(const frmBasicInfo& w, int col = V)
    {
        QStringList out;
        for (int r = 1; r <= w.fps1->rowCount(); ++r)
            out << w.fps1->text(col, r);
        return out;
    }
    static QStringList offered(const frmBasicInfo& w)
    {
        QStringList out;
        for (int i = 0; i < w.listInfo->count(); ++i)
            out << w.listInfo->itemText(i);
        return out;
    }
    static QString navState(const frmBasicInfo& w)
    {
        QString s;
        for (const char* key : {"First", "Back", "Next", "End"})
            s += w.button(key)->isVisible() ? (w.button(key)->isEnabled() ? "1" : "0") : "-";
        return s;
    }
    void fill(frmBasicInfo& w, const QString& code, const QString& name, const QString& note)
    {
        w.fps1->setText(V, RCode, code);
        w.fps1->setText(V, RName, name);
        w.fps1->setText(V, RNote, note);
    }
    int rows(const QString& sql, const QVariantList& params = {}) { return count(sql, params); }
};

TEST_F(ItemCardTest, BuildsOneRowPerFieldWithTheFullNameLeftOut)
{
    // A class with only the three fixed rows: code and name.
    const char* fixed[][2] = {{"代码", "fNumber"}, {"名称", "fName"}, {"全名", "ffullname"}};
    for (int i = 0; i < 3; ++i)
        conn.execute("INSERT INTO tblTableInfo (finterid, fitemclassid, fname, fFieldName, fFieldType, fIsNull)"
                     " VALUES (?, 101, ?, ?, 1, 1)",
                     {i + 1, QString::fromUtf8(fixed[i][0]), QString::fromUtf8(fixed[i][1])});
    state().frmItem.txtFItemClassId = "101";
    state().frmItem.txtTable = "tblSelfSB";
    auto two = openNew();
    ASSERT_EQ(two->fps1->rowCount(), 2);
    EXPECT_EQ(values(*two, frmBasicInfo::ColCaption), QStringList({"代码", "名称"}));
    EXPECT_EQ(values(*two, frmBasicInfo::ColFieldName), QStringList({"fNumber", "fName"}));

    state().frmItem.txtFItemClassId = "100";
    state().frmItem.txtTable = "tblSelfGC";
    auto w = openNew();
    EXPECT_EQ(values(*w, frmBasicInfo::ColCaption),
              QStringList({"代码", "名称", "客户", "地区", "数量", "开工", "单位组", "单位", "备注"}));
    EXPECT_EQ(values(*w, frmBasicInfo::ColType), QStringList({"1", "1", "1", "1", "13", "0", "1", "1", "1"}));
    EXPECT_EQ(values(*w, frmBasicInfo::ColValueClass), QStringList({"", "", "1", "200", "", "", "7", "7", ""}));
    EXPECT_EQ(values(*w, frmBasicInfo::ColIsNull), QStringList({"1", "1", "0", "0", "0", "0", "0", "0", "1"}));
    EXPECT_EQ(w->fps1->text(frmBasicInfo::ColItemType, RArea), "1");
    EXPECT_EQ(w->fps1->headerText(frmBasicInfo::ColCaption), "项目");
    EXPECT_EQ(w->fps1->headerText(frmBasicInfo::ColRefId), "内部ID");
    EXPECT_EQ(w->fps1->headerText(frmBasicInfo::ColItemType), "核算项目类别");
    EXPECT_FALSE(w->fps1->isColumnHidden(frmBasicInfo::ColCaption));
    EXPECT_FALSE(w->fps1->isColumnHidden(V));
    for (int c = frmBasicInfo::ColFieldName; c <= frmBasicInfo::ColCount; ++c)
        EXPECT_TRUE(w->fps1->isColumnHidden(c)) << c;

    // Value cells by type; a new card starts empty although 数量 has a default.
    EXPECT_EQ(w->fps1->cellType(V, RStart).kind, ui::CellKind::Date);
    EXPECT_EQ(w->fps1->cellType(V, RQty).kind, ui::CellKind::Number);
    EXPECT_EQ(w->fps1->cellType(V, RQty).decimals, 2);
    EXPECT_EQ(values(*w), QStringList(9, QString()));
    EXPECT_EQ(w->windowTitle(), "工程新增");
    EXPECT_EQ(navState(*w), "----");
    EXPECT_TRUE(w->button("Parent")->isEnabled());
    EXPECT_FALSE(w->listInfo->isVisible());
}

TEST_F(ItemCardTest, ANumberCellRefusesAValueAboveItsMaximum)
{
    auto w = openNew();
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
    w->fps1->setFocus();
    w->fps1->setActiveCell(V, RQty);
    for (QChar c : QStringLiteral("150"))
        QTest::keyClick(w->fps1->editor() ? w->fps1->editor() : w->fps1->view(), c.toLatin1());
    w->fps1->commitEdit();
    EXPECT_EQ(w->fps1->text(V, RQty), "15.00");
    EXPECT_LE(w->fps1->value(V, RQty), Decimal(100));
}

TEST_F(ItemCardTest, LoadsTheItemWithItsReferencesAndSetsTheNavigation)
{
    auto w = openItem("2001", {"2001", "2002", "2003"});
    EXPECT_TRUE(hook.messages().isEmpty());
    EXPECT_EQ(w->windowTitle(), "工程修改");
    EXPECT_FALSE(w->button("Parent")->isEnabled());
    EXPECT_EQ(values(*w), QStringList({"01.001", "泵", "甲公司", "华东", "12.50", "2020-03-01", "箱组", "件", "甲"}));
    EXPECT_EQ(w->fps1->tag(V, RCust), "C01");
    EXPECT_EQ(w->fps1->text(frmBasicInfo::ColRefId, RCust), "501");
    EXPECT_EQ(w->fps1->tag(V, RArea), "D01");
    EXPECT_EQ(w->fps1->text(frmBasicInfo::ColRefId, RArea), "601");
    EXPECT_EQ(w->unitGroupId(), 701);
    EXPECT_EQ(navState(*w), "0011");

    // Step through the list: a NULL reference shows nothing and holds id 0.
    w->toolbarClicked("Next");
    EXPECT_EQ(state().frmItem.txtFinterid, "2002");
    EXPECT_EQ(state().gListIndex, 1);
    EXPECT_EQ(values(*w).mid(0, 4), QStringList({"02", "阀", "", ""}));
    EXPECT_EQ(w->fps1->text(frmBasicInfo::ColRefId, RCust), "0");
    EXPECT_EQ(w->fps1->tag(V, RCust), "");
    EXPECT_EQ(navState(*w), "1111");
    w->toolbarClicked("End");
    EXPECT_EQ(w->fps1->text(V, RCode), "03");
    EXPECT_EQ(navState(*w), "1100");
    w->toolbarClicked("Back");
    EXPECT_EQ(w->fps1->text(V, RCode), "02");
    w->toolbarClicked("First");
    EXPECT_EQ(w->fps1->text(V, RCode), "01.001");
    EXPECT_EQ(navState(*w), "0011");
    EXPECT_EQ(state().frmItem.txtIsUpdate, "1");

    // A list of one item: all four are off.
    auto one = openItem("2003", {"2003"});
    EXPECT_EQ(navState(*one), "0000");

    // A position past 32,767 in a long list moves like any other.
    QStringList many(40000, QStringLiteral("2001"));
    many[33000] = "2002";
    many[33001] = "2003";
    auto far = openItem("2002", many);
    EXPECT_EQ(state().gListIndex, 33000);
    EXPECT_EQ(navState(*far), "1111");
    far->toolbarClicked("Next");
    EXPECT_EQ(state().gListIndex, 33001);
    EXPECT_EQ(far->fps1->text(V, RCode), "03");
}

TEST_F(ItemCardTest, AMissingItemIsAReadError)
{
    auto w = openItem("2001", {"2001", "2002"});
    conn.execute("DELETE FROM tblSelfGC WHERE fitemid = 2002");
    hook.clear();
    w->toolbarClicked("Next");
    ASSERT_TRUE(hook.last());
    EXPECT_EQ(hook.last()->text, "数据读取错误！");
    EXPECT_EQ(hook.last()->icon, Icon::Critical);
    EXPECT_EQ(hook.last()->title, "资料标题");
    EXPECT_EQ(w->fps1->text(V, RCode), "01.001"); // what it showed

    hook.clear();
    auto gone = openItem("9999", {"2001"});
    EXPECT_EQ(hook.texts(), QStringList({"数据读取错误！"}));
    EXPECT_EQ(values(*gone), QStringList(9, QString()));
}

TEST_F(ItemCardTest, TheLookUpTakesAnyCodeOfTheClassAndEmptiesAnUnknownOne)
{
    auto w = openNew();
    // An unknown code: emptied, the caption's message, no list for the next row.
    w->fps1->setText(V, RCust, "C99");
    w->fps1->setText(frmBasicInfo::ColRefId, RCust, "501");
    w->fps1->setTag(V, RCust, "C01");
    w->fps1_LeaveCell(V, RCust, V, RArea);
    ASSERT_TRUE(hook.last());
    EXPECT_EQ(hook.last()->text, "客户输入错误!");
    EXPECT_EQ(hook.last()->icon, Icon::Critical);
    EXPECT_EQ(w->fps1->text(V, RCust), "");
    EXPECT_EQ(w->fps1->tag(V, RCust), "");
    EXPECT_EQ(w->fps1->text(frmBasicInfo::ColRefId, RCust), "");
    EXPECT_FALSE(w->listInfo->isVisibleTo(w.get()));

    // A group code is accepted although the list offers leaf rows only;
    // codes compare without regard to letter case.
    hook.clear();
    const struct {
        const char* typed;
        const char* name;
        const char* tag;
        const char* id;
    } cases[] = {{"C", "客户组", "C", "500"}, {"c01", "甲公司", "C01", "501"}, {" C01 ", "甲公司", "C01", "501"}};
    for (const auto& c : cases) {
        w->fps1->setText(V, RCust, c.typed);
        w->fps1_LeaveCell(V, RCust, V, RArea);
        EXPECT_EQ(w->fps1->text(V, RCust), c.name) << c.typed;
        EXPECT_EQ(w->fps1->tag(V, RCust), c.tag) << c.typed;
        EXPECT_EQ(w->fps1->text(frmBasicInfo::ColRefId, RCust), c.id) << c.typed;
    }
    EXPECT_TRUE(hook.messages().isEmpty());
    // Moving into a reference row opens its list there: basic-data entries.
    EXPECT_TRUE(w->listInfo->isVisibleTo(w.get()));
    EXPECT_EQ(offered(*w), QStringList({"D01"}));
    // Into a plain row: the list goes away.
    w->fps1_LeaveCell(V, RArea, V, RQty);
    EXPECT_FALSE(w->listInfo->isVisibleTo(w.get()));

    // The list of an item reference offers leaf rows only, set to the stored code.
    EXPECT_TRUE(w->isShowList(V, RCust));
    EXPECT_EQ(offered(*w), QStringList({"C01"}));
    EXPECT_EQ(w->listInfo->currentText(), "C01");
    EXPECT_FALSE(w->isShowList(V, RName));
    EXPECT_FALSE(w->isShowList(frmBasicInfo::ColCaption, RCust));
    // Emptying the cell drops the reference.
    w->fps1->setText(V, RCust, " ");
    w->fps1_LeaveCell(V, RCust, V, RArea);
    EXPECT_EQ(w->fps1->tag(V, RCust), "");
    EXPECT_EQ(w->fps1->text(frmBasicInfo::ColRefId, RCust), "");
    EXPECT_TRUE(hook.messages().isEmpty());
}

TEST_F(ItemCardTest, TheUnitFieldOffersTheUnitsOfTheChosenGroup)
{
    auto w = openNew();
    EXPECT_TRUE(w->isShowList(V, RUnit));
    EXPECT_EQ(offered(*w), QStringList({"个"})); // no group chosen: units without a group
    EXPECT_TRUE(w->isShowList(V, RUnitGroup));
    EXPECT_EQ(offered(*w), QStringList({"箱组", "重量"}));
    EXPECT_EQ(w->listInfo->currentText(), "箱组"); // no stored group: the first offered

    w->fps1->setText(V, RUnitGroup, "重量");
    w->fps1_LeaveCell(V, RUnitGroup, V, RUnit);
    EXPECT_EQ(w->unitGroupId(), 702);
    EXPECT_EQ(offered(*w), QStringList({"千克"}));
    // The look-up of a unit is not narrowed: a unit of another group is taken.
    w->fps1->setText(V, RUnit, "箱");
    w->fps1_LeaveCell(V, RUnit, V, RNote);
    EXPECT_EQ(w->fps1->text(frmBasicInfo::ColRefId, RUnit), "711");
    // An unknown group empties the chosen group.
    w->fps1->setText(V, RUnitGroup, "无此组");
    w->fps1_LeaveCell(V, RUnitGroup, V, RUnit);
    EXPECT_EQ(hook.lastText(), "单位组输入错误!");
    EXPECT_EQ(w->unitGroupId(), 0);

    // A loaded item's group decides its unit list.
    auto item = openItem("2001", {"2001"});
    EXPECT_TRUE(item->isShowList(V, RUnit));
    EXPECT_EQ(offered(*item), QStringList({"件", "箱"}));
    EXPECT_EQ(item->listInfo->currentText(), "件");
}

TEST_F(ItemCardTest, EnterInTheListTakesItsCodeAndMovesDown)
{
    auto w = openNew();
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
    w->fps1->setActiveCell(V, RCust);
    ASSERT_TRUE(w->isShowList(V, RCust));
    w->listInfo->setEditText("C01");
    w->listInfo_KeyDown(Qt::Key_Return);
    EXPECT_EQ(w->fps1->text(V, RCust), "甲公司");
    EXPECT_EQ(w->fps1->text(frmBasicInfo::ColRefId, RCust), "501");
    EXPECT_EQ(w->fps1->activeRow(), int(RArea));
    EXPECT_TRUE(w->listInfo->isVisibleTo(w.get()));
    EXPECT_EQ(offered(*w), QStringList({"D01"}));

    // Typing reaches the cell under the list; text that begins no code goes
    // back to the text before it.
    QTest::keyClicks(w->listInfo->lineEdit(), "d01");
    EXPECT_EQ(w->listInfo->currentText(), "d01");
    EXPECT_EQ(w->fps1->text(V, RArea), "d01");
    QTest::keyClicks(w->listInfo->lineEdit(), "x");
    EXPECT_EQ(w->listInfo->currentText(), "d01");
    EXPECT_EQ(w->fps1->text(V, RArea), "d01");
    // Leaving the cell looks the typed code up.
    w->fps1_LeaveCell(V, RArea, V, RQty);
    EXPECT_EQ(w->fps1->text(V, RArea), "华东");
    EXPECT_EQ(w->fps1->text(frmBasicInfo::ColRefId, RArea), "601");
    EXPECT_TRUE(hook.messages().isEmpty());
}

TEST_F(ItemCardTest, SavesANewItemAndThenChangesItWithSaveAndNewOff)
{
    state().gNewAfterSave = false;
    auto w = openNew();
    EXPECT_FALSE(w->MenuNewAfterSave->isChecked());
    fill(*w, "01.002", "上海", "备");
    w->fps1->setText(V, RQty, "5");
    w->MenuSave_Click();
    EXPECT_EQ(hook.texts(), QStringList({"数据保存成功!"}));
    EXPECT_EQ(state().frmItem.txtIsUpdate, "1");
    EXPECT_EQ(w->windowTitle(), "工程修改");
    const db::Recordset rs = conn.query("SELECT fItemId, fParentId, fDepth, fFullName, fShortNumber FROM tblItem"
                                        " WHERE fNumber = '01.002'");
    ASSERT_EQ(rs.count(), 1);
    EXPECT_EQ(state().frmItem.txtFinterid, rs.text(0, "fItemId"));
    EXPECT_EQ(rs.toInt(0, "fParentId"), 1001);
    EXPECT_EQ(rs.toInt(0, "fDepth"), 2);
    EXPECT_EQ(rs.text(0, "fFullName"), "East_上海");
    EXPECT_EQ(rs.text(0, "fShortNumber"), "002");

    // The second save changes that item: one row, not two.
    hook.clear();
    w->fps1->setText(V, RName, "上海二");
    w->MenuSave_Click();
    EXPECT_EQ(hook.texts(), QStringList({"数据修改成功!"}));
    EXPECT_EQ(rows("SELECT COUNT(*) AS n FROM tblItem WHERE fNumber = '01.002'"), 1);
    EXPECT_EQ(rows("SELECT COUNT(*) AS n FROM tblItem WHERE fName = '上海二'"), 1);
    EXPECT_EQ(rows("SELECT COUNT(*) AS n FROM tblSelfGC WHERE fname = '上海二'"), 1);
    EXPECT_EQ(w->fps1->text(V, RCode), "01.002"); // the card stays on it
}

TEST_F(ItemCardTest, SaveAndNewEmptiesTheCardAndItsMarkFollowsTheSetting)
{
    ASSERT_TRUE(state().gNewAfterSave);
    auto w = openNew();
    EXPECT_TRUE(w->MenuNewAfterSave->isChecked());
    w->MenuNewAfterSave_Click();
    EXPECT_FALSE(state().gNewAfterSave);
    EXPECT_FALSE(w->MenuNewAfterSave->isChecked());
    w->MenuNewAfterSave_Click();
    EXPECT_TRUE(state().gNewAfterSave);
    EXPECT_TRUE(w->MenuNewAfterSave->isChecked());

    fill(*w, "04", "新件", "备");
    w->fps1->setText(V, RCust, "C01");
    w->fps1->setActiveCell(V, RCust);
    w->MenuSave_Click(); // the typed code is looked up before the save
    EXPECT_EQ(hook.texts(), QStringList({"数据保存成功!"}));
    EXPECT_EQ(rows("SELECT COUNT(*) AS n FROM tblSelfGC WHERE fnumber = '04' AND FCust = 501"), 1);
    EXPECT_EQ(values(*w), QStringList(9, QString()));
    EXPECT_EQ(values(*w, frmBasicInfo::ColRefId), QStringList(9, QString()));
    EXPECT_EQ(w->fps1->tag(V, RCust), "");
    EXPECT_EQ(w->windowTitle(), "工程新增");
    EXPECT_EQ(state().frmItem.txtIsUpdate, "0");

    // A card opened for a change: saved, then emptied for a new entry.
    hook.clear();
    auto c = openItem("2002", {"2002"});
    c->fps1->setText(V, RName, "阀门");
    c->MenuSave_Click();
    EXPECT_EQ(hook.texts(), QStringList({"数据修改成功!"}));
    EXPECT_EQ(state().frmItem.txtIsUpdate, "0");
    EXPECT_EQ(c->windowTitle(), "工程新增");
    EXPECT_EQ(c->fps1->text(V, RCode), "");
}

TEST_F(ItemCardTest, RequiredValuesAndGroupMode)
{
    auto w = openNew();
    fill(*w, "05", "五", "");
    w->MenuSave_Click();
    ASSERT_TRUE(hook.last());
    EXPECT_EQ(hook.texts(), QStringList({"备注不能为空!"}));
    EXPECT_EQ(hook.last()->icon, Icon::Warning);
    EXPECT_EQ(w->fps1->activeRow(), int(RNote));
    EXPECT_EQ(rows("SELECT COUNT(*) AS n FROM tblItem WHERE fNumber = '05'"), 0);

    // Group mode hides the rows from 3 on; their required values do not count.
    hook.clear();
    w->toolbarClicked("Parent");
    EXPECT_TRUE(w->groupMode());
    EXPECT_TRUE(w->button("Parent")->isChecked());
    EXPECT_EQ(w->windowTitle(), "工程类别新增");
    EXPECT_FALSE(w->fps1->view()->isRowHidden(RName - 1));
    EXPECT_TRUE(w->fps1->view()->isRowHidden(RCust - 1));
    EXPECT_TRUE(w->fps1->view()->isRowHidden(RNote - 1));
    fill(*w, "05", "一组", "");
    w->MenuSave_Click();
    EXPECT_EQ(hook.texts(), QStringList({"数据保存成功!"})); // the name repeats without a question
    EXPECT_EQ(rows("SELECT COUNT(*) AS n FROM tblItem WHERE fNumber = '05' AND fIsDetail = 0"), 1);
    EXPECT_EQ(rows("SELECT COUNT(*) AS n FROM tblSelfGC WHERE fnumber = '05'"), 0);
    EXPECT_EQ(values(*w), QStringList(9, QString()));
    EXPECT_TRUE(w->groupMode()); // stays for the next group
    EXPECT_EQ(w->windowTitle(), "工程类别新增");

    // Back to item entry; "新增" and "复制" keep the mode and reset the caption.
    w->toolbarClicked("Parent");
    EXPECT_FALSE(w->groupMode());
    EXPECT_FALSE(w->fps1->view()->isRowHidden(RNote - 1));
    EXPECT_EQ(w->windowTitle(), "工程新增");

    auto c = openItem("2002", {"2002"});
    EXPECT_FALSE(c->button("Parent")->isEnabled());
    c->toolbarClicked("Copy");
    EXPECT_EQ(state().frmItem.txtIsUpdate, "0");
    EXPECT_TRUE(c->button("Parent")->isEnabled());
    EXPECT_EQ(c->windowTitle(), "工程新增");
    EXPECT_EQ(c->fps1->text(V, RName), "阀");
    c->toolbarClicked("New");
    EXPECT_EQ(c->fps1->text(V, RName), "");
}

TEST_F(ItemCardTest, AfterASaveTheListShowsTheSameSearchAndKeepsItsRow)
{
    state().frmItem.txtFindValue = "0";
    state().frmItem.paramFilter = basicinfo::itemSearchFilter("0", {});
    frmBasicInfoList list;
    list.load();
    ASSERT_EQ(state().frmItem.txtStatus, "1");
    ASSERT_EQ(list.vsf1->rows(), 4); // header and three items
    list.vsf1->setRow(2);
    ASSERT_EQ(list.vsf1->text(2, 1), "02");

    auto w = openItem("2002", state().gListItemIds, &list);
    w->fps1->setText(V, RName, "阀门");
    w->MenuSave_Click();
    EXPECT_EQ(hook.texts(), QStringList({"数据修改成功!"}));
    EXPECT_EQ(list.vsf1->rows(), 4);
    EXPECT_EQ(list.vsf1->row(), 2);
    EXPECT_EQ(list.vsf1->text(2, 2), "阀门");

    // A new group refills the tree and keeps the selected node's position.
    list.tv1->setCurrentItem(list.node("D1001"));
    auto g = openNew(&list);
    g->toolbarClicked("Parent");
    fill(*g, "00", "前组", "");
    g->MenuSave_Click();
    ASSERT_TRUE(list.node("D1001"));
    EXPECT_EQ(list.tv1->topLevelItem(0)->childCount(), 2);
    EXPECT_EQ(list.tv1->currentItem(), list.tv1->topLevelItem(0)->child(0)); // the same position
}

// The list opened on its tree lists the whole class; before any click in
// the tree a save shows its item at once, new or renamed.
TEST_F(ItemCardTest, TheListShowsEverySaveBeforeAnyTreeClick)
{
    state().frmItem.txtFindValue = "";
    state().gCurrentGroupId = 1001; // left by an earlier list: this one starts on the whole class
    frmBasicInfoList list;
    list.load();
    ASSERT_EQ(state().frmItem.txtStatus, "0");
    ASSERT_EQ(list.vsf1->rows(), 4); // header and three items
    auto listed = [&list] {
        QStringList out;
        for (int r = 1; r < list.vsf1->rows(); ++r)
            out << list.vsf1->text(r, 1) + " " + list.vsf1->text(r, 2);
        return out;
    };

    state().gNewAfterSave = false;
    auto w = openNew(&list);
    fill(*w, "04", "阀体", "丁");
    w->MenuSave_Click();
    EXPECT_EQ(hook.texts(), QStringList({"数据保存成功!"}));
    EXPECT_EQ(listed(), QStringList({"01.001 泵", "02 阀", "03 管", "04 阀体"}));

    w->fps1->setText(V, RName, "阀盖"); // the card now changes the item just saved
    w->MenuSave_Click();
    EXPECT_EQ(hook.lastText(), "数据修改成功!");
    EXPECT_EQ(listed(), QStringList({"01.001 泵", "02 阀", "03 管", "04 阀盖"}));
}

TEST_F(ItemCardTest, TheListOpensTheCardForNewAndChange)
{
    state().frmItem.txtFindValue = "";
    frmBasicInfoList list;
    list.load();
    ASSERT_TRUE(list.MenuEditNew->isEnabled());
    QStringList seen;
    auto closeCard = [&] {
        QTimer::singleShot(0, [&] {
            auto* card = qobject_cast<frmBasicInfo*>(QApplication::activeModalWidget());
            seen << (card ? card->windowTitle() : QStringLiteral("none"));
            if (card)
                card->reject();
        });
    };
    closeCard();
    list.newItem();
    list.vsf1->selectRows(1, 1);
    closeCard();
    list.editItem();
    EXPECT_EQ(seen, QStringList({"工程新增", "工程修改"}));

    // In tree mode a save lists the group last clicked again.
    list.treeClicked(list.node("D1001"));
    ASSERT_EQ(list.vsf1->rows(), 2);
    auto w = openNew(&list);
    fill(*w, "01.002", "新泵", "备");
    w->MenuSave_Click();
    ASSERT_EQ(list.vsf1->rows(), 3);
    EXPECT_EQ(list.vsf1->text(2, 1), "01.002");
}

TEST_F(ItemCardTest, MoreThanTwentyReferencesLoadInOneQuery)
{
    // Four references already; eighteen more make 22, each under an alias of its own.
    for (int i = 1; i <= 18; ++i)
        addField(QString("客户%1").arg(i), QString("FRef%1").arg(i), basicinfo::kFieldText, i % 2 ? 1 : 200,
                 i % 2 ? 0 : 1);
    conn.execute("UPDATE tblSelfGC SET FRef17 = 501, FRef18 = 601 WHERE fitemid = 2001");
    auto w = openItem("2001", {"2001"});
    EXPECT_TRUE(hook.messages().isEmpty()) << hook.texts().join("|").toStdString();
    ASSERT_EQ(w->fps1->rowCount(), 27);
    EXPECT_EQ(w->fps1->text(V, 25), "");
    EXPECT_EQ(w->fps1->text(frmBasicInfo::ColRefId, 25), "0");
    EXPECT_EQ(w->fps1->text(V, 26), "甲公司");
    EXPECT_EQ(w->fps1->text(V, 27), "华东");
    EXPECT_EQ(w->fps1->tag(V, 27), "D01");

    // Enter in the list on the last row stays there, shows the name and reopens the list.
    w->fps1->setActiveCell(V, 27);
    ASSERT_TRUE(w->isShowList(V, 27));
    w->listInfo->setEditText("d01");
    w->listInfo_KeyDown(Qt::Key_Enter);
    EXPECT_EQ(w->fps1->activeRow(), 27);
    EXPECT_EQ(w->fps1->text(V, 27), "华东");
    EXPECT_TRUE(w->listInfo->isVisibleTo(w.get()));
    EXPECT_EQ(w->listInfo->currentText(), "D01");
}

TEST_F(ItemCardTest, AClassWithoutFieldsOfItsOwnKeepsCodeAndName)
{
    // The customers come with no field rows and no class table.
    state().frmItem.txtFItemClassId = "1";
    state().frmItem.txtTable = "";
    state().gRightArea = "Y1";
    state().gItemClassName = "客户";
    state().gNewAfterSave = false;
    auto w = openNew();
    EXPECT_EQ(values(*w, frmBasicInfo::ColCaption), QStringList({"代码", "名称"}));
    EXPECT_EQ(values(*w, frmBasicInfo::ColIsNull), QStringList({"1", "1"}));
    w->fps1->setText(V, 1, "C01.01");
    w->fps1->setText(V, 2, "乙公司");
    w->MenuSave_Click(); // an item is no parent
    EXPECT_EQ(hook.texts(), QStringList({"C01结点不存在!"}));
    EXPECT_EQ(rows("SELECT COUNT(*) AS n FROM tblItem WHERE fItemClassId = 1 AND fNumber = 'C01.01'"), 0);
    EXPECT_EQ(state().frmItem.txtIsUpdate, "0");
    hook.clear();
    w->fps1->setText(V, 1, "C.02");
    w->MenuSave_Click();
    EXPECT_EQ(hook.texts(), QStringList({"数据保存成功!"}));

    auto again = openItem(state().frmItem.txtFinterid, {state().frmItem.txtFinterid});
    EXPECT_EQ(values(*again), QStringList({"C.02", "乙公司"}));
}

TEST_F(ItemCardTest, ClickingThroughALoadedItemKeepsItsReferences)
{
    // A shown card driven by the mouse: the list over a reference cell opens
    // its drop-down; closing it brings the code to the cell, and leaving the
    // cell turns the code back into the name.
    auto w = openItem("2001", {"2001"});
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
    QWidget* vp = w->fps1->view()->viewport();
    QTest::mouseClick(vp, Qt::LeftButton, {}, w->fps1->cellRect(V, RCust).center());
    EXPECT_EQ(w->fps1->activeRow(), int(RCust));
    ASSERT_TRUE(w->listInfo->isVisible());
    EXPECT_EQ(w->listInfo->currentText(), "C01");
    w->listInfo->hidePopup(); // the drop-down closes (Escape, a click elsewhere)
    EXPECT_EQ(w->fps1->text(V, RCust), "C01");
    QTest::mouseClick(vp, Qt::LeftButton, {}, w->fps1->cellRect(V, RQty).center());
    EXPECT_EQ(w->fps1->activeRow(), int(RQty));
    EXPECT_EQ(w->fps1->text(V, RCust), "甲公司");
    EXPECT_EQ(w->fps1->text(frmBasicInfo::ColRefId, RCust), "501");
    EXPECT_FALSE(w->listInfo->isVisible());

    // Saving with the list open over a reference cell keeps the reference.
    QTest::mouseClick(vp, Qt::LeftButton, {}, w->fps1->cellRect(V, RArea).center());
    ASSERT_TRUE(w->listInfo->isVisible());
    state().gNewAfterSave = false;
    w->MenuSave_Click();
    EXPECT_EQ(hook.texts(), QStringList({"数据修改成功!"}));
    EXPECT_EQ(rows("SELECT COUNT(*) AS n FROM tblSelfGC WHERE fitemid = 2001 AND FCust = 501 AND FArea = 601"), 1);
    EXPECT_EQ(w->fps1->text(V, RArea), "华东");
}

TEST_F(ItemCardTest, RefusedAndFailedSavesChangeNothing)
{
    // Without the right "04" a copy of an item is not saved, and nothing is said.
    auto w = openItem("2002", {"2002"});
    state().gLoginUserId = "99";
    w->toolbarClicked("Copy");
    w->fps1->setText(V, RCode, "06");
    w->MenuSave_Click();
    EXPECT_TRUE(hook.messages().isEmpty());
    EXPECT_EQ(rows("SELECT COUNT(*) AS n FROM tblItem WHERE fNumber = '06'"), 0);
    EXPECT_EQ(state().frmItem.txtIsUpdate, "0");
    EXPECT_EQ(w->fps1->text(V, RCode), "06");

    // A change of an item another desktop deleted meanwhile: a read error, no success.
    state().gLoginUserId = "1";
    auto c = openItem("2003", {"2003"});
    conn.execute("DELETE FROM tblItem WHERE fItemId = 2003");
    conn.execute("DELETE FROM tblSelfGC WHERE fitemid = 2003");
    c->fps1->setText(V, RName, "管子");
    c->MenuSave_Click();
    EXPECT_EQ(hook.texts(), QStringList({"数据读取错误！"}));
    EXPECT_EQ(hook.last()->icon, Icon::Critical);
    EXPECT_EQ(rows("SELECT COUNT(*) AS n FROM tblItem WHERE fItemId = 2003"), 0);
    EXPECT_EQ(state().frmItem.txtIsUpdate, "1");
    EXPECT_EQ(c->fps1->text(V, RName), "管子");
}

} // namespace
