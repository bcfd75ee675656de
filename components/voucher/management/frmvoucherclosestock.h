#pragma once
// The period close "期末结账" and reopen "期末反结账" window: one start button
// runs sp_WQ_CWCloseStock or sp_WQ_CWUnCloseStock and shows the text it
// answers (information icon), success or refusal alike, then closes.
// In close mode a ticked "结账时检查凭证断号" runs the number-gap check first;
// gaps found are listed and stop the close.
#include "components/voucher/management/runwindow.h"

#include <optional>

class QCheckBox;
class QGroupBox;
class QPushButton;
class QRadioButton;

namespace qz::voucher {

// Runs the close (close true) or the reopen procedure on the library's
// connection; answers its output text, or none after a failed open or a
// database error (its message shown).
std::optional<QString> runPeriodEnd(bool close, QWidget* parent = nullptr);

class FrmVoucherCloseStock : public RunWindow {
    Q_OBJECT
public:
    // close true: the close mode; false: the reopen mode.
    explicit FrmVoucherCloseStock(bool close, QWidget* parent = nullptr);

    QCheckBox* Check1;      // "结账时检查凭证断号"
    QGroupBox* fraMode;     // never shown
    QRadioButton* opt[2];   // "结账", "反结账"
    QPushButton* cmdXPOK;   // "开始(&S)"
    QPushButton* cmdXPClose; // "关闭(&E)"

    // "开始(&S)": true when the procedure ran (the window then closes).
    bool cmdXPOK_Click();
};

// clsVoucher's ZWcloseStockFun and ZWunUncloseStockFun: the window, modally.
void showCloseStock(bool close, QWidget* parent = nullptr);

} // namespace qz::voucher
