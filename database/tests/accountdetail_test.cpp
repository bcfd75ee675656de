// The detail ledger's procedures sp_WQ_AccountDetail and sp_WQ_AccountDetail1:
// lines of an account or of everything below a parent, figure rows from the
// account's own balance rows, unposted lines in their period's totals,
// currencies, item filters, the finance calendar, the voucher filter read
// back into bound values, and the rows handed out one at a time.
#include "database/procedures/ledgers/detaillines.h"
#include "database/procedures/ledgers/ledgerfilter.h"
#include "database/tests/postingfixture.h"

#include <gtest/gtest.h>

using namespace qz;
using namespace qz::testing;
namespace lf = qz::database::ledgerfilter;

namespace {

// Tests store vouchers and balance rows separately, call a procedure with a voucher filter and a
// period range, and compare its rows as texts. The filter text chooses the voucher lines, while
// the range and the posted flag steer the figure rows, which start from the account's balance
// rows. Since the two sources are independent, totals here often differ from the sum of the lines
// on purpose. The later tests read the same call through sinks, by rows and by records, and hold
// both against the gathered record set.
const QString kDetail = QStringLiteral("sp_WQ_AccountDetail");
// Differs from the first procedure in how it reads the item argument: a combination id here, an
// item id there.
const QString kDetail1 = QStringLiteral("sp_WQ_AccountDetail1");

// Null becomes a dash, and a time other than midnight is written out, so a stray time of day shows
// up as a difference instead of being cut off.
QString dateText(const db::Recordset& rs, int r, const char* field)
{
    if (rs.isNull(r, field))
        return QStringLiteral("-");
    const QDateTime d = rs.toDateTime(r, field);
    return d.time() == QTime(0, 0) ? d.date().toString("yyyy-MM-dd") : d.toString("yyyy-MM-dd hh:mm");
}

// One text per row: type|voucher|date|explanation|debit|credit|word|debitYB|creditYB|year.period|rate|date3|date4.
QStringList rowsOf(const db::Recordset& rs)
{
    QStringList out;
    for (int r = 0; r < rs.count(); ++r) {
        // The first cell is the row type: 0 opening, 1 voucher line, 2 period total, 3 year total.
        // A null word reads as a dash and an empty one as nothing, which keeps lines without a
        // word apart from figure rows.
        QStringList cells{rs.text(r, "fType"),
                          rs.text(r, "finterid"),
                          dateText(rs, r, "fDate"),
                          rs.text(r, "fExp"),
                          rs.toDecimal(r, "fJF").toString(),
                          rs.toDecimal(r, "fDF").toString(),
                          rs.isNull(r, "fKeyName") ? "-" : rs.text(r, "fKeyName"),
                          rs.toDecimal(r, "fYBAmount1").toString(),
                          rs.toDecimal(r, "fYBAmount2").toString(),
                          rs.text(r, "fYear") + "." + rs.text(r, "fPeriod"),
                          rs.toDecimal(r, "fRate").toString(),
                          dateText(rs, r, "fDate3"),
                          dateText(rs, r, "fDate4")};
        out << cells.join('|');
    }
    return out;
}

// Lines come from vouchers and figures from balance rows, so a test has to write both when it
// wants both. The helpers fix the year at 2009.
class AccountDetailTest : public PostingSetTest {
protected:
    void SetUp() override
    {
        // The base set-up has to come first, because scalar() below reads from the account set it
        // prepares.
        PostingSetTest::SetUp();
        // The word is read from the set rather than written into the expectations, so these hold
        // whatever the template calls word 1.
        word_ = scalar("SELECT fName FROM tblVoucherKey WHERE fItemId = 1");
    }

    // Takes the filter text and the range separately, so that a test can let them differ, as the
    // date filters do.
    db::Recordset call(const QString& proc, qint64 account, const QString& sql, int f1, int f2, int posted,
                       qint64 currency = 0, qint64 item = 0)
    {
        const db::ProcResult r = c.call(proc, {sql, currency, item, account, QString(), f1, f2, posted});
        EXPECT_EQ(r.resultSets.size(), 1);
        // value(0) gives an empty record set when none came back, so the failed expectation above
        // is reported without an access out of range.
        return r.resultSets.value(0);
    }
    // Derives the filter from the same range and flag that go to the procedure. posted = 1 leaves
    // the posted condition out of the text, so unposted lines come too.
    QStringList detail(qint64 account, int f1, int f2, int posted, qint64 currency = 0, qint64 item = 0,
                       const QString& proc = kDetail)
    {
        return rowsOf(call(proc, account, lf::voucherFilterText(f1, f2, posted == 1), f1, f2, posted, currency, item));
    }

