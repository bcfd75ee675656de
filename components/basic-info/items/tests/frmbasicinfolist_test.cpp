// The item list and picker on a real account set: a user class with a
// reference to items, a reference to basic data, a number and a date field;
// its columns, rows, search, tree, picker hand-over, commands, export and
// printout.
#include "common/callerkeys.h"
#include "components/basic-info/entryclasses.h"
#include "components/basic-info/item-classes/itemclasses.h"
#include "components/basic-info/item-classes/itemfields.h"
#include "components/basic-info/item-classes/listcolumns.h"
#include "components/basic-info/items/frmbasicinfolist.h"
#include "components/basic-info/items/itemlist.h"
#include "components/basic-info/tests/itemclass_fixture.h"
#include "platform/office/gridexport.h"
#include "platform/office/tests/xlsxread.h"
#include "platform/report/gridprint.h"
#include "platform/testkit/modalkeys.h"
#include "platform/ui/listgrid.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QMenu>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>

using namespace qz;
using basicinfo::frmBasicInfoList;
using basicinfo::state;
using ui::Icon;

namespace {

constexpr int kClass = 100;

class ItemListTest : public classtest::ProjectClassFixture {
protected:
    void SetUp() override
    {
        ProjectClassFixture::SetUp();
        item(501, 1, "C01", "甲公司", 0, 1);
        conn.execute("INSERT INTO tblSubType (fItemId, fNumber, fName, fItemClassId) VALUES (601, 'D01', '华东', 200)");
        item(1001, kClass, "01", "一组", 0, 0);
        item(1002, kClass, "01.01", "子组", 1001, 0, 2);
        item(2001, kClass, "01.001", "泵", 1001, 1, 2, 0);
        classRow(2001, "01.001", "泵", 501, 601, "0", "2020-03-01 00:00:00");
        item(2002, kClass, "01.01.001", "阀", 1002, 1, 3, 1);
        classRow(2002, "01.01.001", "阀", QVariant(), 999, "12.5", QVariant());
        item(2003, kClass, "0007", "管'%_", 0, 1, 1, QVariant());
        classRow(2003, "0007", "管'%_", QVariant(), QVariant(), QVariant(), QVariant());
        item(2004, kClass, "02", "a%b", 0, 1, 1, 0);
        classRow(2004, "02", "a%b", QVariant(), QVariant(), "3", QVariant());
    }
    // The cards' openers as the library sets them; tests that stub them get them back.
    const frmBasicInfoList::CardOpener itemCard_ = frmBasicInfoList::itemCardOpener();
    const frmBasicInfoList::CardOpener groupCard_ = frmBasicInfoList::groupCardOpener();
    void TearDown() override
    {
        frmBasicInfoList::itemCardOpener() = itemCard_;
        frmBasicInfoList::groupCardOpener() = groupCard_;
        ItemClassFixture::TearDown();
    }

    void item(int id, int cls, const QString& number, const QString& name, int parent, int detail, int depth = 1,
              const QVariant& lock = 0)
    {
        conn.execute("INSERT INTO tblItem (fItemId, fNumber, fName, fFullName, fItemClassId, fParentId, fIsDetail,"
                     " fDepth, fIsLock) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
                     {id, number, name, name + "全", cls, parent, detail, depth, lock});
    }
    void classRow(int id, const QString& number, const QString& name, const QVariant& cust, const QVariant& area,
                  const QVariant& qty, const QVariant& start)
    {
        conn.execute("INSERT INTO tblSelfGC (fitemid, fnumber, fname, FCust, FArea, FQty, FStart)"
                     " VALUES (?, ?, ?, ?, ?, ?, ?)",
                     {id, number, name, cust, area, qty.isNull() ? QVariant() : QVariant(qty.toString().toDouble()),
                      start.isNull() ? QVariant() : QVariant(QDateTime::fromString(start.toString(), "yyyy-MM-dd HH:mm:ss"))});
    }

