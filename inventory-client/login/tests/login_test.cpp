// The inventory login: the account-set list, the OK checks, the user check
// and the login context it builds, the goods ranges as an item filter, what
// a refused re-login leaves, and a set made as a user makes one.
#include "inventory-client/tests/support.h"

#include "account-sets/manager.h"
#include "common/inifile.h"
#include "common/inusemark.h"
#include "common/serversettings.h"
#include "common/ui/frmdbsetup.h"
#include "common/usersettings.h"
#include "database/systeminfo.h"
#include "inventory-client/login/frmlogin.h"
#include "inventory-client/login/login.h"
#include "platform/ui/messagebox.h"
#include "tools/demo-data/demodata.h"

#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QTimer>
#include <QToolButton>

using namespace qz;
using namespace qz::inventory;
using qz::inventory::testing::stored;
using qz::inventory::testing::storedValues;
namespace si = qz::database::sysinfo;

namespace {

// The helpers that touch the database open connections of their own, so they leave the session and
// connection string in app() alone.
class LoginTest : public qz::inventory::testing::InventoryTest {
protected:
    // Logs in through the window as OK does; answers what OK answered.
    bool login(int set, const QString& user, const QString& password)
    {
        // The constructor lists the sets, so they must have been made before this call. Each call
        // gets a new window with nothing left from an earlier attempt.
        frmLogin w(freshContext());
        w.selectSet(set);
        w.txt1->setText(user);
        w.txt2->setText(password);
        return w.confirm();
    }

    // Changes the registry date the list is sorted by, so that a test can make the listed order
    // differ from the order of creation.
    void moveDate(const QString& dbName, const QDate& date)
    {
        db::Connection m;
        m.open(server.masterConnectionString());
        m.execute("UPDATE tblTarnokInfo SET fDate = ? WHERE fDBName = ?", {date, dbName});
    }

    // The goods codes the login's item filter admits, of the rows given.
    QStringList admitted(const QString& cs, const QStringList& codes)
    {
        db::Connection c;
        c.open(cs);
        // The rows inserted here take the ids from 900 upwards; the query and the final delete use
        // the same bound to leave the other goods out.
        int id = 900;
        for (const QString& code : codes)
            c.execute("INSERT INTO tblItem (fItemId, fNumber, fName, fItemClassId, fIsDetail) VALUES (?, ?, ?, 3, 1)",
                      {id++, code, code});
        const common::SqlCondition w = common::toSql(app().ctx.gItemNumberFilter, common::FilterColumns::itemColumns());
        EXPECT_TRUE(w.ok());
        // An empty condition text stands for no restriction, so " AND " is added only when there
        // is something to follow it.
        const db::Recordset rs = c.query("SELECT fNumber FROM tblItem WHERE fItemClassId = 3 AND fItemId >= 900" +
                                             (w.text.isEmpty() ? QString() : " AND " + w.text) + " ORDER BY fNumber",
                                         w.params);
        // Lets the next call insert the same ids again, as the goods range test does for each
        // user.
        c.execute("DELETE FROM tblItem WHERE fItemId >= 900");
        QStringList out;
        for (int r = 0; r < rs.count(); ++r)
            out << rs.text(r, "fNumber");
        return out;
    }
};

} // namespace

