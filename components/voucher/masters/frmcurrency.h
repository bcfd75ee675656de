#pragma once
// The currency management window "币别管理", also the currency picker: the
// currencies in id order (the base currency always the first row, which no
// command changes), new, change, delete, disable and enable behind the right
// codes D01, D02, D03, D07 and D08, export, preview and print. While
// gParamCall is 1 a double-click or Enter picks: the code goes to
// gReturnNumber and the name to gReturnName, and the window closes.
#include "components/voucher/masters/masterlistwindow.h"

#include <optional>

namespace qz::voucher {

class FrmCurrency : public MasterListWindow {
    Q_OBJECT
public:
    explicit FrmCurrency(QWidget* parent = nullptr);


    bool getListInfo() override;
    void menuNew() override;
    void menuUpdate() override;
    bool menuDelete() override;
    bool menuLock() override;
    bool menuUnLock() override;
    // The pick: the last selected row's code and name into gReturnNumber and
    // gReturnName, then the window closes.
    void pick();

protected:
    void activateRow() override;
};

// moneyRateShowFun's window: shows it maximised and modally; a picker when
// gParamCall is 1 (left as it is).
void showCurrencyWindow(QWidget* parent = nullptr);

// The caller's side of the currency pick: gParamCall 1, the window, then the
// picked code and name; gReturnNumber emptied and gParamCall 0 again.
// nullopt when nothing was picked.
struct PickedCurrency {
    QString code;
    QString name;
};
std::optional<PickedCurrency> pickCurrency(QWidget* parent = nullptr);

} // namespace qz::voucher
