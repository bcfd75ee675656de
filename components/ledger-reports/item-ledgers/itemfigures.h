#pragma once
// The result grid of the item balance sheet and the item detail report: 25
// columns, one line per item (or account) and period, and a "合计" line
// closing each period:
//   0 year, 1 period (two digits), 2 and 3 the line's keys (the balance
//   sheet: item id, account id; the detail report: account id, item id), 4
//   and 5 empty (0 to 5 hidden), 6 year "," period, 7 code, 8 name, then
//   four groups of four amounts (transaction, base currency on the debit
//   side, transaction, base currency on the credit side): 9-12 opening
//   balance, 13-16 the period's debit and credit, 17-20 the year's, 21-24
//   closing balance. A balance goes to the side of its base-currency sign (0
//   to the credit side), the transaction-currency amount with it.
// Odd columns 9 to 23 (transaction currency) show for a foreign currency
// only. The header has two rows (base-currency layout) or three (foreign).
#include "platform/db/connection.h"
#include "platform/decimal/decimal.h"

#include <QColor>
#include <QString>
#include <functional>

namespace qz::ui {
class ListGrid;
}

namespace qz::ledger {

inline constexpr int kItemFiguresCols = 25;
// The fill of the "合计" lines.
inline const QColor kItemTotalFill(232, 232, 150);

// The grid as designed, before any run: widths, alignments, formats, the
// hidden key columns and the design texts of row 0.
void designItemFiguresGrid(ui::ListGrid& grid);

// Whether a currency gets the foreign-currency layout: any id but 0 (all
// currencies in the base currency) and 1 (the base currency).
bool foreignItemLayout(qint64 currencyId);

// Cuts the grid down to its header and lays the header out for the currency:
// two fixed rows with the transaction-currency columns hidden, or three with
// them shown. The grey outline goes round every header row, or with
// lastTwoOutlined only round the last two.
void layoutItemFiguresGrid(ui::ListGrid& grid, qint64 currencyId, bool lastTwoOutlined = false);

// One row of a procedure: base (f) and transaction (y) amounts of the
// opening balance (0), the period's debit (1) and credit (2), the year's
// debit (3) and credit (4).
struct ItemFigures {
    QString key2; // columns 2 and 3
    QString key3;
    QString code;
    QString name;
    Decimal f[5];
    Decimal y[5];
    bool inTotal = true; // added into the period's "合计"
    Decimal closing() const { return f[0] + f[1] - f[2]; }
};

// The figures of a procedure row (fJ1, fYJ1, fJ2, fD2, fYJ2, fYD2, fJ3, fD3,
// fYJ3, fYD3). Throws DbError for an amount out of range.
void readItemFigures(const db::Recordset& rs, int row, ItemFigures& into);

// The tab-separated line of a row for the period key.
QString itemFiguresLine(const ItemFigures& r, int periodKey);

// One period of a run: for every row of the record set, after beforeLine,
// the line of toFigures(row) (left out when hideZeroBalance and the base
// closing balance is 0), outlined; then, when the record set had rows, the
// "合计" line: the column sums of the period's lines (those inTotal),
// filled. Answers the lines added.
int addItemFiguresPeriod(ui::ListGrid& grid, int periodKey, const db::Recordset& rs,
                         const std::function<ItemFigures(int row)>& toFigures, bool hideZeroBalance,
                         const std::function<void()>& beforeLine);

// After the last period: the amount cells holding "0" emptied.
void blankZeroItemFigures(ui::ListGrid& grid);

} // namespace qz::ledger