TEST_F(LoginTest, ListsEverySetDisabledOnesTooOldestFirstAndPicksTheRememberedRow)
{
    makeSet("01", "setA");
    makeSet("02", "setB");
    makeSet("03", "setC");
    // setA is made first but dated a day later than setB, so the list must start with 02. setC
    // keeps the date makeSet gave it and comes last.
    moveDate("setA", QDate(2019, 12, 2));
    moveDate("setB", QDate(2019, 12, 1));
    {
        db::Connection m;
        m.open(server.masterConnectionString());
        m.execute("UPDATE tblTarnokInfo SET fInUse = 0 WHERE fDBName = 'setC'");
    }
    // With three sets the valid rows are 0 to 2. "2" is taken as stored; "3" is one past the end,
    // and like "-1" and "x" it falls back to row 0.
    const struct {
        const char* stored;
        int selected;
    } cases[] = {{"0", 0}, {"2", 2}, {"3", 0}, {"-1", 0}, {"x", 0}};
    ui::MessageHook hook;
    for (const auto& t : cases) {
        SCOPED_TRACE(t.stored);
        // Written before the window is built, because the constructor already picks the remembered
        // row.
        common::SetIniS("Tarnok2005", "StockSelIndex", t.stored);
        frmLogin w;
        ASSERT_EQ(w.setCount(), 3);
        EXPECT_EQ(w.setText(0), "02(账套02)");
        EXPECT_EQ(w.setText(1), "01(账套01)");
        EXPECT_EQ(w.setText(2), "03(账套03)"); // disabled, listed all the same
        EXPECT_EQ(w.setDbName(2), "setC");
        EXPECT_EQ(w.setVersion(2), "2.2");
        EXPECT_EQ(w.selectedSet(), t.selected);
        EXPECT_EQ(w.PC->currentText(), w.setText(t.selected));
        EXPECT_EQ(w.txt1->text(), "admin");
        EXPECT_TRUE(w.txt2->text().isEmpty());
    }
    // The hook was set up before the loop, so this covers the listings of all five windows.
    EXPECT_TRUE(hook.messages().isEmpty());
    // The listing wrote the defaults of its keys back.
    EXPECT_EQ(common::readIniKey(common::AppProfileName(), "Tarnok2005", "RZType"), "0");
    EXPECT_EQ(common::readIniKey(common::AppProfileName(), "Tarnok2005", "LoginUserName"), "admin");
    // Nobody has logged in yet, so the string that the listing puts back is the empty one.
    EXPECT_TRUE(app().DBConnectionString.isEmpty());
}

TEST_F(LoginTest, OkRefusesNoSetAndEveryVersionButTheManagersOne)
{
    ui::MessageHook hook;
    {
        // A server whose catalogue has no registry: an empty list.
        frmLogin w;
        EXPECT_EQ(w.setCount(), 0);
        EXPECT_TRUE(hook.messages().isEmpty());
        // With no row to select, OK stops at the missing set and does not go on to the user.
        EXPECT_FALSE(w.confirm());
        EXPECT_EQ(hook.lastText(), "请选择账套!");
        EXPECT_EQ(hook.last()->icon, ui::Icon::Warning);
        EXPECT_EQ(hook.last()->title, "Qz进销存(企业版)");
    }
    makeSet("01", "setOld", 2009, "2.0");
    // The trailing blank makes this a different version: the comparison is on the exact text, so
    // "2.2 " is refused just like "2.0".
    makeSet("02", "setBlank", 2009, "2.2 ");
    makeSet("03", "setNew", 2009, "2.2");
    frmLogin w;
    ASSERT_EQ(w.setCount(), 3);
    for (int row : {0, 1}) {
        // Cleared for each row so that the comparison below proves exactly one message per
        // attempt.
        hook.clear();
        w.selectSet(row);
        w.txt1->setText("admin");
        EXPECT_FALSE(w.confirm());
        EXPECT_EQ(hook.texts(), QStringList({"版本不一致,请在账套管理中进行升级!"}));
        EXPECT_FALSE(app().gLoginPassed);
    }
    hook.clear();
    // Takes the selection away while the list is still filled; the answer is the same as for an
    // empty list.
    w.selectSet(-1);
    EXPECT_FALSE(w.confirm());
    EXPECT_EQ(hook.texts(), QStringList({"请选择账套!"}));
    EXPECT_TRUE(app().DBConnectionString.isEmpty());

    hook.clear();
    w.selectSet(2);
    // The user name is still "admin" from the loop and the password box is empty, which is what
    // the admin of a set from makeSet logs in with.
    EXPECT_TRUE(w.confirm());
    EXPECT_TRUE(hook.messages().isEmpty()) << hook.lastText().toStdString();
    EXPECT_TRUE(app().gLoginPassed);
    // The accepted row is remembered by its position in the list, which is counted from 0.
    EXPECT_EQ(common::readIniKey(common::AppProfileName(), "Tarnok2005", "StockSelIndex"), "2");
    // The set is opened with the server login of the settings file.
    EXPECT_EQ(app().DBConnectionString,
              common::connectionPrefix(server.serverName(), 0, server.user(), server.password()) + "setNew");
    // Both strings agree after an accepted login, so the next listing returns to this set.
    EXPECT_EQ(app().gStockConnectionString, app().DBConnectionString);
    EXPECT_EQ(common::unprotectText(stored("DBOperation", "DBConnectionString")), app().DBConnectionString);
    EXPECT_NE(stored("DBOperation", "DBConnectionString"), app().DBConnectionString); // sealed
    // Taking the login also marks the set as in use; the refusal test below checks that a refused
    // login does not.
    EXPECT_TRUE(common::setInUseHeld());
}

