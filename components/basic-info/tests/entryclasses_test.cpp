// The library's entry classes: caller keys, what each entry method hands to
// the state and the hand-over records, what its window sees, the results it
// copies back and what it clears, on a real account set. The windows are
// stand-ins that behave as the real ones do towards the hand-over record:
// in pick mode they write the chosen row when the user picks, in every other
// case nothing.
#include "common/callerkeys.h"
#include "common/entryclasses.h"
#include "components/basic-info/entryclasses.h"
#include "components/basic-info/mdlmain.h"
#include "database/testing/fixture.h"
#include "finance-client/commands.h"
#include "platform/ui/messagebox.h"

#include <gtest/gtest.h>
#include <functional>

using namespace qz;
using basicinfo::LibraryWindow;
using basicinfo::state;
using common::ItemFilter;
using Op = common::ItemCondition::Op;

namespace {

namespace keys = callerkeys;

// What a window saw of the state when it opened.
struct Seen {
    // Counts openings instead of setting a flag, so a case can tell none, one and two windows
    // apart.
    int shown = 0;
    basicinfo::FrmItem item;
    basicinfo::FrmJCZLItem data;
    QString rightArea, userRight, itemClassName;
    // Starts at a value that is neither of the two expected ones, 0 by code and 1 by name, so a
    // window that never opened cannot pass for either.
    short findByName = -1;
    ItemFilter paramNumber;
    bool newAfterSave = false;
    // Starts as true: a check for false passes only when a window really opened and found no
    // connection held.
    bool connectionHeld = true;
};

// A stand-in for one window: records what it saw; when pick is set and the
// window is in pick mode, writes the row as the real window does on a
// double-click.
struct StubWindow {
    Seen seen;
    QStringList pick; // code, id, name; empty: closed without a pick

    // The opener keeps a pointer to this object, so the stub must outlive every opener stored in
    // the module state. TearDown sees to that by replacing the state while the stub still exists.
    basicinfo::WindowOpener opener(LibraryWindow w)
    {
        return [this, w](QWidget*) {
            basicinfo::ModuleState& g = state();
            // The snapshot is taken before the pick is written. Return fields in seen therefore
            // show what the entry method handed over, not the row the stub chooses.
            ++seen.shown;
            seen.item = g.frmItem;
            seen.data = g.frmJCZLItem;
            seen.rightArea = g.gRightArea;
            seen.userRight = g.gUserRight;
            seen.itemClassName = g.gItemClassName;
            seen.findByName = g.gFindByName;
            seen.paramNumber = g.gParamNumber;
            seen.newAfterSave = g.gNewAfterSave;
            seen.connectionHeld = g.holdsConnection();
            // Also guards the reads of pick[0] to pick[2] below, which need three entries.
            if (pick.isEmpty())
                return;
            // The basic-data list answers in frmJCZLItem, the other windows in frmItem. Each
            // branch tests the pick flag of its own record, so a pick prepared for a window in
            // maintenance mode is not written.
            if (w == LibraryWindow::JCZLList) {
                if (g.frmJCZLItem.txtIsReturn == "1") {
                    g.frmJCZLItem.txtFnumber = pick[0];
                    g.frmJCZLItem.txtFItemId = pick[1];
                    g.frmJCZLItem.txtFName = pick[2];
                }
            } else if (g.frmItem.txtIsReturn == "1") {
                g.frmItem.txtReturnNumber = pick[0];
                g.frmItem.txtReturnItemId = pick[1];
                g.frmItem.txtReturnName = pick[2];
            }
        };
    }
};

// SetUp puts a stub in place of each of these; a window left out of the list would not be recorded
// by the tests.
constexpr LibraryWindow kAllWindows[] = {LibraryWindow::BasicInfoList, LibraryWindow::UnitList,
                                        LibraryWindow::JCBasicInfo, LibraryWindow::JCZLList, LibraryWindow::HSXM};

// Shares one server and account set among the tests of the suite, while module state, message hook
// and stub start afresh for each test.
class EntryClassTest : public ::testing::Test {
protected:
    static inline std::unique_ptr<fixture::TempServer> server;
    static inline QString cs;

