#include "database/testing/fixture.h"
#include "platform/db/connection.h"
#include "platform/db/idlesessions.h"
#include "platform/db/multirow.h"
#include "platform/db/sqlitebackend.h"
#include "platform/os/os.h"

#include <QDir>
#include <QFile>
#include <QThread>
#include <gtest/gtest.h>

#include <optional>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace qz::db;
using qz::fixture::BackendKind;
using qz::fixture::TempServer;

namespace {

struct ScratchDb {
    const TempServer& server;
    QString name;
    ScratchDb(const TempServer& s, const QString& n) : server(s), name(n)
    {
        auto b = backendFor(server.serverName());
        if (b->databaseExists(server.masterInfo(), name))
            b->dropDatabase(server.masterInfo(), name);
        b->createDatabase(server.masterInfo(), name);
    }
    ~ScratchDb()
    {
        try {
            auto b = backendFor(server.serverName());
            if (b->databaseExists(server.masterInfo(), name))
                b->dropDatabase(server.masterInfo(), name);
        } catch (...) {
        }
    }
    QString connString() const { return server.connectionString(name); }
};

// The number of a failed open, or 0 when it opened.
int openError(const QString& cs)
{
    Connection c;
    try {
        c.open(cs);
    } catch (const DbError& e) {
        EXPECT_FALSE(c.isOpen());
        return e.number();
    }
    return 0;
}

class ConnectionTest : public qz::fixture::BackendTest {};

} // namespace

TEST(ConnectionInfo, ParsesBothFormsAndQuotedValues)
{
    auto a = ConnectionInfo::parse("Network Library=dbmssocn;driver={SQL server};server=HOST1;uid=sa;pwd=\"a;b\"\"c\";database=acct");
    EXPECT_EQ(a.server, "HOST1");
    EXPECT_EQ(a.user, "sa");
    EXPECT_EQ(a.password, "a;b\"c");
    EXPECT_EQ(a.database, "acct");
    EXPECT_FALSE(a.integratedSecurity);

    auto b = ConnectionInfo::parse("Provider=SQLOLEDB.1;Integrated Security=SSPI;Persist Security Info=True;Initial Catalog=master;Data Source=srv");
    EXPECT_TRUE(b.integratedSecurity);
    EXPECT_EQ(b.server, "srv");
    EXPECT_EQ(b.databaseOrMaster(), "master");

    // A typed password cannot add keys once quoted.
    const QString evil = "x;database=other";
    auto c = ConnectionInfo::parse("server=.;uid=sa;pwd=" + quoteValue(evil) + ";database=mine");
    EXPECT_EQ(c.password, evil);
    EXPECT_EQ(c.database, "mine");
}

TEST(Connection, ServerNamesChooseTheBackend)
{
    EXPECT_TRUE(isEmbeddedServer("(local)"));
    EXPECT_TRUE(isEmbeddedServer("."));
    EXPECT_TRUE(isEmbeddedServer(qz::os::computerName().toUpper()));
    EXPECT_FALSE(isEmbeddedServer("db.example.org"));
    EXPECT_EQ(backendFor("(local)")->kind(), "sqlite");
    EXPECT_EQ(backendFor("db.example.org:5433")->kind(), "postgresql");
}

TEST(Connection, EmbeddedLoginsKeepTheirPasswords)
{
    TempServer server(BackendKind::Embedded);
    SqliteBackend::setLoginPassword("clerk", "s3cret;x");
    const QString cs = "server=(local);uid=clerk;pwd=" + quoteValue("s3cret;x") + ";database=master";
    EXPECT_EQ(openError(cs), 0);
    EXPECT_EQ(openError("server=(local);uid=clerk;pwd=s3cret;database=master"), kLoginRefused);
}

TEST_P(ConnectionTest, LoginAndServerErrorsCarryTheProviderNumbers)
{
    TempServer server(backend());
    const QString user = server.user();
    const QString host = server.serverName();
    auto cs = [&](const QString& srv, const QString& u, const QString& pwd, const QString& db) {
        return QStringLiteral("server=%1;uid=%2;pwd=%3;database=%4").arg(quoteValue(srv), quoteValue(u), quoteValue(pwd), db);
    };
    EXPECT_EQ(openError(server.masterConnectionString()), 0);
    struct Case { const char* what; QString cs; int number; };
    const Case cases[] = {
        {"unknown user", cs(host, "nobody_here", "", "master"), kLoginRefused},
        {"wrong password", cs(host, user, "wrong", "master"), kLoginRefused},
        {"wrong password with separators", cs(host, user, "a; b='c'", "master"), kLoginRefused},
        {"empty password", cs(host, user, "", "master"), server.password().isEmpty() ? 0 : kLoginRefused},
        {"missing database", cs(host, user, server.password(), "no_such_db"), kCommandFailed},
    };
    for (const auto& c : cases)
        EXPECT_EQ(openError(c.cs), c.number) << c.what;
    if (server.isPostgres()) {
        // The password form checks the password it was given, never one the
        // environment offers.
        const QByteArray old = qgetenv("PGPASSWORD");
        const bool had = qEnvironmentVariableIsSet("PGPASSWORD");
        qputenv("PGPASSWORD", server.password().toUtf8());
        EXPECT_EQ(openError(cs(host, user, "", "master")), kLoginRefused);
        if (had)
            qputenv("PGPASSWORD", old);
        else
            qunsetenv("PGPASSWORD");
        // Nobody listens on port 1 of this computer.
        EXPECT_EQ(openError(cs("127.0.0.1:1", user, server.password(), "master")), kServerUnreachable);
        EXPECT_EQ(openError(cs("no-such-host.invalid", user, server.password(), "master")), kServerUnreachable);
    }
    const QString integrated = server.integratedConnectionString("master");
    if (!integrated.isEmpty()) {
        Connection c;
        c.open(integrated);
        EXPECT_TRUE(c.isMaster());
    }
}

