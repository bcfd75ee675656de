/*
 * Drives the finance program's main window through its menu actions, pane entries and keys, and
 * checks what reaches the component classes, the message boxes, the login context and the profile
 * file. The fixture builds a fresh account set and logs in user 1; tests then write grants or
 * settings to the database, or values straight into app().ctx, before they build a frmMain,
 * because the window takes its rights, entries and reports from there as it is built.
 * RecordingComponents stands in for the component libraries and its behaviour functions play a
 * component's effect on the database. MessageHook catches the message boxes, so a test can count
 * refusals and script answers. Recorder and hook are declared ahead of the window they watch, so
 * that they outlive it.
 */
#include "mainwindow_support.h"

#include "common/callerkeys.h"
#include "common/inifile.h"
#include "common/usersettings.h"
#include "common/voucherentry.h"
#include "database/systeminfo.h"
#include "finance-client/commands.h"
#include "finance-client/frmdate.h"
#include "finance-client/frmmain.h"
#include "finance-client/mdimain.h"
#include "finance-client/navpane.h"
#include "finance-client/rights.h"
#include "platform/db/procedures.h"
#include "platform/ui/messagebox.h"

#include <QAction>
#include <QApplication>
#include <QDateEdit>
#include <QFile>
#include <QLabel>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace qz;
using namespace qz::finance;
using namespace qz::finance::testing;
namespace cid = qz::common::classid;

namespace {

// Converted once from UTF-8, so that the tests compare it as a QString with the texts the hook
// caught.
const QString kNoRight = QString::fromUtf8(kNoRightText);

class MainWindowTest : public ::testing::Test {
protected:
    // The order matters: the account set must exist before rows can be added to it, and login
    // comes last because it reads its values from that database.
    void SetUp() override
    {
        // The window writes its pane number to the profile when it goes, so a file left by an
        // earlier test would decide which pane the next one starts in.
        QFile::remove(common::AppProfileName());
        cs = fixture::createAccountSet(server);
        // An ordinary user (2) in group 3; an ordinary user (3) without any grant.
        exec(cs, "INSERT INTO tblUser (fUserId, fUserName, fPassword, fUserType, fDeleted) VALUES (2, '张三', '', 0, 0)");
        exec(cs, "INSERT INTO tblUser (fUserId, fUserName, fPassword, fUserType, fDeleted) VALUES (3, '李四', '', 0, 0)");
        exec(cs, "INSERT INTO tblUserGroup (fGroupId, fGroupName, fMemory) VALUES (3, '会计', '')");
        // User 2 belongs to two groups, 1 and 3, so a right can reach him directly, through either
        // group, or in several of these ways at once.
        exec(cs, "INSERT INTO tblUserGroupRelation (fUserId, fGroupId) VALUES (2, 1)");
        exec(cs, "INSERT INTO tblUserGroupRelation (fUserId, fGroupId) VALUES (2, 3)");
        login(cs, 1);
    }

    // Looks up the tree row by its number and stores that row's fItemId. A code without a row in
    // tblSystemPrivillenge selects nothing, so no grant is added and no error is raised. A window
    // that is already open does not notice the new grant.
    void grantUser(int user, const QString& code)
    {
        exec(cs, "INSERT INTO tblUserPrivillenge (fUserId, fPrivillengeId) "
                 "SELECT ?, fItemId FROM tblSystemPrivillenge WHERE fNumber = ?", {user, code});
    }
    // Here the fUserId column of tblGroupPrivillenge takes the group's id, not a user's.
    void grantGroup(int group, const QString& code)
    {
        exec(cs, "INSERT INTO tblGroupPrivillenge (fUserId, fPrivillengeId) "
                 "SELECT ?, fItemId FROM tblSystemPrivillenge WHERE fNumber = ?", {group, code});
    }
    // Writes to the database only, over a connection of its own. app().ctx keeps its old values
    // until a login or a command of the window reads the setting again.
    void setCode(int type, const QString& value)
    {
        db::Connection c;
        c.open(cs);
        database::writeSetting(c, type, QString(), value);
    }