    // Runs once before the first test. It adds class 301 with four items, whose codes and names
    // the search cases below rely on.
    static void SetUpTestSuite()
    {
        server = std::make_unique<fixture::TempServer>();
        cs = fixture::createAccountSet(*server);
        db::Connection c;
        c.open(cs);
        // The picker is expected to read this name and table back as txtFName and txtTable. No row
        // is added for class 77, which one case uses as the class without a row.
        c.execute("INSERT INTO tblItemClass (fItemClassId, fItemName, fItemTable, fItemType) VALUES (301, ?, ?, 0)",
                  {"测试类别", "tblSelfT301"});
        // The quote and the percent sign are there on purpose: they show whether search text is
        // treated as plain characters. The ids run from 9001 for "01" to 9004 for "04".
        const QStringList items[] = {{"01", "甲公司"}, {"02", "O'Brien"}, {"03", "100%纯"}, {"04", "乙"}};
        int id = 9001;
        for (const QStringList& r : items)
            c.execute("INSERT INTO tblItem (fItemId, fNumber, fName, fItemClassId, fIsDetail) VALUES (?, ?, ?, 301, 1)",
                      {id++, r[0], r[1]});
    }
    static void TearDownTestSuite() { server.reset(); }

    ui::MessageHook hook;
    StubWindow window;

    // The state is replaced first, because the window factory is part of it and the assignment
    // would discard stubs put in earlier.
    void SetUp() override
    {
        server->activate();
        state() = basicinfo::ModuleState();
        for (LibraryWindow w : kAllWindows)
            state().windows.substitute(w, window.opener(w));
    }
    // Drops the openers that point to the window member before the fixture is destroyed.
    void TearDown() override { state() = basicinfo::ModuleState(); }

    // The codes of class 301 that the item list's search condition admits.
    QStringList admitted(const ItemFilter& f)
    {
        // Turns the filter into SQL text and separate parameters, then runs it against the real
        // table. This checks which rows a filter admits rather than how its text is written. The
        // text follows an AND, so even an empty filter has to give a valid condition.
        const common::SqlCondition w = toSql(f, common::FilterColumns::itemColumns());
        EXPECT_TRUE(w.ok());
        db::Connection c;
        c.open(cs);
        // Sorted by code, since the callers compare whole lists and order counts.
        const db::Recordset rs = c.query(
            "SELECT fNumber FROM tblItem WHERE fItemClassId = 301 AND " + w.text + " ORDER BY fNumber", w.params);
        QStringList out;
        for (int i = 0; i < rs.count(); ++i)
            out << rs.text(i, "fNumber");
        return out;
    }

    // The item picker as the other libraries call it.
    std::unique_ptr<basicinfo::clsBasicInfo> items(short classId, short isReturn, const QString& field = "fNumber",
                                                  const QString& find = "", const ItemFilter& number = {},
                                                  const ItemFilter& sql = {},
                                                  const QString& key = keys::kBasicInfoItems)
    {
        // The instance is handed back alive because its release empties frmItem. A case that
        // ignores the result releases it at the end of that statement and can then look only at
        // window.seen, which is a copy.
        auto c = std::make_unique<basicinfo::clsBasicInfo>();
        c->init("资料标题", "1", "/opt/qz");
        // The number filter comes before the general condition, both here and in the helper's own
        // parameters. The answer 0 does not prove that a window opened, since a refused key gives
        // 0 as well; the cases check seen for that.
        EXPECT_EQ(c->mainInterface(classId, field, find, cs, isReturn, key, number, sql), 0);
        return c;
    }
};

ItemFilter goodsRange()
{
    // Two alternatives joined as one group, which is why a filter holding both is expected to have
    // size 1.
    return ItemFilter().whereAny({{"fNumber", Op::Between, "01", "03"}, {"fNumber", Op::StartsWith, "01", {}}});
}

} // namespace

