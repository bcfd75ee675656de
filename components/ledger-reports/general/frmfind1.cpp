/*
 * Collects the conditions of a general-ledger run, lays out the result grid for them and runs the
 * query into it. addMainSql sets up the grid's header rows and the report type and returns the
 * account filter text; find takes that text, bundles it with the window's inputs and has the rows
 * appended; showResult then labels and shows the result window. The order matters, because find
 * relies on the laid-out grid and showResult on the report type left in the module state. The run
 * object made here is shared with the result window.
 */
#include "components/ledger-reports/general/frmfind1.h"

#include "components/ledger-reports/general/frmresult1.h"
#include "components/ledger-reports/general/generalledger.h"
#include "components/ledger-reports/mdlmain.h"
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

ReportRun& generalLedgerRun()
{
    // One object for the whole program, built on first use, so both windows can hand it to their
    // base class whichever of them is constructed first.
    static ReportRun run;
    return run;
}

FrmFind1::FrmFind1(QWidget* parent)
    : LedgerFilterWindow(QStringLiteral("总分类账-过滤条件"), generalLedgerRun(), parent)
{
    // Options, in two columns.
    Check2 = new QCheckBox(QStringLiteral("无发生额不显示"), this);
    Check3 = new QCheckBox(QStringLiteral("余额为零不显示"), this);
    Check4 = new QCheckBox(QStringLiteral("包括未过账凭证"), this);
    Check1 = new QCheckBox(QStringLiteral("显示核算项目明细"), this);
    Check5 = new QCheckBox(QStringLiteral("显示禁用科目"), this);
    Check6 = new QCheckBox(QStringLiteral("核算项目分类显示"), this);
    // The boxes above are created in the order the grid shows them, row by row, which is also Qt's
    // default tab order.
    auto* options = new QGridLayout;
    options->addWidget(Check2, 0, 0);
    options->addWidget(Check3, 0, 1);
    options->addWidget(Check4, 1, 0);
    options->addWidget(Check1, 1, 1);
    options->addWidget(Check5, 2, 0);
    options->addWidget(Check6, 2, 1);
    addOptions(options);
}

QString FrmFind1::addMainSql()
{
    const short type = layoutGeneralLedgerGrid(*frmResult1()->vsf1, currencyId());
    state().gReportType = type;
    state().gReportPrintInfoType = type;
    return database::ledgerfilter::accountFilterText(txt[0]->text(), txt[1]->text(), Check5->isChecked(),
                                                     KMJB[0]->value(), KMJB[1]->value());
}

bool FrmFind1::find(const QString& strSql)
{
    // Held until find returns by whatever path, so the run counts as lasting for as long as rows
    // are being added.
    ReportRun::Scope running(generalLedgerRun());
    GeneralLedgerChoice choice;
    choice.startYear = txtQJ[0]->value();
    choice.startPeriod = txtQJ[1]->value();
    choice.endYear = txtQJ[2]->value();
    choice.endPeriod = txtQJ[3]->value();
    choice.currencyId = currencyId();
    choice.includeUnposted = Check4->isChecked();
    choice.itemRows = Check1->isChecked();
    choice.itemsByClass = Check6->isChecked();
    choice.movementOnly = Check2->isChecked();
    choice.hideZeroBalance = Check3->isChecked();
    choice.accountFilter = strSql;

    FrmResult1* result = frmResult1();
    // The lambda refers to the local choice by reference, so it must not be kept or called after
    // find has returned.
    return runPeriodsIntoResult(this, *result, [&](db::Connection& c, const PeriodProgress& progress) {
        return runGeneralLedger(c, choice, *result->vsf1, progress);
    });
}

void FrmFind1::showResult(const QString& description)
{
    state().gPrintSubTitle = description;
    FrmResult1* result = frmResult1();
    result->setRunInfo(state().gReportType, description);
    result->showInFront();
}

LedgerResultWindow* FrmFind1::resultWindow()
{
    return frmResult1();
}

bool FrmFind1::resultVisible() const
{
    return frmResult1Visible();
}

FrmFind1* frmFind1() { return WindowSlot<FrmFind1>::open(&FrmFind1::initFilter); }
bool frmFind1Loaded() { return WindowSlot<FrmFind1>::loaded(); }
void unloadFrmFind1() { WindowSlot<FrmFind1>::unload(); }

// Passes the function itself, not its result, so this line alone does not load the window.
void showGeneralLedger() { showFilterFromReport(generalLedgerRun(), frmFind1); }

} // namespace qz::ledger
