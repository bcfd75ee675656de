#include "components/voucher/entry/vouchergrid.h"

#include "components/voucher/entry/daxie.h"
#include "components/voucher/mdlmain.h"
#include "components/voucher/entry/voucheramounts.h"
#include "platform/decimal/decimalsum.h"
#include "platform/ui/entrygrid.h"
#include "platform/ui/listgrid.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/totalsstrip.h"
#include "platform/ui/twips.h"

#include <QResizeEvent>
#include <QTableView>
#include <algorithm>
#include <exception>

namespace qz::voucher {

namespace {

const QColor kRed(255, 0, 0);
const QColor kBlack(0, 0, 0);
const QColor kLockedBack(244, 244, 217);

const QString kNegative = QStringLiteral("-1");

// Typing limits of the number cells: 99,999,999.99.
const Decimal kMaxAmount = Decimal::fromUnits(99999999990000LL);
// The totals hold sums of many lines.
const Decimal kMaxTotal = Decimal::fromUnits(9000000000000000000LL);

bool isZeroText(const QString& text)
{
    const auto v = Decimal::parse(text.trimmed());
    return !v || v->isZero();
}

void showError(ui::EntryGrid& grid, const std::exception& e)
{
    ui::critical(&grid, state().gTitle, QString::fromUtf8(e.what()));
}

} // namespace

bool isAmountColumn(int col)
{
    return col == kColDebit || col == kColCredit;
}

bool otherAmountBlocks(const ui::EntryGrid& grid, int col, int row)
{
    return isAmountColumn(col) && !isZeroText(grid.text(col == kColDebit ? kColCredit : kColDebit, row));
}

void openColumnPicker(ui::EntryGrid& grid, VoucherLineResolver& lines)
{
    const int col = grid.activeCol();
    try {
        switch (col) {
        case kColExp: lines.getExpInfo(col); break;
        case kColAccount: lines.getAccountInfo(col); break;
        case kColCurrency: lines.getCurrencyInfo(col); break;
        case kColUnit: lines.getMeasureUnitInfo(grid.activeRow()); break;
        default: break;
        }
    } catch (const std::exception& e) {
        showError(grid, e);
    }
}

void lineKeyDown(ui::EntryGrid& grid, VoucherLineResolver& lines, int& key)
{
    if (key == Qt::Key_Backspace) {
        if (otherAmountBlocks(grid, grid.activeCol(), grid.activeRow()))
            key = 0;
    } else if (key == Qt::Key_F7) {
        openColumnPicker(grid, lines);
    }
}

void openDropDownPicker(ui::EntryGrid& grid, VoucherLineResolver& lines, int col)
{
    try {
        if (col == kColExp)
            lines.getExpInfo(col);
        else if (col == kColAccount)
            lines.getAccountInfo(col);
    } catch (const std::exception& e) {
        showError(grid, e);
    }
}

void swapLineAmounts(ui::EntryGrid& grid, int col, int row)
{
    const QString debit = grid.text(kColDebit, row);
    grid.setText(kColDebit, row, grid.text(kColCredit, row));
    grid.setText(kColCredit, row, debit);
    grid.setActiveCell(col == kColDebit ? kColCredit : kColDebit, row);
}

void setLineAmounts(ui::EntryGrid& grid, int col, int row, LineRules rules)
{
    const auto cell = rules == LineRules::Template ? &AmountCell::typed : &AmountCell::of;
    LineAmounts line;
    line.unitGroup = grid.text(kColUnitGroup, row);
    line.currencyId = grid.storedId(kColCurrency, row);
    line.side = grid.text(kColDC, row);
    line.rate = cell(grid.text(kColRate, row));
    line.amountFor = cell(grid.text(kColAmountFor, row));
    line.price = cell(grid.text(kColPrice, row));
    line.qty = cell(grid.text(kColQty, row));
    line.debit = cell(grid.text(kColDebit, row));
    line.credit = cell(grid.text(kColCredit, row));
    for (const AmountWrite& w : deriveAmounts(col, line, rules))
        grid.setText(w.col, row, w.text);
}

void markAmountSign(ui::EntryGrid& grid, int col, int row, bool negative)
{
    grid.setStoredCode(col, row, negative ? kNegative : QStringLiteral("0"));
    grid.setTextColor(col, row, negative ? kRed : kBlack);
}

VoucherGrid::VoucherGrid(ui::EntryGrid& grid, ui::TotalsStrip& totals, VoucherLineResolver& lines, QObject* parent)
    : QObject(parent), grid_(grid), totals_(totals), lines_(lines)
{
    setUp();
    connect(&grid_, &ui::EntryGrid::editChange, this, &VoucherGrid::editChange);
    connect(&grid_, &ui::EntryGrid::comboDropDown, this, &VoucherGrid::comboDropDown);
    connect(&grid_, &ui::EntryGrid::keyDown, this, &VoucherGrid::keyDown);
    connect(&grid_, &ui::EntryGrid::keyPress, this, &VoucherGrid::keyPress);
    connect(&grid_, &ui::EntryGrid::leaveCell, this, &VoucherGrid::leaveCell);
    connect(&grid_, &ui::EntryGrid::gotFocus, this, &VoucherGrid::gotFocus);
}

void designEntryGrid(ui::EntryGrid& grid)
{
    grid.setColumnCount(kVoucherGridColumns);
    grid.setRowCount(kVoucherGridRows);
    grid.setHeaderRowHeight(kVoucherHeaderHeight);
    grid.setDefaultRowHeight(kVoucherRowHeight);
    grid.setLockColor(kLockedBack);
    grid.setMessageTitle(state().gTitle);

    struct Design {
        int col;
        const char* caption;
        double width; // characters; 0: the grid's default
    };
    static const Design kShown[] = {
        {kColRowHeader, "", 2.37},  {kColExp, "摘要", kExpChars}, {kColAccount, "科目", kAccountChars},
        {kColCurrency, "币别", 6},  {kColRate, "汇率", 10},       {kColAmountFor, "原币金额", 12},
        {kColUnit, "单位", 6},      {kColPrice, "单价", 11},      {kColQty, "数量", 11},
        {kColDebit, "借方", 13.75}, {kColCredit, "贷方", 14.83},
    };
    for (const Design& d : kShown) {
        if (d.col != kColRowHeader)
            grid.setHeaderText(d.col, QString::fromUtf8(d.caption));
        if (d.width > 0)
            grid.setColumnWidthChars(d.col, d.width);
    }
    grid.setColumnTag(kColAccount, QString::number(kLookupAccount));
    grid.setColumnTag(kColCurrency, QString::number(kLookupCurrency));
    grid.setColumnTag(kColUnit, QString::number(kLookupUnit));
}

void refreshVoucherList(VoucherListLink& link)
{
    link.find();
    ui::ListGrid& list = link.listGrid();
    const int row = link.notedRow(), top = link.notedTopRow();
    if (row < list.rows())
        list.setRow(row);
    if (top < list.rows() - 1)
        list.setTopRow(top);
}

void VoucherGrid::setUp()
{
    using ui::CellType;
    designEntryGrid(grid_);
    grid_.setColumnType(kColExp, CellType::dropDown());
    grid_.setColumnType(kColAccount, CellType::dropDown());
    grid_.setColumnType(kColRate, CellType::number(8, 0, kMaxAmount));
    grid_.setColumnType(kColAmountFor, CellType::number(2, -kMaxAmount, kMaxAmount));
    grid_.setColumnType(kColPrice, CellType::number(2, 0, kMaxAmount));
    grid_.setColumnType(kColQty, CellType::number(2, -kMaxAmount, kMaxAmount));
    // Absolute values: the sign is the cell's marker, flipped with "-".
    grid_.setColumnType(kColDebit, CellType::number(2, 0, kMaxAmount));
    grid_.setColumnType(kColCredit, CellType::number(2, 0, kMaxAmount));
    // Resolving an account shows columns 3 to 8; the rest stay hidden.
    for (int c = kColCurrency; c <= kVoucherGridColumns; ++c)
        grid_.setColumnHidden(c, !isAmountColumn(c));

    totals_.follow(&grid_);
    totals_.setColumnType(kColDebit, CellType::number(2, 0, kMaxTotal));
    totals_.setColumnType(kColCredit, CellType::number(2, 0, kMaxTotal));
    // The capital numerals run on under the (always empty) account column of
    // the strip; what still does not fit is elided, the whole text in the tip.
    totals_.view()->setSpan(0, kColExp - 1, 1, 2);
    totals_.setTipProvider([this](int col, int) {
        return col == kColExp || col == kColAccount ? totals_.text(kColExp, 1) : QString();
    });

    // The explanation and the account take the width the other columns leave.
    grid_.view()->viewport()->installEventFilter(this);
    connect(&grid_, &ui::EntryGrid::columnHiddenChanged, this, [this](int) { fitColumns(); });
}

void VoucherGrid::fitColumns()
{
    QWidget* viewport = grid_.view()->viewport();
    if (fitting_ || viewport->width() <= 0)
        return;
    const QTableView& view = *grid_.view();
    int others = 0;
    for (int c = kColCurrency; c <= kVoucherGridColumns; ++c)
        if (!grid_.isColumnHidden(c))
            others += view.columnWidth(c - 1);
    const int charWidth = grid_.fontMetrics().averageCharWidth();
    const auto pixels = [charWidth](double chars) { return int(chars * charWidth + 8.5); };
    // A pixel or two is kept free: widths go through twips and back.
    const int spare = viewport->width() - others - 2;
    const int exp = std::max(pixels(kMinExpChars), int(spare * kExpChars / (kExpChars + kAccountChars)));
    const int account = std::max(pixels(kMinAccountChars), spare - exp);
    const int dpi = grid_.logicalDpiX();
    fitting_ = true;
    grid_.setColumnWidth(kColExp, ui::pixelsToTwips(exp, dpi));
    grid_.setColumnWidth(kColAccount, ui::pixelsToTwips(account, dpi));
    fitting_ = false;
}

bool VoucherGrid::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Resize && watched == grid_.view()->viewport()) {
        const auto* e = static_cast<QResizeEvent*>(event);
        if (e->size().width() != e->oldSize().width())
            fitColumns();
    }
    return QObject::eventFilter(watched, event);
}

