#pragma once
// The automatic transfer list "自动转账凭证": one tab holding the
// definitions (hidden id, "转账期间", "自动转账凭证名称", "最后执行时间") and,
// in a column on the right, "生成凭证(&G)", "关闭(&E)", "新增(&N)",
// "修改(&U)" and "删除(&D)". Generate runs the selected definition
// (transfergeneration.h) on the window's hidden sheet, on which Acct is
// registered once the list is filled; delete asks and removes the row. New
// and modify open the definition editor (frmautovouchernew.h) modally, which
// reloads the list when it closes. The window checks no rights.
#include "components/voucher/transfers/transfersheet.h"

#include <QDialog>

class QPushButton;
class QTabWidget;

namespace qz::ui {
class ListGrid;
}

namespace qz::voucher {

class FrmAutoVoucher : public QDialog {
    Q_OBJECT
public:
    // Form_Load: builds the window, loads the list, then registers Acct on
    // the hidden sheet.
    explicit FrmAutoVoucher(QWidget* parent = nullptr);

    QTabWidget* SSTab1 = nullptr;
    ui::ListGrid* vsf1 = nullptr;        // 0 the id (hidden), 1 "转账期间", 2 "自动转账凭证名称", 3 "最后执行时间"
    QPushButton* cmdXPOK = nullptr;      // "生成凭证(&G)"
    QPushButton* cmdXPClose = nullptr;   // "关闭(&E)"
    QPushButton* cmd[3] = {};            // "新增(&N)", "修改(&U)", "删除(&D)"
    TransferSheet fps1;                  // the hidden sheet

    // Reloads the list ordered by id. When the connection cannot be opened
    // the list keeps its rows; after a read error it keeps the rows read.
    void getAutoVoucherInfo();
    // Deletes the definition gInterId with its lines; true when committed
    // (an error: its description, critical icon).
    bool deleteAutoVoucher();
    // The button array: 0 new, 1 modify, 2 delete.
    void cmd_Click(int index);
    // Generates a voucher from the selected definition.
    void cmdXPOK_Click();

private:
    bool hasSelectedRow() const;
};

// The list, modally (clsVoucher.autoVoucherManage).
void showAutoVoucher();

} // namespace qz::voucher
