/*
 * Keeps the item sub-grid and the settlement boxes in step with one line of the entry grid. On a
 * change of line setVoucherInfo first writes the shown values back into that line's hidden
 * columns, then loads the line entered; a mark in a row-header tag records which line is shown.
 * Typed codes are resolved in leaveCell, which lostFocus and returnToLine also call, so each way
 * out of a cell follows the same rules. A refused code goes into a memo that the host form may
 * share with its own grid.
 */
#include "components/voucher/entry/itemsubgrid.h"

#include "components/voucher/chart/checkitemnumber.h"
#include "components/voucher/entry/lineitems.h"
#include "components/voucher/mdlmain.h"
#include "components/voucher/entry/vouchercolumns.h"
#include "components/voucher/entry/voucherpickers.h"
#include "platform/ui/entrygrid.h"
#include "platform/ui/messagebox.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QStatusBar>
#include <algorithm>

namespace qz::voucher {

namespace {

// Heights of the design in the spreadsheet's row units (20 twips each).
constexpr int kSubRowHeight = 238;    // 11.9
constexpr int kSubHeaderHeight = 336; // 16.8

// The tag of the row-header cell of the line the sub-grid shows.
const QString kShownMark = QStringLiteral("items");

} // namespace

void showEnterItemsHint(QStatusBar& bar)
{
    // The bar becomes the label's parent and deletes it; as a permanent widget the label is not
    // covered by temporary messages.
    bar.addPermanentWidget(new QLabel(kEnterItemsHint, &bar));
}

ItemSubGrid::ItemSubGrid(ui::EntryGrid& lines, ui::EntryGrid& items, QComboBox* settleMethod, QLineEdit* settleNo,
                         int rows, QObject* parent)
    : QObject(parent), lines_(lines), items_(items), method_(settleMethod), number_(settleNo)
{
    // The item column is the last one, so its number is also the column count.
    items_.setColumnCount(kSubColItem);
    items_.setRowCount(rows);
    items_.setHeaderRowHeight(kSubHeaderHeight);
    items_.setDefaultRowHeight(kSubRowHeight);
    items_.setColumnWidthChars(0, 4.0);
    items_.setHeaderText(kSubColClass, QStringLiteral("核算项目类别"));
    items_.setColumnWidthChars(kSubColClass, 11.83);
    items_.setHeaderText(kSubColClassId, QStringLiteral("核算项目值"));
    items_.setColumnWidthChars(kSubColClassId, 9.5);
    items_.setColumnHidden(kSubColClassId, true);
    items_.setHeaderText(kSubColItem, QStringLiteral("值"));
    items_.setColumnWidthChars(kSubColItem, 26.75);
    items_.setColumnType(kSubColItem, ui::CellType::dropDown());
    items_.setColumnLocked(kSubColClass, true);
    // Item cells start out locked; setVoucherInfo and showClasses unlock the rows that receive a
    // class.
    items_.setColumnLocked(kSubColItem, true);
    items_.setToolTip(kItemKeysTip);

    connect(&items_, &ui::EntryGrid::leaveCell, this, &ItemSubGrid::leaveCell);
    connect(&items_, &ui::EntryGrid::gotFocus, this, &ItemSubGrid::gotFocus);
    connect(&items_, &ui::EntryGrid::lostFocus, this, &ItemSubGrid::lostFocus);
    connect(&items_, &ui::EntryGrid::keyDown, this, &ItemSubGrid::keyDown);
    connect(&items_, &ui::EntryGrid::comboDropDown, this, &ItemSubGrid::comboDropDown);
}

QString ItemSubGrid::rejected() const
{
    return *memo_;
}

void ItemSubGrid::setRejected(const QString& text)
{
    *memo_ = text;
}

// ---------------------------------------------------------------- the line switch

void ItemSubGrid::storeItems(int row)
{
    // Each row with a class adds one element to all three lists, an empty string where it has no
    // item. That keeps element k with the k-th class: two classes with only the second filled by
    // item 7 give the ids {"", "7"}, not {"7"}.
    QStringList ids, codes, texts;
    for (int r = 1; r <= items_.lastDataRow(); ++r) {
        if (items_.text(kSubColClass, r).isEmpty())
            continue;
        ids.append(items_.storedId(kSubColItem, r));
        codes.append(items_.storedCode(kSubColItem, r));
        texts.append(items_.text(kSubColItem, r));
    }
    setLineList(lines_, kColItemIds, row, ids);
    setLineList(lines_, kColItemCodes, row, codes);
    setLineList(lines_, kColItemTexts, row, texts);
}

int ItemSubGrid::shownRow() const
{
    for (int r = 1; r <= lines_.rowCount(); ++r)
        if (lines_.tag(kColRowHeader, r) == kShownMark)
            return r;
    return 0;
}

void ItemSubGrid::setShownRow(int row)
{
    // The old mark goes first, so that no more than one line carries it; shownRow would otherwise
    // answer the upper of two.
    if (const int old = shownRow(); old > 0)
        lines_.setTag(kColRowHeader, old, QString());
    if (row > 0)
        lines_.setTag(kColRowHeader, row, kShownMark);
}

void ItemSubGrid::storeShown()
{
    if (const int row = shownRow(); row > 0)
        storeItems(row);
}

void ItemSubGrid::enableSettlement(bool on, bool clearNumber)
{
    if (method_)
        method_->setEnabled(on);
    if (number_) {
        number_->setEnabled(on);
        if (on && clearNumber)
            number_->clear();
    }
}

void ItemSubGrid::showNoLine()
{
    // Runs over the full row count, not just the rows with data, because clearRow also locks the
    // item cell.
    for (int r = 1; r <= items_.rowCount(); ++r)
        clearRow(r);
    setShownRow(0);
}

void ItemSubGrid::clearRow(int row)
{
    for (int c = kSubColClass; c <= kSubColItem; ++c)
        items_.clearCell(c, row);
    items_.setLocked(kSubColItem, row, true);
}

void ItemSubGrid::setVoucherInfo(int rowLeft, int rowEntered)
{
    if (rowLeft == rowEntered)
        return;
    if (rowLeft > 0) {
        // The values belong to the line the sub-grid shows, which is the row
        // left unless the cursor was put elsewhere by code since.
        const int row = shownRow() > 0 ? shownRow() : rowLeft;
        // Must come before the rows are cleared below, since until now the values exist only in
        // the sub-grid. If the cursor left row 2 while the mark is on row 5, they go into row 5.
        storeItems(row);
        if (method_) {
            // With nothing selected in the list, the line gets an empty method id.
            const QVariant method = method_->currentIndex() >= 0 ? method_->currentData() : QVariant();
            lines_.setText(kColSettleId, row, method.isValid() ? method.toString() : QString());
        }
        if (number_)
            lines_.setText(kColSettleNo, row, number_->text().trimmed());
    }
    // Clearing every row keeps a shorter line from showing leftovers: after a line with three
    // classes, a line with one would otherwise still show the old rows 2 and 3.
    for (int r = 1; r <= items_.rowCount(); ++r)
        clearRow(r);
    setShownRow(rowEntered);
    if (rowEntered <= 0)
        return;

    const QStringList names = lineList(lines_, kColClassNames, rowEntered);
    const QStringList classIds = lineList(lines_, kColClassIds, rowEntered);
    const QStringList ids = lineList(lines_, kColItemIds, rowEntered);
    const QStringList codes = lineList(lines_, kColItemCodes, rowEntered);
    const QStringList texts = lineList(lines_, kColItemTexts, rowEntered);
    // The longest list decides the number of rows, and value(k) gives an empty string past the end
    // of a shorter one. Three class names with one item id make three rows, the last two without
    // an item.
    const int n = int(std::max({names.size(), classIds.size(), ids.size(), codes.size(), texts.size()}));
    if (items_.rowCount() < n)
        items_.setRowCount(n);
    for (int k = 0; k < n; ++k) {
        const int r = k + 1;
        items_.setText(kSubColClass, r, names.value(k));
        items_.setText(kSubColClassId, r, classIds.value(k));
        items_.setStoredId(kSubColItem, r, ids.value(k));
        items_.setStoredCode(kSubColItem, r, codes.value(k));
        items_.setText(kSubColItem, r, texts.value(k));
        // clearRow has locked every item cell above; only the rows loaded here open again.
        items_.setLocked(kSubColItem, r, false);
    }

    if (method_) {
        const QString settle = lines_.text(kColSettleId, rowEntered).trimmed();
        // A line without a method is looked up as id "0". For an id the list does not hold
        // findData answers -1, which leaves the box with no selection.
        method_->setCurrentIndex(method_->findData(settle.isEmpty() ? QStringLiteral("0") : settle));
    }
    if (number_)
        number_->setText(lines_.text(kColSettleNo, rowEntered).trimmed());
    // Runs after the boxes are filled and without clearNumber, so the number just loaded stays
    // even when the boxes are closed.
    enableSettlement(lines_.text(kColBank, rowEntered) == QLatin1String("1"));
}

// ---------------------------------------------------------------- account resolving

void ItemSubGrid::clearAll()
{
    for (int r = 1; r <= items_.lastDataRow(); ++r) {
        items_.setText(kSubColClass, r, QString());
        items_.setText(kSubColClassId, r, QString());
        items_.clearCell(kSubColItem, r);
    }
}

// Locks every item cell, then opens those of the listed classes. Beyond the new list only row 1
// has its class emptied here, so a caller replacing a longer list needs clearAll first; skipping
// clearAll is what lets items of unchanged classes stay.
void ItemSubGrid::showClasses(const QStringList& names, const QStringList& ids)
{
    for (int r = 1; r <= items_.rowCount(); ++r)
        items_.setLocked(kSubColItem, r, true);
    items_.setText(kSubColClass, 1, QString());
    items_.setText(kSubColClassId, 1, QString());
    if (items_.rowCount() < names.size())
        items_.setRowCount(int(names.size()));
    for (int k = 0; k < names.size(); ++k) {
        items_.setText(kSubColClass, k + 1, names.at(k));
        items_.setText(kSubColClassId, k + 1, ids.value(k));
        items_.setLocked(kSubColItem, k + 1, false);
    }
}

int ItemSubGrid::firstRowWithoutItem() const
{
    for (int r = 1; r <= items_.lastDataRow(); ++r) {
        // A stored id of blanks counts as no item; the cell's visible text plays no part.
        if (!items_.text(kSubColClass, r).isEmpty() && items_.storedId(kSubColItem, r).trimmed().isEmpty())
            return r;
    }
    return 0;
}

void ItemSubGrid::unlockItems()
{
    for (int r = 1; r <= items_.rowCount(); ++r)
        items_.setLocked(kSubColItem, r, false);
}

// ---------------------------------------------------------------- events

void ItemSubGrid::leaveCell(int col, int row, int newCol, int newRow, bool& cancel)
{
    // Without a target cell nothing is resolved, which is why lostFocus passes a real cell instead
    // of -1.
    if (row <= 0 || newCol == -1 || newRow == -1)
        return;
    const QString text = items_.text(col, row);
    const QString memo = rejected();
    // A text equal to the memo, ignoring case, is refused again without a lookup or a message. The
    // memo is emptied at the same time, so the attempt after that is looked up normally.
    if (!text.isEmpty() && !memo.isEmpty() && memo.compare(text, Qt::CaseInsensitive) == 0) {
        setRejected(QString());
        cancel = true;
        return;
    }
    // The cell being entered changes from name to code. The text of the cell being left was read
    // above, so it is not affected.
    if (newCol == kSubColItem)
        items_.setText(newCol, newRow, items_.storedCode(newCol, newRow));
    if (col != kSubColItem)
        return;
    if (text.isEmpty()) {
        // An emptied item cell keeps no item: a row may stay without one.
        items_.setStoredId(kSubColItem, row, QString());
        items_.setStoredCode(kSubColItem, row, QString());
        return;
    }
    ModuleState& st = state();
    const short classId = items_.text(kSubColClassId, row).trimmed().toShort();
    std::optional<CheckedItem> item;
    {
        // If no scope is available or the query fails, the method returns with the typed text and
        // the stored id and code as they were, and the cursor may move on.
        auto s = st.scope(&items_);
        if (!s)
            return;
        // A database error shows its description and resolves nothing.
        if (!s.run([&](db::Connection& c) { item = findItemByNumber(c, kLookupItem, classId, text, 0); }))
            return;
    }
    if (item) {
        // The cell shows the name from here on while the code stays in the stored code: an item
        // numbered 01 and named Sales shows Sales, and 01 returns when the cell is entered again.
        items_.setText(kSubColItem, row, item->name);
        items_.setStoredId(kSubColItem, row, item->id);
        items_.setStoredCode(kSubColItem, row, item->number);
        return;
    }
    // The former item is dropped, so a refused code cannot leave an old id behind for storeItems
    // to write into the line.
    items_.setStoredId(kSubColItem, row, QString());
    items_.setStoredCode(kSubColItem, row, QString());
    setRejected(text);
    // Emptied before the message opens. Should the box take the focus, lostFocus runs leaveCell
    // again, finds no text to look up and shows no second message.
    items_.setText(kSubColItem, row, QString());
    ui::critical(&items_, st.gTitle, QStringLiteral("数据录入错误!"));
    cancel = true;
}

// Puts the code back in place of the name. Leaving the cell looks up whatever text it holds, so a
// name left standing would be searched for as if it were a code.
void ItemSubGrid::gotFocus()
{
    if (items_.activeCol() == kSubColItem) {
        const int row = items_.activeRow();
        items_.setText(kSubColItem, row, items_.storedCode(kSubColItem, row));
    }
}

void ItemSubGrid::lostFocus()
{
    const int col = items_.activeCol(), row = items_.activeRow();
    if (col < 0 || row < 0)
        return;
    bool cancel = false;
    // Cell (1, 1) gets past the -1 check and is not an item cell, so no name is swapped for a code
    // there. The answer in cancel is dropped, because the focus has already gone.
    leaveCell(col, row, 1, 1, cancel);
}

void ItemSubGrid::pickItem(int row)
{
    const QString classId = items_.text(kSubColClassId, row).trimmed();
    // A row without a class id has no list to choose from.
    if (row < 1 || classId.isEmpty())
        return;
    chooseItem(items_, classId.toShort(), row);
}

int ItemSubGrid::classRowCount() const
{
    int n = 0;
    // Stops at the first row without a class name: names in rows 1, 2 and 4 count as 2. The
    // keyboard handling relies on the classes filling the rows from 1 without a gap.
    while (n < items_.rowCount() && !items_.text(kSubColClass, n + 1).isEmpty())
        ++n;
    return n;
}

bool ItemSubGrid::enter()
{
    const int classes = classRowCount();
    if (classes == 0)
        return false;
    const int missing = firstRowWithoutItem();
    // With every class filled the cursor goes to row 1, which surely has a class because the count
    // above is not 0.
    items_.setActiveCell(kSubColItem, missing > 0 ? missing : 1);
    items_.setFocus();
    gotFocus(); // the code of the item cell, also when the focus was there already
    return true;
}

bool ItemSubGrid::enterFromLine(const LineLeave& leave)
{
    const int col = lines_.activeCol(), row = lines_.activeRow();
    if (col < 0 || row < 1)
        return false;
    // The edit is committed first, so that the leave handler works on the text as typed.
    lines_.commitEdit();
    if (!lines_.isReadOnly()) {
        bool cancel = false;
        leave(col, row, kColExp, row, cancel);
        if (cancel)
            return false;
    }
    return enter();
}

void ItemSubGrid::takeEnterKey(LineLeave leave)
{
    // The connection ends with this object, and the lambda keeps its own copy of the handler;
    // whatever the handler refers to must live as long.
    connect(&lines_, &ui::EntryGrid::keyDown, this,
            [this, leave = std::move(leave)](int& key, Qt::KeyboardModifiers mods) {
                // The keypad flag is masked out, while any further modifier such as Shift makes it
                // a different key.
                if (key == kEnterItemsKey && (mods & ~Qt::KeypadModifier) == kEnterItemsModifier) {
                    enterFromLine(leave);
                    // The key is used up even when enterFromLine answers false.
                    key = 0;
                }
            });
}

bool ItemSubGrid::returnToLine()
{
    const int col = items_.activeCol(), row = items_.activeRow();
    items_.commitEdit();
    if (col >= 1 && row >= 1) {
        bool cancel = false;
        // The target is the class column, so leaving resolves the active item cell without turning
        // another one to its code.
        leaveCell(col, row, kSubColClass, 1, cancel);
        if (cancel)
            return false;
    }
    // Comes after leaveCell, so that the resolved id, code and name go into the line and not the
    // text as typed.
    storeShown();
    // As when the focus leaves the sub-grid: its cursor rests on row 1,
    // column 1, so nothing is resolved twice.
    items_.setActiveCell(kSubColClass, 1);
    lines_.setFocus();
    return true;
}

void ItemSubGrid::keyDown(int& key, Qt::KeyboardModifiers shift)
{
    if (key == Qt::Key_F7) {
        pickItem(items_.activeRow());
        return;
    }
    // Enter, Tab and Down go on to the next class; past the last one, and
    // Shift+Tab or Up before the first, the cursor goes back to the line in
    // the entry grid, the typed code resolved first.
    const Qt::KeyboardModifiers mods = shift & ~Qt::KeypadModifier;
    const int row = items_.activeRow();
    const int classes = classRowCount();
    // From a class name the keys first go on to its item cell.
    const bool onItem = items_.activeCol() == kSubColItem || classes == 0;
    const bool forward = mods == Qt::NoModifier
        && (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Tab || key == Qt::Key_Down);
    // Backtab is taken with any modifiers, since Shift+Tab itself carries Shift.
    const bool backward = key == Qt::Key_Backtab || (key == Qt::Key_Up && mods == Qt::NoModifier);
    // With three classes, Enter on the item of row 3 returns to the line; on row 2 the key stays
    // as it is for the grid.
    if ((forward && onItem && row >= classes) || (backward && row <= 1)) {
        returnToLine();
        // Cleared even when returnToLine refused the code, so the key does not move the cursor off
        // that cell.
        key = 0;
    }
}

void ItemSubGrid::comboDropDown(int col, int)
{
    // The active row counts, as with F7; the row the event passes is ignored.
    if (col == kSubColItem)
        pickItem(items_.activeRow());
}

} // namespace qz::voucher