TEST_P(ConnectionTest, StatementsTransactionsAndRecordsets)
{
    TempServer server(backend());
    ScratchDb db(server, "conn_test");
    Connection c;
    c.open(db.connString());
    c.executeScript(c.backend().ddl(
        "CREATE TABLE tblT (fItemId INTEGER, fNumber VARCHAR(30), fAmount NUMERIC(18,6), fDate TIMESTAMP, fBlob BLOB);\n"
        "-- a comment; with a semicolon\n"
        "INSERT INTO tblT (fItemId, fNumber) VALUES (1, 'a;b');\n"));
    EXPECT_TRUE(c.tableExists("TBLT"));
    EXPECT_FALSE(c.tableExists("tblNone"));
    EXPECT_EQ(c.columns("tblt").size(), 5);
    // Views are asked apart from tables.
    c.execute("CREATE VIEW vwT AS SELECT fItemId FROM tblT");
    EXPECT_TRUE(c.viewExists("VWt"));
    EXPECT_FALSE(c.tableExists("vwT"));
    EXPECT_FALSE(c.viewExists("tblT"));
    EXPECT_FALSE(c.viewExists("vwNone"));

    const QByteArray blob("\x00\x01\xff", 3);
    c.execute("INSERT INTO tblT VALUES (?, ?, ?, ?, ?)",
              {2, QStringLiteral("O'Brien?"), QVariant::fromValue(*qz::Decimal::parse("1234.567891")),
               QDateTime(QDate(2009, 7, 1), QTime(23, 59, 58)), blob});
    Recordset rs = c.query("SELECT * FROM tblT WHERE fNumber = ? ORDER BY fItemId", {QStringLiteral("O'Brien?")});
    ASSERT_EQ(rs.count(), 1);
    EXPECT_EQ(rs.toInt(0, "FITEMID"), 2);
    EXPECT_EQ(rs.toDecimal(0, "famount").toString(), "1234.567891");
    EXPECT_EQ(rs.toDateTime(0, "fDate"), QDateTime(QDate(2009, 7, 1), QTime(23, 59, 58)));
    EXPECT_EQ(rs.text(0, "fDate"), "2009-07-01 23:59:58");
    EXPECT_EQ(rs.toBytes(0, "fBlob"), blob);
    EXPECT_THROW(rs.value(0, "fMissing"), DbError);

    c.begin();
    c.execute("UPDATE tblT SET fNumber = 'changed'");
    c.rollback();
    EXPECT_EQ(c.query("SELECT COUNT(*) AS n FROM tblT WHERE fNumber = 'changed'").toInt(0, "n"), 0);

    {
        Transaction t(c);
        c.execute("DELETE FROM tblT WHERE fItemId = 1");
    } // not committed: rolled back
    EXPECT_EQ(c.query("SELECT COUNT(*) AS n FROM tblT").toInt(0, "n"), 2);

    // LIKE is case-sensitive on both backends.
    EXPECT_EQ(c.query("SELECT COUNT(*) AS n FROM tblT WHERE fNumber LIKE 'o%'").toInt(0, "n"), 0);
    EXPECT_THROW(c.execute("INSERT INTO tblNone VALUES (1)"), DbError);
}

