/*
 * Tests the way into the finance program, from choosing an account set to a filled login context.
 * The fixture writes the address and login of a temporary server to the profile file, where
 * frmLogin1 finds them to list the sets; accepting a set puts its connection string into the
 * global app(), and frmLogin checks the user against that string. The profile file, the per-user
 * values and app() outlive a single test, so tests reset or set what they depend on before they
 * build a window. Message boxes are caught by a MessageHook, which has to exist before the window,
 * since constructors may already report errors.
 */
#include "common/ui/frmdbsetup.h"
#include "common/inifile.h"
#include "common/password.h"
#include "common/usersettings.h"
#include "database/testing/fixture.h"
#include "database/systeminfo.h"
#include "finance-client/app.h"
#include "finance-client/frmlogin.h"
#include "finance-client/frmlogin1.h"
#include "platform/ui/messagebox.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QPushButton>
#include <QTimer>
#include <QDate>
#include <QFile>
#include <QLineEdit>
#include "platform/ui/listgrid.h"
#include <gtest/gtest.h>

using namespace qz;
using namespace qz::finance;
using common::GetIniS;
using common::SetIniS;
using common::userValue;

namespace {

// Gives each test a server of its own, a new profile file that points to it and an untouched
// app().
class LoginTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Keys such as StockSelIndex or RZType left by an earlier test would otherwise decide the
        // selection or hide that defaults are written.
        QFile::remove(common::AppProfileName());
        SetIniS("QzCommERP", "StockServer", server.serverName());
        SetIniS("QzCommERP", "DBUserId", server.user());
        // The password is kept in its protected form, which is how the settings window stores it
        // too.
        SetIniS("QzCommERP", "DBPassword", common::protectText(server.password()));
        app() = FinanceApp();
    }

    // Registers sets "A" (today-2), "B" (today-1) and "C" (today); optionally others.
    void registerSets()
    {
        fixture::createAccountSet(server, {.code = "01", .name = "甲", .dbName = "setA"});
        fixture::createAccountSet(server, {.code = "02", .name = "乙", .dbName = "setB"});
        fixture::createAccountSet(server, {.code = "03", .name = "丙", .dbName = "setC"});
        db::Connection m;
        m.open(server.masterConnectionString());
        const QDate today = QDate::currentDate();
        // setA gets yesterday and setB the day before, so by date setB comes before setA although
        // its code is higher. This tells an order by date from one by code. setC keeps the date of
        // its creation and comes last.
        m.execute("UPDATE tblTarnokInfo SET fDate = ? WHERE fDBName = 'setA'", {today.addDays(-1)});
        m.execute("UPDATE tblTarnokInfo SET fDate = ? WHERE fDBName = 'setB'", {today.addDays(-2)});
        // A set whose flag is NULL still counts as usable; only 0 takes it off the list.
        m.execute("UPDATE tblTarnokInfo SET fInUse = NULL WHERE fDBName = 'setC'");
    }

    // Built with the fixture object, so its name and login are ready when SetUp writes them to the
    // profile.
    fixture::TempServer server;
};

// Reads the texts in list order. Set index r stands in grid row r + 1, because row 0 of the grid
// is no set.
QStringList listedSets(const frmLogin1& w)
{
    QStringList out;
    for (int r = 0; r < w.setCount(); ++r)
        out << w.vsf1->text(r + 1, 1);
    return out;
}

} // namespace

