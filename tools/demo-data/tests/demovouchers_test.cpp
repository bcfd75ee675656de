// Demo vouchers: balanced four-line vouchers over the chart's accounts,
// saved through the voucher save, spread over the year from the current
// period.
#include "account-sets/manager.h"
#include "common/serversettings.h"
#include "database/systeminfo.h"
#include "database/testing/fixture.h"
#include "tools/demo-data/demodata.h"
#include "tools/demo-data/demovouchers.h"

#include <gtest/gtest.h>

using namespace qz;

// Checks one fill from several sides: the returned result, the progress calls, the stored rows,
// and whether repeating it is harmless to the chart.
TEST(DemoVouchers, FillsTheSetThroughTheVoucherSave)
{
    fixture::TempServer server;
    db::Connection c;
    c.open(fixture::createAccountSet(server));
    // The current period is the lower bound of the spread: with 3 the vouchers must lie in periods
    // 3 to 12, as the MIN and MAX checks below expect.
    database::writeSetting(c, database::sysinfo::kCurrentPeriod, QStringLiteral("当前期间"), "3");

    QVector<int> reported;
    // The callback gets the number done and the total. For 250 vouchers it is called at 100, 200
    // and 250, so the last, incomplete hundred is reported too.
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
    // 250 vouchers of four lines each make 1000 entries.
    EXPECT_EQ(value("SELECT COUNT(*) AS n FROM tblVoucherEntry"), 1000);
    // The inner query keeps just the vouchers with four different accounts and equal sides to two
    // decimals. Counting 250 of them means no voucher dropped out.
    EXPECT_EQ(value("SELECT COUNT(*) AS n FROM (SELECT fInterId FROM tblVoucherEntry GROUP BY fInterId "
                    "HAVING COUNT(DISTINCT fAccountId) = 4 AND ROUND(SUM(fJF) - SUM(fDF), 2) = 0) v"),
              250);
    EXPECT_EQ(value("SELECT MIN(fPeriod) AS n FROM tblVoucher"), 3);
    EXPECT_EQ(value("SELECT MAX(fPeriod) AS n FROM tblVoucher"), 12);
    // With distinct numbers counted from 1, the highest equals the count only if the period has no
    // gaps in its numbering.
    EXPECT_EQ(value("SELECT MAX(fNum) AS n FROM tblVoucher WHERE fPeriod = 3"),
              value("SELECT COUNT(*) AS n FROM tblVoucher WHERE fPeriod = 3"));

    // The same number gives the same voucher; a second fill adds to the set.
    const demodata::DemoChart chart = demodata::prepareDemoChart(c, 200);
    const voucher::VoucherDraft a = demodata::demoVoucher(chart, 7, 250);
    const voucher::VoucherDraft b = demodata::demoVoucher(chart, 7, 250);
    ASSERT_EQ(a.lines.size(), 4);
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(a.lines[k].accountId, b.lines[k].accountId);
        EXPECT_EQ(a.lines[k].debit, b.lines[k].debit);
        EXPECT_EQ(a.lines[k].credit, b.lines[k].credit);
    }
    EXPECT_EQ(demodata::fillVouchers(c, 10).saved, 10);
    EXPECT_EQ(value("SELECT COUNT(*) AS n FROM tblAccount"), 200);
}

