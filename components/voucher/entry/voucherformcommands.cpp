/*
 * Runs the voucher form's line and navigation commands directly on the form state. The line
 * commands take their place from the entry grid's cursor and use VoucherGrid for signs and totals,
 * while the item sub-grid is kept in step with the lines. Moving and the cash-flow command work
 * through the shared module state, where the position counts from 1 and gInterId is set for the
 * length of one call.
 */
#include "components/voucher/entry/voucherformcommands.h"

#include "components/voucher/management/frmcashflow.h"
#include "components/voucher/mdlmain.h"
#include "components/voucher/entry/linecommands.h"
#include "components/voucher/entry/vouchergrid.h"
#include "components/voucher/entry/voucherlines.h"
#include "platform/ui/entrygrid.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/totalsstrip.h"

namespace qz::voucher {

bool menuAddAmount(VoucherForm& form)
{
    VoucherGrid& vg = form.grid;
    ui::EntryGrid& g = vg.grid();
    const int col = g.activeCol(), row = g.activeRow();
    const int last = g.lastDataRow();
    if (last < 2 || (col != kColDebit && col != kColCredit) || row < 1)
        return false;

    Decimal x;
    try {
        // Both sums are complete before anything is written, so an overflow leaves the grid and
        // the totals as they were.
        Decimal debit, credit;
        for (int r = 1; r <= last; ++r) {
            debit += vg.signedAmount(kColDebit, r);
            credit += vg.signedAmount(kColCredit, r);
        }
        if (debit == credit)
            return false;
        // What the cursor's column lacks against the other.
        x = col == kColDebit ? credit - debit : debit - credit;
    } catch (const DecimalOverflow& e) {
        ui::warn(form.window, state().gTitle, QString::fromUtf8(e.what()));
        return false;
    }
    // The cell holds the absolute amount, its marker the sign. Debits of 130, credits of 90 and
    // the cursor in an empty debit cell give x = -40: 40 is written and marked red. The marker
    // must be set before setSumCell, which reads it to add or subtract.
    g.setValue(col, row, x.isNegative() ? -x : x);
    markAmountSign(g, col, row, x.isNegative());
    vg.setSumCell(col);
    return true;
}

namespace {

// Insert and delete work on an editable grid's cursor line, once the user
// said Yes to `question`.
bool confirmLineCommand(VoucherForm& form, const QString& question)
{
    // Tested before asking, so a read-only grid or one without a cursor line brings up no
    // question.
    if (form.grid.isReadOnly() || form.grid.grid().activeRow() < 1)
        return false;
    return ui::ask(form.window, state().gTitle, question);
}

} // namespace

bool menuInsertEntry(VoucherForm& form, VoucherLines& lines)
{
    if (!confirmLineCommand(form, QStringLiteral("确定要新增吗?")))
        return false;
    VoucherGrid& vg = form.grid;
    ui::EntryGrid& g = vg.grid();
    const int col = g.activeCol(), row = g.activeRow();

    // The cell being typed in is finished first; its answer does not matter.
    bool cancel = false;
    // The target lies in the same row, so leaving does not run the check made on a change of row.
    vg.leaveCell(col, row, kColCurrency, row, cancel);

    insertLineKeepingItems(g, lines.subGrid(), col, row);
    return true;
}

bool menuDeleteEntry(VoucherForm& form, VoucherLines& lines)
{
    if (!confirmLineCommand(form, QStringLiteral("确定要删除吗?")))
        return false;
    VoucherGrid& vg = form.grid;
    ui::EntryGrid& g = vg.grid();
    const int col = g.activeCol(), row = g.activeRow();

    removeLineKeepingItems(g, lines.subGrid(), col, row);
    vg.setSumCell(kColDebit);
    vg.setSumCell(kColCredit);
    return true;
}

NavigationButtons navigationButtons(int index, int count)
{
    NavigationButtons b;
    if (index == 1)
        b.first = b.back = false;
    // With a single voucher both tests hold and all four buttons are off; 1 of 3 leaves Next and
    // End on.
    if (index == count)
        b.next = b.end = false;
    return b;
}

NavigationButtons moveToVoucher(VoucherForm& form, VoucherMove move, const std::function<void()>& reload)
{
    ModuleState& st = state();
    int index = st.gInterIndex;
    switch (move) {
    case VoucherMove::First:
        index = 1;
        break;
    case VoucherMove::Previous:
        index = st.gInterIndex - 1;
        break;
    case VoucherMove::Next:
        index = st.gInterIndex + 1;
        break;
    case VoucherMove::Last:
        index = st.gInterCount;
        break;
    }
    // The index must fit the id list as well as the count, because at(index - 1) reads it below.
    if (index < 1 || index > st.gInterCount || index > st.gInterIds.size())
        return navigationButtons(st.gInterIndex, st.gInterCount);

    // Position and id are set before reload, which loads the voucher that header.interId names.
    st.gInterIndex = index;
    form.header.interId = st.gInterIds.at(index - 1);
    if (reload)
        reload();
    return navigationButtons(st.gInterIndex, st.gInterCount);
}

bool toggleForeignColumns(VoucherForm& form)
{
    ui::EntryGrid& g = form.grid.grid();
    ui::TotalsStrip& totals = form.grid.totals();
    const bool show = g.isColumnHidden(kColCurrency);
    for (int col = kColCurrency; col <= kColQty; ++col) {
        g.setColumnHidden(col, !show);
        totals.setColumnHidden(col, !show);
    }
    return show;
}

void menuMoneyFlow(VoucherForm& form)
{
    const QString id = form.header.interId.trimmed();
    if (id.isEmpty())
        return;
    // showCashFlow gets no id as an argument: gInterId carries it during the call.
    state().gInterId = id.toInt();
    showCashFlow(form.window);
    state().gInterId = 0;
}

} // namespace qz::voucher
