#pragma once
// The older form of the detail ledger's grid (frmResult7): twelve columns,
// one header row, the voucher lines of one account and a closing "合计" row.
//
// Columns: 0 year, 1 period (both left empty), 2 the account id, 3 the date,
// 4 the business date, 5 voucher word and number, 6 the explanation, 7 the
// counter account (code, a blank, full name), 8/9 debit in transaction and
// base currency, 10/11 credit; 0 to 2 hidden.
#include "components/ledger-reports/shared/detailrows.h"

namespace qz::ui {
class ListGrid;
}

namespace qz::ledger {

inline constexpr int kOlderDetailCols = 12;

// The grid as designed: twelve columns with their titles, widths,
// alignments and amount formats, header cells centred.
void designOlderDetailGrid(ui::ListGrid& grid);

// The twelve tab-separated fields of a voucher line; amounts are the plain
// text of their value ("0" for zero), dates in the programs' date format.
QString olderDetailLine(const QString& accountId, const DetailRecord& r);

// Appends a line at the bottom with a bottom edge in the button-face colour
// and makes it the current row.
void appendOlderDetailLine(ui::ListGrid& grid, const QString& line);

// After the lines: when the grid has a data row, the row "合计" (field 3)
// with the sums of columns 8 to 11 over the rows above (an empty cell
// counting 0) becomes the current row; then every cell of those columns
// below the header that reads "0" is emptied. Throws DecimalOverflow.
void finishOlderDetailRows(ui::ListGrid& grid);

} // namespace qz::ledger