// A snapshot transaction's state read by another connection: what a third
// one writes afterwards is not seen there; an id of any other form is
// refused before it reaches the server, and nothing stays open.
TEST_P(ConnectionTest, ASharedStateReadsTheSameOnAnotherConnection)
{
    TempServer server(backend());
    ScratchDb db(server, "conn_share");
    Connection a, b, w;
    a.open(db.connString());
    b.open(db.connString());
    w.open(db.connString());
    a.execute("CREATE TABLE tblS (fItemId INTEGER)");
    a.execute("INSERT INTO tblS VALUES (1)");
    const auto count = [](Connection& c) { return c.query("SELECT COUNT(*) AS n FROM tblS").toInt(0, "n"); };

    EXPECT_THROW(a.shareSnapshot(), DbError); // no snapshot transaction
    a.beginSnapshot();
    const QString id = a.shareSnapshot();
    if (backend() == BackendKind::Embedded) {
        EXPECT_TRUE(id.isEmpty()); // the embedded store shares no state
        EXPECT_THROW(b.beginSnapshot(QStringLiteral("00000003-0000001B-1")), DbError);
        EXPECT_FALSE(b.inTransaction());
        a.commit();
        return;
    }
    ASSERT_FALSE(id.isEmpty());
    EXPECT_EQ(count(a), 1);
    w.execute("INSERT INTO tblS VALUES (2)");
    b.beginSnapshot(id);
    EXPECT_EQ(count(b), 1);
    b.commit();
    EXPECT_EQ(count(b), 2);
    a.commit();

    for (const QString& bad : {QStringLiteral("1'; DROP TABLE tblS; --"), QString(), QStringLiteral("-1"),
                               QStringLiteral("00000003-0000001B-1 "), QStringLiteral("0-0-0-0-0")}) {
        EXPECT_THROW(b.beginSnapshot(bad), DbError) << bad.toStdString();
        EXPECT_FALSE(b.inTransaction());
    }
    // The well-formed id of a state no longer shared: the server refuses it.
    EXPECT_THROW(b.beginSnapshot(id), DbError);
    EXPECT_FALSE(b.inTransaction());
    EXPECT_EQ(count(b), 2);
}

TEST_P(ConnectionTest, ValuesReadTheSameOnEveryBackend)
{
    TempServer server(backend());
    ScratchDb db(server, "values_test");
    Connection c;
    c.open(db.connString());
    c.execute("CREATE TABLE tblV (fCode VARCHAR(20), fQty INTEGER, fSmall SMALLINT, fAmt NUMERIC(18,6), fNote TEXT)");
    struct Row { const char* code; int qty; const char* amt; };
    const Row rows[] = {{"a", 1, "0.1"}, {"B", 2, "0.2"}, {"_x", 3, "-1000000.000001"}, {"1.01", 4, "12"}, {"1", 5, "0"}};
    for (const auto& r : rows)
        c.execute("INSERT INTO tblV (fCode, fQty, fSmall, fAmt, fNote) VALUES (?, ?, ?, ?, ?)",
                  {QString::fromLatin1(r.code), r.qty, r.qty, QVariant::fromValue(*qz::Decimal::parse(r.amt)), QString()});

    // Codes order bytewise: digits, capitals, '_', small letters.
    const Recordset ordered = c.query("SELECT fCode FROM tblV ORDER BY fCode");
    QStringList codes;
    for (int r = 0; r < ordered.count(); ++r)
        codes << ordered.text(r, "fCode");
    EXPECT_EQ(codes, QStringList({"1", "1.01", "B", "_x", "a"}));

    // Case-insensitive look-up and ranges compare the same way.
    EXPECT_EQ(c.query("SELECT COUNT(*) AS n FROM tblV WHERE lower(fCode) = lower(?)", {"b"}).toInt(0, "n"), 1);
    EXPECT_EQ(c.query("SELECT COUNT(*) AS n FROM tblV WHERE fCode >= ? AND fCode <= ?", {"1", "B"}).toInt(0, "n"), 3);

    // Amounts, sums and counts read as the same values and texts.
    const Recordset sums = c.query("SELECT SUM(fAmt) AS s, COUNT(*) AS n, SUM(fQty) AS q, MAX(fAmt) AS m FROM tblV");
    EXPECT_EQ(sums.toDecimal(0, "s"), *qz::Decimal::parse("-999987.700001"));
    EXPECT_EQ(sums.text(0, "s"), "-999987.700001");
    EXPECT_EQ(sums.text(0, "m"), "12");
    EXPECT_EQ(sums.toInt64(0, "n"), 5);
    EXPECT_EQ(sums.toInt(0, "q"), 15);
    const Recordset one = c.query("SELECT fAmt, fSmall, fNote FROM tblV WHERE fCode = ?", {"a"});
    EXPECT_EQ(one.text(0, "fAmt"), "0.1");
    EXPECT_EQ(one.toInt(0, "fSmall"), 1);
    EXPECT_TRUE(one.isNull(0, "fNote")); // a null text goes in as NULL
    EXPECT_EQ(one.text(0, "fNote"), "");
    // Exact decimal comparison on the server.
    EXPECT_EQ(c.query("SELECT COUNT(*) AS n FROM tblV WHERE ROUND(fAmt, 6) = ROUND(?, 6)",
                      {QVariant::fromValue(*qz::Decimal::parse("0.2"))})
                  .toInt(0, "n"),
              1);
    EXPECT_EQ(c.query("SELECT COALESCE(MAX(fQty), 0) + 1 AS n FROM tblV WHERE fCode = ?", {"none"}).toInt(0, "n"), 1);
}

