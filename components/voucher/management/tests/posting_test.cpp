// The posting window: the gap rule, the error rule, the date range, its
// refusals, and the number-gap check.
#include "components/voucher/management/frmmessage.h"
#include "components/voucher/management/frmvoucherpost.h"
#include "components/voucher/tests/periodendfixture.h"

#include <QDateEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <gtest/gtest.h>

using namespace qz;
using namespace qz::testing;

namespace {

// Runs the posting window over small voucher sets and compares its summary text, its refusals and
// the posted flags in the table. The choices work in pairs: opt[0] and opt[1] for a gap, opt[2]
// and opt[3] for an error, opt[4] and opt[5] for the date range. Going on after gaps and errors is
// preset, so a test sets just the choice it is about. A run takes the audited vouchers not yet
// posted, and the summary counts those alone.
class PostingWindowTest : public PeriodEndTest {
protected:
    // The flags are 0 or 1, so their sum is the number of posted vouchers; COALESCE turns the null
    // of an empty table into 0.
    QString posted() { return sql("SELECT COALESCE(SUM(fPosted), 0) FROM tblVoucher"); }
    // The third number is the rest, n - k, so vouchers that a stopped run never reached are
    // counted with the refused ones.
    static QString summary(int n, int k)
    {
        return QString("共计有 %1 张未过账的凭证,其中正确导入的有 %2 张,未导入或错误有 %3 张").arg(n).arg(k).arg(n - k);
    }
    voucher::ResultTextHook results;
};

TEST_F(PostingWindowTest, TheWindowOpensWithItsDefaults)
{
    voucher::FrmVoucherPost w;
    EXPECT_EQ(w.windowTitle(), "凭证过账");
    EXPECT_TRUE(w.opt[1]->isChecked());
    EXPECT_TRUE(w.opt[3]->isChecked());
    EXPECT_TRUE(w.opt[4]->isChecked());
    EXPECT_TRUE(w.dtp->isHidden());
    EXPECT_EQ(w.dtp->date(), QDate::currentDate());
    w.opt[5]->setChecked(true);
    EXPECT_FALSE(w.dtp->isHidden());
    w.opt[4]->setChecked(true);
    EXPECT_TRUE(w.dtp->isHidden());
    EXPECT_TRUE(w.pb1->isHidden());
}

TEST_F(PostingWindowTest, TheGapRuleStopsAtTheFirstNumberThatDoesNotFollow)
{
    struct Case {
        const char* name;
        QVector<VHead> vouchers;
        bool stopOnGap;
        // Counts the flags in the table, with vouchers set up as posted included: the case "posted
        // 3 is a gap" expects 3 here, though its summary speaks of 2.
        QString posted;
        QString text;
    } cases[] = {
        {"gap stops", {{1, 1}, {2, 1}, {4, 1}}, true, "2", summary(3, 2)},
        {"gap continues", {{1, 1}, {2, 1}, {4, 1}}, false, "3", summary(3, 3)},
        // 3 is already posted: it is not selected, so it is a gap to the run.
        {"posted 3 is a gap", {{1, 1}, {2, 1}, {3, 1, 1}, {4, 1}}, true, "3", summary(3, 2)},
        {"unaudited 3 is a gap", {{1, 1}, {2, 1}, {3, 0}, {4, 1}}, true, "2", summary(3, 2)},
        {"a new word starts afresh", {{1, 1}, {2, 1}, {5, 1, 0, 0, 2}, {6, 1, 0, 0, 2}}, true, "4", summary(4, 4)},
    };
    // In the last case the step from 2 to 5 is no gap because the word changes, and the first
    // number of a word need not be 1.
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        for (const VHead& h : k.vouchers)
            simple(h);
        voucher::FrmVoucherPost w;
        w.opt[k.stopOnGap ? 0 : 1]->setChecked(true);
        results.clear();
        EXPECT_TRUE(w.cmdXPOK_Click());
        EXPECT_EQ(results.texts(), QStringList{k.text});
        EXPECT_EQ(posted(), k.posted);
        // The bar and the button are back at rest after a stopped run too.
        EXPECT_TRUE(w.pb1->isHidden());
        EXPECT_TRUE(w.cmdXPOK->isEnabled());
        c.execute("DELETE FROM tblVoucher");
        c.execute("DELETE FROM tblVoucherEntry");
    }
}

