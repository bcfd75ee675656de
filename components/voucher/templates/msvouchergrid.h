#pragma once
// The template editor's entry grid: one template line per row, and what
// happens while the user types lines. MSVoucherGrid sets fps1 up (columns,
// captions, number cells, lookup kinds, hidden columns, row heights) and the
// item grid fps3 under it (the voucher form's ItemSubGrid, which follows the
// current line), and answers the entry grid's events: the pickers behind F7
// and the account drop-down, the keys of the debit and credit columns, the
// arithmetic while an amount is typed (setDataRelation), leaving a cell
// (codes resolved into their line, rows guarded), the focus, the row check,
// Ctrl+I into the items of the line, and the editor's closing. Where the
// voucher form does the same it is the voucher form's routine that runs
// (vouchergrid.h, voucheramounts.h with the template editor's rules).
//
// Amounts keep their sign in the number: "-" turns a debit of 250 into -250
// (red) and back. The editor keeps no totals.
#include "components/voucher/entry/vouchergridlinks.h"
#include "components/voucher/templates/msvoucherform.h"

#include <QObject>

namespace qz::voucher {

struct AccountLookup;
class ItemSubGrid;
class MasterListOpener;

class MSVoucherGrid : public QObject, public VoucherLineResolver {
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
    // fps1_LeaveCell: before the cursor moves from (col, row) to (newCol,
    // newRow) (-1: the focus leaves the grid, nothing happens). Rows grow
    // as the cursor goes down, a row below a row without account is not
    // entered, the explanation above is copied when the option asks, a code
    // left in the account, currency or unit cell is resolved (checkNumber;
    // a refusal: caption + "录入错误!"), a change of row runs the row check
    // (leaveLineCell in vouchergrid.h, without explanation codes). cancel
    // keeps the cursor in the cell.
    void leaveCell(int col, int row, int newCol, int newRow, bool& cancel);

    // The pickers, for the cell of column col in the active row (the unit
    // picker for row `row`). A cancelled pick leaves the explanation,
    // account and unit cells as they were and the currency cell's text.
    void getExpInfo(int col) override;
    void getAccountInfo(int col) override;
    void getCurrencyInfo(int col) override;
    void getMeasureUnitInfo(int row) override;

    // Resolves a code of kind 8 (account: an unlocked detail account by
    // code, else by help code; the row filled, see fillAccount), 10
    // (currency: an unlocked one by its trimmed code; name, id, code and its
    // rate into row `row`) or 7 (unit: by the code as typed, of any group;
    // name, id and code into the unit cell). False when nothing was found or
    // the database failed (its description shown, critical).
    bool checkNumber(short kind, const QString& code, int col, int row, int newCol) override;

    // The save's commit of the cell being typed in: the entry grid's current
    // cell is left for row 1, column 1, whichever control has the focus. A
    // refused code does not stop the save (it has shown its message and the
    // cell stays active); a refused row does. False when the row check
    // refused the row (form().rowRefused is set); when the cell was left
    // the cursor is on row 1, column 1.
    bool commitActiveCell();

    // Derives the other amounts of a line from the cell (col, row) just changed.
    void setDataRelation(int col, int row);
    // The editor keeps no totals: does nothing.
    void setSumCell(int col);

    // The row check when the cursor leaves row `row` for `newRow` (and the
    // save's check of row 1): a row with an account needs a unit when it
    // keeps quantities and a currency; a refusal warns, sets the row-refused
    // flag and puts the cursor on the missing value. A pass moves the item
    // grid and the settlement boxes to row newRow.
    bool checkEntryQtyAmount(int row, int newRow) override;

    // Form_Unload: nothing is asked, unsaved lines are dropped; a voucher
    // list that opened the voucher window in use is refilled, and the
    // template list reloads keeping its current row.
    void formUnload();

private:
    void setUp();
    void fillAccount(const AccountLookup& account, int row, int newCol);
    void swapAmounts(int col, int row);
    void flipSign(int col, int row, int& ch);
    bool refuse(const QString& text, int col, int row);

    MSVoucherForm& form_;
    ui::EntryGrid& grid_;
    ItemSubGrid* sub_ = nullptr;
    MasterListOpener* templateList_ = nullptr;
    VoucherListLink* voucherList_ = nullptr;
};

} // namespace qz::voucher
