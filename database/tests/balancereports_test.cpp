// The balance reports' procedures: the account balance sheet
// (sp_WQ_AccountBal, sp_WQ_AccountBal1), the trial balance (sp_WQ_SXBalance,
// sp_WQ_SXBalance1) and the daily report (sp_WQ_dailyAccount,
// sp_WQ_dailyAccount2): posted balances and unposted vouchers per account
// and ancestor, item rows per item and per combination, the filters read
// back into bound values, and qz-sql.
#include "database/procedures/ledgers/ledgerfilter.h"
#include "database/tests/postingfixture.h"
#include "platform/decimal/decimal.h"

#include <QProcess>
#include <gtest/gtest.h>

using namespace qz;
using namespace qz::testing;
namespace lf = qz::database::ledgerfilter;

namespace {

// Both take the same six arguments in the same order, so the tests can loop over the pair. Their
// results part when item rows are asked for: sp_WQ_AccountBal then gives a row per item,
// sp_WQ_AccountBal1 a row per combination.
const QString kBal = QStringLiteral("sp_WQ_AccountBal");
const QString kBal1 = QStringLiteral("sp_WQ_AccountBal1");

// Also the fixture of the trial balance and daily report tests. Its helpers insert plain rows and
// roll nothing up: a test must insert a posted balance for every level it expects to see. With a
// balance on 1002.02 alone, 1002 has no posted amounts.
class AccountBalTest : public PostingSetTest {
protected:
    // One text per row: code|level|leaf|detail|hsitem|item code|item name|fJ1 fJ2 fD2 fJ3 fD3|fYJ1 fYJ2 fYD2 fYJ3 fYD3.
    QStringList rows(const QString& proc, int posted, int hsxm, int currency = 0, const QString& sql = QString(),
                     int year = 2009, int period = 1)
    {
        // The order is year, period, posted, hsxm, currency, filter. The trial balance takes
        // currency, hsxm, posted instead, so an argument list can't be copied from one to the
        // other.
        const db::ProcResult r = c.call(proc, {year, period, posted, hsxm, currency, sql});
        // Keeps a missing record set apart from an empty one: the marker fails the comparison with
        // a readable text, while an empty record set gives an empty list.
        if (r.resultSets.isEmpty())
            return {QStringLiteral("<no record set>")};
        const db::Recordset& rs = r.resultSets.first();
        QStringList out;
        for (int i = 0; i < rs.count(); ++i) {
            QStringList base, yb;
            for (const char* f : {"fJ1", "fJ2", "fD2", "fJ3", "fD3"})
                base << rs.toDecimal(i, f).toString();
            for (const char* f : {"fYJ1", "fYJ2", "fYD2", "fYJ3", "fYD3"})
                yb << rs.toDecimal(i, f).toString();
            // On an account row the item code and item name are empty, which gives the three bars
            // before the amounts in the expected texts. The code must stay the first field, since
            // codes() cuts it out by position.
            out << QStringList{rs.text(i, "fAccountIdNumber"), rs.text(i, "fLevel"), rs.text(i, "fMX"),
                               rs.text(i, "fdetailid"), rs.text(i, "fHSItemId"), rs.text(i, "fItemNumber"),
                               rs.text(i, "fItemName"), base.join(' '), yb.join(' ')}
                       .join('|');
        }
        return out;
    }
    // Runs the report for period 1 of 2009 with posted balances alone, no item rows and currency
    // 0, and keeps the account codes in the order of the rows, so a filter test compares just
    // which accounts come through.
    QStringList codes(const QString& proc, const QString& sql)
    {
        QStringList out;
        for (const QString& r : rows(proc, 0, 0, 0, sql))
            out << r.section('|', 0, 0);
        return out;
    }

    // Inserts one balance row of 2009. The debit and credit also serve as the year's totals, so
    // the year columns equal the period's. The YB columns are the same amounts times ybFactor: 680
    // with 0.15 gives 102.
    void balance(qint64 account, const QString& beg, const QString& in, const QString& out, qint64 currency = 1,
                 qint64 detail = 0, int period = 1, const QString& ybFactor = QStringLiteral("1"))
    {
        auto yb = [&](const QString& v) {
            return (Decimal::fromVariant(v) * Decimal::fromVariant(ybFactor)).toString();
        };
        // Both closing balances are stored as 0 whatever the other amounts are, so an expected
        // value must come from the opening balance and the movements.
        c.execute("INSERT INTO tblAccountBal (fYear, fPeriod, fAccountId, fCurrencyId, fDetailId, fBegBal, fInAmount, "
                  "fOutAmount, fYearInAmount, fYearOutAmount, fEndBal, fBegBalYB, fInAmountYB, fOutAmountYB, "
                  "fYearInAmountYB, fYearOutAmountYB, fEndBalYB) VALUES (2009, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0, ?, ?, ?, ?, ?, 0)",
                  {period, account, currency, detail, beg, in, out, in, out, yb(beg), yb(in), yb(out), yb(in), yb(out)});
    }

