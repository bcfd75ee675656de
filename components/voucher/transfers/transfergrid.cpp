/*
 * Runs the line editing of a transfer definition: lays out the entry grid, fills it from a stored
 * definition and answers its events. A code left in the account or currency cell goes from
 * leaveCell through the shared leaveLineCell to checkNumber, which reads the database and writes
 * the result into the line. The item sub-grid shows one line at a time, so its content must be
 * stored in that line before another is shown, unless the line is being removed. For accounts and
 * currencies a save takes the stored ids, not the cell texts.
 */
#include "components/voucher/transfers/transfergrid.h"

#include "components/voucher/entry/itemsubgrid.h"
#include "components/voucher/entry/lineitems.h"
#include "components/voucher/entry/vouchercolumns.h"
#include "components/voucher/entry/vouchergrid.h"
#include "components/voucher/entry/voucherlines.h"
#include "components/voucher/entry/voucherlookup.h"
#include "components/voucher/entry/voucherpickers.h"
#include "components/voucher/mdlmain.h"
#include "components/voucher/transfers/transferdefinition.h"
#include "components/voucher/transfers/transfergeneration.h"
#include "platform/ui/entrygrid.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/totalsstrip.h"

#include <QComboBox>
#include <QLineEdit>

namespace qz::voucher {

namespace {

const QColor kBlack(0, 0, 0);
const QColor kHeaderBack(174, 198, 230);
const QColor kStripBack(251, 233, 138);
const QColor kLockedBack(244, 244, 217);

// Heights of the design in the spreadsheet's row units (20 twips each).
constexpr int kRowHeight = 420;    // 21
constexpr int kHeaderHeight = 532; // 26.6

// A stored formula as the grid shows it: empty when it is empty or reads
// as the number 0.
QString formulaText(const QString& stored)
{
    // A stored "0" parses to zero and shows as an empty cell, which a later save writes back as
    // empty text. A formula that is not a plain number does not parse and comes back as stored,
    // outer blanks included.
    const std::optional<Decimal> v = Decimal::parse(stored.trimmed());
    if (stored.trimmed().isEmpty() || (v && v->isZero()))
        return QString();
    return stored;
}

} // namespace

// Turns the stored side into the combo's text: 1 is debit, -1 credit, and any other value falls to
// the automatic side. definitionOf maps back the same way, with 0 for every text but the first
// two, so both must change together.
QString sideText(int dc)
{
    return dc == 1 ? kSideDebit : dc == -1 ? kSideCredit : kSideAuto;
}

TransferGrid::TransferGrid(ui::EntryGrid& lines, ui::TotalsStrip& strip, ui::EntryGrid& items, QString& rejected,
                           QObject* parent)
    : QObject(parent), grid_(lines), strip_(strip), rejected_(rejected)
{
    setUp();
    // A definition line keeps no settlement: the sub-grid has no boxes for it.
    sub_ = new ItemSubGrid(grid_, items, nullptr, nullptr, kTransferItemRows, this);
    sub_->shareRejectedText(&rejected_);
    // Ctrl+I goes into the items of the line, as in the voucher form.
    sub_->takeEnterKey([this](int col, int row, int newCol, int newRow, bool& cancel) {
        // Entering the items by key runs the same leave handling as a cursor move, so a code still
        // being typed is resolved first.
        leaveCell(col, row, newCol, newRow, cancel);
    });
    items.setColumnWidthChars(kSubColClass, 11.83);
    items.setColumnWidthChars(kSubColClassId, 25.75);
    items.setColumnWidthChars(kSubColItem, 11.08);

    // Connected last because the handlers reach code that dereferences sub_, which is null until
    // the sub-grid above has been created.
    connect(&grid_, &ui::EntryGrid::keyDown, this, &TransferGrid::keyDown);
    connect(&grid_, &ui::EntryGrid::comboDropDown, this, &TransferGrid::comboDropDown);
    connect(&grid_, &ui::EntryGrid::leaveCell, this, &TransferGrid::leaveCell);
    connect(&grid_, &ui::EntryGrid::gotFocus, this, &TransferGrid::gotFocus);
}

TransferGrid::~TransferGrid() = default;

void TransferGrid::setUp()
{
    using ui::CellType;
    grid_.setColumnCount(kTransferGridColumns);
    grid_.setRowCount(kTransferGridRows);
    grid_.setHeaderRowHeight(kHeaderHeight);
    grid_.setDefaultRowHeight(kRowHeight);
    grid_.setHeaderColor(kHeaderBack);
    grid_.setLockColor(kLockedBack);
    grid_.setMessageTitle(state().gTitle);

    struct Design {
        int col;
        const char* caption;
        double width; // characters; 0: the grid's default
        CellType type;
    };
    // The cells hold these texts, not their positions: showDefinition writes the stored method as
    // text, and the save reads it back and counts the receiving method by comparing texts.
    // Reordering the list is harmless; rewording an entry would no longer match stored
    // definitions.
    const QStringList methods = {QString::fromUtf8(kTransferIn), QString::fromUtf8(kRatioOfBalance),
                                 QString::fromUtf8(kRatioOfTurnover), QString::fromUtf8(kFormulaOut),
                                 QString::fromUtf8(kFormulaIn)};
    const Design design[] = {
        {kColRowHeader, "", 2.37, CellType::text()},
        {kColExp, "摘要", 9.33, CellType::text(kTransferExpLength)},
        {kColAccount, "科目", 18.62, CellType::dropDown()},
        {kColCurrency, "币别", 0, CellType::text()},
        {kTColDC, "借贷", 0, CellType::combo({kSideDebit, kSideCredit, kSideAuto})},
        {kTColType, "转账方式", 13, CellType::combo(methods)},
        {kTColRatio, "转账比例(%)", 0, CellType::number(2, Decimal(), *Decimal::parse(QStringLiteral("200.99")))},
        {kTColFcFormula, "原币金额公式", 0, CellType::text(kFormulaLength)},
        {kTColQtyFormula, "数量公式", 0, CellType::text(kFormulaLength)},
        {kTColAmountFormula, "本位币公式", 13.75, CellType::text(kFormulaLength)},
        {kColCredit, "贷方", 14.83, CellType::number(2, Decimal(), Decimal::fromUnits(99999999990000LL))},
    };
    for (const Design& d : design) {
        // The row header takes only its width from the table; its caption and type there are not
        // applied.
        if (d.col != kColRowHeader) {
            grid_.setHeaderText(d.col, QString::fromUtf8(d.caption));
            grid_.setColumnType(d.col, d.type);
        }
        if (d.width > 0)
            grid_.setColumnWidthChars(d.col, d.width);
    }
    // The tag carries the look-up kind as text. These are the two kinds checkNumber answers, so
    // another look-up column needs a branch there as well.
    grid_.setColumnTag(kColAccount, QString::number(kLookupAccount));
    grid_.setColumnTag(kColCurrency, QString::number(kLookupCurrency));
    // Hidden columns are still in use: they hold the item lists and the item combination of each
    // line.
    for (int c = kColCredit; c <= kTransferGridColumns; ++c)
        grid_.setColumnHidden(c, true);

    // The strip shows nothing: it keeps the grid's columns and scrolling.
    strip_.follow(&grid_);
    strip_.setHeaderColor(kHeaderBack);
    strip_.setGridColor(kStripBack);
}

// ---------------------------------------------------------------- loading

void TransferGrid::showDefinition(const TransferDefinition& d)
{
    // The item lists have to be emptied here because the loop over the items below appends to
    // them; showing a definition twice would otherwise double every list.
    for (int r = 1; r <= grid_.rowCount(); ++r) {
        for (int c = 1; c <= grid_.columnCount(); ++c) {
            grid_.setText(c, r, QString());
            grid_.setStoredCode(c, r, QString());
            grid_.setTag(c, r, QString()); // the item lists
            grid_.setTextColor(c, r, kBlack);
        }
    }
    int row = 0;
    for (const TransferDefinitionLine& l : d.lines) {
        ++row;
        if (grid_.rowCount() < row)
            grid_.setRowCount(row);
        // The entry id on the row header is the key by which the items below find their line.
        grid_.setStoredId(kColRowHeader, row, QString::number(l.entryId));
        grid_.setText(kColExp, row, l.explanation);
        grid_.setStoredId(kColAccount, row, QString::number(l.accountId));
        grid_.setStoredCode(kColAccount, row, l.accountNumber);
        grid_.setText(kColAccount, row, l.accountNumber + QStringLiteral("--") + l.accountName);
        grid_.setStoredId(kColCurrency, row, QString::number(l.currencyId));
        grid_.setStoredCode(kColCurrency, row, l.currencyNumber);
        grid_.setText(kColCurrency, row, l.currencyName);
        grid_.setText(kTColDC, row, sideText(l.dc));
        grid_.setText(kTColType, row, l.type);
        grid_.setValue(kTColRatio, row, l.ratio);
        grid_.setText(kTColFcFormula, row, formulaText(l.fcFormula));
        grid_.setText(kTColQtyFormula, row, formulaText(l.qtyFormula));
        grid_.setText(kTColAmountFormula, row, formulaText(l.amountFormula));
        grid_.setText(kColDetailId, row, QString::number(l.detailId));
        // At least one empty line follows the last one loaded.
        if (grid_.rowCount() <= row)
            grid_.insertRows(grid_.rowCount() + 1);
    }

    // Taken after the lines are in, so that the search covers the rows just filled.
    const int last = grid_.lastDataRow();
    for (const TransferLineItem& item : d.items) {
        const QString entry = QString::number(item.entryId);
        for (int r = 1; r <= last; ++r) {
            if (grid_.storedId(kColRowHeader, r) != entry)
                continue;
            // The order must match the five adjacent columns that start at kColClassNames, since k
            // selects both the value and the column.
            const QString values[] = {item.className, QString::number(item.classId), QString::number(item.itemId),
                                      item.itemNumber, item.itemName};
            for (int k = 0; k < 5; ++k) {
                // Each item adds one entry to all five lists, which keeps them parallel: a line
                // with two classes has two entries in each, and position 1 in every list belongs
                // to the second class. The save pairs class ids with item ids by position.
                QStringList list = lineList(grid_, kColClassNames + k, r);
                list.append(values[k]);
                setLineList(grid_, kColClassNames + k, r, list);
            }
        }
    }
}

// ---------------------------------------------------------------- pickers

void TransferGrid::getExpInfo(int col)
{
    // The namespace is needed: inside the class the plain name finds this member, which hides the
    // free function. The two pickers below do the same.
    voucher::getExpInfo(grid_, col);
}

void TransferGrid::getAccountInfo(int col)
{
    voucher::getAccountInfo(grid_, col);
}

void TransferGrid::getCurrencyInfo(int col)
{
    voucher::getCurrencyInfo(grid_, col);
}

void TransferGrid::keyDown(int& key, Qt::KeyboardModifiers)
{
    // The grid has no unit column (its column 6 is the ratio) and no amounts.
    if (key == Qt::Key_F7 && grid_.activeCol() <= kColCurrency)
        openColumnPicker(grid_, *this);
}

void TransferGrid::comboDropDown(int col, int)
{
    // Columns 4 and 5 only show their lists.
    if (col == kColAccount)
        openDropDownPicker(grid_, *this, col);
}

void TransferGrid::gotFocus()
{
    showActiveCode(grid_);
}

// ---------------------------------------------------------------- leaving a cell

void TransferGrid::leaveCell(int col, int row, int newCol, int newRow, bool& cancel)
{
    // The shared handling calls back into this object, passed as the resolver, for look-ups and
    // for the change of line.
    leaveLineCell({grid_, *this, rejected_, false, false}, col, row, newCol, newRow, cancel);
}

bool TransferGrid::checkNumber(short kind, const QString& code, int, int row, int newCol)
{
    if (kind != kLookupAccount && kind != kLookupCurrency)
        return false;
    std::optional<AccountLookup> account;
    std::optional<CurrencyRef> currency;
    {
        // The block ends the database scope before the grid is written to, so no connection is
        // held while the cells and the sub-grid are filled.
        auto s = state().scope(&grid_);
        if (!s)
            return false;
        const bool read = s.run([&](db::Connection& c) {
            if (kind == kLookupAccount)
                account = findAccount(c, code, AccountCodes::CodeOnly);
            else
                currency = findCurrency(c, code);
        });
        // A failed read and a code that is not found give the caller the same answer, false, and
        // leave the line's cells untouched here.
        if (!read)
            return false;
    }
    if (account) {
        fillAccount(*account, row, newCol);
        return true;
    }
    if (currency) {
        grid_.setText(kColCurrency, row, currency->name);
        grid_.setStoredId(kColCurrency, row, QString::number(currency->id));
        grid_.setStoredCode(kColCurrency, row, currency->code);
        return true;
    }
    return false;
}

void TransferGrid::fillAccount(const AccountLookup& a, int row, int newCol)
{
    const QString id = QString::number(a.id);
    // Rewritten before the comparison because the cell may hold just the typed code; retyping the
    // same account restores the full text and keeps the currency and the items already chosen.
    grid_.setText(kColAccount, row, a.number + QStringLiteral(" -- ") + a.fullName);
    // The line's own account again: nothing else changes.
    if (grid_.storedId(kColAccount, row) == id)
        return;
    for (int c = kColClassNames; c <= kColSettleNo; ++c)
        grid_.clearCell(c, row);
    sub_->clearAll();
    grid_.setStoredCode(kColAccount, row, a.number);
    grid_.setStoredId(kColAccount, row, id);

    // The account's currency setting: a setting that names no currency
    // (-1 none, 0 every currency) leaves the cell empty with the setting as
    // its stored id.
    if (a.currency)
        grid_.setText(kColCurrency, row, newCol == kColCurrency ? a.currency->code : a.currency->name);
    else
        grid_.setText(kColCurrency, row, QString());
    // With a setting of 0 the text is empty and the stored id is "0". The save's checkEntry looks
    // at the text, so the user still has to enter a currency.
    grid_.setStoredId(kColCurrency, row, QString::number(a.currencyRule));
    grid_.setStoredCode(kColCurrency, row, a.currency ? a.currency->code : QString());

    QStringList names, ids;
    for (const ItemClassRef& k : a.classes) {
        names.append(k.name);
        ids.append(QString::number(k.id));
    }
    ui::EntryGrid& items = sub_->grid();
    // Adds room for the new classes whatever the present count: 10 rows and 3 classes make 13.
    items.setRowCount(items.rowCount() + int(names.size()));
    sub_->showClasses(names, ids);
    // Ties the sub-grid to this line; checkEntry and deleteLine rely on the shown row to store the
    // items where they belong.
    sub_->setShownRow(row);
    setLineList(grid_, kColClassNames, row, names);
    setLineList(grid_, kColClassIds, row, ids);
}

// ---------------------------------------------------------------- the row hand-over

bool TransferGrid::checkEntryQtyAmount(int rowLeft, int rowEntered)
{
    // A transfer line stores its items as one combination, which needs an
    // item of every class.
    if (!grid_.text(kColAccount, rowLeft).isEmpty()) {
        // A result of 0 or less means that every class row has its item. A line without an account
        // skips the test, so an empty line can always be left.
        if (const int missing = sub_->firstRowWithoutItem(); missing > 0) {
            QWidget* window = grid_.window();
            ui::warn(window, window->windowTitle(), rowcheck::kNoItem);
            ui::EntryGrid& items = sub_->grid();
            items.setActiveCell(kSubColItem, missing);
            items.setFocus();
            // Stays set after this call until clearRefused is called.
            refused_ = true;
            return false;
        }
    }
    // Stores into the first row and shows the second; 0 stands for no line on that side, as the
    // line commands below use it.
    sub_->setVoucherInfo(rowLeft, rowEntered);
    return true;
}

// ---------------------------------------------------------------- commands

bool TransferGrid::toggleForeignColumns()
{
    // The currency column alone decides for the whole range, so the columns switch together even
    // if one of them had been set differently.
    const bool show = grid_.isColumnHidden(kColCurrency);
    for (int c = kColCurrency; c <= kTColQtyFormula; ++c) {
        grid_.setColumnHidden(c, !show);
        strip_.setColumnHidden(c, !show);
    }
    return show;
}

void TransferGrid::insertLine()
{
    const int col = grid_.activeCol(), row = grid_.activeRow();
    if (row < 1)
        return;
    // The cell being typed in is finished first; its answer does not matter.
    grid_.commitEdit();
    bool cancel = false;
    leaveCell(col, row, kColCurrency, row, cancel);
    // The sub-grid's items go into their line, which then moves down.
    sub_->setVoucherInfo(row, 0);
    // Storing must come before this, while the row number still names the old line. Inserting at
    // row 4 moves that line with its items to row 5, and the sub-grid then shows the empty row 4
    // without storing anything into it.
    grid_.insertRows(row);
    grid_.setActiveCell(col, row);
    sub_->setVoucherInfo(0, row);
}

void TransferGrid::deleteLine()
{
    const int col = grid_.activeCol(), row = grid_.activeRow();
    if (row < 1)
        return;
    // The sub-grid's content belongs to the line it shows; it is kept when
    // that is not the line removed.
    if (const int shown = sub_->shownRow(); shown > 0 && shown != row)
        sub_->storeShown();
    // Typed text is dropped rather than committed, since its line goes away. The storing above
    // must precede the removal: lines below move up by one, and the shown row would then name a
    // different line.
    grid_.cancelEdit();
    grid_.removeRows(row);
    if (grid_.rowCount() == 0)
        grid_.insertRows(1);
    // Removing the last of 20 rows leaves 19, so the cursor goes to row 19 instead of past the
    // end.
    const int cursorRow = std::min(row, grid_.rowCount());
    grid_.setActiveCell(col, cursorRow);
    // The 0 keeps the removed line's items from being stored into the line that has taken its
    // place.
    sub_->setVoucherInfo(0, cursorRow);
    // A code cell under the cursor shows its code, as when it is entered.
    if (lookupKindOf(grid_, col) > 0)
        grid_.setText(col, cursorRow, grid_.storedCode(col, cursorRow));
}

} // namespace qz::voucher