// A server folds unquoted names to lower case; a result's columns come back
// as the statement first spells them outside quoted texts, whatever their
// order, repeats or words the statement holds before them.
TEST_P(ConnectionTest, ColumnsReadAsTheStatementSpellsThem)
{
    TempServer server(backend());
    ScratchDb db(server, "spelling_test");
    Connection c;
    c.open(db.connString());
    c.execute("CREATE TABLE tblV (fCode VARCHAR(20), fQty INTEGER)");
    c.execute("INSERT INTO tblV (fCode, fQty) VALUES ('a', 1)");
    const struct {
        const char* sql;
        QStringList columns;
    } cases[] = {
        {"SELECT 'fALPHA fBETA' AS fAlpha, 2 AS fBeta, fQty AS fQTY_Sum, fCode FROM tblV",
         {"fAlpha", "fBeta", "fQTY_Sum", "fCode"}},
        {"SELECT fCode, fQty, fCode AS fCodeAgain FROM tblV WHERE fCode = 'FQTY'", {"fCode", "fQty", "fCodeAgain"}},
        {"SELECT COUNT(*) AS nRows, MAX(fQty) AS fTop FROM tblV", {"nRows", "fTop"}},
    };
    for (const auto& k : cases) {
        EXPECT_EQ(c.query(QString::fromLatin1(k.sql)).columns(), k.columns) << k.sql;
    }
    const QVector<Recordset> together = runAll(c, {Step{QString::fromLatin1(cases[0].sql), {}, true},
                                                   Step{QString::fromLatin1(cases[1].sql), {}, true}});
    EXPECT_EQ(together[0].columns(), cases[0].columns);
    EXPECT_EQ(together[1].columns(), cases[1].columns);
    // A statement of any length reads the same the first time and again.
    const QString longer = QStringLiteral("SELECT '%1' AS fLongText, fQty AS fQtyAgain FROM tblV")
                               .arg(QString(40000, QLatin1Char('x')));
    for (int run = 0; run < 2; ++run)
        EXPECT_EQ(c.query(longer).columns(), QStringList({"fLongText", "fQtyAgain"})) << run;
}

// Statements sent together run in order; the first failure stops them and
// is reported with its own text, as are statements that wait for the next
// one (a lock); numbers read as the same texts on every backend.
TEST_P(ConnectionTest, StatementsSentTogetherRunInOrderAndStopAtTheFirstFailure)
{
    TempServer server(backend());
    ScratchDb db(server, "pipeline_test");
    Connection c;
    c.open(db.connString());
    c.execute("CREATE TABLE tblP (f INTEGER NOT NULL, fAmt NUMERIC(18,6))");
    c.execute("CREATE UNIQUE INDEX ux_tblP ON tblP (f)");
    {
        Transaction t(c);
        c.lockTable("tblP");
        const QVector<Recordset> rs = runAll(c, {Step{"INSERT INTO tblP (f, fAmt) VALUES (?, ?)", {1, "12.500000"}},
                                                 Step{"SELECT COUNT(*) AS n FROM tblP", {}, true},
                                                 Step{"INSERT INTO tblP (f, fAmt) VALUES (?, ?)", {2, "-0.000000"}},
                                                 Step{"SELECT fAmt FROM tblP ORDER BY f", {}, true}});
        ASSERT_EQ(rs.size(), 4);
        EXPECT_EQ(rs[1].toInt(0, "n"), 1);
        ASSERT_EQ(rs[3].count(), 2);
        EXPECT_EQ(rs[3].text(0, "fAmt"), "12.5");
        EXPECT_EQ(rs[3].text(1, "fAmt"), "0");
        t.commit();
    }
    const struct {
        const char* value;
        const char* read;
    } numbers[] = {{"100", "100"}, {"0.000001", "0.000001"}, {"-7.250", "-7.25"}, {"1.0000005", "1.000001"},
                   {"-0.0000004", "0"}, {"12345678.345678", "12345678.345678"}};
    for (const auto& n : numbers)
        EXPECT_EQ(c.query("SELECT CAST(? AS NUMERIC(24,7)) AS v", {QString::fromLatin1(n.value)}).text(0, "v"),
                  QString::fromLatin1(n.read))
            << n.value;

    // A failure in the middle: its text; nothing after it ran, and the
    // transaction takes nothing of it.
    c.begin();
    try {
        runAll(c, {Step{"INSERT INTO tblP (f) VALUES (?)", {3}}, Step{"INSERT INTO tblP (f) VALUES (?)", {1}},
                   Step{"INSERT INTO tblP (f) VALUES (?)", {4}}});
        ADD_FAILURE() << "the repeated key was taken";
    } catch (const DbError& e) {
        EXPECT_TRUE(e.text().contains("ux_tblp", Qt::CaseInsensitive) || e.text().contains("UNIQUE", Qt::CaseInsensitive))
            << e.text().toStdString();
    }
    c.rollback();
    EXPECT_EQ(c.query("SELECT COUNT(*) AS n FROM tblP").toInt(0, "n"), 2);
    // A statement kept for the next one fails there, with its own text.
    c.begin();
    EXPECT_THROW(
        {
            executeLater(c, "SAVEPOINT no such syntax");
            c.query("SELECT COUNT(*) AS n FROM tblP");
        },
        DbError);
    c.rollback();
    EXPECT_EQ(c.query("SELECT COUNT(*) AS n FROM tblP").toInt(0, "n"), 2);
}

