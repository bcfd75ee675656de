#pragma once
// The voucher form's entry grid: one voucher line per row, the totals strip
// under it, and what happens while the user types lines.
//
// VoucherGrid sets up an entry grid and a totals strip that the window lays
// out (columns, captions, number cells, lookup kinds, hidden columns, row
// heights) and answers their events: the arithmetic while a cell is typed
// in (setDataRelation, setSumCell), the pickers behind F7 and the drop-down
// buttons, the keys of the amount columns, the leave handling that resolves
// typed codes and guards the rows, and the form's closing. Resolving codes,
// the pickers and the row checks are the VoucherLineResolver's; the grid only
// calls them at the right moments.
//
// Amounts: the debit and credit cells hold absolute values; a cell whose
// stored code is "-1" holds a negative amount and is drawn red. The totals
// strip holds the two column totals the same way, and in column 1 the total
// in capital numerals ("合计：" + daxie) while the voucher balances.
//
// Row heights: the form's design gives them in the spreadsheet's row units,
// which are points here (1 unit = 20 twips): rows 33 (660 twips), the header
// row 35 (700 twips), a row added while typing 32.9 (658 twips).
#include "components/voucher/entry/voucheramounts.h"
#include "components/voucher/entry/vouchercolumns.h"
#include "components/voucher/entry/vouchergridlinks.h"
#include "platform/decimal/decimal.h"

#include <QObject>
#include <QString>

namespace qz::ui {
class EntryGrid;
class TotalsStrip;
}

namespace qz::voucher {

inline constexpr int kVoucherGridRows = 10;       // rows at the start
inline constexpr int kVoucherRowHeight = 660;     // twips
inline constexpr int kVoucherHeaderHeight = 700;  // twips
inline constexpr int kVoucherAddedRowHeight = 658; // twips

// Widths in characters: the explanation and account columns as designed and
// the least they are given when the window is narrow; the two take the
// width the other shown columns leave, in the proportion of their design.
inline constexpr double kExpChars = 17.5;
inline constexpr double kAccountChars = 27.25;
inline constexpr double kMinExpChars = 10;
inline constexpr double kMinAccountChars = 14;

// Marks an amount cell negative (stored code "-1", red text) or positive
// (stored code "0", black text).
void markAmountSign(ui::EntryGrid& grid, int col, int row, bool negative);

// The design every entry grid of voucher lines shares (the voucher form's,
// the template editor's): 22 columns after the row header and 10 rows with
// the heights above, the captions and widths of columns 1 to 10, the lookup
// kinds of the code columns (8 account, 10 currency, 7 unit), the colour
// of locked cells and the library's title on the grid's own messages. Cell
// kinds and hidden columns are each grid's own.
void designEntryGrid(ui::EntryGrid& grid);

// ---- what every entry grid of voucher lines does alike (the voucher form's,
// the template editor's and, where it has the columns, the transfer
// editor's) ----

// The debit (9) or credit (10) column.
bool isAmountColumn(int col);
// One amount per line: typing into the debit or credit of `row` is blocked
// while the other one holds a non-zero amount.
bool otherAmountBlocks(const ui::EntryGrid& grid, int col, int row);
// The keys of the grid before the grid takes them: F7 opens the picker of
// the active column (1 explanation, 2 account, 3 currency, 6 unit) through
// the resolver, on a locked cell too; Backspace in the debit or credit is
// dropped (key = 0) while the other amount blocks it. An error of a picker
// shows its description (critical).
void lineKeyDown(ui::EntryGrid& grid, VoucherLineResolver& lines, int& key);
// F7 alone: the picker of the active column, as above.
void openColumnPicker(ui::EntryGrid& grid, VoucherLineResolver& lines);
// The drop-down button of the explanation (1) or account (2) cell opens its
// picker; other columns nothing.
void openDropDownPicker(ui::EntryGrid& grid, VoucherLineResolver& lines, int col);
// Space in the debit or credit of `row`: the two texts change places and
// the cursor goes to the other amount.
void swapLineAmounts(ui::EntryGrid& grid, int col, int row);
// Derives the other amounts of line `row` from the cell (col, row) just
// changed (deriveAmounts by `rules`) and writes them into the line.
void setLineAmounts(ui::EntryGrid& grid, int col, int row, LineRules rules);

// Fills the voucher list again from its filter window's settings and puts
// back the current and top rows it noted, where the refilled list still has
// them.
void refreshVoucherList(VoucherListLink& list);

// The lookup kind of an entry grid's column (its column tag; 0: none).
short lookupKindOf(const ui::EntryGrid& grid, int col);

// The cursor's cell, in a lookup column, shows its stored code (the grid
// gets the focus, a command has ended). A cell without a stored code keeps
// its text: a code typed there is resolved when the cursor leaves it.
void showActiveCode(ui::EntryGrid& grid);

// Leaving a cell of an entry grid of voucher lines, shared by the voucher
// form's grid and the template editor's: before the cursor moves from
// (col, row) to (newCol, newRow) (-1: the focus leaves the grid, nothing
// happens), and when a command finishes the cell being typed in.
//  - rows: an empty row always follows the row entered; from ten rows
//    ahead a row of 32.9 points is added;
//  - a row is entered only when every row above it has an account (the
//    lookup cell left shows its stored code again);
//  - the explanation of the row above is copied into an empty one when the
//    option gCopyPrevExp is 1;
//  - a blank cell is emptied with its stored values (an account also
//    empties its currency and columns 4 to 8);
//  - the rejected text (any cell, letter case ignored) is refused once
//    without a message and forgotten;
//  - a lookup cell entered shows its stored code;
//  - a code left in a lookup cell is resolved by the resolver's
//    checkNumber; a refusal shows the column's caption + "录入错误!"
//    (warning), empties the stored code and id, keeps the typed text and
//    remembers it (an account also empties its currency and columns 4 to
//    8); with explanationCodes a library code in column 1 becomes its text;
//  - a change of row runs the resolver's row check.
// cancel keeps the cursor in the cell left. An error other than a refusal
// shows its description (critical) and leaves cancel as it is.
struct LineLeave {
    ui::EntryGrid& grid;
    VoucherLineResolver& lines;
    QString& rejected;
    bool explanationCodes = false;
    // Whether option gCopyPrevExp applies (a grid of transfer lines copies none).
    bool copyExplanation = true;
};
void leaveLineCell(const LineLeave& on, int col, int row, int newCol, int newRow, bool& cancel);

class VoucherGrid : public QObject {
    Q_OBJECT
public:
    // Sets both grids up and answers their events from now on. The grids and
    // the resolver must outlive this object.
    VoucherGrid(ui::EntryGrid& grid, ui::TotalsStrip& totals, VoucherLineResolver& lines,
                QObject* parent = nullptr);

