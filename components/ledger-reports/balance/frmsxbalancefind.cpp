/*
 * Takes one period, a highest level and display options, runs the trial balance into
 * frmSXBalanceResult and has the outcome of the balance check shown there. The order of calls
 * matters: addMainSql does more than build the filter text, as it also lays out the result grid
 * and sets the template id, neither of which find does. So addMainSql comes first, then find with
 * its text, then showResult, which reads the template id from the shared state().
 */
#include "components/ledger-reports/balance/frmsxbalancefind.h"

#include "components/ledger-reports/balance/frmsxbalanceresult.h"
#include "components/ledger-reports/balance/trialbalance.h"
#include "components/ledger-reports/mdlmain.h"
#include "components/ledger-reports/shared/boundedbox.h"
#include "components/ledger-reports/shared/reportrun.h"
#include "components/ledger-reports/shared/resultrun.h"
#include "components/ledger-reports/shared/windowslot.h"
#include "database/procedures/ledgers/ledgerfilter.h"
#include "platform/ui/listgrid.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>

namespace qz::ledger {

ReportRun& trialBalanceRun()
{
    static ReportRun run;
    return run;
}

FrmSXBalanceFind::FrmSXBalanceFind(QWidget* parent)
    : LedgerFilterWindow(QStringLiteral("试算平衡表--过滤条件"), trialBalanceRun(), parent)
{
    // The base window offers a period range, account codes and a level range; what stays is the
    // first period and the upper level, read below as txtQJ[0], txtQJ[1] and KMJB[1].
    hidePeriodTo();
    hideAccountCodes();
    hideLevelFrom();
    Check2 = new QCheckBox(QStringLiteral("只显示明细科目"), this);
    Check4 = new QCheckBox(QStringLiteral("包括未过账凭证"), this);
    Check1 = new QCheckBox(QStringLiteral("显示禁用科目"), this);
    Check3 = new QCheckBox(QStringLiteral("显示核算项目明细"), this);
    Check5 = new QCheckBox(QStringLiteral("核算项目分类显示"), this);
    auto* options = new QGridLayout;
    options->addWidget(Check2, 0, 0);
    options->addWidget(Check4, 0, 1);
    options->addWidget(Check1, 1, 0);
    options->addWidget(Check3, 1, 1);
    options->addWidget(Check5, 2, 0);
    addOptions(options);
}

QString FrmSXBalanceFind::addMainSql()
{
    // Loads the result window if none is loaded yet, so asking for the filter text already has an
    // effect on the screen objects.
    layoutTrialBalanceGrid(*frmSXBalanceResult()->vsf1);
    state().gReportType = 21;
    return database::ledgerfilter::trialBalanceFilterText(Check1->isChecked(), Check2->isChecked(), KMJB[1]->value());
}

QString FrmSXBalanceFind::title() const
{
    // Year 2009 and period 3 give "2009年第3期，币别：" followed by the currency text.
    return txtQJ[0]->text() + QStringLiteral("年第") + txtQJ[1]->text() + QStringLiteral("期，币别：") + currencyText();
}

bool FrmSXBalanceFind::find(const QString& strSql)
{
    ReportRun::Scope running(trialBalanceRun());
    TrialBalanceChoice choice;
    choice.yearText = txtQJ[0]->text();
    choice.periodText = txtQJ[1]->text();
    choice.currencyId = qint16(currencyId());
    choice.includeUnposted = Check4->isChecked();
    choice.itemRows = Check3->isChecked();
    choice.itemsByClass = Check5->isChecked();
    choice.leavesOnly = Check2->isChecked();
    choice.accountFilter = strSql;

    FrmSXBalanceResult* result = frmSXBalanceResult();
    // Declared outside the lambda because runIntoResult is handed just the row count, while the
    // balanced flag is needed after the run.
    TrialBalanceOutcome outcome;
    const bool done = runIntoResult(this, *result, [&](db::Connection& c) {
        outcome = runTrialBalance(c, choice, *result->vsf1);
        return outcome.rows;
    });
    // The outcome describes a finished run only when done is true; before that it still holds its
    // initial values.
    if (done)
        result->showCheck(outcome.rows > 0, outcome.balanced);
    return done;
}

void FrmSXBalanceFind::showResult(const QString&)
{
    const QString t = title();
    state().gReportTitleTip = t;
    state().gPrintSubTitle = t;
    FrmSXBalanceResult* result = frmSXBalanceResult();
    result->setRunInfo(state().gReportType, t);
    result->showInFront();
}

LedgerResultWindow* FrmSXBalanceFind::resultWindow()
{
    return frmSXBalanceResult();
}

bool FrmSXBalanceFind::resultVisible() const
{
    return frmSXBalanceResultVisible();
}

FrmSXBalanceFind* frmSXBalanceFind() { return WindowSlot<FrmSXBalanceFind>::open(&FrmSXBalanceFind::initFilter); }
bool frmSXBalanceFindLoaded() { return WindowSlot<FrmSXBalanceFind>::loaded(); }
void unloadFrmSXBalanceFind() { WindowSlot<FrmSXBalanceFind>::unload(); }

void showTrialBalance() { showFilterFromReport(trialBalanceRun(), frmSXBalanceFind); }

} // namespace qz::ledger
