/*
 * Turns the rows of one stored procedure call into ledger lines with running balances and unit
 * prices. designQtyDetailGrid sets the fixed look once, and layoutQtyDetailGrid then adapts
 * captions, hidden columns and formats to the currency of each page. fillQtyDetail works in three
 * passes: it appends the lines while carrying the balances from row to row, then computes prices
 * from the finished cells, and last empties the zero cells. The column numbers are shared by all
 * of these routines, so a moved column has to be changed in each.
 */
#include "components/ledger-reports/quantity-ledgers/qtydetail.h"

#include "components/ledger-reports/quantity-ledgers/qtyledger.h"
#include "components/ledger-reports/shared/balancecells.h"
#include "components/ledger-reports/shared/detailfill.h"
#include "components/ledger-reports/shared/detailrows.h"
#include "components/ledger-reports/shared/gridlook.h"
#include "database/procedures/ledgers/ledgerfilter.h"
#include "platform/decimal/decimal.h"
#include "platform/ui/listgrid.h"

#include <QColor>

namespace qz::ledger {

namespace {

// Also the size of the width, caption and cell arrays, whose positions are the grid's column
// numbers.
constexpr int kCols = 23;
// Background of the opening and total lines; voucher lines keep the grid's own.
const QColor kFigureRowBack(255, 255, 218);

Decimal abs(const Decimal& d)
{
    return d.isNegative() ? -d : d;
}

// The cell's number; an empty cell counts 0.
Decimal cellNumber(const ui::ListGrid& grid, int row, int col)
{
    // Text that does not parse as a number counts 0 as well.
    return Decimal::parse(grid.text(row, col)).value_or(Decimal());
}

// amount ÷ quantity, "0" when the quantity is "0" or empty.
QString price(const ui::ListGrid& grid, int row, int amountCol, int qtyCol)
{
    // Both operands are read back from the cells, so the line must already be in the grid. Amount
    // 150 over quantity 4 gives 37.5. The zero test also keeps the division from ever meeting a
    // zero divisor.
    const Decimal q = cellNumber(grid, row, qtyCol);
    if (q.isZero())
        return QStringLiteral("0");
    return amountText(cellNumber(grid, row, amountCol) / q);
}

} // namespace

void designQtyDetailGrid(ui::ListGrid& grid)
{
    grid.setCols(kCols);
    grid.setFixedRows(2);
    grid.setRows(2);
    const int widths[kCols] = {900, 900, 900, 1275, 1290, 1185, 1230, 900, 1125, 900, 900, 900,
                               900, 900, 900, 900, 900, 900, 900, 900, 900, 900, 900};
    // layoutQtyDetailGrid overwrites these captions from column 3 on, so only those of the three
    // hidden columns last.
    const char* row0[kCols] = {"年份", "期间", "科目内部ID", "日期", "凭证字号", "摘要", "汇率", "借方原币",
                               "借方金额", "贷方原币", "贷方金额", "", "", "", "", "", "", "", "", "", "", "", ""};
    for (int c = 0; c < kCols; ++c) {
        grid.setColWidth(c, widths[c]);
        grid.setText(0, c, QString::fromUtf8(row0[c]));
        grid.setColHidden(c, c <= 2);
        grid.setFixedAlignment(c, ui::Align::CenterCenter);
    }
    grid.setColAlignment(3, ui::Align::CenterCenter);
    grid.setColAlignment(4, ui::Align::LeftCenter);
    grid.setColAlignment(5, ui::Align::LeftCenter);
    grid.setColAlignment(6, ui::Align::RightCenter);
    for (int c : {7, 8, 9, 10, 19, 20, 21, 22})
        grid.setColAlignment(c, ui::Align::RightCenter);
    grid.setColAlignment(17, ui::Align::CenterCenter);
    grid.setColAlignment(18, ui::Align::LeftCenter);
    for (int c : {7, 8, 9, 10, 21, 22})
        grid.setColFormat(c, kMoneyFormat);
}

short layoutQtyDetailGrid(ui::ListGrid& grid, qint64 currencyId, int qtyDecimals, int priceDecimals)
{
    grid.setFixedRows(2);
    grid.setRows(2);
    // 0 and 1 both show base-currency amounts only; any other id counts as a foreign currency.
    const bool foreign = currencyId != 0 && currencyId != 1;
    const QString base = currencyId == 1 ? QStringLiteral("金额") : QStringLiteral("本位币");
    const QString captions[kCols] = {QString(),
                                     QString(),
                                     QString(),
                                     QStringLiteral("日期"),
                                     QStringLiteral("凭证字号"),
                                     QStringLiteral("摘要"),
                                     QStringLiteral("汇率"),
                                     QStringLiteral("单位"),
                                     QStringLiteral("数量"),
                                     QStringLiteral("单价"),
                                     QStringLiteral("原币"),
                                     base,
                                     QStringLiteral("单位"),
                                     QStringLiteral("数量"),
                                     QStringLiteral("单价"),
                                     QStringLiteral("原币"),
                                     base,
                                     QStringLiteral("方向"),
                                     QStringLiteral("计量单位"),
                                     QStringLiteral("数量"),
                                     QStringLiteral("单价"),
                                     QStringLiteral("原币"),
                                     base};
    for (int c = 3; c < kCols; ++c)
        grid.setText(1, c, captions[c]);
    // Columns 3 to 6 carry the same caption in both header rows, so that the column merge below
    // can join the two cells into one.
    for (int c = 3; c <= 6; ++c)
        grid.setText(0, c, captions[c]);
    // The repeated captions form the merged bands 7-11, 12-16 and 17-22 in row 0.
    for (int c = 7; c < kCols; ++c)
        grid.setText(0, c, c <= 11 ? QStringLiteral("借方") : c <= 16 ? QStringLiteral("贷方") : QStringLiteral("余额"));
    grid.setMergeRow(0, true);
    for (int c = 3; c <= 6; ++c)
        grid.setMergeCol(c, true);
    // The flag is set both ways, so the rate and transaction-currency columns come back when a
    // foreign page follows a base-currency one.
    for (int c : {6, 10, 15, 21})
        grid.setColHidden(c, !foreign);
    grid.setColHidden(18, true);
    for (int c : {10, 11, 15, 16})
        grid.setColFormat(c, kMoneyFormat);
    for (int c : {8, 13})
        grid.setColFormat(c, quantityFormat(qtyDecimals));
    for (int c : {9, 14, 20})
        grid.setColFormat(c, quantityFormat(priceDecimals));
    borderHeaderRows(grid);
    return qtyDetailTemplateId(currencyId);
}

short qtyDetailTemplateId(qint64 currencyId)
{
    return currencyId == 1 ? 60 : currencyId == 0 ? 62 : 61;
}

QString qtyDetailTitle(const QString& account, const QString& currency, const QString& item)
{
    QString t = QStringLiteral("科目：") + account + QStringLiteral(" 币别：") + currency;
    if (!item.isEmpty())
        t += QStringLiteral(" 核算项目：") + item;
    return t;
}

int fillQtyDetail(db::Connection& conn, const QtyDetailRequest& q, ui::ListGrid& grid)
{
    namespace lf = database::ledgerfilter;
    grid.setRows(grid.fixedRows());
    // Date mode needs both days; with only one of them set the request's period keys are used.
    const bool byDate = q.fromDate && q.toDate;
    const int firstKey = byDate ? dayPeriodKey(conn, *q.fromDate) : q.firstKey;
    const int lastKey = byDate ? dayPeriodKey(conn, *q.toDate) : q.lastKey;
    const QString fragment = byDate ? lf::voucherFilterText(*q.fromDate, *q.toDate, q.includeUnposted)
                                    : lf::voucherFilterText(firstKey, lastKey, q.includeUnposted);
    // The arguments go by position. In date mode the fragment holds the exact days while the two
    // keys name the periods around them, so both are passed.
    const db::ProcResult result =
        conn.call(QStringLiteral("sp_WQ_QtyAmountDetail"),
                  {fragment, qlonglong(q.currencyId), qlonglong(q.itemId), qlonglong(q.accountId),
                   qlonglong(firstKey), qlonglong(lastKey), qlonglong(q.includeUnposted ? 1 : 0)});
    const int lastCol = kCols - 1;
    int added = 0;
    if (!result.resultSets.isEmpty()) {
        const db::Recordset& rs = result.resultSets.first();
        // Running quantity, transaction-currency and base-currency balances. They live outside the
        // loop because each voucher row builds on the row before it, which makes the order of the
        // result rows significant.
        Decimal Q, Y, M;
        try {
            for (int r = 0; r < rs.count(); ++r) {
                const int type = rs.toInt(r, QStringLiteral("fType"));
                const Decimal qty = rs.toDecimal(r, QStringLiteral("fqty")), qty1 = rs.toDecimal(r, QStringLiteral("fqty1"));
                const Decimal ybjf = rs.toDecimal(r, QStringLiteral("fYBJF")), ybdf = rs.toDecimal(r, QStringLiteral("fYBDF"));
                const Decimal jf = rs.toDecimal(r, QStringLiteral("fJF")), df = rs.toDecimal(r, QStringLiteral("fDF"));
                const QString unit = rs.text(r, QStringLiteral("fUnitname"));
                QString cells[kCols];
                cells[0] = QStringLiteral("0");
                cells[2] = QString::number(q.accountId);
                cells[5] = rs.text(r, QStringLiteral("fExp"));
                if (type == 0) {
                    // The opening adds its two fields where voucher rows subtract, so a credit
                    // opening has to arrive negative: fJF 0 and fDF -300 give M = -300, shown as
                    // "贷" with 300.
                    Q = qty + qty1;
                    Y = ybjf + ybdf;
                    M = jf + df;
                    // The period's first day of the finance calendar.
                    cells[3] = dayText(rs.toDate(r, QStringLiteral("fDate3")));
                } else if (type == 1) {
                    // A non-zero fJF alone makes the row a debit. The row has one quantity for
                    // either side, so its sign in the balance follows from this: from Q = 10, a
                    // debit of 4 gives 14 and a credit of 3 after it gives 11.
                    const bool debit = !jf.isZero();
                    Q = debit ? Q + qty : Q - qty;
                    Y += ybjf - ybdf;
                    M += jf - df;
                    cells[0] = rs.text(r, QStringLiteral("finterid"));
                    cells[3] = dayText(rs.toDate(r, QStringLiteral("fDate")));
                    cells[4] = rs.text(r, QStringLiteral("fKeyname")) + QLatin1Char('-') + rs.text(r, QStringLiteral("fNum"));
                    cells[6] = amountText(rs.toDecimal(r, QStringLiteral("fRate")));
                    if (debit) {
                        cells[7] = unit;
                        cells[8] = amountText(abs(qty));
                        cells[10] = amountText(ybjf);
                        cells[11] = amountText(jf);
                    } else {
                        cells[12] = unit;
                        cells[13] = amountText(qty);
                        cells[15] = amountText(ybdf);
                        cells[16] = amountText(abs(df));
                    }
                } else {
                    // The period's last day of the finance calendar.
                    cells[3] = dayText(rs.toDate(r, QStringLiteral("fDate4")));
                    // A total row fills both sides at once, taking the debit quantity from fqty
                    // and the credit quantity from fqty1. It leaves Q, Y and M alone, so its
                    // balance cells repeat the balance reached so far.
                    cells[7] = unit;
                    cells[8] = amountText(qty);
                    cells[10] = amountText(ybjf);
                    cells[11] = amountText(jf);
                    cells[12] = unit;
                    cells[13] = amountText(abs(qty1));
                    cells[15] = amountText(ybdf);
                    cells[16] = amountText(abs(df));
                }
                // The direction follows the base-currency balance alone, whatever the signs of the
                // quantity and the transaction-currency balance.
                cells[17] = M > Decimal() ? QStringLiteral("借") : M < Decimal() ? QStringLiteral("贷") : QStringLiteral("平");
                // An opening with a zero base balance shows "平" and leaves its balance cells
                // empty, even if a quantity is left.
                if (type != 0 || !M.isZero()) {
                    // Balances are shown without sign because column 17 tells the side: M = -300
                    // with Q = -10 reads "贷", 10 and 300. Only a debit opening keeps the signs of
                    // its quantity and transaction-currency balance.
                    const bool asIs = type == 0 && M > Decimal();
                    cells[19] = amountText(asIs ? Q : abs(Q));
                    cells[21] = amountText(asIs ? Y : abs(Y));
                    cells[22] = amountText(asIs ? M : abs(M));
                }
                QStringList line;
                for (const QString& c : cells)
                    line << c;
                // The cells are joined in column order, one tab between columns, so empty cells
                // must stay in the line to keep the later ones in place.
                grid.addItem(line.join(QLatin1Char('\t')));
                ++added;
                // addItem appends, so the new line is the last row.
                const int row = grid.rows() - 1;
                grid.setRow(row);
                grid.setCellBorder({row, 0, row, lastCol}, kLedgerGrey, ui::BorderBottom | ui::BorderInnerVertical);
                if (type != 1)
                    grid.setCellBackColor({row, 0, row, lastCol}, kFigureRowBack);
            }
            // Unit prices: from the transaction-currency amounts for a
            // foreign currency, else from the base-currency amounts.
            const bool foreign = q.currencyId != 0 && q.currencyId != 1;
            // A separate pass over the finished lines, since price reads the amount and quantity
            // cells. In a foreign currency, column 9 is column 10 over column 8; otherwise it is
            // column 11 over column 8.
            for (int row = grid.fixedRows(); row < grid.rows(); ++row) {
                grid.setText(row, 9, price(grid, row, foreign ? 10 : 11, 8));
                grid.setText(row, 14, price(grid, row, foreign ? 15 : 16, 13));
                const QString balancePrice = price(grid, row, foreign ? 21 : 22, 19);
                // Column 20 lies outside the range emptied at the end, so a zero price is not
                // written in the first place.
                if (balancePrice != QLatin1String("0"))
                    grid.setText(row, 20, balancePrice);
            }
        } catch (const DecimalOverflow&) {
            // Turns an overflow in the sums or prices into the error type callers already handle.
            // The throw also skips the clearing of zeros below.
            throw db::DbError(db::kCommandFailed, QStringLiteral("数值超出允许的范围，数量金额明细账没有生成完。"));
        }
    }
    // Has to follow the price pass, which writes "0" into columns 9 and 14. Zeros in the balance
    // columns stay visible.
    for (int c = 8; c <= 16; ++c)
        grid.clearExact(c, QStringLiteral("0"));
    return added;
}

} // namespace qz::ledger