void VoucherGrid::setPriceDecimals(int places)
{
    grid_.setColumnType(kColPrice, ui::CellType::number(places, 0, kMaxAmount));
}

void VoucherGrid::setQuantityDecimals(int places)
{
    grid_.setColumnType(kColQty, ui::CellType::number(places, -kMaxAmount, kMaxAmount));
}

void VoucherGrid::setReadOnly(bool on)
{
    grid_.setReadOnly(on);
}

bool VoucherGrid::isReadOnly() const
{
    return grid_.isReadOnly();
}

Decimal VoucherGrid::signedAmount(int col, int row) const
{
    const Decimal v = grid_.value(col, row);
    return grid_.storedCode(col, row) == kNegative ? -v : v;
}

// ---------------------------------------------------------------- typing

void VoucherGrid::editChange(int col, int row)
{
    if (state().gVoucherLoading == 1)
        return;
    switch (col) {
    case kColRate:
    case kColAmountFor:
    case kColPrice:
    case kColQty:
    case kColDebit:
    case kColCredit:
        // A rate, an amount, a price or a quantity may have written the
        // debit or the credit: both totals and the capital numerals always
        // follow the lines.
        setDataRelation(col, row);
        refreshTotals();
        break;
    default:
        break;
    }
}

void VoucherGrid::refreshTotals()
{
    setSumCell(kColDebit);
    setSumCell(kColCredit);
}

