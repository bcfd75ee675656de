/*
 * Answers the voucher form's entry grid: typed codes are looked up and spread over their row, and
 * a row that is left has to pass a chain of checks before the item sub-grid follows to the next
 * one. The entry grid's cells, hidden columns included, are the working copy of the lines. A save
 * therefore brings the sub-grid's content in first, builds the draft from the cells and passes it
 * to the save routine. Entry ids go back into the row headers only after a successful save.
 */
#include "components/voucher/entry/voucherlines.h"

#include "components/voucher/entry/accountline.h"
#include "components/voucher/entry/lineitems.h"
#include "components/voucher/mdlmain.h"
#include "components/voucher/entry/voucherlookup.h"
#include "components/voucher/entry/voucherpickers.h"
#include "components/voucher/entry/vouchersave.h"
#include "platform/ui/entrygrid.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/totalsstrip.h"

#include <QComboBox>
#include <QLineEdit>
#include <exception>

namespace qz::voucher {

namespace {

// The stored code of a debit or credit cell whose amount is red. The cell keeps the absolute
// value, so -50 is held as 50 plus this tag.
const QString kNegative = QStringLiteral("-1");

QString flag(bool on)
{
    return on ? QStringLiteral("1") : QStringLiteral("0");
}

} // namespace

// ---------------------------------------------------------------- grid and draft

QVector<VoucherLine> draftLines(const ui::EntryGrid& g)
{
    // Each row gives exactly one element, so element i carries row i + 1. Ids go through
    // toLongLong, which turns empty or non-numeric text into 0; a row without an account thus gets
    // account id 0.
    QVector<VoucherLine> out;
    for (int r = 1; r <= g.lastDataRow(); ++r) {
        VoucherLine l;
        l.row = r;
        l.accountCode = g.storedCode(kColAccount, r);
        l.accountId = g.storedId(kColAccount, r).trimmed().toLongLong();
        l.explanation = g.text(kColExp, r);
        l.currencyId = g.storedId(kColCurrency, r).trimmed().toLongLong();
        l.rate = g.value(kColRate, r);
        l.amountFC = g.value(kColAmountFor, r);
        l.unitId = g.storedId(kColUnit, r).trimmed().toLongLong();
        l.price = g.value(kColPrice, r);
        l.quantity = g.value(kColQty, r);
        l.debit = g.value(kColDebit, r);
        // The sign travels apart from the amount: l.debit takes the cell's value as it stands, and
        // this flag says whether it counts as negative.
        l.debitRed = g.storedCode(kColDebit, r) == kNegative;
        l.credit = g.value(kColCredit, r);
        l.creditRed = g.storedCode(kColCredit, r) == kNegative;
        // Class ids and item ids are parallel lists: the second item id belongs to the second
        // class id. An empty list joins to an empty string, which writeBackLines takes as "no
        // items".
        l.itemClassIds = lineList(g, kColClassIds, r).join(QLatin1Char(','));
        l.itemIds = lineList(g, kColItemIds, r).join(QLatin1Char(','));
        l.settlementId = g.text(kColSettleId, r).trimmed().toLongLong();
        l.settlementNo = g.text(kColSettleNo, r);
        l.detailId = g.text(kColDetailId, r).trimmed().toLongLong();
        l.entryId = g.storedId(kColRowHeader, r).trimmed().toInt();
        out.append(l);
    }
    return out;
}

void writeBackLines(ui::EntryGrid& g, const VoucherDraft& draft, bool newVoucher)
{
    for (const VoucherLine& l : draft.lines) {
        // The saves skip rows without an account, so such a row has no entry id to show.
        if (l.accountCode.trimmed().isEmpty())
            continue;
        // The next draftLines reads the entry id from this place, which is how a later save of the
        // edited voucher knows the line again.
        g.setStoredId(kColRowHeader, l.row, QString::number(l.entryId));
        if (newVoucher && l.itemClassIds.isEmpty())
            g.setText(kColDetailId, l.row, QStringLiteral("0"));
    }
}

// ---------------------------------------------------------------- set-up

VoucherLines::VoucherLines(ui::EntryGrid& lines, ui::TotalsStrip& totals, ui::EntryGrid& items,
                           QComboBox& settleMethod, QLineEdit& settleNo, QObject* parent)
    : QObject(parent), lines_(lines), totals_(totals)
{
    // The order matters: the grid's memo can be handed to the sub-grid only when both exist, and
    // leaveHandler() works through grid_. Both objects get this one as their parent.
    sub_ = new ItemSubGrid(lines, items, &settleMethod, &settleNo, kSubGridRows, this);
    grid_ = new VoucherGrid(lines, totals, *this, this);
    sub_->shareRejectedText(grid_->rejectedMemo());
    // After the grid's own arithmetic: the amount in the line's currency
    // follows price times quantity until a value is written into it.
    connect(&lines_, &ui::EntryGrid::editChange, this,
            [this](int col, int row) { followPriceTimesQuantity(lines_, col, row); });
    // Enter in the sub-grid gets the same leave routine as the entry grid, so a cell is finished
    // by one set of rules whichever way the cursor goes.
    sub_->takeEnterKey(leaveHandler());
}

ItemSubGrid::LineLeave VoucherLines::leaveHandler()
{
    // The handler captures this object and reads grid_ only when it is called, so it must not
    // outlive the VoucherLines that made it.
    return [this](int col, int row, int newCol, int newRow, bool& cancel) {
        grid_->leaveCell(col, row, newCol, newRow, cancel);
    };
}

bool VoucherLines::enterItems()
{
    return sub_->enterFromLine(leaveHandler());
}

VoucherLines::~VoucherLines() = default;

// ---------------------------------------------------------------- checkNumber

bool VoucherLines::checkNumber(short kind, const QString& code, int, int row, int newCol)
{
    // One lookup serves every kind of code. The answer says what was found: an account fills the
    // whole line, an explanation only its text cell, and the rest goes to fillCodeCell, whose
    // result is passed on. Nothing found gives false and leaves the row untouched.
    const std::optional<CodeLookup> found = lookUpCode(kind, code, &lines_);
    if (!found)
        return false;
    if (found->account) {
        fillAccount(*found->account, row, newCol);
        return true;
    }
    if (found->explanation) {
        lines_.setText(kColExp, row, *found->explanation);
        return true;
    }
    return fillCodeCell(lines_, *found, row);
}

void VoucherLines::showQuantityColumns()
{
    // The totals strip uses the same column numbers as the grid, so both are changed together;
    // otherwise the totals would no longer stand under their columns.
    for (int c = kColCurrency; c <= kColQty; ++c) {
        lines_.setColumnHidden(c, false);
        totals_.setColumnHidden(c, false);
    }
}

// The shared fill, and what only the voucher form keeps: the cash flag,
// and the columns 3 to 8 shown once a line keeps quantities or currencies.
void VoucherLines::fillAccount(const AccountLookup& a, int row, int newCol)
{
    fillAccountLine(lines_, *sub_, a, row, newCol);
    lines_.setText(kColCash, row, flag(a.cash));
    // Rule 1 without a unit group needs none of these columns. Rule 0, rule 2 or a unit group
    // other than 0 shows them, and no later account on another line hides them again here.
    if (a.unitGroupId != 0 || a.currencyRule != 1)
        showQuantityColumns();
}

// ---------------------------------------------------------------- pickers

void VoucherLines::getExpInfo(int col)
{
    // The namespace is needed: inside this class the bare name means the member, which takes other
    // arguments, and not the free function.
    voucher::getExpInfo(lines_, col);
}

void VoucherLines::getAccountInfo(int col)
{
    voucher::getAccountInfo(lines_, col);
}

void VoucherLines::getCurrencyInfo(int col)
{
    voucher::getCurrencyInfo(lines_, col);
}

void VoucherLines::getMeasureUnitInfo(int row)
{
    voucher::getMeasureUnitInfo(lines_, row);
}

// ---------------------------------------------------------------- row check

bool VoucherLines::refuse(const QString& text, int col, int row)
{
    // The result is false in every case, so a check can refuse and return in one statement. The
    // flag stays set until clearRefused() is called.
    ui::warn(&lines_, state().gTitle, text);
    refused_ = true;
    lines_.setActiveCell(col, row);
    return false;
}

bool VoucherLines::checkEntryQtyAmount(int rowLeft, int rowEntered)
{
    const ui::EntryGrid& g = lines_;
    const int r = rowLeft;
    // A row without an account, or any row of a machine-made voucher, passes unchecked, but the
    // sub-grid still has to move to the new row.
    if (g.text(kColAccount, r).trimmed().isEmpty() || machineMade_) {
        setVoucherInfo(rowLeft, rowEntered);
        return true;
    }
    // A zero amount is refused only when the cursor goes to another row. With rowLeft equal to
    // rowEntered the amount may still be missing, while the checks below apply all the same.
    if (rowLeft != rowEntered && g.value(kColDebit, r).isZero() && g.value(kColCredit, r).isZero())
        return refuse(rowcheck::kZeroAmount, kColDebit, r);
    const QString group = g.text(kColUnitGroup, r).trimmed();
    // Both an empty cell and "0" mean that the account keeps no quantities; any other group
    // requires price, quantity and unit.
    if (!group.isEmpty() && group != QLatin1String("0")) {
        if (g.value(kColPrice, r).isZero())
            return refuse(rowcheck::kZeroPrice, kColPrice, r);
        if (g.value(kColQty, r).isZero())
            return refuse(rowcheck::kZeroQuantity, kColQty, r);
        if (g.text(kColUnit, r).trimmed().isEmpty())
            return refuse(rowcheck::kNoUnit, kColUnit, r);
    }
    if (g.text(kColCurrency, r).trimmed().isEmpty())
        return refuse(rowcheck::kNoCurrency, kColCurrency, r);
    // Currency id 1 needs no foreign amount. A line with id 2 and an amount of 0 is refused here.
    if (g.storedId(kColCurrency, r).trimmed() != QLatin1String("1") && g.value(kColAmountFor, r).isZero())
        return refuse(rowcheck::kNoForeignAmount, kColAmountFor, r);
    if (g.value(kColRate, r).isZero())
        return refuse(rowcheck::kZeroRate, kColRate, r);
    // A positive result is the sub-grid row that lacks its item. refuse() does not fit this case
    // because it puts the cursor into the entry grid, while the user has to go on in the item
    // grid.
    if (const int missing = sub_->firstRowWithoutItem(); missing > 0) {
        ui::EntryGrid& items = sub_->grid();
        ui::warn(&lines_, state().gTitle, rowcheck::kNoItem);
        items.setActiveCell(kSubColItem, missing);
        items.setFocus();
        refused_ = true;
        sub_->unlockItems();
        return false;
    }
    setVoucherInfo(rowLeft, rowEntered);
    return true;
}

// ---------------------------------------------------------------- saves

void VoucherLines::afterSave(bool saved, const SaveAnswer& answer, VoucherDraft& draft, bool newVoucher)
{
    // Only an unbalanced voucher moves the cursor. After other failures the cursor and the cells
    // stay as they are, so the user can correct and save again.
    if (saved)
        writeBackLines(lines_, draft, newVoucher);
    else if (answer.outcome == SaveOutcome::Unbalanced) {
        // The sub-grid follows the cursor to row 1, so that it never shows
        // the items of one line while the cursor is on another.
        sub_->setVoucherInfo(sub_->shownRow(), 1);
        lines_.setActiveCell(kColExp, 1);
        lines_.setFocus();
    }
}

bool VoucherLines::runSave(VoucherDraft& draft, QWidget* parent, SaveAnswer* answer, bool newVoucher)
{
    // This has to come before draftLines, which takes the class and item ids from the entry grid's
    // columns and does not look at the sub-grid.
    sub_->storeShown();
    draft.lines = draftLines(lines_);
    // The answer is kept locally because afterSave needs the outcome even when the caller passed
    // no place for it.
    SaveAnswer a;
    const bool saved =
        newVoucher ? saveNewVoucher(draft, parent, &a) : saveEditedVoucher(draft, parent, &a);
    afterSave(saved, a, draft, newVoucher);
    if (answer)
        *answer = a;
    return saved;
}

bool VoucherLines::saveNew(VoucherDraft& draft, QWidget* parent, SaveAnswer* answer)
{
    return runSave(draft, parent, answer, true);
}

bool VoucherLines::saveEdited(VoucherDraft& draft, QWidget* parent, SaveAnswer* answer)
{
    return runSave(draft, parent, answer, false);
}

} // namespace qz::voucher