TEST_F(LoginTest, TheUserCheckFindsTheRowByItsExactNameAndComparesTheDigest)
{
    const QString cs = makeSet("01", "setA");
    addUser(cs, 2, "o'neil", "pw");
    // This user exists and the empty password fits, yet the answer is the one for an unknown name:
    // a disabled user is not told apart from a missing one.
    addUser(cs, 3, "gone", "", 0, 1);
    // For this user the empty box is accepted, while "x" is refused as a wrong password.
    addUser(cs, 4, "nopass", "", 0, 0, true);
    addUser(cs, 5, "clerk", "secret");
    // "O'NEIL" and "Secret" differ from the stored values only in case and are refused, so name
    // and password are both case-sensitive. The names with quotes show that the text is matched as
    // a value: one finds its user, the other is merely unknown.
    const struct {
        const char* name;
        const char* password;
        const char* message; // nullptr: accepted
        const char* userId;
    } cases[] = {
        {"o'neil", "pw", nullptr, "2"},
        {" o'neil ", " pw ", nullptr, "2"}, // both boxes are trimmed
        {"O'NEIL", "pw", "O'NEIL用户名不存在或禁用！", nullptr},
        {"x' OR '1'='1", "", "x' OR '1'='1用户名不存在或禁用！", nullptr},
        {"gone", "", "gone用户名不存在或禁用！", nullptr},
        {"nopass", "", nullptr, "4"},
        {"nopass", "x", "密码不正确！", nullptr},
        {"clerk", "Secret", "密码不正确！", nullptr},
        {"clerk", "", "密码不正确！", nullptr},
        {"admin", "", nullptr, "1"},
    };
    ui::MessageHook hook;
    for (const auto& t : cases) {
        SCOPED_TRACE(t.name);
        hook.clear();
        // Puts the program back to the state before any login. Otherwise the context of an
        // accepted case would still be there when a refused one expects it empty.
        app() = InventoryApp();
        frmLogin w;
        w.txt1->setText(QString::fromUtf8(t.name));
        w.txt2->setText(QString::fromUtf8(t.password));
        // No set is selected here; the window has already picked row 0, the only one.
        const bool ok = w.confirm();
        EXPECT_EQ(ok, t.message == nullptr);
        if (t.message) {
            // Compares the whole list, so a second message would fail the case too.
            EXPECT_EQ(hook.texts(), QStringList({QString::fromUtf8(t.message)}));
            EXPECT_EQ(hook.last()->icon, ui::Icon::Warning);
            EXPECT_TRUE(app().ctx.gLoginUserId.isEmpty());
            EXPECT_TRUE(app().DBConnectionString.isEmpty()); // put back
            EXPECT_TRUE(storedValues().isEmpty());           // nothing mirrored
        } else {
            EXPECT_TRUE(hook.messages().isEmpty()) << hook.lastText().toStdString();
            EXPECT_EQ(app().ctx.gLoginUserId, t.userId);
            EXPECT_EQ(stored("SystemLogin", "gLoginUserId"), t.userId);
            // Of the accepted users only admin, with id 1, is an administrator; the others must be
            // stored as "0".
            EXPECT_EQ(stored("SystemLogin", "IsAdmin"), QString::fromLatin1(t.userId) == "1" ? "1" : "0");
        }
        // Removes the values an accepted case has stored, because the next refused case expects to
        // find none at all.
        QSettings(QStringLiteral("Qz"), QStringLiteral("Tarnok2005")).clear();
    }
    // The last case logs admin in, so the context left after the loop is the administrator's.
    EXPECT_EQ(app().ctx.IsAdmin, 1);
}

