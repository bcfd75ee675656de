// sp_WQ_AcctProc over one set of balances: every fetch key on a debit- and a
// credit-side account, currencies, years and periods, the selector forms,
// literal "_", "%" and quotes, and the refusals; the starting fetch keys of
// a new set; the procedure through qz-sql.
#include "database/testing/acctset.h"
#include "database/testing/fixture.h"
#include "database/systeminfo.h"

#include <QProcess>
#include <gtest/gtest.h>

using namespace qz;

namespace {

class AcctProcTest : public ::testing::Test {
protected:
    fixture::TempServer server;
    QString cs;
    db::Connection c;
    void SetUp() override
    {
        cs = fixture::createAccountSet(server);
        c.open(cs);
        fixture::fillAcctSet(c);
    }

    // "-1" refused; "none" answered without a figure; else the figure.
    std::string acct(const QString& selector, const QString& key, const QString& currency = {},
                     const QString& year = {}, const QString& p1 = {}, const QString& p2 = {})
    {
        const db::ProcResult r = c.call("sp_WQ_AcctProc", {selector, key, currency, year, p1, p2});
        if (r.returnValue.value_or(0) != 1) {
            EXPECT_TRUE(r.resultSets.isEmpty());
            return std::to_string(r.returnValue.value_or(0));
        }
        if (r.resultSets.isEmpty())
            return "none";
        const db::Recordset& rs = r.resultSets[0];
        EXPECT_EQ(rs.columns(), QStringList{"f"});
        EXPECT_EQ(rs.count(), 1);
        return rs.toDecimal(0, "f").toString().toStdString();
    }

    void key(const QString& k, const QVariant& sql1, const QVariant& dc = 3)
    {
        c.execute("INSERT INTO tblSelfReportFieldKey (fKey, fKeyName, fSQL1, fSQL2, noid, fDC) VALUES (?, ?, ?, ?, 99, ?)",
                  {k, k, sql1, sql1, dc});
    }
};

struct KeyCase {
    const char* key;
    const char* debitSide;  // 1001
    const char* creditSide; // 2202
};

} // namespace

TEST_F(AcctProcTest, EveryKeyOnADebitAndACreditSideAccount)
{
    const KeyCase cases[] = {
        {"C", "100", "800"},    {"JC", "100", "0"},     {"DC", "0", "800"},     {"AC", "100", "800"},
        {"Y", "110", "1000"},   {"JY", "110", "0"},     {"DY", "0", "1000"},    {"AY", "110", "1000"},
        {"JF", "30", "100"},    {"DF", "20", "300"},    {"JL", "130", "400"},   {"DL", "120", "900"},
        {"TC", "100", "800"},   {"TJC", "100", "0"},    {"TDC", "0", "800"},    {"TAC", "100", "800"},
        {"TY", "110", "1000"},  {"TJY", "110", "0"},    {"TDY", "0", "1000"},   {"TAY", "110", "1000"},
        {"TJF", "30", "100"},   {"TDF", "20", "300"},   {"TJL", "130", "400"},  {"TDL", "120", "900"},
        {"SY", "0", "0"},       {"SL", "0", "0"},       {"TSY", "0", "0"},      {"TSL", "0", "0"},
        {"QC", "0", "0"},       {"QY", "0", "0"},       {"QJF", "0", "0"},      {"QDF", "0", "0"},
        {"QJL", "0", "0"},      {"QDL", "0", "0"},
    };
    for (const KeyCase& k : cases) {
        EXPECT_EQ(acct("1001", k.key), k.debitSide) << k.key;
        EXPECT_EQ(acct("2202", k.key), k.creditSide) << k.key;
    }
    // A negative opening balance of a debit-side account.
    EXPECT_EQ(acct("1203", "C"), "-40");
    EXPECT_EQ(acct("1203", "JC"), "0");
    EXPECT_EQ(acct("1203", "DC"), "40");
    EXPECT_EQ(acct("1203", "AC"), "40");
    // Quantities and profit and loss.
    const KeyCase other[] = {{"QC", "10", ""},  {"QY", "11", ""},    {"QJF", "2", ""},   {"QDF", "1", ""},
                             {"QJL", "5", ""},  {"QDL", "3", ""},    {"SY", "500", ""},  {"SL", "1200", ""},
                             {"TSY", "500", ""}, {"TSL", "1200", ""}};
    for (const KeyCase& k : other)
        EXPECT_EQ(acct(QString::fromLatin1(k.key).startsWith('Q') ? "1405" : "6001", k.key), k.debitSide) << k.key;
    EXPECT_EQ(acct("6001", "Y"), "500");
    // Keys match without regard to case and are never trimmed.
    EXPECT_EQ(acct("1001", "jf"), "30");
    EXPECT_EQ(acct("1001", " C"), "-1");
    EXPECT_EQ(acct("1001", "XX"), "-1");
}

