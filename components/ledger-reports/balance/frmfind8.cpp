/*
 * Collects periods, currency, account limits and options for the account balance sheet and runs it
 * into frmResult8. find copies the boxes and the filter text it is given into an
 * AccountBalanceChoice and has runPeriodsIntoResult carry out the run, with progress reported
 * through the callback. showResult then hands the title, the template id and the values of the run
 * to the result window, whose drill-down works from them. It relies on find having left the
 * template id in the shared state().
 */
#include "components/ledger-reports/balance/frmfind8.h"

#include "components/ledger-reports/balance/accountbalance.h"
#include "components/ledger-reports/balance/frmresult8.h"
#include "components/ledger-reports/mdlmain.h"
#include "components/ledger-reports/shared/accountpicker.h"
#include "components/ledger-reports/shared/boundedbox.h"
#include "components/ledger-reports/shared/reportrun.h"
#include "components/ledger-reports/shared/resultrun.h"
#include "components/ledger-reports/shared/windowslot.h"
#include "database/procedures/ledgers/ledgerfilter.h"
#include "platform/ui/listgrid.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLineEdit>

namespace qz::ledger {

ReportRun& accountBalanceRun()
{
    static ReportRun run;
    return run;
}

FrmFind8::FrmFind8(QWidget* parent)
    : LedgerFilterWindow(QStringLiteral("科目余额表-过滤条件"), accountBalanceRun(), parent)
{
    Check4 = new QCheckBox(QStringLiteral("包括未过账凭证"), this);
    Check1 = new QCheckBox(QStringLiteral("显示核算项目明细"), this);
    Check2 = new QCheckBox(QStringLiteral("核算项目分类显示"), this);
    Check5 = new QCheckBox(QStringLiteral("显示禁用科目"), this);
    auto* options = new QGridLayout;
    options->addWidget(Check4, 0, 0);
    options->addWidget(Check1, 0, 1);
    options->addWidget(Check2, 1, 0);
    options->addWidget(Check5, 1, 1);
    addOptions(options);
}

void FrmFind8::chooseAccount(int index)
{
    // Any other index is dropped before the picker opens, so txt is not read out of range.
    if (index < 0 || index > 1)
        return;
    txt[index]->setText(pickDetailAccount(this));
}

QVector<CurrencyChoice> FrmFind8::lastCurrencies() const
{
    // The id -1 stands for no single currency. find passes it on unchanged, and the grid layout
    // and the query both receive it.
    return {{QStringLiteral("所有币别多栏式"), -1}};
}

QString FrmFind8::addMainSql()
{
    return database::ledgerfilter::balanceFilterText(txt[0]->text(), txt[1]->text(), Check5->isChecked(),
                                                     KMJB[0]->value(), KMJB[1]->value());
}

bool FrmFind8::find(const QString& strSql)
{
    ReportRun::Scope running(accountBalanceRun());
    AccountBalanceChoice choice;
    choice.startKey = startKey();
    choice.endKey = endKey();
    choice.currencyId = currencyId();
    choice.includeUnposted = Check4->isChecked();
    choice.itemRows = Check1->isChecked();
    choice.itemsByClass = Check2->isChecked();
    choice.accountFilter = strSql;

    FrmResult8* result = frmResult8();
    // The lambda refers to locals of find, so the run has to be finished when runPeriodsIntoResult
    // returns.
    return runPeriodsIntoResult(this, *result, [&](db::Connection& c, const PeriodProgress& progress) {
        // setGridHeader, once connected: the layout of the chosen currency
        // and its template.
        state().gReportType = layoutAccountBalanceGrid(*result->vsf1, choice.currencyId);
        return runAccountBalance(c, choice, *result->vsf1, progress);
    });
}

void FrmFind8::showResult(const QString& description)
{
    state().gReportTitleTip = description;
    state().gPrintSubTitle = description;
    FrmResult8* result = frmResult8();
    result->setRunInfo(state().gReportType, description);
    // The values are read from the boxes again, not from the choice find used, so the boxes must
    // not change between find and this call. The braces fill RunChoice by position: first key,
    // last key, currency id, currency name, unposted.
    result->setRunChoice({startKey(), endKey(), currencyId(), currencyText(), Check4->isChecked()});
    result->showInFront();
}

LedgerResultWindow* FrmFind8::resultWindow()
{
    return frmResult8();
}

bool FrmFind8::resultVisible() const
{
    return frmResult8Visible();
}

FrmFind8* frmFind8() { return WindowSlot<FrmFind8>::open(&FrmFind8::initFilter); }
bool frmFind8Loaded() { return WindowSlot<FrmFind8>::loaded(); }
void unloadFrmFind8() { WindowSlot<FrmFind8>::unload(); }

// The function itself is passed, not a window, so no window is loaded merely by making this call.
void showAccountBalance() { showFilterFromReport(accountBalanceRun(), frmFind8); }

} // namespace qz::ledger
