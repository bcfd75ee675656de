/*
 * Runs a report's fill on a connection and then writes its row count to the result window's status
 * bar. The variant for periods wraps the plain one, adding a status window and a progress
 * callback. When the connection or the work fails, the status text stays as it was.
 */
#include "components/ledger-reports/shared/resultrun.h"

#include "components/ledger-reports/mdlmain.h"
#include "components/ledger-reports/shared/frmstatus.h"
#include "components/ledger-reports/shared/gridlook.h"
#include "components/ledger-reports/shared/resultwindow.h"

namespace qz::ledger {

bool runIntoResult(QWidget* owner, LedgerResultWindow& result, const std::function<int(db::Connection&)>& fill)
{
    auto session = state().scope(owner);
    if (!session)
        return false;
    int rows = 0;
    if (!session.run([&](db::Connection& c) { rows = fill(c); }, ui::Icon::Warning))
        return false;
    result.setStatusText(queryDoneText(rows));
    return true;
}

bool runPeriodsIntoResult(QWidget* owner, LedgerResultWindow& result,
                          const std::function<int(db::Connection&, const PeriodProgress&)>& fill)
{
    // Declared ahead of the run because progress refers to it until fill returns.
    StatusRun status;
    const PeriodProgress progress = [&](const PeriodKey& key) {
        if (status.due())
            status.show(QStringLiteral("正在生成") + key.yearText + QStringLiteral("年第")
                        + QString::number(key.period()) + QStringLiteral("期的数据..."));
    };
    return runIntoResult(owner, result, [&](db::Connection& c) { return fill(c, progress); });
}

} // namespace qz::ledger
