// Statements of users (self-defined reports) run read-only: one query only,
// writes refused by the engine, the server's files and settings out of
// reach, and limits on time and rows. Every refused case leaves the table as
// it was.
#include "database/testing/fixture.h"
#include "platform/db/connection.h"
#include "platform/db/readonlyquery.h"
#include "platform/db/reportpasswords.h"

#include <QFile>
#include <QThread>
#include <gtest/gtest.h>
#include <optional>
#include <sodium.h>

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
        // Names written with escapes are read as the server reads them.
        {"SELECT U&\"set\\005fconfig\"('role','none',true) AS a", false},
        {"select u&\"pg\\005fterminate\\005fbackend\"(1)", false},
        {"select U&\"!0073et_config\" UESCAPE '!' ('role', 'none', true)", false},
        {"select U&\"\\+000070g_read_file\"('/etc/passwd')", false},
        {"select U&\"d\\0061t\\+000061\" from t", true},
        {"select U&\"\\zz\" from t", false},
        {"select U&\"a\" UESCAPE from t", false},
        {"select \"pg_catalog\".\"set_config\"('role', 'none', true)", false},
        // Functions that run statement text of their own, locks of the
        // session, other servers.
        {"select * from ts_stat('select to_tsvector(fName) from t')", false},
        {"select ts_rewrite('a'::tsquery, 'select 1')", false},
        {"select pg_try_advisory_lock(4242)", false},
        {"select pg_advisory_unlock_all()", false},
        {"select \"DBLINK_EXEC\"('dbname=x', 'delete from t')", false},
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
    // The statement on a run's connection as the run opens it, without the
    // text check before it: what the engine and the login let it do.
    db::Recordset unguarded(const QString& sql, db::ReportPasswords& passwords = db::memoryReportPasswords())
    {
        db::Connection c;
        c.openReadOnly(info, passwords);
        const auto watch = c.beginReadOnly(10000, qint64(64) << 20);
        return c.query(sql);
    }
    QString reportRole()
    {
        return conn.query(QStringLiteral("SELECT 'qz_report_' || oid::text AS r FROM pg_database "
                                         "WHERE datname = current_database()"))
            .text(0, "r");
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

// Statements that tried to leave the run: each is refused, or runs with the
// report role's rights only; the table stays as it was and the program's
// other session goes on working.
TEST_P(ReadOnlyRun, HostileStatementsAreRefusedAndTouchNothing)
{
    const QStringList before = rows();
    db::Connection desktop; // another desktop on the same login
    desktop.open(info);
    const char* hostile[] = {
        "SELECT U&\"set\\005fconfig\"('role','none',true) AS a, current_user AS b, "
        "(SELECT count(U&\"pg\\005fterminate\\005fbackend\"(pid)) FROM pg_stat_activity "
        "WHERE usename = current_user AND pid <> pg_backend_pid())::text AS c",
        "select * from ts_stat('delete from tblGuard returning to_tsvector(fName)')",
        "select ts_rewrite('a'::tsquery, 'select ''a''::tsquery, ''b''::tsquery')",
        "select query_to_xml('select pg_read_file(''/etc/passwd'')', true, true, '')",
        "select count(pg_terminate_backend(pid)) from pg_stat_activity where pid <> pg_backend_pid()",
        "select pg_read_file('/etc/passwd')",
        "select U&\"pg\\005fread\\005ffile\"('/etc/passwd')",
        "select dblink_exec('dbname=postgres', 'delete from tblGuard')",
        "select pg_try_advisory_lock(4242)",
        "with x as (delete from tblGuard returning fId) select * from x",
        "with x as (update tblGuard set fName = 'x' returning fId) select count(*) from x",
    };
    for (const char* sql : hostile) {
        EXPECT_THROW(db::ReadOnlyQuery(info).run(QString::fromUtf8(sql)), db::DbError) << sql;
        EXPECT_EQ(rows(), before) << sql;
        EXPECT_EQ(desktop.query(QStringLiteral("SELECT COUNT(*) AS n FROM tblGuard")).toInt(0, "n"), 2) << sql;
    }
}

// The result is bounded by its memory as well as its rows: a few wide rows
// stop the run with its refusal, and the process stays far below what the
// whole result would take (3 GB).
TEST_P(ReadOnlyRun, AWideResultStopsAtItsMemoryBudget)
{
    const QString wide = server->isPostgres()
        ? QStringLiteral("SELECT repeat('x', 10000000) AS a, '' AS b, '' AS c FROM generate_series(1, 300)")
        : QStringLiteral("WITH RECURSIVE r(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM r WHERE n < 300) "
                         "SELECT zeroblob(10000000) AS a, '' AS b, '' AS c FROM r");
    const qint64 budget = qint64(16) << 20;
    // The peak of the process counted from here (where the kernel lets it).
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    const bool peakReset = clear.open(QIODevice::WriteOnly) && clear.write("5") == 1;
    clear.close();
    const auto status = [](const char* key) {
        QFile f(QStringLiteral("/proc/self/status"));
        if (!f.open(QIODevice::ReadOnly))
            return qint64(-1);
        for (const QByteArray& line : f.readAll().split('\n'))
            if (line.startsWith(key))
                return line.mid(qstrlen(key)).trimmed().split(' ').first().toLongLong() * 1024;
        return qint64(-1);
    };
    const qint64 rssBefore = status("VmRSS:");
    try {
        db::ReadOnlyQuery(info, {60, 100000, budget}).run(wide);
        ADD_FAILURE() << "not refused";
    } catch (const db::QueryRefused& e) {
        EXPECT_EQ(e.reason(), db::QueryRefusal::TooLarge);
        EXPECT_EQ(e.text(), QStringLiteral("查询结果超过 16 MB。"));
    }
    if (peakReset && rssBefore > 0) {
        EXPECT_LT(status("VmHWM:") - rssBefore, budget + (qint64(64) << 20));
    }
    // One value longer than the whole budget is refused the same way.
    const QString one = server->isPostgres() ? QStringLiteral("SELECT repeat('x', 20000000) AS a")
                                             : QStringLiteral("SELECT zeroblob(20000000) AS a");
    EXPECT_EQ(refusal(one, {60, 100000, budget}), db::QueryRefusal::TooLarge);
    // A result within the budget runs whole.
    EXPECT_EQ(db::ReadOnlyQuery(info, {60, 100000, budget})
                  .run(server->isPostgres() ? QStringLiteral("SELECT repeat('x', 1000) AS a FROM generate_series(1, 100)")
                                            : QStringLiteral("WITH RECURSIVE r(n) AS (SELECT 1 UNION ALL SELECT n + 1 "
                                                             "FROM r WHERE n < 100) SELECT zeroblob(1000) AS a FROM r"))
                  .count(),
              100);
}

// A cross join of 10^12 rows: counted, it runs out of time; listed, it
// stops at the row limit without waiting for the rest.
TEST_P(ReadOnlyRun, AHugeCrossJoinStopsAtItsLimits)
{
    const QString numbers = server->isPostgres()
        ? QStringLiteral("WITH r(n) AS (SELECT generate_series(1, 1000000)) ")
        : QStringLiteral("WITH RECURSIVE r(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM r WHERE n < 1000000) ");
    EXPECT_EQ(refusal(numbers + QStringLiteral("SELECT count(*) AS c FROM r a, r b"), {1, 100000}),
              db::QueryRefusal::TimedOut);
    EXPECT_EQ(refusal(numbers + QStringLiteral("SELECT a.n FROM r a, r b"), {5, 1000}), db::QueryRefusal::TooManyRows);
    EXPECT_EQ(rows().size(), 2);
}

// The boundary on the server is the report role's login, not the text check:
// with the check left out, a statement still acts as the role alone, and
// nothing it leaves in its session outlives the run.
TEST_P(ReadOnlyRun, OnTheServerTheReportRoleIsTheBoundary)
{
    if (!server->isPostgres())
        GTEST_SKIP() << "the embedded store has no logins of its own";
    const QString role = reportRole();
    const QString login = conn.query(QStringLiteral("SELECT current_user AS u")).text(0, "u");
    db::Connection desktop;
    desktop.open(info);

    // The role that was made: a login of its own, inheriting nothing,
    // belonging to no role, with its own settings.
    const db::Recordset made = conn.query(
        QStringLiteral("SELECT rolcanlogin, rolinherit, rolsuper, rolcreaterole, rolcreatedb, rolbypassrls, "
                       "array_to_string(rolconfig, ',') AS config, "
                       "(SELECT count(*) FROM pg_auth_members m WHERE m.member = r.oid) AS groups "
                       "FROM pg_roles r WHERE rolname = ?"),
        {role});
    ASSERT_EQ(made.count(), 1);
    EXPECT_EQ(made.toInt(0, "rolcanlogin"), 1);
    for (const char* no : {"rolinherit", "rolsuper", "rolcreaterole", "rolcreatedb", "rolbypassrls", "groups"})
        EXPECT_EQ(made.toInt(0, no), 0) << no;
    const QString config = made.text(0, "config");
    for (const char* setting : {"default_transaction_read_only=on", "statement_timeout=60s", "work_mem=16MB"})
        EXPECT_TRUE(config.contains(QLatin1String(setting))) << config.toStdString();

    // The escaped reset of the role only resets it to itself; the other
    // desktop's session is not the role's to end.
    const db::Recordset own = unguarded(QStringLiteral(
        "SELECT U&\"set\\005fconfig\"('role','none',true) AS a, current_user AS b, "
        "(SELECT count(U&\"pg\\005fterminate\\005fbackend\"(pid)) FROM pg_stat_activity "
        "WHERE usename = current_user AND pid <> pg_backend_pid())::text AS c"));
    EXPECT_EQ(own.text(0, "b"), role);
    EXPECT_EQ(own.text(0, "c"), "0");
    const QStringList refused = {
        "select count(pg_terminate_backend(pid)) from pg_stat_activity where usename = '" + login + "'",
        "select pg_read_file('/etc/passwd')",
        "select query_to_xml('select pg_read_file(''/etc/passwd'')', true, true, '')",
        "select * from ts_stat('delete from tblGuard returning to_tsvector(fName)')",
        "select rolpassword from pg_authid",
        "select set_config('role', '" + login + "', true)",
        "select set_config('session_authorization', '" + login + "', false)",
        "select set_config('transaction_read_only', 'off', true)",
        "with x as (delete from tblGuard returning fId) select * from x",
    };
    for (const QString& sql : refused) {
        EXPECT_THROW(unguarded(sql), db::DbError) << sql.toStdString();
        EXPECT_EQ(desktop.query(QStringLiteral("SELECT COUNT(*) AS n FROM tblGuard")).toInt(0, "n"), 2) << sql.toStdString();
    }
    // Reading through a function that runs its own text reads as the role.
    EXPECT_EQ(unguarded(QStringLiteral("select count(*) as n from ts_stat('select to_tsvector(''simple'', fName) "
                                       "from tblGuard')"))
                  .toInt(0, "n"),
              2);

    // A lock the statement takes goes with the run's session.
    EXPECT_EQ(unguarded(QStringLiteral("select pg_try_advisory_lock(4242) as l")).toInt(0, "l"), 1);
    int taken = 0; // the server ends the closed session a moment later
    for (int i = 0; i < 40 && !taken; ++i, QThread::msleep(25))
        taken = desktop.query(QStringLiteral("SELECT pg_try_advisory_lock(4242) AS l")).toInt(0, "l");
    EXPECT_EQ(taken, 1);
    desktop.query(QStringLiteral("SELECT pg_advisory_unlock(4242) AS l"));
    // No session of the role is left on the server.
    int left = -1;
    for (int i = 0; i < 40 && left != 0; ++i, QThread::msleep(25))
        left = desktop.query(QStringLiteral("SELECT COUNT(*) AS n FROM pg_stat_activity WHERE usename = ?"), {role})
                   .toInt(0, "n");
    EXPECT_EQ(left, 0);
    EXPECT_EQ(rows().size(), 2);
}

// The role is brought back to what it must be at each run: tables it cannot
// read, a membership given to it, a password another desktop replaced.
TEST_P(ReadOnlyRun, TheRoleIsMadeGoodAtEachRun)
{
    if (!server->isPostgres())
        GTEST_SKIP() << "the embedded store has no logins of its own";
    const QString role = reportRole();
    // A class table the login adds, and one whose right was taken away.
    conn.execute(QStringLiteral("CREATE TABLE t_Item_3001 (fItemId INTEGER)"));
    conn.execute(QStringLiteral("INSERT INTO t_Item_3001 VALUES (7)"));
    conn.execute(QStringLiteral("REVOKE SELECT ON tblGuard FROM \"%1\"").arg(role));
    EXPECT_EQ(db::ReadOnlyQuery(info).run(QStringLiteral("select fItemId from t_Item_3001")).toInt(0, "fItemId"), 7);
    EXPECT_EQ(db::ReadOnlyQuery(info).run(QStringLiteral("select count(*) as n from tblGuard")).toInt(0, "n"), 2);
    // A membership in a role that may write is taken back before the run.
    const QString writer = role + QStringLiteral("_w");
    conn.execute(QStringLiteral("CREATE ROLE \"%1\" NOLOGIN").arg(writer));
    conn.execute(QStringLiteral("GRANT DELETE ON tblGuard TO \"%1\"").arg(writer));
    conn.execute(QStringLiteral("GRANT \"%1\" TO \"%2\"").arg(writer, role));
    EXPECT_EQ(db::ReadOnlyQuery(info).run(QStringLiteral("select count(*) as n from pg_auth_members m join pg_roles r "
                                                         "on r.oid = m.member where r.rolname = current_user"))
                  .toInt(0, "n"),
              0);
    conn.execute(QStringLiteral("REVOKE ALL ON tblGuard FROM \"%1\"").arg(writer));
    conn.execute(QStringLiteral("DROP ROLE \"%1\"").arg(writer));

    // Two desktops, each keeping the password it set: each one's run works,
    // also after the other one set a new one.
    struct Kept : db::ReportPasswords {
        QHash<QString, QString> map;
        QString password(const QString& k) override { return map.value(k); }
        void keep(const QString& k, const QString& p) override { map.insert(k, p); }
    } first, second;
    EXPECT_EQ(unguarded(QStringLiteral("select current_user as u"), first).text(0, "u"), role);
    ASSERT_EQ(first.map.size(), 1);
    const QString firstPassword = first.map.begin().value();
    EXPECT_EQ(firstPassword.size(), 48);
    EXPECT_EQ(unguarded(QStringLiteral("select current_user as u"), second).text(0, "u"), role);
    EXPECT_NE(second.map.begin().value(), firstPassword);
    EXPECT_EQ(unguarded(QStringLiteral("select current_user as u"), first).text(0, "u"), role);
    EXPECT_NE(first.map.begin().value(), firstPassword);
    // A kept password that is not the role's is replaced.
    first.map.begin().value() = QStringLiteral("not-the-password");
    EXPECT_EQ(unguarded(QStringLiteral("select current_user as u"), first).text(0, "u"), role);
}

// A login that may not make roles: the run refuses and says what the server
// administrator must grant; it never runs as the login instead.
TEST_P(ReadOnlyRun, ALoginThatCannotMakeTheRoleRefusesTheRun)
{
    if (!server->isPostgres())
        GTEST_SKIP() << "the embedded store has no logins of its own";
    ASSERT_GE(sodium_init(), 0);
    QByteArray raw(8, '\0');
    randombytes_buf(raw.data(), size_t(raw.size()));
    const QString login = QStringLiteral("qzt_plain_") + QString::fromLatin1(raw.toHex());
    const QString password = QString::fromLatin1(raw.toHex());
    conn.execute(QStringLiteral("CREATE ROLE \"%1\" LOGIN NOCREATEROLE PASSWORD '%2'").arg(login, password));
    conn.execute(QStringLiteral("GRANT SELECT ON tblGuard TO \"%1\"").arg(login));
    // A set whose role is not there yet, and one whose role has no password
    // this desktop knows.
    db::backendFor(server->serverName())->createDatabase(server->masterInfo(), QStringLiteral("ro_bare"));
    for (const QString& database : {QStringLiteral("ro_bare"), QStringLiteral("ro_guard")}) {
        db::ConnectionInfo plain = db::ConnectionInfo::parse(server->connectionString(database));
        plain.user = login;
        plain.password = password;
        try {
            db::ReadOnlyQuery(plain).run(QStringLiteral("select current_user as u"));
            ADD_FAILURE() << "ran as " << login.toStdString();
        } catch (const db::QueryRefused&) {
            ADD_FAILURE() << "refused as a statement";
        } catch (const db::DbError& e) {
            EXPECT_TRUE(e.text().contains(QStringLiteral("请服务器管理员授予该登录建立角色的权限"))) << e.text().toStdString();
            EXPECT_TRUE(e.text().contains(QStringLiteral("ALTER ROLE \"%1\" CREATEROLE").arg(login)))
                << e.text().toStdString();
        }
    }
    db::Connection bare;
    bare.open(db::ConnectionInfo::parse(server->connectionString(QStringLiteral("ro_bare"))));
    EXPECT_EQ(bare.query(QStringLiteral("SELECT COUNT(*) AS n FROM pg_roles WHERE rolname = "
                                        "(SELECT 'qz_report_' || oid::text FROM pg_database WHERE datname = current_database())"))
                  .toInt(0, "n"),
              0);
    bare.close();
    conn.execute(QStringLiteral("REVOKE ALL ON tblGuard FROM \"%1\"").arg(login));
    conn.execute(QStringLiteral("DROP ROLE \"%1\"").arg(login));
}

// A report role goes with its database: at once when the set's database is
// dropped, and at the next sweep when the database went by other means.
TEST_P(ReadOnlyRun, ARoleGoesWithItsDatabase)
{
    if (!server->isPostgres())
        GTEST_SKIP() << "the embedded store has no logins of its own";
    const auto backend = db::backendFor(server->serverName());
    db::Connection master;
    master.open(server->masterInfo());
    const auto roles = [&](const QString& role) {
        return master.query(QStringLiteral("SELECT COUNT(*) AS n FROM pg_roles WHERE rolname = ?"), {role}).toInt(0, "n");
    };
    const QString role = reportRole();
    ASSERT_EQ(roles(role), 1);
    conn.close();
    backend->dropDatabase(server->masterInfo(), QStringLiteral("ro_guard"));
    EXPECT_EQ(roles(role), 0);

    backend->createDatabase(server->masterInfo(), QStringLiteral("ro_other"));
    QString other, physical;
    {
        db::Connection c;
        c.open(db::ConnectionInfo::parse(server->connectionString(QStringLiteral("ro_other"))));
        db::ensureReportRole(c);
        const db::Recordset rs = c.query(QStringLiteral("SELECT 'qz_report_' || oid::text AS r, datname FROM pg_database "
                                                        "WHERE datname = current_database()"));
        other = rs.text(0, "r");
        physical = rs.text(0, "datname");
    }
    ASSERT_EQ(roles(other), 1);
    master.execute(QStringLiteral("DROP DATABASE \"%1\" WITH (FORCE)").arg(physical));
    EXPECT_EQ(roles(other), 1);
    backend->sweepLeftovers(server->masterInfo());
    EXPECT_EQ(roles(other), 0);
}
