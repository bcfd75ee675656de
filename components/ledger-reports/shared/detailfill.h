#pragma once
// What every filler of the detail-ledger window runs: the detail ledger of
// one account, or of one account narrowed to an accounting item or an item
// combination, over a range of periods or of dates, through the procedures
// sp_WQ_AccountDetail (item) and sp_WQ_AccountDetail1 (combination), its
// records turned into rows as they arrive (shared/detailrows.h). The
// detail-ledger query and every drill-down into the detail ledger describe
// their run with a DetailRequest; the detail-ledger window lays itself out
// and fills itself from it (detail/frmresult2.h).
#include "platform/db/connection.h"

#include <QDate>
#include <QString>
#include <functional>

namespace qz::ui {
class ListGrid;
}

class QWidget;

namespace qz::database {
struct DetailLine;
}

namespace qz::ledger {

using DetailRecord = database::DetailLine;

struct DetailRequest {
    qint64 accountId = 0;
    // The item filter: an item (sp_WQ_AccountDetail) or an item combination
    // (sp_WQ_AccountDetail1); 0 filters nothing.
    enum class ItemKind { Item, Combination } itemKind = ItemKind::Item;
    qint64 itemId = 0;
    qint64 currencyId = 0; // 0 all currencies in the base currency, 1 the base currency
    QString currencyName;  // "人民币(RMB)", "综合本位币"
    QString accountLabel;  // code "--" full name
    QString itemLabel;     // item name "(" code ")"; shorter than 3 characters: none
    // Period mode: the keys (year * 100 + period); date mode: the two days.
    bool byDate = false;
    int firstKey = 0;
    int lastKey = 0;
    QDate fromDate;
    QDate toDate;
    bool includeUnposted = false; // "包括未过账凭证"
    // False: the rows as the procedure gives them, the opening's debit and
    // credit side by side and no running balance (the balance cells empty).
    bool runningBalance = true;
};

// The subtitle line: "科目：" account " 币别：" currency, and " 核算项目："
// item when the item label has 3 characters or more.
QString detailSubtitle(const DetailRequest& r);

// The period key of a day: the finance period that holds it, else its year
// and calendar month. Throws DbError.
int dayPeriodKey(db::Connection& conn, const QDate& day);

// The account, item and labels of a ledger result row whose hidden cells
// hold 2 the account id, 3 code "--" name, 4 the item key ("A" + item id:
// an item; otherwise an item combination id, 0 for none) and 5 the item
// text. False, with the message shown, when the key is no number.
bool rowDetailTarget(const ui::ListGrid& grid, int row, qint64 accountId, DetailRequest& r, QWidget* parent);

// Runs the request's procedure once (all eight parameters; in date mode the
// period keys are those of the two days) and hands each record to `each` as
// it arrives. Throws DbError, also what `each` throws.
void readDetailRecords(db::Connection& conn, const DetailRequest& r, const std::function<void(const DetailRecord&)>& each);

// Runs the request's procedure and appends a row per record to the grid,
// which holds its header rows; then empties the "0" amount cells and makes
// the last row current. The procedure runs once (in date mode with the
// period keys of the two days), or, for a parent account over several
// periods on a server that shares one state of the set between
// connections, once for the first period and once for each of a few
// stretches of the others, read ahead on connections of their own over
// that state: the same records. Answers the number of rows appended.
// Throws DbError; the rows appended before an error stay.
int runDetailLedger(db::Connection& conn, const DetailRequest& r, ui::ListGrid& grid);

} // namespace qz::ledger
