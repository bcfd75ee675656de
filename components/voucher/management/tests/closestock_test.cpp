// The period close and reopen window: its two modes, the procedure's text
// shown with the information icon, and the gap check before a close.
#include "common/callerkeys.h"
#include "common/components.h"
#include "common/entryclasses.h"
#include "components/voucher/clsvoucher.h"
#include "components/voucher/management/frmmessage.h"
#include "components/voucher/management/frmvoucherclosestock.h"
#include "components/voucher/tests/periodendfixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QTimer>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <gtest/gtest.h>

using namespace qz;
using namespace qz::testing;

namespace {

// Drives the close and reopen window over a small account set and reads the outcome from the
// message hook, the result text hook and the settings rows. Settings 53 and 54 hold the current
// year and period, so a close shows as a move from 2009.1 to 2009.2 and a reopen as the move back.
// The last test goes through the entry class instead, where a queued callback has to close the
// modal window before the call can return.
class CloseStockTest : public PeriodEndTest {
protected:
    // Read from the table on every call, so a test sees what was stored and not a value held by
    // the window.
    QString current() { return sql("SELECT fValue FROM tblSystemInfo WHERE fTypeId = 53") + "." +
                               sql("SELECT fValue FROM tblSystemInfo WHERE fTypeId = 54"); }
};

TEST_F(CloseStockTest, TheTwoModes)
{
    voucher::FrmVoucherCloseStock close(true);
    EXPECT_EQ(close.windowTitle(), "期末结账");
    EXPECT_TRUE(close.opt[0]->isChecked());
    EXPECT_FALSE(close.Check1->isHidden());
    EXPECT_FALSE(close.Check1->isChecked());
    EXPECT_TRUE(close.fraMode->isHidden());
    voucher::FrmVoucherCloseStock reopen(false);
    EXPECT_EQ(reopen.windowTitle(), "期末反结账");
    EXPECT_TRUE(reopen.opt[1]->isChecked());
    // In reopen mode the close choice is disabled, so the mode given to the constructor cannot be
    // switched in the window.
    EXPECT_FALSE(reopen.opt[0]->isEnabled());
    EXPECT_TRUE(reopen.Check1->isHidden());
}

TEST_F(CloseStockTest, SuccessAndRefusalShowTheProceduresTextWithTheInformationIcon)
{
    const qint64 open = simple({1, 0});
    struct Step {
        bool close;
        QString text;
        QString period;
    } steps[] = {
        {true, "当前期间存在未过账的凭证,结账不成功!", "2009.1"},
        {false, "当前期间是账套启用期间,不能反结账", "2009.1"},
    };
    for (const Step& k : steps) {
        voucher::FrmVoucherCloseStock w(k.close);
        // True even though both steps are refused: the result does not tell whether the period
        // moved, so the period is compared as well.
        EXPECT_TRUE(w.cmdXPOK_Click());
        EXPECT_EQ(hook.lastText(), k.text);
        EXPECT_EQ(hook.last()->icon, ui::Icon::Information);
        EXPECT_EQ(current(), k.period);
    }
    // A cancelled voucher does not count as unposted, so cancelling the open one clears the way
    // for the close.
    c.execute("UPDATE tblVoucher SET fCancellation = 1 WHERE fInterId = ?", {open});
    voucher::FrmVoucherCloseStock w(true);
    EXPECT_TRUE(w.cmdXPOK_Click());
    EXPECT_EQ(hook.lastText(), "结账成功");
    EXPECT_EQ(current(), "2009.2");
    // The current period is now 2009.2 and no longer the starting period, so the reopen refused
    // above goes through.
    voucher::FrmVoucherCloseStock reopen(false);
    EXPECT_TRUE(reopen.cmdXPOK_Click());
    EXPECT_EQ(hook.lastText(), "反结账成功");
    EXPECT_EQ(hook.last()->icon, ui::Icon::Information);
    EXPECT_EQ(current(), "2009.1");
}

TEST_F(CloseStockTest, ATickedGapCheckListsTheGapsAndStopsTheClose)
{
    // Both vouchers are posted, so nothing but the missing number 2 can stop the close.
    simple({1, 1, 1});
    simple({3, 1, 1});
    voucher::ResultTextHook results;
    voucher::FrmVoucherCloseStock w(true);
    w.Check1->setChecked(true);
    EXPECT_FALSE(w.cmdXPOK_Click());
    EXPECT_EQ(results.texts(), QStringList{"凭证字： 记 ,凭证号 2丢失"});
    EXPECT_TRUE(hook.messages().isEmpty());
    EXPECT_EQ(current(), "2009.1");
    w.Check1->setChecked(false);
    EXPECT_TRUE(w.cmdXPOK_Click());
    EXPECT_EQ(hook.lastText(), "结账成功");
    EXPECT_EQ(current(), "2009.2");
}

} // namespace

namespace {

// The entry class opens the posting window and the close window in both
// modes when its keys match.
TEST_F(CloseStockTest, TheEntryClassOpensTheWindows)
{
    voucher::registerVoucherClass();
    const QString id = QString::fromLatin1(common::classid::kVoucher);
    for (const char* method : {"voucherPostFun", "ZWcloseStockFun", "ZWunUncloseStockFun"})
        EXPECT_TRUE(entry::windowBuilt(id, method)) << method;
    voucher::clsVoucher v;
    v.init(cs, "凭证", "7", "/opt/qz");
    const QString key = QString::fromLatin1(callerkeys::kVoucher1);
    QStringList opened;
    // Must be called before the entry method, which does not return while its window is open; the
    // timer then fires inside that window's event loop. One call closes one window.
    const auto closeNext = [&] {
        QTimer::singleShot(0, [&] {
            if (QWidget* w = QApplication::activeModalWidget()) {
                opened << w->windowTitle();
                w->close();
            }
        });
    };
    closeNext();
    EXPECT_EQ(v.voucherPostFun(key, ""), 0);
    closeNext();
    EXPECT_EQ(v.ZWcloseStockFun(key, ""), 0);
    closeNext();
    EXPECT_EQ(v.ZWunUncloseStockFun("", QString::fromLatin1(callerkeys::kVoucher2)), 0);
    EXPECT_EQ(opened, (QStringList{"凭证过账", "期末结账", "期末反结账"}));
}

} // namespace