    ui::EntryGrid& grid() const { return grid_; }
    ui::TotalsStrip& totals() const { return totals_; }

    // The voucher list to refresh when the form closes (nullptr: none).
    void setVoucherList(VoucherListLink* list) { list_ = list; }
    // Decimals of the price and quantity cells (the account set's options).
    void setPriceDecimals(int places);
    void setQuantityDecimals(int places);
    // A read-only grid takes no typing; its leave handling only adds rows.
    void setReadOnly(bool on);
    bool isReadOnly() const;

    // The form's rejected text: the last code that was refused, shared with
    // the item sub-grid. Leaving a cell that holds it once more is refused
    // silently and clears it.
    const QString& rejectedText() const { return rejected_; }
    void setRejectedText(const QString& text) { rejected_ = text; }
    QString* rejectedMemo() { return &rejected_; }

    // ---- events of the grid (connected by the constructor) ----
    // Every change of a cell's text while it is typed in.
    void editChange(int col, int row);
    // The drop-down button of the explanation or account cell.
    void comboDropDown(int col, int row);
    // F7 opens the picker of the active column; Backspace beside the other
    // amount is dropped (lineKeyDown).
    void keyDown(int& key, Qt::KeyboardModifiers shift);
    // The amount columns' keys: one amount per line, space swaps the two
    // amounts, "-" flips the sign. ch = 0 drops the key.
    void keyPress(int& ch);
    // Before the cursor moves from (col, row) to (newCol, newRow); -1: the
    // focus leaves the grid. The save and insert-line commands call it too.
    void leaveCell(int col, int row, int newCol, int newRow, bool& cancel);
    void gotFocus();

    // The form closes: a form opened from the voucher list refreshes it and
    // puts back the rows the list noted.
    void formUnload();

    // Derives the other amounts of a line from the cell (col, row) just changed.
    void setDataRelation(int col, int row);
    // Totals the debit (9) or credit (10) column into the totals strip and
    // writes or empties the capital-numeral line. Totals of any size are
    // exact; a total too large for capital numerals leaves that line at
    // "合计：" after daxie's message.
    void setSumCell(int col);
    // Both totals and the capital numerals, as the lines stand.
    void refreshTotals();

    // A debit or credit amount with its sign; an empty cell is 0.
    Decimal signedAmount(int col, int row) const;

    // The explanation and account columns take the width the other shown
    // columns leave in the grid's view (at least their least widths); run
    // when the view's width or the shown columns change.
    void fitColumns();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setUp();
    void swapAmounts(int col, int row);
    void flipSign(int col, int row, int& ch);

    ui::EntryGrid& grid_;
    ui::TotalsStrip& totals_;
    VoucherLineResolver& lines_;
    VoucherListLink* list_ = nullptr;
    QString rejected_;
    bool fitting_ = false;
};

} // namespace qz::voucher
