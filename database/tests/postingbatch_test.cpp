// Posting and unposting a batch: the same balance tables as one voucher at
// a time, the refusals of the one-voucher procedure for the vouchers that
// cannot move while the others post, nothing half done when a statement of
// the batch fails, and no voucher posted twice by two desktops at once.
#include "database/procedures/posting/voucherpost.h"
#include "database/tests/postingfixture.h"

#include <QThread>
#include <atomic>

using namespace qz;
using namespace qz::testing;
using qz::database::PostingOutcome;

namespace {

// Each test starts from the new account set that SetUp builds, and the vouchers made here are
// neither posted nor cancelled, so each of them is ready to post.
class PostingBatchTest : public PostingSetTest {
protected:
    // Forty vouchers of every kind of line: parents by code, items,
    // foreign currency, quantities in two units, profit and loss.
    QVector<qint64> mixedVouchers()
    {
        QVector<qint64> ids;
        for (int i = 0; i < 40; ++i) {
            Header h;
            h.number = i + 1;
            // A different amount for each voucher, so a voucher lost or counted twice shows in the
            // sums: i = 0 gives 100.00, i = 5 gives 285.05, i = 39 gives 1543.39. The two-digit
            // padding keeps 5 from becoming .5.
            const QString a = QStringLiteral("%1.%2").arg(100 + i * 37).arg(i % 100, 2, 10, QLatin1Char('0'));
            switch (i % 4) {
            case 0:
                ids << voucher(h, {Line{kBankIcbc3, a}, Line{kRevenueA, "0", a}});
                break;
            case 1:
                ids << voucher(h, {Line{kBankAbc, a, "0", 2, "3.5"}, Line{kRevenueA, "0", a}});
                break;
            case 2:
                // The bank line carries both a debit of 1 and a credit of a, so posting has to
                // move both sides of one balance row. With the 1 credited to kLoose the voucher
                // still balances: a + 1 on each side. kLoose has a quantity but no unit.
                ids << voucher(h, {Line{kStock, a, "0", 1, "", 0, "2", kDozen}, Line{kLoose, "0", "1", 1, "", 0, "5"},
                                   Line{kBankIcbc3, "1", a}});
                break;
            default:
                ids << voucher(h, {Line{kExpense, a}, Line{kBankAbc, "0", a}});
                break;
            }
        }
        return ids;
    }
};

} // namespace

TEST_F(PostingBatchTest, ABatchGivesTheTablesOfOneVoucherAtATimeAndUnpostingRestoresThem)
{
    const QVector<qint64> ids = mixedVouchers();
    for (qint64 id : ids)
        ASSERT_EQ(post(id), (Answer{1, ""})) << id;
    const QStringList oneByOne = balances();
    for (qint64 id : ids)
        ASSERT_EQ(unpost(id).ret, 1) << id;
    // Unposting leaves rows with zero figures instead of removing them, and this snapshot holds
    // those rows. The batch unposting below has to end in exactly the same rows.
    const QStringList zeros = balances();

    // The same vouchers in two batches, over the rows left by unposting.
    const QVector<PostingOutcome> first = database::postVoucherBatch(c, ids.mid(0, 17), 7, true);
    // The cut after 17 vouchers makes the second batch of 23 add to balance rows that the first
    // has already moved, so a batch that overwrote figures instead of adding to them would fail
    // the comparison.
    const QVector<PostingOutcome> rest = database::postVoucherBatch(c, ids.mid(17), 7, true);
    for (const PostingOutcome& o : first + rest)
        EXPECT_TRUE(o.done) << o.interId << " " << o.refusal.toStdString();
    EXPECT_EQ(balances(), oneByOne);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM tblVoucher WHERE fPosted = 1 AND fPoster = 7"), "40");

    for (const PostingOutcome& o : database::postVoucherBatch(c, ids, 7, false))
        EXPECT_TRUE(o.done) << o.interId;
    EXPECT_EQ(balances(), zeros);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM tblVoucher WHERE fPosted = 0"), "40");
}

