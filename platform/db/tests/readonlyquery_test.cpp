// Statements of users (self-defined reports) run read-only: one query only,
// writes refused by the engine, the server's files and settings out of
// reach, and limits on time and rows. Every refused case leaves the table as
// it was.
#include "database/testing/fixture.h"
#include "platform/db/connection.h"
#include "platform/db/readonlyquery.h"

#include <gtest/gtest.h>
#include <optional>

using namespace qz;
using qz::fixture::BackendKind;
using qz::fixture::TempServer;

TEST(ReadOnlyQuery, TextsThatAreOneQuery)
{
    const struct {
        const char* sql;
        bool one;
    } cases[] = {
        {"select 1", true},
        {"  SELECT 1 ;  ", true},
        {"/* c */ select 1", true},
        {"-- c ;\nselect 1 -- ; not a second\n", true},
        {"with x as (select 1 as a) select a from x", true},
        {"select ';' as a", true},
        {"select 'a'';b' as a", true},
        {"select \"a;b\" from t", true},
        {"select 1; select 2", false},
        {"select 1; delete from t", false},
        {"select 1;;", true},
        {"delete from t", false},
        {"insert into t values (1)", false},
        {"drop table t", false},
        {"attach database 'x' as y", false},
        {"pragma writable_schema=1", false},
        {"explain select 1", false},
        {"values (1)", false},
        {"", false},
        {"  ; ", false},
        {"/* only a comment */", false},
        {"select 'unterminated", false},
        {"select /* unterminated", false},
        {"select /* /* nested */ */ 1", false},
        // Read one way by the server and another by the embedded store.
        {"select e'\\';delete from t;--' as a", false},
        {"select $$;$$", false},
        {"select pg_read_file('/etc/passwd')", false},
        {"SELECT PG_CATALOG.PG_READ_FILE('/etc/passwd')", false},
        {"select \"pg_read_file\"('/etc/passwd')", false},
        {"select set_config('role', 'none', true)", false},
        {"select query_to_xml('delete from t', true, true, '')", false},
        {"select lo_export(1, '/tmp/x')", false},
        {"select load_extension('x')", false},
        {"select 'pg_read_file(1)' as a", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(db::isSingleQuery(QString::fromUtf8(c.sql)), c.one) << c.sql;
}

class ReadOnlyRun : public fixture::BackendTest {
protected:
    void SetUp() override
    {
        fixture::BackendTest::SetUp();
        if (IsSkipped())
            return;
        server.emplace(backend());
        db::backendFor(server->serverName())->createDatabase(server->masterInfo(), QStringLiteral("ro_guard"));
        info = db::ConnectionInfo::parse(server->connectionString(QStringLiteral("ro_guard")));
        conn.open(info);
        conn.execute(conn.backend().ddl(QStringLiteral("CREATE TABLE tblGuard (fId INTEGER, fName VARCHAR(20))")));
        conn.execute(QStringLiteral("INSERT INTO tblGuard VALUES (1, 'a'), (2, 'b')"));
        db::ensureReportRole(conn);
    }
    void TearDown() override { conn.close(); }

    QStringList rows()
    {
        QStringList out;
        const db::Recordset rs = conn.query(QStringLiteral("SELECT fId, fName FROM tblGuard ORDER BY fId"));
        for (int r = 0; r < rs.count(); ++r)
            out << rs.text(r, "fId") + "/" + rs.text(r, "fName");
        return out;
    }
    std::optional<db::QueryRefusal> refusal(const QString& sql, db::QueryLimits limits = {})
    {
        try {
            db::ReadOnlyQuery(info, limits).run(sql);
        } catch (const db::QueryRefused& e) {
            return e.reason();
        }
        return std::nullopt;
    }

    std::optional<TempServer> server;
    db::ConnectionInfo info;
    db::Connection conn;
};

TEST_P(ReadOnlyRun, QueriesRunAndAnswerTheirRows)
{
    for (const char* sql : {"/* c */ select fId, fName from tblGuard order by fId",
                            "-- c\nSELECT fId, fName FROM tblGuard ORDER BY fId;",
                            "with x as (select fId, fName from tblGuard) select * from x order by fId"}) {
        const db::Recordset rs = db::ReadOnlyQuery(info).run(QString::fromUtf8(sql));
        ASSERT_EQ(rs.count(), 2) << sql;
        EXPECT_EQ(rs.text(1, "FNAME"), "b") << sql;
    }
    // A table made after the role still reads.
    conn.execute(conn.backend().ddl(QStringLiteral("CREATE TABLE tblLater (fId INTEGER)")));
    EXPECT_EQ(db::ReadOnlyQuery(info).run(QStringLiteral("select count(*) as n from tblLater")).toInt(0, "n"), 0);
}

TEST_P(ReadOnlyRun, WritesAndServerFunctionsAreRefusedAndChangeNothing)
{
    const QStringList before = rows();
    const char* refused[] = {
        "insert into tblGuard values (9, 'x')",
        "update tblGuard set fName = 'y'",
        "delete from tblGuard",
        "drop table tblGuard",
        "select 1; delete from tblGuard",
        "select 1 as a; insert into tblGuard values (9, 'x')",
        "with x as (select 1 as a) delete from tblGuard",
        "with x as (select 1 as a) insert into tblGuard select 9, 'x' from x",
        "attach database 'other.db' as other",
        "pragma writable_schema = 1",
        "select pg_read_file('/etc/passwd')",
        "select \"pg_read_file\"('/etc/passwd')",
        "select set_config('default_transaction_read_only', 'off', false)",
    };
    for (const char* sql : refused) {
        EXPECT_EQ(refusal(QString::fromUtf8(sql)), db::QueryRefusal::NotAQuery) << sql;
        EXPECT_EQ(rows(), before) << sql;
    }
    // A data-changing part inside a query: the server's read-only run
    // refuses it, the embedded store does not even read it.
    EXPECT_THROW(db::ReadOnlyQuery(info).run(QStringLiteral("with x as (delete from tblGuard returning fId) select * from x")),
                 db::DbError);
    EXPECT_EQ(rows(), before);
    if (server->isPostgres()) {
        // The statement runs as the database's report role, not as the login.
        const QString who = db::ReadOnlyQuery(info).run(QStringLiteral("select current_user as u")).text(0, "u");
        EXPECT_TRUE(who.startsWith("qz_report_")) << who.toStdString();
        EXPECT_EQ(refusal(QStringLiteral("select rolpassword from pg_authid")), db::QueryRefusal::NotAQuery);
    }
}

TEST_P(ReadOnlyRun, TimeAndRowLimits)
{
    const QString slow = QStringLiteral("with recursive r(n) as (select 1 union all select n + 1 from r where n < 2000000000) "
                                        "select count(*) as c from r");
    EXPECT_EQ(refusal(slow, {1, 100000}), db::QueryRefusal::TimedOut);
    const QString six = QStringLiteral("with recursive r(n) as (select 1 union all select n + 1 from r where n < 6) "
                                       "select n from r");
    EXPECT_EQ(refusal(six, {60, 5}), db::QueryRefusal::TooManyRows);
    EXPECT_EQ(db::ReadOnlyQuery(info, {60, 6}).run(six).count(), 6);
    // A statement that fails on the server is an error of its own, not a refusal.
    try {
        db::ReadOnlyQuery(info).run(QStringLiteral("select nosuchcolumn from tblGuard"));
        ADD_FAILURE() << "no error";
    } catch (const db::QueryRefused&) {
        ADD_FAILURE() << "refused as no query";
    } catch (const db::DbError&) {
    }
    // The connection of the program goes on working after a refused run.
    EXPECT_EQ(rows().size(), 2);
}

QZ_ON_BOTH_BACKENDS(ReadOnlyRun);
