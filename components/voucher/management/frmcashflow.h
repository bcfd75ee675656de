#pragma once
// The cash-flow assignment window "现金流量项目指定" for one voucher: the
// upper grid lists its cash lines, the lower grid splits the selected line
// into rows of a counterpart line, a main and a supplementary cash-flow item
// and the amounts. The base-currency amounts of a line's rows must add up to
// the line's amount before another line is selected or the assignment saved.
// "确定(&S)" saves; "取消(&E)" stores nothing.
#include "components/voucher/management/cashflow.h"
#include "components/voucher/entry/itempicker.h"

#include <QDialog>

class QPushButton;

namespace qz::ui {
class EntryGrid;
class ListGrid;
}

namespace qz::voucher {

class FrmCashFlow : public QDialog {
    Q_OBJECT
public:
    // Lower-grid columns.
    enum Col { kCounterpart = 1, kEntryId = 2, kItem = 3, kSubItem = 4, kFcAmount = 5, kAmount = 6, kUnused = 7, kAccount = 8 };

    // voucherId: a voucher's id (tblVoucher.fInterId); the window loads it.
    explicit FrmCashFlow(qint64 voucherId, QWidget* parent = nullptr);
    ~FrmCashFlow() override;

    ui::ListGrid* vsf1;
    ui::EntryGrid* fps1;
    QPushButton* cmdXPOK;    // "确定(&S)"
    QPushButton* cmdXPClose; // "取消(&E)"

    // Loads the voucher; true when loaded.
    bool getVoucherCashInfo();
    // Stores the lower grid as the rows of line `left`, shows line `next`'s
    // rows and, with commit, saves the voucher's assignment.
    bool setCashFlowInfo(int left, int next, bool commit);
    // "确定(&S)": the sum check, then the save; the window closes unless the
    // sum check refused.
    bool cmdXPOK_Click();
    // The cash-flow item picker for column 3 or 4 of the row.
    void chooseItem(int col, int row);
    // Selects a cash line (upper-grid row, from 1); false when the sum check
    // of the line being left refused.
    bool selectLine(int row);

    // The lower grid's rows as assignment rows.
    QVector<FlowRow> gridRows() const;
    const CashFlowVoucher& voucherLines() const { return data_; }
    int selectedLine() const { return line_; }

private:
    void showRows(const QVector<FlowRow>& rows);
    void pickCounterpart(int row, int index);
    void fps1_LeaveCell(int col, int row, int newCol, int newRow, bool& cancel);
    void vsf1_RowChanged(int row);
    // The sum check of the line; shows "现金流量项目本位币金额之和不等于科目金额".
    bool checkSum(int line);

    qint64 voucherId_;
    CashFlowVoucher data_;
    bool loaded_ = false;
    int line_ = 0; // the selected upper-grid row; 0 none
    bool moving_ = false;
    QString refusedCode_;
    ItemCellPicker itemPicker_;
};

// The voucher window's "现金流量项目" and the voucher list's "现金流量": the
// window, modally, for the voucher the caller put into gInterId; gInterId is
// 0 again afterwards. Template vouchers are not vouchers: their editor does
// not open it.
void showCashFlow(QWidget* parent = nullptr);

} // namespace qz::voucher