TEST_F(LoginTest, TheContextTakesEachCodeAndKeepsTheDefaultOfAMissingOne)
{
    const QString cs = makeSet("01", "setA");
    // One set of options: the codes to write, the codes to delete, and what the context must hold
    // after a login with them.
    struct Case {
        const char* name;
        QMap<int, QString> codes;
        QVector<int> removed;
        std::function<void(const LoginContext&)> check;
    };
    const Case cases[] = {
        {"no option rows", {}, {8, 11, 13, 21, 14}, [](const LoginContext& c) {
             EXPECT_EQ(c.intZeroNumber, 2);
             EXPECT_EQ(c.gSeekItem, "fNumber");
             EXPECT_EQ(c.fTax1, 17.0);
             // The struct starts this field at 0. The 1 comes from checkLogin, which sets it
             // before it applies the settings, and it stays because code 21 was deleted.
             EXPECT_EQ(c.gIsAllowFJC, 1);
             EXPECT_EQ(c.gIsInit, 0);
             // The years, the periods and the name below come from the rows makeSet wrote, not
             // from defaults, which would be 0 or empty.
             EXPECT_EQ(c.gStartYear, 2009);
             EXPECT_EQ(c.gStartPeriod, 1);
             EXPECT_EQ(c.gCurrentYear, 2009);
             EXPECT_EQ(c.gCurrentPeriod, 1);
             EXPECT_EQ(c.gAccountSetName, "账套01");
             // admin has no rows of goods ranges, which gives an empty filter.
             EXPECT_TRUE(c.gItemNumberFilter.isEmpty());
         }},
        {"code 11 holding 1", {{11, "1"}}, {}, [](const LoginContext& c) { EXPECT_EQ(c.gSeekItem, "fName"); }},
        {"code 11 holding 0", {{11, "0"}}, {}, [](const LoginContext& c) { EXPECT_EQ(c.gSeekItem, "fNumber"); }},
        {"code 11 holding 1 with a blank", {{11, "1 "}}, {}, [](const LoginContext& c) {
             // The value is compared untrimmed, so "1 " does not count as "1".
             EXPECT_EQ(c.gSeekItem, "fNumber");
         }},
        {"every option",
         {{5, "7"}, {6, "1"}, {7, "1"}, {8, "4"}, {10, "1"}, {13, "13.5"}, {14, "1"}, {15, "名称"}, {16, "&H00FF00&"},
          {17, "255"}, {19, "1"}, {21, "0"}, {22, "1"}, {23, "1"}},
         {},
         [](const LoginContext& c) {
             EXPECT_EQ(c.gCurrentPeriod, 7);
             EXPECT_EQ(c.gIsUpdateInPrice, 1);
             EXPECT_EQ(c.gIsUpdateBillNo, 1);
             EXPECT_EQ(c.intZeroNumber, 4);
             EXPECT_EQ(c.gIsCloseStock, 1);
             EXPECT_EQ(c.fTax1, 13.5);
             EXPECT_EQ(c.gIsInit, 1);
             EXPECT_EQ(c.gAccountSetName, "名称");
             // Colours are kept as the text that was stored, whether written in the &H form or as
             // a plain number.
             EXPECT_EQ(c.gColor1, "&H00FF00&");
             EXPECT_EQ(c.gColor2, "255");
             EXPECT_EQ(c.gIsAddDelNumber, 1);
             // The stored "0" wins over the 1 that the login starts with.
             EXPECT_EQ(c.gIsAllowFJC, 0);
             EXPECT_EQ(c.gIsCheckUpdate, 1);
             EXPECT_EQ(c.gUpdateSingleBill, 1);
             EXPECT_EQ(stored("SystemSetup", "fTax1"), "13.5");
             // gIsUpdateInPrice is written under two keys; this is the second one.
             EXPECT_EQ(stored("SystemSetup", "gIsUpdateInPrice1"), "1");
             EXPECT_EQ(stored("SystemSetup", "gColor1"), "&H00FF00&");
             EXPECT_EQ(stored("SystemSetup", "gCurrentPeriod"), "7");
         }},
    };
    ui::MessageHook hook;
    for (const Case& t : cases) {
        SCOPED_TRACE(t.name);
        // Each case starts from the set as makeSet left it.
        setCodes(cs, t.codes, t.removed);
        // Each check must see the context of its own login, not values left by the case before.
        app() = InventoryApp();
        ASSERT_TRUE(login(0, "admin", "")) << hook.lastText().toStdString();
        t.check(app().ctx);
        EXPECT_TRUE(hook.messages().isEmpty());
        // Undoes the case: the codes makeSet writes get their values back, among them 5 and 15,
        // which "every option" changes, and the option codes are deleted.
        setCodes(cs, {{1, "2009"}, {2, "1"}, {4, "2009"}, {5, "1"}, {15, "账套01"}},
                 {6, 7, 8, 10, 11, 13, 14, 16, 17, 19, 21, 22, 23});
    }
}

