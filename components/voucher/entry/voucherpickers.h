#pragma once
// The pickers of the voucher form: F7 in a cell, or the drop-down of the
// explanation, account and sub-grid item cells, lets the user choose the
// value from a list. A picker only fills the code into the cell; the line is
// filled from it when the cursor leaves the cell (voucherlines.h,
// itemsubgrid.h). None shows a message of its own or opens the database.
//
// Closing a picker without a choice: the explanation and account cells keep
// their text, the currency cell keeps its text but loses its stored code, the
// unit cell's text is emptied, the sub-grid item cell is unchanged.
#include "platform/ui/entrygrid.h"

#include <optional>

namespace qz::voucher {

// The explanation library, for cell (col, active row): the picked text.
void getExpInfo(ui::EntryGrid& grid, int col);
// The account dialog (detail accounts), for cell (col, active row): the
// picked account's code. The cell's text is the search text.
void getAccountInfo(ui::EntryGrid& grid, int col);
// The currency window, for cell (col, active row): the picked currency's code.
void getCurrencyInfo(ui::EntryGrid& grid, int col);
// The unit picker of the basic-information library, offering the units of
// the row's unit group (column 11; empty counts 0): the picked unit's code,
// empty when nothing was picked; none when the picker could not be made.
std::optional<QString> pickMeasureUnit(ui::EntryGrid& grid, int row);
// The same, the picked code into cell (6, row).
void getMeasureUnitInfo(ui::EntryGrid& grid, int row);
// The item picker of the basic-information library for item class classId:
// the picked item's code into item cell (3, row) of the sub-grid, its id and
// code as the cell's stored values.
void chooseItem(ui::EntryGrid& items, short classId, int row);

} // namespace qz::voucher