void VoucherGrid::setDataRelation(int col, int row)
{
    setLineAmounts(grid_, col, row, LineRules::Voucher);
}

void VoucherGrid::setSumCell(int col)
{
    // A stored voucher may hold lines of up to 10^12 each: the total is kept
    // wider than one amount.
    DecimalSum sum;
    for (int r = 1; r <= grid_.lastDataRow(); ++r) {
        const QString text = grid_.text(col, r).trimmed();
        if (text.isEmpty())
            continue;
        const DecimalSum v = DecimalSum::parse(text).value_or(DecimalSum());
        if (grid_.storedCode(col, r) == kNegative)
            sum -= v;
        else
            sum += v;
    }
    totals_.setText(col, 1, sum.abs().toString(2));
    markAmountSign(totals_, col, 1, sum.isNegative());

    // The capital numerals while the voucher balances with a non-zero total:
    // the two totals alike in sign and in their text of two places.
    const QString debit = totals_.text(kColDebit, 1);
    const QString debitMark = totals_.storedCode(kColDebit, 1);
    const std::optional<DecimalSum> d = DecimalSum::parse(debit);
    if (debitMark == totals_.storedCode(kColCredit, 1) && d && !d->isZero()
        && debit == totals_.text(kColCredit, 1)) {
        totals_.setText(kColExp, 1, QStringLiteral("合计：") + daxie(debit, &grid_));
        totals_.setTextColor(kColExp, 1, debitMark == kNegative ? kRed : kBlack);
    } else {
        totals_.setText(kColExp, 1, QString());
    }
}