    std::unique_ptr<frmBasicInfoList> open()
    {
        auto w = std::make_unique<frmBasicInfoList>();
        w->load();
        return w;
    }
    static QStringList column(const frmBasicInfoList& w, int col)
    {
        QStringList out;
        for (int r = 1; r < w.vsf1->rows(); ++r)
            out << w.vsf1->text(r, col);
        return out;
    }
    static QStringList codes(const frmBasicInfoList& w) { return column(w, 1); }
    static void search(frmBasicInfoList& w, const QString& key, const QString& text)
    {
        const int at = w.cmbList->findText(key);
        ASSERT_GE(at, 0) << key.toStdString();
        w.cmbList->setCurrentIndex(at);
        w.txtFind->setText(text);
        w.search();
    }
    int lockOf(int id)
    {
        return count("SELECT COALESCE(fIsLock, -1) AS n FROM tblItem WHERE fItemId = ?", {id});
    }
};

TEST_F(ItemListTest, ColumnsFollowTheFieldsAndReferencesShowCodeAndName)
{
    auto w = open();
    const QStringList headers = [&] {
        QStringList h;
        for (int c = 1; c < w->vsf1->cols(); ++c)
            h << w->vsf1->text(0, c);
        return h;
    }();
    EXPECT_EQ(headers, QStringList({"代码", "名称", "全名", "客户代码", "客户", "地区代码", "地区", "数量", "开工"}));
    EXPECT_EQ(w->vsf1->colKey(4), "FCustNumber");
    EXPECT_EQ(w->vsf1->colKey(7), "FAreaName");
    EXPECT_EQ(w->vsf1->colAlignment(8), ui::Align::RightCenter);
    EXPECT_EQ(w->vsf1->colAlignment(9), ui::Align::CenterCenter);
    EXPECT_EQ(w->vsf1->colAlignment(4), ui::Align::LeftCenter);
    // Without a list setup: code, name and full name at 2000 twips, the rest hidden.
    EXPECT_TRUE(w->vsf1->colHidden(0));
    for (int c = 1; c < w->vsf1->cols(); ++c) {
        EXPECT_EQ(w->vsf1->colHidden(c), c > 3) << c;
        if (c <= 3) {
            EXPECT_EQ(w->vsf1->colWidth(c), 2000);
        }
    }

    // Tree mode: every item of the class, by code; groups never listed.
    EXPECT_FALSE(w->searchMode());
    EXPECT_EQ(codes(*w), QStringList({"0007", "01.001", "01.01.001", "02"}));
    EXPECT_EQ(column(*w, 0), QStringList({"2003", "2001", "2002", "2004"}));
    EXPECT_EQ(state().gListItemIds, QStringList({"2003", "2001", "2002", "2004"}));
    EXPECT_EQ(w->vsf1->row(), 1);
    // The references: one to items, one to basic data; empty and dangling show empty.
    const int pump = 2, valve = 3;
    EXPECT_EQ(w->vsf1->text(pump, 3), "泵全");
    EXPECT_EQ(w->vsf1->text(pump, 4), "C01");
    EXPECT_EQ(w->vsf1->text(pump, 5), "甲公司");
    EXPECT_EQ(w->vsf1->text(pump, 6), "D01");
    EXPECT_EQ(w->vsf1->text(pump, 7), "华东");
    EXPECT_EQ(w->vsf1->text(pump, 8), "0");
    EXPECT_EQ(w->vsf1->text(pump, 9), "2020-03-01");
    for (int c = 4; c <= 7; ++c)
        EXPECT_EQ(w->vsf1->text(valve, c), "") << c;
    EXPECT_EQ(w->vsf1->text(valve, 8), "12.5");
    // The locked item in dark red; the others in the default colour.
    EXPECT_EQ(w->vsf1->data().foreColor(valve, 1), QColor(175, 0, 0));
    EXPECT_FALSE(w->vsf1->data().foreColor(pump, 1).isValid());

    // The shown columns of the list setup, with their widths.
    QVector<basicinfo::ListColumnRow> rows = basicinfo::listColumnKeys(conn, kClass);
    for (basicinfo::ListColumnRow& r : rows) {
        r.shown = r.key == "fNumber" || r.key.compare("fareaname", Qt::CaseInsensitive) == 0;
        r.width = "1500";
    }
    basicinfo::saveListColumns(conn, kClass, rows);
    ASSERT_TRUE(w->findInfo(QString("0")));
    for (int c = 1; c < w->vsf1->cols(); ++c)
        EXPECT_EQ(w->vsf1->colHidden(c), c != 1 && c != 7) << c;
    EXPECT_EQ(w->vsf1->colWidth(7), 1500);
}

TEST_F(ItemListTest, TreeAndGroupListing)
{
    item(1003, kClass, "09.01", "孤组", 4242, 0, 2); // its parent is gone
    auto w = open();
    ASSERT_TRUE(w->node("D0"));
    EXPECT_EQ(w->node("D0")->text(0), "工程分类");
    ASSERT_TRUE(w->node("D1001"));
    EXPECT_EQ(w->node("D1001")->text(0), "01(一组)");
    EXPECT_EQ(w->node("D1002")->parent(), w->node("D1001"));
    EXPECT_EQ(w->node("D1003")->parent(), w->node("D0"));

    // A group lists its direct items only; the root the whole class.
    w->treeClicked(w->node("D1001"));
    EXPECT_EQ(codes(*w), QStringList({"01.001"}));
    EXPECT_EQ(state().gCurrentGroupId, 1001);
    EXPECT_EQ(state().frmItem.txtParamSQL, "1001");
    w->treeClicked(w->node("D1002"));
    EXPECT_EQ(codes(*w), QStringList({"01.01.001"}));
    w->treeClicked(w->node("D0"));
    EXPECT_EQ(codes(*w).size(), 4);
    EXPECT_EQ(state().gCurrentGroupId, 0);
    EXPECT_EQ(state().frmItem.txtParamSQL, "0");

    // The menus carry the class name; the item card and the group card open
    // from the list.
    EXPECT_EQ(w->MenuParentEdit->title(), "工程类别(&P)");
    EXPECT_EQ(w->MenuParentEditNew->text(), "新增工程类别");
    EXPECT_EQ(w->MenuEdit->title(), "工程管理(&E)");
    EXPECT_EQ(w->MenuUnLockDetail->text(), "反禁用工程");
    EXPECT_TRUE(w->MenuEditNew->isEnabled());
    EXPECT_TRUE(w->MenuEditUpdate->isEnabled());
    EXPECT_TRUE(w->button("New")->isEnabled());
    EXPECT_TRUE(w->MenuParentEditNew->isEnabled()); // the group card is built
    EXPECT_TRUE(w->MenuParentEditUpdate->isEnabled());
    EXPECT_TRUE(w->MenuEditDelete->isEnabled());
    EXPECT_EQ(w->windowTitle(), "工程");
}

TEST_F(ItemListTest, SearchTakesTheTextLiterallyAndParsesNumbersAndDates)
{
    auto w = open();
    const struct {
        const char* field;
        const char* text;
        QStringList found;
    } cases[] = {
        {"名称", "泵", {"01.001"}},
        {"代码", "01.0", {"01.001", "01.01.001"}},
        {"名称", "'%_", {"0007"}},
        {"名称", "%", {"0007", "02"}},
        {"名称", "'", {"0007"}},
        {"名称", "", {"0007", "01.001", "01.01.001", "02"}},
        {"客户", "甲", {"01.001"}},
        {"地区代码", "D0", {"01.001"}},
        {"数量", "", {"01.001"}},         // an empty box finds the items holding 0
        {"数量", "12.50", {"01.01.001"}},
        {"数量", " 3 ", {"02"}},
        {"开工", "2020-03-01", {"01.001"}},
        {"开工", "2020/3/1", {"01.001"}},
        {"开工", "", {}},
    };
    for (const auto& c : cases) {
        search(*w, QString::fromUtf8(c.field), QString::fromUtf8(c.text));
        EXPECT_EQ(codes(*w), c.found) << c.field << " " << c.text;
    }
    EXPECT_TRUE(hook.messages().isEmpty());

    // Text that is no number or date: the listing's box (no icon, the
    // program's caption), and the grid keeps its rows.
    search(*w, "名称", "泵");
    for (const char* bad : {"abc", "1.2.3"}) {
        search(*w, "数量", bad);
        ASSERT_TRUE(hook.last());
        EXPECT_EQ(hook.last()->icon, Icon::None);
        EXPECT_EQ(hook.last()->title, QCoreApplication::applicationName());
        EXPECT_EQ(hook.last()->text, QString("“%1”不是有效的数字!").arg(bad));
        EXPECT_EQ(codes(*w), QStringList({"01.001"}));
    }
    search(*w, "开工", "2020-13-45");
    EXPECT_EQ(hook.lastText(), "“2020-13-45”不是有效的日期!");

    // The search is kept as the last request; clearing empties the box only.
    search(*w, "代码", "02");
    ASSERT_EQ(state().frmItem.paramFilter.size(), 1);
    w->clearSearch();
    EXPECT_EQ(w->txtFind->text(), "");
    EXPECT_EQ(codes(*w), QStringList({"02"}));
}

TEST_F(ItemListTest, AFailedListingKeepsTheGridAndShowsTheReason)
{
    auto w = open();
    common::ItemFilter bad;
    bad.where("fNoSuchColumn", common::ItemCondition::Op::Equal, 1);
    hook.clear();
    EXPECT_FALSE(w->findInfo(bad));
    ASSERT_TRUE(hook.last());
    EXPECT_EQ(hook.last()->icon, Icon::None);
    EXPECT_EQ(hook.last()->title, QCoreApplication::applicationName());
    EXPECT_EQ(codes(*w).size(), 4);

    // A class-table name that is no plain name never reaches a statement.
    state().frmItem.txtTable = "tblSelfGC; DROP TABLE tblItem";
    EXPECT_FALSE(w->findInfo(QString("0")));
    EXPECT_EQ(count("SELECT COUNT(*) AS n FROM tblItem WHERE fItemClassId = 100"), 6);
    // A class without a table of its own (the built-in customers) lists its items.
    state().frmItem.txtFItemClassId = "1";
    state().frmItem.txtTable = "";
    EXPECT_TRUE(w->findInfo(QString("0")));
    EXPECT_EQ(codes(*w), QStringList({"C01"}));
    EXPECT_EQ(w->vsf1->text(0, 2), "名称");
}

TEST_F(ItemListTest, PickerHidesLockedItemsAndReturnsTheLowestSelectedRow)
{
    state().frmItem.txtIsReturn = "1";
    auto w = open();
    EXPECT_EQ(codes(*w), QStringList({"0007", "01.001", "02"}));
    w->treeClicked(w->node("D1002"));
    EXPECT_TRUE(codes(*w).isEmpty());
    w->gridActivated(); // no data row: nothing, the window stays
    EXPECT_EQ(w->result(), 0);
    EXPECT_EQ(state().frmItem.txtReturnNumber, "");

    w->treeClicked(w->node("D0"));
    w->vsf1->selectRows(1, 2);
    w->gridActivated();
    EXPECT_EQ(w->result(), QDialog::Accepted);
    EXPECT_EQ(state().frmItem.txtReturnNumber, "01.001");
    EXPECT_EQ(state().frmItem.txtReturnName, "泵");
    EXPECT_EQ(state().frmItem.txtReturnItemId, "2001");
}

TEST_F(ItemListTest, TheEntryMethodOpensThePickerInSearchModeAndHandsTheRowBack)
{
    basicinfo::clsBasicInfo c;
    c.init("资料标题", "1", "/opt/qz");
    auto drive = [](const std::function<void(frmBasicInfoList&)>& act) {
        auto* t = new QTimer;
        t->setInterval(5);
        QObject::connect(t, &QTimer::timeout, [t, act] {
            if (auto* w = qobject_cast<frmBasicInfoList*>(QApplication::activeModalWidget())) {
                t->stop();
                t->deleteLater();
                act(*w);
            }
        });
        t->start();
    };
    bool checked = false;
    drive([&](frmBasicInfoList& w) {
        checked = true;
        EXPECT_TRUE(w.searchMode());
        EXPECT_TRUE(w.button("Find")->isChecked());
        EXPECT_EQ(w.txtFind->text(), "0");
        EXPECT_EQ(w.cmbList->currentIndex(), 1); // searched by name
        EXPECT_EQ(codes(w), QStringList({"0007", "01.001", "02"})); // the locked 01.01.001 left out
        w.vsf1->selectRows(2, 2);
        w.gridActivated();
    });
    EXPECT_EQ(c.mainInterface(kClass, "fName", "0", cs, 1, callerkeys::kBasicInfoItems, {}, {}), 0);
    EXPECT_TRUE(checked);
    EXPECT_EQ(c.fNumber(), "01.001");
    EXPECT_EQ(c.fItemId(), "2001");
    EXPECT_EQ(c.fName(), "泵");
    EXPECT_EQ(state().frmItem.txtIsReturn, ""); // the hand-over record is emptied

    // Closed without a choice: empty results. Without a search text: tree mode.
    checked = false;
    drive([&](frmBasicInfoList& w) {
        checked = true;
        EXPECT_FALSE(w.searchMode());
        EXPECT_EQ(codes(w).size(), 3);
        w.button("Exit")->trigger();
    });
    c.mainInterface(kClass, "fNumber", "", cs, 1, callerkeys::kBasicInfoItems, {}, {});
    EXPECT_TRUE(checked);
    EXPECT_EQ(c.fNumber(), "");
    EXPECT_EQ(c.fName(), "");
}

// The item picker as the voucher form's item grid opens it, by keyboard
// alone: the focus in the item grid on its first row, the arrows, Enter, Esc.
TEST_F(ItemListTest, ThePickerChoosesWithArrowsAndEnter)
{
    const struct {
        std::vector<int> keys;
        const char* chosen;
    } cases[] = {
        {{Qt::Key_Return}, "0007"},
        {{Qt::Key_Down, Qt::Key_Down, Qt::Key_Return}, "02"},
        {{Qt::Key_Down, Qt::Key_Escape}, ""},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.chosen);
        basicinfo::clsBasicInfo c;
        c.init("资料标题", "1", "/opt/qz");
        const qz::testing::ModalKeys m = qz::testing::typeIntoModal(
            [&] { c.mainInterface(kClass, "fNumber", "", cs, 1, callerkeys::kBasicInfoItems, {}, {}); }, k.keys,
            qz::testing::listGridOf<frmBasicInfoList>);
        EXPECT_TRUE(m.focusInList);
        EXPECT_TRUE(m.closedByKeys);
        EXPECT_EQ(c.fNumber(), k.chosen);
    }
}

