// The period-end wizards: the profit-and-loss transfer "结转损益" and the
// exchange-rate adjustment "期末调汇". Loading, the finish checks with their
// messages, the run with its answer, and what each leaves in the set.
#include "common/callerkeys.h"
#include "common/entryclasses.h"
#include "components/voucher/clsvoucher.h"
#include "components/voucher/period-end/frmperiodclosesy.h"
#include "components/voucher/period-end/frmperiodupdaterate.h"
#include "components/voucher/masters/frmvoucherkeynew.h"
#include "components/voucher/mdlmain.h"
#include "components/voucher/tests/voucherfixture.h"
#include "platform/ui/entrygrid.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/wizard.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QApplication>
#include <QTest>
#include <QTimer>
#include <QToolButton>

using namespace qz;
using namespace qz::testing;
using namespace qz::voucher;

namespace {

// These are the fItemId values that SetUp writes, so the settings and the accountId() checks below
// can name an account by them.
enum : qint64 {
    kProfit = 3000,       // 4103 本年利润
    kDistribution = 3001, // 4104 利润分配
    kOtherSales = 3002,       // 6051 其他业务收入 (type 501)
    kPriorYear = 3003,    // 6901 以前年度损益调整 (type 505)
    kExchange = 3004,     // 6603 财务费用 (type 502)
};

// Adds two balance-sheet accounts and three profit-and-loss accounts to the base set. The message
// hook gathers texts over a whole test, so a test with several runs clears it before the next one.
class PeriodEndWindowTest : public VoucherSetTest {
protected:
    ui::MessageHook hook;

    void SetUp() override
    {
        VoucherSetTest::SetUp();
        account(kProfit, "4103", "本年利润", -1, 301);
        account(kDistribution, "4104", "利润分配", -1, 301);
        account(kOtherSales, "6051", "其他业务收入", -1, 501);
        account(kPriorYear, "6901", "以前年度损益调整", -1, 505);
        account(kExchange, "6603", "财务费用", 1, 502);
        setSetting(c, database::sysinfo::kInitFinished, "1");
        state().init(cs, "凭证", "1", "/opt/qz");
    }
    // Adds a top-level account that is its own parent and root. It is unlocked and a detail
    // account, so findPickableAccount accepts it, and fAdjustRate 0 leaves it out of the rate
    // adjustment until a test marks it.
    void account(qint64 id, const char* number, const char* name, int dc, int group)
    {
        c.execute("INSERT INTO tblAccount (fItemId, fNumber, fName, fLevel, fDetail, fParentId, fRootId, fGroupId, fDC, "
                  "fIsLock, fFullName, fUnitGroupId, f1, f2, f3, f4, f5, f6, fCurrencyId, fDetailId, fAdjustRate) "
                  "VALUES (?, ?, ?, 1, 1, ?, ?, ?, ?, 0, ?, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0)",
                  {id, number, QString::fromUtf8(name), id, id, group, dc, QString::fromUtf8(name)});
    }
    // Writes an opening balance for period 1 of 2009. The first amount goes to fBegBal, the
    // second, in the account's currency, to fBegBalYB; both are parsed as Decimal so that no
    // binary rounding gets into them.
    void balance(qint64 account, qint64 currency, const char* beg, const char* begFc)
    {
        c.execute("INSERT INTO tblAccountBal (fYear, fPeriod, fAccountId, fCurrencyId, fDetailId, fBegBal, fBegBalYB) "
                  "VALUES (2009, 1, ?, ?, 0, ?, ?)",
                  {account, currency, QVariant::fromValue(Decimal::parse(beg).value()),
                   QVariant::fromValue(Decimal::parse(begFc).value())});
    }
    QString value(const QString& sql, const QVariantList& params = {}) { return scalar(c, sql, params); }
    QStringList column(const ui::EntryGrid* g, int col)
    {
        QStringList out;
        // Grid rows are counted from 1 up to and including rowCount().
        for (int r = 1; r <= g->rowCount(); ++r)
            out << g->text(col, r);
        return out;
    }
};

} // namespace

