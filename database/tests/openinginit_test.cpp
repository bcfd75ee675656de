// The procedures of the opening balances: the rows of the opening-balance
// grid per currency (sp_WQ_AccountInit), the trial balance of the saved
// openings (sp_WQ_AccountInitPH), and ending and undoing the initialisation
// (sp_WQ_CWInit, sp_WQ_CWUnInit).
#include "database/systeminfo.h"
#include "database/testing/fixture.h"
#include "database/testing/openingchart.h"

#include <gtest/gtest.h>

using namespace qz;
using namespace qz::fixture::opening;

namespace {

class OpeningTest : public ::testing::Test {
protected:
    void open(int startPeriod = 1)
    {
        fixture::AccountSetOptions o;
        o.startPeriod = startPeriod;
        o.dbName = QStringLiteral("qzopen%1").arg(++sets_);
        o.code = QStringLiteral("%1").arg(sets_, 3, 10, QLatin1Char('0'));
        cs = fixture::createAccountSet(server, o);
        c.open(cs);
        addOpeningChart(c);
    }
    void SetUp() override { open(); }
    int sets_ = 0;

    db::Recordset rows(qint64 currency) { return c.call("sp_WQ_AccountInit", {currency}).resultSets.value(0); }
    QString codes(qint64 currency)
    {
        const db::Recordset rs = rows(currency);
        QStringList out;
        for (int r = 0; r < rs.count(); ++r)
            out << rs.text(r, "faccountIdNumber");
        return out.join(' ');
    }
    // The row of an account in a result, -1 when missing.
    static int rowOf(const db::Recordset& rs, qint64 account)
    {
        for (int r = 0; r < rs.count(); ++r)
            if (rs.toInt64(r, "faccountid") == account)
                return r;
        return -1;
    }
    QString scalar(const QString& sql, const QVariantList& params = {})
    {
        const db::Recordset rs = c.query(sql, params);
        if (rs.isEmpty() || rs.value(0, 0).isNull())
            return "NULL";
        return rs.text(0, rs.columns().value(0));
    }
    // A balance row as "begBal/yearIn/yearOut begBalYB/yearInYB/yearOutYB" (amounts to 2 places).
    QString bal(qint64 account, int period, qint64 detail = 0, qint64 currency = 1)
    {
        const db::Recordset rs = c.query("SELECT fBegBal, fYearInAmount, fYearOutAmount, fBegBalYB, fYearInAmountYB, "
                                         "fYearOutAmountYB, fInAmount, fOutAmount, fEndBal FROM tblAccountBal "
                                         "WHERE fAccountId = ? AND fPeriod = ? AND fDetailId = ? AND fCurrencyId = ?",
                                         {account, period, detail, currency});
        if (rs.isEmpty())
            return "none";
        auto d = [&](const char* f) { return rs.toDecimal(0, f).toString(2); };
        return d("fBegBal") + "/" + d("fYearInAmount") + "/" + d("fYearOutAmount") + " " + d("fBegBalYB") + "/"
               + d("fYearInAmountYB") + "/" + d("fYearOutAmountYB");
    }
    int count(const QString& table) { return scalar("SELECT COUNT(*) FROM " + table).toInt(); }
    std::pair<qint64, QString> run(const char* procedure)
    {
        const db::ProcResult r = c.call(procedure);
        return {r.returnValue.value_or(0), r.output("@strReturnValue").toString()};
    }
    void setSetting(int code, const QString& value) { database::writeSetting(c, code, QString(), value); }

