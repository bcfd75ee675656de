/*
 * Checks that ScopedSession closes the shared DbSession on the ways out tried here, that an inner
 * scope leaves the outer connection open, and that run turns a database error into false plus one
 * message. Each test gets its own temporary server and account set, and the suite is set up for
 * both backends.
 */
#include "common/dbsession.h"
#include "database/testing/fixture.h"
#include "platform/ui/messagebox.h"

#include <gtest/gtest.h>

using namespace qz;
using qz::common::DbSession;
using qz::common::ScopedSession;

namespace {

class ScopedSessionTest : public fixture::BackendTest {
protected:
    void SetUp() override
    {
        BackendTest::SetUp();
        // A skip raised in the base SetUp only returns from that function, so this one has to stop
        // by itself before creating a server.
        if (IsSkipped())
            return;
        server = std::make_unique<fixture::TempServer>(backend());
        session.title = QStringLiteral("Qz财务管理系统");
        session.connectionString = fixture::createAccountSet(*server);
    }
    // Counts over a separate connection, so the result shows committed rows and leaves the open
    // state of session alone.
    int rows(const QString& table)
    {
        db::Connection c;
        c.open(session.connectionString);
        return c.query(QStringLiteral("SELECT COUNT(*) AS n FROM %1").arg(table)).toInt(0, "n");
    }
    // Members are destroyed in reverse order, so session goes first, while its server still
    // exists.
    std::unique_ptr<fixture::TempServer> server;
    DbSession session;
};

TEST_P(ScopedSessionTest, ClosesOnEveryExitButLeavesAnOuterScopeOpen)
{
    {
        ScopedSession s(session);
        ASSERT_TRUE(s);
        EXPECT_TRUE(session.isOpen());
        {
            // The inner scope joins the connection that is already open and must not close it when
            // it ends.
            ScopedSession inner(session);
            EXPECT_TRUE(inner);
        }
        EXPECT_TRUE(session.isOpen()); // the outer scope's connection
        s.close();
        EXPECT_FALSE(session.isOpen());
        EXPECT_FALSE(s);
    }
    EXPECT_FALSE(session.isOpen());

    // An exception that is not a database error passes through and still closes.
    EXPECT_THROW(
        {
            ScopedSession s(session);
            throw std::runtime_error("x");
        },
        std::runtime_error);
    EXPECT_FALSE(session.isOpen());
}

TEST_P(ScopedSessionTest, RunTrapsTheErrorAfterClosingAndRollsBack)
{
    ui::MessageHook hook;
    // Starts as true so that the check below also fails if no message is shown.
    bool openWhenShown = true;
    hook.onMessage([&](const ui::RecordedMessage&) { openWhenShown = session.isOpen(); });
    const int before = rows("tblStockInfo");
    ScopedSession s(session);
    const bool ok = s.run([](db::Connection& c) {
        db::Transaction t(c);
        // This insert works and the next one fails on the missing table, so commit is not reached
        // and the row count must equal before.
        c.execute("INSERT INTO tblStockInfo (fOrgName) VALUES ('x')");
        c.execute("INSERT INTO no_such_table (a) VALUES (1)");
        t.commit();
    });
    EXPECT_FALSE(ok);
    ASSERT_EQ(hook.messages().size(), 1);
    EXPECT_EQ(hook.last()->icon, ui::Icon::Critical);
    EXPECT_EQ(hook.last()->title, "Qz财务管理系统");
    EXPECT_FALSE(openWhenShown);
    EXPECT_EQ(rows("tblStockInfo"), before);

    // A failed open shows openDB's message only and runs nothing.
    hook.clear();
    session.connectionString = server->connectionString("missing");
    bool ran = false;
    EXPECT_FALSE(ScopedSession(session).run([&](db::Connection&) { ran = true; }));
    EXPECT_FALSE(ran);
    EXPECT_EQ(hook.texts(), QStringList({"数据库文件不存在或读取错误!"}));

    // The explicit form takes the string and title it is given.
    hook.clear();
    // session still holds the string of the missing database, so a successful run proves that the
    // string passed here is the one used.
    ScopedSession other(session, server->masterConnectionString(), QStringLiteral("标题"));
    EXPECT_TRUE(other.run([](db::Connection& c) { c.query("SELECT 1 AS n"); }));
    EXPECT_FALSE(other.run([](db::Connection& c) { c.query("SELECT nothing FROM nowhere"); }, ui::Icon::Warning));
    EXPECT_EQ(hook.last()->title, "标题");
    EXPECT_EQ(hook.last()->icon, ui::Icon::Warning);
}

QZ_ON_BOTH_BACKENDS(ScopedSessionTest);

} // namespace
