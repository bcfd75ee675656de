#pragma once
// The voucher of a detail-ledger line: the detail-ledger windows keep the
// voucher id of a line in column 0 of their grid (0 or nothing on opening
// and total rows) and open that voucher read-only through the voucher
// library's viewer, modally.
class QWidget;

namespace qz::ui {
class ListGrid;
}

namespace qz::ledger {

// Opens the voucher of the grid's current row; nothing for no data row, a
// header row or a row without voucher. A database error of the viewer is
// shown with the warning icon.
void showVoucherOfCurrentRow(QWidget* parent, const ui::ListGrid& grid);

} // namespace qz::ledger