TEST_P(ConnectionTest, AFailedStatementNeverCommitsHalfAWrite)
{
    TempServer server(backend());
    ScratchDb db(server, "half_test");
    Connection c;
    c.open(db.connString());
    c.execute("CREATE TABLE tblH (f INTEGER NOT NULL)");
    c.execute("CREATE UNIQUE INDEX ux_tblH ON tblH (f)");
    c.execute("INSERT INTO tblH VALUES (1)");
    c.begin();
    c.execute("INSERT INTO tblH VALUES (2)");
    EXPECT_THROW(c.execute("INSERT INTO tblH VALUES (1)"), DbError);
    // Either the commit reports the loss, or the first row really is kept:
    // never a commit reported as done whose rows are gone.
    bool committed = true;
    try {
        c.commit();
    } catch (const DbError&) {
        committed = false;
    }
    EXPECT_FALSE(c.inTransaction());
    EXPECT_EQ(c.query("SELECT COUNT(*) AS n FROM tblH").toInt(0, "n"), committed ? 2 : 1);
}

TEST_P(ConnectionTest, ProceduresAreAtomicAndCheckedByScope)
{
    TempServer server(backend());
    ScratchDb db(server, "proc_test");
    auto& reg = ProcedureRegistry::global();
    reg.add({"sp_test_add", {{"@a"}, {"@b"}, {"@sum", true}, {"@text", true}}, true, ProcScope::AccountSet},
            [](Connection& c, const QVariantList& in) {
                c.execute("INSERT INTO tblLog VALUES (?)", {in[0]});
                if (in[1].isNull())
                    throw DbError(kCommandFailed, "b missing");
                ProcResult r;
                r.returnValue = 1;
                r.setOutput("@sum", in[0].toLongLong() + in[1].toLongLong());
                r.setOutput("@text", QStringLiteral("好"));
                return r;
            });
    Connection c;
    c.open(db.connString());
    c.execute("CREATE TABLE tblLog (f INTEGER)");
    ProcResult r = c.call("SP_TEST_ADD", {2, 3});
    EXPECT_EQ(r.returnValue.value_or(0), 1);
    EXPECT_EQ(r.output("@sum").toInt(), 5);
    EXPECT_EQ(r.output("@TEXT").toString(), QStringLiteral("好"));

    // A failing call leaves nothing behind, also inside the caller's transaction.
    EXPECT_THROW(c.call("sp_test_add", {7}), DbError);
    c.begin();
    c.execute("INSERT INTO tblLog VALUES (100)");
    EXPECT_THROW(c.call("sp_test_add", {8}), DbError);
    c.commit();
    Recordset rs = c.query("SELECT f FROM tblLog ORDER BY f");
    ASSERT_EQ(rs.count(), 2);
    EXPECT_EQ(rs.toInt(0, "f"), 2);
    EXPECT_EQ(rs.toInt(1, "f"), 100);

    EXPECT_THROW(c.call("sp_unknown"), DbError);
    EXPECT_THROW(c.call("sp_test_add", {1, 2, 3, 4, 5}), DbError);
    // Values in the places of the outputs are accepted and ignored.
    r = c.call("sp_test_add", {4, 5, 0});
    EXPECT_EQ(r.output("@sum").toInt(), 9);
    r = c.call("sp_test_add", {4, 6, -1, QString()});
    EXPECT_EQ(r.output("@sum").toInt(), 10);
    Connection m;
    m.open(server.masterConnectionString());
    EXPECT_THROW(m.call("sp_test_add", {1, 2}), DbError); // account-set procedure, not in master
}

TEST_P(ConnectionTest, CatalogueCreatesListsAndDropsDatabases)
{
    TempServer server(backend());
    auto b = backendFor(server.serverName());
    const auto info = server.masterInfo();
    const QString odd = QStringLiteral("账套_01");
    {
        ScratchDb db(server, "inuse_test");
        ScratchDb other(server, odd);
        const QStringList names = b->databases(info);
        EXPECT_EQ(names.value(0), "master");
        EXPECT_TRUE(names.contains("inuse_test"));
        EXPECT_TRUE(names.contains(odd));
        {
            Connection c;
            c.open(server.connectionString(odd));
            c.execute("CREATE TABLE tblA (f INTEGER)");
        }
        {
            Connection c;
            c.open(db.connString());
            EXPECT_TRUE(b->databaseInUse(info, db.name));
            EXPECT_THROW(b->dropDatabase(info, db.name), DbError);
        }
        EXPECT_FALSE(b->databaseInUse(info, db.name));
        EXPECT_TRUE(b->databaseExists(info, "INUSE_TEST")); // names compare case-insensitively
        EXPECT_EQ(openError(server.connectionString("InUse_Test")), 0);
        EXPECT_THROW(b->createDatabase(info, "Inuse_Test"), DbError);
        EXPECT_THROW(b->createDatabase(info, "master"), DbError);
        EXPECT_THROW(b->dropDatabase(info, "master"), DbError);
        EXPECT_THROW(b->createDatabase(info, "   "), DbError);
    }
    EXPECT_FALSE(b->databaseExists(info, "inuse_test"));
    EXPECT_FALSE(b->databaseExists(info, odd));
    EXPECT_THROW(b->dropDatabase(info, "inuse_test"), DbError);
    EXPECT_EQ(b->databases(info), QStringList{"master"});
}

