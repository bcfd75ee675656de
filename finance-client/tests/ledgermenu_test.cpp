// The finance menu's "总分类账" and "明细分类账" with the ledger-report
// library's real clsQZERPZB: the commands are enabled, open their filter
// windows and OK fills the report; the reports not built yet stay disabled.
#include "mainwindow_support.h"

#include "common/components.h"
#include "common/entryclasses.h"
#include "components/ledger-reports/detail/frmfind2.h"
#include "components/ledger-reports/detail/frmresult2.h"
#include "components/ledger-reports/entryclasses.h"
#include "components/ledger-reports/general/frmfind1.h"
#include "components/ledger-reports/general/frmresult1.h"
#include "finance-client/frmmain.h"
#include "platform/ui/listgrid.h"
#include "platform/ui/messagebox.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

using namespace qz;
using namespace qz::finance;
using namespace qz::finance::testing;

namespace {

// Runs the tests against the real ledger library: the factory and window query registered under
// the ledger id are saved, the library registers itself, and TearDown puts both back for the tests
// that follow.
class LedgerMenuTest : public RealVoucherLibraryTest {
protected:
    void SetUp() override
    {
        // The base goes first: it creates the account set, stores its connection string in cs and
        // logs user 1 in, which the tests need before frmMain is built.
        RealVoucherLibraryTest::SetUp();
        const QString id = QString::fromUtf8(common::classid::kLedger);
        // Factory and query must be read before registerEntryClasses; read later, they would be
        // the library's own and TearDown would restore nothing.
        previous_ = common::ComponentRegistry::global().factory(id);
        previousQuery_ = entry::windowQuery(id);
        ledger::registerEntryClasses();
    }
    void TearDown() override
    {
        // Asking whether the window is loaded first lets a test that stopped before its report
        // opened tear down the same way.
        if (ledger::frmResult1Loaded())
            ledger::frmResult1()->close();
        ledger::unloadFrmFind1();
        if (ledger::frmResult2Loaded())
            ledger::frmResult2()->close();
        ledger::unloadFrmFind2();
        // Qt keeps deleteLater requests until an event loop runs. Handling them here destroys the
        // closed windows before the registry is restored and the base tears down.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        const QString id = QString::fromUtf8(common::classid::kLedger);
        // An empty factory means that the id was not registered before, so the entry is removed
        // instead of being filled with an empty function.
        if (previous_)
            common::ComponentRegistry::global().add(id, previous_);
        else
            common::ComponentRegistry::global().remove(id);
        entry::setWindowQuery(id, previousQuery_);
        RealVoucherLibraryTest::TearDown();
    }

private:
    common::ComponentFactory previous_;
    entry::WindowQuery previousQuery_;
};

// One account opens with 100 on the debit side and has 300 of credit in period 1, so the balance
// is 100 - 300 = -200, which the report shows as side 贷 and amount 200.
TEST_F(LedgerMenuTest, GeneralLedgerFillsTheReport)
{
    exec(cs, "INSERT INTO tblAccount (fItemId, fNumber, fName, fLevel, fDetail, fParentId, fRootId, fGroupId, fDC, "
             "fIsLock, fFullName, fCurrencyId) VALUES (5001, '1001', '库存现金', 1, 1, 5001, 5001, 101, 1, 0, '库存现金', 1)");
    // No voucher is entered, so the report has only this balance row to work from. The year's
    // amounts equal the period's because period 1 is the first.
    exec(cs, "INSERT INTO tblAccountBal (fYear, fPeriod, fAccountId, fCurrencyId, fDetailId, fBegBal, fInAmount, "
             "fOutAmount, fYearInAmount, fYearOutAmount) VALUES (2009, 1, 5001, 1, 0, 100, 0, 300, 0, 300)");
    ui::MessageHook hook;
    frmMain w;
    ASSERT_TRUE(w.action("MenuZZ")->isEnabled());
    for (const char* m : {"MenuHSXMSum", "MenuHSXMBal", "MenuHSXMDetail", "MenuAccountBal", "MenuSXBalance"})
        EXPECT_TRUE(w.action(m)->isEnabled()) << m;

    QString opened;
    // The timer is set before the trigger because the filter window is modal and trigger() returns
    // only after it closes. The lambda then runs inside the window's own event loop and clicks OK
    // there.
    QTimer::singleShot(0, [&] {
        auto* f = qobject_cast<ledger::FrmFind1*>(QApplication::activeModalWidget());
        if (!f)
            return;
        opened = f->windowTitle();
        f->cmdXPOK->click();
    });
    w.action("MenuZZ")->trigger();
    // Stays empty if the active window was not the expected filter, so this also proves that the
    // lambda reached it.
    EXPECT_EQ(opened, "总分类账-过滤条件");
    ASSERT_TRUE(ledger::frmResult1Visible());
    ledger::FrmResult1* r = ledger::frmResult1();
    EXPECT_EQ(r->statusText(), "查询完成，总共3行！");
    EXPECT_EQ(r->vsf1->text(1, 6), "1001");
    EXPECT_EQ(r->vsf1->text(2, 14), "贷");
    EXPECT_EQ(r->vsf1->text(2, 16), "200");
    EXPECT_EQ(r->lblTitle->text(), "2009年第1期，币别：综合本位币");
    EXPECT_TRUE(hook.messages().isEmpty()) << hook.lastText().toStdString();
}

// Uses the same figures as the general ledger test but expects another balance: the period's
// credit of 300 appears in the total line, while the balance beside it stays at the opening 100
// debit.
TEST_F(LedgerMenuTest, DetailLedgerFillsTheReport)
{
    exec(cs, "INSERT INTO tblAccount (fItemId, fNumber, fName, fLevel, fDetail, fParentId, fRootId, fGroupId, fDC, "
             "fIsLock, fFullName, fCurrencyId) VALUES (5001, '1001', '库存现金', 1, 1, 5001, 5001, 101, 1, 0, '库存现金', 1)");
    exec(cs, "INSERT INTO tblAccountBal (fYear, fPeriod, fAccountId, fCurrencyId, fDetailId, fBegBal, fInAmount, "
             "fOutAmount, fYearInAmount, fYearOutAmount) VALUES (2009, 1, 5001, 1, 0, 100, 0, 300, 0, 300)");
    ui::MessageHook hook;
    frmMain w;
    ASSERT_TRUE(w.action("MenuDetailZB")->isEnabled());
    QString opened;
    // As above, OK has to be clicked from within the modal window that the trigger opens.
    QTimer::singleShot(0, [&] {
        auto* f = qobject_cast<ledger::FrmFind2*>(QApplication::activeModalWidget());
        if (!f)
            return;
        opened = f->windowTitle();
        f->cmdXPOK->click();
    });
    w.action("MenuDetailZB")->trigger();
    EXPECT_EQ(opened, "明细分类账-过滤条件");
    ASSERT_TRUE(ledger::frmResult2Visible());
    ledger::FrmResult2* r = ledger::frmResult2();
    EXPECT_EQ(r->statusText(), "查询完成，总共3行！");
    EXPECT_EQ(r->vsf1->text(1, 6), "期初余额");
    // Totals leave the running balance: no line moved it.
    EXPECT_EQ(r->vsf1->text(2, 13), "300");
    // Side and amount are still those of the opening balance; deducting the 300 would give 贷 and
    // 200 here.
    EXPECT_EQ(r->vsf1->text(2, 14), "借");
    EXPECT_EQ(r->vsf1->text(2, 16), "100");
    EXPECT_EQ(r->lblTitle->text(), "科目：1001--库存现金 币别：综合本位币");
    EXPECT_TRUE(hook.messages().isEmpty()) << hook.lastText().toStdString();
}

} // namespace
