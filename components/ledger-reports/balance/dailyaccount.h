#pragma once
// The daily account report (科目日报表): the layout of its result grid and its
// query. One procedure call for the chosen day writes one grid row per
// record; no total row. Columns 0 to 16:
//   0 the account id, 1 the day, 2 empty (hidden); 3 code, 4 name (an item
//   row: four blanks and the item); 5-7 the balance before the day (side,
//   transaction, base currency); 8-11 the day's debit and credit
//   (transaction, base); 12-14 the balance at the end of the day; 15/16 the
//   day's debit and credit line counts.
// Every cell holds text; an amount is the text of its decimal value.
#include "platform/db/connection.h"

#include <QDate>
#include <QString>

namespace qz::ui {
class ListGrid;
}

namespace qz::ledger {

// The grid as designed: 17 columns, 0 to 2 hidden.
void designDailyAccountGrid(ui::ListGrid& grid);

// Cuts the grid back to its two header rows and lays them out for the
// currency: the transaction-currency columns 6, 8, 10 and 13 only for a
// foreign currency (not 0 or 1). Answers the template id: 15 or 16.
short layoutDailyAccountGrid(ui::ListGrid& grid, qint64 currencyId);

struct DailyAccountChoice {
    QDate day;
    qint64 currencyId = 0;
    bool includeUnposted = false; // "包括未过账凭证"
    bool itemRows = false;        // "包括核算项目明细"
    bool itemsByClass = false;    // "核算项目分类显示": sp_WQ_dailyAccount, else sp_WQ_dailyAccount2
    bool hideZeroBalance = false; // "余额为零不显示"
    QString accountFilter;        // the filter window's addMainSql
};

// Runs the report into the grid (which holds its header rows). Answers the
// number of rows shown. Throws DbError; the rows written before an error
// stay.
int runDailyAccount(db::Connection& conn, const DailyAccountChoice& choice, ui::ListGrid& grid);

} // namespace qz::ledger