TEST_P(ConnectionTest, ReadersStreamRowsAndHoldTheConnectionUntilTheyEnd)
{
    TempServer server(backend());
    ScratchDb db(server, "reader_test");
    Connection c;
    c.open(db.connString());
    c.execute("CREATE TABLE tblR (fItemId INTEGER, fName VARCHAR(20), fAmount NUMERIC(18,6))");
    c.begin();
    for (int i = 1; i <= 2000; ++i)
        c.execute("INSERT INTO tblR (fItemId, fName, fAmount) VALUES (?, ?, ?)",
                  {i, QStringLiteral("行%1").arg(i), QVariant::fromValue(qz::Decimal(i) / qz::Decimal(8))});
    c.commit();
    {
        RowReader r = c.read("SELECT fItemId, fName, fAmount FROM tblR WHERE fItemId > ? ORDER BY fItemId", {1000});
        EXPECT_EQ(r.columns(), QStringList({"fItemId", "fName", "fAmount"}));
        // Nothing else runs on the connection while rows are pending.
        EXPECT_THROW(c.execute("DELETE FROM tblR"), DbError);
        EXPECT_THROW(c.query("SELECT 1"), DbError);
        int n = 0;
        while (r.next()) {
            ++n;
            if (n == 1) {
                EXPECT_EQ(r.value("FITEMID").toInt(), 1001);
                EXPECT_EQ(r.value(1).toString(), QStringLiteral("行1001"));
                EXPECT_EQ(qz::Decimal::fromVariant(r.value("fAmount")).toString(), "125.125");
            }
        }
        EXPECT_EQ(n, 1000);
        EXPECT_THROW(r.value(0), DbError);
        // At its end the reader lets go of the connection.
        EXPECT_EQ(c.query("SELECT COUNT(*) AS n FROM tblR").toInt(0, "n"), 2000);
    }
    {
        // A reader dropped half way lets go as well, also inside a transaction.
        c.begin();
        {
            RowReader r = c.read("SELECT fItemId FROM tblR ORDER BY fItemId");
            ASSERT_TRUE(r.next());
        }
        c.execute("DELETE FROM tblR WHERE fItemId > 1000");
        c.commit();
        EXPECT_EQ(c.query("SELECT COUNT(*) AS n FROM tblR").toInt(0, "n"), 1000);
    }
    EXPECT_THROW(c.read("SELECT * FROM tblNone"), DbError);
    EXPECT_EQ(c.query("SELECT COUNT(*) AS n FROM tblR").toInt(0, "n"), 1000);
}

// An amount read in place is the value the variant of the same cell gives,
// whatever the text: the usual one, more places or digits than the quick
// reading takes, too large for an amount, NULL.
TEST_P(ConnectionTest, AmountsReadInPlaceAsTheirVariantsRead)
{
    TempServer server(backend());
    ScratchDb db(server, "amounts_test");
    Connection c;
    c.open(db.connString());
    c.execute("CREATE TABLE tblA (fId INTEGER, fAmt NUMERIC(30,10))");
    const QStringList texts{"0", "-0.5", "123.45", "-1000000.000001", "999999999999.999999", "1000000000000.5",
                            "1.1234567", "-7.0000004", "12345678901234.5"};
    for (int i = 0; i < texts.size(); ++i)
        c.execute("INSERT INTO tblA (fId, fAmt) VALUES (?, CAST(? AS NUMERIC(30,10)))", {i, texts[i]});
    c.execute("INSERT INTO tblA (fId, fAmt) VALUES (?, NULL)", {int(texts.size())});
    RowReader r = c.read("SELECT fId, fAmt FROM tblA ORDER BY fId");
    int n = 0;
    while (r.next()) {
        const int id = r.value(0).toInt();
        std::optional<qz::Decimal> byVariant;
        try {
            byVariant = qz::Decimal::fromVariant(r.value(1));
        } catch (const qz::DecimalOverflow&) {
        }
        if (byVariant)
            EXPECT_EQ(r.decimal(1), *byVariant) << id;
        else
            EXPECT_THROW(r.decimal(1), qz::DecimalOverflow) << id;
        ++n;
    }
    EXPECT_EQ(n, texts.size() + 1);
    // The usual texts as their exact values.
    RowReader exact = c.read("SELECT fAmt FROM tblA WHERE fId IN (1, 2, 3) ORDER BY fId");
    QStringList read;
    while (exact.next())
        read << exact.decimal(0).toString();
    EXPECT_EQ(read, QStringList({"-0.5", "123.45", "-1000000.000001"}));
}

