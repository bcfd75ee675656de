// The general ledger's procedures sp_WQ_AccountSum and sp_WQ_AccountSum1:
// posted balances and the period's unposted vouchers per account, item
// records per item and per combination, the filter fragments read back into
// bound values, and the read that takes no write lock.
#include "database/procedures/ledgers/ledgerfilter.h"
#include "database/tests/postingfixture.h"

#include <QProcess>
#include <gtest/gtest.h>

using namespace qz;
using namespace qz::testing;
namespace lf = qz::database::ledgerfilter;

namespace {

// Fixture for both procedures: the helpers write balances, accounts and items straight into the
// tables through the connection c, and sums() turns a record set into one string per record. A
// whole answer, its order included, is then checked by one list comparison.
class AccountSumTest : public PostingSetTest {
protected:
    // One text per record: code|detail|class|hsitem|item code|item name|f1..f5|y1..y5.
    QStringList sums(const QString& proc, int posted, int detail, int currency = 0, const QString& sql = QString(),
                     const QString& sql2 = QString(), int year = 2009, int period = 1)
    {
        // The procedures take year and period first. The helper puts them last because they have
        // defaults, so most tests leave them at January 2009.
        const db::ProcResult r = c.call(proc, {year, period, posted, detail, currency, sql, sql2});
        QStringList out;
        // A marker text keeps "no record set at all" apart from "a record set without records",
        // which comes back as an empty list. Tests rely on both answers.
        if (r.resultSets.isEmpty())
            return {QStringLiteral("<no record set>")};
        const db::Recordset& rs = r.resultSets.first();
        for (int i = 0; i < rs.count(); ++i) {
            // Account records have empty item number and name, which gives the run of bars in
            // "1001|0|0|0|||0|...".
            QStringList cells{rs.text(i, "fAccountIdNumber"), rs.text(i, "fDetailId"), rs.text(i, "fItemClassId"),
                              rs.text(i, "fHSItemId"), rs.text(i, "fItemNumber"), rs.text(i, "fItemName")};
            // f1 to f5 are opening balance, period debit and credit, then year debit and credit,
            // in base currency; y1 to y5 are the same five in transaction currency. An opening 500
            // with an unposted debit of 80 reads 500|80|0|80|0.
            for (const char* f : {"f1", "f2", "f3", "f4", "f5", "y1", "y2", "y3", "y4", "y5"})
                cells << rs.toDecimal(i, f).toString();
            out << cells.join('|');
        }
        return out;
    }

    // A balance row of period 1 of 2009.
    void balance(qint64 account, const QString& beg, const QString& in, const QString& out, qint64 currency = 1,
                 qint64 detail = 0, int period = 1)
    {
        // The three figures are bound several times: the year amounts repeat the period's, and the
        // YB columns repeat the base ones. A test that needs other transaction amounts must update
        // the row afterwards. The closing balances stay 0 whatever is passed.
        c.execute("INSERT INTO tblAccountBal (fYear, fPeriod, fAccountId, fCurrencyId, fDetailId, fBegBal, fInAmount, "
                  "fOutAmount, fYearInAmount, fYearOutAmount, fEndBal, fBegBalYB, fInAmountYB, fOutAmountYB, "
                  "fYearInAmountYB, fYearOutAmountYB, fEndBalYB) VALUES (2009, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0, ?, ?, ?, ?, ?, 0)",
                  {period, account, currency, detail, beg, in, out, in, out, beg, in, out, in, out});
    }

    void account(qint64 id, const QString& code, int level, int locked = 0)
    {
        // The account's own id is bound as both parent and root, so the parent link leads nowhere.
        // Only the code can tell which accounts stand above it.
        c.execute("INSERT INTO tblAccount (fItemId, fNumber, fName, fLevel, fDetail, fParentId, fRootId, fGroupId, fDC, "
                  "fAdjustRate, fIsLock, fStatus, fCheckerId, fFullName, fUnitGroupId, fMeasureUnitId, f1, f2, f3, f4, "
                  "f5, f6, fHelpNumber, fCurrencyId, fDetailId) "
                  "VALUES (?, ?, ?, ?, 1, ?, ?, 101, 1, 0, ?, 0, 0, ?, 0, 0, 0, 0, 0, 0, 0, 0, '', 1, 0)",
                  {id, code, QStringLiteral("科目") + code, level, id, id, locked, code});
    }

