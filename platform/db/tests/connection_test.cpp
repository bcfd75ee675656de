#include "platform/db/connection.h"
#include "platform/db/sqlitebackend.h"
#include "platform/os/os.h"

#include <gtest/gtest.h>

using namespace qz::db;

namespace {

QString masterString(const QString& user = "sa", const QString& pwd = "")
{
    return QStringLiteral("Network Library=dbmssocn;driver={SQL server};server=(local);uid=%1;pwd=%2;database=master")
        .arg(quoteValue(user), quoteValue(pwd));
}

struct ScratchDb {
    QString name;
    explicit ScratchDb(const QString& n) : name(n)
    {
        auto b = backendFor("(local)");
        ConnectionInfo info = ConnectionInfo::parse(masterString());
        if (b->databaseExists(info, name))
            b->dropDatabase(info, name);
        b->createDatabase(info, name);
    }
    ~ScratchDb()
    {
        auto b = backendFor("(local)");
        ConnectionInfo info = ConnectionInfo::parse(masterString());
        if (b->databaseExists(info, name))
            b->dropDatabase(info, name);
    }
    QString connString() const
    {
        return QStringLiteral("Provider=SQLOLEDB.1;Integrated Security=SSPI;Persist Security Info=True;Data Source=.;Initial Catalog=") + name;
    }
};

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

TEST(Connection, EmbeddedServerNamesAndLoginErrors)
{
    EXPECT_TRUE(isEmbeddedServer("(local)"));
    EXPECT_TRUE(isEmbeddedServer("."));
    EXPECT_TRUE(isEmbeddedServer(qz::os::computerName().toUpper()));
    EXPECT_FALSE(isEmbeddedServer("db.example.org"));

    Connection ok;
    ok.open(masterString());
    EXPECT_TRUE(ok.isOpen());
    EXPECT_TRUE(ok.isMaster());

    auto expectError = [](const QString& cs, int number) {
        Connection c;
        try {
            c.open(cs);
            ADD_FAILURE() << "opened " << cs.toStdString();
        } catch (const DbError& e) {
            EXPECT_EQ(e.number(), number) << cs.toStdString() << " " << e.text().toStdString();
        }
        EXPECT_FALSE(c.isOpen());
    };
    expectError(masterString("nobody", ""), kLoginRefused);
    expectError(masterString("sa", "wrong"), kLoginRefused);
    expectError("server=.;uid=sa;pwd=;database=no_such_db", kCommandFailed);

    SqliteBackend::setLoginPassword("clerk", "s3cret;x");
    Connection c;
    c.open(masterString("clerk", "s3cret;x"));
    EXPECT_TRUE(c.isOpen());
    expectError(masterString("clerk", "s3cret"), kLoginRefused);
}

TEST(Connection, StatementsTransactionsAndRecordsets)
{
    ScratchDb db("conn_test");
    Connection c;
    c.open(db.connString());
    c.executeScript(
        "CREATE TABLE tblT (fItemId INTEGER, fNumber VARCHAR(30), fAmount NUMERIC(18,6), fDate TIMESTAMP, fBlob BLOB);\n"
        "-- a comment; with a semicolon\n"
        "INSERT INTO tblT (fItemId, fNumber) VALUES (1, 'a;b');\n");
    EXPECT_TRUE(c.tableExists("TBLT"));
    EXPECT_FALSE(c.tableExists("tblNone"));

    const QByteArray blob("\x00\x01\xff", 3);
    c.execute("INSERT INTO tblT VALUES (?, ?, ?, ?, ?)",
              {2, QStringLiteral("O'Brien"), QVariant::fromValue(*qz::Decimal::parse("1234.567891")),
               QDate(2009, 7, 1), blob});
    Recordset rs = c.query("SELECT * FROM tblT WHERE fNumber = ? ORDER BY fItemId", {QStringLiteral("O'Brien")});
    ASSERT_EQ(rs.count(), 1);
    EXPECT_EQ(rs.toInt(0, "FITEMID"), 2);
    EXPECT_EQ(rs.toDecimal(0, "famount").toString(), "1234.567891");
    EXPECT_EQ(rs.toDate(0, "fDate"), QDate(2009, 7, 1));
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

TEST(Connection, ProceduresAreAtomicAndCheckedByScope)
{
    ScratchDb db("proc_test");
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
    EXPECT_THROW(c.call("sp_test_add", {1, 2, 3}), DbError);
    Connection m;
    m.open(masterString());
    EXPECT_THROW(m.call("sp_test_add", {1, 2}), DbError); // account-set procedure, not in master
}

TEST(Connection, DropRefusedWhileInUse)
{
    ScratchDb db("inuse_test");
    auto b = backendFor(".");
    const auto info = ConnectionInfo::parse(masterString());
    {
        Connection c;
        c.open(db.connString());
        EXPECT_TRUE(b->databaseInUse(info, db.name));
        EXPECT_THROW(b->dropDatabase(info, db.name), DbError);
    }
    EXPECT_FALSE(b->databaseInUse(info, db.name));
    EXPECT_TRUE(b->databaseExists(info, "INUSE_TEST")); // names compare case-insensitively
    EXPECT_THROW(b->createDatabase(info, "Inuse_Test"), DbError);
}