TEST_P(ConnectionTest, StatementsAreKeptPreparedAndFailuresKeepTheirSql)
{
    TempServer server(backend());
    ScratchDb db(server, "prepared_test");
    Connection c;
    c.open(db.connString());
    c.execute("CREATE TABLE tblP (f INTEGER, g VARCHAR(10))");
    c.execute("INSERT INTO tblP (f, g) VALUES (?, ?)", {1, "a"});
    // Far more statements than are kept: the oldest go, all still run.
    for (int i = 0; i < 300; ++i)
        EXPECT_EQ(c.execute(QStringLiteral("UPDATE tblP SET g = ? WHERE f = %1").arg(i % 2), {QString::number(i)}),
                  i % 2 ? 1 : 0);
    EXPECT_EQ(c.query("SELECT g FROM tblP WHERE f = ?", {1}).text(0, "g"), "299");
    // A kept statement survives a rolled-back transaction and a changed table.
    const QString select = "SELECT * FROM tblP WHERE f = ?";
    EXPECT_EQ(c.query(select, {1}).columnCount(), 2);
    c.begin();
    EXPECT_EQ(c.query(select, {1}).count(), 1);
    c.rollback();
    {
        Connection other;
        other.open(db.connString());
        other.execute("ALTER TABLE tblP ADD COLUMN h INTEGER");
    }
    EXPECT_EQ(c.query(select, {1}).columnCount(), 3);

    // The statement that failed stays with the error.
    const QString bad = "UPDATE tblNone SET f = ?";
    try {
        c.execute(bad, {1});
        FAIL();
    } catch (const DbError& e) {
        EXPECT_EQ(e.sql(), bad);
        EXPECT_EQ(e.number(), kCommandFailed);
    }
    // Parameters must match the statement's markers; one statement a call.
    EXPECT_THROW(c.execute("UPDATE tblP SET g = ? WHERE f = ?", {1}), DbError);
    EXPECT_THROW(c.execute("UPDATE tblP SET g = 'x'; DELETE FROM tblP"), DbError);
    EXPECT_EQ(c.query("SELECT COUNT(*) AS n FROM tblP WHERE g = 'x'").toInt(0, "n"), 0);
    // A question mark inside a text is no marker.
    EXPECT_EQ(c.query("SELECT COUNT(*) AS n FROM tblP WHERE g <> 'who?' AND f = ?", {1}).toInt(0, "n"), 1);
}

QZ_ON_BOTH_BACKENDS(ConnectionTest);

// The embedded store's folder and files are private to their user.
TEST(Connection, EmbeddedStoreFilesArePrivate)
{
    TempServer server(BackendKind::Embedded);
    const QString data = server.folder() + "/deeper/server";
    const QByteArray old = qgetenv("QZ_DATA_DIR");
    qputenv("QZ_DATA_DIR", data.toUtf8());
    auto mode = [](const QString& path) {
        struct stat st;
        return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
    };
    {
        auto b = backendFor("(local)");
        b->createDatabase(server.masterInfo(), "private_test");
        Connection c;
        c.open(server.connectionString("private_test"));
        c.execute("CREATE TABLE tblA (f INTEGER)");
        c.execute("INSERT INTO tblA VALUES (1)");
        EXPECT_EQ(mode(server.folder() + "/deeper"), 0700);
        EXPECT_EQ(mode(data), 0700);
        for (const QString& f : QDir(data).entryList(QDir::Files))
            EXPECT_EQ(mode(data + "/" + f), 0600) << f.toStdString();
        EXPECT_GE(QDir(data).entryList({"*-wal"}, QDir::Files).size(), 1);
    }
    qputenv("QZ_DATA_DIR", old);
}

