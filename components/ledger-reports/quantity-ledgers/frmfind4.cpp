/*
 * Collects the filter choices for the quantity-amount general ledger, runs the ledger into
 * frmResult4's grid and shows that window. Control passes from the set-up, which reads the
 * decimals, to addMainSql, which lays out the grid and builds the account filter, then to find and
 * showResult. The steps share the decimals, the report type and the title line through state(), so
 * the layout has to come before the run and the display.
 */
#include "components/ledger-reports/quantity-ledgers/frmfind4.h"

#include "components/ledger-reports/mdlmain.h"
#include "components/ledger-reports/quantity-ledgers/frmresult4.h"
#include "components/ledger-reports/quantity-ledgers/qtyledger.h"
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

// The function-local static is created on the first call and is the same object for each caller,
// so the filter and result windows see one common running state.
ReportRun& qtyLedgerRun()
{
    static ReportRun run;
    return run;
}

FrmFind4::FrmFind4(QWidget* parent)
    : LedgerFilterWindow(QStringLiteral("数量金额总账-过滤条件"), qtyLedgerRun(), parent)
{
    // Qt's default tab order follows creation order, so the boxes are created in the order in
    // which the grid below places them, row by row.
    Check4 = new QCheckBox(QStringLiteral("无发生额不显示"), this);
    Check5 = new QCheckBox(QStringLiteral("包括未过账凭证"), this);
    Check1 = new QCheckBox(QStringLiteral("按科目多级汇总"), this);
    Check2 = new QCheckBox(QStringLiteral("显示核算项目明细"), this);
    Check3 = new QCheckBox(QStringLiteral("显示禁用科目"), this);
    Check6 = new QCheckBox(QStringLiteral("核算项目分类显示"), this);
    auto* options = new QGridLayout;
    options->addWidget(Check4, 0, 0);
    options->addWidget(Check5, 0, 1);
    options->addWidget(Check1, 1, 0);
    options->addWidget(Check2, 1, 1);
    options->addWidget(Check3, 2, 0);
    options->addWidget(Check6, 2, 1);
    addOptions(options);
}

void FrmFind4::readSetup(db::Connection& conn)
{
    readQtyDecimals(conn);
}

// The layout uses the decimals that readSetup stored and answers the template number for the
// currency. That number is kept in gReportType because showResult needs it after the run.
QString FrmFind4::addMainSql()
{
    const short type =
        layoutQtyLedgerGrid(*frmResult4()->vsf1, currencyId(), state().gQtyDecimals, state().gPriceDecimals);
    state().gReportType = type;
    return database::ledgerfilter::accountFilterText(txt[0]->text(), txt[1]->text(), Check3->isChecked(),
                                                     KMJB[0]->value(), KMJB[1]->value());
}

bool FrmFind4::find(const QString& strSql)
{
    // The scope object lives until find returns, so the run is marked for the whole call,
    // whichever way it ends.
    ReportRun::Scope running(qtyLedgerRun());
    QtyLedgerChoice choice;
    choice.startYear = txtQJ[0]->value();
    choice.startPeriod = txtQJ[1]->value();
    choice.endYear = txtQJ[2]->value();
    choice.endPeriod = txtQJ[3]->value();
    choice.currencyId = currencyId();
    choice.includeUnposted = Check5->isChecked();
    choice.multiLevel = Check1->isChecked();
    choice.itemRows = Check2->isChecked();
    choice.itemsByClass = Check6->isChecked();
    choice.movementOnly = Check4->isChecked();
    choice.priceDecimals = state().gPriceDecimals;
    choice.accountFilter = strSql;

    FrmResult4* result = frmResult4();
    // The callback holds choice and result by reference. Both are locals of find, so it must not
    // be kept for use after this call.
    return runPeriodsIntoResult(this, *result, [&](db::Connection& c, const PeriodProgress& progress) {
        return runQtyLedger(c, choice, *result->vsf1, progress);
    });
}

// Relies on addMainSql having set gReportType for this run; the result window receives the same
// number together with the filter line.
void FrmFind4::showResult(const QString& description)
{
    state().gReportTitleTip = description;
    FrmResult4* result = frmResult4();
    result->setRunInfo(state().gReportType, description);
    result->showInFront();
}

LedgerResultWindow* FrmFind4::resultWindow()
{
    return frmResult4();
}

bool FrmFind4::resultVisible() const
{
    return frmResult4Visible();
}

FrmFind4* frmFind4() { return WindowSlot<FrmFind4>::open(&FrmFind4::initFilter); }
bool frmFind4Loaded() { return WindowSlot<FrmFind4>::loaded(); }
void unloadFrmFind4() { WindowSlot<FrmFind4>::unload(); }

// Passes the function frmFind4 itself, not its result, so this line alone does not load the
// window.
void showQtyLedger() { showFilterFromReport(qtyLedgerRun(), frmFind4); }

} // namespace qz::ledger
