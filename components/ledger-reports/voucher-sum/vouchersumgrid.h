#pragma once
// The result grid of the voucher summary: its design (nine columns: account
// id, level and an empty cell hidden; code, name, transaction-currency debit
// and credit, base-currency debit and credit), the two layouts a run starts
// from, and the rows of a run with their closing "合计" row.
#include "platform/db/recordset.h"

namespace qz::ui {
class ListGrid;
}

namespace qz::ledger {

// Template ids of the two layouts: base currency (one header row) and
// transaction currency (two header rows).
enum : short { kVoucherSumBaseTemplate = 10, kVoucherSumForeignTemplate = 11 };

// The grid's design: columns, preset widths, alignments and formats.
void designVoucherSumGrid(ui::ListGrid& grid);

// Removes every row below the header and lays the header out for the
// currency: the base layout for 0 and 1 (columns 5 and 6 hidden), the
// foreign layout otherwise. Answers the layout's template id.
short layoutVoucherSumGrid(ui::ListGrid& grid, qint64 currencyId);

// Appends one row per record of sp_WQ_voucherSum, each with the row rule;
// then, when the grid holds more than its header row, the "合计" row in
// RGB(232,232,150) with the sums of columns 5 to 8 over the level-1 rows;
// then empties the cells of columns 5 to 8 that read exactly "0". Answers
// the number of records appended.
int fillVoucherSumRows(ui::ListGrid& grid, const db::Recordset& rows);

} // namespace qz::ledger