TEST_F(LoginTest, ASetNotEnabledIsRefusedAfterTheCheckAndNothingOfItIsTaken)
{
    const QString cs = makeSet("01", "setA");
    // All three texts convert to year 0, which counts as not enabled.
    for (const char* value : {"0", "", "x"}) {
        SCOPED_TRACE(value);
        setCodes(cs, {{si::kLogisticsCurrentYear, value}});
        ui::MessageHook hook;
        app() = InventoryApp();
        EXPECT_FALSE(login(0, "admin", ""));
        EXPECT_EQ(hook.texts(), QStringList({"账套未启用,请在账套管理中启用当前账套!"}));
        EXPECT_EQ(hook.last()->icon, ui::Icon::Warning);
        // The user check had passed and a context was already being filled, but only aside. The
        // comparison covers every field, so it would show a single one that leaked into the
        // program.
        EXPECT_EQ(app().ctx, LoginContext());
        EXPECT_TRUE(storedValues().isEmpty());
        EXPECT_FALSE(common::setInUseHeld());
    }
    // A set that was never started on the inventory side has no code 4.
    setCodes(cs, {}, {si::kLogisticsCurrentYear});
    // Without the row the year keeps its default 0, so the refusal is the same as for a stored
    // "0".
    ui::MessageHook hook;
    EXPECT_FALSE(login(0, "admin", ""));
    EXPECT_EQ(hook.lastText(), "账套未启用,请在账套管理中启用当前账套!");
}

