// The batch audit window: the choice, the selection over the current
// period, the summaries and the progress in the list's status panel.
#include "components/voucher/management/frmcheckall.h"
#include "components/voucher/management/frmmessage.h"
#include "components/voucher/tests/periodendfixture.h"

#include <QPushButton>
#include <QRadioButton>
#include <gtest/gtest.h>

using namespace qz;
using namespace qz::testing;

namespace {

class CheckAllTest : public PeriodEndTest {
protected:
    QString panel = "就绪";
    QStringList shown;
    voucher::StatusPanel status{[this] { return panel; }, [this](const QString& t) { panel = t, shown << t; }};
    voucher::ResultTextHook results;
};

TEST_F(CheckAllTest, WithoutAChoiceOrWithoutVouchersNothingRuns)
{
    voucher::FrmCheckAll w(2009, 1, status);
    EXPECT_EQ(w.windowTitle(), "成批审核/反审核凭证");
    EXPECT_FALSE(w.opt[0]->isChecked() || w.opt[1]->isChecked());
    const qint64 id = simple({1, 0});
    w.cmdXPOK_Click();
    EXPECT_EQ(hook.lastText(), "请进行选择！");
    EXPECT_EQ(hook.last()->icon, ui::Icon::Warning);
    EXPECT_EQ(sql("SELECT fStatus FROM tblVoucher WHERE fInterId = ?", {id}), "0");
    w.opt[1]->setChecked(true); // no audited voucher
    w.cmdXPOK_Click();
    EXPECT_EQ(hook.lastText(), "没有符合条件的凭证!");
    EXPECT_EQ(hook.last()->icon, ui::Icon::Warning);
    EXPECT_TRUE(shown.isEmpty());
    EXPECT_EQ(panel, "就绪");
}

TEST_F(CheckAllTest, AllAcceptedIsAWarningAndOnlyTheCurrentPeriodsOpenVouchersTakePart)
{
    for (int n = 1; n <= 5; ++n)
        simple({n, 0});
    simple({6, 0, 0, 0, 2}); // word 转, takes part
    const qint64 posted = simple({7, 1, 1});
    const qint64 cancelled = simple({8, 0, 0, 1});
    const qint64 other = simple({1, 0, 0, 0, 1, QDate(2009, 2, 3)});
    c.execute("UPDATE tblVoucher SET fKey = 99 WHERE fNum = 5"); // its word row is missing
    voucher::FrmCheckAll w(2009, 1, status);
    w.opt[0]->setChecked(true);
    w.cmdXPOK_Click();
    EXPECT_EQ(hook.lastText(), "共审核了6张凭证");
    EXPECT_EQ(hook.last()->icon, ui::Icon::Warning);
    EXPECT_EQ(sql("SELECT COUNT(*) FROM tblVoucher WHERE fStatus = 1 AND fChecker = 7"), "6");
    for (qint64 id : {cancelled, other})
        EXPECT_EQ(sql("SELECT fStatus FROM tblVoucher WHERE fInterId = ?", {id}), "0");
    EXPECT_EQ(sql("SELECT fChecker FROM tblVoucher WHERE fInterId = ?", {posted}), "0");
    EXPECT_EQ(shown.size(), 7); // one per voucher, then the noted text
    EXPECT_TRUE(shown.contains("正在审核记-1凭证..."));
    EXPECT_TRUE(shown.contains("正在审核转-6凭证..."));
    EXPECT_TRUE(shown.contains("正在审核-5凭证..."));
    EXPECT_EQ(panel, "就绪");
    EXPECT_TRUE(results.texts().isEmpty());

    // Unaudit: the summary names the refusals; a second run lists only its own.
    w.opt[1]->setChecked(true);
    c.execute("UPDATE tblVoucher SET fCancellation = 1 WHERE fNum IN (2, 3) AND fKey = 1"); // no part in the run
    w.cmdXPOK_Click();
    EXPECT_EQ(hook.lastText(), "共反审核了4张凭证");
}

TEST_F(CheckAllTest, RefusalsGoIntoTheSummaryInTheOrderOfTheRun)
{
    simple({1, 1});
    simple({2, 1});
    // The procedure decides on the state at its call: a voucher of an earlier
    // period would never be selected, so the refusal comes from a voucher
    // whose period the library's copy still holds.
    setSetting(c, 53, "2009");
    setSetting(c, 54, "2");
    voucher::FrmCheckAll w(2009, 1, status);
    w.opt[1]->setChecked(true);
    w.cmdXPOK_Click();
    ASSERT_EQ(results.texts().size(), 1);
    EXPECT_EQ(results.texts().at(0), "共操作了2张凭证,其中0张成功,2张失败\n不能反审核以前期间的凭证!\n不能反审核以前期间的凭证!");
    results.clear();
    setSetting(c, 54, "1");
    w.cmdXPOK_Click();
    EXPECT_EQ(hook.lastText(), "共反审核了2张凭证");
    EXPECT_TRUE(results.texts().isEmpty());
}

} // namespace