// Makes sure a refused key leaves no trace: no window, no message, no changed record and no lost
// result. The markers set here are values that a method which went ahead would replace or clear.
TEST_F(EntryClassTest, WrongKeyAnswersZeroAndTouchesNothing)
{
    // Set once for the whole test, unlike the two records below, because neither the refused calls
    // nor the release of an instance may change it.
    state().gRightArea = "before";
    state().frmItem.txtFName = "before";
    state().frmJCZLItem.txtCallType = "before";

    // Checked right after each call, before the instance is released.
    auto untouched = [&] {
        EXPECT_EQ(state().gRightArea, "before");
        EXPECT_EQ(state().frmItem.txtFName, "before");
        EXPECT_EQ(state().frmJCZLItem.txtCallType, "before");
    };
    // Each method with a key: its answer and its fNumber afterwards, which
    // held "kept" before the call.
    const struct {
        const char* name;
        const char* key; // the method's own key
        // Gives the method's answer and its fNumber after the call. The instance lives only inside
        // the function, so whatever must be checked before its release is checked there.
        std::function<std::pair<int, QString>(const QString& key)> call;
    } methods[] = {
        {"clsBasicInfo.mainInterface", keys::kBasicInfoItems,
         [&](const QString& key) {
             basicinfo::clsBasicInfo c;
             c.setFNumber("kept");
             // The other arguments are usable ones, so the key is the only reason for a refusal.
             const int answer = c.mainInterface(301, "fName", "x", cs, 1, key, goodsRange(), goodsRange());
             untouched();
             // The class id 301 passed in must not have been stored either.
             EXPECT_EQ(c.fitemClassId(), 0);
             return std::pair(answer, c.fNumber());
         }},
        {"clsUnit.mainInterface", keys::kBasicInfoUnits,
         [&](const QString& key) {
             basicinfo::clsUnit c;
             c.setFNumber("kept");
             c.setDBConnection(cs);
             const int answer = c.mainInterface(1, 0, key);
             untouched();
             return std::pair(answer, c.fNumber());
         }},
        {"clsJCZL.mainInterface", keys::kBasicInfoData,
         [&](const QString& key) {
             basicinfo::clsJCZL c;
             c.setFNumber("kept");
             const int answer = c.mainInterface(cs, key);
             untouched();
             return std::pair(answer, c.fNumber());
         }},
        {"clsJCZL.mainSingleInterface", keys::kBasicInfoDataPick,
         [&](const QString& key) {
             basicinfo::clsJCZL c;
             c.setFNumber("kept");
             const int answer = c.mainSingleInterface(1, 201, cs, key);
             untouched();
             return std::pair(answer, c.fNumber());
         }},
        {"clsHSXMManage.mainInterface", keys::kBasicInfoClasses,
         [&](const QString& key) {
             basicinfo::clsHSXMManage c;
             c.setDBConnection(cs);
             const int answer = c.mainInterface(key);
             untouched();
             // No fNumber is set on this class here, so the constant just satisfies the check
             // shared by all rows.
             return std::pair(answer, QString("kept"));
         }},
    };
    for (const auto& m : methods) {
        const QString own = m.key;
        // Another method's key, the key in other letters, with a blank, none.
        const QString other = own == keys::kBasicInfoItems ? keys::kBasicInfoUnits : keys::kBasicInfoItems;
        // Five methods with four keys each make 20 refused calls. Lower case and the trailing
        // blank show that keys are compared exactly, without folding or trimming.
        for (const QString& key : {other, own.toLower(), own + " ", QString()}) {
            SCOPED_TRACE(std::string(m.name) + " with key '" + key.toStdString() + "'");
            // The records hold values the method must leave alone; the
            // release of the instance afterwards clears them, as it should.
            state().frmItem.txtFName = "before";
            state().frmJCZLItem.txtCallType = "before";
            const auto [answer, fNumber] = m.call(key);
            EXPECT_EQ(answer, 0);
            EXPECT_EQ(fNumber, "kept");
            // seen is not reset in this test, so the 0 covers every call made so far.
            EXPECT_EQ(window.seen.shown, 0);
            EXPECT_EQ(state().gRightArea, "before");
            EXPECT_TRUE(hook.messages().isEmpty());
        }
    }
}

