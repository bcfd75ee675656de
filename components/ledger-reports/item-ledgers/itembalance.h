#pragma once
// The item balance sheet (核算项目余额表): its run for one account and one
// item class. The run calls the item balance procedure once for every used
// period key of the range and turns each item it returns into one line of
// the item figures grid (itemfigures.h; keys: item id, account id; code and
// name of the item), closing each period with its "合计" line.
#include "components/ledger-reports/item-ledgers/itemfigures.h"

#include <QString>
#include <optional>

namespace qz::ledger {

// The id of the account with this code (letter case aside; the lowest id
// when codes repeat so); nothing when no account has it. Throws db::DbError.
std::optional<qint64> accountIdByCode(db::Connection& conn, const QString& code);

// The template id of a currency's layout: 30 for all currencies in the base
// currency (0) and the base currency (1), 31 for any other currency.
short itemBalanceTemplateId(qint64 currencyId);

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
