#pragma once
// The quantity-amount general ledger (数量金额总账): the layout of its result
// grid, its lines and its query. The query runs the quantity-amount procedure
// once for every used period key of the chosen range and adds one grid line
// per record, columns 0 to 28:
//   0 the item id of a per-item record (else 0), 1 code "--" name, 2 the
//   account id (all three hidden), 3 the code (empty on an item line), 4 the
//   name or the item text, 5 "year,period", 6 the unit; 7-11 the opening
//   (quantity, unit price, direction, transaction currency, base currency),
//   12-14 the period's debit and 15-17 its credit, 18-20 and 21-23 the
//   year's, each as quantity, transaction currency, base currency; 24-28 the
//   closing like the opening.
#include "components/ledger-reports/shared/periodkeys.h"
#include "platform/db/connection.h"
#include "platform/decimal/decimal.h"
#include "platform/ui/listgrid.h"

#include <QString>
#include <functional>
#include <optional>

namespace qz::ui {
class ListGrid;
}

namespace qz::ledger {

// Reads the decimals of quantities and unit prices (tblSystemInfo codes 63
// and 64; 2 when the set has none) into the library's gQtyDecimals and
// gPriceDecimals. Throws DbError.
void readQtyDecimals(db::Connection& conn);

// "#,###" and, with decimals above 0, "." and that many "#".
using ui::quantityFormat;

// |amount| ÷ quantity rounded to `decimals` places, ties to the even digit,
// as text; empty when the quantity is missing or 0.
QString unitPriceText(const Decimal& amount, const std::optional<Decimal>& quantity, int decimals);

// The grid as designed, before any run: 29 columns of 900 twips, two header
// rows, columns 0 to 2 hidden.
void designQtyLedgerGrid(ui::ListGrid& grid);

// Resets the grid to its two header rows and lays them out for the currency
// and the decimals: base label "金额" for the base currency (1), "本位币"
// otherwise; the transaction-currency columns shown for a foreign currency
// only. Answers the template id: 50 (base), 51 (foreign), 52 (0, all in
// base currency).
short layoutQtyLedgerGrid(ui::ListGrid& grid, qint64 currencyId, int qtyDecimals, int priceDecimals);

// One record of the quantity-amount procedures, as the query reads it: the
// fifteen figures (quantity, transaction currency, base currency of the
// opening, period debit and credit, year debit and credit); nullopt for NULL.
struct QtyLedgerRecord {
    qint64 accountId = 0;
    QString accountNumber;
    QString accountName;
    qint64 detailId = 0;
    qint64 hsItemId = 0;
    QString measureName;
    QString itemName;
    std::optional<Decimal> qty[5], a[5], b[5];
};

// The tab-separated line of a record.
QString qtyLedgerLine(const QtyLedgerRecord& r, const PeriodKey& key, bool itemsByClass, int priceDecimals);

// Whether the record has neither quantity nor amount in the period (fQty2 …
// fB3 all 0 or missing).
bool withoutMovement(const QtyLedgerRecord& r);

struct QtyLedgerChoice {
    int startYear = 0;
    int startPeriod = 0;
    int endYear = 0;
    int endPeriod = 0;
    qint64 currencyId = 0;
    bool includeUnposted = false; // "包括未过账凭证"
    bool multiLevel = false;      // "按科目多级汇总"
    bool itemRows = false;        // "显示核算项目明细"
    bool itemsByClass = false;    // "核算项目分类显示": sp_WQ_QtyAmountSum, else sp_WQ_QtyAmountSum1
    bool movementOnly = false;    // "无发生额不显示"
    int priceDecimals = 2;
    QString accountFilter;        // the filter window's addMainSql
};

// Runs the report into the grid (which holds its two header rows): one
// procedure call per used key, a line per record with a grey top border
// where a new account begins, then the "0" cells of columns 7 to 28 emptied.
// perRecord is called before each record. Answers the number of lines
// added; the last line added is the current row. Throws DbError; the lines
// added before an error stay.
int runQtyLedger(db::Connection& conn, const QtyLedgerChoice& choice, ui::ListGrid& grid,
                 const std::function<void(const PeriodKey&)>& perRecord = {});

} // namespace qz::ledger