// Follows the list from its order and filter to the remembered index, then checks each place where
// acceptSet leaves the connection string.
TEST_F(LoginTest, ListsUsableSetsByDateAndRemembersTheChoice)
{
    registerSets();
    fixture::createAccountSet(server, {.code = "04", .name = "停用", .dbName = "setD"});
    {
        // setD is switched off after its creation and must be missing from the list below, unlike
        // setC with its NULL flag.
        db::Connection m;
        m.open(server.masterConnectionString());
        m.execute("UPDATE tblTarnokInfo SET fInUse = 0 WHERE fDBName = 'setD'");
    }
    SetIniS("QzCommERP", "StockSelIndex", "5");
    qz::ui::MessageHook hook;
    frmLogin1 w;
    EXPECT_EQ(listedSets(w), QStringList({"02(乙)", "01(甲)", "03(丙)"}));
    EXPECT_EQ(w.selectedSet(), 0); // index 5 of three sets selects the first
    EXPECT_EQ(w.vsf1->text(1, 0), "1");
    // The first listing wrote the defaults back.
    EXPECT_EQ(common::readIniKey(common::AppProfileName(), "QzCommERP", "RZType"), "0");

    // With three sets, index 2 is within range and is kept, where 5 fell back to 0.
    SetIniS("QzCommERP", "StockSelIndex", "2");
    w.loadStockList(server.serverName());
    EXPECT_EQ(w.selectedSet(), 2);

    // Index 1 in date order is 01(甲), which is why the string must end with setA.
    w.selectSet(1);
    ASSERT_TRUE(w.acceptSet());
    EXPECT_EQ(GetIniS("QzCommERP", "StockSelIndex", "x"), "1");
    EXPECT_TRUE(app().connectionString.endsWith(";database=setA"));
    // The server name is compared in quoted form, as that is how it stands in the connection
    // string.
    EXPECT_TRUE(app().connectionString.contains(";server=" + qz::db::quoteValue(server.serverName()) + ";"));
    EXPECT_EQ(app().savedConnectionString, app().connectionString);
    // The per-user copy is protected, so it has to be unprotected before it can equal the string
    // in app().
    EXPECT_EQ(common::unprotectText(userValue("QzCommERP", "DBOperation", "DBConnectionString")), app().connectionString);
    EXPECT_TRUE(hook.messages().isEmpty());
}

// Checks that acceptSet refuses without touching app(), both for a set of another version and for
// no selection.
TEST_F(LoginTest, RefusesMissingSelectionAndOtherVersions)
{
    registerSets();
    fixture::createAccountSet(server, {.code = "09", .name = "旧", .dbName = "setOld", .version = "2.0"});
    // The trailing blank is deliberate: the version is compared exactly, so "2.2 " is refused just
    // like "2.0".
    fixture::createAccountSet(server, {.code = "10", .name = "空格", .dbName = "setBlank", .version = "2.2 "});
    qz::ui::MessageHook hook;
    frmLogin1 w;
    ASSERT_EQ(w.setCount(), 5);
    // The two added sets list after the three of registerSets, which hold indexes 0 to 2.
    for (int row : {3, 4}) {
        w.selectSet(row);
        EXPECT_FALSE(w.acceptSet());
        EXPECT_EQ(hook.lastText(), "版本不一致,请在账套管理中进行升级!");
        EXPECT_EQ(hook.last()->icon, qz::ui::Icon::Warning);
    }
    // Index -1 clears the selection.
    w.selectSet(-1);
    EXPECT_FALSE(w.acceptSet());
    EXPECT_EQ(hook.lastText(), "请选择账套!");
    EXPECT_TRUE(app().connectionString.isEmpty());
}