TEST_F(PostingBatchTest, RefusedVouchersGetTheirOwnTextsWhileTheOthersPost)
{
    Header h;
    h.number = 1;
    const qint64 good1 = pair(h, kBankAbc, kRevenueA, "10");
    h.number = 2;
    h.status = 0;
    const qint64 unaudited = pair(h, kBankAbc, kRevenueA, "20");
    // Back to the defaults (audited, not posted, January 2009), so that the state tested with one
    // voucher does not carry over to the next.
    h = {};
    h.number = 3;
    // Only the mark is set: voucher() writes no balance rows, so the 30 of this voucher must not
    // appear in the sums below.
    h.posted = 1;
    const qint64 posted = pair(h, kBankAbc, kRevenueA, "30");
    h = {};
    h.number = 4;
    h.cancellation = 1;
    const qint64 cancelled = pair(h, kBankAbc, kRevenueA, "40");
    h = {};
    h.number = 5;
    h.date = QDate(2009, 2, 3);
    const qint64 later = pair(h, kBankAbc, kRevenueA, "50");
    h = {};
    h.number = 6;
    const qint64 good2 = pair(h, kBankAbc, kRevenueA, "60");

    // 999999 is the id of no voucher, and good1 comes twice. Its second place has to see the
    // posting done by the first within the same batch, and is refused as already posted.
    const QVector<qint64> ids{good1, unaudited, posted, cancelled, later, 999999, good2, good1};
    const QVector<PostingOutcome> out = database::postVoucherBatch(c, ids, 7, true);
    ASSERT_EQ(out.size(), ids.size());
    const struct {
        bool done;
        const char* text;
    } expected[] = {{true, ""},
                    {false, "记 - 2凭证未审核,不能过账!"},
                    {false, "记 - 3凭证已经过账,不能再过账!"},
                    {false, "记 - 4凭证已作废,不能过账!"},
                    {false, "不能过账本期以外的凭证!"},
                    {false, "不能过账本期以外的凭证!"},
                    {true, ""},
                    {false, "记 - 1凭证已经过账,不能再过账!"}};
    // The outcomes stand in the order of the ids passed in, one for each place, so the duplicate
    // and the unknown id have their own.
    for (int i = 0; i < ids.size(); ++i) {
        EXPECT_EQ(out[i].interId, ids[i]);
        EXPECT_EQ(out[i].done, expected[i].done) << i;
        EXPECT_EQ(out[i].refusal, QString::fromUtf8(expected[i].text)) << i;
    }
    // The refusals for the wrong period and for the unknown id write no log row; the last row
    // comes from the second good1.
    EXPECT_EQ(logRows(), (QStringList{"记 - 2未审核", "记 - 3已过账", "记 - 4已作废", "记 - 1已过账"}));
    // Only the two good vouchers moved the balances.
    EXPECT_EQ(row("tblAccountBal", kBankAbc)["finamount"], "70");
    // 10 + 60 = 70. Posting the duplicate again would give 80.
    EXPECT_EQ(row("tblProfitAndLoss", kRevenueA)["famount"], "70");

    // Unposting refuses what is not posted, the rest unposts.
    const QVector<PostingOutcome> back = database::postVoucherBatch(c, {good1, unaudited, good2}, 7, false);
    EXPECT_TRUE(back[0].done);
    EXPECT_EQ(back[1].refusal, "记 - 2凭证未过账,不能反过账!");
    EXPECT_TRUE(back[2].done);
    // row() answers an empty map when there is no row, so "0" also proves that the balance row is
    // still there.
    EXPECT_EQ(row("tblAccountBal", kBankAbc)["finamount"], "0");

    // A set still in its initialisation refuses every voucher alike.
    setSetting(50, "0");
    for (const PostingOutcome& o : database::postVoucherBatch(c, {good1, good2}, 7, true))
        EXPECT_EQ(o.refusal, "当前账套尚未结束初始化,凭证不能过账!");
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM tblVoucher WHERE fPosted = 1"), "1"); // the one made posted
}

