#pragma once
// The run of a report into its result window, as the filter windows' find
// ends: the module's connection opened for the run (its message shown when it
// fails), the report's work run on it, an error of the work shown with the
// warning icon, and after a completed run the first panel of the result
// window's status bar telling the rows: "查询完成，总共" n "行！".
#include "components/ledger-reports/shared/periodkeys.h"

#include <functional>

class QWidget;

namespace qz::db {
class Connection;
}

namespace qz::ledger {

class LedgerResultWindow;

// Runs fill, which fills result's grid and answers its number of rows; owner
// is the parent of the messages. True when the run completed; the rows
// written before an error stay.
bool runIntoResult(QWidget* owner, LedgerResultWindow& result, const std::function<int(db::Connection&)>& fill);

// What a run through a range of periods calls as it starts each period.
using PeriodProgress = std::function<void(const PeriodKey&)>;

// The same for a run through a range of periods, with the status window on
// screen from before the connection opens to the end of the run: fill calls
// its progress for each period, shown as "正在生成" year "年第" period
// "期的数据..." (at most every 100 ms).
bool runPeriodsIntoResult(QWidget* owner, LedgerResultWindow& result,
                          const std::function<int(db::Connection&, const PeriodProgress&)>& fill);

} // namespace qz::ledger