// Runs a table of small scenarios on one fixture; the loop at the end resets the records, the stub
// and the messages before each. A new case should set up what it needs itself, because other
// fields of the module state keep what earlier cases left.
TEST_F(EntryClassTest, EdgeCasesOfTheEntryMethods)
{
    const struct {
        const char* name;
        std::function<void()> run;
    } cases[] = {
        {"maintenance mode empties the results",
         [&] {
             window.pick = {"01", "9001", "甲公司"}; // the list does not pick in maintenance
             basicinfo::clsBasicInfo c;
             c.init("资料标题", "1", "/opt/qz");
             c.setFNumber("old");
             c.setFItemId("old");
             c.setFName("old");
             // The 0 after the connection string selects maintenance. The three old results must
             // be emptied, so that a caller cannot take them for a new pick.
             EXPECT_EQ(c.mainInterface(301, "fNumber", "", cs, 0, keys::kBasicInfoItems, {}, {}), 0);
             EXPECT_EQ(window.seen.shown, 1);
             EXPECT_EQ(window.seen.item.txtIsReturn, "0");
             EXPECT_EQ(c.fNumber(), "");
             EXPECT_EQ(c.fItemId(), "");
             EXPECT_EQ(c.fName(), "");
         }},
        {"pick with a double-click",
         [&] {
             window.pick = {"02", "9002", "O'Brien"};
             auto c = items(301, 1);
             EXPECT_EQ(window.seen.item.txtIsReturn, "1");
             EXPECT_EQ(c->fNumber(), "02");
             EXPECT_EQ(c->fItemId(), "9002");
             EXPECT_EQ(c->fName(), "O'Brien");
         }},
        {"picker closed without a pick",
         [&] {
             auto c = items(301, 1);
             EXPECT_EQ(window.seen.shown, 1);
             EXPECT_EQ(c->fNumber(), "");
             EXPECT_EQ(c->fName(), "");
         }},
        {"what the item list sees",
         [&] {
             // Starts as false, so the true seen by the window must come from the entry method.
             state().gNewAfterSave = false;
             // Keeping c alive to the end of the case shows that mainInterface itself empties
             // frmItem, since the release that would also do so has not happened yet.
             auto c = items(301, 1);
             const basicinfo::FrmItem& f = window.seen.item;
             EXPECT_EQ(f.txtDBConnection, cs);
             EXPECT_EQ(f.txtFItemClassId, "301");
             EXPECT_EQ(f.txtFName, "测试类别");
             EXPECT_EQ(f.txtTable, "tblSelfT301");
             EXPECT_EQ(f.txtFindValue, "");
             EXPECT_EQ(f.txtStatus, "0");
             // The area is "Y" followed by the class id: 301 gives "Y301", and class 3 below gives
             // "Y3".
             EXPECT_EQ(window.seen.rightArea, "Y301");
             EXPECT_EQ(window.seen.itemClassName, "测试类别");
             EXPECT_TRUE(window.seen.newAfterSave);
             // The connection used to read the class row must be given up before the window opens.
             EXPECT_FALSE(window.seen.connectionHeld);
             EXPECT_EQ(c->fitemClassId(), 301);
             EXPECT_EQ(c->fItemName(), "测试类别");
             EXPECT_EQ(c->fTableName(), "tblSelfT301");
             // Afterwards: frmItem emptied, no connection held.
             EXPECT_TRUE(state().frmItem.txtDBConnection.isEmpty());
             EXPECT_TRUE(state().frmItem.txtFName.isEmpty());
             EXPECT_FALSE(state().holdsConnection());
         }},
        {"number filter kept for class 3",
         [&] {
             items(3, 0, "fNumber", "", goodsRange());
             // The filter arrives as its single group of two alternatives.
             EXPECT_EQ(window.seen.paramNumber.size(), 1);
             EXPECT_EQ(window.seen.rightArea, "Y3");
         }},
        {"number filter ignored for class 5",
         [&] {
             // The same filter as in the case before, so the class id alone makes the difference.
             items(5, 0, "fNumber", "", goodsRange());
             EXPECT_TRUE(window.seen.paramNumber.isEmpty());
         }},
        {"fName selects the search by name",
         [&] {
             items(301, 1, "fName");
             EXPECT_EQ(window.seen.findByName, 1);
         }},
        {"fname in lower case keeps the search by code",
         [&] {
             // The field name is compared with its exact letters; anything but "fName" here means
             // a search by code.
             items(301, 1, "fname");
             EXPECT_EQ(window.seen.findByName, 0);
         }},
        {"a quote in the search text",
         [&] {
             items(301, 1, "fNumber", "O'B");
             // Status "1" goes with a search text, "0" with none.
             EXPECT_EQ(window.seen.item.txtStatus, "1");
             EXPECT_EQ(window.seen.item.txtFindValue, "O'B");
             // No code contains this text, so the match comes from the name O'Brien: the filter
             // looks at names even when the field is fNumber.
             EXPECT_EQ(admitted(window.seen.item.paramFilter), QStringList({"02"}));
         }},
        {"a percent sign in the search text is a character",
         [&] {
             items(301, 1, "fNumber", "%");
             // As a wildcard the sign would admit all four items; as a character it is found only
             // in "100%纯".
             EXPECT_EQ(admitted(window.seen.item.paramFilter), QStringList({"03"}));
         }},
        {"an empty search text admits every item",
         [&] {
             items(301, 1);
             EXPECT_EQ(window.seen.item.txtStatus, "0");
             EXPECT_EQ(admitted(window.seen.item.paramFilter), QStringList({"01", "02", "03", "04"}));
         }},
        {"the caller's condition joins the search, also without a search text",
         [&] {
             items(301, 1, "fNumber", "", {}, ItemFilter().where("fNumber", Op::GreaterOrEqual, "03"));
             EXPECT_EQ(window.seen.item.txtStatus, "0"); // the list opens in its tree view
             // Codes are compared as text, so "03" and "04" pass and "01" and "02" do not. The
             // condition narrows the list although the status says there is no search.
             EXPECT_EQ(admitted(window.seen.item.paramFilter), QStringList({"03", "04"}));
         }},
        {"a class without a row still opens its list with empty names",
         [&] {
             basicinfo::clsBasicInfo c;
             c.init("资料标题", "1", "/opt/qz");
             // This first call fills the instance with the names of class 301, so the second has
             // something to clear.
             c.mainInterface(301, "fNumber", "", cs, 1, keys::kBasicInfoItems, {}, {});
             c.mainInterface(77, "fNumber", "", cs, 1, keys::kBasicInfoItems, {}, {});
             EXPECT_EQ(window.seen.shown, 2);
             EXPECT_EQ(window.seen.item.txtFName, "");
             EXPECT_EQ(window.seen.item.txtTable, "");
             EXPECT_EQ(window.seen.itemClassName, "");
             EXPECT_EQ(c.fitemClassId(), 77);
             EXPECT_EQ(c.fItemName(), ""); // not the name of the class before
             EXPECT_EQ(c.fTableName(), "");
             EXPECT_TRUE(hook.messages().isEmpty());
         }},
        {"two pickers in a row",
         [&] {
             window.pick = {"01", "9001", "甲公司"};
             // The first picker leaves a search text and a pick behind; the second must start with
             // neither.
             auto first = items(301, 1, "fNumber", "甲");
             EXPECT_EQ(first->fNumber(), "01");
             window.pick.clear();
             auto second = items(301, 1);
             const basicinfo::FrmItem& f = window.seen.item;
             EXPECT_EQ(f.txtReturnNumber, "");
             EXPECT_EQ(f.txtReturnName, "");
             EXPECT_EQ(f.txtFindValue, "");
             EXPECT_EQ(f.txtStatus, "0");
             EXPECT_EQ(second->fNumber(), "");
             EXPECT_EQ(first->fNumber(), "01"); // each instance holds its own results
         }},
        {"the unit list for every group",
         [&] {
             window.pick = {"kg", "12", "千克"};
             basicinfo::clsUnit c;
             c.init("资料标题", "1", "/opt/qz");
             c.setDBConnection(cs);
             c.setUserRight("Y7;Z");
             // Put in the record beforehand to show that the return field is emptied before the
             // window opens.
             state().frmItem.txtReturnNumber = "stale";
             // The first argument asks for a pick, the second is the parent group: 0 reaches the
             // window as "0", and the 5 in the later call as "5".
             EXPECT_EQ(c.mainInterface(1, 0, keys::kBasicInfoUnits), 0);
             const basicinfo::FrmItem& f = window.seen.item;
             EXPECT_EQ(f.txtUnitParentId, "0");
             EXPECT_EQ(f.txtFName, "计量单位");
             EXPECT_EQ(f.txtFItemClassId, "7");
             EXPECT_EQ(f.txtTable, "tblMeasureUnit");
             EXPECT_EQ(f.txtDBConnection, cs);
             EXPECT_EQ(f.txtIsReturn, "1");
             EXPECT_EQ(f.txtReturnNumber, "");
             // The area names only the unit class, while the user's full rights string travels
             // unchanged beside it.
             EXPECT_EQ(window.seen.rightArea, "Y7");
             EXPECT_EQ(window.seen.userRight, "Y7;Z");
             EXPECT_EQ(c.fNumber(), "kg");
             EXPECT_EQ(c.fItemId(), "12");
             EXPECT_EQ(c.fName(), "千克");
             EXPECT_TRUE(state().frmItem.txtDBConnection.isEmpty());
             // The stub still has its row ready; with 0 as the first argument it is not written,
             // and the "kg" of the first call is cleared.
             c.mainInterface(0, 5, keys::kBasicInfoUnits);
             EXPECT_EQ(window.seen.item.txtUnitParentId, "5");
             EXPECT_EQ(c.fNumber(), ""); // maintenance
         }},
        {"the basic-data picker",
         [&] {
             window.pick = {"A1", "31", "现金"};
             basicinfo::clsJCZL c;
             c.init("资料标题", "1", "/opt/qz");
             state().frmJCZLItem.txtFnumber = "stale";
             EXPECT_EQ(c.mainSingleInterface(1, 201, cs, keys::kBasicInfoDataPick), 0);
             const basicinfo::FrmJCZLItem& j = window.seen.data;
             // Call type "2" marks the single picker; the full basic-data window below gets "1".
             EXPECT_EQ(j.txtCallType, "2");
             EXPECT_EQ(j.txtIsReturn, "1");
             EXPECT_EQ(j.txtFItemClassId, "201");
             EXPECT_EQ(j.txtFnumber, "");
             EXPECT_EQ(window.seen.item.txtDBConnection, cs);
             EXPECT_EQ(window.seen.rightArea, "Z");
             EXPECT_EQ(c.fNumber(), "A1");
             EXPECT_EQ(c.fItemId(), "31");
             EXPECT_EQ(c.fName(), "现金");
             // frmJCZLItem emptied, frmItem keeps the connection string.
             EXPECT_EQ(state().frmJCZLItem.txtCallType, "");
             // An emptied record holds "0" here rather than an empty text, so its resting state is
             // maintenance mode.
             EXPECT_EQ(state().frmJCZLItem.txtIsReturn, "0");
             // Unlike the item and unit lists, this method leaves the connection string in frmItem
             // after it returns.
             EXPECT_EQ(state().frmItem.txtDBConnection, cs);
             c.mainSingleInterface(0, 201, cs, keys::kBasicInfoDataPick);
             EXPECT_EQ(c.fNumber(), "");
         }},
        {"the basic-data window, then the release of its instance",
         [&] {
             {
                 // The inner block ends the life of this instance before the last checks, which
                 // separates what the method leaves from what the release clears.
                 basicinfo::clsJCZL c;
                 c.init("资料标题", "1", "/opt/qz");
                 state().frmJCZLItem.txtName = "类别";
                 EXPECT_EQ(c.mainInterface(cs, keys::kBasicInfoData), 0);
                 EXPECT_EQ(window.seen.data.txtCallType, "1");
                 EXPECT_EQ(window.seen.item.txtDBConnection, cs);
                 // Neither record is cleared by the method itself.
                 EXPECT_EQ(state().frmJCZLItem.txtCallType, "1");
                 EXPECT_EQ(state().frmJCZLItem.txtName, "类别");
             }
             EXPECT_EQ(state().frmJCZLItem.txtCallType, "");
             EXPECT_EQ(state().frmJCZLItem.txtName, "");
             EXPECT_EQ(state().frmJCZLItem.txtIsReturn, "0");
             // Releasing this class empties its own record only; frmItem belongs to the other
             // entry classes and keeps its value.
             EXPECT_EQ(state().frmItem.txtDBConnection, cs);
         }},
        {"the class manager",
         [&] {
             basicinfo::clsHSXMManage c;
             c.init("资料标题", "1", "/opt/qz");
             c.setDBConnection(cs);
             EXPECT_EQ(c.mainInterface(keys::kBasicInfoClasses), 0);
             EXPECT_EQ(window.seen.item.txtDBConnection, cs);
             // The class manager works on no single class, so its area has no number after the
             // letter.
             EXPECT_EQ(window.seen.rightArea, "Y");
             EXPECT_TRUE(state().frmItem.txtDBConnection.isEmpty());
         }},
        {"release of an item class instance empties frmItem and drops the connection",
         [&] {
             auto c = std::make_unique<basicinfo::clsUnit>();
             state().frmItem.txtDBConnection = cs;
             state().frmItem.txtFinterid = "5";
             // The connection has to be open for certain, otherwise the last check would pass with
             // nothing to drop.
             ASSERT_TRUE(basicinfo::openDB());
             c.reset();
             EXPECT_TRUE(state().frmItem.txtDBConnection.isEmpty());
             EXPECT_TRUE(state().frmItem.txtFinterid.isEmpty());
             EXPECT_FALSE(state().holdsConnection());
         }},
    };
    for (const auto& t : cases) {
        SCOPED_TRACE(t.name);
        // Without these resets a pick or a connection string from one case would reach the next;
        // the basic-data cases, for one, leave frmItem filled.
        window.seen = Seen();
        window.pick.clear();
        state().frmItem.unload();
        state().frmJCZLItem.unload();
        hook.clear();
        t.run();
        // None of the cases may bring up a message, not even the class without a row. The texts
        // are printed to help find the cause when one does.
        EXPECT_TRUE(hook.messages().isEmpty()) << hook.texts().join('|').toStdString();
    }
}