TEST_F(ItemListTest, ItemCommandsActOnTheLowestSelectedRow)
{
    auto w = open();
    // Rows: 0007, 01.001, 01.01.001 (locked), 02.
    w->vsf1->selectRows(1, 2);
    w->lockItem();
    EXPECT_EQ(hook.texts(), QStringList({"确定要禁用吗？", "禁用成功！"}));
    EXPECT_EQ(lockOf(2001), 1);
    EXPECT_EQ(lockOf(2003), -1);
    EXPECT_EQ(w->vsf1->data().foreColor(2, 1), QColor(175, 0, 0));
    hook.clear();
    w->lockItem();
    EXPECT_EQ(hook.lastText(), "该项目已经禁用！");
    EXPECT_EQ(hook.last()->icon, Icon::Warning);

    hook.clear();
    w->unlockItem();
    EXPECT_EQ(hook.texts(), QStringList({"确定要反禁用吗？", "反禁用成功！"}));
    EXPECT_EQ(lockOf(2001), 0);
    EXPECT_FALSE(w->vsf1->data().foreColor(2, 1).isValid());
    hook.clear();
    w->unlockItem();
    EXPECT_EQ(hook.lastText(), "该项目未禁用！");
    // A NULL flag does not stop the unlock, which stores 0.
    hook.clear();
    w->vsf1->selectRows(1, 1);
    w->unlockItem();
    EXPECT_EQ(hook.lastText(), "反禁用成功！");
    EXPECT_EQ(lockOf(2003), 0);

    // A locked item is not deleted.
    hook.clear();
    w->vsf1->selectRows(3, 3);
    w->deleteItem();
    EXPECT_EQ(hook.lastText(), "该项目已经禁用!不能删除!");
    EXPECT_EQ(count("SELECT COUNT(*) AS n FROM tblItem WHERE fItemId = 2002"), 1);
    // An item in an item combination is not deleted, used or not.
    conn.execute("INSERT INTO tblItemDetailV (fDetailId, fItemClassId, fItemId) VALUES (77, 100, 2001)");
    hook.clear();
    w->vsf1->selectRows(2, 2);
    w->deleteItem();
    EXPECT_EQ(hook.lastText(), "该项目在凭证核算项目中使用!不能删除!");
    EXPECT_EQ(count("SELECT COUNT(*) AS n FROM tblSelfGC WHERE fitemid = 2001"), 1);
    // "No" to the question: nothing.
    hook.clear();
    hook.script(ui::Answer::No);
    w->vsf1->selectRows(4, 4);
    w->deleteItem();
    EXPECT_EQ(hook.texts(), QStringList({"确定要删除吗？"}));
    // Rows 1 and 4 selected: 02 (row 4) goes, from both tables and the grid.
    hook.clear();
    w->vsf1->selectRows(1, 1);
    // Ctrl-click on row 4 (the view counts data rows from 0).
    w->vsf1->view()->selectionModel()->select(w->vsf1->view()->model()->index(3, 0),
                                              QItemSelectionModel::Select | QItemSelectionModel::Rows);
    w->deleteItem();
    EXPECT_EQ(hook.texts(), QStringList({"确定要删除吗？", "数据删除成功！"}));
    EXPECT_EQ(count("SELECT COUNT(*) AS n FROM tblItem WHERE fItemId = 2004"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) AS n FROM tblSelfGC WHERE fitemid = 2004"), 0);
    EXPECT_EQ(codes(*w), QStringList({"0007", "01.001", "01.01.001"}));
    EXPECT_EQ(w->vsf1->data().foreColor(3, 1), QColor(175, 0, 0)); // the colours stay with their rows
    EXPECT_FALSE(state().gListItemIds.contains("2004"));
    // An item another desktop deleted meanwhile leaves the grid too.
    conn.execute("DELETE FROM tblItem WHERE fItemId = 2003");
    hook.clear();
    w->vsf1->selectRows(1, 1);
    w->deleteItem();
    EXPECT_EQ(hook.lastText(), "数据删除成功！");
    EXPECT_EQ(codes(*w), QStringList({"01.001", "01.01.001"}));
    EXPECT_EQ(count("SELECT COUNT(*) AS n FROM tblSelfGC WHERE fitemid = 2003"), 0);
}

TEST_F(ItemListTest, CommandsEndSilentlyWithoutRowsOrRight)
{
    auto w = open();
    w->treeClicked(w->node("D1002"));
    w->vsf1->setRows(1); // header only
    for (auto cmd : {&frmBasicInfoList::deleteItem, &frmBasicInfoList::lockItem, &frmBasicInfoList::unlockItem,
                     &frmBasicInfoList::editItem})
        (w.get()->*cmd)();
    EXPECT_TRUE(hook.messages().isEmpty());

    // A user without the rights: every command ends without a word.
    int opened = 0;
    frmBasicInfoList::itemCardOpener() = [&](frmBasicInfoList&) { ++opened; };
    frmBasicInfoList::groupCardOpener() = [&](frmBasicInfoList&) { ++opened; };
    auto v = open();
    state().gLoginUserId = "99";
    v->vsf1->selectRows(2, 2);
    v->tv1->setCurrentItem(v->node("D1002"));
    for (auto cmd : {&frmBasicInfoList::deleteItem, &frmBasicInfoList::lockItem, &frmBasicInfoList::unlockItem,
                     &frmBasicInfoList::newItem, &frmBasicInfoList::editItem, &frmBasicInfoList::newGroup,
                     &frmBasicInfoList::editGroup, &frmBasicInfoList::deleteGroup})
        (v.get()->*cmd)();
    v->toolbarClicked("New");
    EXPECT_TRUE(hook.messages().isEmpty());
    EXPECT_EQ(opened, 0);
    EXPECT_EQ(lockOf(2001), 0);
    EXPECT_EQ(count("SELECT COUNT(*) AS n FROM tblItem WHERE fItemClassId = 100"), 6);
}

TEST_F(ItemListTest, CardsOpenWithTheirHandOver)
{
    QStringList calls;
    frmBasicInfoList::itemCardOpener() = [&](frmBasicInfoList&) {
        calls << "item " + state().frmItem.txtIsUpdate + " " + state().frmItem.txtFinterid;
    };
    frmBasicInfoList::groupCardOpener() = [&](frmBasicInfoList&) {
        calls << "group " + state().frmItem.txtIsUpdate + " " + state().frmItem.txtFinterid;
    };
    auto w = open();
    EXPECT_TRUE(w->MenuEditNew->isEnabled());
    w->toolbarClicked("New");
    w->vsf1->selectRows(1, 2);
    w->gridActivated(); // maintenance: the change command
    w->tv1->setCurrentItem(w->node("D0"));
    w->editGroup(); // the root: nothing
    w->tv1->setCurrentItem(w->node("D1002"));
    w->editGroup();
    w->newGroup();
    EXPECT_EQ(calls, QStringList({"item 0 ", "item 1 2001", "group 1 1002", "group 0 1002"}));
}

TEST_F(ItemListTest, GroupDelete)
{
    item(1004, kClass, "01.02", "空组", 1001, 0, 2); // the tree's last node
    auto w = open();
    // A group with a sub-group (and no items of its own) stays.
    conn.execute("DELETE FROM tblItem WHERE fItemId = 2001");
    w->tv1->setCurrentItem(w->node("D1001"));
    w->deleteGroup();
    EXPECT_EQ(hook.lastText(), "该类别下面存在明细信息，不能删除!");
    EXPECT_EQ(hook.last()->icon, Icon::Warning);
    // The root: nothing.
    hook.clear();
    w->tv1->setCurrentItem(w->node("D0"));
    w->deleteGroup();
    EXPECT_TRUE(hook.messages().isEmpty());
    // The last node: deleted, the tree refilled, no node selected after it.
    w->tv1->setCurrentItem(w->node("D1004"));
    w->deleteGroup();
    EXPECT_EQ(hook.texts(), QStringList({"确定要删除吗？", "删除成功!"}));
    EXPECT_EQ(count("SELECT COUNT(*) AS n FROM tblItem WHERE fItemId = 1004"), 0);
    EXPECT_FALSE(w->node("D1004"));
    EXPECT_EQ(w->tv1->currentItem(), nullptr);
}

TEST_F(ItemListTest, PanelToggle)
{
    auto w = open();
    EXPECT_TRUE(w->button("Seek")->isChecked());
    w->toolbarClicked("Seek");
    EXPECT_TRUE(w->searchMode());
    EXPECT_EQ(state().frmItem.txtStatus, "1");
    EXPECT_TRUE(w->button("Find")->isChecked());
    EXPECT_FALSE(w->button("Seek")->isChecked());
    w->toolbarClicked("Seek");
    EXPECT_FALSE(w->searchMode());
    EXPECT_EQ(state().frmItem.txtStatus, "0");
    w->toolbarClicked("Find");
    EXPECT_TRUE(w->searchMode());
    EXPECT_EQ(codes(*w).size(), 4); // not relisted
}

TEST_F(ItemListTest, ExportWritesTheGridsTextsAndReportsOnlyAWrittenFile)
{
    auto w = open();
    QTemporaryDir dir;
    const QString file = dir.filePath("工程.xlsx");
    {
        office::SaveDialogHook save([&] { return file; });
        w->toolbarClicked("Excel");
    }
    EXPECT_EQ(hook.texts(), QStringList({"导出成功!"}));
    const auto cells = office::testing::readFirstSheet(file);
    EXPECT_EQ(cells.value("A1").text, "代码");
    EXPECT_EQ(cells.value("A2").text, "0007"); // leading zeros kept
    EXPECT_FALSE(cells.value("A2").number);
    EXPECT_EQ(cells.value("D3").text, "C01");  // a hidden column goes along
    EXPECT_EQ(cells.value("H3").text, "0");
    EXPECT_FALSE(cells.contains("J1"));         // no id column

    // A file that cannot be written: the reason, no success.
    hook.clear();
    {
        office::SaveDialogHook save([&] { return dir.filePath("none/x.xlsx"); });
        EXPECT_FALSE(w->exportToExcel());
    }
    ASSERT_EQ(hook.messages().size(), 1);
    EXPECT_EQ(hook.last()->icon, Icon::Critical);
    EXPECT_EQ(hook.last()->title, "资料标题");
    // Cancelled: nothing.
    hook.clear();
    {
        office::SaveDialogHook save([] { return QString(); });
        EXPECT_FALSE(w->exportToExcel());
    }
    EXPECT_TRUE(hook.messages().isEmpty());
}

TEST_F(ItemListTest, PrintoutCarriesTheClassNameAndPageLine)
{
    for (int i = 0; i < 120; ++i)
        item(3000 + i, kClass, QString("9%1").arg(i, 3, 10, QChar('0')), "件", 0, 1);
    auto w = open();
    const auto doc = w->printHSXM();
    ASSERT_GT(doc->pageCount(), 1);
    EXPECT_EQ(doc->pageSetup().left, 600);
    EXPECT_EQ(doc->pageSetup().orientation, 0);
    for (int p = 0; p < doc->pageCount(); ++p) {
        const report::PageContent c = doc->content(p);
        EXPECT_EQ(c.headerMiddle, "工程");
        EXPECT_EQ(c.stamps, QStringList({QString("第 %1 页  共 %2 页").arg(p + 1).arg(doc->pageCount())}));
    }
    // An empty list: one page with the header row.
    w->treeClicked(w->node("D1002"));
    w->vsf1->setRows(1);
    const auto empty = w->printHSXM();
    EXPECT_EQ(empty->pageCount(), 1);
    EXPECT_EQ(empty->content(0).stamps, QStringList({"第 1 页  共 1 页"}));
}

TEST_F(ItemListTest, ListRoutinesHonourTheCallersCondition)
{
    const basicinfo::itemlist::ClassListModel m = basicinfo::itemlist::listModel(conn, kClass, "tblSelfGC");
    basicinfo::itemlist::ListRequest r;
    r.paramNumber.where("fNumber", common::ItemCondition::Op::StartsWith, "01");
    auto ids = [&] {
        QStringList out;
        for (const auto& i : basicinfo::itemlist::listItems(conn, kClass, m, r))
            out << i.id;
        return out;
    };
    EXPECT_EQ(ids(), QStringList({"2001", "2002"}));
    r.picker = true;
    EXPECT_EQ(ids(), QStringList({"2001"}));
    // A group id that is no number lists nothing.
    r.groupId = "1 OR 1=1";
    EXPECT_TRUE(ids().isEmpty());
    // The goods condition also restricts the tree.
    common::ItemFilter g;
    g.where("fNumber", common::ItemCondition::Op::Equal, "01.01");
    const auto groups = basicinfo::itemlist::readGroups(conn, kClass, g);
    ASSERT_EQ(groups.size(), 1);
    EXPECT_EQ(groups[0].fItemId, 1002);
}

} // namespace