// A connection closed without a transaction keeps its session for a moment,
// and that session serves the next open of the same set and login: on a
// server one login and one server process for a run of operations, on the
// embedded store no new check of the login, open of the file or reading of
// its schema. Nothing of the last user's work is left in it; a kept embedded
// session holds the file's use lock as an open connection does, so a drop, a
// rename or an in-use question closes the kept sessions first (our own would
// make the set busy), and none outlives the run.
TEST_P(ConnectionTest, AClosedSessionServesTheNextOpenOfTheSameSet)
{
    TempServer server(backend());
    const bool embedded = backend() == BackendKind::Embedded;
    auto b = backendFor(server.serverName());
    const auto info = server.masterInfo();
    ScratchDb one(server, "idle_one");
    ScratchDb two(server, "idle_two");
    // Which session a connection has: the server process, or on the embedded
    // store a mark in a temporary table (it lives and dies with its session),
    // given to a session the first time it is asked.
    qint64 marks = 0;
    auto sessionOf = [&](Connection& c) -> qint64 {
        if (!embedded)
            return c.query("SELECT pg_backend_pid() AS p").toInt64(0, "p");
        if (c.query("SELECT COUNT(*) AS n FROM temp.sqlite_master WHERE name = 'qz_mark'").toInt(0, "n") > 0)
            return c.query("SELECT f FROM qz_mark").toInt64(0, "f");
        c.execute("CREATE TEMP TABLE qz_mark (f INTEGER)");
        c.execute("INSERT INTO qz_mark VALUES (?)", {++marks});
        return marks;
    };
    auto sessionOfOpen = [&](const QString& cs) {
        Connection c;
        c.open(cs);
        return sessionOf(c);
    };
    // True when another program could take the file's use lock: no
    // connection of ours holds the file (always on a server).
    auto fileFree = [&](const QString& name) {
        bool free = true;
        if (!embedded)
            return free;
        for (const QFileInfo& f : QDir(server.folder()).entryInfoList({QStringLiteral("*.use")}, QDir::Files)) {
            if (!f.fileName().startsWith(name))
                continue;
            const int fd = ::open(QFile::encodeName(f.filePath()).constData(), O_RDWR | O_CLOEXEC);
            if (fd < 0)
                continue;
            free = free && ::flock(fd, LOCK_EX | LOCK_NB) == 0;
            ::close(fd);
        }
        return free;
    };

    // Outside a run nothing is kept: another desktop asking whether the set
    // is in use must not see a session of ours.
    const qint64 unkept = sessionOfOpen(one.connString());
    EXPECT_TRUE(fileFree("idle_one"));
    EXPECT_NE(sessionOfOpen(one.connString()), unkept);

    std::optional<KeepIdleSessions> run(std::in_place);
    qint64 first = 0;
    {
        Connection c;
        c.open(one.connString(), 30);
        first = sessionOf(c);
        c.execute("CREATE TABLE tblA (f INTEGER)");
        c.begin();
        c.execute("INSERT INTO tblA VALUES (?)", {1});
        // closed with the transaction open: rolled back, then kept
    }
    EXPECT_EQ(fileFree("idle_one"), !embedded); // the kept session holds the file
    {
        Connection c;
        c.open(one.connString());
        EXPECT_EQ(sessionOf(c), first);
        EXPECT_FALSE(c.inTransaction());
        EXPECT_EQ(c.query("SELECT COUNT(*) AS n FROM tblA").toInt(0, "n"), 0);
        // the time-out of this open, not the last one's
        if (embedded)
            EXPECT_EQ(c.query("PRAGMA busy_timeout").toInt(0, "timeout"), 60000);
        else
            EXPECT_EQ(c.query("SELECT current_setting('statement_timeout') AS t").text(0, "t"), "0");
        // another set never gets it, nor an open while it is in use above
        Connection other;
        other.open(two.connString());
        EXPECT_NE(sessionOf(other), first);
        Connection second;
        second.open(one.connString());
        EXPECT_NE(sessionOf(second), first);
    }
    // Two are kept now; an in-use question, a drop or a rename closes them first.
    EXPECT_FALSE(b->databaseInUse(info, one.name));
    EXPECT_TRUE(fileFree("idle_one"));
    EXPECT_NE(sessionOfOpen(one.connString()), first);
    const QString doomed = QStringLiteral("idle_doomed");
    b->createDatabase(info, doomed);
    {
        Connection c;
        c.open(server.connectionString(doomed));
        c.execute("CREATE TABLE tblB (f INTEGER)");
    }
    EXPECT_NO_THROW(b->dropDatabase(info, doomed));
    EXPECT_FALSE(b->databaseExists(info, doomed));

    if (!embedded) {
        // A kept session the server ended meanwhile is not handed out.
        const qint64 ended = sessionOfOpen(one.connString());
        {
            Connection killer;
            killer.open(two.connString());
            killer.query("SELECT pg_terminate_backend(?) AS t", {ended});
        }
        for (int i = 0; i < 50 && [&] {
                 Connection probe;
                 probe.open(two.connString());
                 return probe.query("SELECT COUNT(*) AS n FROM pg_stat_activity WHERE pid = ?", {ended}).toInt(0, "n")
                        > 0;
             }();
             ++i)
            QThread::msleep(20);
        Connection c;
        c.open(one.connString());
        EXPECT_NE(sessionOf(c), ended);
        EXPECT_EQ(c.query("SELECT COUNT(*) AS n FROM tblA").toInt(0, "n"), 0);
    }
    // Logging out closes every kept session.
    qint64 kept = sessionOfOpen(one.connString());
    closeIdleConnections();
    EXPECT_NE(sessionOfOpen(one.connString()), kept);

    if (embedded) {
        sessionOfOpen(two.connString());
        EXPECT_NO_THROW(b->prepareRename(info, two.name, QStringLiteral("idle_three")));
        // Another data folder never gets a session of this one.
        sessionOfOpen(one.connString());
        {
            TempServer elsewhere(backend());
            ScratchDb same(elsewhere, "idle_one");
            Connection c;
            c.open(same.connString());
            EXPECT_EQ(c.query("SELECT COUNT(*) AS n FROM temp.sqlite_master WHERE name = 'qz_mark'").toInt(0, "n"), 0);
        }
        server.activate();
    }
    // The end of the run closes what it kept, and lets go of the file.
    kept = sessionOfOpen(one.connString());
    run.reset();
    EXPECT_TRUE(fileFree("idle_one"));
    EXPECT_NE(sessionOfOpen(one.connString()), kept);
}