// A listing that fails must not leave sets of the former server to choose from. The second half
// checks how the settings window's values come back through the listing.
TEST_F(LoginTest, AFailedRelistingClearsTheOldList)
{
    registerSets();
    qz::ui::MessageHook hook;
    frmLogin1 w;
    ASSERT_EQ(w.setCount(), 3);
    SetIniS("QzCommERP", "DBUserId", "nobody"); // the server refuses this login
    // QLineEdit signals a change only when the text differs, so the added blank is what starts the
    // new listing while the server stays the same.
    w.txt0->setText(server.serverName() + " "); // relists at once
    EXPECT_EQ(hook.lastText(), "用户名或密码错误!");
    EXPECT_EQ(w.setCount(), 0);
    EXPECT_FALSE(w.acceptSet());
    EXPECT_EQ(hook.lastText(), "请选择账套!");

    // The server settings window writes what the listing reads.
    SetIniS("QzCommERP", "DBPassword", "");
    common::frmDBSetup setup(QStringLiteral("QzCommERP"));
    EXPECT_EQ(setup.txt1->text(), "nobody");
    // Blanks are cut from both fields: this login is saved as empty and the password as "secret".
    setup.txt1->setText("  ");
    setup.txt2->setText(" secret ");
    setup.save();
    EXPECT_EQ(common::readIniKey(common::AppProfileName(), "QzCommERP", "DBUserId"), "");
    EXPECT_EQ(common::unprotectText(GetIniS("QzCommERP", "DBPassword", "")), "secret");
    // The raw key must differ from the plain password.
    EXPECT_NE(common::readIniKey(common::AppProfileName(), "QzCommERP", "DBPassword"), "secret");
    // An empty login reads back as "sa", in the file and in the connection.
    SetIniS("QzCommERP", "DBPassword", common::protectText(server.password()));
    w.loadStockList(server.serverName());
    EXPECT_EQ(common::readIniKey(common::AppProfileName(), "QzCommERP", "DBUserId"), "sa");
    // The listing now logs in as sa. On a Postgres server this yields no sets, on the other kinds
    // the three sets return.
    EXPECT_EQ(w.setCount(), server.isPostgres() ? 0 : 3);
}

// Goes through the reasons to refuse a user and checks that neither the context nor the remembered
// user name changes, then that valid users still pass.
TEST_F(LoginTest, UserCheckRefusalsLeaveNoTrace)
{
    const QString cs = fixture::createAccountSet(server, {.dbName = "acct"});
    fixture::createAccountSet(server, {.code = "002", .dbName = "fresh", .enabled = false});
    {
        db::Connection c;
        c.open(cs);
        c.execute("INSERT INTO tblUser (fUserId, fUserName, fPassword, fUserType, fDeleted) VALUES (2, 'clerk', ?, 0, 0)",
                  {*common::passwordDigest("pw")});
        c.execute("INSERT INTO tblUser (fUserId, fUserName, fPassword, fUserType, fDeleted) VALUES (3, 'gone', '', 0, 1)");
        // NULL in both columns is a valid user: no password and not deleted. The login with an
        // empty password further down relies on it.
        c.execute("INSERT INTO tblUser (fUserId, fUserName, fPassword, fUserType, fDeleted) VALUES (4, 'nopw', NULL, 0, NULL)");
    }
    // A known earlier name, so that a refused login which overwrites it would be noticed.
    common::setUserValue("QzCommERP", "SystemLogin", "gLoginUserName", "earlier");
    qz::ui::MessageHook hook;
    app().connectionString = cs;
    SetIniS("QzCommERP", "userIndex", "4"); // four users: selects the first
    frmLogin w;
    // The three users added here and admin make four, so the deleted one is listed as well; it is
    // the check that refuses it.
    ASSERT_EQ(w.PC->count(), 4);
    EXPECT_EQ(w.PC->currentIndex(), 0);

    struct Case { QString user, password, message; };
    // Deleted and unknown users get the same text with their name in front. "PW" against "pw"
    // shows that case counts, and an empty entry does not pass for a user who has a password.
    const Case refusals[] = {
        {"gone", "", "gone用户名不存在或禁用！"},
        {"ghost", "", "ghost用户名不存在或禁用！"},
        {"clerk", "PW", "密码不正确！"},
        {"clerk", "", "密码不正确！"},
        {"admin", "x", "密码不正确！"},
    };
    for (const auto& c : refusals) {
        EXPECT_FALSE(w.checkLogin(c.user, c.password)) << c.user.toStdString();
        EXPECT_EQ(hook.lastText(), c.message);
        EXPECT_EQ(hook.last()->icon, qz::ui::Icon::Warning);
    }
    // A set that was never enabled refuses the login without leaving a trace.
    app().connectionString = server.connectionString("fresh");
    // admin with an empty password is valid elsewhere, so the refusal here comes from the set not
    // being enabled.
    EXPECT_FALSE(w.checkLogin("admin", ""));
    EXPECT_EQ(hook.lastText(), "账套未启用,请在账套管理中启用当前账套!");
    EXPECT_TRUE(app().ctx.userId.isEmpty());
    EXPECT_EQ(userValue("QzCommERP", "SystemLogin", "gLoginUserName"), "earlier");
    EXPECT_FALSE(app().loginOk);

    // The same window is used on: checkLogin takes the connection string from app() at each call.
    app().connectionString = cs;
    EXPECT_TRUE(w.checkLogin("nopw", ""));
    w.txt2->setText("  pw  ");
    // Entry 1 is clerk, the user whose password is pw.
    w.PC->setCurrentIndex(1);
    EXPECT_TRUE(w.confirm()); // blanks around the password are cut
    // The position in the list is remembered, not the user id, which is 2 here.
    EXPECT_EQ(GetIniS("QzCommERP", "userIndex", "x"), "1");
}

