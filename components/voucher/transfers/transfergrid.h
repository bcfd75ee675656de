#pragma once
// The transfer definition editor's entry grid: one definition line per row
// (explanation, account, currency, side, transfer method, ratio and three
// formulas; the line's item classes and items in hidden columns 14 to 18,
// its item combination in column 21), the one-row strip under it that only
// keeps its widths, hidden columns and sideways scrolling, and the item
// sub-grid of the current line.
//
// TransferGrid sets the three grids up and answers the entry grid's events:
// F7 and the account drop-down open the pickers, a cell left runs the leave
// handling that every grid of voucher lines shares (rows grow, rows below a
// line without account are not entered, codes resolved, the rejected text),
// with this grid's own look-ups: an account by its code alone (an unlocked
// detail account) and a currency. A change of line hands the line over to
// the item sub-grid; Ctrl+I goes into it, as in the voucher form.
#include "components/voucher/entry/vouchergridlinks.h"

#include <QObject>
#include <QString>
#include <memory>

class QComboBox;
class QLineEdit;

namespace qz::ui {
class EntryGrid;
class TotalsStrip;
}

namespace qz::voucher {

struct AccountLookup;
struct TransferDefinition;
class ItemSubGrid;

// Columns of the transfer grid beside those it shares with every grid of
// voucher lines (1 explanation, 2 account, 3 currency, 14 to 18 the item
// lists, 21 the item combination: vouchercolumns.h).
enum TransferColumn : int {
    kTColDC = 4,            // "借贷": 借, 贷, 自动选择
    kTColType = 5,          // "转账方式"
    kTColRatio = 6,         // "转账比例(%)"
    kTColFcFormula = 7,     // "原币金额公式"
    kTColQtyFormula = 8,    // "数量公式"
    kTColAmountFormula = 9, // "本位币公式"
};
// The longest texts a definition stores (tblAutoVoucher, tblAutoVoucherEntry).
inline constexpr int kTransferNameLength = 100;   // 自动转账凭证名称, fName
inline constexpr int kTransferPeriodLength = 100; // 转账期间, fPeriod
inline constexpr int kTransferExpLength = 255;    // 摘要, fExp
inline constexpr int kFormulaLength = 60;         // each of the three formulas

inline constexpr int kTransferGridColumns = 22;
inline constexpr int kTransferGridRows = 20;
inline constexpr int kTransferItemRows = 10;

// The side texts of column 4 and the side they store (1, -1, 0).
inline const QString kSideDebit = QStringLiteral("借");
inline const QString kSideCredit = QStringLiteral("贷");
inline const QString kSideAuto = QStringLiteral("自动选择");
QString sideText(int dc);

class TransferGrid : public QObject, public VoucherLineResolver {
    Q_OBJECT
public:
    // Sets the grids up and answers their events from now on. `rejected` is
    // the window's rejected-text memo, shared by both grids. Everything must
    // outlive this object.
    TransferGrid(ui::EntryGrid& lines, ui::TotalsStrip& strip, ui::EntryGrid& items, QString& rejected,
                 QObject* parent = nullptr);
    ~TransferGrid() override;

    ui::EntryGrid& grid() const { return grid_; }
    ui::TotalsStrip& strip() const { return strip_; }
    ItemSubGrid& subGrid() const { return *sub_; }

    // Fills the grid with a stored definition: every cell emptied (text and
    // stored code; stored ids stay) and drawn black, line i from the i-th
    // line (row header's stored id the line's fEntryId, "code--name" in
    // column 2, the currency's name, the side, method, ratio and the
    // formulas, a formula that reads 0 left empty, the combination in
    // column 21), at least one empty row after the last line, and the items
    // of each combination appended to columns 14 to 18 of the lines of that
    // entry id. The sub-grid is left to setVoucherInfo(0, 1).
    void showDefinition(const TransferDefinition& d);

    // ---- events of the entry grid (connected by the constructor) ----
    // F7 in column 1, 2 or 3 opens its picker; nothing elsewhere.
    void keyDown(int& key, Qt::KeyboardModifiers shift);
    // The drop-down of the account cell opens the account picker.
    void comboDropDown(int col, int row);
    // A lookup cell under the cursor shows its code.
    void gotFocus();
    // fps1_LeaveCell (see vouchergrid.h, leaveLineCell); no explanation is
    // copied or looked up.
    void leaveCell(int col, int row, int newCol, int newRow, bool& cancel);

    // ---- VoucherLineResolver ----
    // Kind 8: the unlocked detail account of the trimmed code (no help
    // code): "code -- full name"; another account than the line's empties
    // columns 14 to 20 and the sub-grid, takes the account's currency (the
    // code when the cursor goes to column 3, else the name; empty when the
    // setting names no currency, the stored id the setting itself) and lists
    // its classes. The same account again rewrites only its text. Kind 10:
    // an unlocked currency: its name, id and code. False when nothing was
    // found or the database failed (its description shown, critical).
    bool checkNumber(short kind, const QString& code, int col, int row, int newCol) override;
    void getExpInfo(int col) override;
    void getAccountInfo(int col) override;
    void getCurrencyInfo(int col) override;
    // The grid has no unit column.
    void getMeasureUnitInfo(int) override {}
    // The row hand-over when the cursor leaves line rowLeft for rowEntered.
    // A line with an account text leaves only when every class row of the
    // sub-grid has its item: else "请输入核算项目!" (warning, the window's
    // title), the first item missing becomes the sub-grid's active cell and
    // gets the focus, the line-refused flag is set and the answer is false,
    // nothing gathered. Otherwise (at once for a line without account) the
    // sub-grid's items go into the line left and the sub-grid shows the
    // line entered.
    bool checkEntryQtyAmount(int rowLeft, int rowEntered) override;
    bool refused() const override { return refused_; }
    void clearRefused() override { refused_ = false; }

    // 外币: columns 3 to 8 of the grid and the strip are shown when they were
    // hidden and hidden when shown; true when they are shown now.
    bool toggleForeignColumns();

    // Line commands at the cursor's line (the questions are the window's):
    // insert an empty line there (the cell being typed in finished first),
    // or remove it; the sub-grid follows the cursor's line.
    void insertLine();
    void deleteLine();

private:
    void setUp();
    void fillAccount(const AccountLookup& a, int row, int newCol);

    ui::EntryGrid& grid_;
    ui::TotalsStrip& strip_;
    QString& rejected_;
    ItemSubGrid* sub_ = nullptr;
    bool refused_ = false;
};

} // namespace qz::voucher
