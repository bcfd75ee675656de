#pragma once
// The currency dialog "币别管理": the compact form of the currency management
// window, a list of the currencies in id order with buttons for new, change,
// delete, disable and enable beside it. The base currency (the first row) is
// never changed here. Each button asks for the right of the management
// window's command (D01, D02, D03, D07, D08) and ends silently on a refusal.
#include "components/voucher/masters/masterdata.h"
#include "components/voucher/masters/masterrows.h"

#include <QDialog>

class QPushButton;

namespace qz::voucher {

class FrmMoneyRate : public QDialog, public MasterListOpener {
    Q_OBJECT
public:
    // Loads the list (getCurrencyInfo); no row is selected by the dialog.
    explicit FrmMoneyRate(QWidget* parent = nullptr);

    ui::ListGrid* vsf1;
    QPushButton* cmdXPClose; // "关闭(&C)"
    QPushButton* cmdNew;     // "新增(&A)"
    QPushButton* cmdUpdate;  // "修改(&U)", also a double-click on the grid
    QPushButton* cmdDelete;  // "删除(&D)"
    QPushButton* cmdLock;    // "禁用(&L)"
    QPushButton* cmdUnLock;  // "反禁用(&F)"

    // The list loader: the grid cut to its header and one row per currency.
    bool getCurrencyInfo();
    void cmdNew_Click();
    void cmdUpdate_Click();
    bool cmdDelete_Click();
    bool cmdLock_Click();
    bool cmdUnLock_Click();

    // MasterListOpener: the grid.
    int selectedRow() const override { return vsf1->row(); }
    void reloadList() override { getCurrencyInfo(); }
    int listRows() const override { return vsf1->rows(); }
    void selectRow(int row) override { vsf1->setRow(row); }

private:
    MasterRows rows_;
};

// The dialog, modally.
void showMoneyRateDialog(QWidget* parent = nullptr);

} // namespace qz::voucher
