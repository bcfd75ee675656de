// The exchange-rate adjustment wizard (see frmperiodupdaterate.h).
#include "components/voucher/period-end/frmperiodupdaterate.h"

#include "components/voucher/chart/frmkm.h"
#include "components/voucher/period-end/frmperiodclosesy.h"
#include "components/voucher/masters/frmvoucherkeynew.h"
#include "components/voucher/mdlmain.h"
#include "components/voucher/period-end/periodend.h"
#include "database/systeminfo.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/entrygrid.h"
#include "platform/ui/icons.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/wizard.h"

#include <QCheckBox>
#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace qz::voucher {

namespace {

// The account picker of the chart: the window registered for it, else the
// account dialog itself.
void showAccountPicker(QWidget* parent)
{
    // A registered window takes the place of the built-in dialog and gets the same parent. Both
    // paths report through the shared state, which getAccountInfo reads afterwards.
    if (const AccountPickerWindow& window = accountPickerWindow()) {
        window(parent);
        return;
    }
    FrmKM picker(parent);
    picker.exec();
}

} // namespace

FrmPeriodUpdateRate::FrmPeriodUpdateRate(QWidget* parent) : QDialog(parent)
{
    ui::fixedDialog(this);
    setWindowTitle(QStringLiteral("期末调汇"));
    GWizNav = new ui::Wizard(QStringLiteral("&取消"), this);

    fps1 = new ui::EntryGrid;
    fps1->setColumnCount(4);
    fps1->setHeaderText(kCode, QStringLiteral("币别"));
    fps1->setHeaderText(kName, QStringLiteral("名称"));
    fps1->setHeaderText(kCurrentRate, QStringLiteral("当前汇率"));
    fps1->setHeaderText(kNewRate, QStringLiteral("调整汇率"));
    // Zero lies within the range of the cell, so it can be typed. Refusing it is left to the check
    // on finishing.
    for (int col : {kCurrentRate, kNewRate})
        fps1->setColumnType(col, ui::CellType::number(6, Decimal(), kMaxAdjustRate));
    // Leaves the new rate as the one column the user can change.
    for (int col : {kCode, kName, kCurrentRate})
        fps1->setColumnLocked(col, true);
    fps1->setColumnWidthChars(kCode, 8);
    fps1->setColumnWidthChars(kName, 14);
    fps1->setColumnWidthChars(kCurrentRate, 14);
    fps1->setColumnWidthChars(kNewRate, 14);
    fps1->setRowHeadersVisible(false);

    auto* page2 = new QWidget;
    Frame1 = new QFrame(page2);
    Frame1->setFrameShape(QFrame::StyledPanel);
    txt0 = new QLineEdit(Frame1);
    // Sends the key presses of this field through eventFilter, where F7 opens the account picker.
    txt0->installEventFilter(this);
    ImgSeek0 = new QToolButton(Frame1);
    ImgSeek0->setIcon(ui::magnifierIcon());
    ImgSeek0->setAutoRaise(true);
    // Clicking the magnifier leaves the focus in the account field, and the Tab key passes the
    // button by.
    ImgSeek0->setFocusPolicy(Qt::NoFocus);
    connect(ImgSeek0, &QToolButton::clicked, this, &FrmPeriodUpdateRate::getAccountInfo);
    Check1 = new QCheckBox(QStringLiteral("生成转账凭证"), Frame1);
    Check1->setChecked(true);
    Check1->setEnabled(false); // the voucher is always generated
    PC0 = new QComboBox(Frame1);
    txt1 = new QLineEdit(Frame1);
    txt1->setMaxLength(kGeneratedExplanationLength);
    auto* g = new QGridLayout(Frame1);
    g->addWidget(new QLabel(QStringLiteral("汇兑损益科目："), Frame1), 0, 0);
    auto* account = new QHBoxLayout;
    account->setSpacing(0);
    account->addWidget(txt0);
    account->addWidget(ImgSeek0);
    g->addLayout(account, 0, 1);
    g->addWidget(Check1, 1, 0, 1, 2);
    g->addWidget(new QLabel(QStringLiteral("凭证字："), Frame1), 2, 0);
    g->addWidget(PC0, 2, 1);
    g->addWidget(new QLabel(QStringLiteral("凭证摘要："), Frame1), 3, 0);
    g->addWidget(txt1, 3, 1);
    auto* l2 = new QVBoxLayout(page2);
    l2->addWidget(Frame1);
    l2->addStretch();

    GWizNav->addPage(fps1, QStringLiteral("当前的外币汇率"));
    GWizNav->addPage(page2);
    GWizNav->setCurrentPage(0);
    connect(GWizNav, &ui::Wizard::wizardFinished, this, &FrmPeriodUpdateRate::GWizNav_WizardFinished);
    connect(GWizNav, &ui::Wizard::cancelled, this, &FrmPeriodUpdateRate::GWizNav_Cancel);
    auto* l = new QVBoxLayout(this);
    l->addWidget(GWizNav);
    resize(520, 340);
    getBasicInfo();
}