// ---- 结转损益 ----

TEST_F(PeriodEndWindowTest, TransferWizardShowsTheTargetsAndRefusesWithoutProfitAccount)
{
    {
        FrmPeriodCloseSY w;
        EXPECT_EQ(w.windowTitle(), "结转损益");
        EXPECT_EQ(w.GWizNav->pageCount(), 2);
        EXPECT_EQ(w.GWizNav->currentPage(), 0);
        EXPECT_EQ(w.GWizNav->cancelButton()->text(), "取消");
        EXPECT_EQ(w.PC0->currentText(), "记");
        EXPECT_EQ(w.PC0->count(), 2);
        // 4103 and 4104 belong to group 301, outside the 500 to 599 that readTransferGrid selects,
        // so the three accounts of groups 501, 502 and 505 remain, in code order.
        EXPECT_EQ(column(w.fps1, 1), (QStringList{"6051", "6603", "6901"}));
        EXPECT_EQ(column(w.fps1, 3), (QStringList{"", "", ""}));
        w.GWizNav->finishButton()->click();
        ASSERT_EQ(hook.texts(), QStringList{"请在系统设置中设置本年利润科目!"});
        EXPECT_EQ(hook.last()->icon, ui::Icon::Warning);
        // Rejected is also the result of a dialog that has not been finished yet, so this tells a
        // refused finish from an accepted one.
        EXPECT_EQ(w.result(), QDialog::Rejected); // stays open
    }
    setSetting(c, database::sysinfo::kProfitAccount, QString::number(kProfit));
    setSetting(c, database::sysinfo::kProfitDistributionAccount, QString::number(kDistribution));
    // A new window is built after the settings are written, as the first one was filled without
    // them.
    FrmPeriodCloseSY w;
    // 6901 carries the name in kPriorYearAdjustment, so it alone shows the account of setting 62;
    // the other two show that of setting 61.
    EXPECT_EQ(column(w.fps1, 3), (QStringList{"4103(本年利润)", "4103(本年利润)", "4104(利润分配)"}));
}

TEST_F(PeriodEndWindowTest, TransferWizardRunsTheTransferAndShowsItsAnswer)
{
    setSetting(c, database::sysinfo::kProfitAccount, QString::number(kProfit));
    {
        // Nothing to transfer: the procedure's text, information icon.
        FrmPeriodCloseSY w;
        w.GWizNav->finishButton()->click();
        ASSERT_EQ(hook.texts(), QStringList{"本期无需进行结转损益操作"});
        EXPECT_EQ(hook.last()->icon, ui::Icon::Information);
        EXPECT_EQ(w.result(), QDialog::Accepted); // closed after the answer
    }
    hook.clear();
    // A balance on a profit-and-loss account gives the procedure something to transfer; without
    // one it answered above that nothing was needed.
    balance(kOtherSales, 1, "-120", "-120");
    FrmPeriodCloseSY w;
    // Picks the second word instead of the preselected one, to show that the choice reaches both
    // the voucher and the message.
    w.PC0->setCurrentIndex(1);
    w.txt1->setText("  结转损益  ");
    w.GWizNav->finishButton()->click();
    // generatedMessage joins "生成", the word "转", "-" and the procedure's text "1凭证".
    ASSERT_EQ(hook.texts(), QStringList{"生成转-1凭证"});
    EXPECT_EQ(hook.last()->icon, ui::Icon::Information);
    EXPECT_EQ(hook.last()->title, "凭证");
    // Word id 2, operator 1 and fJZType 4, the type a transfer voucher carries; the adjustment
    // test below expects 5.
    EXPECT_EQ(value("SELECT fKey || ' ' || fOperator || ' ' || fJZType FROM tblVoucher"), "2 1 4");
    // The explanation was typed with blanks around it, and both entries hold it trimmed.
    EXPECT_EQ(value("SELECT COUNT(*) FROM tblVoucherEntry WHERE fExp = '结转损益'"), "2");
}

// ---- 期末调汇 ----