TEST_F(LoginTest, TheGoodsRangesBecomeAnItemFilterWhoseBoundsStandForThemselves)
{
    const QString cs = makeSet("01", "setA");
    addUser(cs, 2, "u1", "");
    addUser(cs, 3, "u2", "");
    addUser(cs, 4, "u3", "");
    {
        db::Connection c;
        c.open(cs);
        // Each row holds user id, first code, last code and class. The blanks around " 01 " must
        // not count, since "01" itself is admitted. "0_" would let in "01" and "04" if "_" were a
        // wildcard, but only "0_A" may pass.
        const QVariantList rows[] = {
            {2, " 01 ", "03", 3},
            {2, "zz", "zz", 4}, // another class: no effect at login
            {3, "0_", "0_", 3},
            {4, "it's", "it's", 3},
        };
        for (const QVariantList& r : rows)
            c.execute("INSERT INTO tblUserItemNumber (fUserId, fItemNumber1, fItemNumber2, fItemClassId) "
                      "VALUES (?, ?, ?, ?)",
                      r);
    }
    // "03.001" sorts after the upper bound "03" but belongs under that code, so u1 gets it, while
    // "04" stays out. "its" lacks the quote of "it's" and must not pass for u3.
    const QStringList items = {"01", "02.5", "03", "03.001", "04", "0_A", "01.001", "it's.1", "its", "zz"};
    const struct {
        const char* user;
        QStringList admitted;
    } cases[] = {
        {"admin", items},
        {"u1", {"01", "01.001", "02.5", "03", "03.001"}},
        {"u2", {"0_A"}},
        {"u3", {"it's.1"}},
    };
    ui::MessageHook hook;
    for (const auto& t : cases) {
        SCOPED_TRACE(t.user);
        app() = InventoryApp();
        ASSERT_TRUE(login(0, t.user, ""));
        QStringList expected = t.admitted;
        // Sorted by UTF-8 bytes to match the order in which admitted() answers: "0_A" comes after
        // "04" because "_" follows the digits, and "it's.1" comes before "its".
        std::sort(expected.begin(), expected.end(), [](const QString& a, const QString& b) {
            return a.toUtf8() < b.toUtf8();
        });
        EXPECT_EQ(admitted(cs, items), expected);
    }
    EXPECT_TRUE(hook.messages().isEmpty());
}

TEST_F(LoginTest, ARefusedOrCancelledReloginLeavesTheRunningProgramAsItWas)
{
    const QString csA = makeSet("01", "setA");
    makeSet("02", "setOld", 2009, "2.0");
    makeSet("03", "setIdle", 0); // the inventory side never started
    addUser(csA, 5, "clerk", "secret");
    // Both values differ from the defaults 17 and fNumber, so a context that was reset by mistake
    // would not compare equal.
    setCodes(csA, {{si::kInventoryTaxRate, "13"}, {si::kInventoryItemSearch, "1"}});
    ui::MessageHook hook;
    ASSERT_TRUE(login(0, "admin", ""));
    app().gStartMode = 2;
    // Copies taken after the accepted login; every refusal and the final cancel are compared with
    // them.
    const LoginContext context = app().ctx;
    const QString connection = app().DBConnectionString;
    const QMap<QString, QString> values = storedValues();
    // Guards the comparisons below, which would also hold if nothing had been stored in the first
    // place.
    ASSERT_FALSE(values.isEmpty());

    // One window serves all the attempts, so each refusal must also leave it usable for the next.
    frmLogin w(freshContext());
    // Each attempt is refused for a different reason: the version, the current year, the user name
    // and the password.
    const struct {
        int set;
        const char* user;
        const char* password;
        const char* message;
    } attempts[] = {
        {1, "admin", "", "版本不一致,请在账套管理中进行升级!"},
        {2, "admin", "", "账套未启用,请在账套管理中启用当前账套!"},
        {0, "nobody", "", "nobody用户名不存在或禁用！"},
        {0, "clerk", "wrong", "密码不正确！"},
    };
    for (const auto& t : attempts) {
        SCOPED_TRACE(t.message);
        hook.clear();
        w.selectSet(t.set);
        w.txt1->setText(t.user);
        w.txt2->setText(t.password);
        // Goes through the button instead of calling confirm(), so its connection to the check is
        // tested as well.
        w.cmdXPOK->click();
        EXPECT_EQ(hook.texts(), QStringList({QString::fromUtf8(t.message)}));
        // False even though the first login was accepted: the flag speaks of the latest attempt,
        // while the context and the connection still belong to the running login.
        EXPECT_FALSE(app().gLoginPassed);
        EXPECT_EQ(app().ctx, context);
        EXPECT_EQ(app().DBConnectionString, connection);
        EXPECT_EQ(storedValues(), values);
    }
    w.cmdXPClose->click();
    EXPECT_EQ(w.result(), QDialog::Rejected);
    EXPECT_FALSE(app().gLoginPassed);
    EXPECT_EQ(app().ctx, context);
    // 13 is the rate of setA; the default 17 would mean that the context had been replaced by a
    // fresh one.
    EXPECT_EQ(app().ctx.fTax1, 13.0);
    EXPECT_EQ(app().DBConnectionString, connection);
    EXPECT_EQ(app().gStockConnectionString, connection);
    EXPECT_EQ(storedValues(), values);
}