// Logs in to a set with known settings and checks that the same facts arrive in app().ctx and in
// the per-user values.
TEST_F(LoginTest, SuccessfulLoginFillsTheContextAndPerUserValues)
{
    // The set starts in period 7 of 2009 and nothing is closed, so the current year and period
    // must equal the start.
    const QString cs = fixture::createAccountSet(server, {.name = "演示账套", .dbName = "acct", .startYear = 2009, .startPeriod = 7});
    {
        db::Connection c;
        c.open(cs);
        // This name becomes the StockName value, while the context's accountSetName is the name
        // given to the set itself.
        c.execute("INSERT INTO tblStockInfo (fOrgName) VALUES ('演示公司')");
        database::writeSetting(c, database::sysinfo::kSaveNew, "保存凭证后立即新增", "1");
        // Inserted as 7 and then 3 to show that the reports are ordered by noid. Ids and names are
        // joined with ",*," in the same order, giving 3,*,7 and the matching names.
        c.execute("INSERT INTO tblCWSelfReport (noid, fName) VALUES (7, '利润表')");
        c.execute("INSERT INTO tblCWSelfReport (noid, fName) VALUES (3, '资产负债表')");
    }
    qz::ui::MessageHook hook;
    app().connectionString = cs;
    frmLogin w;
    // Confirms with nothing typed: the first user is admin and the password is empty.
    EXPECT_TRUE(w.confirm());
    EXPECT_TRUE(app().loginOk);
    const LoginContext& c = app().ctx;
    EXPECT_EQ(c.userId, "1");
    EXPECT_EQ(c.userName, "admin");
    EXPECT_EQ(c.userType, 1);
    EXPECT_EQ(c.accountSetName, "演示账套");
    EXPECT_EQ(c.currentYear, 2009);
    EXPECT_EQ(c.currentPeriod, 7);
    EXPECT_EQ(c.startPeriod, 7);
    EXPECT_EQ(c.periodsPerYear, 12);
    EXPECT_EQ(c.selfReportIds, "3,*,7");
    EXPECT_EQ(c.selfReportNames, "资产负债表,*,利润表");
    EXPECT_EQ(userValue("QzCommERP", "SystemLogin", "gLoginUserId"), "1");
    EXPECT_EQ(userValue("QzCommERP", "SystemLogin", "IsAdmin"), "1");
    EXPECT_EQ(userValue("QzCommERP", "SystemSetup", "StockName"), "演示公司");
    EXPECT_EQ(userValue("QzCommERP", "SystemSetup", "gCurrentYear"), "2009");
    EXPECT_EQ(userValue("QzCommERP", "SystemSetup", "gCurrentPeriod"), "7");
    EXPECT_EQ(userValue("QzCommERP", "SystemSetup", "gSaveNew"), "1");
    // The path depends on where the test runs, so only its presence is checked.
    EXPECT_FALSE(userValue("QzCommERP", "SystemSetup", "gAppPath").isEmpty());
    EXPECT_TRUE(hook.messages().isEmpty());
}

