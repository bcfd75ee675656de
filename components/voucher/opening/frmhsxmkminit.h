#pragma once
// frmHSXMKMInit ("核算项目初始余额录入"): the opening figures of one account
// that carries accounting-item classes, one row per item combination, in the
// currency the opening-balance window shows (gInitAccountId, gInitRow,
// gInitCurrencyId and gStartPeriod of the module state). Columns 1 to N take
// one item of each class of the account (typed code or the item picker),
// then come the twelve figure columns of initcolumns.h. A save replaces the
// account's rows of the currency and hands the column totals of the complete
// rows back to the opening-balance window. Read-only in the composite view
// and after the initialisation. The window reads and writes through
// hsxminit.h.
#include "components/voucher/opening/hsxminit.h"
#include "components/voucher/entry/itempicker.h"

#include <QDialog>
#include <functional>
#include <memory>

class QPushButton;

namespace qz::ui {
class EntryGrid;
}

namespace qz::voucher {

class FrmHSXMKMInit : public QDialog {
    Q_OBJECT
public:
    // Receives the totals after each successful save, with gInitRow.
    using TotalsTarget = std::function<void(int row, const database::InitFigures& totals)>;

    // Loads the window (getItemInitInfo).
    FrmHSXMKMInit(TotalsTarget totals, bool readOnly, QWidget* parent = nullptr);
    ~FrmHSXMKMInit() override;

    ui::EntryGrid* fps1;
    QPushButton* cmdXPOK;      // "保存(&S)"
    QPushButton* cmdXPClose;   // "关闭(&C)"
    QPushButton* PowerButton1; // "插入(&I)"
    QPushButton* PowerButton2; // "删除(&D)"

    short itemClassCount = 0; // N
    QString dcText;           // "借" or "贷"
    QString rejectedText;     // the code last rejected
    bool isReadOnly() const { return readOnly_; }

    // The grid column of figure position k (1 to 12).
    int figureColumn(int k) const { return itemClassCount + k; }
    // The class id of a column; 0 for a figure column.
    qint64 classOf(int col) const;

    bool getItemInitInfo();
    void fps1_LeaveCell(int col, int row, int newCol, int newRow, bool& cancel);
    void chooseItem(int col, int row);
    void PowerButton1_Click();
    void PowerButton2_Click();
    // The save sequence; true when saved.
    bool cmdXPOK_Click();
    bool checkSameItem();
    bool saveItemInit();
    void setAccountTotals();

private:
    bool isComplete(int row) const;
    database::InitFigures rowFigures(int row) const;
    void showDirection(int row);

    TotalsTarget totals_;
    bool readOnly_ = false;
    int quantityDecimals_ = 0;
    ItemCellPicker itemPicker_;
};

} // namespace qz::voucher
