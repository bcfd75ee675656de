#pragma once
// The voucher form's commands on its lines and its place in the voucher
// list, as plain routines on the form state: the balance difference
// ("自动添加差额"), inserting and deleting a line ("插入分录", "删除分录"),
// moving through the vouchers the list handed over (first, previous, next,
// last), the foreign-currency and quantity columns ("查看外币/数量") and the
// cash-flow items ("现金流量项目"). The window calls them from its menu items
// and toolbar buttons and shows the form state afterwards; the routines
// touch no widget but the grids.
//
// The form's other commands are routines of their own: "新增" is
// startNewVoucher (newvoucher.h), "审核" and "反审核" are menuVoucherCheck and
// menuVoucherUnCheck (voucheraudit.h), "计算器" is showCalculator
// (frmcalculator.h), "选项" is showVoucherSetup (frmvouchersetup.h), and
// "保存凭证" is menuVoucherUpdate (voucherformsave.h).
#include "components/voucher/entry/voucherform.h"

#include <functional>

namespace qz::voucher {

class VoucherLines;

// "自动添加差额" (Ctrl+F7): with the cursor in the debit or credit column and
// at least two lines, writes into the cursor's cell what its column lacks
// against the other (red when negative) and totals that column again. The
// cursor's own amount counts like any other; a read-only grid is written
// too. True when a cell was written.
bool menuAddAmount(VoucherForm& form);

// "插入分录": on an editable grid, after "确定要新增吗?" is answered Yes,
// finishes the cursor's cell as if the cursor went to column 3 of its row,
// stores the item sub-grid into the cursor's line and inserts an empty line
// at the cursor: the lines from the cursor down move one row down with all
// their hidden values and items. The sub-grid then shows the new, empty line.
// True when a line was inserted.
bool menuInsertEntry(VoucherForm& form, VoucherLines& lines);

// "删除分录": on an editable grid, after "确定要删除吗?" is answered Yes,
// removes the cursor's line with its items, totals both amount columns again
// and shows in the sub-grid the line that moved under the cursor; the cursor
// keeps its column, and a code column shows the code. True when a line was
// removed.
bool menuDeleteEntry(VoucherForm& form, VoucherLines& lines);

// The four moves through gInterIds.
enum class VoucherMove {
    First,    // "第一张凭证", toolbar "First"
    Previous, // "上一张凭证" (MenuMoveFirst), toolbar "Back"
    Next,     // "下一张凭证", toolbar "Next"
    Last,     // "最后一张凭证", toolbar "End"
};

// Enabled states of the toolbar buttons "First", "Back", "Next" and "End".
struct NavigationButtons {
    bool first = true;
    bool back = true;
    bool next = true;
    bool end = true;
    bool operator==(const NavigationButtons&) const = default;
};

// The button states after a move to position `index` (from 1) of `count`
// vouchers: all enabled, then "First" and "Back" disabled at 1 and "Next"
// and "End" disabled at `count`.
NavigationButtons navigationButtons(int index, int count);

// Moves gInterIndex, puts that voucher's id into the hidden voucher-id box
// and calls `reload` (the window loads the voucher of header.interId again,
// dropping unsaved edits without a question); answers the button states for
// the window to set. A move that would leave the list (a button state
// should never allow it) changes nothing and answers the current states.
NavigationButtons moveToVoucher(VoucherForm& form, VoucherMove move, const std::function<void()>& reload);

// "查看外币/数量" (Ctrl+T, toolbar "Foreign"): shows columns 3 to 8 of the
// entry grid and the totals strip when column 3 is hidden, hides them
// otherwise. True when they are shown now: the window shows the "外币"
// button pressed.
bool toggleForeignColumns(VoucherForm& form);

// "现金流量项目" (F6, toolbar "CashFlow"): for a stored voucher opens the
// cash-flow window modally for it (gInterId 0 again afterwards); for a
// voucher not saved yet does nothing. The form is not reloaded.
void menuMoneyFlow(VoucherForm& form);

} // namespace qz::voucher
