// Posting the demo vouchers period by period, closing each period that later
// vouchers follow.
#include "database/systeminfo.h"
#include "database/testing/fixture.h"
#include "tools/demo-data/demopost.h"
#include "tools/demo-data/demovouchers.h"

#include <gtest/gtest.h>

using namespace qz;

// One account set passes through a refused end of initialisation, a refused posting, a full run
// and an empty run. Each stage starts from what the one before left in the database, so their
// order matters.
TEST(DemoPost, PostsEveryPeriodThroughTheProcedures)
{
    fixture::TempServer server;
    db::Connection c;
    c.open(fixture::createAccountSet(server));
    // Starting at period 10 leaves periods 10, 11 and 12 for the 60 vouchers, which gives the two
    // closings expected below.
    database::writeSetting(c, database::sysinfo::kCurrentPeriod, QStringLiteral("当前期间"), "10");
    ASSERT_EQ(demodata::fillVouchers(c, 60).saved, 60);
    auto value = [&](const QString& sql, const QVariantList& params = {}) {
        return c.query(sql, params).toDecimal(0, "n").toString();
    };

    // Still in its initialisation with openings that do not balance: the
    // refusal of 结束初始化, nothing audited, posted or ended.
    const QString audited = "SELECT COUNT(*) AS n FROM tblVoucher WHERE fStatus = 1";
    const QString logged = "SELECT COUNT(*) AS n FROM tblOperateLog";
    // Taken before the refused run, so the later comparison shows that the run wrote no log line.
    const QString logBefore = value(logged);
    database::writeSetting(c, database::sysinfo::kInitFinished, QStringLiteral("结束初始化"), "0");
    const qint64 cash = c.query("SELECT MIN(fItemId) AS n FROM tblAccount WHERE fDetail = 1").toInt64(0, "n");
    // One opening of 5 with no counterpart keeps the two sides unequal, which is what the refusal
    // needs.
    c.execute("INSERT INTO tblAccountInit (fAccountId, fDetailId, fCurrencyId, fYBAmount, fAmount) VALUES (?, 0, 1, 5, 5)",
              {cash});
    demodata::PostResult r = demodata::postVouchers(c);
    EXPECT_EQ(r.error, "综合本位币期初借贷余额不相等,不能结束初始化!");
    EXPECT_EQ(r.initEnded, "");
    EXPECT_EQ(value("SELECT COUNT(*) AS n FROM tblVoucher WHERE fPosted = 1"), "0");
    EXPECT_EQ(value(audited), "0");
    EXPECT_EQ(value(logged), logBefore);
    EXPECT_EQ(database::readSettingNumber(c, database::sysinfo::kInitFinished).value_or(0), 0);
    // With no openings left both sides are zero and balance, so the next run can end the
    // initialisation.
    c.execute("DELETE FROM tblAccountInit");

    // A voucher whose posting is refused keeps no audit either; the
    // initialisation was ended first, as 结束初始化 ends it.
    const qint64 first = c.query("SELECT MIN(fInterId) AS n FROM tblVoucher WHERE fPeriod = 10").toInt64(0, "n");
    const QDate day = c.query("SELECT fDate FROM tblVoucher WHERE fInterId = ?", {first}).toDate(0, "fDate");
    // Only the date moves out of the period; fPeriod stays 10, so the voucher is still picked up
    // and then refused for its date.
    c.execute("UPDATE tblVoucher SET fDate = ? WHERE fInterId = ?", {QDate(2000, 1, 3), first});
    r = demodata::postVouchers(c);
    EXPECT_EQ(r.initEnded, "财务系统结束初始化成功");
    // The ended initialisation stays although the posting after it failed; only the audit is taken
    // back.
    EXPECT_EQ(database::readSettingNumber(c, database::sysinfo::kInitFinished).value_or(0), 1);
    EXPECT_EQ(r.error, "不能过账本期以外的凭证!");
    EXPECT_EQ(r.posted, 0);
    EXPECT_EQ(value(audited), "0");
    c.execute("UPDATE tblVoucher SET fDate = ? WHERE fInterId = ?", {day, first});

    // One voucher is audited beforehand, so the run has to take a mix of audited and unaudited
    // ones and still post all 60.
    c.execute("UPDATE tblVoucher SET fStatus = 1, fChecker = 1 WHERE fInterId = (SELECT MIN(fInterId) FROM tblVoucher)");
    QVector<int> reported;
    r = demodata::postVouchers(c, 1, [&](int done) {
        reported << done;
        return true;
    });
    EXPECT_EQ(r.error, "");
    EXPECT_EQ(r.posted, 60);
    // Periods 10 and 11 are closed because later vouchers follow; 12 has none after it and stays
    // current.
    EXPECT_EQ(r.closed, 2);
    EXPECT_EQ(reported, QVector<int>{60});
    EXPECT_EQ(value("SELECT COUNT(*) AS n FROM tblVoucher WHERE fPosted = 1 AND fStatus = 1"), "60");
    EXPECT_EQ(database::readSettings(c, {database::sysinfo::kCurrentPeriod}).value(database::sysinfo::kCurrentPeriod),
              "12");
    // The balances of each period must add up to the entries of that same period, so an amount
    // posted to the wrong period shows even when the yearly total agrees.
    for (int period = 10; period <= 12; ++period) {
        SCOPED_TRACE(period);
        EXPECT_EQ(value("SELECT SUM(fInAmount) AS n FROM tblAccountBal WHERE fPeriod = ?", {period}),
                  value("SELECT SUM(e.fJF) AS n FROM tblVoucherEntry e JOIN tblVoucher v ON v.fInterId = e.fInterId "
                        "WHERE v.fPeriod = ?",
                        {period}));
    }

    // Nothing left: a second run posts nothing and closes nothing.
    r = demodata::postVouchers(c);
    EXPECT_EQ(r.error, "");
    EXPECT_EQ(r.posted, 0);
    EXPECT_EQ(r.closed, 0);
}