TEST_F(LoginTest, TheMagnifierEditsTheInventorySectionAndRelistsTheServer)
{
    makeSet("01", "setA");
    // A different user in the finance section, so that reading or writing the wrong section shows
    // up in the checks below.
    common::SetIniS("QzCommERP", "DBUserId", "finance-only");
    ui::MessageHook hook;
    frmLogin w;
    ASSERT_EQ(w.setCount(), 1);
    // The window's server login is refused: the server says so and the list
    // empties; putting it right lists the set again.
    QTimer::singleShot(0, [this] {
        // The settings window is modal and click() returns only after it has closed. The timer is
        // therefore queued before the click and fires inside the event loop of that window, where
        // it is found as the active modal one.
        auto* setup = qobject_cast<common::frmDBSetup*>(QApplication::activeModalWidget());
        ASSERT_NE(setup, nullptr);
        EXPECT_EQ(setup->windowTitle(), "服务器参数设置");
        EXPECT_EQ(setup->txt0->text(), server.serverName());
        EXPECT_EQ(setup->txt1->text(), server.user()); // the inventory section, not the finance one
        EXPECT_TRUE(setup->Option2->isChecked());
        setup->txt1->setText("nobody");
        setup->cmdXPOK->click();
    });
    w.ImgSeek->click();
    // The new user is stored although the server then refuses it: the settings are saved first and
    // the list is read with them afterwards.
    EXPECT_EQ(common::GetIniS("Tarnok2005", "DBUserId", ""), "nobody");
    EXPECT_EQ(common::GetIniS("QzCommERP", "DBUserId", ""), "finance-only");
    EXPECT_EQ(hook.texts(), QStringList({"用户名或密码错误!"}));
    EXPECT_EQ(hook.last()->icon, ui::Icon::Critical);
    // A failed listing empties the box; the set listed before must not stay on offer.
    EXPECT_EQ(w.setCount(), 0);

    hook.clear();
    QTimer::singleShot(0, [this] {
        auto* setup = qobject_cast<common::frmDBSetup*>(QApplication::activeModalWidget());
        ASSERT_NE(setup, nullptr);
        // The blanks must be gone from the stored value, as the comparison after the click shows.
        setup->txt1->setText(" " + server.user() + " ");
        setup->cmdXPOK->click();
    });
    w.ImgSeek->click();
    EXPECT_EQ(common::GetIniS("Tarnok2005", "DBUserId", ""), server.user());
    EXPECT_TRUE(hook.messages().isEmpty());
    EXPECT_EQ(w.setCount(), 1);
}

TEST_F(LoginTest, WithIntegratedSecurityTheListComesSoButTheSetOpensWithTheServerLogin)
{
    // An empty string from the test server means that this kind of login cannot be tried here, so
    // the test is skipped, not failed.
    if (server.integratedConnectionString("master").isEmpty())
        GTEST_SKIP() << "no integrated security on this server";
    makeSet("01", "setA");
    common::SetIniS("Tarnok2005", "RZType", "1");
    common::SetIniS("Tarnok2005", "DBUserId", "nobody");
    ui::MessageHook hook;
    frmLogin w;
    // The list arrives although "nobody" is no valid server login, which proves that it was read
    // with integrated security.
    ASSERT_EQ(w.setCount(), 1);
    EXPECT_TRUE(hook.messages().isEmpty());
    // The set itself is opened with the server login whatever RZType says, so here "nobody" is
    // refused.
    EXPECT_FALSE(w.confirm());
    EXPECT_EQ(hook.texts(), QStringList({"用户名或密码错误!"}));
    EXPECT_TRUE(app().DBConnectionString.isEmpty());

    // A kind the settings do not know lists nothing.
    common::SetIniS("Tarnok2005", "RZType", "2");
    // For kind 2 the master string is empty, so nothing is read and the set listed before
    // disappears from the box.
    w.loadStockList(server.serverName());
    EXPECT_EQ(w.setCount(), 0);
}

