// The voucher list's commands over the marked rows of the grid: what each
// picks, asks and shows, the batch post and unpost summary and the batch
// delete.
#include "components/voucher/management/frmmessage.h"
#include "components/voucher/tests/periodendfixture.h"
#include "components/voucher/management/voucherlistcommands.h"

#include <gtest/gtest.h>

using namespace qz;
using namespace qz::testing;
using voucher::VoucherListCommand;
using voucher::ListSelection;

namespace {

// Runs the voucher list's commands without the list window: a ListSelection is built from ids, a
// current row and marked rows, and its pick goes to runListCommand, while two tests hand ids
// straight to deleteBill. The ids are laid out like the grid, with the heading at row 0 and an
// empty id for the totals row, so the first voucher is on row 1. Outcomes are read from the
// message hook, from the result text hook for batch summaries with refusals, and from the voucher
// tables. Questions count as accepted unless a test scripts a No.
class ListCommandsTest : public PeriodEndTest {
protected:
    // A list holding these vouchers (one row each), the totals row below.
    static voucher::ListPick list(const QVector<qint64>& ids, int current, const QVector<int>& marked = {})
    {
        ListSelection s;
        // The heading takes index 0, so an index into ids equals the grid row.
        s.ids << "fInterId";
        for (qint64 id : ids)
            s.ids << QString::number(id);
        // The totals row exists only below vouchers. Two ids give "fInterId", a, b and an empty
        // text, so row 3 is the totals row; no ids give the heading alone.
        if (!ids.isEmpty())
            s.ids << QString();
        s.currentRow = current;
        s.markedRows = marked;
        return s.pick();
    }
    // Joins the three states into one text, such as "1/0/1" for audited and posted. A deleted
    // voucher has no row, and sql() then answers "NULL", which the delete case expects.
    QString flags(qint64 id)
    {
        return sql("SELECT fStatus || '/' || fCancellation || '/' || fPosted FROM tblVoucher WHERE fInterId = ?", {id});
    }
};

TEST(ListSelection, PicksOnlyVoucherRowsAndEachVoucherOnce)
{
    ListSelection s;
    // Voucher 11 lies on rows 1, 2 and 4, so its rows are not all adjacent.
    s.ids = {"id", "11", "11", "12", "11", "13", ""};
    s.currentRow = 6; // totals
    EXPECT_FALSE(s.currentVoucher());
    s.currentRow = 0;
    EXPECT_FALSE(s.currentVoucher());
    s.currentRow = 3;
    EXPECT_EQ(s.currentVoucher(), 12);
    // Marked out of order and with the heading and totals rows among them. Taking the vouchers in
    // the order of marking would give 11, 13, 12; the expected 11, 12, 13 follows the grid.
    s.markedRows = {6, 4, 0, 1, 2, 5, 3};
    EXPECT_EQ(s.markedVouchers(), (QVector<qint64>{11, 12, 13}));
    ListSelection empty;
    empty.ids = {"id"};
    empty.currentRow = 0;
    empty.markedRows = {0};
    EXPECT_FALSE(empty.currentVoucher());
    EXPECT_TRUE(empty.markedVouchers().isEmpty());
}

TEST_F(ListCommandsTest, EachOneVoucherCommandShowsItsSuccessTextOrTheRefusalUnchanged)
{
    struct Case {
        VoucherListCommand command;
        // In the order number, audited, posted, cancelled, word, date: {1, 1, 1} is number 1,
        // audited and posted.
        VHead head;
        bool done;
        QString text;
        // Kept apart from done, because the refusal of DeleteOne comes with the information icon
        // while the other refusals here carry the warning icon.
        ui::Icon icon;
        QString after; // fStatus/fCancellation/fPosted, or "NULL" when deleted
    } cases[] = {
        {VoucherListCommand::Check, {1, 0}, true, "审核成功!", ui::Icon::Information, "1/0/0"},
        {VoucherListCommand::Check, {1, 1}, false, "凭证已经审核,审核不成功!", ui::Icon::Warning, "1/0/0"},
        {VoucherListCommand::Check, {1, 0, 0, 0, 1, QDate(2008, 12, 5)}, true, "审核成功!", ui::Icon::Information, "1/0/0"},
        {VoucherListCommand::UnCheck, {1, 1}, true, "反审核成功!", ui::Icon::Information, "0/0/0"},
        {VoucherListCommand::UnCheck, {1, 1, 1}, false, "凭证已经过账,反审核不成功!", ui::Icon::Warning, "1/0/1"},
        {VoucherListCommand::Cancel, {1, 0}, true, "作废成功!", ui::Icon::Information, "0/1/0"},
        {VoucherListCommand::Cancel, {5, 1}, false, "记-5的凭证已经审核,作废不成功!", ui::Icon::Warning, "1/0/0"},
        {VoucherListCommand::Cancel, {1, 0, 0, 0, 1, QDate(2008, 12, 5)}, false, "不能作废以前期间的凭证!!", ui::Icon::Warning,
         "0/0/0"},
        {VoucherListCommand::UnCancel, {1, 0, 0, 1}, true, "反作废成功!", ui::Icon::Information, "0/0/0"},
        {VoucherListCommand::Post, {1, 1}, true, "过账成功!", ui::Icon::Information, "1/0/1"},
        {VoucherListCommand::UnPost, {1, 1, 1}, true, "反过账成功!", ui::Icon::Information, "1/0/0"},
        {VoucherListCommand::DeleteOne, {1, 0}, true, "删除成功!", ui::Icon::Information, "NULL"},
        {VoucherListCommand::DeleteOne, {1, 1}, false, "当前凭证已经审核,删除不成功!", ui::Icon::Information, "1/0/0"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.text.toStdString());
        const qint64 id = simple(k.head);
        if (k.command == VoucherListCommand::UnPost) { // posted through the procedure, so that the balances agree
            // The flag set by the fixture is taken back first, so that the procedure meets an
            // unposted voucher and does the posting itself.
            c.execute("UPDATE tblVoucher SET fPosted = 0 WHERE fInterId = ?", {id});
            c.call("sp_WQ_VoucherPost", {id, 7});
        }
        hook.clear();
        // The row is both current and marked, because UnCancel needs the mark as well; one
        // selection then serves all the cases.
        EXPECT_EQ(voucher::runListCommand(k.command, list({id}, 1, {1}), nullptr), k.done);
        ASSERT_FALSE(hook.messages().isEmpty());
        // The last message is the result; Cancel and DeleteOne ask a question before it.
        EXPECT_EQ(hook.lastText(), k.text);
        EXPECT_EQ(hook.last()->icon, k.icon);
        EXPECT_EQ(hook.last()->title, "凭证");
        EXPECT_EQ(flags(id), k.after);
        // Many cases reuse number 1, so both tables are emptied before the next one. This direct
        // delete frees no number.
        c.execute("DELETE FROM tblVoucher");
        c.execute("DELETE FROM tblVoucherEntry");
    }
    // The single freed number comes from the one DeleteOne case that succeeds.
    EXPECT_EQ(sql("SELECT COUNT(*) FROM tblVoucherDelNum"), "1");
}

TEST_F(ListCommandsTest, NothingHappensOffTheVoucherRows)
{
    const qint64 id = simple({1, 0});
    for (VoucherListCommand command : {VoucherListCommand::Check, VoucherListCommand::UnCheck, VoucherListCommand::Cancel, VoucherListCommand::UnCancel,
                                VoucherListCommand::Post, VoucherListCommand::UnPost, VoucherListCommand::DeleteOne,
                                VoucherListCommand::DeleteMarked, VoucherListCommand::PostAll, VoucherListCommand::UnPostAll}) {
        // The current row is the heading, then the totals row (row 2 below one voucher), then the
        // heading of an empty list that is also marked.
        for (const voucher::ListPick& s : {list({id}, 0, {}), list({id}, 2, {}), list({}, 0, {0})}) {
            EXPECT_FALSE(voucher::runListCommand(command, s, nullptr));
        }
    }
    // The batch delete asks first, from any row but the totals row, and then
    // finds nothing marked.
    EXPECT_EQ(hook.texts(), QStringList{"确定要删除所选定的凭证吗?"});
    hook.clear();
    // Uncancel needs a marked voucher row besides the current one.
    c.execute("UPDATE tblVoucher SET fCancellation = 1 WHERE fInterId = ?", {id});
    // The voucher is cancelled and its row is current, so the missing mark alone stops the
    // command.
    EXPECT_FALSE(voucher::runListCommand(VoucherListCommand::UnCancel, list({id}, 1, {}), nullptr));
    EXPECT_TRUE(hook.messages().isEmpty());
    EXPECT_EQ(flags(id), "0/1/0");
}

TEST_F(ListCommandsTest, ANoToTheQuestionChangesNothing)
{
    const qint64 id = simple({1, 0});
    for (VoucherListCommand command : {VoucherListCommand::Cancel, VoucherListCommand::DeleteOne, VoucherListCommand::DeleteMarked}) {
        hook.clear();
        hook.script(ui::Answer::No);
        EXPECT_FALSE(voucher::runListCommand(command, list({id}, 1, {1}), nullptr));
        // After a No there is no result text, so the question stays the one message.
        ASSERT_EQ(hook.messages().size(), 1);
        EXPECT_EQ(hook.last()->icon, ui::Icon::Question);
    }
    // The hook is cleared at the top of each round, so what is left is the question of the last
    // command, the batch delete.
    EXPECT_EQ(hook.texts(), QStringList{"确定要删除所选定的凭证吗?"});
    EXPECT_EQ(flags(id), "0/0/0");
}

TEST_F(ListCommandsTest, BatchPostSummarisesTheRefusalsAndPostsAVoucherOnManyRowsOnce)
{
    const qint64 a = simple({1, 1});
    const qint64 b = simple({2, 0}); // not audited
    const qint64 d = simple({3, 1});
    voucher::ResultTextHook results;
    // a over four rows, all marked.
    const voucher::ListPick s = list({a, a, a, a, b, d}, 1, {1, 2, 3, 4, 5, 6});
    EXPECT_TRUE(voucher::runListCommand(VoucherListCommand::PostAll, s, nullptr));
    ASSERT_EQ(results.texts().size(), 1);
    // Six marked rows hold three vouchers: a and d are posted, and b is refused because it is not
    // audited.
    EXPECT_EQ(results.texts().at(0), "共处理3张凭证,其中有2张正常过账\n\n记 - 2凭证未审核,不能过账!");
    EXPECT_EQ(sql("SELECT SUM(fPosted) FROM tblVoucher"), "2");
    // Two vouchers of 100 each. Posting a once for each of its four rows would push the sum above
    // 200.
    EXPECT_EQ(sql("SELECT fInAmount FROM tblAccountBal WHERE fAccountId = ? AND fPeriod = 1", {kCash}).toDouble(), 200);

    // A second run lists only its own refusals; all done is a plain message.
    results.clear();
    c.execute("UPDATE tblVoucher SET fStatus = 1 WHERE fInterId = ?", {b});
    // Row 5 is voucher b. The current row is still on a, which is already posted, and the count of
    // 1 shows that the batch goes by the marks and not by the current row.
    EXPECT_TRUE(voucher::runListCommand(VoucherListCommand::PostAll, list({a, a, a, a, b, d}, 1, {5}), nullptr));
    EXPECT_EQ(hook.lastText(), "共过账了1张凭证!");
    EXPECT_TRUE(results.texts().isEmpty());
    hook.clear();
    // The pick from the first run can be used again, since it names vouchers and not their state;
    // by now all three are posted.
    EXPECT_TRUE(voucher::runListCommand(VoucherListCommand::UnPostAll, s, nullptr));
    EXPECT_EQ(hook.lastText(), "共反过账了3张凭证!");
    EXPECT_EQ(sql("SELECT SUM(fPosted) FROM tblVoucher"), "0");
}

TEST_F(ListCommandsTest, BatchUnpostNamesWhatItCouldNotUnpost)
{
    const qint64 a = simple({1, 1});
    const qint64 b = simple({2, 1});
    // Only a is posted, so a is the one that can be unposted and b is the refusal.
    c.call("sp_WQ_VoucherPost", {a, 7});
    voucher::ResultTextHook results;
    EXPECT_TRUE(voucher::runListCommand(VoucherListCommand::UnPostAll, list({a, b}, 1, {1, 2}), nullptr));
    ASSERT_EQ(results.texts().size(), 1);
    // Only the count and the blank line after it are fixed here; the wording of the refusal is
    // left open.
    EXPECT_TRUE(results.texts().at(0).startsWith("共处理2张凭证,其中有1张正常反过账\n\n")) << results.texts().at(0).toStdString();
}

TEST_F(ListCommandsTest, BatchDeleteRefusesAllWhenOneFailsAndNamesIt)
{
    struct Case {
        // The case with -1 in the cancelled place shows that a value other than 1 also counts as
        // cancelled.
        VHead bad;
        QString text;
    } cases[] = {
        {{7, 1}, "凭证号记-7的凭证已经审核!操作不成功"},
        {{7, 1, 1, 0, 2}, "凭证号转-7的凭证已经审核!操作不成功"},
        {{7, 0, 1}, "凭证号记-7的凭证已经过账!操作不成功"},
        {{7, 0, 0, 1}, "凭证号记-7的凭证已经作废!操作不成功"},
        {{7, 0, 0, -1}, "凭证号记-7的凭证已经作废!操作不成功"},
        {{7, 0, 0, 0, 1, QDate(2008, 12, 1)}, "不能删除以前期间的凭证，操作不成功！"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.text.toStdString());
        const qint64 good = simple({1, 0});
        const qint64 bad = simple(k.bad);
        hook.clear();
        // The good voucher comes first, so a delete that worked through the list one by one would
        // have removed it before meeting the bad one.
        EXPECT_FALSE(voucher::runListCommand(VoucherListCommand::DeleteMarked, list({good, bad}, 1, {1, 2}), nullptr));
        EXPECT_EQ(hook.lastText(), k.text);
        EXPECT_EQ(hook.last()->icon, ui::Icon::Warning);
        EXPECT_EQ(sql("SELECT COUNT(*) FROM tblVoucher WHERE fInterId IN (?, ?)", {good, bad}), "2");
        c.execute("DELETE FROM tblVoucher");
        c.execute("DELETE FROM tblVoucherEntry");
    }
    // No refused batch may leave a freed number behind, or a number still in use could be handed
    // out again.
    EXPECT_EQ(sql("SELECT COUNT(*) FROM tblVoucherDelNum"), "0");
}

TEST_F(ListCommandsTest, BatchDeleteFreesTheNumbersAndRemovesLinesAndAdjustmentHistory)
{
    const qint64 a = simple({4, 0});
    // Another word than a, so that the freed numbers can be told apart by word as well.
    const qint64 b = simple({5, 0, 0, 0, 2});
    const qint64 keep = simple({6, 0});
    for (qint64 id : {a, b, keep})
        c.execute("INSERT INTO tblAdjustRateHistory (fYear, fPeriod, fInterId, fEntryId) VALUES (2009, 1, ?, 1)", {id});
    // Rows 1 and 2 are marked; keep lies on row 3 and has to survive with its lines and its
    // history.
    EXPECT_TRUE(voucher::runListCommand(VoucherListCommand::DeleteMarked, list({a, b, keep}, 2, {1, 2}), nullptr));
    EXPECT_EQ(hook.texts(), (QStringList{"确定要删除所选定的凭证吗?", "凭证删除成功!"}));
    EXPECT_EQ(sql("SELECT COUNT(*) FROM tblVoucher"), "1");
    EXPECT_EQ(sql("SELECT COUNT(*) FROM tblVoucherEntry WHERE fInterId <> ?", {keep}), "0");
    EXPECT_EQ(sql("SELECT COUNT(*) FROM tblAdjustRateHistory"), "1");
    EXPECT_EQ(sql("SELECT COUNT(*) FROM tblAdjustRateHistory WHERE fInterId = ?", {keep}), "1");
    const db::Recordset freed =
        c.query("SELECT fYear, fPeriod, fKey, fNum FROM tblVoucherDelNum ORDER BY fNum");
    // Checked with ASSERT because the reads below need both rows. Sorted by number, 4 of word 1
    // comes before 5 of word 2.
    ASSERT_EQ(freed.count(), 2);
    EXPECT_EQ(freed.toInt(0, "fKey"), 1);
    EXPECT_EQ(freed.toInt(0, "fNum"), 4);
    EXPECT_EQ(freed.toInt(1, "fKey"), 2);
    EXPECT_EQ(freed.toInt(1, "fNum"), 5);
    EXPECT_EQ(freed.toInt(1, "fYear"), 2009);
    EXPECT_EQ(freed.toInt(1, "fPeriod"), 1);
}

TEST_F(ListCommandsTest, BatchDeleteOfVouchersAlreadyGoneSaysSo)
{
    // Called directly, so no question comes first, and the id belongs to no voucher of the set.
    EXPECT_FALSE(voucher::deleteBill({424242}, nullptr));
    EXPECT_EQ(hook.lastText(), "数据读取错误！");
    EXPECT_EQ(hook.last()->icon, ui::Icon::Warning);
}

} // namespace