TEST_F(AcctProcTest, CurrenciesYearsAndPeriods)
{
    const struct {
        const char* currency;
        const char* key;
        const char* year;
        const char* p1;
        const char* p2;
        const char* figure;
    } cases[] = {
        {"", "C", "", "", "", "1180"},        // every currency in base amounts
        {"RMB", "C", "", "", "", "500"},      // the base currency's own rows
        {"rmb", "C", "", "", "", "500"},
        {"USD", "C", "", "", "", "100"},      // in the transaction currency
        {"USD", "Y", "", "", "", "110"},
        {"USD", "TY", "", "", "", "748"},     // the same rows in base currency
        {"USD", "TC", "", "", "", "680"},
        {"EUR", "C", "", "", "", "-1"},
        {"ZERO", "C", "", "", "", "-1"},
        {" RMB", "C", "", "", "", "-1"},
        {"RMB", "C", "2009", "1", "1", "450"},
        {"RMB", "C", "2009", "1", "2", "950"},
        {"RMB", "C", "2008", "1", "3", "60"},
        {"RMB", "C", " 2008 ", " 1", "3 ", "60"},
        {"RMB", "C", "2009", "", "", "500"},
        {"RMB", "C", "", "1", "", "950"},
        {"RMB", "C", "2010", "", "", "0"},
        {"RMB", "C", "abc", "", "", "-1"},
        {"RMB", "C", "2009", "1.5", "2", "-1"},
    };
    for (const auto& k : cases)
        EXPECT_EQ(acct("1002.01", k.key, k.currency, k.year, k.p1, k.p2), k.figure)
            << k.currency << " " << k.key << " " << k.year << " " << k.p1 << " " << k.p2;
    // Empty year and periods follow the set's current period.
    database::writeSetting(c, database::sysinfo::kCurrentPeriod, QString(), QStringLiteral("1"));
    EXPECT_EQ(acct("1002.01", "C", "RMB"), "450");
    EXPECT_EQ(acct("1002.01", "C", "RMB", "2009", "2", "2"), "500");
    database::writeSetting(c, database::sysinfo::kCurrentYear, QString(), QStringLiteral("2008"));
    EXPECT_EQ(acct("1002.01", "C", "RMB", "", "1", "3"), "60");
}

