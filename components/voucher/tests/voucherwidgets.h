#pragma once
// The widgets of a voucher form for the tests that drive its lines and
// commands without the window: a window holding the entry grid, the totals
// strip, the item sub-grid and the two settlement boxes (methods 31 支票 and
// 32 电汇), with the form's VoucherLines over them.
#include "components/voucher/entry/voucherlines.h"

#include <memory>

class QComboBox;
class QLineEdit;
class QWidget;

namespace qz::testing {

struct VoucherWidgets {
    ui::EntryGrid* grid = nullptr;
    ui::TotalsStrip* totals = nullptr;
    ui::EntryGrid* items = nullptr;
    QComboBox* method = nullptr;
    QLineEdit* number = nullptr;
    std::unique_ptr<voucher::VoucherLines> lines;
};

// Lays the widgets out in `window` (not shown yet) and sets the lines up.
VoucherWidgets makeVoucherWidgets(QWidget& window);

} // namespace qz::testing
