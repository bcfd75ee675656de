// The voucher library's module state: init, openDB / closeDB with their
// messages, the rights check and the settings-file path.
#include "components/voucher/mdlfunction.h"
#include "components/voucher/mdlmain.h"
#include "database/testing/fixture.h"
#include "platform/db/connectioninfo.h"
#include "platform/ui/messagebox.h"

#include <QDir>
#include <gtest/gtest.h>

using namespace qz;
using voucher::state;

namespace {

class VoucherStateTest : public ::testing::Test {
protected:
    fixture::TempServer server;
    QString cs;
    ui::MessageHook hook;

    void SetUp() override
    {
        cs = fixture::createAccountSet(server);
        state() = voucher::ModuleState();
        state().init(cs, "凭证标题", "1", "/opt/qz");
    }
    void TearDown() override { voucher::closeDB(); }

    QString refusedLogin() const
    {
        return "server=" + db::quoteValue(server.serverName()) + ";uid=nobody;pwd=x;database=qztest";
    }
};

} // namespace

TEST_F(VoucherStateTest, OpenDbShowsItsTextsAndTriesAgainAfterAFailure)
{
    state().gConnectionString = refusedLogin();
    EXPECT_FALSE(voucher::openDB());
    EXPECT_FALSE(state().holdsConnection()); // the failed object is released
    state().gConnectionString = server.connectionString("missing");
    EXPECT_FALSE(voucher::openDB());
    ASSERT_EQ(hook.messages().size(), 2);
    EXPECT_EQ(hook.texts(), QStringList({"用户名或密码错误!", "数据库文件不存在或读取错误!"}));
    for (const auto& m : hook.messages()) {
        EXPECT_EQ(m.icon, ui::Icon::Critical);
        EXPECT_EQ(m.title, "凭证标题");
    }

    // Once the cause is fixed, the next openDB opens a new connection.
    hook.clear();
    state().gConnectionString = cs;
    ASSERT_TRUE(voucher::openDB());
    EXPECT_TRUE(state().holdsConnection());
    EXPECT_EQ(state().conn().query("SELECT COUNT(*) AS n FROM tblUser").toInt(0, "n"), 1);

    // While a connection is held, openDB answers true without contacting the
    // server: a later init's string waits for the next open.
    state().init(server.connectionString("missing"), "凭证标题", "1", "/opt/qz");
    EXPECT_TRUE(voucher::openDB());
    EXPECT_EQ(state().conn().query("SELECT COUNT(*) AS n FROM tblUser").toInt(0, "n"), 1);
    voucher::closeDB();
    EXPECT_FALSE(state().holdsConnection());
    voucher::closeDB(); // nothing held: nothing happens
    EXPECT_FALSE(voucher::openDB());
    EXPECT_EQ(hook.texts(), QStringList({"数据库文件不存在或读取错误!"}));
}

TEST_F(VoucherStateTest, ScopeClosesOnEveryExitAndShowsErrorsWithTheTitle)
{
    {
        auto outer = state().scope();
        ASSERT_TRUE(outer);
        {
            auto inner = state().scope(); // the outer routine's connection stays open
            EXPECT_TRUE(inner);
        }
        EXPECT_TRUE(state().holdsConnection());
        EXPECT_FALSE(outer.run([](db::Connection& c) { c.query("SELECT * FROM tblNoSuchTable"); }));
        EXPECT_FALSE(state().holdsConnection()); // closed before the message
    }
    ASSERT_EQ(hook.messages().size(), 1);
    EXPECT_EQ(hook.last()->icon, ui::Icon::Critical);
    EXPECT_EQ(hook.last()->title, "凭证标题");

    hook.clear();
    state().gConnectionString = server.connectionString("missing");
    auto failed = state().scope();
    EXPECT_FALSE(failed);
    EXPECT_EQ(hook.texts(), QStringList({"数据库文件不存在或读取错误!"}));
}

TEST_F(VoucherStateTest, RightsCheckIsSilentOnRefusalAndShowsErrors)
{
    {
        db::Connection c;
        c.open(cs);
        c.execute("INSERT INTO tblUser (fUserId, fUserName, fPassword, fUserType, fDeleted) VALUES (2, '张三', '', 0, 0)");
        c.execute("INSERT INTO tblUserPrivillenge (fUserId, fPrivillengeId) "
                  "SELECT 2, fItemId FROM tblSystemPrivillenge WHERE fNumber = 'C02'");
    }
    EXPECT_TRUE(voucher::isHaveRight("C01")); // administrator
    state().gLoginUserId = "2";
    EXPECT_TRUE(voucher::isHaveRight("C02"));
    EXPECT_FALSE(voucher::isHaveRight("C03"));
    EXPECT_TRUE(hook.messages().isEmpty());
    EXPECT_FALSE(state().holdsConnection()); // closed after each check

    // A user id that is no number: the error's text, critical, once.
    state().gLoginUserId = "abc";
    EXPECT_FALSE(voucher::isHaveRight("C01"));
    ASSERT_EQ(hook.messages().size(), 1);
    EXPECT_EQ(hook.last()->icon, ui::Icon::Critical);
    EXPECT_EQ(hook.last()->title, "凭证标题");
    EXPECT_FALSE(hook.lastText().isEmpty());
    EXPECT_FALSE(state().holdsConnection());

    // A failed open: openDB's own message and no second one.
    hook.clear();
    state().gLoginUserId = "1";
    state().gConnectionString = refusedLogin();
    EXPECT_FALSE(voucher::isHaveRight("C01"));
    EXPECT_EQ(hook.texts(), QStringList({"用户名或密码错误!"}));
}

TEST_F(VoucherStateTest, SettingsFileLivesInTheConfigurationFolder)
{
    const QString path = voucher::AppProfileName();
    EXPECT_TRUE(path.endsWith("/Qz/setupInfo.ini"));
    EXPECT_FALSE(path.startsWith(state().gAppPath));
    voucher::SetIniS("LockCols", "Lock100", "2");
    EXPECT_EQ(voucher::GetIniS("LockCols", "Lock100", "0"), "2");
}
