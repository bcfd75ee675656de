#pragma once
// The item general ledger (核算项目分类总账): the layout of its result grid
// and its run for one accounting item. The run calls the item-ledger
// procedure once for every used period key of the range and turns each
// account it returns into a block of three rows, "期初余额", "本期合计" and
// "本年累计", columns 0 to 14:
//   0 the key's year, 1 the account id, 2 the item id, 3 code "--" name,
//   4 "0" (no item narrowing for the drill-down), 5 the code and 6 the name
//   on the block's first row, 7 the summary, 8/9 debit (transaction / base
//   currency), 10/11 credit, 12 direction, 13/14 balance (transaction /
//   base currency).
// Columns 0 to 4 are hidden keys; 8, 10 and 13 show for a foreign currency
// only.
#include "platform/db/connection.h"
#include "platform/decimal/decimal.h"

#include <QStringList>

namespace qz::ui {
class ListGrid;
}

namespace qz::ledger {

inline constexpr int kItemLedgerCols = 15;

// The grid as designed, before any run.
void designItemLedgerGrid(ui::ListGrid& grid);

// The template id of a currency's layout: 55 for all currencies in the base
// currency (0) and the base currency (1), 56 for any other currency.
short itemLedgerTemplateId(qint64 currencyId);

// Cuts the grid down to its header and lays the header out for the currency:
// one row with the transaction-currency columns hidden (55), or two rows,
// merged, with them shown (56). Answers the template id.
short layoutItemLedgerGrid(ui::ListGrid& grid, qint64 currencyId);

// One record of the item-ledger procedure: the base (f) and transaction (y)
// figures of A opening, B period debit, C period credit, D year debit, E
// year credit.
struct ItemLedgerRecord {
    int year = 0;
    qint64 accountId = 0;
    QString accountNumber;
    QString accountName;
    Decimal f[5];
    Decimal y[5];
};

// The three tab-separated lines of a record's block; itemId goes into
// column 2.
QStringList itemLedgerBlock(const ItemLedgerRecord& r, const QString& itemId);

// What a run is asked for.
struct ItemLedgerChoice {
    int startKey = 0; // year * 100 + period
    int endKey = 0;
    bool includeUnposted = false;
    qint64 currencyId = 0;
    qint64 itemClassId = 0;
    qint64 itemId = 0;
    QString accountFilter; // the account-code bounds (itemledgers.h)
};

// Runs the report into the grid (which holds its header): one procedure call
// per used key, blocks appended as they come, outlined; then the debit and
// credit cells holding "0" emptied and the last row made current. Answers
// the number of rows added. Throws DbError; rows added before an error stay.
int runItemLedger(db::Connection& conn, const ItemLedgerChoice& choice, ui::ListGrid& grid);

} // namespace qz::ledger