    // The year amounts follow the period amounts unless given, which suits a first period. From
    // period 2 on they have to be named, as with 0 in the period and 60 in the year. Own-currency
    // columns repeat the base figures.
    void balance(qint64 account, const QString& beg, const QString& in, const QString& out, qint64 currency = 1,
                 qint64 detail = 0, int period = 1, const QString& yearIn = {}, const QString& yearOut = {})
    {
        const QString yin = yearIn.isEmpty() ? in : yearIn, yout = yearOut.isEmpty() ? out : yearOut;
        c.execute("INSERT INTO tblAccountBal (fYear, fPeriod, fAccountId, fCurrencyId, fDetailId, fBegBal, fInAmount, "
                  "fOutAmount, fYearInAmount, fYearOutAmount, fEndBal, fBegBalYB, fInAmountYB, fOutAmountYB, "
                  "fYearInAmountYB, fYearOutAmountYB, fEndBalYB) VALUES (2009, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0, ?, ?, ?, ?, ?, 0)",
                  {period, account, currency, detail, beg, in, out, yin, yout, beg, in, out, yin, yout});
    }
    // The level is 1 and the parent the account itself, whatever the code says, so a procedure can
    // find descendants only by their codes. detail = 0 makes a parent.
    void account(qint64 id, const QString& code, int detail)
    {
        c.execute("INSERT INTO tblAccount (fItemId, fNumber, fName, fLevel, fDetail, fParentId, fRootId, fGroupId, fDC, "
                  "fAdjustRate, fIsLock, fStatus, fCheckerId, fFullName, fUnitGroupId, fMeasureUnitId, f1, f2, f3, f4, "
                  "f5, f6, fHelpNumber, fCurrencyId, fDetailId) "
                  "VALUES (?, ?, ?, 1, ?, ?, ?, 101, 1, 0, 0, 0, 0, ?, 0, 0, 0, 0, 0, 0, 0, 0, '', 1, 0)",
                  {id, code, code, detail, id, id, code});
    }
    // The voucher text as the procedure writes it: word, hyphen, number.
    QString w(int number) const { return word_ + "-" + QString::number(number); }

