#include "components/voucher/templates/msvouchergrid.h"

#include "components/voucher/entry/accountline.h"
#include "components/voucher/entry/itemsubgrid.h"
#include "components/voucher/entry/vouchercolumns.h"
#include "components/voucher/entry/vouchergrid.h"
#include "components/voucher/entry/voucherlines.h"
#include "components/voucher/entry/voucherpickers.h"
#include "components/voucher/masters/masterdata.h"
#include "components/voucher/mdlmain.h"
#include "components/voucher/templates/msvoucheramounts.h"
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

bool isAmountColumn(int col)
{
    return col == kColDebit || col == kColCredit;
}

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

void MSVoucherGrid::showError(const std::exception& e)
{
    ui::critical(&grid_, state().gTitle, QString::fromUtf8(e.what()));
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
    if (col != kColAccount)
        return;
    try {
        getAccountInfo(col);
    } catch (const std::exception& e) {
        showError(e);
    }
}

// ---------------------------------------------------------------- keys

bool MSVoucherGrid::otherSideBlocks(int col, int row) const
{
    const TemplateCell other = TemplateCell::of(grid_.text(col == kColDebit ? kColCredit : kColDebit, row));
    return other.present && !other.value.isZero();
}

void MSVoucherGrid::keyDown(int& key, Qt::KeyboardModifiers)
{
    const int col = grid_.activeCol();
    if (key == Qt::Key_Backspace) {
        if (isAmountColumn(col) && otherSideBlocks(col, grid_.activeRow()))
            key = 0;
        return;
    }
    if (key != Qt::Key_F7)
        return;
    try {
        switch (col) {
        case kColExp: getExpInfo(col); break;
        case kColAccount: getAccountInfo(col); break;
        case kColCurrency: getCurrencyInfo(col); break;
        case kColUnit: getMeasureUnitInfo(grid_.activeRow()); break;
        default: break;
        }
    } catch (const std::exception& e) {
        showError(e);
    }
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
    if (otherSideBlocks(col, row))
        ch = 0;
}

// Space: the two amounts change places, each coloured by its sign, and the
// cursor goes to the other amount.
void MSVoucherGrid::swapAmounts(int col, int row)
{
    const QString debit = grid_.text(kColDebit, row);
    grid_.setText(kColDebit, row, grid_.text(kColCredit, row));
    grid_.setText(kColCredit, row, debit);
    for (int c : {kColDebit, kColCredit})
        grid_.setTextColor(c, row, TemplateCell::of(grid_.text(c, row)).value.isNegative() ? kRed : kBlack);
    grid_.setActiveCell(col == kColDebit ? kColCredit : kColDebit, row);
}

// "-" on a non-zero amount: its negative, red; a negative one turns positive,
// black. The key is answered here and goes no further, so the changed value
// stays as it is. On an empty or zero cell the key is the grid's (a negative
// number typed from its sign).
void MSVoucherGrid::flipSign(int col, int row, int& ch)
{
    const TemplateCell cell = TemplateCell::of(grid_.text(col, row));
    if (!cell.present || cell.value.isZero())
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
    TemplateLine line;
    line.quantity = isSet(grid_.text(kColUnitGroup, row), "0");
    line.foreign = isSet(grid_.storedId(kColCurrency, row), "1");
    line.debitSide = grid_.text(kColDC, row).trimmed() == QLatin1String("1");
    line.rate = TemplateCell::of(grid_.text(kColRate, row));
    line.amountFor = TemplateCell::of(grid_.text(kColAmountFor, row));
    line.price = TemplateCell::of(grid_.text(kColPrice, row));
    line.qty = TemplateCell::of(grid_.text(kColQty, row));
    line.debit = TemplateCell::of(grid_.text(kColDebit, row));
    line.credit = TemplateCell::of(grid_.text(kColCredit, row));
    for (const AmountWrite& w : deriveTemplateAmounts(col, line))
        grid_.setText(w.col, row, w.text);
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