namespace {

TEST_F(ListCommandsTest, ABatchDeleteThatFailsHalfwayLeavesEverything)
{
    const qint64 a = simple({4, 0});
    const qint64 b = simple({5, 0});
    c.execute("INSERT INTO tblAdjustRateHistory (fYear, fPeriod, fInterId, fEntryId) VALUES (2009, 1, ?, 1)", {a});
    // The history table is gone: the delete fails after the numbers were freed.
    c.execute("ALTER TABLE tblAdjustRateHistory RENAME TO tblAdjustRateHistoryGone");
    // Called without the command's question, so the single message expected below is the failure
    // itself.
    EXPECT_FALSE(voucher::deleteBill({a, b}, nullptr));
    // The table gets its name back before the checks, because the last one counts its rows.
    c.execute("ALTER TABLE tblAdjustRateHistoryGone RENAME TO tblAdjustRateHistory");
    ASSERT_EQ(hook.messages().size(), 1);
    // A database failure is shown without icon and title, unlike a refusal with its warning icon.
    EXPECT_EQ(hook.last()->icon, ui::Icon::None);
    EXPECT_EQ(hook.last()->title, "");
    EXPECT_EQ(sql("SELECT COUNT(*) FROM tblVoucher"), "2");
    // Two vouchers with two lines each. Together with the empty list of freed numbers this shows
    // that the steps already done were taken back.
    EXPECT_EQ(sql("SELECT COUNT(*) FROM tblVoucherEntry"), "4");
    EXPECT_EQ(sql("SELECT COUNT(*) FROM tblVoucherDelNum"), "0");
    EXPECT_EQ(sql("SELECT COUNT(*) FROM tblAdjustRateHistory"), "1");
}

} // namespace
