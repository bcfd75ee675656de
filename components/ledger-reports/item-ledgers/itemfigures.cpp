/*
 * Lays out the item figures grid and turns procedure rows into its lines. The design is set once;
 * layoutItemFiguresGrid then has to run before each report, since it clears the old lines and
 * builds the header for the currency. addItemFiguresPeriod appends one period and its total,
 * adding up the very text that itemFiguresLine wrote, and blankZeroItemFigures comes last. Header,
 * lines, sums and hidden columns all rest on one column order, so a change to it must be made in
 * each of them.
 */
#include "components/ledger-reports/item-ledgers/itemfigures.h"

#include "components/ledger-reports/shared/balancecells.h"
#include "components/ledger-reports/shared/gridlook.h"
#include "components/ledger-reports/shared/periodkeys.h"
#include "platform/ui/listgrid.h"

namespace qz::ledger {

namespace {

// The amounts form four groups of four columns: debit in transaction and base currency, then
// credit in the same two. Odd columns are therefore transaction amounts, even ones base amounts.
constexpr int kFirstAmount = 9;
constexpr int kLastAmount = 24;

// The procedure's fields of the base and transaction amounts, in the order
// of ItemFigures.
const char* const kBase[5] = {"fJ1", "fJ2", "fD2", "fJ3", "fD3"};
// Entry g of both arrays must mean the same figure: 0 the opening balance, 1 and 2 the period's
// debit and credit, 3 and 4 the year's.
const char* const kTransaction[5] = {"fYJ1", "fYJ2", "fYD2", "fYJ3", "fYD3"};

Decimal money(const db::Recordset& rs, int row, const char* field)
{
    const QString name = QString::fromLatin1(field);
    try {
        return rs.toDecimal(row, name);
    } catch (const DecimalOverflow&) {
        // Converted here, where the field name is still known, so that the message can name it.
        throw db::DbError(db::kCommandFailed, QStringLiteral("字段 %1 的数值超出金额的范围。").arg(name));
    }
}

Decimal absolute(const Decimal& d)
{
    return d.isNegative() ? -d : d;
}

// The four cells of a balance: debit side when the base amount is above 0,
// else the credit side with absolute values.
void balanceSides(const Decimal& base, const Decimal& transaction, QString* cells)
{
    // Only one pair is written, so the caller's cells must start empty. Base 120 with transaction
    // 20 fills the debit pair with 20 and 120; base -50 with transaction -7 fills the credit pair
    // with 7 and 50. A zero base amount goes to the credit side.
    if (base > Decimal()) {
        cells[0] = amountText(transaction);
        cells[1] = amountText(base);
    } else {
        cells[2] = amountText(absolute(transaction));
        cells[3] = amountText(absolute(base));
    }
}

void outline(ui::ListGrid& grid, int row)
{
    grid.setCellBorder({row, 0, row, grid.cols() - 1}, kLedgerGrey, ui::BorderBottom | ui::BorderInnerVertical);
}

} // namespace

void designItemFiguresGrid(ui::ListGrid& grid)
{
    grid.setCols(kItemFiguresCols);
    grid.setFixedRows(1);
    grid.setRows(1);
    const int widths[9] = {660, 585, 900, 510, 450, 615, 900, 1275, 1290};
    const int openingWidths[4] = {900, 1125, 540, 1170};
    static const char* const design[kItemFiguresCols] = {
        "年份", "期间", "科目内部ID", "fDetailID", "科目代码,名称", "核算项目代码,名称", "期间", "科目代码", "科目名称",
        "期初", "期初", "期初", "期初", "本期", "本期", "本期", "本期", "本年累计", "本年累计", "本年累计", "本年累计",
        "期末余额", "期末余额", "期末余额", "期末余额"};
    for (int c = 0; c < kItemFiguresCols; ++c) {
        // Column 10 takes openingWidths[1], 1125; the amount columns from 13 on are all 900 wide.
        grid.setColWidth(c, c < 9 ? widths[c] : c < 13 ? openingWidths[c - 9] : 900);
        // The hidden columns 0 to 5 still carry data: year, period and the two keys of a line.
        grid.setColHidden(c, c <= 5);
        grid.setFixedAlignment(c, c == 0 || c == 2 ? ui::Align::LeftCenter : ui::Align::CenterCenter);
        if (c == 6)
            grid.setColAlignment(c, ui::Align::CenterCenter);
        else if (c == 7 || c == 8)
            grid.setColAlignment(c, ui::Align::LeftCenter);
        else if (c >= kFirstAmount)
            grid.setColAlignment(c, ui::Align::RightCenter);
        grid.setColFormat(c, c >= kFirstAmount ? kMoneyFormat : QString());
        grid.setText(0, c, QString::fromUtf8(design[c]));
    }
}

bool foreignItemLayout(qint64 currencyId)
{
    return currencyId != 0 && currencyId != 1;
}

void layoutItemFiguresGrid(ui::ListGrid& grid, qint64 currencyId, bool lastTwoOutlined)
{
    const bool foreign = foreignItemLayout(currencyId);
    const int headerRows = foreign ? 3 : 2;
    // Down to the header first: every line of the previous run goes.
    grid.setRows(1);
    grid.setFixedRows(1);
    // The rows are added before they are fixed, so that the header rows exist by then.
    grid.setRows(headerRows);
    grid.setFixedRows(headerRows);
    for (int r = 0; r < headerRows; ++r) {
        // Row 1 is merged only in the foreign layout, where each debit or credit title fills two
        // neighbouring cells.
        grid.setMergeRow(r, r == 0 || (foreign && r == 1));
        for (int c = 6; c < kItemFiguresCols; ++c)
            grid.setText(r, c, QString());
    }
    static const char* const fixedTitles[3] = {"期间", "项目代码", "项目名称"};
    // The same title goes into every header row, so that the merged column shows it as one tall
    // cell.
    for (int c = 6; c <= 8; ++c) {
        for (int r = 0; r < headerRows; ++r)
            grid.setText(r, c, QString::fromUtf8(fixedTitles[c - 6]));
        grid.setMergeCol(c, true);
    }
    static const char* const groups[4] = {"期初余额", "本期发生", "本年发生", "期末余额"};
    for (int g = 0; g < 4; ++g) {
        // Groups start at columns 9, 13, 17 and 21.
        const int first = kFirstAmount + 4 * g;
        for (int k = 0; k < 4; ++k)
            grid.setText(0, first + k, QString::fromUtf8(groups[g]));
        if (foreign) {
            for (int k = 0; k < 4; ++k) {
                grid.setText(1, first + k, k < 2 ? QStringLiteral("借方") : QStringLiteral("贷方"));
                grid.setText(2, first + k, k % 2 == 0 ? QStringLiteral("原币") : QStringLiteral("本位币"));
            }
        } else {
            // Only the second and fourth column of a group get a title, as the other two are
            // hidden below in this layout.
            grid.setText(1, first + 1, QStringLiteral("借方"));
            grid.setText(1, first + 3, QStringLiteral("贷方"));
        }
    }
    // Steps through the odd columns 9 to 23. The call also shows them again, which a foreign run
    // needs after a base-currency one.
    for (int c = kFirstAmount; c <= kLastAmount; c += 2)
        grid.setColHidden(c, !foreign);
    // With three header rows the flag leaves out row 0; with two rows the loop starts at 0 either
    // way.
    for (int r = lastTwoOutlined ? headerRows - 2 : 0; r < headerRows; ++r)
        grid.setCellBorder({r, 0, r, grid.cols() - 1}, kLedgerGrey,
                           ui::BorderLeft | ui::BorderTop | ui::BorderRight | ui::BorderInnerVertical);
}

void readItemFigures(const db::Recordset& rs, int row, ItemFigures& into)
{
    for (int g = 0; g < 5; ++g) {
        into.f[g] = money(rs, row, kBase[g]);
        into.y[g] = money(rs, row, kTransaction[g]);
    }
}

QString itemFiguresLine(const ItemFigures& r, int periodKey)
{
    const PeriodKey key = splitPeriodKey(periodKey);
    QString cells[kItemFiguresCols];
    cells[0] = key.yearText;
    cells[1] = key.periodText;
    cells[2] = r.key2;
    cells[3] = r.key3;
    // The visible period text: key 202403 gives "2024,3".
    cells[6] = key.yearText + QLatin1Char(',') + QString::number(key.period());
    cells[7] = r.code;
    cells[8] = r.name;
    balanceSides(r.f[0], r.y[0], cells + 9);
    for (int g = 1; g <= 4; ++g) {
        // 13/14 period debit, 15/16 period credit, 17/18 year debit, 19/20 year credit.
        const int col = 13 + 2 * (g - 1);
        cells[col] = amountText(r.y[g]);
        cells[col + 1] = amountText(r.f[g]);
    }
    // The transaction closing is opening plus period debit minus period credit, so 100, 30 and 50
    // give 80; the year's amounts do not enter. Which side it lands on is decided by the base
    // closing alone.
    balanceSides(r.closing(), r.y[0] + r.y[1] - r.y[2], cells + 21);
    QString line = cells[0];
    for (int c = 1; c < kItemFiguresCols; ++c) {
        line += QLatin1Char('\t');
        line += cells[c];
    }
    return line;
}

int addItemFiguresPeriod(ui::ListGrid& grid, int periodKey, const db::Recordset& rs,
                         const std::function<ItemFigures(int row)>& toFigures, bool hideZeroBalance,
                         const std::function<void()>& beforeLine)
{
    if (rs.count() == 0)
        return 0; // a period without figures adds nothing, not even its total
    int added = 0;
    // The period's sums, column by column, of the lines it shows.
    Decimal sums[kItemFiguresCols];
    bool summed = false;
    for (int i = 0; i < rs.count(); ++i) {
        // Called for every returned row, also for one that is then left out.
        if (beforeLine)
            beforeLine();
        const ItemFigures figures = toFigures(i);
        // A line left out here is missing from the total too. Only the base closing is tested, so
        // an item with movements that cancel out disappears as well.
        if (hideZeroBalance && figures.closing().isZero())
            continue;
        const QString line = itemFiguresLine(figures, periodKey);
        grid.addItem(line);
        outline(grid, grid.rows() - 1);
        ++added;
        summed = true;
        if (!figures.inTotal)
            continue;
        // Summing the cells keeps the sides apart: a debit closing of 100 and a credit closing of
        // 30 give totals of 100 and 30, not a net 70.
        const QStringList cells = line.split(QLatin1Char('\t'));
        for (int c = kFirstAmount; c <= kLastAmount; ++c)
            if (!cells.at(c).isEmpty())
                sums[c] += Decimal::parse(cells.at(c)).value_or(Decimal());
    }
    // Without a line to add up, the cells stay empty.
    QString total = QStringLiteral("\t\t\t\t\t\t合计\t\t");
    // The text so far has eight tabs, which puts the caption in column 6 and ends at column 8; a
    // tab before each amount then leads to column 24. If every row was left out, the total line is
    // still added.
    for (int c = kFirstAmount; c <= kLastAmount; ++c) {
        total += QLatin1Char('\t');
        if (summed)
            total += amountText(sums[c]);
    }
    grid.addItem(total);
    const int row = grid.rows() - 1;
    outline(grid, row);
    grid.setCellBackColor({row, 0, row, grid.cols() - 1}, kItemTotalFill);
    return added + 1;
}

void blankZeroItemFigures(ui::ListGrid& grid)
{
    // Only cells reading exactly "0" are emptied, so 10 keeps its digits. The key columns are not
    // visited, and an item id of 0 stays.
    for (int c = kFirstAmount; c <= kLastAmount; ++c)
        grid.clearExact(c, QStringLiteral("0"));
}

} // namespace qz::ledger