TEST_F(PeriodEndWindowTest, AdjustmentWizardFinishChecks)
{
    // In this order; each case keeps what the ones before arranged.
    const struct {
        // arrange changes the database before the window exists, type fills the open window, and
        // text is the one message expected. An empty arrange is skipped.
        const char* name;
        std::function<void()> arrange;
        std::function<void(FrmPeriodUpdateRate&)> type;
        const char* text;
    } cases[] = {
        {"a rate of 0", {}, [](FrmPeriodUpdateRate& w) { w.fps1->setText(FrmPeriodUpdateRate::kNewRate, 1, "0"); },
         "汇率不能为零！"},
        {"a rate cleared", {}, [](FrmPeriodUpdateRate& w) { w.fps1->setText(FrmPeriodUpdateRate::kNewRate, 1, ""); },
         "汇率不能为零！"},
        {"no gain/loss account", {}, [](FrmPeriodUpdateRate&) {}, "汇兑损益科目不能为空！"},
        {"a typed code that names no account", {}, [](FrmPeriodUpdateRate& w) { w.txt0->setText("9999"); },
         "汇兑损益科目不存在,请重新选择!"},
        {"a typed code of a locked account",
         [this]() { c.execute("UPDATE tblAccount SET fIsLock = 1 WHERE fItemId = ?", {kExchange}); },
         [](FrmPeriodUpdateRate& w) { w.txt0->setText("6603"); }, "汇兑损益科目不存在,请重新选择!"},
        {"setting 56 names a deleted account",
         [this]() {
             // The setting is written first and its account deleted afterwards, so the window
             // opens with a setting that leads nowhere, and the typed code finds no account
             // either.
             setSetting(c, database::sysinfo::kExchangeAccount, QString::number(kExchange));
             c.execute("DELETE FROM tblAccount WHERE fItemId = ?", {kExchange});
         },
         [](FrmPeriodUpdateRate& w) { w.txt0->setText("6603"); }, "汇兑损益科目不存在,请重新选择!"},
        {"no foreign currency", [this]() { c.execute("DELETE FROM tblCurrency WHERE fItemId <> 1"); },
         [](FrmPeriodUpdateRate&) {}, "系统未设置外币，无需进行期末调汇！"},
    };
    // The first two cases hold no account yet get the rate message, so rates are checked before
    // the account. The last case also has no account but gets the currency message, so that check
    // comes before the account too.
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        if (k.arrange)
            k.arrange();
        hook.clear();
        // Built after arrange because the constructor reads the currencies and setting 56.
        FrmPeriodUpdateRate w;
        k.type(w);
        w.GWizNav->finishButton()->click();
        ASSERT_EQ(hook.texts(), QStringList{k.text});
        EXPECT_EQ(hook.last()->icon, ui::Icon::Warning);
        EXPECT_EQ(w.result(), QDialog::Rejected);
        // Nothing written.
        EXPECT_EQ(value("SELECT COUNT(*) FROM tblAdjustRateCurrencyTemp"), "0");
        EXPECT_EQ(value("SELECT COUNT(*) FROM tblVoucher"), "0");
    }
}

