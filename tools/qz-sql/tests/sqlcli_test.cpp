/*
 * Checks the client at two levels against temporary servers: the built program as a child process,
 * for exit codes and both output streams, and the sqlcli functions called directly, with output
 * caught in a string. Expected texts are mostly compared whole, so they also fix the tabs, the
 * blank lines between blocks and the order of procedure outputs.
 */
#include "database/testing/fixture.h"
#include "tools/qz-sql/sqlcli.h"

#include <QProcess>
#include <gtest/gtest.h>

using namespace qz;

namespace {

struct ToolRun {
    int code;
    QString out;
    QString err;
};

// QZ_PROGRAM_DIR must name the directory of the built qz-sql. Both streams are decoded as UTF-8,
// which the Chinese texts need.
ToolRun runTool(const QStringList& args)
{
    QProcess p;
    p.start(qEnvironmentVariable("QZ_PROGRAM_DIR") + "/qz-sql", args);
    p.waitForFinished(60000);
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
}

} // namespace

TEST(QzSql, QueriesPrintTabSeparatedResultSets)
{
    fixture::TempServer server;
    fixture::createAccountSet(server, {.dbName = "acct"});
    {
        // The inner scope closes this connection before the tool opens its own.
        db::Connection c;
        c.open(server.connectionString("acct"));
        c.execute("INSERT INTO tblStockInfo (fOrgName, fAddress) VALUES ('甲公司', NULL)");
    }
    // One query with two statements, to show the blank line between result sets, NULL for a
    // missing value, 2.50 cut to 2.5 and a date printed with its time.
    const ToolRun r = runTool({"-S", server.serverName(), "-d", "acct", "-U", server.user(), "-P", server.password(), "-Q",
                           "select fOrgName, fAddress, 2.50 AS amt, 1 + 2 AS n from tblStockInfo; "
                           "select fYear, fStartDate from tblPeriod where fYear = 2009 and fPeriod = 7"});
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, QStringLiteral("fOrgName\tfAddress\tamt\tn\n甲公司\tNULL\t2.5\t3\n\nfYear\tfStartDate\n2009\t2009-07-01 00:00:00\n"));

    const ToolRun e = runTool({"-S", server.serverName(), "-d", "acct", "-U", server.user(), "-P", server.password(), "-Q",
                               "select * from tblNoSuchTable"});
    EXPECT_NE(e.code, 0);
    EXPECT_FALSE(e.err.isEmpty());
    const ToolRun l = runTool({"-S", server.serverName(), "-d", "acct", "-U", "nobody", "-P", "x", "-Q", "select 1"});
    EXPECT_NE(l.code, 0);
    EXPECT_TRUE(l.err.contains("-2147217843"));
    // Without -Q, parseOptions() answers the usage text and main() returns before it connects.
    const ToolRun u = runTool({"-S", "."});
    EXPECT_NE(u.code, 0);
}

TEST(QzSql, ExecCallsARegisteredProcedure)
{
    // Registered in the same global registry that run() searches for the signature.
    db::ProcedureRegistry::global().add(
        {"sp_test_echo", {{"@a"}, {"@b"}, {"@out", true}, {"@msg", true}}, true, db::ProcScope::AccountSet},
        [](db::Connection&, const QVariantList& in) {
            db::ProcResult r;
            db::Recordset rs({"a", "b"}, {});
            rs.appendRow({in[0], in[1]});
            r.resultSets << rs;
            r.returnValue = 1;
            // Set before @out on purpose of the check: the expected text still lists @out first,
            // as the signature does.
            r.setOutput("@msg", QString("b=" + in[1].toString()));
            r.setOutput("@out", in[0].toLongLong() * 2);
            return r;
        });
    fixture::TempServer server;
    fixture::createAccountSet(server, {.dbName = "acct"});
    db::Connection c;
    c.open(server.connectionString("acct"));
    QString text;
    QTextStream out(&text);
    // The ';' inside the quotes must not split the statement, and the doubled quote must arrive as
    // one.
    sqlcli::run(c, "EXEC sp_test_echo 21, 'it''s; fine'", out);
    EXPECT_EQ(text, "a\tb\n21\tit's; fine\n\nRETURN\t1\n@out\t42\n@msg\tb=it's; fine\n");

    text.clear();
    // Only @a is given, yet the procedure reads in[1]: the omitted @b arrives as a null.
    // Converting the nulls gives 0 for @out and an empty text after "b=".
    sqlcli::run(c, "exec sp_test_echo NULL", out);
    EXPECT_EQ(text, "a\tb\nNULL\tNULL\n\nRETURN\t1\n@out\t0\n@msg\tb=\n");
    // Fails in parseExec(), before any call; the next line fails because no such procedure is
    // registered.
    EXPECT_THROW(sqlcli::run(c, "EXEC sp_test_echo 'unterminated", out), db::DbError);
    EXPECT_THROW(sqlcli::run(c, "EXEC sp_missing", out), db::DbError);
}