TEST_F(PostingBatchTest, AFailingBatchLeavesNothingHalfDone)
{
    const QVector<qint64> ids = mixedVouchers();
    const QStringList before = balances();
    // A balance row that cannot be written ends the batch with an error,
    // after the vouchers were marked and their account rows added.
    c.execute(server.isPostgres()
                  ? "CREATE FUNCTION qz_fail() RETURNS trigger AS $$ BEGIN RAISE EXCEPTION 'stop'; END $$ LANGUAGE plpgsql"
                  : "SELECT 1");
    // The trigger fires on inserts only, so this test must not post anything beforehand: a row
    // already present could be updated without an error. ABORT undoes just the failing statement,
    // so the earlier marks and account rows go away only when the whole transaction is rolled
    // back.
    c.execute(server.isPostgres()
                  ? "CREATE TRIGGER qz_fail_t BEFORE INSERT ON tblProfitAndLoss FOR EACH ROW EXECUTE FUNCTION qz_fail()"
                  : "CREATE TRIGGER qz_fail_t BEFORE INSERT ON tblProfitAndLoss BEGIN SELECT RAISE(ABORT, 'stop'); END");
    EXPECT_THROW(database::postVoucherBatch(c, ids, 7, true), db::DbError);
    EXPECT_EQ(balances(), before);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM tblVoucher WHERE fPosted = 1"), "0");
}

TEST_F(PostingBatchTest, TwoDesktopsPostingTheSameVouchersPostEachOnce)
{
    const QVector<qint64> ids = mixedVouchers();
    for (qint64 id : ids)
        ASSERT_EQ(post(id).ret, 1);
    const QStringList once = balances();
    for (qint64 id : ids)
        ASSERT_EQ(unpost(id).ret, 1);

    std::atomic<int> done{0};
    std::atomic<int> errors{0};
    // Each desktop needs its own connection, since c belongs to the test's thread. The exception
    // is caught inside because it must not leave the thread's function.
    auto desktop = [&] {
        try {
            db::Connection own;
            own.open(cs);
            // Four batches of ten let the two desktops overlap at several points instead of one
            // waiting for the other's single large batch.
            for (int from = 0; from < ids.size(); from += 10)
                for (const PostingOutcome& o : database::postVoucherBatch(own, ids.mid(from, 10), 7, true))
                    done += o.done ? 1 : 0;
        } catch (const db::DbError&) {
            ++errors;
        }
    };
    QThread* a = QThread::create(desktop);
    QThread* b = QThread::create(desktop);
    a->start();
    b->start();
    // Both threads must have ended before the counters are read and before the locals they refer
    // to go away.
    a->wait();
    b->wait();
    delete a;
    delete b;
    EXPECT_EQ(errors.load(), 0);
    // The desktops receive 80 outcomes between them, and exactly 40 may be done: the loser of each
    // voucher gets a refusal, not an error.
    EXPECT_EQ(done.load(), ids.size());
    EXPECT_EQ(balances(), once);
}

TEST_F(PostingBatchTest, SettingsWrittenWithBlanksOrLeadingZerosPostAsTheirNumbers)
{
    Header h;
    h.number = 1;
    const qint64 first = pair(h, kBankAbc, kRevenueA, "10");
    h.number = 2;
    const qint64 second = pair(h, kBankAbc, kRevenueA, "20");
    // As numbers these are 1, 2009 and 1. Compared as text, " 1" would differ from "1" and the
    // vouchers would be refused.
    setSetting(50, " 1");
    setSetting(53, "2009 ");
    setSetting(54, "01");
    for (const PostingOutcome& o : database::postVoucherBatch(c, {first, second}, 7, true))
        EXPECT_TRUE(o.done) << o.refusal.toStdString();
    // The one-voucher procedure has to read the settings in the same way: its refusal names the
    // posted state, not the period or the initialisation.
    EXPECT_EQ(post(first), (Answer{-1, "记 - 1凭证已经过账,不能再过账!"}));
    EXPECT_EQ(row("tblAccountBal", kBankAbc)["finamount"], "30");
    EXPECT_EQ(unpost(second), (Answer{1, ""}));
    EXPECT_EQ(row("tblAccountBal", kBankAbc)["finamount"], "10");
}