TEST_F(AcctProcTest, SelectorForms)
{
    const struct {
        const char* selector;
        const char* figure;
    } cases[] = {
        {"1002", "1180"},
        {"100*", "1280"},          // 1001 and 1002, not 1002.01
        {"1*0*", "2240"},          // 1001, 1002, 1203, 1405
        {"1:2", "5467"},           // every code from "1" to "2" as text, parents and children alike
        {"1001:1001:9999", "100"}, // text after a second ":" is ignored
        {"1*:1002", "1291"},       // "*" is itself inside a range: 1001, 10%1 and 1002
        {"1122|客户|001", "600"},  // only rows whose combination holds customer 001
        {"1122|客户", "950"},      // every row with items, none without
        {"1122|客户|", "950"},
        {"1122|无此类|001", "950"}, // an unknown class adds nothing
        {"1122|客户|001:002", "900"},
        {"1122|客户|00*", "900"},
        {"1122|项目|P1", "400"},   // a class with a table of its own
        {"1122|项目|p1", "400"},
        {"1122|客户|001|项目|P1", "400"},
        {"1122|客户|002|项目|P1", "0"},
        {"|客户|002", "300"},      // no account piece: any account
        {"|", "1020"},
        {"1999|部门|01", "70"},   // a class naming no table: its tblItem rows
        {"1999|部门|1*", "0"},
        {"1122|无编码表|", "950"}, // a pair without a code reads no class table
        {"9999", "0"},
        {" 1001", "0"},            // codes are never trimmed
        {"1002_0*", "7"},          // "_" and "%" are themselves
        {"10%*", "11"},
        {"1002_01", "7"},
        {"2241'A", "13"},          // quotes are data
        {"2241'a", "13"},
        {"2241'*", "13"},
        {"1122|客'户|001", "950"},
        {"1122|无编码表|001", "-1"}, // a class table without fnumber
        {"1122|坏表名|001", "-1"},   // a class table that is no plain name
        {"1122|缺表|001", "-1"},     // a class table the set lacks
    };
    for (const auto& k : cases)
        EXPECT_EQ(acct(QString::fromUtf8(k.selector), "C"), k.figure) << k.selector;
}

TEST_F(AcctProcTest, KeyExpressionsAreCheckedBeforeUse)
{
    key("OK1", "ABS(a.fBegBal) * 2 + CASE WHEN a.fInAmount >= 30 THEN 1 ELSE 0 END");
    key("OK2", "a.fBegBal--1");
    key("OK3", "case when a.FINAMOUNT<>30 then 0 when a.fInAmount != 29 then (a.fInAmount-a.fOutAmount)/4 end");
    key("OK4", "a.fInAmount/4");
    key("OK5", "a.fBegBal / (a.fInAmount - 30)");
    key("BAD1", "a.fBegBal; DELETE FROM tblAccount");
    key("BAD2", "(SELECT 1)");
    key("BAD3", "b.fDC");
    key("BAD4", "a.fYear");
    key("BAD5", "");
    key("BAD6", QVariant());
    key("BAD7", "a.fBegBal + 'x'");
    key("BAD8", "a.fBegBal -- comment");
    key("BAD9", "abs(a.fBegBal) OR 1=1");
    key("R7", "a.fBegBal", 7);
    key("RN", "a.fBegBal", QVariant());
    EXPECT_EQ(acct("1001", "OK1"), "201");
    EXPECT_EQ(acct("1001", "OK2"), "101");
    EXPECT_EQ(acct("1001", "OK3"), "2.5");
    EXPECT_EQ(acct("1001", "OK4"), "7.5");   // never a division of whole numbers
    EXPECT_EQ(acct("1001", "OK5"), "0");     // a zero divisor: the row adds nothing
    for (const char* bad : {"BAD1", "BAD2", "BAD3", "BAD4", "BAD5", "BAD6", "BAD7", "BAD8", "BAD9"})
        EXPECT_EQ(acct("1001", bad), "-1") << bad;
    EXPECT_EQ(acct("1001", "R7"), "none");
    EXPECT_EQ(acct("1203", "RN"), "40");
    EXPECT_EQ(c.query("SELECT COUNT(*) AS n FROM tblAccount").toInt(0, "n"), 12);
}

TEST_F(AcctProcTest, RefusalsInsideATransactionLeaveItUsable)
{
    db::Transaction t(c);
    c.execute("UPDATE tblAccountBal SET fBegBal = 101 WHERE fAccountId = 3001");
    EXPECT_EQ(acct("1001", "C"), "101");
    EXPECT_EQ(acct("1122|无编码表|001", "C"), "-1");
    EXPECT_EQ(acct("1001", "XX"), "-1");
    EXPECT_EQ(acct("1001", "C"), "101");
    t.commit();
    EXPECT_EQ(acct("1001", "C"), "101");
}