// Checks which text openDB shows for which failure, and that a connection once open is kept.
TEST_F(LoginTest, OpenDbTextsOfTheFinanceProgram)
{
    qz::ui::MessageHook hook;
    const QString serverPart = "server=" + qz::db::quoteValue(server.serverName());
    app().connectionString = serverPart + ";uid=nobody;pwd=x;database=master";
    EXPECT_FALSE(openDB());
    app().connectionString = server.connectionString("missing");
    EXPECT_FALSE(openDB());
    // Names under .invalid are reserved and never resolve, so this fails on any network. An
    // unreachable server gives the same text as a missing database.
    app().connectionString = "server=no-such-host.invalid;uid=sa;pwd=;database=master";
    EXPECT_FALSE(openDB());
    // The texts stand in the order of the three attempts: refused login, missing database, unknown
    // host.
    EXPECT_EQ(hook.texts(), QStringList({"用户名或密码错误!", "数据库文件不存在或读取错误!", "数据库文件不存在或读取错误!"}));
    EXPECT_EQ(hook.last()->title, "Qz财务管理系统");
    app().connectionString = server.masterConnectionString();
    EXPECT_TRUE(openDB());
    app().connectionString = server.connectionString("missing");
    EXPECT_TRUE(openDB()); // an existing object is not reopened
    // The kept connection would otherwise make the next openDB succeed whatever its string says.
    closeDB();
}

// Starts without a profile file, so the server name has to come from the computer's own name and
// the other keys from defaults. It does not use LoginTest, whose SetUp writes the very keys that
// must be missing.
TEST(FirstStart, NamesThisComputerAndListsItsSets)
{
    // This computer's name is the embedded store.
    fixture::TempServer server(fixture::BackendKind::Embedded);
    fixture::createAccountSet(server, {.code = "01", .dbName = "setA"});
    fixture::createAccountSet(server, {.code = "02", .dbName = "setB"});
    fixture::createAccountSet(server, {.code = "03", .dbName = "setC"});
    // Whatever an earlier test left in the profile would make this an ordinary start.
    QFile::remove(common::AppProfileName());
    app() = FinanceApp();
    qz::ui::MessageHook hook;
    frmLogin1 w;
    EXPECT_EQ(w.txt0->text(), getLocalComputerName());
    EXPECT_EQ(w.setCount(), 3);
    const QString file = common::AppProfileName();
    EXPECT_EQ(common::readIniKey(file, "QzCommERP", "StockServer"), getLocalComputerName());
    EXPECT_EQ(common::readIniKey(file, "QzCommERP", "DBUserId"), "sa");
    EXPECT_EQ(common::readIniKey(file, "QzCommERP", "StockSelIndex"), "0");
    EXPECT_EQ(common::readIniKey(file, "QzCommERP", "RZType"), "0");
    EXPECT_TRUE(hook.messages().isEmpty());
}

// Accepting a set replaces the connection string before the user window opens. If that window is
// cancelled, app().connectionString, the saved copy and the per-user value must all return to the
// earlier set.
TEST_F(LoginTest, AFailedChangeOfOperatorPutsTheStoredConnectionStringBack)
{
    registerSets();
    const QString earlier = server.connectionString("setA");
    auto& a = app();
    a.startupMode = 2; // a change of operator from a login into setA
    a.connectionString = a.savedConnectionString = earlier;
    // The per-user value is stored as a login into setA would have left it.
    common::setUserValue("QzCommERP", "DBOperation", "DBConnectionString", common::protectText(earlier));
    qz::ui::MessageHook hook;
    frmLogin1 w;
    // In date order the list is setB, setA, setC, so index 2 differs from the set in use.
    w.selectSet(2); // setC
    // The user window is cancelled as soon as it shows.
    QTimer::singleShot(0, [] {
        if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
            d->reject();
    });
    w.cmdXPOK->click();
    EXPECT_FALSE(a.loginOk);
    EXPECT_EQ(a.connectionString, earlier);
    EXPECT_EQ(a.savedConnectionString, earlier);
    EXPECT_EQ(common::unprotectText(userValue("QzCommERP", "DBOperation", "DBConnectionString")), earlier);
    EXPECT_TRUE(hook.messages().isEmpty());
}