// ---------------------------------------------------------------- pickers and keys

void VoucherGrid::comboDropDown(int col, int)
{
    openDropDownPicker(grid_, lines_, col);
}

void VoucherGrid::keyDown(int& key, Qt::KeyboardModifiers)
{
    lineKeyDown(grid_, lines_, key);
}

void VoucherGrid::keyPress(int& ch)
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

// Space: the two amounts change places (their sign markers stay with the
// cells), the cursor goes to the other amount and both totals follow.
void VoucherGrid::swapAmounts(int col, int row)
{
    swapLineAmounts(grid_, col, row);
    setSumCell(kColDebit);
    setSumCell(kColCredit);
}

// "-": a non-zero amount changes sign; on an empty or zero amount the key is dropped.
void VoucherGrid::flipSign(int col, int row, int& ch)
{
    const QString text = grid_.text(col, row);
    if (isZeroText(text)) {
        ch = 0;
        return;
    }
    const QString mark = grid_.storedCode(col, row);
    if (mark == kNegative || mark.isEmpty() || mark == QLatin1String("0")) {
        markAmountSign(grid_, col, row, mark != kNegative);
        grid_.setText(col, row, text);
        grid_.view()->viewport()->update();
    }
    setSumCell(col);
}

// ---------------------------------------------------------------- leaving a cell

namespace {

void showStoredCode(ui::EntryGrid& g, int col, int row)
{
    g.setText(col, row, g.storedCode(col, row));
}

// Empties the currency text and code and the texts of columns 4 to 8.
void clearAccountDependents(ui::EntryGrid& g, int row)
{
    g.setText(kColCurrency, row, QString());
    g.setStoredCode(kColCurrency, row, QString());
    for (int c = kColRate; c <= kColQty; ++c)
        g.setText(c, row, QString());
}

void copyPreviousExplanation(ui::EntryGrid& g, int row)
{
    const QString above = g.text(kColExp, row - 1);
    if (!above.trimmed().isEmpty() && g.text(kColExp, row).trimmed().isEmpty())
        g.setText(kColExp, row, above);
}

void resolveLeftCell(const LineLeave& on, int col, int row, int newCol, int newRow, bool& cancel)
{
    ui::EntryGrid& g = on.grid;
    const short kind = lookupKindOf(g, col);
    if (kind == 0) {
        if (row != newRow && !on.lines.checkEntryQtyAmount(row, newRow))
            cancel = true;
        // An explanation may be any text; a library code becomes its text.
        if (col == kColExp && on.explanationCodes)
            on.lines.checkNumber(kLookupExplanation, g.text(col, row), col, row, newCol);
        return;
    }
    const QString text = g.text(col, row);
    if (!text.isEmpty() && !on.lines.checkNumber(kind, text, col, row, newCol)) {
        g.setStoredId(col, row, QString());
        g.setStoredCode(col, row, QString());
        on.rejected = text;
        if (col == kColAccount)
            clearAccountDependents(g, row);
        ui::warn(&g, state().gTitle, g.text(col, 0) + QStringLiteral("录入错误!"));
        cancel = true;
        return;
    }
    if (row != newRow && !on.lines.checkEntryQtyAmount(row, newRow))
        cancel = true;
}

} // namespace

