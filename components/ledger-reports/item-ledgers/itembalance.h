#pragma once
// The item balance sheet (核算项目余额表): the layout of its result grid and
// its run. The run calls the item balance procedure once for every used
// period key of the range and turns each item it returns into one line of 25
// columns, then closes the period with a "合计" line:
//   0 year, 1 period (two digits), 2 item id, 3 account id, 4 and 5 empty
//   (0 to 5 hidden), 6 year "," period, 7 item code, 8 item name, then four
//   groups of four amounts (transaction, base currency on the debit side,
//   transaction, base currency on the credit side): 9-12 opening balance,
//   13-16 the period's debit and credit, 17-20 the year's, 21-24 closing
//   balance. A balance goes to the side of its base-currency sign (0 to the
//   credit side), the transaction-currency amount with it.
// Odd columns 9 to 23 (transaction currency) show for a foreign currency
// only.
#include "platform/db/connection.h"
#include "platform/decimal/decimal.h"

#include <QColor>
#include <QString>
#include <functional>

namespace qz::ui {
class ListGrid;
}

namespace qz::ledger {

inline constexpr int kItemBalanceCols = 25;
// The fill of the "合计" lines.
inline const QColor kItemTotalFill(232, 232, 150);

// The grid as designed, before any run: widths, alignments, formats, the
// hidden key columns and the design texts of row 0.
void designItemBalanceGrid(ui::ListGrid& grid);

// The template id of a currency's layout: 30 for all currencies in the base
// currency (0) and the base currency (1), 31 for any other currency.
short itemBalanceTemplateId(qint64 currencyId);

// Cuts the grid down to its header and lays the header out for the currency
// (setGridHeader): two fixed rows with the transaction-currency columns
// hidden (30), or three with them shown (31). Answers the template id.
short layoutItemBalanceGrid(ui::ListGrid& grid, qint64 currencyId);

// One row of the procedure: base (f) and transaction (y) amounts of the
// opening balance (0), the period's debit (1) and credit (2), the year's
// debit (3) and credit (4).
struct ItemBalanceRecord {
    QString itemId; // empty for a vanished item
    QString itemNumber;
    QString itemName;
    Decimal f[5];
    Decimal y[5];
    Decimal closing() const { return f[0] + f[1] - f[2]; }
};

// The tab-separated line of a record for the period key and account.
QString itemBalanceLine(const ItemBalanceRecord& r, int periodKey, qint64 accountId);

// What a run is asked for.
struct ItemBalanceChoice {
    int startKey = 0; // year * 100 + period
    int endKey = 0;
    qint64 accountId = 0;
    qint64 currencyId = 0;
    qint64 itemClassId = 0;
    bool includeUnposted = false; // "包括未过账凭证"
    bool hideZeroBalance = false; // "余额为零不显示"
    QString filter;               // the filter text (itemledgers.h)
};

// Runs the report into the grid (which holds its header): one procedure call
// per used key; each returned row, after beforeLine, becomes a line unless
// hideZeroBalance leaves out a zero base-currency closing balance; a period
// that returned rows gets its "合计" line, the sums of its own lines. Then
// the amount cells holding "0" are emptied. Answers the lines added, totals
// included. Throws DbError; lines added before an error stay.
int runItemBalance(db::Connection& conn, const ItemBalanceChoice& choice, ui::ListGrid& grid,
                   const std::function<void()>& beforeLine = {});

} // namespace qz::ledger
