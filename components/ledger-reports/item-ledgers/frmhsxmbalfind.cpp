/*
 * Collects the choices for the item balance sheet and runs it into the result window. The account
 * code comes first: loading it fills the class list and sets the account id and the loaded code,
 * and the run later uses that id, not the text in the box. The check before a run therefore makes
 * sure that box and id belong together, then the filter text is built and find fills the grid.
 * Showing the result relies on the template that find has set.
 */
#include "components/ledger-reports/item-ledgers/frmhsxmbalfind.h"

#include "components/ledger-reports/item-ledgers/frmhsxmbalresult.h"
#include "components/ledger-reports/item-ledgers/itembalance.h"
#include "components/ledger-reports/mdlmain.h"
#include "components/ledger-reports/multi-cols/columnsources.h"
#include "components/ledger-reports/shared/accountpicker.h"
#include "components/ledger-reports/shared/reportrun.h"
#include "components/ledger-reports/shared/windowslot.h"
#include "database/procedures/item-ledgers/itemledgers.h"
#include "platform/ui/messagebox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

namespace qz::ledger {

ReportRun& itemBalanceRun()
{
    // The one run object is created on first use and shared by this window and the result window,
    // so both see the same running state.
    static ReportRun run;
    return run;
}

FrmHSXMBalFind::FrmHSXMBalFind(QWidget* parent)
    : LedgerFilterWindow(QStringLiteral("核算项目余额表-过滤条件"), itemBalanceRun(), parent)
{
    hideLevels();
    singleAccount(QStringLiteral("会计科目："));
    PC0 = new QComboBox(this);
    PC0->setMaxVisibleItems(1);
    auto* options = new QGridLayout;
    options->addWidget(new QLabel(QStringLiteral("项目类别："), this), 0, 0);
    options->addWidget(PC0, 0, 1);
    options->addWidget(new QLabel(QStringLiteral("项目代码："), this), 1, 0);
    options->addLayout(codeBoxes(txtItem, ImgSeekItem, [this](int i) { chooseItem(i); }), 1, 1);
    Check4 = new QCheckBox(QStringLiteral("包括未过账凭证"), this);
    Check1 = new QCheckBox(QStringLiteral("本期未发生不显示"), this);
    Check5 = new QCheckBox(QStringLiteral("余额为零不显示"), this);
    options->addWidget(Check4, 2, 0, 1, 2);
    options->addWidget(Check1, 3, 0, 1, 2);
    options->addWidget(Check5, 4, 0, 1, 2);
    addOptions(options);
}

qint64 FrmHSXMBalFind::itemClassId() const
{
    return PC0->currentIndex() < 0 ? 0 : PC0->currentData().toLongLong();
}

bool FrmHSXMBalFind::loadAccountItemClasses(const QString& code)
{
    auto session = state().scope(this);
    if (!session)
        return false;
    // List and loaded code are emptied before the read, so a failed load cannot pass for a current
    // one. The account id keeps its earlier value, which is why the loaded code, not the id, tells
    // whether the box is up to date. Without a session nothing is touched.
    PC0->clear();
    PC0->setMaxVisibleItems(1);
    loadedCode_.clear();
    qint64 accountId = 0;
    QVector<ItemClassChoice> classes;
    const bool read = session.run([&](db::Connection& c) {
        const std::optional<qint64> id = accountIdByCode(c, code);
        // This leaves only the callback; the class list stays empty and the test after the read
        // turns that into false.
        if (!id)
            return;
        accountId = *id;
        classes = accountItemClasses(c, accountId);
    });
    if (!read || classes.isEmpty())
        return false;
    for (const ItemClassChoice& k : classes)
        PC0->addItem(k.name, k.classId);
    // The drop-down shows as many rows as the account has classes, so none needs scrolling.
    PC0->setMaxVisibleItems(int(classes.size()));
    PC0->setCurrentIndex(0);
    // Id and code are set together and only after success; setting one without the other would let
    // a run use an account the box does not show.
    accountTag_ = accountId;
    loadedCode_ = code;
    return true;
}

void FrmHSXMBalFind::accountLeft()
{
    const QString code = txt[0]->text().trimmed();
    // An emptied box is no failed load: the class list and id stay, and the check on OK asks for
    // an account.
    if (code.isEmpty())
        return;
    if (!loadAccountItemClasses(code))
        txt[0]->clear();
}

void FrmHSXMBalFind::chooseAccount(int index)
{
    if (index != 0)
        return;
    const QString code = pickDetailAccount(this);
    if (code.isEmpty())
        return; // nothing picked: the box keeps its text
    txt[0]->setText(code);
    // An account without classes keeps its code until the box is left.
    loadAccountItemClasses(code);
}

void FrmHSXMBalFind::chooseItem(int index)
{
    if (index < 0 || index > 1 || PC0->currentIndex() < 0)
        return;
    // The box takes the choice; nothing chosen empties it.
    txtItem[index]->setText(pickItem(this, short(itemClassId())));
}

bool FrmHSXMBalFind::checkChoice()
{
    if (!LedgerFilterWindow::checkChoice())
        return false;
    const QString code = txt[0]->text().trimmed();
    // The account the box shows now, also when OK came from the keyboard
    // without the box being left.
    const bool current = !loadedCode_.isEmpty() && code.compare(loadedCode_, Qt::CaseInsensitive) == 0;
    if (!code.isEmpty() && !current && !loadAccountItemClasses(code))
        txt[0]->clear();
    if (txt[0]->text().trimmed().isEmpty()) {
        ui::warn(this, state().gTitle, QStringLiteral("请选择科目!"));
        txt[0]->setFocus();
        return false;
    }
    if (PC0->currentIndex() < 0) {
        ui::warn(this, state().gTitle, QStringLiteral("请选择项目类别!"));
        return false;
    }
    return true;
}

QString FrmHSXMBalFind::addMainSql()
{
    // The option for items without movement becomes part of this text together with the item
    // codes, while unposted vouchers and zero balances are passed as flags in find.
    return database::itemledgers::itemBalanceFilterText(Check1->isChecked(), txtItem[0]->text(), txtItem[1]->text());
}

bool FrmHSXMBalFind::find(const QString& strSql)
{
    if (itemBalanceRun().running())
        return false;
    ReportRun::Scope running(itemBalanceRun());
    // The choices are copied before the run begins, since window messages are handled while it
    // lasts and could change the controls.
    ItemBalanceChoice choice;
    choice.startKey = startKey();
    choice.endKey = endKey();
    choice.accountId = accountTag_;
    choice.currencyId = currencyId();
    choice.itemClassId = itemClassId();
    choice.includeUnposted = Check4->isChecked();
    choice.hideZeroBalance = Check5->isChecked();
    choice.filter = strSql;

    // The session is taken before the grid is laid out, so without a connection the earlier result
    // stays on screen.
    auto session = state().scope(this);
    if (!session)
        return false;
    FrmHSXMBalResult* result = frmHSXMBalResult();
    layoutItemFiguresGrid(*result->vsf1, choice.currencyId);
    const short type = itemBalanceTemplateId(choice.currencyId);
    state().gReportType = type;
    result->setRunInfo(type, result->subtitle());
    // Pending window messages run before every line; the run's guard keeps
    // every command that would start a run, print, export or close away.
    return session.run(
        [&](db::Connection& c) {
            runItemBalance(c, choice, *result->vsf1, [] { QCoreApplication::processEvents(); });
        },
        ui::Icon::Warning);
}

void FrmHSXMBalFind::showResult(const QString& description)
{
    state().gReportTitleTip = description;
    FrmHSXMBalResult* result = frmHSXMBalResult();
    // The template is the one find stored for the currency of the run, not one worked out again
    // from the currency box.
    result->setRunInfo(result->templateId(), description);
    result->showInFront();
}

LedgerResultWindow* FrmHSXMBalFind::resultWindow()
{
    return frmHSXMBalResult();
}

bool FrmHSXMBalFind::resultVisible() const
{
    return frmHSXMBalResultVisible();
}

bool FrmHSXMBalFind::eventFilter(QObject* o, QEvent* e)
{
    if (o == txt[0] && e->type() == QEvent::FocusOut) {
        // A window of our own opening over this one (a picker, a message)
        // is no leaving of the box.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(e)->reason();
        // Without this test, opening the account picker with an unfinished code in the box would
        // load that code and empty the box behind the picker.
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            accountLeft();
    }
    return LedgerFilterWindow::eventFilter(o, e);
}

FrmHSXMBalFind* frmHSXMBalFind() { return WindowSlot<FrmHSXMBalFind>::open(&FrmHSXMBalFind::initFilter); }
bool frmHSXMBalFindLoaded() { return WindowSlot<FrmHSXMBalFind>::loaded(); }
void unloadFrmHSXMBalFind() { WindowSlot<FrmHSXMBalFind>::unload(); }

void showItemBalance() { showFilterFromReport(itemBalanceRun(), frmHSXMBalFind); }

} // namespace qz::ledger