bool FrmPeriodUpdateRate::getBasicInfo()
{
    auto s = state().scope(this);
    if (!s)
        return false;
    return s.run([&](db::Connection& c) {
        const QVector<ForeignCurrency> currencies = readForeignCurrencies(c);
        fps1->setRowCount(int(currencies.size()));
        for (int r = 0; r < currencies.size(); ++r) {
            const ForeignCurrency& cur = currencies[r];
            fps1->setText(kCode, r + 1, cur.number);
            // The currency id travels with the code cell. periodEndAdjustRate reads it back from
            // there to pair each new rate with its currency.
            fps1->setStoredId(kCode, r + 1, QString::number(cur.id));
            fps1->setText(kName, r + 1, cur.name);
            fps1->setValue(kCurrentRate, r + 1, cur.rate);
            // The new rate starts as the current one, so a currency the user leaves alone is sent
            // with its rate unchanged.
            fps1->setValue(kNewRate, r + 1, cur.rate);
        }
        // A missing setting leaves the field as it is. A setting that names no account found is
        // held as id 0 with an empty number, so the user has to choose one before finishing.
        if (database::readSetting(c, database::sysinfo::kExchangeAccount)) {
            const std::optional<SettingAccount> a = readSettingAccount(c, database::sysinfo::kExchangeAccount);
            holdAccount(a ? a->id : 0, a ? a->number : QString());
        }
        fillWordCombo(PC0, readWordChoices(c));
    });
}

bool FrmPeriodUpdateRate::eventFilter(QObject* o, QEvent* e)
{
    if (o == txt0 && e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_F7) {
        getAccountInfo();
        // The key is used up here and does not reach the field. Other keys, and events of other
        // objects, go on to the base class.
        return true;
    }
    return QDialog::eventFilter(o, e);
}

void FrmPeriodUpdateRate::getAccountInfo()
{
    ModuleState& m = state();
    // The picker takes its request from the shared state, so the mode and the text to start from
    // must be set before it opens.
    m.gParamCall = kPickDetailAccount;
    m.gKMFormType = kKMDialogFromOutside;
    m.gParamValue = txt0->text().trimmed();
    // A number left over from an earlier call would look like a choice. Cleared first, an empty
    // number after the picker closes means that nothing was picked.
    m.gReturnNumber.clear();
    showAccountPicker(this);
    if (!m.gReturnNumber.isEmpty()) {
        holdAccount(m.gReturnItemId, m.gReturnNumber);
    } else {
        // Nothing picked: the typed text stays, without its outer spaces, and the account held so
        // far is kept.
        txt0->setText(txt0->text().trimmed());
    }
    // Puts the shared state back, so that the next window to use it finds neither this answer nor
    // this mode.
    m.gReturnNumber.clear();
    m.gParamCall = kNormalWindow;
}