TEST_F(PostingWindowTest, RefusalsFollowTheSummaryAndTheErrorRuleStopsAfterTheFirst)
{
    // Voucher 2 is of period 1 but dated in February: refused by the procedure.
    simple({1, 1});
    VHead outside{2, 1};
    outside.date = QDate(2009, 2, 3);
    outside.period = 1;
    simple(outside);
    // A second refused voucher, so that stopping after the first error can be told from going on.
    VHead outside2 = outside;
    outside2.number = 3;
    simple(outside2);
    simple({4, 1});
    {
        voucher::FrmVoucherPost w;
        w.opt[2]->setChecked(true); // stop on error
        EXPECT_TRUE(w.cmdXPOK_Click());
        // Voucher 1 is posted and 2 is refused; 3 and 4 are not tried, but count among the three
        // left over.
        EXPECT_EQ(results.texts(), QStringList{summary(4, 1) + "\n不能过账本期以外的凭证!"});
        EXPECT_EQ(posted(), "1");
    }
    results.clear();
    voucher::FrmVoucherPost w;
    EXPECT_TRUE(w.cmdXPOK_Click());
    // Voucher 1 is no longer selected, so three remain: 2 and 3 each add a refusal and 4 is
    // posted.
    EXPECT_EQ(results.texts(),
              QStringList{summary(3, 1) + "\n不能过账本期以外的凭证!\n不能过账本期以外的凭证!"});
    EXPECT_EQ(posted(), "2");
}

TEST_F(PostingWindowTest, NothingToPostOrAnUnfinishedSetIsRefused)
{
    simple({1, 1, 0, 0, 1, QDate(2009, 1, 20)});
    voucher::FrmVoucherPost w;
    w.opt[5]->setChecked(true);
    w.dtp->setDate(QDate(2009, 1, 19));
    EXPECT_FALSE(w.cmdXPOK_Click());
    EXPECT_EQ(hook.lastText(), "没有符合条件的未过账凭证!");
    EXPECT_EQ(hook.last()->icon, ui::Icon::Warning);
    w.dtp->setDate(QDate(2009, 1, 20)); // on the picked date counts
    setSetting(c, 50, "0");
    EXPECT_FALSE(w.cmdXPOK_Click());
    EXPECT_EQ(hook.lastText(), "财务系统未结束初始化,凭证不能过账!");
    // A missing setting is refused just like the value 0.
    c.execute("DELETE FROM tblSystemInfo WHERE fTypeId = 50");
    EXPECT_FALSE(w.cmdXPOK_Click());
    EXPECT_EQ(hook.lastText(), "财务系统未结束初始化,凭证不能过账!");
    EXPECT_EQ(posted(), "0");
    setSetting(c, 50, "1");
    EXPECT_TRUE(w.cmdXPOK_Click());
    EXPECT_EQ(posted(), "1");
    EXPECT_TRUE(results.texts().size() == 1);
}

TEST_F(PostingWindowTest, TheGapCheckListsMissingNumbersOfEveryWord)
{
    simple({1, 0});
    simple({2, 1});
    voucher::FrmVoucherPost w;
    for (int i = 0; i < 2; ++i) {
        w.cmdCheck_Click();
        EXPECT_EQ(hook.lastText(), "未发现有断号的凭证!");
        EXPECT_EQ(hook.last()->icon, ui::Icon::Information);
    }
    simple({3, 0, 0, 1}); // cancelled
    simple({4, 0});
    // This word starts at 7, and the numbers below it are not reported; only 8, between 7 and 9,
    // is missing.
    simple({7, 0, 0, 0, 2});
    simple({9, 0, 0, 0, 2});
    EXPECT_TRUE(results.texts().isEmpty());
    // Checked twice to show that the second list starts afresh instead of growing on the first.
    w.cmdCheck_Click();
    w.cmdCheck_Click();
    const QString expected = "凭证字： 记 ,凭证号 3丢失\n凭证字： 转 ,凭证号 8丢失";
    EXPECT_EQ(results.texts(), (QStringList{expected, expected}));
}

} // namespace