    fixture::TempServer server;
    QString cs;
};

// Asks isHidden() and not isVisible(), because these windows are built without being shown and
// isVisible() would be false for all their children. A child counts as shown unless it was hidden
// explicitly; a null pointer counts as not shown.
bool shown(QWidget* w)
{
    return w && !w->isHidden();
}

// ---------------------------------------------------------------- the gate

TEST_F(MainWindowTest, GateLoadsOwnAndGroupCodesAndMatchesWholeCodesIgnoringCase)
{
    grantUser(2, "B01");
    grantUser(2, "Y120");
    grantGroup(3, "Y120"); // held both ways: stands once
    grantGroup(3, "V01");  // only through the group
    grantGroup(1, "W04");  // group 1 holds it too
    // The tree holds this code in lower case while the check below asks for W77; b01 tests the
    // opposite direction, a code stored in upper case and asked for in lower case.
    exec(cs, "INSERT INTO tblSystemPrivillenge (fItemId, fNumber, fName, fIsDetail, fParentId) VALUES (9001, 'w77', 'x', 1, 110)");
    exec(cs, "INSERT INTO tblUserPrivillenge (fUserId, fPrivillengeId) VALUES (2, 9001)");
    exec(cs, "INSERT INTO tblUserPrivillenge (fUserId, fPrivillengeId) VALUES (2, 9999)"); // no tree row
    grantUser(3, "V09"); // someone else's grant
    // The login must come before the window, since the gate collects the rights of the logged-in
    // user when frmMain is built.
    login(cs, 2);
    ui::MessageHook hook;
    frmMain w;
    const QString text = w.gate.txtRight;
    // With a comma at both ends each code stands between two commas, so looking for ",Y120," finds
    // exactly that code and neither Y12 nor Y1200.
    EXPECT_TRUE(text.startsWith(',') && text.endsWith(','));
    EXPECT_EQ(text.count(",Y120,"), 1);
    EXPECT_FALSE(text.contains("V09"));

    // B0 and B011 are one character shorter and longer than the granted B01, as Y12 and Y1200 are
    // for Y120, so a plain substring or prefix match would fail here. V09 belongs to user 3 and
    // W05 has not been granted yet.
    const struct { const char* code; bool passes; } cases[] = {
        {"B01", true}, {"Y120", true}, {"V01", true}, {"W04", true}, {"W77", true}, {"b01", true},
        {"B0", false}, {"B011", false}, {"Y12", false}, {"Y1200", false}, {"V09", false}, {"W05", false},
    };
    for (const auto& c : cases) {
        // Emptied for each case, so that the count below is that of a single check: none for a
        // pass, one for a refusal.
        hook.clear();
        EXPECT_EQ(w.gate.checkRight(c.code, QString(c.code).left(1)), c.passes) << c.code;
        if (c.passes) {
            EXPECT_TRUE(hook.messages().isEmpty()) << c.code;
        } else {
            ASSERT_EQ(hook.messages().size(), 1) << c.code;
            EXPECT_EQ(hook.last()->text, kNoRight);
            EXPECT_EQ(hook.last()->icon, ui::Icon::Warning);
            EXPECT_EQ(hook.last()->title, "Qz财务管理系统");
        }
    }

    // A grant given while the window is open counts from the next window on.
    grantUser(2, "W05");
    hook.clear();
    // The first window still works with the list it collected when it was built; w2 collects its
    // own and finds W05.
    EXPECT_FALSE(w.gate.checkRight("W05", "W"));
    frmMain w2;
    EXPECT_TRUE(w2.gate.checkRight("W05", "W"));
}

// The two ends of the gate: the administrator passes although his list is empty, so an empty list
// alone must not mean a refusal, while user 3, who has neither grants nor a group, is refused each
// code in the table.
TEST_F(MainWindowTest, AdministratorPassesWithEmptyRightsAndUserWithoutGrantsIsRefusedEverything)
{
    ui::MessageHook hook;
    {
        // The block ends the administrator's window before login(cs, 3) changes the program state
        // beneath it.
        frmMain w; // user 1, the administrator
        EXPECT_TRUE(w.gate.txtRight.isEmpty());
        for (const CommandRow& r : commandTable()) {
            if (!r.code.isEmpty()) {
                EXPECT_TRUE(w.gate.checkRight(r.code, r.area)) << r.code.toStdString();
            }
        }
        EXPECT_TRUE(w.gate.checkRight("RSelf7", "R"));
        EXPECT_TRUE(hook.messages().isEmpty());
        EXPECT_TRUE(checkAdministrator(AdminCommand::UserPrivillenge));
        EXPECT_TRUE(checkAdministrator(AdminCommand::ItemImOutPort));
    }
    login(cs, 3);
    frmMain w;
    // Counts the refusals so that the number of messages can be compared with it: one message for
    // each refused code, none missing and none doubled.
    int refused = 0;
    for (const CommandRow& r : commandTable())
        if (!r.code.isEmpty()) {
            EXPECT_FALSE(w.gate.checkRight(r.code, r.area));
            ++refused;
        }
    EXPECT_EQ(hook.messages().size(), refused);
    for (const auto& m : hook.messages())
        EXPECT_EQ(m.text, kNoRight);
    hook.clear();
    EXPECT_FALSE(checkAdministrator(AdminCommand::UserPrivillenge));
    EXPECT_FALSE(checkAdministrator(AdminCommand::ItemImOutPort));
    // The administrator commands do not use the gate's common text; each has its own, and they
    // appear here in the order of the two calls above.
    EXPECT_EQ(hook.texts(), QStringList({"只有系统管理员才能进行用户及权限管理!", "请用系统管理员身份进行登录!"}));
}

// A grant is stored as the item id of a tree row, so a command whose code is absent from the tree
// could not be granted to anyone. Each code must have exactly one detail row (fIsDetail 1), and
// its parent must be a folder (fIsDetail 0).
TEST_F(MainWindowTest, EveryRightCodeOfTheCommandsIsARightOfTheNewAccountSet)
{
    db::Connection c;
    c.open(cs);
    for (const CommandRow& r : commandTable()) {
        if (r.code.isEmpty())
            continue;
        const db::Recordset rs = c.query("SELECT fIsDetail, fParentId FROM tblSystemPrivillenge WHERE fNumber = ?", {r.code});
        ASSERT_EQ(rs.count(), 1) << r.code.toStdString();
        EXPECT_EQ(rs.toInt(0, "fIsDetail"), 1);
        const db::Recordset folder = c.query("SELECT fIsDetail FROM tblSystemPrivillenge WHERE fItemId = ?",
                                             {rs.toInt(0, "fParentId")});
        ASSERT_EQ(folder.count(), 1) << r.code.toStdString();
        EXPECT_EQ(folder.toInt(0, "fIsDetail"), 0);
    }
    EXPECT_EQ(c.query("SELECT fNumber FROM tblSystemPrivillenge WHERE fItemId = 521").text(0, "fNumber"), "R");
}

// --------------------------------------------------------- the dispatch

struct Expected {
    // The key for w.action() and findCommand(), not the caption the user sees.
    const char* menu;
    const char* classId;
    const char* method;
    QVariantList args; // "@conn" stands for the connection string
};

// Replaces each argument whose text is "@conn" by cs and passes the others on unchanged, type
// included: {0, "@conn", 5} becomes {0, cs, 5}. Only the comparison goes through toString().
QVariantList expand(const QVariantList& args, const QString& cs)
{
    QVariantList out;
    for (const QVariant& v : args)
        out << (v.toString() == "@conn" ? QVariant(cs) : v);
    return out;
}

// Triggers each component command and compares class, method, arguments, init values and
// properties with the table, then clicks the pane entries to show that they lead to the same
// methods.
TEST_F(MainWindowTest, EveryComponentCommandCreatesItsClassAndCallsItsMethodWithTheKeys)
{
    const QString v1 = callerkeys::kVoucher1, v2 = callerkeys::kVoucher2, lg = callerkeys::kLedger,
                  bi = callerkeys::kBasicInfoItems, bu = callerkeys::kBasicInfoUnits,
                  bd = callerkeys::kBasicInfoData, sr = callerkeys::kSelfReport;
    // The basic-info lists share one method and differ only in the first argument: item(3) gives
    // {3, "fNumber", "", "@conn", 0, bi, "", ""}.
    auto item = [&](int c) { return QVariantList{c, "fNumber", "", "@conn", 0, bi, "", ""}; };
    const Expected table[] = {
        {"MenuInputVoucher", cid::kVoucher, "voucherFun", {v1, v2}},
        {"MenuVoucherManage", cid::kVoucher, "voucherFindFun", {v1, v2}},
        {"MenuVoucherPost", cid::kVoucher, "voucherPostFun", {v1, v2}},
        {"MenuAutoExe", cid::kVoucher, "autoVoucherManage", {v1}},
        {"MenuJZSY", cid::kVoucher, "ZWPeriodCloseSYFun", {v1, v2}},
        {"MenuAdjustRate", cid::kVoucher, "ZWPeriodUpdateRatefun", {v1, v2}},
        {"MenuCloseStock", cid::kVoucher, "ZWcloseStockFun", {v1, v2}},
        {"MenuModuleVoucher", cid::kVoucher, "MSVoucherMain", {v1}},
        {"MenuAccount", cid::kVoucherBasicInfo, "kmShowFun", {v1, v2}},
        {"MenuCurrency", cid::kVoucherBasicInfo, "moneyRateShowFun", {v1}},
        {"MenuVoucherKey", cid::kVoucherBasicInfo, "voucherKeyShowFun", {v1}},
        {"MenuExp", cid::kVoucherBasicInfo, "expFun", {v1}},
        {"MenuInitAccount", cid::kVoucherInit, "KMInitFun", {v1}},
        {"MenuEndInit", cid::kVoucherInit, "cwInit", {}},
        {"MenuUnInit", cid::kVoucherInit, "cwUnInit", {}},
        {"MenuZZ", cid::kLedger, "report1", {lg}},
        {"MenuSumQtySum", cid::kLedger, "report4", {QString(callerkeys::kLedgerQuantitySum)}},
        {"MenuHSXMSum", cid::kLedger, "report6", {QString(callerkeys::kLedgerItemSum)}},
        {"MenuDetailZB", cid::kLedger, "report2", {lg}},
        {"MenuQtyAmountDetail", cid::kLedger, "report5", {QString(callerkeys::kLedgerQuantityDetail)}},
        {"MenuMultiCols", cid::kLedger, "report3", {QString(callerkeys::kLedgerMultiColumn)}},
        {"MenuVoucherSum", cid::kLedger, "voucherSum", {QString(callerkeys::kLedgerVoucherSum)}},
        {"MenuAccountDaily", cid::kLedger, "report10", {QString(callerkeys::kLedgerDaily)}},
        {"MenuSXBalance", cid::kLedger, "sxBalance", {QString(callerkeys::kLedgerTrialBalance)}},
        {"MenuAccountBal", cid::kLedger, "report8", {QString(callerkeys::kLedgerAccountBalance)}},
        {"MenuHSXMBal", cid::kLedger, "hsxmBal", {QString(callerkeys::kLedgerItems)}},
        {"MenuHSXMDetail", cid::kLedger, "hsxmDetail", {QString(callerkeys::kLedgerItems)}},
        {"MenuAdjustRateHistory", cid::kLedger, "adjustRateHistory", {QString(callerkeys::kLedgerAdjustRate)}},
        {"MenuCustomer", cid::kBasicInfo, "mainInterface", item(1)},
        {"MenuSupply", cid::kBasicInfo, "mainInterface", item(2)},
        {"MenuItem", cid::kBasicInfo, "mainInterface", item(3)},
        {"MenuStock", cid::kBasicInfo, "mainInterface", item(4)},
        {"MenuDepartment", cid::kBasicInfo, "mainInterface", item(5)},
        {"MenuSettle", cid::kBasicInfo, "mainInterface", item(6)},
        {"MenuEmper", cid::kBasicInfo, "mainInterface", item(9)},
        {"MenuCashFlow", cid::kBasicInfo, "mainInterface", item(11)},
        {"MenuMeasure", cid::kUnit, "mainInterface", {0, 0, bu}},
        {"MenuOtherInfo", cid::kJCZL, "mainInterface", {"@conn", bd}},
        {"MenuSelfReport", cid::kSelfReport, "cwSelfReport", {sr}},
    };
    // Each comparison adds 0 or 1. The total must equal the table's size, so a component command
    // added to commandTable() fails here until it gets a row above.
    int componentRows = 0;
    for (const CommandRow& r : commandTable())
        componentRows += r.kind == CommandKind::Component;
    EXPECT_EQ(componentRows, int(std::size(table)));

    // Must exist before the window is built: without registered classes the component commands are
    // disabled.
    RecordingComponents rec;
    ui::MessageHook hook;
    frmMain w;
    for (const Expected& e : table) {
        SCOPED_TRACE(e.menu);
        QAction* a = w.action(e.menu);
        ASSERT_TRUE(a);
        // Checked before triggering, so that a disabled command is not mistaken for one that ran
        // without making a call.
        ASSERT_TRUE(a->isEnabled());
        rec.calls.clear();
        a->trigger();
        // An ASSERT, because front() on an empty list would be invalid.
        ASSERT_EQ(rec.calls.size(), 1);
        const RecordedCall& c = rec.calls.front();
        EXPECT_EQ(c.classId, e.classId);
        EXPECT_EQ(c.method, e.method);
        EXPECT_EQ(c.args, expand(e.args, cs));
        // Classes whose id begins with "basicinfo." get an empty first init value and receive the
        // connection string another way: as an "@conn" argument, or for MenuMeasure, whose
        // arguments are {0, 0, bu}, through the DBConnection property. The third init value is the
        // user's id.
        const bool basicInfo = QString(e.classId).startsWith("basicinfo.");
        EXPECT_EQ(c.init, QStringList({basicInfo ? QString() : cs, "Qz财务管理系统", "1", "/opt/qz"}));
        if (QString(e.menu) == "MenuMeasure") {
            EXPECT_EQ(c.properties.value("DBConnection"), cs);
        } else {
            EXPECT_TRUE(c.properties.isEmpty());
        }
    }
    EXPECT_TRUE(hook.messages().isEmpty()) << hook.texts().join('|').toStdString();

    // Every pane entry runs the command of its menu item.
    int clicked = 0;
    for (NavEntry* en : w.entries()) {
        const CommandRow* row = findCommand(en->menu());
        ASSERT_TRUE(row) << en->menu().toStdString();
        EXPECT_EQ(en->isEnabled(), commandAvailable(*row)) << en->menu().toStdString();
        // Entries of the other kinds call no recorded class, so there is nothing to compare for
        // them and they are not clicked.
        if (row->kind != CommandKind::Component)
            continue;
        rec.calls.clear();
        en->click();
        ASSERT_EQ(rec.calls.size(), 1) << en->menu().toStdString();
        EXPECT_EQ(rec.calls.front().method, row->method);
        ++clicked;
    }
    EXPECT_EQ(clicked, 40); // every one of the 39 component commands, 期末结账 in two panes
}

TEST_F(MainWindowTest, CommandsOfMissingLibrariesAndUnbuiltWindowsAreDisabled)
{
    NoComponents none;
    ui::MessageHook hook;
    frmMain w;
    for (const CommandRow& r : commandTable()) {
        SCOPED_TRACE(r.menu.toStdString());
        QAction* a = w.action(r.menu);
        ASSERT_TRUE(a);
        // Each kind has its own condition: the period reopen needs its procedure in the registry,
        // a component command needs its class, which is absent here, and the rest need an open
        // function. The registry is asked and not assumed, because another test may have
        // registered the procedure.
        const bool expected = r.kind == CommandKind::PeriodReopen
                                  ? db::ProcedureRegistry::global().find(kUnCloseProcedure) != nullptr
                                  : r.kind == CommandKind::Component ? false : r.open != nullptr;
        EXPECT_EQ(a->isEnabled(), expected);
        // A command can stand in several panes or in none, so a null entry is normal; those that
        // exist must agree with the menu action.
        for (int p = 0; p < frmMain::kPaneCount; ++p) {
            if (NavEntry* e = w.entry(r.menu, p)) {
                EXPECT_EQ(e->isEnabled(), expected);
            }
        }
        // Running it anyway does nothing and shows nothing.
        if (!expected)
            w.runCommand(r.menu);
    }
    EXPECT_TRUE(hook.messages().isEmpty());
    for (NavEntry* e : w.reportPlaces)
        EXPECT_FALSE(e->isEnabled());
    // Window-level commands run without any test.
    for (const char* m : {"MenuChangeOperator", "MenuFileSystemOut", "MenuHelpAbout"})
        EXPECT_TRUE(w.action(m)->isEnabled()) << m;
    EXPECT_FALSE(w.action("MenuHelpContent")->isEnabled());
    EXPECT_FALSE(w.action("MenuInit")->isVisible());

    // A class nobody registered is reported, never created.
    EXPECT_EQ(entry::create<entry::voucher::clsVoucher>("Qz财务管理系统"), nullptr);
    ASSERT_EQ(hook.messages().size(), 1);
    EXPECT_EQ(hook.last()->text, common::componentMissingText(cid::kVoucher));
}

// User 2 holds B01, which opens MenuZZ but not MenuDetailZB, although both belong to the ledger
// class. The refusal must come before the class is created, so no call at all is recorded.
TEST_F(MainWindowTest, RefusedGateCreatesNothing)
{
    grantUser(2, "B01");
    login(cs, 2);
    RecordingComponents rec;
    ui::MessageHook hook;
    frmMain w;
    w.action("MenuDetailZB")->trigger();
    EXPECT_TRUE(rec.calls.isEmpty());
    EXPECT_EQ(hook.texts(), QStringList({kNoRight}));
    w.action("MenuZZ")->trigger();
    ASSERT_EQ(rec.calls.size(), 1);
    EXPECT_EQ(rec.calls.front().init.at(2), "2");
}

TEST_F(MainWindowTest, PeriodCloseRefreshesStatusAndInitialisationEntriesFollowTheAnswer)
{
    RecordingComponents rec;
    ui::MessageHook hook;
    frmMain w;
    // The initialisation entries are looked up in pane 2. The pointers stay valid through the test
    // because these commands change the same window and do not rebuild it.
    NavEntry* initAccount = w.entry("MenuInitAccount", 2);
    NavEntry* endInit = w.entry("MenuEndInit", 2);
    NavEntry* unInit = w.entry("MenuUnInit", 2);
    EXPECT_EQ(w.stbPanel[1]->text(), "2009年第1期");
    EXPECT_TRUE(shown(initAccount) && shown(endInit) && shown(w.picInit));
    EXPECT_FALSE(shown(unInit));

    // The initialisation refused: nothing changes.
    rec.behaviour["cwInit"] = [] { return 0; };
    w.runCommand("MenuEndInit");
    EXPECT_TRUE(shown(initAccount) && shown(endInit));
    EXPECT_FALSE(shown(unInit));
    // Finished: the entries switch and the login context's code 50 is re-read.
    rec.behaviour["cwInit"] = [this] { setCode(50, "1"); return -1; };
    w.runCommand("MenuEndInit");
    EXPECT_EQ(app().ctx.initFinished, 1);
    EXPECT_FALSE(shown(initAccount) || shown(endInit) || shown(w.picInit));
    EXPECT_TRUE(shown(unInit));

    // The close window left without closing: the status bar is read again all the same.
    w.runCommand("MenuCloseStock");
    EXPECT_EQ(w.stbPanel[1]->text(), "2009年第1期");
    // Answers 0 although the period has moved on, which shows that the refresh after a close does
    // not depend on the answer.
    rec.behaviour["ZWcloseStockFun"] = [this] { setCode(database::sysinfo::kCurrentPeriod, "2"); return 0; };
    w.runCommand("MenuCloseStock");
    EXPECT_EQ(w.stbPanel[1]->text(), "2009年第2期");
    EXPECT_EQ(app().ctx.currentPeriod, 2);
    EXPECT_FALSE(shown(unInit)); // no longer the start period

    // Undoing the initialisation back in the start period.
    setCode(database::sysinfo::kCurrentPeriod, "1");
    rec.behaviour["cwUnInit"] = [this] { setCode(50, "0"); return -1; };
    w.runCommand("MenuUnInit");
    EXPECT_EQ(app().ctx.initFinished, 0);
    EXPECT_TRUE(shown(initAccount) && shown(endInit) && shown(w.picInit));
    EXPECT_FALSE(shown(unInit));
    EXPECT_TRUE(hook.messages().isEmpty());
}

// ------------------------------------------------------ window and panes

TEST_F(MainWindowTest, ShowsMenusPanesAndStatusBarInChinese)
{
    RecordingComponents rec;
    frmMain w;
    EXPECT_EQ(w.windowTitle(), "Qz软件");
    QStringList menus;
    // Menus that exist but are hidden are left out, so the list is what a user would see, in its
    // order.
    for (QAction* a : w.menuBar->actions())
        if (a->isVisible())
            menus << a->text();
    EXPECT_EQ(menus, QStringList({"文件(&F)", "功能(&G)", "账簿报表(&B)", "系统设置(&S)", "基础资料(&J)", "帮助(&H)"}));
    EXPECT_EQ(w.action("MenuFileSystemOut")->shortcut(), QKeySequence("Ctrl+X"));
    EXPECT_EQ(w.action("MenuHelpAbout")->shortcut(), QKeySequence("Ctrl+A"));
    EXPECT_EQ(w.action("MenuInputVoucher")->shortcut(), QKeySequence("Ctrl+I"));
    EXPECT_EQ(w.action("MenuCloseStock")->shortcut(), QKeySequence("Ctrl+J"));
    EXPECT_EQ(w.stbPanel[0]->text(), "测试账套");
    EXPECT_EQ(w.stbPanel[2]->text(), "操作员：admin");
    EXPECT_EQ(w.stbPanel[3]->text(), "【Qz软件】 ");
    EXPECT_EQ(w.header[0]->title->text(), "财务处理");
    EXPECT_EQ(w.header[1]->title->text(), "报表分析");
    EXPECT_EQ(w.header[2]->title->text(), "系统设置");
    EXPECT_EQ(w.lblAreaTitle[0]->text(), "业务处理");
    EXPECT_EQ(w.lblAreaTitle[1]->text(), "账簿报表");
    EXPECT_EQ(w.lblAreaTitle[0]->palette().color(QPalette::WindowText), QColor(61, 114, 189));
    EXPECT_EQ(w.entries().size(), 23 + 22);
    EXPECT_EQ(w.entry("MenuAccount", 2)->caption->text(), "会计科目");
    // The close command stands in two panes, which is why the click count of the component test is
    // one higher than the number of commands.
    EXPECT_TRUE(w.entry("MenuCloseStock", 0) && w.entry("MenuCloseStock", 2));
}

// Each case gives the stored text, the pane shown and the text written back. "7" is out of range:
// pane 0 is shown, but the number is kept and written again as "7". "x" is not a number and
// becomes "0".
TEST_F(MainWindowTest, SavedPaneIsReadAtLoadAndWrittenAtUnload)
{
    const struct { const char* stored; int shownPane; const char* written; } cases[] = {
        {nullptr, 0, "0"}, {"2", 2, "2"}, {"1", 1, "1"}, {"7", 0, "7"}, {"x", 0, "0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored ? c.stored : "(none)");
        QFile::remove(common::AppProfileName());
        if (c.stored)
            common::SetIniS("QzCW", "iSaveIndex", c.stored);
        {
            // The block makes the window go before the file is read, because the number is written
            // at that moment.
            frmMain w;
            EXPECT_EQ(w.currentPane(), c.shownPane);
            EXPECT_TRUE(shown(w.leftArea[c.shownPane]) && shown(w.rightArea[c.shownPane]));
            // Without a stored value the "0" is already in the file while the window is still
            // open.
            if (!c.stored) {
                EXPECT_EQ(common::readIniKey(common::AppProfileName(), "QzCW", "iSaveIndex"), "0");
            }
        }
        EXPECT_EQ(common::readIniKey(common::AppProfileName(), "QzCW", "iSaveIndex"), c.written);
    }
    frmMain w;
    w.switchPane(1);
    // Here close() alone must write the number, since w still exists when the file is read.
    w.close();
    EXPECT_EQ(common::readIniKey(common::AppProfileName(), "QzCW", "iSaveIndex"), "1");
}

TEST_F(MainWindowTest, PaneSwitchByHeaderTitleAndKeys)
{
    frmMain w;
    auto click = [](QWidget* target) { QTest::mouseClick(target, Qt::LeftButton); };
    click(w.header[2]);
    EXPECT_EQ(w.currentPane(), 2);
    EXPECT_TRUE(w.header[2]->isSelected());
    EXPECT_TRUE(w.header[2]->title->font().bold());
    EXPECT_FALSE(w.header[0]->title->font().bold());
    EXPECT_EQ(w.lblAreaTitle[0]->text(), "基础资料");
    EXPECT_EQ(w.lblAreaTitle[1]->text(), "系统设置");
    for (int p = 0; p < 2; ++p)
        EXPECT_FALSE(shown(w.leftArea[p]) || shown(w.rightArea[p]));
    // Down on the last pane and Up on the first leave the pane as it is; the keys do not wrap
    // around.
    QTest::keyClick(&w, Qt::Key_Down); // pane 2 is the last
    EXPECT_EQ(w.currentPane(), 2);
    QTest::keyClick(&w, Qt::Key_Up);
    EXPECT_EQ(w.currentPane(), 1);
    EXPECT_EQ(w.lblAreaTitle[0]->text(), "报表分析");
    // A click on the title label inside the header must switch just as one on the header itself
    // does.
    click(w.header[0]->title);
    EXPECT_EQ(w.currentPane(), 0);
    QTest::keyClick(&w, Qt::Key_Up); // pane 0 is the first
    EXPECT_EQ(w.currentPane(), 0);
    // An index beyond the last pane is ignored: neither the current pane nor the number to be
    // saved changes, unlike a 7 read from the profile, which is kept for saving.
    w.switchPane(5);
    EXPECT_EQ(w.currentPane(), 0);
    EXPECT_EQ(w.savedPane(), 0);
}

// Highlights are exclusive within a kind: voucher and post share one, ledger has another. Entering
// post therefore clears voucher but leaves ledger bold.
TEST_F(MainWindowTest, HoverHighlightsOneCaptionOfItsKind)
{
    RecordingComponents rec;
    frmMain w;
    NavEntry* voucher = w.entry("MenuInputVoucher", 0);
    NavEntry* post = w.entry("MenuVoucherPost", 0);
    NavEntry* ledger = w.entry("MenuZZ", 0);
    // Events are sent directly, as no real pointer moves over the window. sendEvent() works at
    // once and does not take ownership, so one object on the stack serves for all the calls.
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(voucher->picture, &enter);
    EXPECT_TRUE(voucher->caption->font().bold());
    QApplication::sendEvent(ledger->caption, &enter);
    EXPECT_TRUE(ledger->caption->font().bold());
    EXPECT_TRUE(voucher->isHighlighted()); // the other kind keeps its highlight
    QApplication::sendEvent(post->caption, &enter);
    EXPECT_TRUE(post->isHighlighted());
    EXPECT_FALSE(voucher->isHighlighted());
    EXPECT_FALSE(voucher->caption->font().bold());
    // A move over the free space of the left area, with no button pressed, clears the highlight of
    // that side's kind only; ledger keeps its own.
    QMouseEvent move(QEvent::MouseMove, QPointF(2, 2), QPointF(2, 2), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w.leftArea[0], &move);
    EXPECT_FALSE(post->isHighlighted());
    EXPECT_TRUE(ledger->isHighlighted());
}

TEST_F(MainWindowTest, InitialisationEntriesAtLoad)
{
    // The entries for initialising depend on the finished flag alone, so they show even in period
    // 3 when it is 0. The undo entry needs both the flag and the start period, 2009/1; in 2009/2
    // none of them shows.
    const struct { int finished; int year, period; bool initShown, unInitShown; } cases[] = {
        {0, 2009, 1, true, false},
        {1, 2009, 1, false, true},
        {1, 2009, 2, false, false},
        {0, 2009, 3, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.finished << " " << c.period);
        // Set in the context and not in the database, because the window decides from the context
        // when it is built.
        app().ctx.initFinished = short(c.finished);
        app().ctx.currentYear = short(c.year);
        app().ctx.currentPeriod = short(c.period);
        frmMain w;
        EXPECT_EQ(shown(w.entry("MenuInitAccount", 2)), c.initShown);
        EXPECT_EQ(shown(w.entry("MenuEndInit", 2)), c.initShown);
        EXPECT_EQ(shown(w.picInit), c.initShown);
        EXPECT_EQ(shown(w.entry("MenuUnInit", 2)), c.unInitShown);
    }
}

TEST_F(MainWindowTest, ReportShortcutsFollowTheReportsOfTheLogin)
{
    {
        frmMain w;
        for (NavEntry* e : w.reportPlaces)
            EXPECT_FALSE(shown(e));
    }
    // Ids and names are two lists separated by ",*," and matched by position: 4 belongs to the
    // first name, 9 to the second, 12 to the third.
    app().ctx.selfReportIds = "4,*,9,*,12";
    app().ctx.selfReportNames = "资产负债表,*,利润表,*,现金流量表";
    {
        frmMain w;
        const QStringList names = {"资产负债表", "利润表", "现金流量表"};
        for (int i = 0; i < frmMain::kReportPlaces; ++i) {
            EXPECT_EQ(shown(w.reportPlaces[i]), i < 3);
            if (i < 3) {
                EXPECT_EQ(w.reportPlaces[i]->caption->text(), names[i]);
                EXPECT_EQ(w.reportPlaces[i]->reportId, QList<int>({4, 9, 12})[i]);
            }
        }
    }
    QStringList ids, names;
    // 25 reports are more than the window has places for. The places are filled in order, so the
    // last one carries report 21 and the remaining four get none.
    for (int i = 1; i <= 25; ++i) {
        ids << QString::number(i);
        names << QString("报表%1").arg(i);
    }
    app().ctx.selfReportIds = ids.join(",*,");
    app().ctx.selfReportNames = names.join(",*,");
    frmMain w;
    for (NavEntry* e : w.reportPlaces)
        EXPECT_TRUE(shown(e));
    EXPECT_EQ(w.reportPlaces.back()->caption->text(), "报表21");
}

// Answers the report-period window with OK (or Cancel) once it is shown.
void answerDateWindow(bool ok)
{
    // Must be called before the click that opens the window, because that click does not return
    // until the window is closed. The zero timer waits in the event queue and fires inside the
    // window's own event loop.
    QTimer::singleShot(0, [ok] {
        auto* d = qobject_cast<frmDate*>(QApplication::activeModalWidget());
        ASSERT_TRUE(d);
        (ok ? d->cmdXPOK : d->cmdXPClose)->click();
    });
}

// Fixes the order of the steps: the period window, storing the period, the gate, then the report.
// Cancel ends the chain before any class is created.
TEST_F(MainWindowTest, ReportShortcutAsksThePeriodThenTheGateThenRunsTheReport)
{
    app().ctx.selfReportIds = "4,*,9";
    app().ctx.selfReportNames = "资产负债表,*,利润表";
    RecordingComponents rec;
    ui::MessageHook hook;
    {
        frmMain w;
        answerDateWindow(false);
        w.reportPlaces[1]->click();
        EXPECT_TRUE(rec.calls.isEmpty());
        answerDateWindow(true);
        w.reportPlaces[1]->click();
        ASSERT_EQ(rec.calls.size(), 1);
        EXPECT_EQ(rec.calls.front().classId, cid::kSelfReport);
        EXPECT_EQ(rec.calls.front().method, "cwSelfReportExe");
        // The second place holds the second id of "4,*,9", so the report is run with 9, not with
        // the place's index 1.
        EXPECT_EQ(rec.calls.front().args, QVariantList({QString(callerkeys::kSelfReport), 9}));
        EXPECT_EQ(rec.calls.front().init.at(0), cs);
    }
    // A user without the report's right is refused after confirming the period.
    login(cs, 3);
    // Set after the login, because login() sets up the program state anew for user 3.
    app().ctx.selfReportIds = "4";
    app().ctx.selfReportNames = "资产负债表";
    rec.calls.clear();
    frmMain w;
    answerDateWindow(true);
    w.reportPlaces[0]->click();
    EXPECT_TRUE(rec.calls.isEmpty());
    EXPECT_EQ(hook.texts(), QStringList({kNoRight}));
    EXPECT_EQ(common::userValue("QzCW", "ParamValue", "Value3"), "李四"); // the period was stored first
}

// ---------------------------------------------------------- period reopen

TEST_F(MainWindowTest, PeriodReopenAsksRunsTheProcedureAndRebuildsTheWindow)
{
    ensureUnCloseProcedure();
    // Initialisation finished and period 2 give the procedure a period to go back to. The login
    // after these two lines brings both values into the context.
    setCode(50, "1");
    setCode(database::sysinfo::kCurrentPeriod, "2");
    login(cs, 1);
    RecordingComponents rec;
    ui::MessageHook hook;
    mdiMain frame;
    frmMain* first = frame.mainWindow();
    // Moves away from the first pane, so that the rebuilt window can be seen to open in the same
    // one.
    first->switchPane(2);
    EXPECT_FALSE(shown(first->entry("MenuUnInit", 2)));

    // Answering No runs nothing.
    hook.script(ui::Answer::No);
    first->runCommand("MenuUnCloseStock");
    EXPECT_EQ(frame.mainWindow(), first);
    EXPECT_EQ(hook.messages().size(), 1);
    EXPECT_EQ(hook.last()->icon, ui::Icon::Question);

    hook.clear();
    first->runCommand("MenuUnCloseStock");
    // The first message is the question, the second the procedure's result; ASSERT guards the
    // index used below.
    ASSERT_EQ(hook.messages().size(), 2);
    EXPECT_EQ(hook.messages()[1].text, "反结账成功");
    EXPECT_EQ(hook.messages()[1].icon, ui::Icon::Information);
    // The frame has put a new window in place of the old one. From here on first serves only for
    // comparing addresses.
    frmMain* second = frame.mainWindow();
    ASSERT_NE(second, first);
    EXPECT_EQ(app().ctx.currentPeriod, 1);
    EXPECT_EQ(second->currentPane(), 2);
    EXPECT_EQ(second->stbPanel[1]->text(), "2009年第1期");
    // Back in the start period with the initialisation finished, the undo entry appears that was
    // hidden in period 2.
    EXPECT_TRUE(shown(second->entry("MenuUnInit", 2)));

    // In the start period the procedure refuses: warning icon, window rebuilt all the same.
    hook.clear();
    second->runCommand("MenuUnCloseStock");
    ASSERT_EQ(hook.messages().size(), 2);
    EXPECT_EQ(hook.messages()[1].text, "当前期间是账套启用期间,不能反结账");
    EXPECT_EQ(hook.messages()[1].icon, ui::Icon::Warning);
    EXPECT_NE(frame.mainWindow(), second);
    // Carries out the pending deferred deletions while the frame still exists. It stands last
    // because the comparisons above need the old windows' addresses to stay distinct from the new
    // ones.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The gate comes before the question: user 3 sees the refusal as the only message, and the frame
// keeps its window.
TEST_F(MainWindowTest, PeriodReopenRefusedByTheGateLeavesTheWindow)
{
    ensureUnCloseProcedure();
    login(cs, 3);
    ui::MessageHook hook;
    mdiMain frame;
    frmMain* first = frame.mainWindow();
    first->runCommand("MenuUnCloseStock");
    EXPECT_EQ(hook.texts(), QStringList({kNoRight}));
    EXPECT_EQ(frame.mainWindow(), first);
}

} // namespace
