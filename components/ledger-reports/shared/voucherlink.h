#pragma once
// The voucher link of the ledger result windows: the voucher whose id a
// grid row carries, shown read-only and modally through the voucher
// library, created for that one view.
class QWidget;

namespace qz::ui {
class ListGrid;
}

namespace qz::ledger {

// Opens the voucher of the grid's current row, its id read from `column`.
// Nothing happens with fewer than two rows, on a header row, and when the
// cell is empty, "0" (opening and total rows) or not a whole number. A
// database error of the viewer is shown (warning icon, gTitle).
void showVoucherOfRow(QWidget* parent, const ui::ListGrid& grid, int column);

} // namespace qz::ledger
