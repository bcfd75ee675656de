#pragma once
// The trial balance (试算平衡表): the layout of its result grid and its
// query. One procedure call for the chosen period writes one grid row per
// record and a "合计" row over the first-level (or, leaf accounts only, the
// leaf) account rows. Columns 0 to 13:
//   0 year, 1 period (the filter's texts), 2 the account id, 3 fDetailId,
//   4 fLevel, 5 fMX (1 a leaf), all hidden; 6 code, 7 name (an item row:
//   the item); 8/9 opening debit/credit, 10/11 the period's debit/credit,
//   12/13 closing debit/credit.
// Every cell holds text; an amount is the text of its decimal value.
#include "platform/db/connection.h"
#include "platform/decimal/decimal.h"

#include <QString>

namespace qz::ui {
class ListGrid;
}

namespace qz::ledger {

// The grid as designed: 14 columns, 0 to 5 hidden.
void designTrialBalanceGrid(ui::ListGrid& grid);
// Cuts the grid back to its two header rows and writes their captions.
void layoutTrialBalanceGrid(ui::ListGrid& grid);

struct TrialBalanceChoice {
    QString yearText;   // as the filter window shows it
    QString periodText;
    qint64 currencyId = 0;
    bool includeUnposted = false; // "包括未过账凭证"
    bool itemRows = false;        // "显示核算项目明细"
    bool itemsByClass = false;    // "核算项目分类显示": sp_WQ_SXBalance, else sp_WQ_SXBalance1
    bool leavesOnly = false;      // "只显示明细科目": the totals over the leaf rows
    QString accountFilter;        // the filter window's addMainSql
};

// The outcome of a run: the data rows written and, when there were any,
// whether the closing debit and credit totals are equal.
struct TrialBalanceOutcome {
    int rows = 0;
    bool balanced = true;
};

// Runs the report into the grid (which holds its header rows). Throws
// DbError; the rows written before an error stay.
TrialBalanceOutcome runTrialBalance(db::Connection& conn, const TrialBalanceChoice& choice, ui::ListGrid& grid);

} // namespace qz::ledger
