#pragma once
// The item detail report (核算项目明细表): its run for one accounting item.
// The run calls the item detail procedure once for every used period key of
// the range and turns each account it returns into one line of the item
// figures grid (itemfigures.h; keys: account id, item id; code and name of
// the account), closing each period with its "合计" line. With the roll-up
// the procedure gives ancestor accounts lines of their own beside their
// descendants; the "合计" then adds only the lines of accounts without an
// ancestor among the period's lines, so no figure counts twice.
#include "components/ledger-reports/item-ledgers/itemfigures.h"

namespace qz::ledger {

// The template id of a currency's layout: 35 for all currencies in the base
// currency (0) and the base currency (1), 36 for any other currency.
short itemDetailTemplateId(qint64 currencyId);

// What a run is asked for.
struct ItemDetailChoice {
    int startKey = 0; // year * 100 + period
    int endKey = 0;
    qint64 currencyId = 0;
    qint64 itemClassId = 0;
    qint64 itemId = 0;
    bool includeUnposted = false; // "包括未过账凭证"
    bool rollUp = false;          // "汇总到上级科目"
    QString filter;               // the account filter text (itemledgers.h)
};

// Runs the report into the grid (which holds its header): one procedure call
// per used key; each returned row, after beforeLine, becomes a line; a period
// that returned rows gets its "合计" line. Then the amount cells holding "0"
// are emptied and the last line is made current. Answers the lines added,
// totals included. Throws DbError; lines added before an error stay.
int runItemDetail(db::Connection& conn, const ItemDetailChoice& choice, ui::ListGrid& grid,
                  const std::function<void()>& beforeLine = {});

} // namespace qz::ledger
