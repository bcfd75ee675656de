#include "components/voucher/templates/msvouchercommands.h"

#include "components/voucher/entry/itemsubgrid.h"
#include "components/voucher/entry/linecommands.h"
#include "components/voucher/entry/vouchercolumns.h"
#include "components/voucher/mdlmain.h"
#include "components/voucher/templates/msvouchergrid.h"
#include "components/voucher/templates/msvouchersave.h"
#include "platform/ui/entrygrid.h"
#include "platform/ui/messagebox.h"

namespace qz::voucher {

namespace {

const QColor kBlack(0, 0, 0);

QWidget* owner(const MSVoucherForm& f)
{
    return f.window ? f.window : &f.fps1;
}

void warn(const MSVoucherForm& f, const QString& text)
{
    ui::warn(owner(f), state().gTitle, text);
}

// A line counts when its account cell shows a text.
bool hasLines(const ui::EntryGrid& g)
{
    const int last = g.lastDataRow();
    for (int row = 1; row <= last; ++row)
        if (!g.text(kColAccount, row).trimmed().isEmpty())
            return true;
    return false;
}

bool confirmLineCommand(const MSVoucherForm& f, const QString& question)
{
    // Without a current cell the command ends silently, before any question is shown.
    if (f.fps1.activeRow() < 1 || f.fps1.activeCol() < 0)
        return false;
    return ui::ask(owner(f), state().gTitle, question);
}

} // namespace

bool saveMSVoucher(MSVoucherGrid& editor, const MSVoucherSaveWindow& window)
{
    MSVoucherForm& f = editor.form();
    ui::EntryGrid& g = f.fps1;
    if (f.name.trimmed().isEmpty()) {
        warn(f, QStringLiteral("请录入名称！"));
        if (window.focusName)
            window.focusName();
        return false;
    }
    if (f.categoryId == 0) {
        warn(f, QStringLiteral("请选择类别"));
        return false;
    }

    // Created after the two header checks, so a missing name or category leaves the status panel
    // untouched.
    const SaveStatus status(window.base.setStatus);

    // Line 1 as the line check sees it; no items move (1 to 1).
    f.rowRefused = 0;
    // The flag is cleared first because commitActiveCell fails while it is set, so an old refusal
    // would block this save.
    if (!editor.checkEntryQtyAmount(1, 1))
        return false;

    if (window.base.focus == FormFocus::EntryGrid) {
        if (!editor.commitActiveCell())
            return false;
    } else if (window.base.focus == FormFocus::ItemGrid) {
        ui::EntryGrid& items = f.fps3;
        if (items.activeCol() >= 0 && items.activeRow() >= 1) {
            items.commitEdit();
            bool cancel = false;
            editor.subGrid().leaveCell(items.activeCol(), items.activeRow(), kSubColClass, 1, cancel);
        }
    }

    // Searched only after the open cell is finished, so an account code just typed and resolved
    // counts.
    if (!hasLines(g)) {
        warn(f, QStringLiteral("请录入分录信息!"));
        return false;
    }

    checkEntry(editor);

    bool saved = false;
    if (f.interId.trimmed().isEmpty()) {
        saved = insertBill(f);
        if (saved) {
            ui::info(owner(f), state().gTitle, kMSVoucherSaved);
            f.caption = kMSVoucherModifyCaption;
        } else {
            // The template stays new: the next save takes a new id.
            f.interId.clear();
        }
    } else {
        // A failed update keeps the id, so the next save tries the update again.
        saved = updateBill(f);
        if (saved)
            ui::info(owner(f), state().gTitle, kMSVoucherUpdated);
    }
    // Reached after a failed store too, but not after the early returns above.
    setActiveControl(g, editor.subGrid(), window.base.focus);
    return saved;
}

bool checkEntry(MSVoucherGrid& editor)
{
    editor.subGrid().storeShown();
    return true;
}

void newTemplate(MSVoucherGrid& editor)
{
    MSVoucherForm& f = editor.form();
    ui::EntryGrid& g = f.fps1;
    // Drops the open edit first, so that its text cannot land in a cell already cleared.
    g.cancelEdit();
    for (int row = 1; row <= g.rowCount(); ++row) {
        for (int col = 0; col <= g.columnCount(); ++col) {
            g.clearCell(col, row);
            // Negative amounts are coloured red, and the next template must not inherit that.
            g.setTextColor(col, row, kBlack);
        }
    }
    editor.subGrid().showNoLine();
    f.name.clear();
    f.interId.clear();
    f.caption = kMSVoucherNewCaption;
    f.rejected.clear();
    g.setActiveCell(kColExp, 1);
}

bool insertMSVoucherLine(MSVoucherGrid& editor)
{
    MSVoucherForm& f = editor.form();
    if (!confirmLineCommand(f, QStringLiteral("确定要新增吗?")))
        return false;
    ui::EntryGrid& g = f.fps1;
    // Taken before the edit is finished, so the insert stays at the confirmed line even if
    // leaveCell moves the cursor.
    const int col = g.activeCol(), row = g.activeRow();
    // The cell being typed in is finished first; the line does not change,
    // so no line check runs, and its answer does not matter.
    g.commitEdit();
    bool cancel = false;
    editor.leaveCell(col, row, kColCurrency, row, cancel);
    insertLineKeepingItems(g, editor.subGrid(), col, row);
    return true;
}

bool deleteMSVoucherLine(MSVoucherGrid& editor)
{
    MSVoucherForm& f = editor.form();
    if (!confirmLineCommand(f, QStringLiteral("确定要删除吗?")))
        return false;
    ui::EntryGrid& g = f.fps1;
    // The open edit is not finished first, unlike on insert: its line is the one being removed.
    removeLineKeepingItems(g, editor.subGrid(), g.activeCol(), g.activeRow());
    return true;
}

} // namespace qz::voucher
