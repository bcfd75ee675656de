// The basic-information library's module state: openDB takes its string from
// the hand-over record and shows nothing; the rights check shows the error
// of a failed open once.
#include "components/basic-info/mdlmain.h"
#include "database/testing/fixture.h"
#include "platform/db/connectioninfo.h"
#include "platform/ui/messagebox.h"

#include <gtest/gtest.h>

using namespace qz;
using basicinfo::state;

namespace {

class BasicInfoStateTest : public ::testing::Test {
protected:
    fixture::TempServer server;
    QString cs;
    ui::MessageHook hook;

    void SetUp() override
    {
        cs = fixture::createAccountSet(server);
        state() = basicinfo::ModuleState();
        state().init("资料标题", "1", "/opt/qz");
        state().frmItem.txtDBConnection = cs;
    }
    void TearDown() override { basicinfo::closeDB(); }
};

} // namespace

TEST_F(BasicInfoStateTest, OpenDbCopiesTheHandOverStringAndLeavesFailuresToTheCaller)
{
    ASSERT_TRUE(basicinfo::openDB());
    EXPECT_EQ(state().gConnectionString, cs);
    // Open already: the string is still copied, the connection stays.
    state().frmItem.txtDBConnection = server.connectionString("missing");
    EXPECT_TRUE(basicinfo::openDB());
    EXPECT_EQ(state().gConnectionString, server.connectionString("missing"));
    EXPECT_EQ(state().conn().query("SELECT COUNT(*) AS n FROM tblUser").toInt(0, "n"), 1);
    basicinfo::closeDB();
    EXPECT_FALSE(state().holdsConnection());
    basicinfo::closeDB(); // nothing held: nothing happens

    // A failed open throws the provider's error, shows nothing and keeps no
    // connection, so the next openDB tries again.
    EXPECT_THROW(basicinfo::openDB(), db::DbError);
    EXPECT_FALSE(state().holdsConnection());
    EXPECT_TRUE(hook.messages().isEmpty());
    state().frmItem.txtDBConnection = cs;
    EXPECT_TRUE(basicinfo::openDB());
    EXPECT_TRUE(state().holdsConnection());

    state().frmItem.unload();
    EXPECT_TRUE(state().frmItem.txtDBConnection.isEmpty());
}

TEST_F(BasicInfoStateTest, ScopeClosesOnEveryExit)
{
    {
        basicinfo::Scope outer;
        {
            basicinfo::Scope inner; // the outer routine's connection stays open
            EXPECT_EQ(inner.conn().query("SELECT COUNT(*) AS n FROM tblUser").toInt(0, "n"), 1);
        }
        EXPECT_TRUE(state().holdsConnection());
    }
    EXPECT_FALSE(state().holdsConnection());
    try {
        basicinfo::Scope s;
        s.conn().query("SELECT * FROM tblNoSuchTable");
        FAIL() << "no error";
    } catch (const db::DbError&) {
        EXPECT_FALSE(state().holdsConnection()); // closed by the time the trap runs
    }
    state().frmItem.txtDBConnection = server.connectionString("missing");
    EXPECT_THROW(basicinfo::Scope(), db::DbError);
    EXPECT_FALSE(state().holdsConnection());
}

TEST_F(BasicInfoStateTest, RightsCheckShowsTheProviderTextOfAFailedOpenOnce)
{
    EXPECT_TRUE(basicinfo::isHaveRight("Y101"));
    state().gLoginUserId = "99"; // nobody: refused without a message
    EXPECT_FALSE(basicinfo::isHaveRight("Y101"));
    EXPECT_TRUE(hook.messages().isEmpty());
    EXPECT_FALSE(state().holdsConnection());

    state().gLoginUserId = "1";
    state().frmItem.txtDBConnection = "server=" + db::quoteValue(server.serverName()) + ";uid=nobody;pwd=x;database=qztest";
    EXPECT_FALSE(basicinfo::isHaveRight("Y101"));
    ASSERT_EQ(hook.messages().size(), 1);
    EXPECT_EQ(hook.last()->icon, ui::Icon::Critical);
    EXPECT_EQ(hook.last()->title, "资料标题");
    EXPECT_FALSE(hook.lastText().isEmpty());
    EXPECT_FALSE(state().holdsConnection());
}