    fixture::TempServer server;
    QString cs;
    db::Connection c;
};

// ------------------------------------------------------------ sp_WQ_AccountInit

TEST_F(OpeningTest, EachViewListsItsAccountsInCodeOrder)
{
    // Base currency: detail accounts kept in it (no value counts as 1) or in
    // all currencies, unlocked, with their ancestors, a locked parent
    // included. The dollar account and the locked detail account are not
    // listed.
    EXPECT_EQ(codes(1), "1001 1002 1002.01 1122 1403 1601 1601.01 2202 2202.02 4001 6001 7001");
    // The dollar: its own account and the account kept in all currencies.
    EXPECT_EQ(codes(2), "1002 1002.02 1122");
    // A currency nobody keeps: the accounts kept in all currencies only.
    EXPECT_EQ(codes(9), "1122");
    // Composite: every unlocked account, detail or parent.
    EXPECT_EQ(codes(0), "1001 1002 1002.01 1002.02 1122 1403 1601.01 2202 2202.02 4001 6001 7001");
}

TEST_F(OpeningTest, RowsCarryTheAccountAndItsOwnRowOfTheCurrencyOrTheSumsOverAllCurrencies)
{
    putInit(c, kReceivable, 1, 0, {{database::kAmount, 100}, {database::kYBAmount, 100}, {database::kQty, 3}});
    putInit(c, kReceivable, 2, 0, {{database::kAmount, 68}, {database::kYBAmount, 10}, {database::kSYAmount1, 5}});
    putInit(c, kReceivable, 1, 7, {{database::kAmount, 999}}); // a row kept per item is no own row
    putInit(c, kRevenue, 1, 0, {{database::kSYAmount, 40}, {database::kSYAmount1, 40}, {database::kAmount2, 12.5}});

    const db::Recordset base = rows(1);
    const int rec = rowOf(base, kReceivable);
    ASSERT_GE(rec, 0);
    EXPECT_EQ(base.toDecimal(rec, "fAmount"), Decimal(100));
    EXPECT_EQ(base.toDecimal(rec, "fqty"), Decimal(3));
    EXPECT_EQ(base.toInt(rec, "fDetailId"), 1);
    EXPECT_EQ(base.toInt(rec, "fdetailid1"), 1);
    EXPECT_EQ(base.toInt(rec, "fWB"), 0);
    EXPECT_EQ(base.toInt(rec, "fcurrencyid"), 1);
    EXPECT_EQ(base.toInt(rec, "fCurrencyIdInit"), 1);
    EXPECT_EQ(base.text(rec, "fDCName"), "借方");
    EXPECT_FALSE(base.hasField("fItemid"));
    const int rev = rowOf(base, kRevenue);
    EXPECT_EQ(base.text(rev, "fDCName"), "贷方");
    EXPECT_EQ(base.toInt(rev, "fSY"), 1);
    EXPECT_EQ(base.toInt(rev, "fdc"), -1);
    EXPECT_EQ(base.toDecimal(rev, "fSYAmount"), Decimal(40));
    EXPECT_EQ(base.toDecimal(rev, "fAmount2"), Decimal::parse("12.5").value());
    const int icbc = rowOf(base, kBankRmb);
    EXPECT_EQ(base.toInt(icbc, "fWB"), 0);          // no value: 0
    EXPECT_EQ(base.toInt(icbc, "fparentid"), kBank);
    EXPECT_EQ(base.toInt(icbc, "fdetail"), 1);
    EXPECT_EQ(base.toInt(rowOf(base, kBank), "fdetail"), 0);
    EXPECT_EQ(base.toInt(rowOf(base, kMaterial), "f2"), 1);
    EXPECT_EQ(base.toInt(rowOf(base, kOffBook), "fSY"), 0);
    EXPECT_TRUE(base.toDecimal(rowOf(base, kCash), "fAmount").isZero()); // no row: 0

    const db::Recordset usd = rows(2);
    EXPECT_EQ(usd.toDecimal(rowOf(usd, kReceivable), "fAmount"), Decimal(68));
    EXPECT_EQ(usd.toInt(rowOf(usd, kBankUsd), "fWB"), 2);

    const db::Recordset all = rows(0);
    const int sum = rowOf(all, kReceivable);
    EXPECT_EQ(all.toDecimal(sum, "fAmount"), Decimal(168));
    EXPECT_EQ(all.toDecimal(sum, "fYBAmount"), Decimal(110));
    EXPECT_EQ(all.toDecimal(sum, "fSYAmount1"), Decimal(5));
    EXPECT_EQ(all.toDecimal(sum, "fqty"), Decimal(3));
    EXPECT_EQ(all.toInt(sum, "fcurrencyid"), 0);
    EXPECT_EQ(all.toInt(sum, "fItemid"), 0);
    EXPECT_EQ(all.toInt(sum, "fItemClassid"), 0);
}

// ------------------------------------------------------------ sp_WQ_AccountInitPH

TEST_F(OpeningTest, TrialBalanceSumsTheRowsThatStandForDetailAccountsOfTypesBelow600)
{
    auto sums = [&] {
        const db::Recordset rs = c.call("sp_WQ_AccountInitPH").resultSets.value(0);
        EXPECT_EQ(rs.count(), 1);
        return rs.toDecimal(0, "fBegBal1").toString(2) + " " + rs.toDecimal(0, "fBegBal2").toString(2) + " "
               + rs.toDecimal(0, "fYearInAmount").toString(2) + " " + rs.toDecimal(0, "fYearOutAmount").toString(2);
    };
    EXPECT_EQ(sums(), "0.00 0.00 0.00 0.00"); // nothing saved

    putInit(c, kCash, 1, 0, {{database::kAmount, 1000}, {database::kAmount1, 50}});
    putInit(c, kPayableB, 1, 0, {{database::kAmount, 700}, {database::kAmount2, 80}});
    putInit(c, kPayableA, 1, 0, {{database::kAmount, 100}}); // locked: counted
    EXPECT_EQ(sums(), "1000.00 800.00 50.00 80.00");

    // Parent rows, types from 600 up and transaction-currency figures take no part.
    putInit(c, kBank, 1, 0, {{database::kAmount, 5000}});
    putInit(c, kOffBook, 1, 0, {{database::kAmount, 300}, {database::kAmount1, 300}});
    putInit(c, kBankUsd, 2, 0, {{database::kAmount, 68}, {database::kYBAmount, 10}});
    EXPECT_EQ(sums(), "1068.00 800.00 50.00 80.00");

    // An account kept per item counts with its item rows of every currency, not its own row.
    putInit(c, kReceivable, 1, 0, {{database::kAmount, 999}});
    putInit(c, kReceivable, 1, 11, {{database::kAmount, 20}});
    putInit(c, kReceivable, 2, 12, {{database::kAmount, 13}});
    EXPECT_EQ(sums(), "1101.00 800.00 50.00 80.00");
}

// ------------------------------------------------------------ sp_WQ_CWInit

TEST_F(OpeningTest, EndingRefusesAndWritesNothing)
{
    // Balances off by 0.01; then balances right but turnovers off.
    putInit(c, kCash, 1, 0, {{database::kAmount, 500.01}, {database::kAmount1, 10}});
    putInit(c, kCapital, 1, 0, {{database::kAmount, 500}, {database::kAmount2, 10}});
    putInit(c, kRevenue, 1, 0, {{database::kSYAmount1, 9}});
    const std::pair<qint64, QString> unbalanced{-1, "综合本位币期初借贷余额不相等,不能结束初始化!"};
    EXPECT_EQ(run("sp_WQ_CWInit"), unbalanced);
    c.execute("UPDATE tblAccountInit SET fAmount = 500, fAmount1 = 10.02 WHERE fAccountId = ?", {kCash});
    const std::pair<qint64, QString> turnovers{-1, "综合本位币方本年累计借贷金额不相等,不能结束初始化!"};
    EXPECT_EQ(run("sp_WQ_CWInit"), turnovers);
    for (const char* t : {"tblAccountBal", "tblQtyBalance", "tblProfitAndLoss"})
        EXPECT_EQ(count(t), 0) << t;
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM tblSystemInfo WHERE fTypeId = 50"), "0");

    c.execute("UPDATE tblAccountInit SET fAmount1 = 10 WHERE fAccountId = ?", {kCash});
    const std::pair<qint64, QString> done{1, "财务系统结束初始化成功"};
    EXPECT_EQ(run("sp_WQ_CWInit"), done);
    const std::pair<qint64, QString> twice{-1, "财务系统已经完成了初始化,操作不成功!"};
    const int rows = count("tblAccountBal");
    EXPECT_EQ(run("sp_WQ_CWInit"), twice);
    EXPECT_EQ(count("tblAccountBal"), rows);
}

TEST_F(OpeningTest, EndingCountsLockedDetailAccountsAsTheTrialBalanceDoes)
{
    // The credit side stands on a locked account: the trial balance shows
    // the openings balanced, so ending takes them too, locked row included.
    putInit(c, kCash, 1, 0, {{database::kAmount, 500}});
    putInit(c, kPayableA, 1, 0, {{database::kAmount, 500}});
    const std::pair<qint64, QString> done{1, "财务系统结束初始化成功"};
    EXPECT_EQ(run("sp_WQ_CWInit"), done);
    EXPECT_EQ(bal(kCash, 1), "500.00/0.00/0.00 0.00/0.00/0.00");
    EXPECT_EQ(bal(kPayableA, 1), "-500.00/0.00/0.00 0.00/0.00/0.00");
}

TEST_F(OpeningTest, EndingTurnsTheOpeningSetIntoBalancesOfTheStartPeriodAndItsYearStart)
{
    c.close();
    open(4);
    // Balanced in the base currency: debit 500 + 150 + 68 + 20 = credit 500 + 238; turnovers 300 + 100 = 100 + 300.
    putInit(c, kCash, 1, 0, {{database::kAmount, 500}, {database::kAmount1, 300}, {database::kAmount2, 100},
                             {database::kYBAmount, 500}, {database::kYBAmount1, 300}, {database::kYBAmount2, 100}});
    putInit(c, kCapital, 1, 0, {{database::kAmount, 500}, {database::kAmount1, 100}, {database::kAmount2, 300},
                                {database::kYBAmount, 500}, {database::kYBAmount1, 100}, {database::kYBAmount2, 300}});
    // An account kept per item: its item rows stand for it, its own row does not.
    putInit(c, kReceivable, 1, 0, {{database::kAmount, 150}});
    putInit(c, kReceivable, 1, 1, {{database::kAmount, 100}});
    putInit(c, kReceivable, 1, 2, {{database::kAmount, 50}});
    putInit(c, kBankUsd, 2, 0, {{database::kAmount, 68}, {database::kYBAmount, 10}});
    putInit(c, kPayableB, 1, 0, {{database::kAmount, 238}, {database::kQty, 5}, {database::kQty1, 2}});
    putInit(c, kMaterial, 1, 0, {{database::kQty, 10}, {database::kAmount, 20}});
    // Parents: their own rows.
    putInit(c, kBank, 2, 0, {{database::kAmount, 68}, {database::kYBAmount, 10}});
    putInit(c, kPayable, 1, 0, {{database::kAmount, 238}});
    // Profit and loss: the year's actual amounts; a row of zeros is left out.
    putInit(c, kRevenue, 1, 0, {{database::kSYAmount, 70}, {database::kSYAmount1, 70}});
    putInit(c, kRevenue, 2, 0, {});
    // Out of the test, yet carried into the balances.
    putInit(c, kOffBook, 1, 0, {{database::kAmount, 999}});

    const std::pair<qint64, QString> done{1, "财务系统结束初始化成功"};
    ASSERT_EQ(run("sp_WQ_CWInit"), done);

    // Start period 4: credit balances negated; period 1 holds the balance at
    // the start of the year, the turnovers taken back out.
    EXPECT_EQ(bal(kCash, 4), "500.00/300.00/100.00 500.00/300.00/100.00");
    EXPECT_EQ(bal(kCash, 1), "300.00/0.00/0.00 300.00/0.00/0.00");
    EXPECT_EQ(bal(kCapital, 4), "-500.00/100.00/300.00 -500.00/100.00/300.00");
    EXPECT_EQ(bal(kCapital, 1), "-300.00/0.00/0.00 -300.00/0.00/0.00");
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM tblAccountBal WHERE fInAmount <> 0 OR fOutAmount <> 0 OR fEndBal <> 0 "
                     "OR fInAmountYB <> 0 OR fOutAmountYB <> 0 OR fEndBalYB <> 0"),
              "0");
    EXPECT_EQ(bal(kReceivable, 4, 1), "100.00/0.00/0.00 0.00/0.00/0.00");
    EXPECT_EQ(bal(kReceivable, 4, 2), "50.00/0.00/0.00 0.00/0.00/0.00");
    EXPECT_EQ(bal(kReceivable, 4, 0), "none");
    EXPECT_EQ(bal(kBankUsd, 4, 0, 2), "68.00/0.00/0.00 10.00/0.00/0.00");
    EXPECT_EQ(bal(kBank, 4, 0, 2), "68.00/0.00/0.00 10.00/0.00/0.00");
    EXPECT_EQ(bal(kPayable, 4), "-238.00/0.00/0.00 0.00/0.00/0.00");
    EXPECT_EQ(bal(kOffBook, 4), "999.00/0.00/0.00 0.00/0.00/0.00");
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM tblAccountBal WHERE fYear <> 2009 OR fPeriod NOT IN (1, 4)"), "0");
    EXPECT_EQ(count("tblAccountBal"), 2 * 12);

    // Quantities of the accounts that keep them, credit side negated; no period-1 rows.
    auto qty = [&](const char* field, qint64 account) {
        return c.query(QString("SELECT %1 AS q FROM tblQtyBalance WHERE fAccountId = ? AND fPeriod = 4").arg(field),
                       {account})
            .toDecimal(0, "q");
    };
    EXPECT_EQ(qty("fBeginQty", kMaterial), Decimal(10));
    EXPECT_EQ(qty("fBeginQty", kPayableB), Decimal(-5));
    EXPECT_EQ(qty("fYearInQty", kPayableB), Decimal(2));
    EXPECT_EQ(count("tblQtyBalance"), 2);

    const db::Recordset pl = c.query("SELECT fYearAmount, fYearYBAmount, fAmount, fYBAmount, fPeriod, fCurrencyId "
                                     "FROM tblProfitAndLoss WHERE fAccountId = ?",
                                     {kRevenue});
    ASSERT_EQ(pl.count(), 1);
    EXPECT_EQ(pl.toDecimal(0, "fYearAmount"), Decimal(70));
    EXPECT_EQ(pl.toDecimal(0, "fYearYBAmount"), Decimal(70));
    EXPECT_TRUE(pl.toDecimal(0, "fAmount").isZero() && pl.toDecimal(0, "fYBAmount").isZero());
    EXPECT_EQ(pl.toInt(0, "fPeriod"), 4);
    EXPECT_EQ(pl.toInt(0, "fCurrencyId"), 1);
    EXPECT_EQ(count("tblProfitAndLoss"), 1);

    EXPECT_EQ(scalar("SELECT fName || '|' || fValue || '|' || fDescription FROM tblSystemInfo WHERE fTypeId = 50"),
              "财务系统结束初始化|1|财务系统结束初始化");
}