// Separates a set whose basic tables cannot be read, which gets the Chinese text about damage,
// from a whole set with another failure, which does not.
TEST_F(LoginTest, ADamagedSetOrOneThatIsNoAccountSetIsSaidSoInChinese)
{
    const QString cs = fixture::createAccountSet(server, {.dbName = "acct"});
    const QString damaged = "账套数据库已损坏或不是账套数据库。\n";
    {
        db::Connection c;
        c.open(cs);
        c.execute("DROP VIEW IF EXISTS vWVoucher"); // it reads tblUser
        c.execute("DROP TABLE tblUser");
    }
    qz::ui::MessageHook hook;
    app().connectionString = cs;
    frmLogin w; // the user list cannot be read
    // The constructor reports the unreadable user list once; later messages come from checkLogin.
    ASSERT_EQ(hook.messages().size(), 1);
    EXPECT_TRUE(hook.lastText().startsWith(damaged)) << hook.lastText().toStdString();
    EXPECT_GT(hook.lastText().size(), damaged.size()); // the detail follows
    EXPECT_EQ(hook.last()->icon, qz::ui::Icon::Critical);
    EXPECT_FALSE(w.checkLogin("admin", ""));
    EXPECT_TRUE(hook.lastText().startsWith(damaged)) << hook.lastText().toStdString();
    EXPECT_FALSE(app().loginOk);

    // Any other failure of a set that is whole keeps its own description.
    hook.clear();
    const QString whole = fixture::createAccountSet(server, {.code = "002", .dbName = "acct2"});
    {
        db::Connection c;
        c.open(whole);
        // The users can still be read, so the login gets past the password and fails only when the
        // report list is loaded.
        c.execute("DROP TABLE tblCWSelfReport");
    }
    app().connectionString = whole;
    EXPECT_FALSE(w.checkLogin("admin", ""));
    ASSERT_EQ(hook.messages().size(), 1);
    EXPECT_FALSE(hook.lastText().startsWith(damaged));
    // The context is filled only when all reading has succeeded; the late failure here therefore
    // leaves the user id empty.
    EXPECT_TRUE(app().ctx.userId.isEmpty()); // nothing of the failed check was taken
}

// Overwrites the file of an embedded set and expects one readable message and an empty user list
// instead of a crash.
TEST(DamagedFile, AnEmbeddedSetWhoseFileIsNoDatabaseIsSaidSoInChinese)
{
    fixture::TempServer server(fixture::BackendKind::Embedded);
    fixture::createAccountSet(server, {.code = "01", .dbName = "whole"}); // the catalogue exists from here on
    // Taken after the first set is created, so that the catalogue file is already among the known
    // ones and the difference below leaves just the file of the second set.
    const QStringList before = QDir(server.folder()).entryList(QDir::Files);
    const QString cs = fixture::createAccountSet(server, {.code = "02", .dbName = "broken"});
    QStringList added;
    for (const QString& f : QDir(server.folder()).entryList(QDir::Files))
        if (!before.contains(f) && f.endsWith(".db"))
            added << f;
    ASSERT_EQ(added.size(), 1) << added.join(' ').toStdString();
    {
        QFile f(QDir(server.folder()).filePath(added.first()));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // The file keeps its name, so it is found as before but its content is 8192 letters
        // instead of a database.
        f.write(QByteArray(8192, 'x'));
    }
    app() = FinanceApp();
    app().connectionString = cs;
    qz::ui::MessageHook hook;
    frmLogin w;
    ASSERT_EQ(hook.messages().size(), 1);
    const QString text = hook.lastText();
    // Either wording passes: the one for a file that cannot be opened or read, or the one for a
    // damaged set with its detail.
    EXPECT_TRUE(text == "数据库文件不存在或读取错误!" || text.startsWith("账套数据库已损坏或不是账套数据库。\n"))
        << text.toStdString();
    EXPECT_EQ(w.PC->count(), 0);
}
