#pragma once
// The quantity-amount detail ledger (数量金额明细账) page of one account (or
// account and accounting item): the header of its grid and the filler that
// runs sp_WQ_QtyAmountDetail once and turns the rows into grid lines with
// running balances and unit prices. Both fillers of frmResult5 (the
// drill-down from the general ledger and the detail ledger's own run) use
// these routines. Columns 0 to 22:
//   0 the voucher id (0 on opening and total rows), 1 empty, 2 the account
//   id (all three hidden); 3 the date, 4 voucher word-number, 5 the
//   explanation, 6 the rate; 7-11 debit (unit, quantity, price, transaction
//   currency, amount), 12-16 credit the same; 17 the direction, 18 the unit
//   (hidden), 19 the balance quantity, 20 its price, 21 transaction-currency
//   and 22 base-currency balance.
#include "platform/db/connection.h"

#include <QDate>
#include <QString>
#include <optional>

namespace qz::ui {
class ListGrid;
}

namespace qz::ledger {

// The grid as designed: 23 columns, two header rows, 0 to 2 hidden.
void designQtyDetailGrid(ui::ListGrid& grid);

// The print template of a page in the currency: 60 the base currency (1),
// 61 a foreign currency, 62 all currencies in the base currency (0).
short qtyDetailTemplateId(qint64 currencyId);

// The header for a currency (0 all in base currency, 1 base, else that
// currency): row-1 captions, "借方", "贷方", "余额" over their columns, the
// rate and transaction-currency columns hidden for 0 and 1, the quantity and
// price formats. Cuts the grid back to its header rows. Answers the print
// template: 60 (base), 61 (foreign), 62 (0).
short layoutQtyDetailGrid(ui::ListGrid& grid, qint64 currencyId, int qtyDecimals, int priceDecimals);

// One page: an account, optionally narrowed to an accounting item, over a
// range of period keys or, in date mode, a range of days: the keys are then
// those of the finance periods that hold the two days (year and month of a
// day no period holds), so the openings and totals are whole periods of the
// set's own calendar.
struct QtyDetailRequest {
    qint64 accountId = 0;
    qint64 itemId = 0; // 0: the whole account
    qint64 currencyId = 0;
    int firstKey = 0; // period mode
    int lastKey = 0;
    std::optional<QDate> fromDate, toDate; // date mode
    bool includeUnposted = false;
};

// Runs the procedure into the grid (cut back to its header rows): one line
// per row, the balances, the unit prices (from the transaction-currency
// amounts for a foreign currency, else from the base-currency amounts), the
// "0" cells of columns 8 to 16 emptied. Answers the number of lines added.
// Throws DbError; the lines added before an error stay.
int fillQtyDetail(db::Connection& conn, const QtyDetailRequest& request, ui::ListGrid& grid);

// The title line: "科目：" account " 币别：" currency, and " 核算项目：" item
// when the page is of an item.
QString qtyDetailTitle(const QString& account, const QString& currency, const QString& item);

} // namespace qz::ledger
