// The multi-column ledger's procedures sp_WQ_MultiCols (item columns) and
// sp_WQ_MultiCols1 (account columns): lines, openings, period and year
// records of one period, the posting option, cancelled vouchers, currencies,
// the finance calendar, and accounts listed twice or below one another.
#include "database/tests/postingfixture.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace qz;
using namespace qz::testing;

namespace {

const QString kItems = QStringLiteral("sp_WQ_MultiCols");
const QString kAccounts = QStringLiteral("sp_WQ_MultiCols1");

// Item ids inserted by SetUp: 41 and 42 belong to item class 1, 43 to class 5. They come back as
// the column id in the results of the item procedure.
enum : qint64 { kCustomerA = 41, kCustomerB = 42, kSales = 43 };
// Combinations: 7 = customer A + 销售部, 8 = customer A, 9 = customer B, 10 = 销售部 alone.

QString dateText(const db::Recordset& rs, int r, const char* field)
{
    // A null date becomes "-", so a missing day can't be mistaken for a real one in the joined
    // text.
    return rs.isNull(r, field) ? QStringLiteral("-") : rs.toDateTime(r, field).date().toString("yyyy-MM-dd");
}

// type|date|voucher|word|explanation|debit|credit|debitYB|creditYB|column|currency|rate|currency name|first|last
QStringList rowsOf(const db::Recordset& rs)
{
    // Flattens each record to 15 fields joined by '|'. The tests rely on this order: they filter
    // on the leading type, compare whole rows, and pick fields 2, 3, 5 and 6 by position, so a new
    // field belongs at the end and in sum() too.
    QStringList out;
    for (int r = 0; r < rs.count(); ++r)
        out << QStringList{rs.text(r, "fType"),
                           dateText(rs, r, "fDate"),
                           rs.text(r, "fInterId"),
                           rs.isNull(r, "fKeyName") ? "-" : rs.text(r, "fKeyName"),
                           rs.text(r, "fExp"),
                           rs.toDecimal(r, "fJF").toString(),
                           rs.toDecimal(r, "fDF").toString(),
                           rs.toDecimal(r, "fYBJf").toString(),
                           rs.toDecimal(r, "fYBDF").toString(),
                           rs.text(r, "fItemId"),
                           rs.text(r, "fCurrencyid"),
                           rs.toDecimal(r, "fRate").toString(),
                           rs.isNull(r, "fCurrencyidName") ? "-" : rs.text(r, "fCurrencyidName"),
                           dateText(rs, r, "fdate3"),
                           dateText(rs, r, "fDate4")}
                   .join('|');
    return out;
}

class MultiColsProcedureTest : public PostingSetTest {
protected:
    void SetUp() override
    {
        // Must come first: the statements below already use the connection that the base class
        // prepares.
        PostingSetTest::SetUp();
        // Reads the word's name from the account set, so the expected voucher numbers don't depend
        // on its wording.
        word_ = scalar("SELECT fName FROM tblVoucherKey WHERE fItemId = 1");
        c.execute("INSERT INTO tblItem (fItemId, fNumber, fName, fFullName, fShortNumber, fItemClassId, fParentId, "
                  "fIsDetail, fDepth, fIsLock) VALUES (41, 'C01', '甲', '甲', 'C01', 1, 0, 1, 1, 0), "
                  "(42, 'C02', '乙', '乙', 'C02', 1, 0, 1, 1, 0), (43, 'D01', '销售部', '销售部', 'D01', 5, 0, 1, 1, 0)");
        // A combination has one row per item it holds. 7 has two rows, so it counts under class 1
        // as customer A and under class 5 as the department.
        c.execute("INSERT INTO tblItemDetailV (fDetailId, fItemClassId, fItemId) VALUES (7, 1, 41), (7, 5, 43), "
                  "(8, 1, 41), (9, 1, 42), (10, 5, 43)");
    }
    // The id is a column definition for kAccounts and the main account for kItems. With posted 0
    // just posted vouchers count; with 1 the unposted ones join in. Without a result set the check
    // fails and an empty list comes back.
    QStringList call(const QString& proc, qint64 id, int posted, qint64 currency = 0, int period = 1, int year = 2009,
                     qint64 itemClass = 1)
    {
        const db::ProcResult r = c.call(proc, {year, period, id, currency, itemClass, posted});
        EXPECT_EQ(r.resultSets.size(), 1);
        return rowsOf(r.resultSets.value(0));
    }
    void balance(qint64 account, const QString& beg, const QString& in, const QString& out, qint64 detail = 0,
                 qint64 currency = 1, const QString& yearIn = {}, const QString& yearOut = {}, int period = 1)
    {
        // Year figures left empty take the period's, as if nothing had moved earlier in the year.
        // The same amounts go into the YB fields, which is why sum() repeats its figures by
        // default.
        const QString yin = yearIn.isEmpty() ? in : yearIn, yout = yearOut.isEmpty() ? out : yearOut;
        c.execute("INSERT INTO tblAccountBal (fYear, fPeriod, fAccountId, fCurrencyId, fDetailId, fBegBal, fInAmount, "
                  "fOutAmount, fYearInAmount, fYearOutAmount, fEndBal, fBegBalYB, fInAmountYB, fOutAmountYB, "
                  "fYearInAmountYB, fYearOutAmountYB, fEndBalYB) VALUES (2009, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0, ?, ?, ?, ?, ?, 0)",
                  {period, account, currency, detail, beg, in, out, yin, yout, beg, in, out, yin, yout});
    }
    void listColumns(qint32 definition, const QVector<qint64>& accounts)
    {
        // Entry ids start at 1 and fDC alternates 1, -1 by position, so a definition with two or
        // more accounts has both signs.
        for (int i = 0; i < accounts.size(); ++i)
            c.execute("INSERT INTO tblMultiColsEntry (fInterId, fEntryId, fDC, fItemId) VALUES (?, ?, ?, ?)",
                      {definition, i + 1, i % 2 ? -1 : 1, accounts.at(i)});
    }
    // A summary record: type|column|debit|credit|debitYB|creditYB with the period's days of 2009-01.
    static QString sum(int type, qint64 column, const QString& jf, const QString& df, const QString& ybjf = {},
                       const QString& ybdf = {})
    {
        // Summary records carry the fixed date 2007-01-01 and voucher 0. The word name must be
        // empty but not null, as null would read "-"; the currency name, in contrast, must be
        // null.
        return QStringLiteral("%1|2007-01-01|0|||%2|%3|%4|%5|%6|0|0|-|2009-01-01|2009-01-31")
            .arg(type)
            .arg(jf, df, ybjf.isEmpty() ? jf : ybjf, ybdf.isEmpty() ? df : ybdf)
            .arg(column);
    }
    QString w(int number) const { return word_ + "-" + QString::number(number); }
    QString word_;
};

TEST_F(MultiColsProcedureTest, AnEmptyPeriodGivesThreeZeroRecords)
{
    // An account is listed but has neither balance nor voucher, so what remains is the column-0
    // record of each of the types 0, 2 and 3.
    listColumns(2, {kBankAbc});
    const QStringList zero{sum(0, 0, "0", "0"), sum(2, 0, "0", "0"), sum(3, 0, "0", "0")};
    EXPECT_EQ(call(kAccounts, 2, 0), zero);
    EXPECT_EQ(call(kItems, kStock, 1), zero);
    // A period the calendar lacks: the same records with no days.
    const QStringList far = call(kAccounts, 2, 1, 0, 1, 2200);
    ASSERT_EQ(far.size(), 3);
    for (const QString& r : far)
        EXPECT_TRUE(r.endsWith("|-|-")) << r.toStdString();
}

TEST_F(MultiColsProcedureTest, LinesAndTheirPeriodsFiguresUnderThePostingOption)
{
    listColumns(2, {kBankAbc, kCash});
    // Period debit 80 but year debit 180, so a mix-up of the period record (type 2) and the year
    // record (type 3) shows.
    balance(kBankAbc, "500", "80", "30", 0, 1, "180", "30");
    // Openings are split by sign, row by row: 500 goes to debit and -300 to credit with its sign
    // kept. Netting them to 200 would fail the test.
    balance(kBankAbc, "-300", "0", "0", 0, 2); // a second row of the same column: 500 and -300
    const qint64 posted = pair(Header{.number = 1, .date = QDate(2009, 1, 20), .posted = 1}, kBankAbc, kCash, "80");
    const qint64 unposted = pair(Header{.number = 2, .date = QDate(2009, 1, 5), .status = 0}, kCash, kBankAbc, "7");
    // Neither this cancelled voucher nor the February one below may appear in a result, whichever
    // posting option is used.
    pair(Header{.number = 3, .date = QDate(2009, 1, 6), .cancellation = 1}, kBankAbc, kCash, "9");
    pair(Header{.number = 4, .date = QDate(2009, 2, 6), .posted = 1}, kBankAbc, kCash, "11");

    const QString p = QString::number(posted), u = QString::number(unposted);
    // Order: openings, lines, period, year. The cash column has a line of 80 but no type 2 or 3
    // record, because posted figures come from balance rows and none was written for cash.
    EXPECT_EQ(call(kAccounts, 2, 0),
              QStringList({sum(0, 0, "0", "0"), sum(0, kBankAbc, "500", "-300"),
                           "1|2009-01-20|" + p + "|" + w(1) + "|摘要|80|0|80|0|" + QString::number(kBankAbc)
                               + "|1|1|人民币|2009-01-01|2009-01-31",
                           "1|2009-01-20|" + p + "|" + w(1) + "|摘要|0|80|0|80|" + QString::number(kCash)
                               + "|1|1|人民币|2009-01-01|2009-01-31",
                           sum(2, 0, "0", "0"), sum(2, kBankAbc, "80", "30"), sum(3, 0, "0", "0"),
                           sum(3, kBankAbc, "180", "30")}));
    // With unposted vouchers: their lines, and their amounts in the period and the year, not the opening.
    const QStringList all = call(kAccounts, 2, 1);
    // Two vouchers with two listed accounts each give 4 lines.
    EXPECT_EQ(all.filter(QRegularExpression("^1\\|")).size(), 4);
    // Index 2 follows the two opening records. The voucher of 5 January was entered second but
    // comes first, so lines go by date.
    EXPECT_TRUE(all.at(2).startsWith("1|2009-01-05|" + u + "|")) << all.at(2).toStdString();
    EXPECT_EQ(all.filter(QRegularExpression("^0\\|")), QStringList({sum(0, 0, "0", "0"), sum(0, kBankAbc, "500", "-300")}));
    // The unposted 7 is added to the balance row's credit: 30 + 7 = 37. Cash has no balance row
    // and gets its record from the unposted line alone.
    EXPECT_EQ(all.filter(QRegularExpression("^2\\|")),
              QStringList({sum(2, 0, "0", "0"), sum(2, kBankAbc, "80", "37"), sum(2, kCash, "7", "0")}));
    EXPECT_EQ(all.filter(QRegularExpression("^3\\|")),
              QStringList({sum(3, 0, "0", "0"), sum(3, kBankAbc, "180", "37"), sum(3, kCash, "7", "0")}));
    // One currency: its lines and balance rows only.
    const QStringList usd = call(kAccounts, 2, 1, 2);
    // The vouchers are in currency 1, so no lines remain, and of the two balance rows just the one
    // with -300 counts. The account keeps its period and year records, with zeros.
    EXPECT_EQ(usd, QStringList({sum(0, 0, "0", "0"), sum(0, kBankAbc, "0", "-300"), sum(2, 0, "0", "0"),
                                sum(2, kBankAbc, "0", "0"), sum(3, 0, "0", "0"), sum(3, kBankAbc, "0", "0")}));
}

TEST_F(MultiColsProcedureTest, AccountsListedTwiceOrBelowOneAnother)
{
    // 1002 with its child 1002.02 listed, and 1002.02 twice.
    listColumns(2, {kBank, kBankAbc, kBankAbc});
    // Parent and child hold the same figures, as the child's movements are already contained in
    // the parent's balance row.
    balance(kBank, "100", "50", "0");
    balance(kBankAbc, "100", "50", "0");
    pair(Header{.number = 1, .date = QDate(2009, 1, 8)}, kBankAbc, kCash, "5");
    const QStringList rows = call(kAccounts, 2, 1);
    // Both the parent and the doubled child match this voucher line, yet it is shown once.
    EXPECT_EQ(rows.filter(QRegularExpression("^1\\|")).size(), 1);
    // The unposted line counts in its own column and in the listed parent's, as posting would carry it.
    EXPECT_EQ(rows.filter(QRegularExpression("^2\\|")),
              QStringList({sum(2, 0, "0", "0"), sum(2, kBank, "55", "0"), sum(2, kBankAbc, "55", "0")}));
    // The doubled account keeps its opening of 100; adding it once per listing would give 200. The
    // period figure above follows the same rule: 50 + 5 = 55, not 60.
    EXPECT_EQ(rows.filter(QRegularExpression("^0\\|")),
              QStringList({sum(0, 0, "0", "0"), sum(0, kBank, "100", "0"), sum(0, kBankAbc, "100", "0")}));
}

TEST_F(MultiColsProcedureTest, ItemColumnsOfTheMainAccount)
{
    balance(kStock, "10", "4", "0", 7);
    balance(kStock, "-3", "0", "2", 8);
    balance(kStock, "6", "0", "0", 10); // 销售部 alone: no customer
    balance(kStock, "1", "0", "0", 0);
    // The debits 4 + 3 + 2 equal the cash credit of 9. Of the three stock lines just the first has
    // a customer, so class 1 shows one line.
    voucher(Header{.number = 1, .date = QDate(2009, 1, 9), .posted = 1},
            {Line{kStock, "4", "0", 1, {}, 7}, Line{kStock, "3", "0", 1, {}, 10}, Line{kStock, "2", "0", 1, {}, 0},
             Line{kCash, "0", "9"}});
    // A line of a sub-account never counts: 6001.01 below 6001 with a customer.
    pair(Header{.number = 2, .date = QDate(2009, 1, 9), .posted = 1}, kRevenueA, kCash, "1");
    const QStringList rows = call(kItems, kStock, 0);
    EXPECT_EQ(rows.filter(QRegularExpression("^1\\|")).size(), 1);
    EXPECT_TRUE(rows.filter(QRegularExpression("^1\\|")).value(0).contains("|4|0|4|0|41|")) << rows.join('\n').toStdString();
    // Combinations 7 and 8 both hold customer A and share one record: 10 on the debit side, -3 on
    // the credit side. The 6 and the 1 belong to no customer and are left out.
    EXPECT_EQ(rows.filter(QRegularExpression("^0\\|")), QStringList({sum(0, 0, "0", "0"), sum(0, kCustomerA, "10", "-3")}));
    EXPECT_EQ(rows.filter(QRegularExpression("^2\\|")), QStringList({sum(2, 0, "0", "0"), sum(2, kCustomerA, "4", "2")}));
    // Class 5: the department's records, from both combinations holding it.
    const QStringList dept = call(kItems, kStock, 0, 0, 1, 2009, 5);
    // Combinations 7 and 10 hold the department: 10 + 6 = 16. Their voucher lines of 4 and 3 are
    // the two lines expected next.
    EXPECT_EQ(dept.filter(QRegularExpression("^0\\|")), QStringList({sum(0, 0, "0", "0"), sum(0, kSales, "16", "0")}));
    EXPECT_EQ(dept.filter(QRegularExpression("^1\\|")).size(), 2);
    // Three records are the zero records alone. The voucher on the sub-account is posted, so it is
    // not the posting option that keeps it out.
    EXPECT_EQ(call(kItems, kRevenue, 0).size(), 3);
}

TEST_F(MultiColsProcedureTest, VouchersOfOtherPeriodsAmongThePeriodsIds)
{
    // Ids in entry order, not period order: January, February, January, then a
    // voucher of January 2010 and one without a word row.
    listColumns(2, {kBankAbc});
    const qint64 jan1 = pair(Header{.number = 1, .date = QDate(2009, 1, 3)}, kBankAbc, kCash, "1");
    const qint64 feb = pair(Header{.number = 1, .date = QDate(2009, 2, 3)}, kBankAbc, kCash, "2");
    // Entered after the voucher of 3 January but dated the 2nd, so the expected list starts with
    // it. The bank is on the credit side here, hence 0/3.
    const qint64 jan2 = pair(Header{.number = 2, .date = QDate(2009, 1, 2)}, kCash, kBankAbc, "3");
    pair(Header{.number = 1, .date = QDate(2010, 1, 3)}, kBankAbc, kCash, "4");
    // No word has the id 999. The line must still be listed, with "-" for its word, so a failed
    // lookup may not drop the voucher.
    const qint64 wordless = pair(Header{.number = 3, .date = QDate(2009, 1, 4), .word = 999}, kBankAbc, kCash, "5");
    // Reduces the voucher lines to id:word:debit/credit, enough to check selection and order
    // without the other fields.
    auto lines = [](const QStringList& rows) {
        QStringList out;
        for (const QString& r : rows.filter(QRegularExpression("^1\\|"))) {
            const QStringList f = r.split('|');
            out << f.value(2) + ":" + f.value(3) + ":" + f.value(5) + "/" + f.value(6);
        }
        return out;
    };
    EXPECT_EQ(lines(call(kAccounts, 2, 1)),
              QStringList({QString::number(jan2) + ":" + w(2) + ":0/3", QString::number(jan1) + ":" + w(1) + ":1/0",
                           QString::number(wordless) + ":-:5/0"}));
    EXPECT_EQ(lines(call(kAccounts, 2, 1, 0, 2)), QStringList({QString::number(feb) + ":" + w(1) + ":2/0"}));
    // January 2010 shares its period number with January 2009: a filter on the period alone would
    // return four lines here.
    EXPECT_EQ(lines(call(kAccounts, 2, 1, 0, 1, 2010)).size(), 1);
}

} // namespace