    // Inserts an account marked as a leaf, even when a test adds another below it. It names itself
    // as parent and root, and still 10_1 shows the amounts of 10_1.01 in the daily report:
    // ancestors are not found through these two columns.
    void account(qint64 id, const QString& code, int level, int locked = 0)
    {
        c.execute("INSERT INTO tblAccount (fItemId, fNumber, fName, fLevel, fDetail, fParentId, fRootId, fGroupId, fDC, "
                  "fAdjustRate, fIsLock, fStatus, fCheckerId, fFullName, fUnitGroupId, fMeasureUnitId, f1, f2, f3, f4, "
                  "f5, f6, fHelpNumber, fCurrencyId, fDetailId) "
                  "VALUES (?, ?, ?, ?, 1, ?, ?, 101, 1, 0, ?, 0, 0, ?, 0, 0, 0, 0, 0, 0, 0, 0, '', 1, 0)",
                  {id, code, QStringLiteral("科目") + code, level, id, id, locked, code});
    }

    // Items 甲公司 (class 1, C01), 销售部 (class 5, D01), 乙公司 (class 1,
    // C02); combination 7 of 甲公司 and 销售部, 8 of 甲公司, 9 of 乙公司.
    void items()
    {
        c.execute("INSERT INTO tblItem (fItemId, fNumber, fName, fFullName, fShortNumber, fItemClassId, fParentId, "
                  "fIsDetail, fDepth, fIsLock) VALUES (31, 'C01', '甲公司', '甲公司', 'C01', 1, 0, 1, 1, 0), "
                  "(32, 'D01', '销售部', '销售部', 'D01', 5, 0, 1, 1, 0), (33, 'C02', '乙公司', '乙公司', 'C02', 1, 0, 1, 1, 0)");
        // One row per item of a combination. The fDetailId here is the value that balance() takes
        // as detail and that a voucher line carries in .detail, so items() has to run before a
        // report is asked to show items.
        c.execute("INSERT INTO tblItemDetailV (fDetailId, fItemClassId, fItemId) VALUES (7, 1, 31), (7, 5, 32), "
                  "(8, 1, 31), (9, 1, 33)");
    }
};

TEST_F(AccountBalTest, PostedBalancesAndThePeriodsUnpostedLinesOnTheLeafAndItsAncestors)
{
    // The same 500 on the leaf and on both ancestors, as nothing here derives 1002 or 1002.01 from
    // 1002.01.03.
    balance(kBankIcbc3, "500", "0", "0");
    balance(kBankIcbc, "500", "0", "0");
    balance(kBank, "500", "0", "0");
    // Period 2 gets its own opening balance of 500 without movements, so the period 2 case has
    // rows to show and would reveal an amount carried over from the voucher of period 1.
    balance(kBankIcbc3, "500", "0", "0", 1, 0, 2);
    balance(kBankIcbc, "500", "0", "0", 1, 0, 2);
    balance(kBank, "500", "0", "0", 1, 0, 2);
    Header h{.number = 1, .status = 0};
    // Debits the bank account and credits cash with 80. Cash has no balance row, so 1001 appears
    // in the report just when unposted vouchers are counted.
    pair(h, kBankIcbc3, kCash, "80");
    Header cancelled{.number = 2, .status = 0, .cancellation = 1};
    // The 1000 of the cancelled voucher is in no expected row, even where unposted vouchers count.
    pair(cancelled, kBankIcbc3, kCash, "1000");
    Header posted{.number = 3, .posted = 1};
    pair(posted, kBankIcbc3, kCash, "7"); // already in the balances: never twice

    struct Case {
        const char* what;
        int posted;
        int period;
        QStringList want;
    } cases[] = {
        {"posted only", 0, 1,
         {"1002|1|0|0|0|||500 0 0 0 0|500 0 0 0 0", "1002.01|2|0|0|0|||500 0 0 0 0|500 0 0 0 0",
          "1002.01.03|3|1|0|0|||500 0 0 0 0|500 0 0 0 0"}},
        {"with unposted", 1, 1,
         {"1001|1|1|0|0|||0 0 80 0 80|0 0 80 0 80", "1002|1|0|0|0|||500 80 0 80 0|500 80 0 80 0",
          "1002.01|2|0|0|0|||500 80 0 80 0|500 80 0 80 0", "1002.01.03|3|1|0|0|||500 80 0 80 0|500 80 0 80 0"}},
        // The unposted voucher of period 1 is not in period 2's opening.
        {"next period", 1, 2,
         {"1002|1|0|0|0|||500 0 0 0 0|500 0 0 0 0", "1002.01|2|0|0|0|||500 0 0 0 0|500 0 0 0 0",
          "1002.01.03|3|1|0|0|||500 0 0 0 0|500 0 0 0 0"}},
        {"no period", 1, 7, {}},
    };
    // Without item rows both procedures must give the same rows. The unposted 80 goes into the
    // period's and the year's debit, fJ2 and fJ3, and leaves the opening 500 in fJ1 alone. Period
    // 7 has neither balances nor vouchers, so the list is empty.
    for (const Case& k : cases)
        for (const QString& proc : {kBal, kBal1})
            EXPECT_EQ(rows(proc, k.posted, 0, 0, QString(), 2009, k.period), k.want) << k.what << ' ' << proc.toStdString();
}

TEST_F(AccountBalTest, CurrencyZeroSumsEveryCurrencyOneAndAForeignTakeTheirOwnRows)
{
    balance(kBankAbc, "100", "10", "0", 1);
    // In currency 2 the plain amounts are 680 and 68 and the YB amounts, at 0.15, are 102 and
    // 10.2. The differing pairs show whether a report mixes up the two sets of columns.
    balance(kBankAbc, "680", "68", "0", 2, 0, 1, "0.15");
    Header h{.number = 1, .status = 0};
    // The bank line is 34 in the plain amounts and 5 in currency 2. The cash line names no
    // currency and shows up under currency 1.
    voucher(h, {Line{kBankAbc, "34", "0", 2, "5"}, Line{kCash, "0", "34"}});

    struct Case {
        int currency;
        QStringList want;
    } cases[] = {
        {0,
         {"1001|1|1|0|0|||0 0 34 0 34|0 0 34 0 34", "1002|1|0|0|0|||0 34 0 34 0|0 5 0 5 0",
          "1002.02|2|1|0|0|||780 112 0 112 0|202 25.2 0 25.2 0"}},
        {1, {"1001|1|1|0|0|||0 0 34 0 34|0 0 34 0 34", "1002.02|2|1|0|0|||100 10 0 10 0|100 10 0 10 0"}},
        {2, {"1002|1|0|0|0|||0 34 0 34 0|0 5 0 5 0", "1002.02|2|1|0|0|||680 102 0 102 0|102 15.2 0 15.2 0"}},
        {-1, {}},
    };
    // Currency 0 adds up the rows of 1002.02: opening 100 + 680 = 780, debit 10 + 68 + 34 = 112,
    // and in YB 100 + 102 = 202 and 10 + 10.2 + 5 = 25.2. For currency 2 the debit is 68 + 34 =
    // 102. Currency 1 has no 1002 row, as that account gets nothing but the foreign line. An
    // unknown currency gives no rows, not an error.
    for (const Case& k : cases)
        EXPECT_EQ(rows(kBal1, 1, 0, k.currency), k.want) << k.currency;
}

TEST_F(AccountBalTest, ItemRowsPerItemAndPerCombination)
{
    items();
    // The balances stand on combinations, with no row for detail 0, so the account row of 1002.02
    // has to be summed from them: debit 100 plus the voucher's 5, credit 40.
    balance(kBankAbc, "0", "100", "0", 1, 7);
    balance(kBankAbc, "0", "0", "40", 1, 9);
    Header h{.number = 1, .status = 0};
    // Combination 8 has no posted balance. It comes into the reports through this unposted line
    // alone, and so is missing from the posted-only calls further down.
    voucher(h, {Line{.account = kBankAbc, .debit = "5", .detail = 8}, Line{.account = kCash, .credit = "5"}});

    // The two-item combination 7 counts under both of its items.
    EXPECT_EQ(rows(kBal, 1, 1),
              QStringList({"1001|1|1|0|0|||0 0 5 0 5|0 0 5 0 5", "1002|1|0|0|0|||0 5 0 5 0|0 5 0 5 0",
                           "1002.02|2|1|0|0|||0 105 40 105 40|0 105 40 105 40",
                           "1002.02|2|1|1|31|C01|甲公司|0 105 0 105 0|0 105 0 105 0",
                           "1002.02|2|1|1|33|C02|乙公司|0 0 40 0 40|0 0 40 0 40",
                           "1002.02|2|1|1|32|D01|销售部|0 100 0 100 0|0 100 0 100 0"}));
    // Here the item rows add up to the account row: 100 + 5 = 105 debit and 40 credit. Per item
    // they don't: C01 has 100 + 5 = 105 and D01 the same 100 again, 205 in all. A combination row
    // carries its id in fdetailid, 0 in fHSItemId, and its items joined into the name.
    EXPECT_EQ(rows(kBal1, 1, 1),
              QStringList({"1001|1|1|0|0|||0 0 5 0 5|0 0 5 0 5", "1002|1|0|0|0|||0 5 0 5 0|0 5 0 5 0",
                           "1002.02|2|1|0|0|||0 105 40 105 40|0 105 40 105 40",
                           "1002.02|2|1|7|0||/[C01]甲公司/[D01]销售部|0 100 0 100 0|0 100 0 100 0",
                           "1002.02|2|1|8|0||/[C01]甲公司|0 5 0 5 0|0 5 0 5 0",
                           "1002.02|2|1|9|0||/[C02]乙公司|0 0 40 0 40|0 0 40 0 40"}));
    // The item class: 0 on an account row, the item's class or 1 on an item row;
    // no such column without item rows.
    const db::Recordset perItem = c.call(kBal, {2009, 1, 0, 1, 0, QString()}).resultSets.first();
    QStringList classes;
    for (int i = 0; i < perItem.count(); ++i)
        classes << perItem.text(i, "fitemclassid");
    // The rows are 1002.02 itself, then C01, C02 and D01 in order of item code.
    EXPECT_EQ(classes, QStringList({"0", "1", "1", "5"})); // posted only: 1001 has no row
    const db::Recordset perCombination = c.call(kBal1, {2009, 1, 0, 1, 0, QString()}).resultSets.first();
    // Row 0 is the account row, so row 1 is combination 7. It reports class 1 although it holds
    // items of classes 1 and 5.
    EXPECT_EQ(perCombination.text(1, "fitemclassid"), "1");
    EXPECT_EQ(c.call(kBal, {2009, 1, 0, 0, 0, QString()}).resultSets.first().indexOf("fitemclassid"), -1);
    // Without item rows: account rows only, whichever procedure.
    EXPECT_EQ(rows(kBal, 1, 0).size(), 3);
    EXPECT_EQ(rows(kBal1, 1, 0).size(), 3);
}

TEST_F(AccountBalTest, TheFilterBindsItsValues)
{
    // The quote checks that a code travels through the filter text and back as a value. Being
    // disabled, the same account also checks the fIsLock condition.
    account(9101, "1002.01.04'", 3, 1); // a quote in the code, disabled
    balance(9101, "1", "0", "0");
    balance(kBankIcbc3, "2", "0", "0");
    balance(kBankIcbc, "3", "0", "0");
    balance(kBank, "4", "0", "0");
    // Neither the parent 6001 nor anything else above this account gets a balance, so 6001.01 is
    // the one revenue code expected.
    balance(kRevenueA, "-5", "0", "0");

    using lf::balanceFilterText;
    // The arguments of balanceFilterText are lower code, upper code, whether disabled accounts are
    // included, and lowest and highest level. An empty code sets no bound, and blanks around a
    // code are dropped. An empty filter text lets the disabled account through as well.
    struct Case {
        QString sql;
        const char* want;
    } cases[] = {
        {balanceFilterText("", "", true, 1, 9), "1002 1002.01 1002.01.03 1002.01.04' 6001.01"},
        {balanceFilterText("", "", false, 1, 9), "1002 1002.01 1002.01.03 6001.01"},
        {balanceFilterText("1002.01.04'", "1002.01.04'", true, 1, 9), "1002.01.04'"},
        // An upper bound leaves out the sub-accounts of the bound's account.
        {balanceFilterText(" 1002 ", "1002.01", true, 1, 9), "1002 1002.01"},
        {balanceFilterText("", "", true, 2, 2), "1002.01 6001.01"},
        {QString(), "1002 1002.01 1002.01.03 1002.01.04' 6001.01"},
        // Blanks and letter case are free; the disabled quoted code is left out.
        {" AND ( B.FNUMBER >= '1002.01.04''' )  and b.fislock=0", "6001.01"},
    };
    // In the last case 1002.01.04' meets the lower bound but falls to the fIsLock condition, which
    // leaves 6001.01.
    for (const Case& k : cases)
        EXPECT_EQ(codes(kBal1, k.sql).join(' '), k.want) << k.sql.toStdString();
    // Pins the exact text, since the procedures accept just the forms they know: the quote is
    // doubled, the missing upper code adds no condition, and the blanks are part of the
    // expectation.
    EXPECT_EQ(balanceFilterText("a'b", "", false, 1, 2),
              " and ( b.fNumber >= 'a''b'  ) " " and b.fIsLock=0 " " and (b.fLevel>=1 and b.fLevel<=2)");

    // Anything else is refused before a statement runs.
    const QStringList refused{
        QStringLiteral("' and 1=1"),
        QStringLiteral(" and 1=1"),
        QStringLiteral(" and ( b.fNumber >= '1' ) ; delete from tblAccount --"),
        QStringLiteral(" and ( b.fNumber >= '1' or 1=1 ) "),
        QStringLiteral(" and (c.fNumber>='1')"), // the general ledger's alias
        QStringLiteral(" and b.fIsLock=1 "),
        QStringLiteral(" and (b.fLevel>=1 and b.fLevel<=x)"),
    };
    for (const QString& sql : refused)
        for (const QString& proc : {kBal, kBal1})
            EXPECT_THROW(c.call(proc, {2009, 1, 0, 0, 0, sql}), db::DbError) << sql.toStdString();
    // One of the refused texts carries a delete from tblAccount; the account still being there
    // shows that it did not run.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM tblAccount WHERE fItemId = 9101"), "1");
}

const QString kSX = QStringLiteral("sp_WQ_SXBalance");
const QString kSX1 = QStringLiteral("sp_WQ_SXBalance1");

// code|detail|class|item code|item name|fBegBal fJF fDF|fYBBegBal fYBJF fYBDF|level|leaf
QStringList trial(db::Connection& c, const QString& proc, int currency, int hsxm, int posted, const QString& sql = {},
                  int period = 1)
{
    // Currency, hsxm and posted stand in this order here. Swapping currency and posted raises no
    // type error, as both are integers, but asks for another report.
    const db::Recordset rs = c.call(proc, {2009, period, currency, hsxm, posted, sql}).resultSets.first();
    QStringList out;
    for (int i = 0; i < rs.count(); ++i) {
        QStringList base, yb;
        for (const char* f : {"fBegBal", "fJF", "fDF"})
            base << rs.toDecimal(i, f).toString();
        for (const char* f : {"fYBBegBal", "fYBJF", "fYBDF"})
            yb << rs.toDecimal(i, f).toString();
        // The field order is not that of rows(): the detail id and the item class come right after
        // the code, level and leaf flag come last.
        out << QStringList{rs.text(i, "fAccountIdNumber"), rs.text(i, "fDetailId"), rs.text(i, "fitemclassid"),
                           rs.text(i, "fItemNumber"), rs.text(i, "fItemName"), base.join(' '), yb.join(' '),
                           rs.text(i, "flevel"), rs.text(i, "fmx")}
                   .join('|');
    }
    return out;
}

// The vouchers differ in one respect each (unposted, cancelled, posted, later, with items), and
// their amounts are distinct, so a wrong sum tells which voucher was wrongly counted or left out.
TEST_F(AccountBalTest, TrialBalanceOpeningPeriodAndUnpostedLinesOfThePeriod)
{
    // Has to be called before the Header named items below, which hides this function for the rest
    // of the test.
    items();
    balance(kBankIcbc3, "500", "30", "10");
    balance(kBankIcbc, "500", "30", "10");
    balance(kBank, "500", "30", "10");
    // The opening balance is negative and in currency 2, with half the amount in YB: -8 and -4.
    balance(kBankAbc, "-8", "0", "0", 2, 0, 1, "0.5");
    Header h{.number = 1, .status = 0};
    pair(h, kBankIcbc3, kCash, "80");
    Header cancelled{.number = 2, .status = 0, .cancellation = 1};
    pair(cancelled, kBankIcbc3, kCash, "1000");
    Header posted{.number = 3, .posted = 1};
    pair(posted, kBankIcbc3, kCash, "7");
    Header later{.number = 4, .date = QDate(2009, 2, 3), .status = 0};
    // Dated in February, so its 9 must not be in the report of period 1: 1002.01.03 shows 30 + 80
    // = 110.
    pair(later, kBankIcbc3, kCash, "9");
    Header items{.number = 5, .status = 0};
    voucher(items, {Line{.account = kBankAbc, .debit = "100", .detail = 7}, Line{.account = kCash, .credit = "100"}});

    // The arguments of trialBalanceFilterText are whether disabled accounts are included, whether
    // leaves alone are shown, and the highest level. The level limit cuts rows, not sums: at level
    // 2 the row 1002.01.03 is gone, yet 1002.01 keeps its 110. Item rows go with their account, so
    // at level 1 there are none.
    struct Case {
        const char* what;
        QString proc;
        int currency, hsxm, posted;
        QString sql;
        QStringList want;
    } cases[] = {
        {"posted only", kSX1, 0, 0, 0, {},
         {"1002|0|0|||500 30 10|500 30 10|1|0", "1002.01|0|0|||500 30 10|500 30 10|2|0",
          "1002.01.03|0|0|||500 30 10|500 30 10|3|1", "1002.02|0|0|||-8 0 0|-4 0 0|2|1"}},
        {"with unposted", kSX1, 1, 0, 1, {},
         {"1001|0|0|||0 0 180|0 0 180|1|1", "1002|0|0|||500 210 10|500 210 10|1|0",
          "1002.01|0|0|||500 110 10|500 110 10|2|0", "1002.01.03|0|0|||500 110 10|500 110 10|3|1",
          "1002.02|0|0|||0 100 0|0 100 0|2|1"}},
        {"foreign", kSX, 2, 0, 1, {}, {"1002.02|0|0|||-8 0 0|-4 0 0|2|1"}},
        {"per item", kSX, 1, 1, 1, lf::trialBalanceFilterText(false, true, 9),
         {"1001|0|0|||0 0 180|0 0 180|1|1", "1002.01.03|0|0|||500 110 10|500 110 10|3|1",
          "1002.02|0|0|||0 100 0|0 100 0|2|1", "1002.02|1|1|C01|甲公司|0 100 0|0 100 0|2|1",
          "1002.02|1|5|D01|销售部|0 100 0|0 100 0|2|1"}},
        {"per combination, level 1", kSX1, 1, 1, 1, lf::trialBalanceFilterText(true, false, 1),
         {"1001|0|0|||0 0 180|0 0 180|1|1", "1002|0|0|||500 210 10|500 210 10|1|0"}},
        {"per combination", kSX1, 0, 1, 1, lf::trialBalanceFilterText(true, false, 2),
         {"1001|0|0|||0 0 180|0 0 180|1|1", "1002|0|0|||500 210 10|500 210 10|1|0",
          "1002.01|0|0|||500 110 10|500 110 10|2|0", "1002.02|0|0|||-8 100 0|-4 100 0|2|1",
          "1002.02|7|1||/[C01]甲公司/[D01]销售部|0 100 0|0 100 0|2|1"}},
    };
    // With unposted vouchers 1002 has 30 + 80 + 100 = 210 debit and cash 80 + 100 = 180 credit.
    // For currency 2 there is no 1002 row, since the foreign balance stands on 1002.02 alone.
    for (const Case& k : cases)
        EXPECT_EQ(trial(c, k.proc, k.currency, k.hsxm, k.posted, k.sql), k.want) << k.what;
    EXPECT_EQ(lf::trialBalanceFilterText(false, false, 3), " and b.fIsLock=0  and b.fLevel<=3");
    EXPECT_THROW(c.call(kSX, {2009, 1, 0, 0, 0, " and b.fLevel<=3 or 1=1"}), db::DbError);
    // The same form of code condition is accepted by the balance sheet. The trial balance refuses
    // it: each report has its own set of accepted conditions.
    EXPECT_THROW(c.call(kSX1, {2009, 1, 0, 0, 0, " and ( b.fNumber >= '1' ) "}), db::DbError);
}

TEST_F(AccountBalTest, TrialBalanceLeavesOutDisabledAccountsUnlessAsked)
{
    account(9101, "1002.01.04", 3, 1);
    balance(9101, "1", "0", "0");
    // The disabled account holds the sole balance, so the filter leaves nothing, not even a row
    // for an ancestor.
    EXPECT_TRUE(trial(c, kSX1, 0, 0, 0, lf::trialBalanceFilterText(false, false, 9)).isEmpty());
    EXPECT_EQ(trial(c, kSX1, 0, 0, 0, lf::trialBalanceFilterText(true, true, 9)),
              QStringList{"1002.01.04|0|0|||1 0 0|1 0 0|3|1"});
}

const QString kDaily = QStringLiteral("sp_WQ_dailyAccount");
const QString kDaily2 = QStringLiteral("sp_WQ_dailyAccount2");

// code|detail|item|begin|earlier debit credit|day debit credit|f1|f2
QStringList daily(db::Connection& c, const QString& proc, const QVariant& day, int posted, int hsxm = 0,
                  int currency = 0, const QString& sql = {})
{
    // The daily report takes a date where the other two take year and period, so it has five
    // arguments. The day is a QVariant because both a date and a text are passed.
    const db::Recordset rs = c.call(proc, {day, posted, hsxm, currency, sql}).resultSets.first();
    QStringList out;
    for (int i = 0; i < rs.count(); ++i) {
        auto d = [&](const char* f) { return rs.toDecimal(i, f).toString(); };
        // f1 and f2 are the numbers of debit and credit lines of the day. NULL is kept apart from
        // 0: an account without any line that day has NULL in both, one with debits alone has 0 in
        // f2.
        out << QStringList{rs.text(i, "fNumber"), rs.text(i, "fdetailid"), rs.text(i, "fItemName"), d("fBegBal"),
                           d("fJF1") + " " + d("fDF1"), d("fJF2") + " " + d("fDF2"),
                           rs.isNull(i, "f1") ? "NULL" : rs.text(i, "f1"), rs.isNull(i, "f2") ? "NULL" : rs.text(i, "f2")}
                   .join('|');
    }
    return out;
}

TEST_F(AccountBalTest, DailyReportOpeningEarlierDaysAndTheDay)
{
    // The 999 of debit and credit must not turn up in the report: from the balance row it takes
    // the opening 500, and the earlier days' amounts come from the vouchers.
    balance(kBankIcbc3, "500", "999", "999");
    balance(kBankIcbc, "500", "999", "999");
    balance(kBank, "500", "999", "999");
    Header early{.number = 1, .date = QDate(2009, 1, 5), .posted = 1};
    pair(early, kBankIcbc3, kCash, "30");
    Header earlyUnposted{.number = 2, .date = QDate(2009, 1, 6), .status = 0};
    pair(earlyUnposted, kBankIcbc3, kCash, "4");
    Header today{.number = 3, .date = QDate(2009, 1, 20), .posted = 1};
    // Three lines on one account: the day's debit is 100 + 60 = 160 from 2 lines, the credit 25
    // from 1 line. Cash balances the voucher with 160 - 25 = 135.
    voucher(today, {Line{kBankIcbc3, "100", "0"}, Line{kBankIcbc3, "60", "0"}, Line{kBankIcbc3, "0", "25"},
                    Line{kCash, "0", "135"}});
    Header todayUnposted{.number = 4, .date = QDate(2009, 1, 20), .status = 0};
    // On another bank account, so 1002 sums both: with unposted vouchers its debit is 160 + 2 =
    // 162 from 3 lines.
    pair(todayUnposted, kBankAbc, kCash, "2");
    // Posted and still left out: cancellation counts whether or not the voucher is posted.
    Header cancelled{.number = 5, .date = QDate(2009, 1, 20), .posted = 1, .cancellation = 1};
    pair(cancelled, kBankIcbc3, kCash, "1000");
    Header lastYear{.number = 6, .date = QDate(2008, 12, 20), .status = 0, .year = 2008, .period = 12};
    // Shows up just in the case that asks for its own day. It must not reach the earlier amounts
    // of January 2009, which stay at 30 + 4 = 34.
    pair(lastYear, kBankIcbc3, kCash, "77");

    struct Case {
        const char* what;
        QVariant day;
        int posted;
        QStringList want;
    } cases[] = {
        {"posted only", QDate(2009, 1, 20), 0,
         {"1001|0||0|0 30|0 135|0|1", "1002|0||500|30 0|160 25|2|1", "1002.01|0||500|30 0|160 25|2|1",
          "1002.01.03|0||500|30 0|160 25|2|1"}},
        {"unposted too, the date as text", QStringLiteral("2009-01-20"), 1,
         {"1001|0||0|0 34|0 137|0|2", "1002|0||500|34 0|162 25|3|1", "1002.01|0||500|34 0|160 25|2|1",
          "1002.01.03|0||500|34 0|160 25|2|1", "1002.02|0||0|0 0|2 0|1|0"}},
        // The first day of the period: the opening balance only before it.
        {"first day", QDate(2009, 1, 1), 1,
         {"1002|0||500|0 0|0 0|NULL|NULL", "1002.01|0||500|0 0|0 0|NULL|NULL",
          "1002.01.03|0||500|0 0|0 0|NULL|NULL"}},
        // A day no period holds: its own lines only.
        {"no period", QDate(2008, 12, 20), 1,
         {"1001|0||0|0 0|0 77|0|1", "1002|0||0|0 0|77 0|1|0", "1002.01|0||0|0 0|77 0|1|0",
          "1002.01.03|0||0|0 0|77 0|1|0"}},
    };
    for (const Case& k : cases)
        for (const QString& proc : {kDaily, kDaily2})
            EXPECT_EQ(daily(c, proc, k.day, k.posted), k.want) << k.what << ' ' << proc.toStdString();
    // A text that is no date raises an error instead of giving an empty report.
    EXPECT_THROW(c.call(kDaily, {"2009-13-01", 0, 0, 0, QString()}), db::DbError);
}

TEST_F(AccountBalTest, DailyReportItemsCurrencyAndFilter)
{
    items();
    account(9001, "10_1", 1);
    account(9002, "10_1.01", 2);
    Header h{.number = 1, .date = QDate(2009, 1, 20), .posted = 1};
    // 100 in the plain amounts and 15 in currency 2, on the two-item combination. The credit line
    // has no currency of its own, so the report for currency 2 has no 10_1 rows.
    voucher(h, {Line{.account = kBankAbc, .debit = "100", .currency = 2, .fc = "15", .detail = 7},
                Line{.account = 9002, .credit = "100"}});
    const QDate day(2009, 1, 20);
    EXPECT_EQ(daily(c, kDaily, day, 0, 1),
              QStringList({"1002|0||0|0 0|100 0|1|0", "1002.02|0||0|0 0|100 0|1|0", "1002.02|1|甲公司|0|0 0|100 0|1|0",
                           "1002.02|1|销售部|0|0 0|100 0|1|0", "10_1|0||0|0 0|0 100|0|1", "10_1.01|0||0|0 0|0 100|0|1"}));
    EXPECT_EQ(daily(c, kDaily2, day, 0, 1, 2),
              QStringList({"1002|0||0|0 0|100 0|1|0", "1002.02|0||0|0 0|100 0|1|0",
                           "1002.02|7|/[C01]甲公司/[D01]销售部|0|0 0|100 0|1|0"}));
    const db::Recordset yb = c.call(kDaily2, {day, 0, 0, 2, QString()}).resultSets.first();
    // Row 0 is the ancestor 1002: it carries the foreign amount 15 up from 1002.02, where fJF2 has
    // 100.
    EXPECT_EQ(yb.toDecimal(0, "fYBJF2").toString(), "15");
    // As with the balance sheet's item class, the item column is absent when no item rows are
    // asked for.
    EXPECT_EQ(yb.indexOf("fHSItemId"), -1);

    // Hides the fixture's codes(), which knows the balance sheet procedures; this one runs the
    // daily report for the test's day.
    auto codes = [&](const QString& sql) {
        QStringList out;
        for (const QString& r : daily(c, kDaily2, day, 0, 0, 0, sql))
            out << r.section('|', 0, 0);
        return out.join(' ');
    };
    using lf::dailyFilterText;
    // "10_1" as the lower code: "_" is no wildcard, 1001 and 1002 sort below it.
    EXPECT_EQ(codes(dailyFilterText("10_1", "", true, 1, 9, false)), "10_1 10_1.01");
    // Lower and upper code the same: the account and every account below it.
    EXPECT_EQ(codes(dailyFilterText("1002", "1002", true, 1, 9, false)), "1002 1002.02");
    // The upper code takes in its sub-accounts, unlike in the balance sheet's filter. 1002 itself
    // drops out because the levels start at 2.
    EXPECT_EQ(codes(dailyFilterText("", "1002", true, 2, 9, false)), "1002.02");
    // A level range turned round, 2 to 1, matches nothing and is not an error.
    EXPECT_EQ(codes(dailyFilterText("", "", true, 2, 1, false)), "");
    // The last argument adds the condition on the day's amounts, so that accounts without movement
    // that day are left out.
    EXPECT_EQ(dailyFilterText("a'b", "", false, 1, 2, true),
              " and ( b.fNumber >= 'a''b' or b.fNumber like 'a''b%') " " and b.fIsLock=0 "
              " and (b.fLevel>=1 and b.fLevel<=2)" " and (A.fJF2<>0 or A.fDF2<>0) ");
    EXPECT_THROW(c.call(kDaily, {day, 0, 0, 0, " and ( b.fNumber >= '1' or 1=1) "}), db::DbError);
}

TEST_F(AccountBalTest, QzSqlExecutesBothProcedures)
{
    // The sole balance, on 1002, gives each of the six reports below exactly one row to print.
    balance(kBank, "4", "1.5", "0");
    c.close();
    QProcess p;
    // Needs QZ_PROGRAM_DIR set to the directory of qz-sql. All six procedures run in one batch,
    // with hsxm and posted varied between the two of a pair.
    p.start(qEnvironmentVariable("QZ_PROGRAM_DIR") + "/qz-sql",
            {"-S", server.serverName(), "-d", "qztest", "-U", server.user(), "-P", server.password(), "-Q",
             "EXEC sp_WQ_AccountBal 2009, 1, 1, 0, 0, ''; EXEC sp_WQ_AccountBal1 2009, 1, 0, 1, 1, ''; "
             "EXEC sp_WQ_SXBalance 2009, 1, 0, 0, 1, ''; EXEC sp_WQ_SXBalance1 2009, 1, 1, 1, 0, ''; "
             "EXEC sp_WQ_dailyAccount '2009-01-01', 0, 0, 0, ''; EXEC sp_WQ_dailyAccount2 '2009-01-01', 1, 1, 0, ''"});
    // Stops the test here if the program hasn't ended within 60 seconds; the exit code and output
    // would mean nothing before that.
    ASSERT_TRUE(p.waitForFinished(60000));
    const QString out = QString::fromUtf8(p.readAllStandardOutput());
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    // 银行存款 is the name of account 1002: one row in each of six record sets makes six.
    EXPECT_EQ(out.count("银行存款"), 6) << out.toStdString();
    EXPECT_TRUE(out.contains("fitemclassid")) << out.toStdString();
    EXPECT_TRUE(out.contains("fBegBalYB")) << out.toStdString();
    EXPECT_TRUE(out.contains("fAccountIdNumber\tfAccountIdname\tfItemNumber\tfItemName\tfLevel\tfMX")) << out.toStdString();
}

} // namespace
