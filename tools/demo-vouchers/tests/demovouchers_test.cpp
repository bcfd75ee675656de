// Demo vouchers: balanced four-line vouchers over the chart's accounts,
// saved through the voucher save, spread over the year from the current
// period.
#include "database/systeminfo.h"
#include "database/testing/fixture.h"
#include "tools/demo-vouchers/demovouchers.h"

#include <gtest/gtest.h>

using namespace qz;

// Fills an empty set, checks the stored vouchers by query, then fills again. The later steps rely
// on the chart that the first fill created.
TEST(DemoVouchers, FillsTheSetThroughTheVoucherSave)
{
    fixture::TempServer server;
    db::Connection c;
    c.open(fixture::createAccountSet(server));
    // Sets where the spread begins; periods 1 and 2 must stay empty, which the MIN check below
    // proves.
    database::writeSetting(c, database::sysinfo::kCurrentPeriod, QStringLiteral("当前期间"), "3");

    QVector<int> reported;
    // Progress comes after each full hundred and once more at the end, hence 100, 200, 250, always
    // with the total 250.
    const demodata::FillResult r = demodata::fillVouchers(c, 250, 200, [&](int done, int count) {
        EXPECT_EQ(count, 250);
        reported << done;
        return true;
    });
    EXPECT_EQ(r.error, "");
    EXPECT_EQ(r.saved, 250);
    EXPECT_EQ(reported, QVector<int>({100, 200, 250}));

    auto value = [&](const char* sql) { return c.query(sql).toInt64(0, "n"); };
    EXPECT_EQ(value("SELECT COUNT(*) AS n FROM tblAccount"), 200); // the empty chart got 200 accounts
    EXPECT_EQ(value("SELECT COUNT(*) AS n FROM tblVoucher"), 250);
    EXPECT_EQ(value("SELECT COUNT(*) AS n FROM tblVoucherEntry"), 1000);
    // A voucher that repeats an account or does not balance would fall out of the inner query and
    // bring the count under 250.
    EXPECT_EQ(value("SELECT COUNT(*) AS n FROM (SELECT fInterId FROM tblVoucherEntry GROUP BY fInterId "
                    "HAVING COUNT(DISTINCT fAccountId) = 4 AND ROUND(SUM(fJF) - SUM(fDF), 2) = 0) v"),
              250);
    EXPECT_EQ(value("SELECT MIN(fPeriod) AS n FROM tblVoucher"), 3);
    EXPECT_EQ(value("SELECT MAX(fPeriod) AS n FROM tblVoucher"), 12);
    // Equal values mean the numbers of period 3 run from 1 without gaps, provided none occurs
    // twice.
    EXPECT_EQ(value("SELECT MAX(fNum) AS n FROM tblVoucher WHERE fPeriod = 3"),
              value("SELECT COUNT(*) AS n FROM tblVoucher WHERE fPeriod = 3"));

    // The same number gives the same voucher; a second fill adds to the set.
    const demodata::DemoChart chart = demodata::prepareDemoChart(c, 200);
    // Both drafts are built from the same chart, number and total, so any difference would come
    // from hidden state or chance.
    const voucher::VoucherDraft a = demodata::demoVoucher(chart, 7, 250);
    const voucher::VoucherDraft b = demodata::demoVoucher(chart, 7, 250);
    ASSERT_EQ(a.lines.size(), 4);
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(a.lines[k].accountId, b.lines[k].accountId);
        EXPECT_EQ(a.lines[k].debit, b.lines[k].debit);
        EXPECT_EQ(a.lines[k].credit, b.lines[k].credit);
    }
    // Uses the default chart size; the accounts already there are reused, so the count stays at
    // 200.
    EXPECT_EQ(demodata::fillVouchers(c, 10).saved, 10);
    EXPECT_EQ(value("SELECT COUNT(*) AS n FROM tblAccount"), 200);
}
