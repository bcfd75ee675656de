/*
 * Takes a voucher from the typed form to the stored one, ending at the first test that fails.
 * menuVoucherUpdate tests the header, has the cell in work finished, walks the lines and calls
 * checkEntry; only then does it build a draft from the header and hand it to VoucherLines, which
 * does the storing. The order matters: the cell being typed in and the items shown in the sub-grid
 * must reach the entry grid before the lines are tested. Both finishLinesBeforeSave and checkEntry
 * therefore store sub-grid items before they ask whether a line lacks any.
 */
#include "components/voucher/entry/voucherformsave.h"

#include "components/voucher/entry/formwindow.h"
#include "components/voucher/entry/itemsubgrid.h"
#include "components/voucher/entry/lineitems.h"
#include "components/voucher/mdlmain.h"
#include "components/voucher/entry/newvoucher.h"
#include "components/voucher/entry/vouchergrid.h"
#include "components/voucher/entry/voucherlines.h"
#include "components/voucher/entry/voucherload.h"
#include "platform/ui/entrygrid.h"
#include "platform/ui/messagebox.h"

#include <QApplication>

namespace qz::voucher {

namespace {

void refuse(const VoucherForm& form, const QString& text)
{
    ui::warn(form.window, state().gTitle, text);
}

// "第" + n + what: the refusals that name a line.
QString lineText(int row, const QString& what)
{
    return QStringLiteral("第") + QString::number(row) + what;
}

// The sub-grid shows the items of line `row` with every item cell open.
void showItemsOf(ItemSubGrid& items, int row)
{
    items.setVoucherInfo(0, row);
    items.unlockItems();
}

// The header boxes as the saves take them; the lines come from the grid.
VoucherDraft draftOf(const VoucherForm& form)
{
    const VoucherFormHeader& h = form.header;
    VoucherDraft d;
    // An empty id box gives 0 here; the id of a new voucher is read back from the draft after
    // saveNew.
    d.interId = h.interId.trimmed().toLongLong();
    d.wordId = h.wordId;
    d.number = h.number;
    d.attachments = h.attachments;
    d.sequence = h.sequence;
    d.date = h.date;
    d.businessDate = h.businessDate;
    d.reference = h.reference;
    d.userId = state().gLoginUserId.trimmed().toLongLong();
    return d;
}

} // namespace

// set_ only refers to the caller's function, so that function must outlive this object. An empty
// function is skipped.
SaveStatus::SaveStatus(const std::function<void(const QString&)>& set) : set_(set)
{
    if (set_)
        set_(kSavingStatus);
}

SaveStatus::~SaveStatus()
{
    if (set_)
        set_(kReadyStatus);
}

FormFocus focusPlace(const QWidget& window, const QWidget* lines, const QWidget* items)
{
    const QWidget* f = QApplication::focusWidget();
    if (!f || !insideWindow(f, &window))
        return FormFocus::None;
    // The focus can sit on a child of a grid, such as a cell editor, so the parents are climbed
    // until a grid matches. A null grid pointer never matches, as the loop ends before o is null.
    for (const QObject* o = f; o; o = o->parent()) {
        if (o == lines)
            return FormFocus::EntryGrid;
        if (o == items)
            return FormFocus::ItemGrid;
    }
    return FormFocus::Other;
}

bool finishLinesBeforeSave(const LinesBeforeSave& on)
{
    ui::EntryGrid& g = on.lines;
    ItemSubGrid& sub = on.items;
    ui::EntryGrid& items = sub.grid();

    // Line 1 as the line check sees it; nothing moves, it refuses by itself.
    on.check.clearRefused();
    // The refused flag was cleared just before, so refused() further down reports on this run
    // alone.
    if (!on.check.checkEntryQtyAmount(1, 1))
        return false;

    if (on.focus == FormFocus::EntryGrid) {
        // The cell being typed in is finished as if the cursor went to line 1.
        if (g.activeRow() >= 1 && g.activeCol() >= 0) {
            bool cancel = false;
            on.leaveCell(g.activeCol(), g.activeRow(), kColExp, 1, cancel);
        }
        g.setActiveCell(kColExp, 1);
        if (on.check.refused())
            return false;
        // Items typed for line 1 while the cursor never left it are in the
        // sub-grid only: line 1 takes them before its items are tested.
        if (sub.shownRow() == 1)
            sub.storeShown();
        // This looks at the line in the entry grid, not at the sub-grid, hence the store before
        // it.
        if (lineLacksItems(g, 1)) {
            ui::warn(on.owner, state().gTitle, QStringLiteral("请输入核算项目"));
            showItemsOf(sub, 1);
            items.setActiveCell(kSubColItem, 1);
            items.setFocus();
            return false;
        }
    } else if (on.focus == FormFocus::ItemGrid) {
        bool cancel = false;
        sub.leaveCell(items.activeCol(), items.activeRow(), kSubColClass, 1, cancel);
        if (items.activeCol() == kSubColItem)
            sub.gotFocus();
    }
    return true;
}

bool menuVoucherUpdate(VoucherForm& form, VoucherLines& lines, const SaveCommandWindow& window)
{
    VoucherFormHeader& h = form.header;
    ui::EntryGrid& g = form.grid.grid();

    // The three header refusals come before SaveStatus exists, so they leave the status bar alone.
    if (h.machineMade) {
        refuse(form, QStringLiteral("机制凭证不能修改！"));
        return false;
    }
    if (h.number.trimmed().isEmpty()) {
        refuse(form, QStringLiteral("请录入凭证号!"));
        return false;
    }
    if (g.text(kColExp, 1).trimmed().isEmpty()) {
        refuse(form, QStringLiteral("请录入凭证摘要!"));
        return false;
    }

    // Lives until the routine returns: the panel goes back to ready on each return below, after
    // the message boxes and the redisplay.
    const SaveStatus status(window.setStatus);

    if (!finishLinesBeforeSave({g, lines.subGrid(), lines,
                                [&form](int col, int row, int newCol, int newRow, bool& cancel) {
                                    form.grid.leaveCell(col, row, newCol, newRow, cancel);
                                },
                                form.window, window.focus}))
        return false;

    int counted = 0;
    const int last = g.lastDataRow();
    for (int row = 1; row <= last; ++row) {
        // Lines without an account are passed over and not counted, so a voucher holding nothing
        // but explanations ends with counted at 0 and is refused below.
        if (g.text(kColAccount, row).trimmed().isEmpty())
            continue;
        if (g.value(kColRate, row).isZero()) {
            refuse(form, lineText(row, QStringLiteral("行币别不能为零或空!")));
            g.setActiveCell(kColRate, row);
            return false;
        }
        if (g.value(kColDebit, row).isZero() && g.value(kColCredit, row).isZero()) {
            refuse(form, QStringLiteral("借贷方不能同时为零!"));
            g.setActiveCell(kColDebit, row);
            return false;
        }
        ++counted;
    }
    if (counted == 0) {
        refuse(form, QStringLiteral("请录入分录信息!"));
        return false;
    }

    // Comes after the count, because checkEntry skips lines without an account too and would pass
    // a voucher that has no others.
    if (!checkEntry(form, lines))
        return false;

    VoucherDraft draft = draftOf(form);
    const QString& title = state().gTitle;
    // The id box alone decides between a new and an edited voucher. It is filled only once saveNew
    // has succeeded, so saving the shown voucher again edits it instead of storing a second one.
    if (h.interId.trimmed().isEmpty()) {
        if (!lines.saveNew(draft, form.window)) {
            // The next save tries a new voucher again.
            h.interId.clear();
            return false;
        }
        h.interId = QString::number(draft.interId);
        h.number = draft.number;
        h.sequence = draft.sequence;
        ui::info(form.window, title, QStringLiteral("凭证保存成功!"));
        h.caption = QStringLiteral("凭证-修改");
    } else {
        if (!lines.saveEdited(draft, form.window))
            return false;
        ui::info(form.window, title, QStringLiteral("凭证修改成功!"));
    }

    // The window shows what is stored, or a new voucher when gSaveNew is 1.
    if (state().gSaveNew == 1)
        startNewVoucher(form);
    else
        showVoucherAsStored(form, lines);
    // Done last, because the calls above put other contents into the form and the cursor's cell
    // must show its code after that.
    setActiveControl(g, lines.subGrid(), window.focus);
    return true;
}

bool checkEntry(VoucherForm& form, VoucherLines& lines)
{
    ui::EntryGrid& g = form.grid.grid();
    ItemSubGrid& sub = lines.subGrid();

    // The line the sub-grid shows carries what it shows: the cursor's line,
    // unless the cursor was put on another line by code since.
    const int shown = sub.shownRow();
    const int active = g.activeRow();
    if (shown > 0)
        sub.storeItems(shown);
    else if (active > 0)
        sub.storeItems(active);

    const int last = g.lastDataRow();
    for (int row = 1; row <= last; ++row) {
        if (g.text(kColAccount, row).trimmed().isEmpty())
            continue;
        const QString group = g.text(kColUnitGroup, row).trimmed();
        // A unit group that is empty or "0" marks a line without quantities: its unit, quantity
        // and price are not asked for.
        const bool quantities = !group.isEmpty() && group != QLatin1String("0");
        QString fault;
        bool items = false;
        // The first fault wins. With group "7", a unit, quantity 0 and price 0, only the missing
        // quantity is reported; the price comes up at the next attempt.
        if (quantities && g.text(kColUnit, row).trimmed().isEmpty())
            fault = QStringLiteral("行需录入计量单位!");
        else if (quantities && g.value(kColQty, row).isZero())
            fault = QStringLiteral("行需录数量!");
        else if (quantities && g.value(kColPrice, row).isZero())
            fault = QStringLiteral("行需录单价!");
        else if (g.text(kColCurrency, row).trimmed().isEmpty())
            fault = QStringLiteral("行需录入币别!");
        else if (lineLacksItems(g, row)) {
            fault = QStringLiteral("行需录入核算项目");
            items = true;
        }
        if (fault.isEmpty())
            continue;
        refuse(form, lineText(row, fault));
        if (items)
            showItemsOf(lines.subGrid(), row);
        // The cursor keeps its column but goes no further left than kColExp, so a cursor in column
        // 0 lands on the explanation.
        g.setActiveCell(std::max(g.activeCol(), int(kColExp)), row);
        return false;
    }
    return true;
}

void setActiveControl(ui::EntryGrid& lines, ItemSubGrid& items, FormFocus focus)
{
    // A text typed but not yet resolved has no stored code, and showActiveCode leaves it as it is.
    if (focus == FormFocus::EntryGrid)
        showActiveCode(lines);
    else if (focus == FormFocus::ItemGrid)
        items.gotFocus();
}

} // namespace qz::voucher