void FrmPeriodUpdateRate::GWizNav_WizardFinished()
{
    const QString& title = state().gTitle;
    // A rate still being typed is not yet in the cell. Without this the checks below and the run
    // would use the old value.
    fps1->commitEdit();
    // Comes before the rate check, which would pass on an empty grid because its loop has no rows
    // to look at.
    if (fps1->rowCount() == 0) {
        ui::warn(this, title, QStringLiteral("系统未设置外币，无需进行期末调汇！"));
        return;
    }
    for (int r = 1; r <= fps1->rowCount(); ++r) {
        if (fps1->text(kNewRate, r).trimmed().isEmpty() || fps1->value(kNewRate, r).isZero()) {
            ui::warn(this, title, QStringLiteral("汇率不能为零！"));
            return;
        }
    }
    if (txt0->text().isEmpty()) {
        ui::warn(this, title, QStringLiteral("汇兑损益科目不能为空！"));
        return;
    }
    // A code typed over the held account is looked up as the picker would
    // offer it; the account must be one the gain or loss can be written to
    // (not deleted since it was chosen).
    bool known = false;
    {
        auto s = state().scope(this);
        if (!s)
            return;
        // Spaces around the code and differences in case do not count as retyping: with "6603a"
        // held, " 6603A " keeps the held account. With no account held, the text is looked up each
        // time.
        const QString typed = txt0->text().trimmed();
        const bool retyped = accountId_ == 0 || typed.compare(accountNumber_, Qt::CaseInsensitive) != 0;
        if (!s.run([&](db::Connection& c) {
                if (retyped) {
                    const std::optional<SettingAccount> a = findPickableAccount(c, typed);
                    // A code that is not found is held with id 0 and stays in the field, so the
                    // user can correct it. The id of the former account is dropped and cannot be
                    // used by mistake.
                    holdAccount(a ? a->id : 0, a ? a->number : typed);
                }
                // Asked for an account that was not retyped as well, since the one from the
                // settings or the picker may have been deleted or may not be a detail account.
                known = accountId_ > 0 && isDetailAccount(c, accountId_);
            }))
            return;
    }
    if (!known) {
        ui::warn(this, title, QStringLiteral("汇兑损益科目不存在,请重新选择!"));
        return;
    }
    // The scope above has ended by now, and the run opens its own. The window then closes whatever
    // the answer was.
    periodEndAdjustRate();
    done(QDialog::Accepted);
}

void FrmPeriodUpdateRate::holdAccount(qint32 id, const QString& number)
{
    // Id, number and text are set together. The finish check compares the text with the number to
    // see whether the id still belongs to what the field shows, so setting just one of them would
    // break it.
    accountId_ = id;
    accountNumber_ = number;
    txt0->setText(number);
}

void FrmPeriodUpdateRate::GWizNav_Cancel()
{
    done(QDialog::Rejected);
}

bool FrmPeriodUpdateRate::periodEndAdjustRate()
{
    // The rates are collected from the grid before the connection is opened. Each row goes in,
    // including those whose rate was not changed.
    QVector<NewRate> rates;
    for (int r = 1; r <= fps1->rowCount(); ++r)
        rates.append({fps1->storedId(kCode, r).toInt(), fps1->value(kNewRate, r)});
    // Uses accountId_ as the finish check left it, so it relies on that check having run first.
    return runGeneratingProcedure(this, PC0, [&](db::Connection& c) {
        return runAdjustRate(c, rates, accountId_, txt1->text().trimmed(), state().gLoginUserId.toLongLong(),
                             PC0->currentData().toLongLong());
    });
}

void openPeriodUpdateRate()
{
    // Modal and on the stack, over whichever window is active. The result is not passed on to the
    // caller.
    FrmPeriodUpdateRate w(QApplication::activeWindow());
    w.exec();
}

} // namespace qz::voucher