TEST_F(LoginTest, ASetTheDemoDataToolMadeLogsAdminIn)
{
    accountsets::startUp();
    // Passes the connection string only up to where the database name would follow.
    demodata::useServer(common::connectionPrefix(server.serverName(), 0, server.user(), server.password()));
    const int year = QDate::currentDate().year();
    const demodata::Result made = demodata::makeAccountSet(year);
    ASSERT_EQ(made.outcome, demodata::Outcome::Made) << made.messages.join('\n').toStdString();
    accountsets::closeDB();
    {
        db::Connection c;
        c.open(server.connectionString(made.dbName));
        const QMap<int, QString> codes = database::readSettings(c, {1, 2, 4, 5, 51, 52});
        // The start and the current year must both equal code 51, the start and the current period
        // code 52, so the set stands at its first period.
        EXPECT_EQ(codes.value(1), codes.value(51));
        EXPECT_EQ(codes.value(2), codes.value(52));
        EXPECT_EQ(codes.value(4), codes.value(51));
        EXPECT_EQ(codes.value(5), codes.value(52));
        EXPECT_EQ(codes.value(1), QString::number(year));
    }

    ui::MessageHook hook;
    frmLogin w(freshContext());
    ASSERT_EQ(w.setCount(), 1);
    EXPECT_EQ(w.setText(0), "001(演示账套)");
    EXPECT_EQ(w.txt1->text(), "admin");
    ASSERT_TRUE(w.confirm()) << hook.lastText().toStdString();
    EXPECT_TRUE(hook.messages().isEmpty());
    const LoginContext& c = app().ctx;
    // The list shows the name from the registry, 演示账套, while the context takes code 15 of the set,
    // 演示公司; the two may differ.
    EXPECT_EQ(c.gAccountSetName, "演示公司");
    EXPECT_EQ(c.gCurrentYear, year);
    EXPECT_EQ(c.gCurrentPeriod, 1);
    // The stored per-user values expected after this login, as text. 17 appears without decimals
    // because of the number format used for the tax rate.
    const struct {
        const char* section;
        const char* key;
        QString value;
    } mirror[] = {
        {"SystemSetup", "gIsInit", "0"},
        {"SystemSetup", "intZeroNumber", "2"},
        {"SystemSetup", "fTax1", "17"},
        {"SystemSetup", "gIsAllowFJC", "1"},
        {"SystemSetup", "gSeekItem", "fNumber"},
        {"SystemSetup", "gCurrentYear", QString::number(year)},
        {"SystemSetup", "gCurrentPeriod", "1"},
        {"SystemSetup", "gIsCloseStock", "0"},
        {"SystemSetup", "gIsCheckUpdate", "0"},
        {"SystemSetup", "gAppPath", c.gAppPath},
        {"SystemLogin", "gLoginUserId", "1"},
        {"SystemLogin", "gLoginUserName", "admin"},
        {"SystemLogin", "IsAdmin", "1"},
    };
    for (const auto& m : mirror)
        EXPECT_EQ(stored(m.section, m.key), m.value) << m.section << "/" << m.key;
    // The table compares the stored path with the context's own, which would also match if both
    // were empty.
    EXPECT_FALSE(c.gAppPath.isEmpty());
    EXPECT_EQ(common::readIniKey(common::AppProfileName(), "Tarnok2005", "StockSelIndex"), "0");
    // The settings file holds the server next to the row, since a row number means something only
    // within the list of one server.
    EXPECT_EQ(common::readIniKey(common::AppProfileName(), "Tarnok2005", "StockServer"), server.serverName());
}