TEST_F(AcctProcTest, AFailedReadOfTheBooksIsAnErrorAndLeavesTheTransactionUsable)
{
    c.execute("DROP TABLE tblProfitAndLoss");
    db::Transaction t(c);
    c.execute("UPDATE tblAccountBal SET fBegBal = 102 WHERE fAccountId = 3001");
    EXPECT_THROW(c.call("sp_WQ_AcctProc", {"1001", "SY", "", "", "", ""}), db::DbError);
    EXPECT_EQ(acct("1001", "C"), "102");
    t.commit();
    EXPECT_EQ(acct("1001", "C"), "102");
}

TEST(AcctKeys, ANewSetHoldsTheFetchKeys)
{
    fixture::TempServer server;
    db::Connection c;
    c.open(fixture::createAccountSet(server));
    const db::Recordset rs = c.query("SELECT fKey, fKeyName, fSQL1, fSQL2, noid, fDC FROM tblSelfReportFieldKey ORDER BY noid");
    ASSERT_EQ(rs.count(), 34);
    QStringList keys;
    QList<int> noids;
    for (int r = 0; r < rs.count(); ++r) {
        keys << rs.text(r, "fKey");
        noids << rs.toInt(r, "noid");
    }
    EXPECT_EQ(keys.join(','), "C,JC,DC,AC,Y,JY,DY,AY,JF,DF,JL,DL,TC,TJC,TDC,TAC,TY,TJY,TDY,TAY,TJF,TDF,TJL,TDL,QC,QY,"
                              "QJF,QDF,QJL,QDL,SY,SL,TSY,TSL");
    EXPECT_FALSE(noids.contains(21) || noids.contains(22) || noids.contains(23));
    const db::Recordset y = c.query("SELECT fKeyName, fSQL1, fSQL2, fDC FROM tblSelfReportFieldKey WHERE fKey = 'Y'");
    EXPECT_EQ(y.text(0, "fKeyName"), "期末余额");
    EXPECT_EQ(y.text(0, "fSQL1"),
              "a.fbegbal+a.fInAmount+ case when a.fOutAmount>0 then -a.fOutAmount else abs(a.fOutAmount) end");
    EXPECT_EQ(y.text(0, "fSQL2"),
              "a.fbegbalYB+a.fInAmountYB+ case when a.fOutAmountYB>0 then -a.fOutAmountYB else abs(a.fOutAmountYB)  end");
    const db::Recordset dc = c.query("SELECT fKey, fDC FROM tblSelfReportFieldKey WHERE fDC <> 3 ORDER BY noid");
    QStringList rules;
    for (int r = 0; r < dc.count(); ++r)
        rules << dc.text(r, "fKey") + "=" + dc.text(r, "fDC");
    EXPECT_EQ(rules.join(','), "JC=1,DC=-1,AC=2,JY=1,DY=-1,AY=2,TJC=1,TDC=-1,TAC=2,TJY=1,TDY=-1,TAY=2");
}

TEST_F(AcctProcTest, QzSqlPrintsTheFigure)
{
    c.close();
    QProcess p;
    p.start(qEnvironmentVariable("QZ_PROGRAM_DIR") + "/qz-sql",
            {"-S", server.serverName(), "-d", "qztest", "-U", server.user(), "-P", server.password(), "-Q",
             "EXEC sp_WQ_AcctProc '1002.01','C','','','',''; EXEC sp_WQ_AcctProc '1002.01','C','EUR','','',''; "
             "EXEC sp_WQ_AcctProc '2241''A','C','','2009','2','2'"});
    ASSERT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    EXPECT_EQ(QString::fromUtf8(p.readAllStandardOutput()), "f\n1180\n\nRETURN\t1\n\nRETURN\t-1\n\nf\n13\n\nRETURN\t1\n");
}