// The calls build on each other: each depends on the period state the earlier ones left. The
// output parameters may be given places in the argument list, as '' and -1, or be left out.
TEST(QzSql, InventoryPeriodProceduresTakeTheOutputsPlacesOrNot)
{
    fixture::TempServer server;
    fixture::createAccountSet(server, {.dbName = "acct"});
    db::Connection c;
    c.open(server.connectionString("acct"));
    QString text;
    QTextStream out(&text);
    sqlcli::run(c, "EXEC sp_WQ_closeStock 2008, 1, '', -1", out);
    // No RETURN line and no blank line: the procedure yields only its two outputs here.
    EXPECT_EQ(text, QStringLiteral("@strValue\t系统尚未结束初始化！不能结账\n@intValue\t-1\n"));
    c.execute("DELETE FROM tblSystemInfo WHERE fTypeId IN (1, 2, 4, 5, 14)");
    c.execute("INSERT INTO tblSystemInfo (fTypeId, fName, fValue, fDescription) VALUES "
              "(1, 'a', '2008', 'a'), (2, 'a', '1', 'a'), (4, 'a', '2008', 'a'), (5, 'a', '1', 'a'), (14, 'a', '1', 'a')");
    text.clear();
    sqlcli::run(c, "EXEC sp_WQ_uncloseStock 2008, 1", out);
    EXPECT_TRUE(text.contains(QStringLiteral("当前期间为账套启用期间,不能反结账!"))) << text.toStdString();
    text.clear();
    // Succeeds and moves the row with fTypeId 5 from 1 to 2. That is why the same close is refused
    // next, and why the last check expects 2.
    sqlcli::run(c, "EXEC sp_WQ_closeStock 2008, 1", out);
    EXPECT_TRUE(text.endsWith("@intValue\t0\n")) << text.toStdString();
    text.clear();
    sqlcli::run(c, "EXEC sp_WQ_closeStock 2008, 1, '', -1", out);
    EXPECT_TRUE(text.contains(QStringLiteral("当前期间已经改变,请重新登录!"))) << text.toStdString();
    EXPECT_EQ(c.query("SELECT fValue FROM tblSystemInfo WHERE fTypeId = 5").text(0, "fValue"), "2");
}

TEST(QzSql, ValuesPrintPlainly)
{
    EXPECT_EQ(sqlcli::formatValue(QVariant()), "NULL");
    EXPECT_EQ(sqlcli::formatValue(1234567.5), "1234567.5");
    // Too small for the decimal places Decimal keeps, so it prints as 0 and not with an exponent.
    EXPECT_EQ(sqlcli::formatValue(1e-7), "0");
    EXPECT_EQ(sqlcli::formatValue(0.1 + 0.2), "0.3");
    EXPECT_EQ(sqlcli::formatValue(QString("12.340000"), db::ColumnKind::Numeric), "12.34");
    EXPECT_EQ(sqlcli::formatValue(QString("0012"), db::ColumnKind::Text), "0012");
    EXPECT_EQ(sqlcli::formatValue(QByteArray("\x01\xab", 2)), "0x01AB");
    // The quoted ';' stays in its statement, and the one at the end adds no empty statement.
    EXPECT_EQ(sqlcli::splitQuery("select ';' ; select 2;"), QStringList({"select ';'", "select 2"}));
}