    // Items 甲公司 (class 1, C01) and 销售部 (class 5, D01); combination 7 of
    // both, 8 of 甲公司 alone, 9 of 乙公司 (class 1, C02) alone.
    void items()
    {
        c.execute("INSERT INTO tblItem (fItemId, fNumber, fName, fFullName, fShortNumber, fItemClassId, fParentId, "
                  "fIsDetail, fDepth, fIsLock) VALUES (31, 'C01', '甲公司', '甲公司', 'C01', 1, 0, 1, 1, 0), "
                  "(32, 'D01', '销售部', '销售部', 'D01', 5, 0, 1, 1, 0), (33, 'C02', '乙公司', '乙公司', 'C02', 1, 0, 1, 1, 0)");
        // Combination 7 takes two rows, one per item. An amount booked on it therefore belongs to
        // 甲公司 and to 销售部 at once.
        c.execute("INSERT INTO tblItemDetailV (fDetailId, fItemClassId, fItemId) VALUES (7, 1, 31), (7, 5, 32), "
                  "(8, 1, 31), (9, 1, 33)");
    }
};

const QString kSum = QStringLiteral("sp_WQ_AccountSum");
const QString kSum1 = QStringLiteral("sp_WQ_AccountSum1");

TEST_F(AccountSumTest, UnpostedLineReachesItsAccountAndBothAncestorsInThePeriodOnly)
{
    // Each level gets its own balance row because stored balances are taken as they stand and not
    // added up to the parents. Only the unposted lines are carried up by the procedure.
    balance(kBankIcbc3, "500", "0", "0");
    balance(kBankIcbc, "500", "0", "0");
    balance(kBank, "500", "0", "0");
    Header h{.number = 1, .status = 0};
    // The first account of pair() is debited and the second credited. Of the four vouchers only
    // this one may count in January; the amounts differ, so a wrong total shows which other
    // voucher slipped in.
    pair(h, kBankIcbc3, kCash, "80");
    Header cancelled{.number = 2, .status = 0, .cancellation = 1};
    pair(cancelled, kBankIcbc3, kCash, "1000");
    Header posted{.number = 3, .posted = 1};
    pair(posted, kBankIcbc3, kCash, "7"); // its figures would be in the balances: never added twice
    Header later{.number = 4, .date = QDate(2009, 2, 3), .status = 0};
    pair(later, kBankIcbc3, kCash, "9");

    // Without item records and filters the two procedures must give identical answers.
    for (const QString& proc : {kSum, kSum1}) {
        EXPECT_EQ(sums(proc, 1, 0),
                  QStringList({"1001|0|0|0|||0|0|80|0|80|0|0|80|0|80", "1002|0|0|0|||500|80|0|80|0|500|80|0|80|0",
                               "1002.01|0|0|0|||500|80|0|80|0|500|80|0|80|0",
                               "1002.01.03|0|0|0|||500|80|0|80|0|500|80|0|80|0"}))
            << proc.toStdString();
        // With the flag at 0 only balances are read. The bank accounts fall back to 500 without
        // movement, and 1001, which has no balance row, disappears.
        EXPECT_EQ(sums(proc, 0, 0),
                  QStringList({"1002|0|0|0|||500|0|0|0|0|500|0|0|0|0", "1002.01|0|0|0|||500|0|0|0|0|500|0|0|0|0",
                               "1002.01.03|0|0|0|||500|0|0|0|0|500|0|0|0|0"}));
    }
    // Period 2 takes only its own unposted voucher, not period 1's.
    EXPECT_EQ(sums(kSum1, 1, 0, 0, QString(), QString(), 2009, 2),
              QStringList({"1001|0|0|0|||0|0|9|0|9|0|0|9|0|9", "1002|0|0|0|||0|9|0|9|0|0|9|0|9|0",
                           "1002.01|0|0|0|||0|9|0|9|0|0|9|0|9|0", "1002.01.03|0|0|0|||0|9|0|9|0|0|9|0|9|0"}));
    // No balances and no unposted lines: no records.
    EXPECT_TRUE(sums(kSum, 1, 0, 0, QString(), QString(), 2009, 5).isEmpty());
}

TEST_F(AccountSumTest, CurrencyZeroSumsEveryCurrencyAndAnotherTakesItsOwnRowsOnly)
{
    balance(kBankAbc, "100", "10", "0", 1);
    balance(kBankAbc, "680", "68", "0", 2); // base amounts; the YB twins as given too
    // balance() has copied 680 and 68 into the YB columns. This puts 100 and 10 there, so that
    // base and transaction figures differ and cannot be mistaken for each other.
    c.execute("UPDATE tblAccountBal SET fBegBalYB = 100, fInAmountYB = 10, fYearInAmountYB = 10 WHERE fCurrencyId = 2");
    Header h{.number = 1, .status = 0};
    // The bank line is 34 in base currency and 5 in currency 2; the cash line is in the default
    // currency.
    voucher(h, {Line{kBankAbc, "34", "0", 2, "5"}, Line{kCash, "0", "34"}});

    // Base figures for 1002.02: opening 100 + 680 = 780, debit 10 + 68 + 34 = 112. In transaction
    // amounts: 100 + 100 = 200 and 10 + 10 + 5 = 25. Account 1002 shows only the unposted line, as
    // it has no balance row of its own.
    EXPECT_EQ(sums(kSum1, 1, 0, 0, QString(), QString()),
              QStringList({"1001|0|0|0|||0|0|34|0|34|0|0|34|0|34", "1002|0|0|0|||0|34|0|34|0|0|5|0|5|0",
                           "1002.02|0|0|0|||780|112|0|112|0|200|25|0|25|0"}));
    // Currency 2 alone: 68 + 34 = 102 in base and 10 + 5 = 15 in transaction amounts. 1001 drops
    // out because its line is in the other currency.
    EXPECT_EQ(sums(kSum1, 1, 0, 2, QString(), QString()),
              QStringList({"1002|0|0|0|||0|34|0|34|0|0|5|0|5|0",
                           "1002.02|0|0|0|||680|102|0|102|0|100|15|0|15|0"}));
    // In currency 1 the parent 1002 has neither a balance nor a line beneath it, so it gets no
    // record although 1002.02 does.
    EXPECT_EQ(sums(kSum1, 1, 0, 1, QString(), QString()),
              QStringList({"1001|0|0|0|||0|0|34|0|34|0|0|34|0|34", "1002.02|0|0|0|||100|10|0|10|0|100|10|0|10|0"}));
}

// The period's lines are summed exactly, many lines to an account and side,
// the transaction amounts to the sides their lines are on; a line holding
// more places than amounts keep is summed before the one rounding (the
// embedded store keeps such a figure; PostgreSQL rounds it when written).
TEST_F(AccountSumTest, UnpostedLinesAreSummedExactlyPerSideAndRoundedOnce)
{
    for (int i = 0; i < 30; ++i) {
        Header h{.number = i + 1, .status = 0};
        // Both sides of an account are used in the same voucher, so netting them would show.
        // Debits and credits need not agree here: an even i gives 0.6 against 0.8, and the lines
        // are summed all the same.
        voucher(h, {Line{kBankAbc, i % 2 ? "0.1" : "0.2", "0", 2, "0.03"}, Line{kBankAbc, "0", "0.7", 2, "0.11"},
                    Line{kCash, "0.4", "0"}, Line{kCash, "0", i % 2 ? "0" : "0.1"}});
    }
    // Debit 15 x 0.1 + 15 x 0.2, credit 30 x 0.7; transaction amounts 30 x 0.03 and 30 x 0.11.
    EXPECT_EQ(sums(kSum1, 1, 0, 0, QString(), QString()),
              QStringList({"1001|0|0|0|||0|12|1.5|12|1.5|0|12|1.5|12|1.5",
                           "1002|0|0|0|||0|4.5|21|4.5|21|0|0.9|3.3|0.9|3.3",
                           "1002.02|0|0|0|||0|4.5|21|4.5|21|0|0.9|3.3|0.9|3.3"}));

    Header h{.number = 31, .date = QDate(2009, 3, 5), .status = 0};
    voucher(h, {Line{kBankAbc, "1", "0"}, Line{kBankAbc, "1", "0"}, Line{kCash, "0", "2"}});
    // The tiny amounts are written straight into the lines after the voucher is made. The period
    // condition keeps the January lines of the same account untouched.
    c.execute("UPDATE tblVoucherEntry SET fJF = 0.0000004, fYBAmount = 0.0000004 WHERE fAccountId = ? "
              "AND fInterId IN (SELECT fInterId FROM tblVoucher WHERE fPeriod = 3)",
              {kBankAbc});
    // Two lines of 0.0000004: 0.0000008 rounds to 0.000001 where the store
    // keeps the seventh place; each line rounds to 0 where it does not.
    const QString sum = server.isPostgres() ? QStringLiteral("0") : QStringLiteral("0.000001");
    // Record 0 is 1001, so record 1 is the parent 1002. value() gives an empty string when the
    // record is absent, so the comparison fails instead of running past the list.
    EXPECT_EQ(sums(kSum1, 1, 0, 0, QString(), QString(), 2009, 3).value(1),
              QStringLiteral("1002|0|0|0|||0|%1|0|%1|0|0|%1|0|%1|0").arg(sum));
}

// The period's unposted lines are those of its unposted, uncancelled
// vouchers, however the vouchers' ids lie: one among them posted, cancelled,
// of another period or gone (lines left without their voucher) is never
// counted, and the others are counted once.
TEST_F(AccountSumTest, OnlyTheLinesOfThePeriodsUnpostedVouchersAmongItsVoucherIds)
{
    struct Case {
        const char* what;
        const char* change; // applied to the middle voucher (bound: its id)
        const char* period1;
        const char* period2;
    };
    // The amounts 1, 2 and 4 give every subset its own total: 7 is all three, 5 is all but the
    // middle one, 2 is the middle one alone. An empty text means that no records are expected.
    const Case cases[] = {
        {"all unposted", nullptr, "7", ""},
        {"posted", "UPDATE tblVoucher SET fPosted = 1 WHERE fInterId = ?", "5", ""},
        {"cancelled", "UPDATE tblVoucher SET fCancellation = 1 WHERE fInterId = ?", "5", ""},
        {"of period 2", "UPDATE tblVoucher SET fPeriod = 2, fDate = '2009-02-10' WHERE fInterId = ?", "5", "2"},
        {"gone, lines left", "DELETE FROM tblVoucher WHERE fInterId = ?", "5", ""},
    };
    for (const Case& k : cases) {
        // The lines need their own delete, since removing a voucher leaves them behind, as the
        // last case shows. Leftovers from one case would otherwise be lying there in the next.
        c.execute("DELETE FROM tblVoucherEntry");
        c.execute("DELETE FROM tblVoucher");
        qint64 middle = 0;
        int n = 0;
        for (const char* amount : {"1", "2", "4"}) {
            Header h{.number = ++n, .status = 0};
            const qint64 id = pair(h, kBankIcbc3, kCash, amount);
            // The voucher changed lies between two that stay, so its id is inside the range of ids
            // that still count.
            if (n == 2)
                middle = id;
        }
        if (k.change)
            c.execute(QString::fromLatin1(k.change), {middle});
        for (int period : {1, 2}) {
            const QString want = QString::fromLatin1(period == 1 ? k.period1 : k.period2);
            const QStringList got = sums(kSum1, 1, 0, 0, QString(), QString(), 2009, period);
            // No balances are seeded in this test, so a period without countable lines yields no
            // account records at all, not records of zeros.
            if (want.isEmpty()) {
                EXPECT_TRUE(got.isEmpty()) << k.what << " period " << period;
                continue;
            }
            EXPECT_EQ(got, QStringList({QStringLiteral("1001|0|0|0|||0|0|%1|0|%1|0|0|%1|0|%1").arg(want),
                                        QStringLiteral("1002|0|0|0|||0|%1|0|%1|0|0|%1|0|%1|0").arg(want),
                                        QStringLiteral("1002.01|0|0|0|||0|%1|0|%1|0|0|%1|0|%1|0").arg(want),
                                        QStringLiteral("1002.01.03|0|0|0|||0|%1|0|%1|0|0|%1|0|%1|0").arg(want)}))
                << k.what << " period " << period;
        }
    }
}

// The ids of a period's vouchers need not follow one another: a voucher
// dated into an earlier period long after it was entered, periods entered
// in turns, ids far apart. Each period sums exactly its own unposted lines,
// the trial balance and the daily report (the same reading) alike.
TEST_F(AccountSumTest, APeriodsUnpostedLinesWhateverOrderItsVouchersWereEnteredIn)
{
    struct Case {
        const char* what;
        QVector<qint64> january, february; // voucher ids
    };
    // The alternating ids run 1002, 1004 to 1040 for January and 1003, 1005 to 1041 for February.
    // The spread ones run 1000 to 20000 and 1500 to 20500, so each id has a gap of 500 to the
    // other month's next.
    QVector<qint64> alternate1, alternate2, spread1, spread2;
    for (qint64 k = 1; k <= 20; ++k) {
        alternate1 << 1000 + 2 * k;
        alternate2 << 1001 + 2 * k;
        spread1 << 1000 * k;
        spread2 << 1000 * k + 500;
    }
    const Case cases[] = {
        {"entered in order", {11, 12, 13}, {14, 15}},
        {"a January voucher entered last", {11, 12, 5000}, {13, 14, 15}},
        {"January among February's, ids a little apart", {11, 20, 40}, {15, 30, 35}},
        {"entered in turns", alternate1, alternate2},
        {"runs far apart, more than are read one by one", spread1, spread2},
    };
    for (const Case& k : cases) {
        c.execute("DELETE FROM tblVoucherEntry");
        c.execute("DELETE FROM tblVoucher");
        int n = 0;
        auto make = [&](const QVector<qint64>& ids, const QDate& date, const char* amount) {
            for (qint64 id : ids) {
                Header h{.number = ++n, .date = date, .status = 0};
                const qint64 made = pair(h, kBankIcbc3, kCash, QString::fromLatin1(amount));
                // The voucher is made under an id given by the store and then renumbered. Lines
                // and header must get the same new id, or the lines would lose their voucher.
                // Adding 100000 lifts the chosen ids well above the small numbers in the cases.
                c.execute("UPDATE tblVoucherEntry SET fInterId = ? WHERE fInterId = ?", {id + 100000, made});
                c.execute("UPDATE tblVoucher SET fInterId = ? WHERE fInterId = ?", {id + 100000, made});
            }
        };
        // January vouchers carry 1 and February ones 1000, so a total tells how many of each month
        // were counted: three January vouchers make 3, and one February voucher too many would
        // make 1003.
        make(k.january, QDate(2009, 1, 10), "1");
        make(k.february, QDate(2009, 2, 10), "1000");
        // Refreshes the store's statistics after the rows were replaced, so that the query plan is
        // chosen for the ids of this case and not for those of the last.
        c.execute("ANALYZE");
        for (int period : {1, 2}) {
            const qint64 count = period == 1 ? k.january.size() : k.february.size();
            const QString want = QString::number(period == 1 ? count : count * 1000);
            EXPECT_EQ(sums(kSum1, 1, 0, 0, QString(), QString(), 2009, period),
                      QStringList({QStringLiteral("1001|0|0|0|||0|0|%1|0|%1|0|0|%1|0|%1").arg(want),
                                   QStringLiteral("1002|0|0|0|||0|%1|0|%1|0|0|%1|0|%1|0").arg(want),
                                   QStringLiteral("1002.01|0|0|0|||0|%1|0|%1|0|0|%1|0|%1|0").arg(want),
                                   QStringLiteral("1002.01.03|0|0|0|||0|%1|0|%1|0|0|%1|0|%1|0").arg(want)}))
                << k.what << " period " << period;
            const db::ProcResult trial = c.call(QStringLiteral("sp_WQ_SXBalance"), {2009, period, 0, 0, 1, QString()});
            // Stops the test before first() is called on an empty list.
            ASSERT_FALSE(trial.resultSets.isEmpty());
            Decimal debit;
            // Adds up every record of the account, so the check does not depend on the account
            // having just one.
            for (int i = 0; i < trial.resultSets.first().count(); ++i)
                if (trial.resultSets.first().text(i, "fAccountIdNumber") == QStringLiteral("1002.01.03"))
                    debit += trial.resultSets.first().toDecimal(i, "fJF");
            EXPECT_EQ(debit.toString(), want) << k.what << " trial balance, period " << period;
        }
        // The daily report of a later day of February: February's lines are its earlier days'.
        const db::ProcResult day =
            c.call(QStringLiteral("sp_WQ_dailyAccount"), {QStringLiteral("2009-02-20"), 1, 0, 0, QString()});
        // The February vouchers are dated the 10th and the report is for the 20th, so their whole
        // sum is expected in fJF1 and nothing of January's.
        ASSERT_FALSE(day.resultSets.isEmpty());
        Decimal debit;
        for (int i = 0; i < day.resultSets.first().count(); ++i)
            if (day.resultSets.first().text(i, "fNumber") == QStringLiteral("1002.01.03"))
                debit += day.resultSets.first().toDecimal(i, "fJF1");
        EXPECT_EQ(debit.toString(), QString::number(k.february.size() * 1000)) << k.what << " daily report";
    }
}

TEST_F(AccountSumTest, ItemRecordsPerClassAndPerCombination)
{
    items();
    // Combinations 7 and 9 have balances, while 8 appears only on an unposted line. The item
    // records must therefore join both sources.
    balance(kBankAbc, "0", "100", "0", 1, 7);
    balance(kBankAbc, "0", "0", "40", 1, 9);
    Header h{.number = 1, .status = 0};
    voucher(h, {Line{.account = kBankAbc, .debit = "5", .detail = 8}, Line{.account = kCash, .credit = "5"}});

    // Per item, 甲公司 collects combination 7 and 8: 100 + 5 = 105. 销售部 gets the same 100 of
    // combination 7 again, so item records of different classes do not add up to the account's
    // 105.
    EXPECT_EQ(sums(kSum, 1, 1),
              QStringList({"1001|0|0|0|||0|0|5|0|5|0|0|5|0|5", "1002|0|0|0|||0|5|0|5|0|0|5|0|5|0",
                           "1002.02|0|0|0|||0|105|40|105|40|0|105|40|105|40",
                           "1002.02|1|1|31|C01|甲公司|0|105|0|105|0|0|105|0|105|0",
                           "1002.02|1|1|33|C02|乙公司|0|0|40|0|40|0|0|40|0|40",
                           "1002.02|1|5|32|D01|销售部|0|100|0|100|0|0|100|0|100|0"}));
    // Per combination, the detail column holds the combination's id, the item id is 0 and the item
    // number empty. The name strings together all items of the combination, and each amount
    // appears in one record only.
    EXPECT_EQ(sums(kSum1, 1, 1),
              QStringList({"1001|0|0|0|||0|0|5|0|5|0|0|5|0|5", "1002|0|0|0|||0|5|0|5|0|0|5|0|5|0",
                           "1002.02|0|0|0|||0|105|40|105|40|0|105|40|105|40",
                           "1002.02|7|1|0||/[C01]甲公司/[D01]销售部|0|100|0|100|0|0|100|0|100|0",
                           "1002.02|8|1|0||/[C01]甲公司|0|5|0|5|0|0|5|0|5|0",
                           "1002.02|9|1|0||/[C02]乙公司|0|0|40|0|40|0|0|40|0|40"}));
    // The movement filter applies to each record by itself.
    balance(kBankAbc, "3", "0", "0", 1, 8);
    // With unposted lines left out, combination 8 has an opening of 3 and no movement, so its
    // record goes. The account's record has movement from 7 and 9 and stays, with the 3 still in
    // its opening.
    const QString moving = lf::recordFilterText(true);
    EXPECT_EQ(sums(kSum1, 0, 1, 0, QString(), moving),
              QStringList({"1002.02|0|0|0|||3|100|40|100|40|3|100|40|100|40",
                           "1002.02|7|1|0||/[C01]甲公司/[D01]销售部|0|100|0|100|0|0|100|0|100|0",
                           "1002.02|9|1|0||/[C02]乙公司|0|0|40|0|40|0|0|40|0|40"}));
    // One account record and three combinations.
    EXPECT_EQ(sums(kSum1, 0, 1).size(), 4); // 8 back without the filter
    // The detail flag takes 0 or 1; other values are answered without a record set and without an
    // error.
    EXPECT_EQ(sums(kSum, 0, 2), QStringList{"<no record set>"});
    EXPECT_EQ(sums(kSum1, 0, -1), QStringList{"<no record set>"});
}

TEST_F(AccountSumTest, AncestorsAreFoundByCodePrefixNeverByPattern)
{
    // Read as LIKE patterns, 9_1 would match 9A1.01 and 8% would match 8X.01. Both would then
    // wrongly appear as ancestors with an amount of 12.
    account(9001, "9_1", 1);
    account(9002, "9_1.01", 2);
    account(9003, "9A1", 1);
    account(9004, "9A1.01", 2);
    account(9005, "8%", 1);
    account(9006, "8X", 1);
    account(9007, "8X.01", 2);
    Header h{.number = 1, .status = 0};
    // Only the two true parents, 9A1 and 8X, may join the accounts booked here. Each parent lacks
    // a usable parent link from its child, so the code prefix has to find it.
    pair(h, 9004, 9007, "12");
    EXPECT_EQ(sums(kSum1, 1, 0),
              QStringList({"8X|0|0|0|||0|0|12|0|12|0|0|12|0|12", "8X.01|0|0|0|||0|0|12|0|12|0|0|12|0|12",
                           "9A1|0|0|0|||0|12|0|12|0|0|12|0|12|0", "9A1.01|0|0|0|||0|12|0|12|0|0|12|0|12|0"}));
}

TEST_F(AccountSumTest, AccountFilterTermsBindTheirValues)
{
    // One account serves two checks: the quote must reach the comparison as part of the value, and
    // the lock must hide the account when locked ones are not wanted.
    account(9101, "1002.01.04'", 3, 1); // a quote in the code, locked
    balance(9101, "1", "0", "0");
    balance(kBankIcbc3, "2", "0", "0");
    balance(kBankIcbc, "3", "0", "0");
    balance(kBank, "4", "0", "0");
    balance(kRevenueA, "-5", "0", "0");

    // Reduces an answer to its account codes. Detail is 0 and unposted lines are left out, so each
    // account with a balance row gives one code, in code order.
    auto codes = [&](const QString& sql) {
        QStringList out;
        for (const QString& r : sums(kSum1, 0, 0, 0, sql))
            out << r.section('|', 0, 0);
        return out.join(' ');
    };
    using lf::accountFilterText;
    EXPECT_EQ(codes(accountFilterText("", "", true, 1, 9)), "1002 1002.01 1002.01.03 1002.01.04' 6001.01");
    // The third argument decides on locked accounts: true adds no restriction, false leaves out
    // 1002.01.04'.
    EXPECT_EQ(codes(accountFilterText("", "", false, 1, 9)), "1002 1002.01 1002.01.03 6001.01");
    EXPECT_EQ(codes(accountFilterText("1002.01.04'", "1002.01.04'", true, 1, 9)), "1002.01.04'");
    // A range from 1002 to 1002.01 takes 1002 and 1002.01, not 1002.01.03.
    EXPECT_EQ(codes(accountFilterText(" 1002 ", "1002.01", true, 1, 9)), "1002 1002.01");
    // The last two arguments bound the account level, both ends included.
    EXPECT_EQ(codes(accountFilterText("", "", true, 2, 2)), "1002.01 6001.01");
    // Blanks and letter case are free, terms repeat and come in any order.
    EXPECT_EQ(codes(" AND ( C.FLEVEL >= 3 AND c.flevel<=3 )  and (c.fNumber >= '1002.01.04''') and C.FISLOCK = 0"), "");
    // Repeated bounds all apply, so the tighter upper one decides: '2' would let 1002.01.03
    // through, '1002.01' does not.
    EXPECT_EQ(codes("and(c.fNumber>='1')and(c.fNumber<='2')and(c.fNumber<='1002.01')"), "1002 1002.01");
    EXPECT_EQ(codes(""), "1002 1002.01 1002.01.03 1002.01.04' 6001.01");
}

TEST_F(AccountSumTest, AnythingButTheFilterTermsIsRefusedAndNothingRuns)
{
    balance(kBank, "4", "0", "0");
    const int before = scalar("SELECT COUNT(*) FROM tblAccount").toInt();
    // The fragments cover foreign conditions, a second statement, a column or a bare number where
    // a quoted text belongs, an unclosed quote, OR in place of AND, and a lock value other than 0.
    const QStringList refused{
        QStringLiteral("' and 1=1"),
        QStringLiteral(" and 1=1"),
        QStringLiteral("; delete from tblAccount --"),
        QStringLiteral(" and (c.fNumber>='1'); delete from tblAccount --'"),
        QStringLiteral(" and (c.fNumber>='1' or 1=1)"),
        QStringLiteral(" and (c.fNumber>=c.fName)"),
        QStringLiteral(" and (c.fLevel>=1 and c.fLevel<=x)"),
        QStringLiteral(" and (c.fNumber>='open"),
        QStringLiteral(" and c.fIsLock=1 "),
        QStringLiteral(" or c.fIsLock=0 "),
        QStringLiteral(" and (c.fNumber>=1)"),
    };
    for (const QString& sql : refused) {
        for (const QString& proc : {kSum, kSum1}) {
            // The same text is tried as account filter and as record filter, since each argument
            // is read back on its own.
            EXPECT_THROW(c.call(proc, {2009, 1, 0, 0, 0, sql, QString()}), db::DbError) << sql.toStdString();
            EXPECT_THROW(c.call(proc, {2009, 1, 0, 0, 0, QString(), sql}), db::DbError) << sql.toStdString();
        }
    }
    // A valid movement filter does not carry what follows it: the whole text must be made of known
    // terms.
    EXPECT_THROW(c.call(kSum1, {2009, 1, 0, 0, 0, QString(), " and (aa.f2<>0 or aa.f3<>0) and 1=1"}), db::DbError);
    // The account count shows that none of the delete statements in the fragments was run.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM tblAccount").toInt(), before);
    // Stays empty if the call does not throw, so the two checks below fail in that case too.
    QString text;
    try {
        c.call(kSum1, {2009, 1, 0, 0, 0, QStringLiteral(" and c.fIsLock=0 ; delete from tblAccount --"), QString()});
    } catch (const db::DbError& e) {
        text = e.text();
    }
    EXPECT_TRUE(text.contains("过滤条件无法识别")) << text.toStdString();
    // The position counts characters from 1 and points at the first one not understood. The valid
    // term and its blank fill 1 to 17, so the semicolon is the 18th.
    EXPECT_TRUE(text.contains("第 18 个字符起：; delete")) << text.toStdString();
}

TEST_F(AccountSumTest, TheReadTakesNoWriteLock)
{
    balance(kBank, "4", "0", "0");
    db::Connection writer;
    writer.open(cs);
    writer.begin();
    // A second connection holds the balance table with an uncommitted change to 5. The read
    // through c must neither wait for it nor see it, and so still answers 4.
    writer.lockTable("tblAccountBal");
    writer.execute("UPDATE tblAccountBal SET fBegBal = 5");
    EXPECT_EQ(sums(kSum1, 1, 1), QStringList({"1002|0|0|0|||4|0|0|0|0|4|0|0|0|0"}));
    writer.rollback();
    // The procedure must not leave a transaction of its own open on the connection.
    EXPECT_FALSE(c.inTransaction());
    // Inside a caller's transaction it reads there and leaves it open.
    c.begin();
    EXPECT_EQ(sums(kSum, 0, 0).size(), 1);
    EXPECT_TRUE(c.inTransaction());
    c.rollback();
}

TEST_F(AccountSumTest, QzSqlExecutesBothProcedures)
{
    balance(kBank, "4", "1.5", "0");
    c.close();
    QProcess p;
    // The first call adds unposted lines and filters on the lock; the second asks for item records
    // in currency 1 with the movement filter, which account 1002 passes through its debit of 1.5.
    p.start(qEnvironmentVariable("QZ_PROGRAM_DIR") + "/qz-sql",
            {"-S", server.serverName(), "-d", "qztest", "-U", server.user(), "-P", server.password(), "-Q",
             "EXEC sp_WQ_AccountSum 2009, 1, 1, 0, 0, ' and c.fIsLock=0 ', ''; "
             "EXEC sp_WQ_AccountSum1 2009, 1, 0, 1, 1, '', ' and (aa.f2<>0 or aa.f3<>0)'"});
    // Waits at most 60 seconds; a program that hangs fails the test here instead of blocking the
    // run.
    ASSERT_TRUE(p.waitForFinished(60000));
    const QString out = QString::fromUtf8(p.readAllStandardOutput());
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    // Each of the two answers holds the single record of 1002, so its name must be printed exactly
    // twice.
    EXPECT_EQ(out.count("银行存款"), 2) << out.toStdString();
    EXPECT_TRUE(out.contains("fHSItemId")) << out.toStdString();
    // Checks the order of the name columns as well as their presence, as the program prints them
    // separated by tabs.
    EXPECT_TRUE(out.contains("fAccountIdNumber\tfAccountIdName\tfItemNumber")) << out.toStdString();
}

} // namespace