TEST_F(OpeningTest, StartPeriodOneWritesPeriodOneOnly)
{
    putInit(c, kCash, 1, 0, {{database::kAmount, 80}, {database::kAmount1, 30}});
    putInit(c, kCapital, 1, 0, {{database::kAmount, 80}, {database::kAmount2, 30}});
    ASSERT_EQ(run("sp_WQ_CWInit").first, 1);
    EXPECT_EQ(bal(kCash, 1), "80.00/30.00/0.00 0.00/0.00/0.00");
    EXPECT_EQ(count("tblAccountBal"), 2);
}

// ------------------------------------------------------------ sp_WQ_CWUnInit

TEST_F(OpeningTest, UndoingRefusesEachStateAndOtherwiseEmptiesTheBalances)
{
    putInit(c, kCash, 1, 0, {{database::kAmount, 80}});
    putInit(c, kCapital, 1, 0, {{database::kAmount, 80}});
    putInit(c, kRevenue, 1, 0, {{database::kSYAmount1, 5}});
    putInit(c, kMaterial, 1, 0, {{database::kQty, 3}});

    const std::pair<qint64, QString> open{-1, "当前账套未结束初始化,操作不成功"};
    EXPECT_EQ(run("sp_WQ_CWUnInit"), open);
    ASSERT_EQ(run("sp_WQ_CWInit").first, 1);

    // A later period: refused.
    setSetting(database::sysinfo::kCurrentPeriod, "2");
    const std::pair<qint64, QString> period{-1, "账套启用期间与当前期间不一致操作不成功"};
    EXPECT_EQ(run("sp_WQ_CWUnInit"), period);
    setSetting(database::sysinfo::kCurrentPeriod, "1");
    setSetting(database::sysinfo::kCurrentYear, "2010");
    EXPECT_EQ(run("sp_WQ_CWUnInit"), period);
    setSetting(database::sysinfo::kCurrentYear, "2009");

    // A posted voucher: refused.
    c.execute("INSERT INTO tblVoucher (fInterId, fYear, fPeriod, fKey, fNum, fPosted) VALUES (1, 2009, 1, 1, 1, 1)");
    const std::pair<qint64, QString> posted{-1, "存在已经过账的凭证,请先反过账再进行反初始化"};
    EXPECT_EQ(run("sp_WQ_CWUnInit"), posted);
    EXPECT_GT(count("tblAccountBal"), 0);
    c.execute("UPDATE tblVoucher SET fPosted = 0");

    const std::pair<qint64, QString> undone{1, "反初始化成功"};
    EXPECT_EQ(run("sp_WQ_CWUnInit"), undone);
    for (const char* t : {"tblAccountBal", "tblQtyBalance", "tblProfitAndLoss"})
        EXPECT_EQ(count(t), 0) << t;
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM tblSystemInfo WHERE fTypeId = 50"), "0");
    EXPECT_EQ(count("tblAccountInit"), 4); // the openings stay

    // And the initialisation can be ended again.
    EXPECT_EQ(run("sp_WQ_CWInit").first, 1);
}

} // namespace
