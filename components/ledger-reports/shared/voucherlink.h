#pragma once
// The voucher link of the result windows whose grid holds a voucher id in
// column 0 of its data rows: the voucher of the current row opened
// read-only through the voucher library (clsVoucher.getVoucherInfo), modal.
namespace qz::ui {
class ListGrid;
}

class QWidget;

namespace qz::ledger {

// Opens the voucher of the grid's current data row; nothing for a header
// row or a row whose column 0 is empty or 0. A failure of the voucher
// library shows its text (warning icon).
void showRowVoucher(QWidget* parent, const ui::ListGrid& grid);

} // namespace qz::ledger
