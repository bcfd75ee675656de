#include "components/voucher/templates/msvouchergrid.h"

#include "components/voucher/entry/accountline.h"
#include "components/voucher/entry/itemsubgrid.h"
#include "components/voucher/entry/vouchercolumns.h"
#include "components/voucher/entry/vouchergrid.h"
#include "components/voucher/entry/voucherlines.h"
#include "components/voucher/entry/voucherpickers.h"
#include "components/voucher/masters/masterdata.h"
#include "components/voucher/mdlmain.h"
#include "platform/ui/entrygrid.h"
#include "platform/ui/messagebox.h"

#include <QTableView>

namespace qz::voucher {

namespace {

const QColor kRed(255, 0, 0);
const QColor kBlack(0, 0, 0);
const QColor kHeaderBack(174, 198, 230);

// Typing limits of the number cells: 99,999,999.99.
const Decimal kMaxAmount = Decimal::fromUnits(99999999990000LL);

// A flag column that holds something other than empty or `none`.
bool isSet(const QString& text, const char* none)
{
    const QString t = text.trimmed();
    return !t.isEmpty() && t != QLatin1String(none);
}

} // namespace

MSVoucherGrid::MSVoucherGrid(MSVoucherForm& form, QObject* parent)
    : QObject(parent), form_(form), grid_(form.fps1)
{
    setUp();
    sub_ = new ItemSubGrid(grid_, form_.fps3, &form_.settleMethod, &form_.settleNo, kSubGridRows, this);
    sub_->shareRejectedText(&form_.rejected);
    // Ctrl+I goes into the items of the line, as in the voucher form.
    sub_->takeEnterKey([this](int col, int row, int newCol, int newRow, bool& cancel) {
        leaveCell(col, row, newCol, newRow, cancel);
    });
    connect(&grid_, &ui::EntryGrid::keyDown, this, &MSVoucherGrid::keyDown);
    connect(&grid_, &ui::EntryGrid::comboDropDown, this, &MSVoucherGrid::comboDropDown);
    connect(&grid_, &ui::EntryGrid::keyPress, this, &MSVoucherGrid::keyPress);
    connect(&grid_, &ui::EntryGrid::editChange, this, &MSVoucherGrid::editChange);
    // After the arithmetic: the amount in the line's currency follows its
    // price-times-quantity formula until a value is typed into it.
    connect(&grid_, &ui::EntryGrid::editChange, this,
            [this](int col, int row) { followPriceTimesQuantity(grid_, col, row); });
    connect(&grid_, &ui::EntryGrid::leaveCell, this, &MSVoucherGrid::leaveCell);
    connect(&grid_, &ui::EntryGrid::gotFocus, this, &MSVoucherGrid::gotFocus);
}

MSVoucherGrid::~MSVoucherGrid() = default;

void MSVoucherGrid::setUp()
{
    using ui::CellType;
    designEntryGrid(grid_);
    grid_.setHeaderColor(kHeaderBack);
    grid_.setColumnType(kColExp, CellType::text());
    grid_.setColumnType(kColAccount, CellType::dropDown());
    grid_.setColumnType(kColCurrency, CellType::text());
    grid_.setColumnType(kColRate, CellType::number(8, 0, kMaxAmount));
    grid_.setColumnType(kColAmountFor, CellType::number(2, -kMaxAmount, kMaxAmount));
    grid_.setColumnType(kColUnit, CellType::text());
    grid_.setColumnType(kColPrice, CellType::number(2, 0, kMaxAmount));
    grid_.setColumnType(kColQty, CellType::number(2, -kMaxAmount, kMaxAmount));
    grid_.setColumnType(kColDebit, CellType::number(2, -kMaxAmount, kMaxAmount));
    grid_.setColumnType(kColCredit, CellType::number(2, -kMaxAmount, kMaxAmount));
    for (int c = kColExp; c <= kVoucherGridColumns; ++c)
        grid_.setColumnHidden(c, c > kColCredit);
}

// ---------------------------------------------------------------- pickers

void MSVoucherGrid::getExpInfo(int col)
{
    voucher::getExpInfo(grid_, col);
}

void MSVoucherGrid::getAccountInfo(int col)
{
    voucher::getAccountInfo(grid_, col);
}

void MSVoucherGrid::getCurrencyInfo(int col)
{
    voucher::getCurrencyInfo(grid_, col);
}

void MSVoucherGrid::getMeasureUnitInfo(int row)
{
    const std::optional<QString> code = pickMeasureUnit(grid_, row);
    if (code && !code->isEmpty())
        grid_.setText(kColUnit, row, *code);
}

void MSVoucherGrid::comboDropDown(int col, int)
{
    // The explanation is a plain text cell here: only the account drops down.
    if (col == kColAccount)
        openDropDownPicker(grid_, *this, col);
}

// ---------------------------------------------------------------- keys

void MSVoucherGrid::keyDown(int& key, Qt::KeyboardModifiers)
{
    lineKeyDown(grid_, *this, key);
}

void MSVoucherGrid::keyPress(int& ch)
{
    const int col = grid_.activeCol(), row = grid_.activeRow();
    if (!isAmountColumn(col))
        return;
    if (ch == '-') {
        flipSign(col, row, ch);
        return;
    }
    if (ch == ' ') {
        swapAmounts(col, row);
        return;
    }
    // One amount per line: nothing is typed beside the other amount.
    if (otherAmountBlocks(grid_, col, row))
        ch = 0;
}

// Space: the two amounts change places, each coloured by its sign, and the
// cursor goes to the other amount.
void MSVoucherGrid::swapAmounts(int col, int row)
{
    swapLineAmounts(grid_, col, row);
    for (int c : {kColDebit, kColCredit})
        grid_.setTextColor(c, row, AmountCell::typed(grid_.text(c, row)).value.isNegative() ? kRed : kBlack);
}

// "-" on a non-zero amount: its negative, red; a negative one turns positive,
// black. The key is answered here and goes no further, so the changed value
// stays as it is. On an empty or zero cell the key is the grid's (a negative
// number typed from its sign).
void MSVoucherGrid::flipSign(int col, int row, int& ch)
{
    const AmountCell cell = AmountCell::typed(grid_.text(col, row));
    if (!cell.filled || cell.value.isZero())
        return;
    const Decimal flipped = -cell.value;
    grid_.setText(col, row, flipped.toString());
    grid_.setTextColor(col, row, flipped.isNegative() ? kRed : kBlack);
    grid_.view()->viewport()->update();
    ch = 0;
}

// ---------------------------------------------------------------- typing

void MSVoucherGrid::editChange(int col, int row)
{
    // Rate, amount, price, quantity, debit and credit; no totals follow
    // (setSumCell does nothing here).
    if (col == kColRate || col == kColAmountFor || col == kColPrice || col == kColQty || isAmountColumn(col))
        setDataRelation(col, row);
}

void MSVoucherGrid::setDataRelation(int col, int row)
{
    setLineAmounts(grid_, col, row, LineRules::Template);
}

void MSVoucherGrid::setSumCell(int)
{
}

void MSVoucherGrid::gotFocus()
{
    showActiveCode(grid_);
}

// ---------------------------------------------------------------- leaving a cell

void MSVoucherGrid::leaveCell(int col, int row, int newCol, int newRow, bool& cancel)
{
    // Explanations are never looked up in this window.
    leaveLineCell({grid_, *this, form_.rejected, false}, col, row, newCol, newRow, cancel);
}

bool MSVoucherGrid::checkNumber(short kind, const QString& code, int, int row, int newCol)
{
    if (kind != kLookupAccount && kind != kLookupCurrency && kind != kLookupUnit)
        return false;
    const std::optional<CodeLookup> found = lookUpCode(kind, code, &grid_);
    if (!found)
        return false;
    if (found->account) {
        fillAccount(*found->account, row, newCol);
        return true;
    }
    return fillCodeCell(grid_, *found, row);
}

// The shared fill, except that leaving the same account again rewrites only
// its text (currency, unit, locks, items and settlement stay), and that the
// item grid gains a row for each class listed.
void MSVoucherGrid::fillAccount(const AccountLookup& a, int row, int newCol)
{
    if (grid_.storedId(kColAccount, row) == QString::number(a.id)) {
        grid_.setText(kColAccount, row, a.number + QStringLiteral(" -- ") + a.fullName);
        return;
    }
    ui::EntryGrid& items = sub_->grid();
    items.setRowCount(items.rowCount() + int(a.classes.size()));
    fillAccountLine(grid_, *sub_, a, row, newCol);
}

bool MSVoucherGrid::commitActiveCell()
{
    const int col = grid_.activeCol(), row = grid_.activeRow();
    if (col < 1 || row < 1)
        return form_.rowRefused == 0;
    grid_.commitEdit();
    bool cancel = false;
    leaveCell(col, row, kColExp, 1, cancel);
    if (form_.rowRefused != 0)
        return false;
    if (!cancel)
        grid_.setActiveCell(kColExp, 1);
    return true;
}

// ---------------------------------------------------------------- the row check

bool MSVoucherGrid::refuse(const QString& text, int col, int row)
{
    ui::warn(form_.window ? form_.window : &grid_, state().gTitle, text);
    form_.rowRefused = -1;
    grid_.setActiveCell(col, row);
    return false;
}

bool MSVoucherGrid::checkEntryQtyAmount(int row, int newRow)
{
    if (!grid_.text(kColAccount, row).trimmed().isEmpty()) {
        if (isSet(grid_.text(kColUnitGroup, row), "0") && grid_.text(kColUnit, row).trimmed().isEmpty())
            return refuse(rowcheck::kNoUnit, kColUnit, row);
        if (grid_.text(kColCurrency, row).trimmed().isEmpty())
            return refuse(rowcheck::kNoCurrency, kColCurrency, row);
    }
    sub_->setVoucherInfo(row, newRow);
    return true;
}

// ---------------------------------------------------------------- closing

void MSVoucherGrid::formUnload()
{
    if (state().gOpenFromList == 1 && voucherList_)
        refreshVoucherList(*voucherList_);
    if (templateList_)
        reloadKeepingRow(*templateList_);
}

} // namespace qz::voucher