// Exit codes tell the outcomes apart: 0 for a finished fill, 1 when the account set cannot be
// found, 2 for arguments that do not form a valid command.
TEST(DemoVouchers, TheCommandLineFillsTheDemoSetOrANamedOne)
{
    fixture::TempServer server;
    if (server.integratedConnectionString("x").isEmpty())
        GTEST_SKIP() << "the command line logs in by integrated security, which this server does not offer";
    const QString s = server.serverName();
    accountsets::startUp();
    EXPECT_EQ(demodata::runCommandLine({"-S", s, "vouchers", "3"}), 1); // no demo set yet

    // makeAccountSet takes only the year, so the server has to be chosen before it is called.
    demodata::useServer(common::connectionPrefix(s, 0, server.user(), server.password()));
    const demodata::Result made = demodata::makeAccountSet(QDate::currentDate().year());
    ASSERT_EQ(made.outcome, demodata::Outcome::Made) << made.messages.join('\n').toStdString();
    // Without -d the vouchers go to the demo set; the next call names that same set, so both add
    // to one database.
    EXPECT_EQ(demodata::runCommandLine({"-S", s, "vouchers", "30"}), 0);
    EXPECT_EQ(demodata::runCommandLine({"-S", s, "-d", made.dbName, "vouchers", "5"}), 0);
    EXPECT_EQ(demodata::runCommandLine({"-S", s, "-d", "missing", "vouchers", "5"}), 1);
    // In turn: no count, a count of zero, a count that is no number, one argument too many, and -d
    // together with account-set.
    for (const QStringList& bad : {QStringList{"-S", s, "vouchers"}, QStringList{"-S", s, "vouchers", "0"},
                                   QStringList{"-S", s, "vouchers", "x"}, QStringList{"-S", s, "vouchers", "3", "4"},
                                   QStringList{"-S", s, "-d", made.dbName, "account-set"}})
        EXPECT_EQ(demodata::runCommandLine(bad), 2) << bad.join(' ').toStdString();

    db::Connection c;
    c.open(server.connectionString(made.dbName));
    // 30 and 5 vouchers make 35, with four lines each 140 entries. The refused calls in between
    // therefore added nothing.
    EXPECT_EQ(c.query("SELECT COUNT(*) AS n FROM tblVoucher").toInt(0, "n"), 35);
    EXPECT_EQ(c.query("SELECT COUNT(*) AS n FROM tblVoucherEntry").toInt(0, "n"), 140);
}

// The expected counts depend on each other: items and account settings are made first, and the
// voucher lines then draw on them.
TEST(DemoVouchers, TheItemModeGivesLinesItemsAndQuantities)
{
    fixture::TempServer server;
    db::Connection c;
    c.open(fixture::createAccountSet(server));
    const demodata::FillResult r = demodata::fillVouchers(c, 200, 200, {}, 100, true);
    ASSERT_EQ(r.error, "");
    EXPECT_EQ(r.saved, 200);
    auto value = [&](const char* sql) { return c.query(sql).toInt64(0, "n"); };
    EXPECT_EQ(value("SELECT COUNT(*) AS n FROM tblItem WHERE fItemClassId = 1"), 1000);
    EXPECT_EQ(value("SELECT COUNT(*) AS n FROM tblItem WHERE fItemClassId = 5"), 10);
    // A combination may have several rows here, one per item class, so DISTINCT counts it once. Of
    // the 40 with class 1, ten can also hold class 5, which the next check counts by rows.
    EXPECT_EQ(value("SELECT COUNT(DISTINCT fDetailId) AS n FROM tblAccountHSDetail WHERE fItemClassId = 1"), 40);
    EXPECT_EQ(value("SELECT COUNT(*) AS n FROM tblAccountHSDetail WHERE fItemClassId = 5"), 10);
    EXPECT_EQ(value("SELECT COUNT(*) AS n FROM tblAccount WHERE f2 = 1 AND fMeasureUnitId > 0"), 20);
    // Two lines of each voucher carry a combination, one a quantity; every
    // voucher still balances.
    EXPECT_EQ(value("SELECT COUNT(*) AS n FROM tblVoucherEntry WHERE fDetailId <> 0"), 400);
    // 200 vouchers with one quantity line each give 200, just as two combination lines each give
    // the 400 above.
    EXPECT_EQ(value("SELECT COUNT(*) AS n FROM tblVoucherEntry WHERE fQty > 0 AND fUnitId > 0"), 200);
    EXPECT_EQ(value("SELECT COUNT(*) AS n FROM (SELECT fInterId FROM tblVoucherEntry GROUP BY fInterId "
                    "HAVING ROUND(SUM(fJF) - SUM(fDF), 2) = 0) v"),
              200);
    // Customer lines of the first ten accounts hold a department too.
    EXPECT_GT(value("SELECT COUNT(DISTINCT e.fDetailId) AS n FROM tblVoucherEntry e JOIN tblItemDetailV d "
                    "ON d.fDetailId = e.fDetailId WHERE d.fItemClassId = 5"),
              0);
    // A second run adds vouchers, not items or accounts.
    EXPECT_EQ(demodata::fillVouchers(c, 10, 200, {}, 100, true).saved, 10);
    EXPECT_EQ(value("SELECT COUNT(*) AS n FROM tblItem WHERE fItemClassId = 1"), 1000);
    EXPECT_EQ(value("SELECT COUNT(DISTINCT fDetailId) AS n FROM tblAccountHSDetail WHERE fItemClassId = 1"), 40);
}