short lookupKindOf(const ui::EntryGrid& grid, int col)
{
    return grid.columnTag(col).toShort();
}

void showActiveCode(ui::EntryGrid& grid)
{
    const int col = grid.activeCol(), row = grid.activeRow();
    // A code typed before the focus went elsewhere has no stored code yet:
    // it stays, to be resolved when the cursor leaves the cell.
    if (lookupKindOf(grid, col) != 0 && !grid.storedCode(col, row).isEmpty())
        showStoredCode(grid, col, row);
}

void leaveLineCell(const LineLeave& on, int col, int row, int newCol, int newRow, bool& cancel)
{
    ui::EntryGrid& g = on.grid;
    // The focus goes to another control: nothing is resolved now.
    if (newCol == -1 || newRow == -1)
        return;
    // An empty row always follows the row entered.
    if (newRow >= g.rowCount() - 1)
        g.insertRows(g.rowCount() + 1);
    if (g.isReadOnly())
        return;
    if (g.rowCount() == newRow + 10) {
        g.insertRows(g.rowCount() + 1);
        g.setRowHeight(g.rowCount(), kVoucherAddedRowHeight);
    }
    // A line is entered only when every line above it has an account.
    for (int r = 1; r < newRow; ++r) {
        if (g.text(kColAccount, r).trimmed().isEmpty()) {
            cancel = true;
            if (lookupKindOf(g, col) != 0)
                showStoredCode(g, col, row);
            return;
        }
    }
    if (on.copyExplanation && newRow > 1 && state().gCopyPrevExp == 1)
        copyPreviousExplanation(g, newRow);

    if (g.text(col, row).trimmed().isEmpty()) {
        g.clearCell(col, row);
        if (isAmountColumn(col))
            g.setTextColor(col, row, kBlack); // no marker, no red
        if (col == kColAccount)
            clearAccountDependents(g, row);
    }
    // The same refused text a second time is kept without a message.
    if (!on.rejected.isEmpty() && on.rejected.compare(g.text(col, row), Qt::CaseInsensitive) == 0) {
        on.rejected.clear();
        cancel = true;
        return;
    }
    // In a code cell the user edits the code.
    if (lookupKindOf(g, newCol) != 0)
        showStoredCode(g, newCol, newRow);

    try {
        resolveLeftCell(on, col, row, newCol, newRow, cancel);
    } catch (const std::exception& e) {
        ui::critical(&g, state().gTitle, QString::fromUtf8(e.what()));
    }
}

void VoucherGrid::leaveCell(int col, int row, int newCol, int newRow, bool& cancel)
{
    leaveLineCell({grid_, lines_, rejected_, true}, col, row, newCol, newRow, cancel);
}

void VoucherGrid::gotFocus()
{
    showActiveCode(grid_);
}

// ---------------------------------------------------------------- closing

void VoucherGrid::formUnload()
{
    if (state().gOpenFromList != 1 || !list_)
        return;
    refreshVoucherList(*list_);
}

} // namespace qz::voucher
