// sp_WQ_voucherSum and its filter on a real set: lines summed per account and
// carried into every ancestor, levels, currencies, cancelled vouchers, codes
// holding "_", the filter's text read back and refused, and the counts.
#include "components/ledger-reports/voucher-sum/tests/vouchersumdata.h"
#include "database/procedures/ledgers/vouchersum.h"
#include "platform/db/dberror.h"

#include <gtest/gtest.h>

using namespace qz;
using namespace qz::ledger::testing;
namespace vs = qz::database::vouchersum;

namespace {

// Both limits are inclusive, so passing the same day twice selects that single day. Posting and
// words keep their defaults and restrict nothing.
vs::Filter dates(const QDate& from, const QDate& to)
{
    vs::Filter f;
    f.from = from;
    f.to = to;
    return f;
}

vs::Filter posting(vs::Posting p)
{
    vs::Filter f;
    f.posting = p;
    return f;
}

// The filter arrives by value and only its words are replaced, so dates or posting set by the
// other two helpers survive. Nesting the helpers therefore builds a combined filter.
vs::Filter words(const QVector<vs::WordRange>& w, vs::Filter f = {})
{
    f.words = w;
    return f;
}

class VoucherSumProcTest : public LedgerSetTest {
protected:
    // "code debit credit ybdebit ybcredit level" per row of a call.
    QStringList call(const QString& filter, qint64 currency, qint64 from, qint64 to)
    {
        // The procedure is reached by its registered name, as an outside caller would reach it, so
        // the tests cover argument passing as well as the sums.
        const db::ProcResult r = c.call("sp_WQ_voucherSum", {filter, currency, from, to});
        // value(0) gives a default recordset when the call answers no result set, so that case
        // reads as an empty list, just like a result without rows.
        const db::Recordset rs = r.resultSets.value(0);
        QStringList out;
        for (int i = 0; i < rs.count(); ++i)
            out << QStringLiteral("%1 %2 %3 %4 %5 %6")
                       .arg(rs.text(i, "fAccountIdNumber"), rs.toDecimal(i, "fJF").toString(),
                            rs.toDecimal(i, "fDF").toString(), rs.toDecimal(i, "fYBJF").toString(),
                            rs.toDecimal(i, "fYBDF").toString(), rs.text(i, "flevel"));
        return out;
    }
    QString all() { return vs::writeFilter(vs::Filter{}); }
};

// Each line is rounded before it is summed. 1002.01.03 collects 100.00 + 0.01 + 0.01 = 100.02,
// while rounding the total 100.014 would give 100.01, the figure the single credit line on 6001
// shows. 1002.01 repeats the 100.02 without lines of its own, and 1002 adds its own 50 to reach
// 150.02.
TEST_F(VoucherSumProcTest, LinesCountOnTheirAccountAndEveryAncestorAtTwoPlaces)
{
    // Two lines of 0.005 count 0.01 each; the parent 1002 has a line of its own.
    addSumVoucher(c, {.lines = {{.account = kBankIcbc3, .jf = "100.004"}, {.account = kBankIcbc3, .jf = "0.005"},
                                {.account = kBankIcbc3, .jf = "0.005"}, {.account = kRevenue, .df = "100.014"}}});
    addSumVoucher(c, {.num = 2, .lines = {{.account = kBank, .jf = "50"}, {.account = kCash, .df = "50"}}});
    EXPECT_EQ(call(all(), 0, 1, 3),
              (QStringList{"1001 0 50 0 50 1", "1002 150.02 0 150.02 0 1", "1002.01 100.02 0 100.02 0 2",
                           "1002.01.03 100.02 0 100.02 0 3", "6001 0 100.01 0 100.01 1"}));
    // Levels: from 2; one level; from above to; beyond the chart.
    EXPECT_EQ(call(all(), 0, 2, 3), (QStringList{"1002.01 100.02 0 100.02 0 2", "1002.01.03 100.02 0 100.02 0 3"}));
    EXPECT_EQ(call(all(), 0, 3, 3), (QStringList{"1002.01.03 100.02 0 100.02 0 3"}));
    // A reversed level range is no error; it answers no rows.
    EXPECT_TRUE(call(all(), 0, 3, 1).isEmpty());
    EXPECT_TRUE(call(all(), 0, 4, 9).isEmpty());
}

// The currency is matched per line, not per voucher. Currency 2 keeps the bank line of the first
// voucher and drops its revenue line, so debits and credits of one result need not balance:
// currency 1 shows 5 against 73. Currency 0 takes every currency, and 9, which no line uses, gives
// no rows. The cancelled 1000 shows up in none of the cases.
TEST_F(VoucherSumProcTest, CurrencyChoiceAndCancelledVouchers)
{
    addSumVoucher(c, {.lines = {{.account = kBankAbc, .jf = "68", .currency = 2, .yb = "10"},
                                {.account = kRevenue, .df = "68"}}});
    addSumVoucher(c, {.num = 2, .lines = {{.account = kCash, .jf = "5"}, {.account = kRevenue, .df = "5"}}});
    addSumVoucher(c, {.num = 3, .cancelled = 1,
                      .lines = {{.account = kCash, .jf = "1000"}, {.account = kRevenue, .df = "1000"}}});
    struct Case {
        qint64 currency;
        QStringList rows;
    };
    const Case cases[] = {
        {0, {"1001 5 0 5 0 1", "1002 68 0 10 0 1", "1002.02 68 0 10 0 2", "6001 0 73 0 73 1"}},
        {1, {"1001 5 0 5 0 1", "6001 0 73 0 73 1"}},
        {2, {"1002 68 0 10 0 1", "1002.02 68 0 10 0 2"}},
        {9, {}},
    };
    for (const Case& k : cases)
        EXPECT_EQ(call(all(), k.currency, 1, 3), k.rows) << k.currency;
}

// In an SQL LIKE pattern "_" matches any one character, so "10_2" taken as a pattern would also
// fit 1012 and collect its 7. The expected rows have no "10_2". Both 1012 and 1012.01 are stored
// with parent id 0, so the carry from one to the other cannot come from that column.
TEST_F(VoucherSumProcTest, ACodeHoldingAnUnderscoreIsNoOtherCodesAncestor)
{
    addSumAccount(c, 3101, "10_2", "下划线", 1, 0);
    addSumAccount(c, 3102, "1012", "其他货币资金", 1, 0);
    addSumAccount(c, 3103, "1012.01", "外埠存款", 2, 1);
    addSumVoucher(c, {.lines = {{.account = 3103, .jf = "7"}, {.account = kRevenue, .df = "7"}}});
    EXPECT_EQ(call(all(), 0, 1, 3), (QStringList{"1012 7 0 7 0 1", "1012.01 7 0 7 0 2", "6001 0 7 0 7 1"}));
}

TEST_F(VoucherSumProcTest, TheFilterSelectsDatesPostingAndWordsWithNumberRanges)
{
    // The amounts 1, 2 and 4 make every subset of the three vouchers add up to a different sum, so
    // the cash figure alone tells which vouchers passed: 5 can only be the first and the third.
    const auto one = [&](QDate d, qint64 key, qint64 num, int posted, const QString& amount) {
        addSumVoucher(c, {.date = d, .key = key, .num = num, .posted = posted,
                          .lines = {{.account = kCash, .jf = amount}, {.account = kRevenue, .df = amount}}});
    };
    one(QDate(2009, 1, 1), 1, 1, 1, "1");
    one(QDate(2009, 1, 31), 1, 5, 0, "2");
    one(QDate(2009, 2, 1), 2, 7, 1, "4");
    // A time of day on the last day still counts.
    c.execute("UPDATE tblVoucher SET fDate = ? WHERE fNum = 5", {QDateTime(QDate(2009, 1, 31), QTime(18, 30))});
    struct Case {
        vs::Filter f;
        const char* cash;
    };
    // Number limits are inclusive and belong to their own word, and several words are
    // alternatives. {1, up to 4} takes number 1 and {2, 7 to 7} takes number 7, giving 1 + 4 = 5.
    // {1, 2 to 5} leaves out number 1 and keeps number 5, giving 2.
    const Case cases[] = {
        {vs::Filter(), "7"},
        {dates(QDate(2009, 1, 1), QDate(2009, 1, 31)), "3"},
        {dates(QDate(2009, 1, 31), QDate(2009, 1, 31)), "2"},
        {posting(vs::Posting::Posted), "5"},
        {posting(vs::Posting::Unposted), "2"},
        {words({{2, {}, {}}}), "4"},
        {words({{1, 2, {}}}), "2"},
        {words({{1, {}, 4}, {2, 7, 7}}), "5"},
        {words({{1, 2, 5}}), "2"},
    };
    for (const Case& k : cases) {
        const QStringList rows = call(vs::writeFilter(k.f), 0, 1, 1);
        // first() needs a non-empty list, so an empty result must end the test here. Cash, 1001,
        // has the lowest code and therefore comes first.
        ASSERT_FALSE(rows.isEmpty()) << vs::writeFilter(k.f).toStdString();
        EXPECT_EQ(rows.first(), QStringLiteral("1001 %1 0 %1 0 1").arg(k.cash)) << vs::writeFilter(k.f).toStdString();
    }
}

// Reading and writing must be exact inverses, because the filter travels to the procedure as text.
// The samples cover no limits, both dates, one date alone, both posting choices, and words with
// both number limits, one or none.
TEST_F(VoucherSumProcTest, TheFilterTextReadsBackAndAnythingElseRunsNothing)
{
    vs::Filter yearPosted = dates(QDate(2009, 1, 1), QDate(2009, 12, 31));
    yearPosted.posting = vs::Posting::Posted;
    vs::Filter toUnposted = words({{1, {}, {}}}, posting(vs::Posting::Unposted));
    toUnposted.to = QDate(2009, 12, 31);
    vs::Filter fromWords = words({{1, 3, 9}, {2, {}, {}}, {5, {}, 12}, {6, 4, {}}});
    fromWords.from = QDate(2009, 3, 1);
    const vs::Filter filters[] = {vs::Filter(), yearPosted, toUnposted, fromWords};
    for (const vs::Filter& f : filters)
        EXPECT_EQ(vs::parseFilter(vs::writeFilter(f)), f) << vs::writeFilter(f).toStdString();
    vs::Filter january = words({{1, 3, 9}, {2, {}, {}}}, dates(QDate(2009, 1, 1), QDate(2009, 1, 31)));
    january.posting = vs::Posting::Posted;
    // The written text is pinned character by character, including the clause order: from, to,
    // posting, words. The parser insists on that order, so a change to the writer has to be
    // matched there.
    EXPECT_EQ(vs::writeFilter(january),
              " and a.fDate>='2009-01-01' and a.fDate<='2009-01-31' and a.fPosted=1"
              " and ((a.fKey=1 and a.fNum>=3 and a.fNum<=9) or (a.fKey=2))");
    // Blanks and letter case are free; there is no length limit.
    EXPECT_EQ(vs::parseFilter(" AND A.FDATE >= '2009-01-01'  and ( ( a.fkey = 1 ) )").words.size(), 1);
    QString many = " and ((a.fKey=1";
    // Each piece closes the word before it and opens the next, leaving the last one for the
    // closing "))". Word 1 plus words 2 to 199 make 199.
    for (int i = 2; i < 200; ++i)
        many += QStringLiteral(") or (a.fKey=%1 and a.fNum>=1 and a.fNum<=999999").arg(i);
    many += "))";
    EXPECT_GT(many.size(), 500);
    EXPECT_EQ(vs::parseFilter(many).words.size(), 199);

    // One stored voucher gives the final count something to lose: it must still be 1 after every
    // refused text has been tried.
    addSumVoucher(c, {.lines = {{.account = kCash, .jf = "1"}, {.account = kRevenue, .df = "1"}}});
    // Besides foreign SQL, the list holds near misses of the accepted form: month 13, a posting
    // value of 2, clauses out of order or repeated, an unclosed bracket, a number limit without
    // its word, and an upper limit written before the lower one.
    const char* refused[] = {
        "; DELETE FROM tblVoucher",
        " and a.fDate>='2009-01-01' or 1=1",
        " and a.fDate>='2009-13-01'",
        " and a.fPosted=2",
        " and a.fPosted=1 and a.fDate>='2009-01-01'",
        " and a.fDate>='2009-01-01' and a.fDate>='2009-01-01'",
        " and ((a.fKey=1)",
        " and ((a.fKey=1)) and ((a.fKey=2))",
        " and a.fNum>=5",
        " and ((a.fKey=1 and a.fNum<=3 and a.fNum>=1))",
        " and ((a.fKey=1)) and a.fPosted=1",
        " and ((a.fKey=1)) or 1=1 --",
        " and c.fNumber>='1001'",
        "))",
    };
    for (const char* text : refused) {
        EXPECT_THROW(vs::parseFilter(QString::fromUtf8(text)), db::DbError) << text;
        // The same text goes through the procedure too, which must refuse it itself and not rely
        // on its caller having parsed it.
        EXPECT_THROW(c.call("sp_WQ_voucherSum", {QString::fromUtf8(text), 0, 1, 9}), db::DbError) << text;
    }
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM tblVoucher"), "1");
}

// Vouchers are counted once however many lines they have. In January the first has three lines and
// the cancelled second has two, which gives 2 vouchers and 2 + 5 = 7 attachments; counting by line
// would give 5 and 16. The voucher without lines and the one in March stay out. Unlike the sums,
// the counts include cancelled vouchers.
TEST_F(VoucherSumProcTest, CountsTakeEveryVoucherWithALineOnceCancelledIncluded)
{
    addSumVoucher(c, {.attachments = 2,
                      .lines = {{.account = kCash, .jf = "3"}, {.account = kBankAbc, .jf = "4", .currency = 2},
                                {.account = kRevenue, .df = "7"}}});
    addSumVoucher(c, {.num = 2, .attachments = 5, .cancelled = 1,
                      .lines = {{.account = kCash, .jf = "1"}, {.account = kRevenue, .df = "1"}}});
    addSumVoucher(c, {.num = 3, .attachments = 9, .lines = {}}); // no lines
    addSumVoucher(c, {.date = QDate(2009, 3, 1), .num = 4, .attachments = 1,
                      .lines = {{.account = kCash, .jf = "1"}, {.account = kRevenue, .df = "1"}}});
    const vs::Counts jan = vs::voucherCounts(c, dates(QDate(2009, 1, 1), QDate(2009, 1, 31)));
    EXPECT_EQ(jan.vouchers, 2);
    EXPECT_EQ(jan.attachments, 7);
    // A period without vouchers answers zero for both counts.
    const vs::Counts none = vs::voucherCounts(c, dates(QDate(2010, 1, 1), QDate(2010, 12, 31)));
    EXPECT_EQ(none.vouchers, 0);
    EXPECT_EQ(none.attachments, 0);
}

} // namespace
