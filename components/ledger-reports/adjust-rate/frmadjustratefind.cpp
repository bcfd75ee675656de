#include "components/ledger-reports/adjust-rate/frmadjustratefind.h"

#include "components/ledger-reports/adjust-rate/adjustratehistory.h"
#include "components/ledger-reports/adjust-rate/frmadjustrateresult.h"
#include "components/ledger-reports/mdlmain.h"
#include "components/ledger-reports/shared/boundedbox.h"
#include "components/ledger-reports/shared/reportrun.h"
#include "components/ledger-reports/shared/windowslot.h"
#include "platform/ui/listgrid.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace qz::ledger {

ReportRun& adjustRateRun()
{
    static ReportRun run;
    return run;
}

FrmAdjustRateFind::FrmAdjustRateFind(QWidget* parent)
    : LedgerFilterWindow(QStringLiteral("调汇历史记录"), adjustRateRun(), parent)
{
    hideLevels();
    codeLabel->setText(QStringLiteral("会计科目："));
}

QVector<CurrencyChoice> FrmAdjustRateFind::currencyRows(const QVector<CurrencyChoice>& currencies) const
{
    QVector<CurrencyChoice> rows;
    for (const CurrencyChoice& c : currencies)
        if (c.id != 1)
            rows << c;
    rows << CurrencyChoice{QStringLiteral("所有币别"), 0};
    return rows;
}

bool FrmAdjustRateFind::prepareRun(QString& strSql)
{
    state().gReportType = setAdjustRateGridHeader(*frmAdjustRateResult()->vsf1, currencyId());
    strSql = addMainSql();
    return true;
}

QString FrmAdjustRateFind::addMainSql()
{
    AdjustRateFilter f;
    f.currencyId = currencyId();
    f.codeFrom = txt[0]->text();
    f.codeTo = txt[1]->text();
    f.startKey = startKey();
    f.endKey = endKey();
    return adjustRateFilterText(f);
}

bool FrmAdjustRateFind::find(const QString& strSql)
{
    ReportRun::Scope running(adjustRateRun());
    auto session = state().scope(this);
    if (!session)
        return false;
    FrmAdjustRateResult* result = frmAdjustRateResult();
    return session.run(
        [&](db::Connection& c) {
            const db::Recordset rs = readAdjustRateHistory(c, strSql);
            try {
                fillAdjustRateRows(*result->vsf1, rs);
            } catch (const DecimalOverflow&) {
                throw db::DbError(db::kCommandFailed, QStringLiteral("金额合计超出允许的范围，查询没有完成。"));
            }
        },
        ui::Icon::Warning);
}

void FrmAdjustRateFind::showResult(const QString& description)
{
    state().gReportTitleTip = description;
    FrmAdjustRateResult* result = frmAdjustRateResult();
    result->setRunInfo(state().gReportType, description);
    result->showInFront();
}

LedgerResultWindow* FrmAdjustRateFind::resultWindow()
{
    return frmAdjustRateResult();
}

bool FrmAdjustRateFind::resultVisible() const
{
    return frmAdjustRateResultVisible();
}

FrmAdjustRateFind* frmAdjustRateFind()
{
    // OK runs nothing while the calendar could not be read.
    return WindowSlot<FrmAdjustRateFind>::open([](FrmAdjustRateFind& w) { w.cmdXPOK->setEnabled(w.initFilter()); });
}

bool frmAdjustRateFindLoaded() { return WindowSlot<FrmAdjustRateFind>::loaded(); }
void unloadFrmAdjustRateFind() { WindowSlot<FrmAdjustRateFind>::unload(); }

void showAdjustRateHistory() { showFilterFromReport(adjustRateRun(), frmAdjustRateFind); }

} // namespace qz::ledger
