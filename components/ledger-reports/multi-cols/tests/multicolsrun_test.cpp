// The multi-column ledger run into a laid-out grid: period keys, opening,
// lines with the running balance, totals, column amounts by side, the chosen
// currency, blanked zeros, and accounts listed below one another.
#include "components/ledger-reports/mdlmain.h"
#include "components/ledger-reports/multi-cols/multicolsrun.h"
#include "components/ledger-reports/tests/ledgerfixture.h"
#include "platform/ui/listgrid.h"
#include "platform/ui/messagebox.h"

#include <gtest/gtest.h>

using namespace qz;
using namespace qz::ledger;
using namespace qz::ledger::testing;

namespace {

class MultiColsRunTest : public LedgerSetTest {
protected:
    ui::MessageHook hook;
    ui::ListGrid grid;

    void define(qint32 id, qint64 type, qint64 account, const QVector<std::pair<int, qint64>>& entries)
    {
        c.execute("INSERT INTO tblMultiCols (fInterId, fName, fTypeId, fAccountId, fItemClassId) VALUES (?, ?, ?, ?, ?)",
                  {id, QString("定义%1").arg(id), type, account, type});
        for (int i = 0; i < entries.size(); ++i)
            c.execute("INSERT INTO tblMultiColsEntry (fInterId, fEntryId, fDC, fItemId) VALUES (?, ?, ?, ?)",
                      {id, i + 1, entries.at(i).first, entries.at(i).second});
    }
    // Lays out and runs; the rows as "c2|c6|c8|c11|c12|c13|c14|amount columns...".
    QStringList run(qint32 id, qint64 type, qint64 account, int startKey, int endKey, qint64 currency = 0,
                    bool unposted = true)
    {
        const auto layout = setMultiColsGridHeader(nullptr, grid, id, type);
        EXPECT_TRUE(layout);
        MultiColsRunInput in{id, account, type, currency, startKey, endKey, unposted};
        EXPECT_TRUE(runMultiCols(nullptr, grid, *layout, in)) << hook.lastText().toStdString();
        QStringList out;
        for (int r = 2; r < grid.rows(); ++r) {
            QStringList cells;
            for (int col : {2, 8, 11, 12, 13, 14})
                cells << grid.text(r, col);
            for (int col = kMultiColsFixedCols; col < grid.cols(); ++col)
                cells << grid.text(r, col);
            out << cells.join('|');
        }
        return out;
    }
};

TEST_F(MultiColsRunTest, OpeningsLinesAndTotalsOfItemColumns)
{
    // 应收账款 by customer: openings 500 (甲) and -300 (乙).
    c.execute("UPDATE tblAccount SET fDetailId = 1 WHERE fItemId = ?", {kReceivable});
    c.execute("INSERT INTO tblAccountHSDetail (fDetailId, fItemClassId) VALUES (?, 1)", {kReceivable});
    define(2, 1, kReceivable, {{1, kCustomerA}, {-1, kCustomerA}, {1, kCustomerB}, {-1, kCustomerB}});
    balance({.account = kReceivable, .beg = "500", .in = "0", .out = "120", .detail = 8});
    balance({.account = kReceivable, .beg = "-300", .in = "40", .detail = 9});
    unposted(QDate(2009, 1, 9), kReceivable, kRevenue, "40", 9);
    unposted(QDate(2009, 1, 12), kRevenue, kReceivable, "240");
    c.execute("UPDATE tblVoucherEntry SET fDetailId = 8 WHERE fInterId = (SELECT MAX(fInterId) FROM tblVoucher) "
              "AND fEntryId = 2");
    const QStringList rows = run(2, 1, kReceivable, 200901, 200901);
    const QString v1 = scalar("SELECT MIN(fInterId) FROM tblVoucher"), v2 = scalar("SELECT MAX(fInterId) FROM tblVoucher");
    EXPECT_EQ(rows, QStringList({
                        // Columns: 甲 debit, 乙 debit, 甲 credit, 乙 credit. 甲 opens 500: 500 and -500;
                        // 乙 fJF 0, fDF -300: -300 in its debit column, 300 in its credit column.
                        "0|期初余额|500|-300|借|200|500|-300|-500|300",
                        v1 + "|摘要|40||借|240||40||",
                        v2 + "|摘要||240|平||||240|",
                        // The period: 甲 out 120 + 240 unposted; 乙 in 40 + 40.
                        "0|本期合计|80|360|贷|-280|-360|80|360|-80",
                        "0|本年累计|80|360|贷|-280|-360|80|360|-80"}));
    EXPECT_TRUE(grid.colHidden(10));
    // Only posted vouchers: the lines go, and their amounts with them.
    grid.setRows(2);
    const QStringList posted = run(2, 1, kReceivable, 200901, 200901, 0, false);
    EXPECT_EQ(posted.size(), 3);
    EXPECT_EQ(posted.at(1), "0|本期合计|40|120|贷|-80|-120|40|120|-40");
}

TEST_F(MultiColsRunTest, PeriodKeysOverAYearEndAndACreditOpening)
{
    define(2, 0, kBank, {{1, kBankAbc}, {-1, kBankAbc}});
    balance({.account = kBankAbc, .beg = "-100", .year = 2009, .period = 12});
    unposted(QDate(2009, 12, 3), kBankAbc, kCash, "30");
    unposted(QDate(2009, 12, 4), kBankAbc, kCash, "70");
    unposted(QDate(2010, 2, 1), kCash, kBankAbc, "5");
    const QStringList rows = run(2, 0, kBank, 200911, 201002);
    // 11, 12, 13, 01, 02: three summary rows each, the lines between.
    QVector<int> openings;
    for (int i = 0; i < rows.size(); ++i)
        if (rows.at(i).contains("期初余额"))
            openings << i;
    ASSERT_EQ(openings.size(), 5);
    EXPECT_EQ(rows.size(), 5 * 3 + 3);
    const int dec = openings.at(1);
    // fJF 0, fDF -100: -100 in the debit column, 100 in the credit column.
    EXPECT_EQ(rows.at(dec), "0|期初余额||-100|贷|-100|-100|100");
    EXPECT_TRUE(rows.at(dec + 1).endsWith("|30||贷|70|30|")) << rows.at(dec + 1).toStdString();
    EXPECT_TRUE(rows.at(dec + 2).endsWith("|70||平||70|")) << rows.at(dec + 2).toStdString();
    // Period 13 is not in the calendar: its rows have no dates.
    const int p13 = openings.at(2);
    EXPECT_EQ(grid.text(2 + p13, 6), "");
    EXPECT_EQ(grid.text(2 + p13, 1), "");
    // The year and period of a line: from the key.
    EXPECT_EQ(grid.text(2 + dec + 1, 0), "2009");
    EXPECT_EQ(grid.text(2 + dec + 1, 1), "12");
    EXPECT_TRUE(rows.last().startsWith("0|本年累计|"));
    // An end before the start runs nothing.
    grid.setRows(2);
    EXPECT_TRUE(run(2, 0, kBank, 201002, 200911).isEmpty());
}

TEST_F(MultiColsRunTest, ForeignCurrencyAndNestedAccounts)
{
    // 1002 and its child 1002.02 both listed: the totals count 1002 only, as its figures hold the child's.
    define(2, 0, kBank, {{1, kBank}, {1, kBankAbc}});
    balance({.account = kBank, .beg = "100", .in = "50"});
    balance({.account = kBankAbc, .beg = "100", .in = "50"});
    balance({.account = kBank, .beg = "680", .currency = 2, .begYB = "100"});
    balance({.account = kBankAbc, .beg = "680", .currency = 2, .begYB = "100"});
    unposted(QDate(2009, 1, 8), kBankAbc, kCash, "5");
    const QStringList rows = run(2, 0, kBank, 200901, 200901);
    EXPECT_EQ(rows.at(0), "0|期初余额|780||借|780|780|780");
    EXPECT_EQ(rows.at(2), "0|本期合计|55||借|55|55|55");
    // US dollars: columns 11 to 14 in dollars, the definition's columns in the base currency.
    grid.setRows(2);
    const QStringList usd = run(2, 0, kBank, 200901, 200901, 2);
    EXPECT_EQ(usd.at(0), "0|期初余额|100||借|100|680|680");
    EXPECT_FALSE(grid.colHidden(10));
    // No lone "0" from column 10 on; column 2 keeps its "0".
    for (int r = 2; r < grid.rows(); ++r) {
        EXPECT_EQ(grid.text(r, 2), "0");
        for (int col = 10; col < grid.cols(); ++col)
            EXPECT_NE(grid.text(r, col), "0") << r << "," << col;
    }
}

} // namespace
