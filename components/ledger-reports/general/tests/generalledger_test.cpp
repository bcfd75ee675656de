// The general ledger's query: period keys, one procedure call per used key,
// the three-row groups with direction and balance, the code on the record
// that opens an account, item rows per item and per combination, the "0"
// blanking, and the grid layouts of the two currency kinds.
#include "components/ledger-reports/general/generalledger.h"
#include "components/ledger-reports/shared/balancecells.h"
#include "components/ledger-reports/shared/gridlook.h"
#include "components/ledger-reports/shared/periodkeys.h"
#include "components/ledger-reports/tests/ledgerfixture.h"
#include "database/procedures/ledgers/ledgerfilter.h"
#include "platform/db/procedures.h"
#include "platform/ui/listgrid.h"

#include <gtest/gtest.h>

using namespace qz;
using namespace qz::ledger;
using namespace qz::ledger::testing;

namespace {

// The used keys as texts, in the order in which the query would go through them.
QStringList keysOf(int from, int to)
{
    QStringList out;
    for (const PeriodKey& k : usedPeriodKeys(from, to))
        out << QString::number(k.key);
    return out;
}

// A key is year * 100 + period, so counting from 200912 to 201002 also passes numbers such as
// 200950 that are no period; these must be skipped. Period 13 counts as a period of its own.
TEST(PeriodKeys, OnlyPeriodsOneToThirteenOfTheRangeAreUsed)
{
    EXPECT_EQ(keysOf(200912, 201002), QStringList({"200912", "200913", "201001", "201002"}));
    EXPECT_EQ(keysOf(201003, 201003), QStringList({"201003"}));
    EXPECT_TRUE(keysOf(201004, 201003).isEmpty());
    EXPECT_EQ(keysOf(201001, 201013).size(), 13);
    // 200811 to 200813 give 3 keys, the whole of 2009 gives 13, and 201001 gives 1.
    EXPECT_EQ(keysOf(200811, 201001).size(), 3 + 13 + 1);
    const PeriodKey k = splitPeriodKey(201003);
    EXPECT_EQ(k.yearText, "2010");
    EXPECT_EQ(k.periodText, "03");
    EXPECT_EQ(k.period(), 3);
}

// The sign of the base balance alone sets the direction, and both amounts are shown without sign.
// A base balance of zero empties both cells, even when 5 is left in the foreign currency; with a
// base of 0.01 a foreign zero is written as "0".
TEST(BalanceCells, DirectionFollowsTheBaseBalance)
{
    struct Case {
        const char* base;
        const char* fc;
        const char* direction;
        const char* fcCell;
        const char* baseCell;
    } cases[] = {
        {"100", "14.5", "借", "14.5", "100"},
        {"-200", "-30", "贷", "30", "200"},
        {"-200", "30", "贷", "30", "200"}, // absolute values, whatever the sign of the twin
        {"0", "5", "平", "", ""},
        {"0.01", "0", "借", "0", "0.01"},
    };
    for (const Case& c : cases) {
        const BalanceCells b = balanceCells(*Decimal::parse(c.base), *Decimal::parse(c.fc));
        EXPECT_EQ(b.direction, QString::fromUtf8(c.direction)) << c.base;
        EXPECT_EQ(b.transaction, QString::fromUtf8(c.fcCell)) << c.base;
        EXPECT_EQ(b.base, QString::fromUtf8(c.baseCell)) << c.base;
    }
    // Unlike a balance of zero, a plain amount of zero is written out.
    EXPECT_EQ(amountText(Decimal()), "0");
}

TEST(GeneralLedgerLayout, OneHeaderRowForTheBaseCurrencyTwoForAForeignOne)
{
    ui::ListGrid g;
    designGeneralLedgerGrid(g);
    EXPECT_EQ(g.cols(), 17);
    EXPECT_EQ(g.colWidth(6), 1275);
    for (int c = 0; c <= 5; ++c)
        EXPECT_TRUE(g.colHidden(c));
    // A leftover row, to show that laying out the grid drops the old data: afterwards only the
    // header rows are there.
    g.addItem("x");
    EXPECT_EQ(layoutGeneralLedgerGrid(g, 2), 2);
    EXPECT_EQ(g.fixedRows(), 2);
    EXPECT_EQ(g.rows(), 2);
    EXPECT_EQ(g.text(0, 10), "借方");
    EXPECT_EQ(g.text(1, 10), "原币");
    EXPECT_EQ(g.text(1, 16), "本位币");
    EXPECT_EQ(g.text(1, 14), "方向");
    EXPECT_FALSE(g.colHidden(10));
    // The debit title spans its two currency columns in the upper header row, whereas the account
    // code spans both header rows.
    EXPECT_EQ(g.data().mergedRange(0, 10), (ui::CellRange{0, 10, 0, 11}));
    EXPECT_EQ(g.data().mergedRange(0, 6), (ui::CellRange{0, 6, 1, 6}));
    g.addItem("y");
    // 0, all currencies in base currency, and 1, the base currency itself, share the layout with
    // one header row; the transaction currency columns 10, 12 and 15 are hidden in it.
    for (qint64 currency : {0, 1}) {
        EXPECT_EQ(layoutGeneralLedgerGrid(g, currency), 1);
        EXPECT_EQ(g.fixedRows(), 1);
        EXPECT_EQ(g.rows(), 1);
        EXPECT_EQ(g.text(0, 11), "借方");
        EXPECT_EQ(g.text(0, 10), "科目名称");
        for (int c : {10, 12, 15})
            EXPECT_TRUE(g.colHidden(c));
        EXPECT_EQ(g.displayText(0, 13), "贷方");
    }
}

// Runs the query straight on a grid, without windows, for period 1 of 2009 and levels 1 to 9 with
// no code range. A test that runs twice lays the grid out again in between, which removes the rows
// of the first run.
class GeneralLedgerRunTest : public LedgerSetTest {
protected:
    ui::ListGrid grid;
    GeneralLedgerChoice choice;
    void SetUp() override
    {
        LedgerSetTest::SetUp();
        designGeneralLedgerGrid(grid);
        layoutGeneralLedgerGrid(grid, 0);
        choice.startYear = choice.endYear = 2009;
        choice.startPeriod = choice.endPeriod = 1;
        choice.accountFilter = database::ledgerfilter::accountFilterText("", "", false, 1, 9);
    }
    int run() { return runGeneralLedger(c, choice, grid); }
    // Columns from..to of a data row (1-based among the data rows), joined by "|".
    QString cells(int dataRow, int from = 6, int to = 16)
    {
        QStringList out;
        for (int col = from; col <= to; ++col)
            out << grid.text(grid.fixedRows() + dataRow - 1, col);
        // Data row 1 is the first row below the header, so the same numbers hold for one header
        // row and for two.
        return out.join('|');
    }
};

TEST_F(GeneralLedgerRunTest, OneProcedureCallPerUsedKey)
{
    auto& reg = db::ProcedureRegistry::global();
    const db::ProcSignature sig = *reg.find("sp_WQ_AccountSum1");
    // The real function is wrapped, not replaced: each call notes its year and period and then
    // goes on to the database as usual.
    const db::ProcFunction real = reg.function("sp_WQ_AccountSum1");
    QStringList calls;
    reg.add(sig, [&](db::Connection& conn, const QVariantList& in) {
        calls << in.value(0).toString() + "." + in.value(1).toString();
        return real(conn, in);
    });
    choice.startYear = 2009;
    choice.startPeriod = 12;
    choice.endYear = 2010;
    choice.endPeriod = 2;
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(calls, QStringList({"2009.12", "2009.13", "2010.1", "2010.2"}));
    calls.clear();
    // Now the start is 2010.12 and the end 2010.2, a reversed range without any key, so the
    // procedure is not called at all.
    choice.startYear = 2010;
    EXPECT_EQ(run(), 0);
    EXPECT_TRUE(calls.isEmpty());
    EXPECT_EQ(queryDoneText(0), "查询完成，总共0行！");
    // The registry is global, so the wrapper has to go before the test ends; it refers to the
    // local list of calls.
    reg.add(sig, real);
}

TEST_F(GeneralLedgerRunTest, OpeningDebitAndALargerCreditEndInCredit)
{
    balance({.account = kCash, .beg = "100", .out = "300"});
    EXPECT_EQ(run(), 3);
    // Opening row: a debit balance of 100. In the two rows below, 100 less 300 gives -200, shown
    // as 200 on the credit side.
    EXPECT_EQ(cells(1), "1001|现金|2009,01|期初余额|||||借|100|100");
    // A period without debits: the debit cells are empty, not "0".
    EXPECT_EQ(cells(2), "||2009,01|本期合计|||300|300|贷|200|200");
    EXPECT_EQ(cells(3), "||2009,01|本年累计|||300|300|贷|200|200");
    EXPECT_EQ(cells(1, 0, 5), "2009|01|3001|1001--现金|0|");
    EXPECT_EQ(grid.row(), grid.fixedRows() + 1); // the cursor rests on the period-total row
    // The cell holds plain 300; the two decimals come from the column's format at display time.
    EXPECT_EQ(grid.displayText(grid.fixedRows() + 1, 13), "300.00");
}

TEST_F(GeneralLedgerRunTest, AClearedBalanceIsLeftOutOnlyWhenAsked)
{
    balance({.account = kCash, .beg = "500", .out = "500"});
    balance({.account = kRevenue, .beg = "7"});
    choice.hideZeroBalance = true;
    // Cash comes to 500 less 500 = 0 and loses its whole group of three rows, not just the total
    // row.
    EXPECT_EQ(run(), 3);
    EXPECT_EQ(cells(1, 6, 9), "6001|主营业务收入|2009,01|期初余额");
    layoutGeneralLedgerGrid(grid, 0);
    choice.hideZeroBalance = false;
    EXPECT_EQ(run(), 6);
    EXPECT_EQ(cells(2), "||2009,01|本期合计|||500|500|平||");
    EXPECT_EQ(cells(3), "||2009,01|本年累计|||500|500|平||");
}

TEST_F(GeneralLedgerRunTest, TheCodeShowsOnTheFirstGroupOfAnAccountOnly)
{
    for (int p = 1; p <= 3; ++p)
        balance({.account = kBankAbc, .beg = QString::number(p), .in = "1", .period = p});
    // Cash has figures in period 2 only. Its group comes before that of 1002.02 there and so parts
    // the bank account's groups of periods 1 and 2.
    balance({.account = kCash, .beg = "9", .period = 2});
    choice.endPeriod = 3;
    EXPECT_EQ(run(), 12);
    QStringList codes;
    // Every third row opens a group. In period 3 the bank account follows itself, so its code is
    // empty although the name is still shown.
    for (int r = 1; r <= 12; r += 3)
        codes << cells(r, 6, 8);
    // The cash account opens a new account in period 2, and so does 1002.02 after it.
    EXPECT_EQ(codes, QStringList({"1002.02|农行|2009,01", "1001|现金|2009,02", "1002.02|农行|2009,02",
                                  "|农行|2009,03"}));
}

TEST_F(GeneralLedgerRunTest, ItemRowsPerItemAndPerCombination)
{
    // Detail 7 is a combination of two items, C01 and D01; detail 9 holds C02 alone. By item this
    // makes the account and three items, 4 groups or 12 rows; by combination the account and two
    // details, 3 groups or 9 rows.
    balance({.account = kReceivable, .in = "100", .detail = 7});
    balance({.account = kReceivable, .out = "40", .detail = 9});
    choice.itemRows = true;
    choice.itemsByClass = true;
    EXPECT_EQ(run(), 12);
    EXPECT_EQ(cells(1, 3, 9), "1122--应收账款|0|--|1122|应收账款|2009,01|期初余额");
    EXPECT_EQ(cells(4, 3, 9), "1122--应收账款|A41|C01--甲公司||[C01]甲公司|2009,01|期初余额");
    EXPECT_EQ(cells(7, 3, 9), "1122--应收账款|A42|C02--乙公司||[C02]乙公司|2009,01|期初余额");
    EXPECT_EQ(cells(10, 3, 9), "1122--应收账款|A43|D01--销售部||[D01]销售部|2009,01|期初余额");
    // Row 11 is the period total of D01, which carries the full 100 of detail 7, just as C01 does.
    // The item rows therefore add up to more than the account.
    EXPECT_EQ(cells(11, 10, 16), "100|100|||借|100|100");

    layoutGeneralLedgerGrid(grid, 0);
    choice.itemsByClass = false;
    EXPECT_EQ(run(), 9);
    EXPECT_EQ(cells(1, 3, 9), "1122--应收账款|0||1122|应收账款|2009,01|期初余额");
    const QString both = cells(4, 4, 7);
    EXPECT_TRUE(both == "7|[C01]甲公司/[D01]销售部||[C01]甲公司/[D01]销售部") << both.toStdString();
    EXPECT_EQ(cells(7, 4, 7), "9|[C02]乙公司||[C02]乙公司");
}

TEST_F(GeneralLedgerRunTest, ForeignCurrencyRowsCarryTheTransactionAmounts)
{
    layoutGeneralLedgerGrid(grid, 2);
    balance({.account = kBankAbc, .beg = "680", .in = "68", .currency = 2, .begYB = "100", .inYB = "10"});
    // The same account in base currency; its 5 must not get into the dollar rows.
    balance({.account = kBankAbc, .beg = "5", .currency = 1});
    choice.currencyId = 2;
    EXPECT_EQ(run(), 3);
    EXPECT_EQ(cells(1), "1002.02|农行|2009,01|期初余额|||||借|100|680");
    // 100 plus 10 makes 110 dollars, and 680 plus 68 makes 748 in base currency.
    EXPECT_EQ(cells(2), "||2009,01|本期合计|10|68|||借|110|748");
}

TEST_F(GeneralLedgerRunTest, UnpostedVouchersAndTheMovementFilterReachTheProcedure)
{
    balance({.account = kCash, .beg = "50"});
    // The 80 is booked between 1002.01.03 and 6001 and is also summed into the parents 1002.01 and
    // 1002, which makes four groups.
    unposted(QDate(2009, 1, 5), kBankIcbc3, kRevenue, "80");
    choice.includeUnposted = true;
    choice.movementOnly = true;
    EXPECT_EQ(run(), 12); // 1002, 1002.01, 1002.01.03, 6001; cash has no movement
    EXPECT_EQ(cells(1, 6, 6), "1002");
    EXPECT_EQ(cells(2), "||2009,01|本期合计|80|80|||借|80|80");
    // A code range given with a quote in it reaches the procedure as a value.
    layoutGeneralLedgerGrid(grid, 0);
    choice.accountFilter = database::ledgerfilter::accountFilterText("1002.01'", "6001", true, 1, 9);
    EXPECT_EQ(choice.accountFilter, " and (c.fNumber>='1002.01''') and (c.fNumber<='6001') and (c.fLevel>=1 and c.fLevel<=9)");
    // As text, "1002.01" sorts before "1002.01'", and "1002.01.03" sorts after it because the
    // quote comes before the dot. So 1002.01.03 and 6001 remain, three rows each; the upper bound
    // is inclusive.
    EXPECT_EQ(run(), 6);
    EXPECT_EQ(cells(1, 6, 6), "1002.01.03");
    EXPECT_EQ(cells(4, 6, 6), "6001");
}

} // namespace