TEST_F(PeriodEndWindowTest, AdjustmentWizardWritesRatesAndAccountAndRunsTheAdjustment)
{
    // The picker below captures this by reference, so changing it between calls changes what the
    // next call returns.
    QString picked = "6603";
    // Stands in for the account picker: it checks the request handed over in state() and leaves
    // its answer there, with id 0 for closing without a pick.
    setAccountPickerWindow([&](QWidget*) {
        EXPECT_EQ(state().gParamCall, kPickDetailAccount);
        EXPECT_EQ(state().gKMFormType, kKMDialogFromOutside);
        // Holds for both calls: the first is given " 66 " trimmed, and the second finds the "66"
        // which the first left in the field.
        EXPECT_EQ(state().gParamValue, "66");
        state().gReturnNumber = picked;
        state().gReturnItemId = picked.isEmpty() ? 0 : qint32(kExchange);
    });
    {
        FrmPeriodUpdateRate w;
        EXPECT_EQ(w.windowTitle(), "期末调汇");
        EXPECT_EQ(w.GWizNav->pageTitle(0), "当前的外币汇率");
        EXPECT_EQ(w.GWizNav->cancelButton()->text(), "&取消");
        EXPECT_TRUE(w.Check1->isChecked());
        EXPECT_EQ(w.fps1->rowCount(), 1);
        EXPECT_EQ(w.fps1->text(FrmPeriodUpdateRate::kCode, 1), "USD");
        EXPECT_EQ(w.fps1->value(FrmPeriodUpdateRate::kCurrentRate, 1), Decimal::parse("6.8").value());
        // The new rate starts out equal to the current one, so a currency left untouched is run at
        // its present rate.
        EXPECT_EQ(w.fps1->value(FrmPeriodUpdateRate::kNewRate, 1), Decimal::parse("6.8").value());
        EXPECT_EQ(w.txt0->text(), "");
        // F7 in the field opens the picker; closed without a pick, the field
        // keeps its trimmed text and holds no account.
        picked.clear();
        w.txt0->setText(" 66 ");
        QTest::keyClick(w.txt0, Qt::Key_F7);
        EXPECT_EQ(w.txt0->text(), "66");
        EXPECT_EQ(w.accountId(), 0);
        picked = "6603";
        w.ImgSeek0->click();
        EXPECT_EQ(w.txt0->text(), "6603");
        EXPECT_EQ(w.accountId(), kExchange);
        // The picker's call mode is back at 0, so the request doesn't linger in the shared state.
        EXPECT_EQ(state().gParamCall, 0);

        // No account marked for adjustment: the refusal keeps the rates and
        // setting 56, the currency keeps its rate.
        w.fps1->setText(FrmPeriodUpdateRate::kNewRate, 1, "6.85");
        w.GWizNav->finishButton()->click();
        ASSERT_EQ(hook.texts(), QStringList{"无需进行期末调汇"});
        EXPECT_EQ(hook.last()->icon, ui::Icon::Information);
        // A refusal by the procedure still closes the window as accepted; it is the finish checks
        // that keep it open.
        EXPECT_EQ(w.result(), QDialog::Accepted);
    }
    // Taken away before the second window, so the account found there can come from the setting
    // alone.
    setAccountPickerWindow({});
    // The cast may add trailing zeros to the rate, so only the first six characters, the length of
    // "2 6.85", are compared.
    EXPECT_EQ(value("SELECT fCurrencyId || ' ' || CAST(fRate AS VARCHAR(20)) FROM tblAdjustRateCurrencyTemp").left(6),
              "2 6.85");
    // The caption passed to writeSetting ends up in both fName and fDescription.
    EXPECT_EQ(value("SELECT fValue || ' ' || fName || ' ' || fDescription FROM tblSystemInfo WHERE fTypeId = 56"),
              "3004 汇兑损益科目 汇兑损益科目");
    EXPECT_EQ(Decimal::parse(value("SELECT fExchangeRate FROM tblCurrency WHERE fItemId = 2")).value().toString(), "6.8");

    // With a marked bank balance the voucher is generated; the account comes
    // back from setting 56.
    hook.clear();
    c.execute("UPDATE tblAccount SET fAdjustRate = 1 WHERE fItemId = ?", {kBank});
    // 1000 units at the old rate of 6.8 are 6800; at 6.85 they are worth 6850, so there is a
    // difference of 50 to post.
    balance(kBank, 2, "6800", "1000");
    FrmPeriodUpdateRate w;
    EXPECT_EQ(w.txt0->text(), "6603");
    EXPECT_EQ(w.accountId(), kExchange);
    w.fps1->setText(FrmPeriodUpdateRate::kNewRate, 1, "6.85");
    w.GWizNav->finishButton()->click();
    ASSERT_EQ(hook.texts(), QStringList{"生成记-1凭证"});
    EXPECT_EQ(hook.last()->icon, ui::Icon::Information);
    EXPECT_EQ(value("SELECT fJZType FROM tblVoucher"), "5");
    EXPECT_EQ(value("SELECT COUNT(*) FROM tblAdjustRateHistory"), "1");
    // Unlike after the refusal, the currency itself now carries the new rate.
    EXPECT_EQ(Decimal::parse(value("SELECT fExchangeRate FROM tblCurrency WHERE fItemId = 2")).value().toString(), "6.85");
}