// Covers a database that cannot be read: one critical message under the caller's title, no window,
// and no connection left behind.
TEST_F(EntryClassTest, AFailedReadShowsTheProviderTextAndOpensNoList)
{
    basicinfo::clsBasicInfo c;
    c.init("资料标题", "1", "/opt/qz");
    c.setFNumber("kept");
    // The server is running, but no account set of this name was created on it.
    const QString missing = server->connectionString("nosuchset");
    EXPECT_EQ(c.mainInterface(301, "fNumber", "", missing, 1, keys::kBasicInfoItems, {}, {}), 0);
    ASSERT_EQ(hook.messages().size(), 1);
    EXPECT_EQ(hook.last()->icon, ui::Icon::Critical);
    EXPECT_EQ(hook.last()->title, "资料标题");
    // Only the presence of a text is checked, since its wording comes from the database provider.
    EXPECT_FALSE(hook.lastText().isEmpty());
    EXPECT_EQ(window.seen.shown, 0);
    // The call stops before the results are emptied, in contrast to a picker closed without a
    // pick.
    EXPECT_EQ(c.fNumber(), "kept");
    EXPECT_FALSE(state().holdsConnection());
}

TEST_F(EntryClassTest, AWindowNotBuiltYetSaysSoAndPicksNothing)
{
    // A new factory removes the stubs of SetUp and leaves only what is there by default. Once that
    // includes the item list, the test has no subject and is skipped.
    state().windows = basicinfo::WindowFactory();
    if (state().windows.has(LibraryWindow::BasicInfoList))
        GTEST_SKIP() << "the item list is built";
    basicinfo::clsBasicInfo c;
    c.init("资料标题", "1", "/opt/qz");
    c.setFNumber("old");
    EXPECT_EQ(c.mainInterface(301, "fNumber", "", cs, 1, keys::kBasicInfoItems, {}, {}), 0);
    ASSERT_EQ(hook.messages().size(), 1);
    EXPECT_EQ(hook.last()->icon, ui::Icon::Information);
    EXPECT_EQ(hook.last()->title, "资料标题");
    EXPECT_EQ(hook.lastText(), basicinfo::notBuiltText(LibraryWindow::BasicInfoList));
    // The check above ties the message to notBuiltText; this one fixes the wording for one window.
    EXPECT_EQ(hook.lastText(), "核算项目列表窗口尚未提供,暂时不能使用!");
    // The old result is gone: a window that is not there counts as one closed without a choice,
    // not as a failed read.
    EXPECT_EQ(c.fNumber(), "");
    EXPECT_TRUE(state().frmItem.txtDBConnection.isEmpty());
}

