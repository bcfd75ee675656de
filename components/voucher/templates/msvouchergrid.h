#pragma once
// The template editor's entry grid: one template line per row, and what
// happens while the user types lines. MSVoucherGrid sets fps1 up (columns,
// captions, number cells, lookup kinds, hidden columns, row heights) and the
// item grid fps3 under it (the voucher form's ItemSubGrid, which follows the
// current line), and answers the entry grid's events: the pickers behind F7
// and the account drop-down, the keys of the debit and credit columns, the
// arithmetic while an amount is typed (setDataRelation), the focus, the row
// check, and the editor's closing.
//
// Amounts keep their sign in the number: "-" turns a debit of 250 into -250
// (red) and back. The editor keeps no totals.
#include "components/voucher/templates/msvoucherform.h"

#include <QObject>
#include <exception>

namespace qz::voucher {

class ItemSubGrid;
class MasterListOpener;
class VoucherListLink;

class MSVoucherGrid : public QObject {
    Q_OBJECT
public:
    // Sets both grids up and answers their events from now on. The form and
    // its widgets must outlive this object.
    explicit MSVoucherGrid(MSVoucherForm& form, QObject* parent = nullptr);
    ~MSVoucherGrid() override;

    MSVoucherForm& form() const { return form_; }
    ItemSubGrid& subGrid() const { return *sub_; }

    // The template list to reload when the editor closes, and the voucher
    // list to refill when the voucher window in use was opened from it
    // (gOpenFromList 1); nullptr: none.
    void setTemplateList(MasterListOpener* list) { templateList_ = list; }
    void setVoucherList(VoucherListLink* list) { voucherList_ = list; }

    // ---- events of the entry grid (connected by the constructor) ----
    // F7 opens the picker of the active column (1 explanation, 2 account,
    // 3 currency, 6 unit), locked cell or not; Backspace in the debit or
    // credit is dropped beside a non-zero amount on the other side.
    void keyDown(int& key, Qt::KeyboardModifiers shift);
    // The drop-down of the account cell opens the account picker.
    void comboDropDown(int col, int row);
    // The debit and credit columns' keys: one amount per line, space swaps
    // the two amounts, "-" changes the sign of a non-zero amount. ch = 0
    // drops the key.
    void keyPress(int& ch);
    // A cell's text changed while it is typed in: amounts follow.
    void editChange(int col, int row);
    // The grid receives the focus: a lookup cell shows its code.
    void gotFocus();

    // The pickers, for the cell of column col in the active row (the unit
    // picker for row `row`). A cancelled pick leaves the explanation,
    // account and unit cells as they were and the currency cell's text.
    void getExpInfo(int col);
    void getAccountInfo(int col);
    void getCurrencyInfo(int col);
    void getMeasureUnitInfo(int row);

    // Derives the other amounts of a line from the cell (col, row) just changed.
    void setDataRelation(int col, int row);
    // The editor keeps no totals: does nothing.
    void setSumCell(int col);

    // The row check when the cursor leaves row `row` for `newRow` (and the
    // save's check of row 1): a row with an account needs a unit when it
    // keeps quantities and a currency; a refusal warns, sets the row-refused
    // flag and puts the cursor on the missing value. A pass moves the item
    // grid and the settlement boxes to row newRow.
    bool checkEntryQtyAmount(int row, int newRow);

    // Form_Unload: nothing is asked, unsaved lines are dropped; a voucher
    // list that opened the voucher window in use is refilled, and the
    // template list reloads keeping its current row.
    void formUnload();

private:
    void setUp();
    void swapAmounts(int col, int row);
    void flipSign(int col, int row, int& ch);
    bool otherSideBlocks(int col, int row) const;
    bool refuse(const QString& text, int col, int row);
    void showError(const std::exception& e);

    MSVoucherForm& form_;
    ui::EntryGrid& grid_;
    ItemSubGrid* sub_ = nullptr;
    MasterListOpener* templateList_ = nullptr;
    VoucherListLink* voucherList_ = nullptr;
};

} // namespace qz::voucher