// No picker is installed here, so the account has to come from the lookup that "完成" makes for the
// typed code.
TEST_F(PeriodEndWindowTest, AdjustmentWizardTakesATypedCodeAsThePickerWould)
{
    // Typed without the picker: looked up, and the run goes on with it.
    {
        FrmPeriodUpdateRate w;
        w.txt0->setText(" 6603 ");
        w.fps1->setText(FrmPeriodUpdateRate::kNewRate, 1, "6.85");
        w.GWizNav->finishButton()->click();
        ASSERT_EQ(hook.texts(), QStringList{"无需进行期末调汇"});
        EXPECT_EQ(w.accountId(), kExchange);
        // The field is rewritten with the code from the chart, without the blanks that were typed.
        EXPECT_EQ(w.txt0->text(), "6603");
        EXPECT_EQ(w.result(), QDialog::Accepted);
    }
    EXPECT_EQ(value("SELECT fValue FROM tblSystemInfo WHERE fTypeId = 56"), QString::number(kExchange));

    // Another code typed over the account of setting 56 takes its place.
    hook.clear();
    FrmPeriodUpdateRate w;
    EXPECT_EQ(w.accountId(), kExchange);
    // The window already holds the account of setting 56. Once the text differs from that
    // account's code, the typed code must be looked up instead of the old id being reused.
    w.txt0->setText("6051");
    w.GWizNav->finishButton()->click();
    ASSERT_EQ(hook.texts(), QStringList{"无需进行期末调汇"});
    // The procedure refused this run as well, yet the setting names the new account, because
    // runAdjustRate commits either way.
    EXPECT_EQ(value("SELECT fValue FROM tblSystemInfo WHERE fTypeId = 56"), QString::number(kOtherSales));
}

// ---- the entry class ----

TEST_F(PeriodEndWindowTest, EntryMethodsOpenTheWizardsModally)
{
    voucher::registerVoucherClass();
    const QString id = QString::fromLatin1(common::classid::kVoucher);
    EXPECT_TRUE(entry::windowBuilt(id, "ZWPeriodCloseSYFun"));
    EXPECT_TRUE(entry::windowBuilt(id, "ZWPeriodUpdateRatefun"));
    const QString k1 = QString::fromLatin1(callerkeys::kVoucher1);
    const QString k2 = QString::fromLatin1(callerkeys::kVoucher2);
    clsVoucher v;
    v.init(cs, "凭证", "1", "/opt/qz");
    // Each opens its wizard modally; "取消" closes it without effect.
    const struct {
        std::function<int()> call;
        const char* caption;
    } cases[] = {{[&] { return v.ZWPeriodCloseSYFun(k1, k2); }, "结转损益"},
                 {[&] { return v.ZWPeriodUpdateRatefun(k1, k2); }, "期末调汇"}};
    for (const auto& k : cases) {
        QString shown;
        // Queued before the call because the call blocks until its dialog closes; the timer then
        // fires inside the dialog's own event loop. If no dialog is active, shown stays empty and
        // the caption check fails.
        QTimer::singleShot(0, [&] {
            if (auto* w = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                shown = w->windowTitle();
                if (auto* bar = w->findChild<ui::Wizard*>())
                    bar->cancelButton()->click();
            }
        });
        // The entry methods return 0 even though the wizard was cancelled.
        EXPECT_EQ(k.call(), 0);
        EXPECT_EQ(shown, k.caption);
    }
    EXPECT_EQ(value("SELECT COUNT(*) FROM tblVoucher"), "0");
    // Setting 56 is written by the run itself, so opening the adjustment wizard and cancelling it
    // leaves no row behind.
    EXPECT_EQ(value("SELECT COUNT(*) FROM tblSystemInfo WHERE fTypeId = 56"), "0");
}
