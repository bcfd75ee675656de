#pragma once
// The exchange-adjustment history's query and grid: the filter the filter
// window writes and the query reads back (currency, account code range,
// period keys; every value bound), the rows of vWAdjustRateHistory it
// selects, and the 17-column result grid with its "合计" row.
//
// The filter text is a run of these terms, in any order:
//   " and fCurrencyId=n"           the one currency (none: all currencies)
//   " and fAccountIdNumber>='code'" codes not below the code, or beginning
//                                  with it (1002.01 under 1002)
//   " and fAccountIdNumber<='code'" codes not above the code, or beginning
//                                  with it
//   " and fYear*100+fPeriod>=key"  from the period key (year * 100 + period)
//   " and fYear*100+fPeriod<=key"  up to the period key
// Anything else is refused before a statement runs; a code compares as text,
// bytewise, and "begins with" is a substr test (codes may hold "_" or "%").
#include "platform/db/connection.h"

#include <QString>

namespace qz::ui {
class ListGrid;
}

namespace qz::ledger {

// Template ids: one currency (币别 hidden), all currencies.
enum : short { kAdjustRateOneTemplate = 45, kAdjustRateAllTemplate = 46 };

struct AdjustRateFilter {
    qint64 currencyId = 0; // 0: all currencies
    QString codeFrom = {}; // trimmed; empty: no bound
    QString codeTo = {};
    int startKey = 0;
    int endKey = 0;
};

QString adjustRateFilterText(const AdjustRateFilter& f);

// The rows of the history the filter text selects, ordered by year, period,
// voucher and line. Throws DbError (for a refused text too).
db::Recordset readAdjustRateHistory(db::Connection& conn, const QString& filterText);

// The grid's design: 17 columns, one header row, preset widths, alignments
// and formats.
void designAdjustRateGrid(ui::ListGrid& grid);

// Removes every row below the header, writes the header texts, shows the
// currency column for all currencies (id 0) only, and answers the template
// id (45 one currency, 46 all).
short setAdjustRateGridHeader(ui::ListGrid& grid, qint64 currencyId);

// One row per record, signed by the account's side (a credit-side account
// shows its balance and amounts negated; column 16 is column 13 minus 15),
// each with a line under it and between its cells; when a data row exists,
// the "合计" row with the sums of columns 13, 15 and 16, and of column 11
// when every row is of one currency; then the cells of 11, 13, 15 and 16
// that read exactly "0" emptied. Answers the number of data rows.
int fillAdjustRateRows(ui::ListGrid& grid, const db::Recordset& rows);

} // namespace qz::ledger
