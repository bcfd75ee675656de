#pragma once
// The voucher-word dialog "凭证字": a compact list of the voucher words in id
// order with buttons for new, modify, delete and make default. Each of those
// asks for the right of the management window's command (E01, E02, E03,
// E09) and ends silently on a refusal. "确定(&Q)" and the menu "操作(&O)" carry
// no command.
#include "components/voucher/masters/masterdata.h"
#include "components/voucher/masters/masterrows.h"

#include <QDialog>

class QAction;
class QMenu;
class QPushButton;

namespace qz::voucher {

class FrmVoucherKey : public QDialog, public MasterListOpener {
    Q_OBJECT
public:
    // Loads the list (getVouKeyInfo).
    explicit FrmVoucherKey(QWidget* parent = nullptr);

    ui::ListGrid* vsf1;
    QPushButton* cmdNew;        // "新增(&A)"
    QPushButton* cmdUpdate;     // "修改(&U)", also a double-click on the grid
    QPushButton* cmdDelete;     // "删除(&D)"
    QPushButton* cmdSetDefault; // "设为默认"
    QPushButton* cmdXPOK;       // "确定(&Q)": no command
    QPushButton* cmdXPClose;    // "关闭(&C)"
    QMenu* MenuFile;            // "文件(&F)"
    QAction* MenuClose;         // "关闭", Ctrl+X
    QMenu* MenuEdit;            // "操作(&O)": entries without a command

    // The list loader: the grid cut to its header and one row per word.
    bool getVouKeyInfo();
    void cmdNew_Click();
    void cmdUpdate_Click();
    bool cmdDelete_Click();
    bool cmdSetDefault_Click();

    // MasterListOpener: the grid.
    int selectedRow() const override { return vsf1->row(); }
    void reloadList() override { getVouKeyInfo(); }
    int listRows() const override { return vsf1->rows(); }
    void selectRow(int row) override { vsf1->setRow(row); }

private:
    MasterRows rows_;
};

// The dialog, modally.
void showVoucherKeyDialog(QWidget* parent = nullptr);

} // namespace qz::voucher