    QString word_;
};

// The credit total of 30 has no line behind it, which proves that totals come from the balance row
// and not from adding up lines.
TEST_F(AccountDetailTest, ALeafOverOnePeriodFramesItsLinesWithItsFigures)
{
    balance(kBankAbc, "100", "80", "30", 1, 0, 1, "80", "30");
    // Out of date order and two lines of one voucher on one day.
    pair(Header{.number = 2, .date = QDate(2009, 1, 20), .posted = 1}, kBankAbc, kCash, "50");
    // Stored second, so it has internal id 2 but number 1. Its lines must still come first by
    // date, and 20 before 10 as entered.
    voucher(Header{.number = 1, .date = QDate(2009, 1, 5), .posted = 1},
            {Line{kBankAbc, "20"}, Line{kBankAbc, "10"}, Line{kCash, "0", "30"}});
    // Not in the range: period 2.
    pair(Header{.number = 3, .date = QDate(2009, 2, 3), .posted = 1}, kBankAbc, kCash, "7");
    EXPECT_EQ(detail(kBankAbc, 200901, 200901, 0),
              QStringList({"0|0|2000-01-01|期初余额|100|0||100|0|2009.1|0|2009-01-01|2009-01-31",
                           "1|2|2009-01-05|摘要|20|0|" + w(1) + "|20|0|2009.1|1|-|-",
                           "1|2|2009-01-05|摘要|10|0|" + w(1) + "|10|0|2009.1|1|-|-",
                           "1|1|2009-01-20|摘要|50|0|" + w(2) + "|50|0|2009.1|1|-|-",
                           "2|0|2000-01-01|本期合计|80|30||80|30|2009.1|0|2009-01-01|2009-01-31",
                           "3|0|2000-01-01|本年累计|80|30||80|30|2009.1|0|2009-01-01|2009-01-31"}));
    // The other columns of a figure row and of a line.
    const db::Recordset rs = call(kDetail, kBankAbc, lf::voucherFilterText(200901, 200901, false), 200901, 200901, 0);
    // The checks below index rows 0 and 1, so the test stops here if the count is wrong.
    ASSERT_EQ(rs.count(), 6);
    EXPECT_EQ(dateText(rs, 0, "fDate1"), "1900-01-01");
    EXPECT_EQ(rs.text(0, "fnumber") + "|" + rs.text(0, "ffullname"), "|");
    // A figure row holds an empty text in fnumber where a voucher line holds null; both read as
    // empty through text(), hence the separate null checks.
    EXPECT_FALSE(rs.isNull(0, "fnumber"));
    EXPECT_TRUE(rs.isNull(1, "fnumber"));
    EXPECT_EQ(dateText(rs, 1, "fDate1"), "2009-01-05");
    EXPECT_EQ(rs.columns(), QStringList({"finterid", "fDate", "fDate1", "fExp", "fJF", "fDF", "fnumber", "ffullname",
                                         "fKeyName", "fYBAmount1", "fYBAmount2", "fType", "fYear", "fPeriod", "fRate",
                                         "fDate3", "fDate4"}));
}

// Expects the opening of 500 from 1002's own row, never the child's 999, while the lines come from
// the accounts below it.
TEST_F(AccountDetailTest, AParentTakesTheLinesBelowItAndItsOwnFiguresUnpostedInTheirPeriodOnly)
{
    balance(kBank, "500", "60", "0", 1, 0, 1);
    balance(kBank, "560", "0", "0", 1, 0, 2, "60", "0");
    balance(kBankIcbc3, "999", "40", "0"); // a child's own rows are not the parent's figures
    pair(Header{.number = 1, .date = QDate(2009, 1, 8), .posted = 1}, kBankIcbc3, kCash, "40");
    pair(Header{.number = 2, .date = QDate(2009, 1, 9), .posted = 1}, kBankAbc, kCash, "20");
    // Credits the bank with 5 and stays unposted: it may enter January's totals but must not lower
    // February's opening of 560.
    pair(Header{.number = 3, .date = QDate(2009, 1, 12), .posted = 0}, kCash, kBankAbc, "5");
    pair(Header{.number = 4, .date = QDate(2009, 2, 2), .status = 0}, kBankIcbc3, kCash, "9");
    // Cancelled although marked as posted; its 1000 must not appear in either reading.
    pair(Header{.number = 5, .date = QDate(2009, 1, 3), .posted = 1, .cancellation = 1}, kBankAbc, kCash, "1000");
    // Not below the parent: the parent itself, and a code that only starts alike.
    account(2199, "10020", 1);
    // Code 10020 begins with 1002 but has no dot after it, so a plain prefix match would wrongly
    // bring in this 3.
    pair(Header{.number = 6, .date = QDate(2009, 1, 4), .posted = 1}, 2199, kCash, "3");

    // Both posted lines show, 40 and 20. February has no posted line, yet it keeps its three
    // figure rows because it has a balance row.
    EXPECT_EQ(detail(kBank, 200901, 200902, 0),
              QStringList({"0|0|2000-01-01|期初余额|500|0||500|0|2009.1|0|2009-01-01|2009-01-31",
                           "1|1|2009-01-08|摘要|40|0|" + w(1) + "|40|0|2009.1|1|-|-",
                           "1|2|2009-01-09|摘要|20|0|" + w(2) + "|20|0|2009.1|1|-|-",
                           "2|0|2000-01-01|本期合计|60|0||60|0|2009.1|0|2009-01-01|2009-01-31",
                           "3|0|2000-01-01|本年累计|60|0||60|0|2009.1|0|2009-01-01|2009-01-31",
                           "0|0|2000-01-01|期初余额|560|0||560|0|2009.2|0|2009-02-01|2009-02-28",
                           "2|0|2000-01-01|本期合计|0|0||0|0|2009.2|0|2009-02-01|2009-02-28",
                           "3|0|2000-01-01|本年累计|60|0||60|0|2009.2|0|2009-02-01|2009-02-28"}));
    // With unposted vouchers: their lines, and their amounts in the totals of
    // their own period only (never in a later opening or year total).
    EXPECT_EQ(detail(kBank, 200901, 200902, 1),
              QStringList({"0|0|2000-01-01|期初余额|500|0||500|0|2009.1|0|2009-01-01|2009-01-31",
                           "1|1|2009-01-08|摘要|40|0|" + w(1) + "|40|0|2009.1|1|-|-",
                           "1|2|2009-01-09|摘要|20|0|" + w(2) + "|20|0|2009.1|1|-|-",
                           "1|3|2009-01-12|摘要|0|5|" + w(3) + "|0|5|2009.1|1|-|-",
                           "2|0|2000-01-01|本期合计|60|5||60|5|2009.1|0|2009-01-01|2009-01-31",
                           "3|0|2000-01-01|本年累计|60|5||60|5|2009.1|0|2009-01-01|2009-01-31",
                           "0|0|2000-01-01|期初余额|560|0||560|0|2009.2|0|2009-02-01|2009-02-28",
                           "1|4|2009-02-02|摘要|9|0|" + w(4) + "|9|0|2009.2|1|-|-",
                           "2|0|2000-01-01|本期合计|9|0||9|0|2009.2|0|2009-02-01|2009-02-28",
                           "3|0|2000-01-01|本年累计|69|0||69|0|2009.2|0|2009-02-01|2009-02-28"}));
    // Lines of a period without balance rows come alone, figure groups made
    // only of unposted lines included.
    EXPECT_EQ(detail(kBankAbc, 200901, 200901, 1),
              QStringList({"1|2|2009-01-09|摘要|20|0|" + w(2) + "|20|0|2009.1|1|-|-",
                           "1|3|2009-01-12|摘要|0|5|" + w(3) + "|0|5|2009.1|1|-|-",
                           "2|0|2000-01-01|本期合计|0|5||0|5|2009.1|0|2009-01-01|2009-01-31",
                           "3|0|2000-01-01|本年累计|0|5||0|5|2009.1|0|2009-01-01|2009-01-31"}));
}

// With all currencies, -30 and 68 are not netted to 38: each currency's opening goes to its own
// side, giving 68 in debit and 30 in credit. In own currency that is 10 and 30.
TEST_F(AccountDetailTest, CurrenciesSplitLinesAndFiguresAndOpeningsSplitBySign)
{
    // Two currency rows: the base currency in credit, the dollar in debit.
    c.execute("INSERT INTO tblAccountBal (fYear, fPeriod, fAccountId, fCurrencyId, fDetailId, fBegBal, fInAmount, "
              "fOutAmount, fYearInAmount, fYearOutAmount, fEndBal, fBegBalYB, fInAmountYB, fOutAmountYB, "
              "fYearInAmountYB, fYearOutAmountYB, fEndBalYB) VALUES "
              "(2009, 1, ?, 1, 0, -30, 0, 0, 0, 0, 0, -30, 0, 0, 0, 0, 0), "
              "(2009, 1, ?, 2, 0, 68, 0, 0, 0, 0, 0, 10, 0, 0, 0, 0, 0)",
              {kBankAbc, kBankAbc});
    // A dollar line keeps two amounts, 136 in base currency and 20 in its own. The totals stay 0
    // because the balance rows hold no movement.
    voucher(Header{.number = 1, .date = QDate(2009, 1, 6), .posted = 1},
            {Line{.account = kBankAbc, .debit = "136", .currency = 2, .fc = "20"}, Line{kCash, "0", "136"}});
    pair(Header{.number = 2, .date = QDate(2009, 1, 7), .posted = 1}, kCash, kBankAbc, "4");
    // Starts with the voucher cell, so a leading 0 in the expectations supplies the row type.
    const QString opening = "|0|2000-01-01|期初余额|";
    const QString dates = "|2009-01-01|2009-01-31";
    EXPECT_EQ(detail(kBankAbc, 200901, 200901, 0, 0),
              QStringList({"0" + opening + "68|30||10|30|2009.1|0" + dates,
                           "1|1|2009-01-06|摘要|136|0|" + w(1) + "|20|0|2009.1|1|-|-",
                           "1|2|2009-01-07|摘要|0|4|" + w(2) + "|0|4|2009.1|1|-|-",
                           "2|0|2000-01-01|本期合计|0|0||0|0|2009.1|0" + dates,
                           "3|0|2000-01-01|本年累计|0|0||0|0|2009.1|0" + dates}));
    // Currency 1 keeps its own opening of 30 in credit and loses the dollar line.
    EXPECT_EQ(detail(kBankAbc, 200901, 200901, 0, 1),
              QStringList({"0" + opening + "0|30||0|30|2009.1|0" + dates,
                           "1|2|2009-01-07|摘要|0|4|" + w(2) + "|0|4|2009.1|1|-|-",
                           "2|0|2000-01-01|本期合计|0|0||0|0|2009.1|0" + dates,
                           "3|0|2000-01-01|本年累计|0|0||0|0|2009.1|0" + dates}));
    EXPECT_EQ(detail(kBankAbc, 200901, 200901, 0, 2).value(1), "1|1|2009-01-06|摘要|136|0|" + w(1) + "|20|0|2009.1|1|-|-");
    // One opening, the dollar line and two totals.
    EXPECT_EQ(detail(kBankAbc, 200901, 200901, 0, 2).size(), 4);
}

// Each balance and line has an amount of its own, so a sum tells which combinations went in: 170
// is 100 + 10 + 20 + 40, and 30 is combinations 7 and 8 alone.
TEST_F(AccountDetailTest, AnItemFilterDropsRowsWithoutItemsAndKeepsItsCombinations)
{
    c.execute("INSERT INTO tblItemDetailV (fDetailId, fItemClassId, fItemId) VALUES (7, 1, 31), (7, 5, 32), (8, 1, 31), "
              "(9, 1, 33)");
    balance(kBankAbc, "100", "0", "0", 1, 0);
    balance(kBankAbc, "10", "0", "0", 1, 7);
    balance(kBankAbc, "20", "0", "0", 1, 8);
    balance(kBankAbc, "40", "0", "0", 1, 9);
    voucher(Header{.number = 1, .date = QDate(2009, 1, 6), .posted = 1},
            {Line{.account = kBankAbc, .debit = "1", .detail = 7}, Line{.account = kBankAbc, .debit = "2", .detail = 8},
             Line{.account = kBankAbc, .debit = "4", .detail = 9}, Line{.account = kBankAbc, .debit = "8"},
             Line{kCash, "0", "15"}});
    // Cuts a row down to its type and debit, the two cells the filter changes here.
    auto debits = [](const QStringList& rows) {
        QStringList out;
        for (const QString& r : rows)
            out << r.section('|', 0, 0) + ":" + r.section('|', 4, 4);
        return out;
    };
    EXPECT_EQ(debits(detail(kBankAbc, 200901, 200901, 0, 0, 0)),
              QStringList({"0:170", "1:1", "1:2", "1:4", "1:8", "2:0", "3:0"}));
    // Item 31 (甲公司) lies in combinations 7 and 8.
    EXPECT_EQ(debits(detail(kBankAbc, 200901, 200901, 0, 0, 31)), QStringList({"0:30", "1:1", "1:2", "2:0", "3:0"}));
    // Combination 8 only, with the second procedure.
    EXPECT_EQ(debits(detail(kBankAbc, 200901, 200901, 0, 0, 8, kDetail1)), QStringList({"0:20", "1:2", "2:0", "3:0"}));
    // Item 8 (no such item) in the first procedure: nothing.
    EXPECT_EQ(debits(detail(kBankAbc, 200901, 200901, 0, 0, 8)), QStringList());
    // Without filter the second procedure matches the first.
    EXPECT_EQ(detail(kBankAbc, 200901, 200901, 0, 0, 0, kDetail1), detail(kBankAbc, 200901, 200901, 0, 0, 0));
}

// Figure rows need the calendar for the first and last day of their period. The voucher line
// depends on its own year and period, so it remains.
TEST_F(AccountDetailTest, APeriodTheCalendarLacksHasLinesButNoFigures)
{
    balance(kBankAbc, "100", "5", "0", 1, 0, 1);
    balance(kBankAbc, "105", "7", "0", 1, 0, 2);
    pair(Header{.number = 1, .date = QDate(2009, 2, 6), .posted = 1}, kBankAbc, kCash, "7");
    // The balance row of period 2 stays in place; only its calendar entry goes, which makes the
    // calendar the sole cause of the missing figures.
    c.execute("DELETE FROM tblPeriod WHERE fTypeId = 1 AND fYear = 2009 AND fPeriod = 2");
    QStringList kinds;
    for (const QString& r : detail(kBankAbc, 200901, 200902, 0))
        kinds << r.section('|', 0, 0) + "@" + r.section('|', 9, 9);
    EXPECT_EQ(kinds, QStringList({"0@2009.1", "2@2009.1", "3@2009.1", "1@2009.2"}));
}

// The figures need a balance row but no chart entry, so id 9999 still gets its opening of 5. An id
// with neither gives an empty record set.
TEST_F(AccountDetailTest, AnUnknownAccountOrAChildlessParentHasNoLinesAndNoError)
{
    account(2300, "1003", 0); // a parent without accounts below it
    balance(2300, "12", "0", "0");
    balance(9999, "5", "0", "0"); // balance rows of an id the chart lacks
    // A line on another account: it would surface if an account without descendants were read as
    // no account filter at all.
    pair(Header{.number = 1, .date = QDate(2009, 1, 6), .posted = 1}, kBankAbc, kCash, "7");
    for (qint64 id : {qint64(2300), qint64(9999), qint64(424242)}) {
        QStringList kinds;
        for (const QString& r : detail(id, 200901, 200901, 1))
            kinds << r.section('|', 0, 0) + ":" + r.section('|', 4, 4);
        if (id == 424242)
            EXPECT_EQ(kinds, QStringList()) << id;
        else
            EXPECT_EQ(kinds, QStringList({"0:" + QString(id == 2300 ? "12" : "5"), "2:0", "3:0"})) << id;
    }
}

// In an SQL LIKE pattern the underscore stands for any one character and the percent sign for any
// run, so unescaped codes would take 9A1.01 for a child of 9_1 and 8X.01 for a child of 8%.
TEST_F(AccountDetailTest, CodesWithPatternCharactersMatchOnlyTheirRealDescendants)
{
    account(2401, "9_1", 0);
    account(2402, "9_1.01", 1);
    account(2403, "9A1.01", 1);
    account(2404, "8%", 0);
    account(2405, "8%.01", 1);
    account(2406, "8X.01", 1);
    int n = 0;
    for (qint64 leaf : {qint64(2402), qint64(2403), qint64(2405), qint64(2406)}) {
        // The running number is day and amount at once, so the amount in a result names its leaf:
        // 1 is 9_1.01 and 3 is 8%.01.
        ++n;
        pair(Header{.number = n, .date = QDate(2009, 1, n), .posted = 1}, leaf, kCash, QString::number(n));
    }
    auto lines = [&](qint64 parent) {
        QStringList out;
        for (const QString& r : detail(parent, 200901, 200901, 0))
            out << r.section('|', 4, 4);
        return out;
    };
    // The parents have no balance rows and the vouchers are posted, so no figure rows mix with the
    // lines.
    EXPECT_EQ(lines(2401), QStringList({"1"}));
    EXPECT_EQ(lines(2404), QStringList({"3"}));
}

// An upper bound compared with the stored moment would lose the voucher at 15:30 on the last day,
// since it is later than midnight of that day.
TEST_F(AccountDetailTest, DatesCompareAsWholeDaysWhateverTimeIsStored)
{
    pair(Header{.number = 1, .date = QDate(2009, 1, 4), .posted = 1}, kBankAbc, kCash, "1");
    pair(Header{.number = 2, .date = QDate(2009, 1, 5), .posted = 1}, kBankAbc, kCash, "2");
    pair(Header{.number = 3, .date = QDate(2009, 1, 9), .posted = 1}, kBankAbc, kCash, "3");
    pair(Header{.number = 4, .date = QDate(2009, 1, 10), .posted = 1}, kBankAbc, kCash, "4");
    pair(Header{.number = 5, .date = QDate(2009, 1, 9), .posted = 0}, kBankAbc, kCash, "5");
    // A time of day on the last day, and a date stored as a bare day.
    c.execute("UPDATE tblVoucher SET fDate = ? WHERE fInterId = 3", {QDateTime(QDate(2009, 1, 9), QTime(15, 30))});
    c.execute("UPDATE tblVoucher SET fDate = '2009-01-05' WHERE fInterId = 2");
    // Keeps the voucher lines only. The unposted voucher makes total rows of its own, and those
    // would otherwise show up among the amounts.
    auto amounts = [&](const QString& sql) {
        QStringList out;
        for (const QString& r : rowsOf(call(kDetail, kBankAbc, sql, 200901, 200901, 1)))
            if (r.startsWith("1|"))
                out << r.section('|', 4, 4);
        return out;
    };
    EXPECT_EQ(amounts(lf::voucherFilterText(QDate(2009, 1, 5), QDate(2009, 1, 9), false)), QStringList({"2", "3"}));
    // Voucher 5 was stored after voucher 3 yet comes before it, because it lies at midnight and
    // the other at 15:30 on the same day.
    EXPECT_EQ(amounts(lf::voucherFilterText(QDate(2009, 1, 5), QDate(2009, 1, 9), true)), QStringList({"2", "5", "3"}));
    // Equal bounds select one whole day.
    EXPECT_EQ(amounts(" and a.fdate>='2009-01-09' and a.fdate<='2009-01-09'"), QStringList({"5", "3"}));
    // The written fragments as the window writes them.
    EXPECT_EQ(lf::voucherFilterText(200901, 200903, false),
              " and a.fYear*100+a.fPeriod>=200901 and a.fYear*100+a.fPeriod<=200903 and a.fposted=1");
    // With unposted vouchers wanted, the text has no condition on fposted.
    EXPECT_EQ(lf::voucherFilterText(QDate(2009, 1, 5), QDate(2009, 1, 9), true),
              " and a.fdate>='2009-01-05' and a.fdate<='2009-01-09' ");
}

// The fragment is parsed into known conditions and not passed on as SQL, so everything outside
// that form has to end in an error rather than in a query that ignores it.
TEST_F(AccountDetailTest, AFragmentThatIsNoVoucherFilterIsRefusedBeforeAnythingRuns)
{
    pair(Header{.number = 1, .date = QDate(2009, 1, 4), .posted = 1}, kBankAbc, kCash, "1");
    // Covers a foreign condition, a second statement, an open quote, a column in place of a value,
    // an OR after a valid part, a day the calendar does not have and another table's alias.
    for (const QString& bad : {QStringLiteral(" and 1=1"), QStringLiteral("; delete from tblVoucher --"),
                               QStringLiteral(" and a.fdate>='2009-01-05"), QStringLiteral(" and a.fdate>=a.fdate1"),
                               QStringLiteral(" and a.fYear*100+a.fPeriod>=200901 or 1=1"),
                               QStringLiteral(" and a.fdate>='2009-02-30'"), QStringLiteral(" and b.fposted=1")}) {
        try {
            c.call(kDetail, {bad, 0, 0, kBankAbc, QString(), 200901, 200901, 1});
            // Reached only when the call did not throw; without it an accepted fragment would pass
            // unnoticed.
            ADD_FAILURE() << bad.toStdString();
        } catch (const db::DbError& e) {
            EXPECT_TRUE(e.text().startsWith("过滤条件无法识别，查询没有执行")) << e.text().toStdString();
        }
    }
    // The one voucher is still stored after all refusals, so the delete in the list did not run.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM tblVoucher"), "1");
    // Blanks and letter case are free; an empty fragment filters nothing.
    EXPECT_EQ(call(kDetail, kBankAbc, "  AND A.FPOSTED = 1 ", 200901, 200901, 0).count(), 1);
    // One row in each case: the voucher line alone, as the account has no balance row to make
    // figures from.
    EXPECT_EQ(call(kDetail, kBankAbc, QString(), 200901, 200901, 0).count(), 1);
}

// A sink that checks the rows arrive one at a time, as they are made.
class CountingSink final : public db::RecordSink {
public:
    // Keeps the names for comparison with the gathered record set and ignores the column kinds.
    void columns(const QStringList& names, const QVector<db::ColumnKind>&) override { columnNames = names; }
    void row(QVector<QVariant>&& values) override { rows << values; }
    QStringList columnNames;
    QVector<QVector<QVariant>> rows;
};

// The balance row adds figure rows, so the comparison covers both kinds of row and not the three
// lines alone.
TEST_F(AccountDetailTest, TheRowsReachASinkAsTheGatheredRecordSetHoldsThem)
{
    balance(kBankAbc, "100", "3", "0");
    for (int n = 1; n <= 3; ++n)
        pair(Header{.number = n, .date = QDate(2009, 1, n), .posted = 1}, kBankAbc, kCash, "1");
    const QVariantList args{lf::voucherFilterText(200901, 200901, false), 0, 0, kBankAbc, QString(), 200901, 200901, 0};
    CountingSink sink;
    const db::ProcResult streamed = c.call(kDetail, args, sink);
    // With a sink the rows go there only; the result must not hold a second copy.
    EXPECT_TRUE(streamed.resultSets.isEmpty());
    const db::Recordset whole = c.call(kDetail, args).resultSets.value(0);
    EXPECT_EQ(sink.columnNames, whole.columns());
    // Has to stop on a different count, since the loop indexes both sides by the same number.
    ASSERT_EQ(sink.rows.size(), whole.count());
    for (int r = 0; r < whole.count(); ++r)
        EXPECT_EQ(sink.rows[r], whole.row(r)) << r;
    // A procedure that does not stream hands its record set over too.
    CountingSink other;
    c.call("sp_WQ_AccountSum1", {2009, 1, 0, 0, 0, QString(), QString()}, other);
    EXPECT_EQ(other.rows.size(), 1);
    EXPECT_EQ(other.columnNames.value(0), "f1");
}

// A sink that takes the records as values.
class LineSink final : public database::DetailLineSink {
public:
    void columns(const QStringList&, const QVector<db::ColumnKind>&) override {}
    // Only counts: a sink that takes records must get them through line(), and the test expects
    // this count to stay 0.
    void row(QVector<QVariant>&&) override { ++rows; }
    void line(const database::DetailLine& l) override { lines << l; }
    QVector<database::DetailLine> lines;
    int rows = 0;
};

// An invalid QDate is how a record says it has no such date; it reads like the dash for null in a
// row.
QString dayOrDash(const QDate& d)
{
    return d.isValid() ? d.toString("yyyy-MM-dd") : QStringLiteral("-");
}

// What a record as values holds, one text per record:
// type|voucher|date|date1|explanation|debit|credit|word|debitYB|creditYB|rate|date3|date4.
QString lineText(const database::DetailLine& l)
{
    return QStringList{QString::number(l.type), QString::number(l.interId), dayOrDash(l.date), dayOrDash(l.date1),
                       l.exp, l.debit.toString(), l.credit.toString(), l.keyName, l.debitYB.toString(),
                       l.creditYB.toString(), l.rate.toString(), dayOrDash(l.date3), dayOrDash(l.date4)}
        .join('|');
}

// The same of a row: a line's voucher, dates, word and rate, an opening's
// first day, a total's last day (what a record as values keeps of each).
QString rowText(const db::Recordset& rs, int r)
{
    // A row fills cells that a record leaves empty, such as 2000-01-01 as the date of a figure
    // row. These are replaced by a dash or 0 according to the type, so that both texts can be
    // equal.
    const int type = rs.toInt(r, "fType");
    const bool line = type == database::kDetailLine;
    // kept is false where a record of this type does not carry the date, and the row's own value
    // is then passed over.
    auto day = [&](const char* field, bool kept) {
        return kept && !rs.isNull(r, field) ? rs.toDateTime(r, field).date().toString("yyyy-MM-dd") : QStringLiteral("-");
    };
    return QStringList{QString::number(type), line ? rs.text(r, "finterid") : QStringLiteral("0"),
                       day("fDate", line), day("fDate1", line), rs.text(r, "fExp"),
                       rs.toDecimal(r, "fJF").toString(), rs.toDecimal(r, "fDF").toString(),
                       rs.isNull(r, "fKeyName") ? QString() : rs.text(r, "fKeyName"),
                       rs.toDecimal(r, "fYBAmount1").toString(), rs.toDecimal(r, "fYBAmount2").toString(),
                       line ? rs.toDecimal(r, "fRate").toString() : QStringLiteral("0"),
                       day("fDate3", type == database::kDetailOpening),
                       day("fDate4", type != database::kDetailLine && type != database::kDetailOpening)}
        .join('|');
}

// Two periods, a dollar line, an unposted voucher and a missing word bring every row type and both
// currencies into the comparison.
TEST_F(AccountDetailTest, ASinkOfRecordsGetsWhatTheRowsHold)
{
    balance(kBankAbc, "100", "80", "30", 1, 0, 1, "80", "30");
    balance(kBankAbc, "150", "0", "4", 1, 0, 2, "80", "34");
    pair(Header{.number = 2, .date = QDate(2009, 1, 20), .posted = 1}, kBankAbc, kCash, "50");
    voucher(Header{.number = 1, .date = QDate(2009, 1, 5), .posted = 1},
            {Line{.account = kBankAbc, .debit = "136", .currency = 2, .fc = "20"}, Line{kCash, "0", "136"}});
    pair(Header{.number = 3, .date = QDate(2009, 2, 3), .posted = 0}, kCash, kBankAbc, "4.5");
    // A voucher word the set no longer has: the line has no word.
    const QString id = scalar("SELECT MAX(fInterId) FROM tblVoucher");
    // Voucher 3 was stored last, so it has the highest id. It is unposted, hence the missing word
    // is met only in the pass with posted = 1.
    c.execute("UPDATE tblVoucher SET fKey = 99 WHERE fInterId = ?", {id});
    for (const int posted : {0, 1}) {
        const QVariantList args{lf::voucherFilterText(200901, 200902, posted == 1), 0, 0, kBankAbc, QString(),
                                200901, 200902, posted};
        LineSink sink;
        c.call(kDetail, args, sink);
        EXPECT_EQ(sink.rows, 0);
        const db::Recordset whole = c.call(kDetail, args).resultSets.value(0);
        ASSERT_EQ(sink.lines.size(), whole.count()) << posted;
        // January gives an opening, two lines and two totals, February an opening and two totals,
        // which makes 8; the unposted February line is the ninth. The fixed count also rules out
        // two equally empty answers.
        ASSERT_EQ(whole.count(), posted ? 9 : 8);
        for (int r = 0; r < whole.count(); ++r)
            EXPECT_EQ(lineText(sink.lines[r]), rowText(whole, r)) << posted << " " << r;
    }
}

} // namespace