// Follows each menu row from its name through the class registry to the window, and compares what
// the window receives with the class rows of a new account set.
TEST_F(EntryClassTest, TheFinanceMenuRowsCreateTheseClasses)
{
    // Must come first, since the rows find their classes through the global registry.
    basicinfo::registerEntryClasses();
    using finance::commandAvailable;
    using finance::findCommand;
    const struct {
        const char* menu;
        LibraryWindow window;
        const char* classId;
        QString itemClass; // frmItem.txtFItemClassId as the window saw it
        QString caption;   // frmItem.txtFName: the class's name in the blank set
        QString table;     // frmItem.txtTable
    } rows[] = {
        {"MenuCustomer", LibraryWindow::BasicInfoList, common::classid::kBasicInfo, "1", "客户", "tblCustomer"},
        {"MenuSupply", LibraryWindow::BasicInfoList, common::classid::kBasicInfo, "2", "供应商", "tblSupplier"},
        {"MenuItem", LibraryWindow::BasicInfoList, common::classid::kBasicInfo, "3", "商品", "icitem"},
        {"MenuStock", LibraryWindow::BasicInfoList, common::classid::kBasicInfo, "4", "仓库", "tblStock"},
        {"MenuDepartment", LibraryWindow::BasicInfoList, common::classid::kBasicInfo, "5", "部门", "tblDepartment"},
        {"MenuSettle", LibraryWindow::BasicInfoList, common::classid::kBasicInfo, "6", "结算方式", "tblSettle"},
        {"MenuEmper", LibraryWindow::BasicInfoList, common::classid::kBasicInfo, "9", "职员", "tblEmployee"},
        {"MenuCashFlow", LibraryWindow::BasicInfoList, common::classid::kBasicInfo, "11", "现金流量项目",
         "tblCashFlowItem"},
        {"MenuMeasure", LibraryWindow::UnitList, common::classid::kUnit, "7", "计量单位", "tblMeasureUnit"},
        {"MenuOtherInfo", LibraryWindow::JCBasicInfo, common::classid::kJCZL, "", "", ""},
    };
    // The second value is expected to arrive in the module state as gTitle, and the connection
    // string in frmItem.
    const entry::LoginValues login{cs, "Qz财务管理系统", "1", "/opt/qz"};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.menu);
        const finance::CommandRow* row = findCommand(r.menu);
        // Stops here on an unknown menu name, because the pointer is used from the next line on.
        ASSERT_TRUE(row);
        EXPECT_EQ(row->classId, r.classId);
        EXPECT_TRUE(common::ComponentRegistry::global().contains(row->classId));
        // The row is live while its window is there, disabled while it is not.
        EXPECT_TRUE(commandAvailable(*row));
        const basicinfo::WindowOpener stub = window.opener(r.window);
        // Takes the stub away for a moment. The next line compares with has() instead of false, so
        // it holds whether or not the factory has a window of its own to offer.
        state().windows.substitute(r.window, {});
        EXPECT_EQ(commandAvailable(*row), state().windows.has(r.window));
        // Must be put back before the call below, or the stub would not record the opening.
        state().windows.substitute(r.window, stub);

        window.seen = Seen();
        ASSERT_TRUE(row->call);
        // An optional holding 0 differs from an empty one, so the row must have given an answer.
        EXPECT_EQ(row->call(login, nullptr), std::optional<int>(0));
        EXPECT_EQ(window.seen.shown, 1);
        EXPECT_EQ(window.seen.item.txtDBConnection, cs);
        EXPECT_EQ(window.seen.item.txtFItemClassId, r.itemClass);
        EXPECT_EQ(window.seen.item.txtFName, r.caption);
        EXPECT_EQ(window.seen.item.txtTable, r.table);
        EXPECT_EQ(state().gTitle, "Qz财务管理系统");
        if (r.window != LibraryWindow::JCBasicInfo) {
            // Menu rows open the lists for maintenance, never as pickers. The basic-data window is
            // left out because its pick flag is in frmJCZLItem.
            EXPECT_EQ(window.seen.item.txtIsReturn, "0");
        }
    }
    EXPECT_TRUE(hook.messages().isEmpty()) << hook.texts().join('|').toStdString();
}
