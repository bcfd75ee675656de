/*
 * Lists the accounts of one item period by period, appending to a grid whose header is already
 * laid out. With the roll-up, the account codes of a period are gathered first, so that each line
 * can be marked as part of the total or as already contained in an ancestor's line.
 * addItemFiguresPeriod shows both kinds but sums only the first.
 */
#include "components/ledger-reports/item-ledgers/itemdetail.h"

#include "components/ledger-reports/shared/periodkeys.h"
#include "database/procedures/item-ledgers/itemledgers.h"
#include "platform/ui/listgrid.h"

namespace qz::ledger {

namespace {

// Whether the account code of a row has an ancestor among the codes.
bool hasAncestorAmong(const QString& code, const QStringList& codes)
{
    // An empty code never counts as an ancestor.
    for (const QString& other : codes)
        if (!other.isEmpty() && database::itemledgers::isAncestorCode(other, code))
            return true;
    return false;
}

} // namespace

short itemDetailTemplateId(qint64 currencyId)
{
    return foreignItemLayout(currencyId) ? 36 : 35;
}

int runItemDetail(db::Connection& conn, const ItemDetailChoice& choice, ui::ListGrid& grid,
                  const std::function<void()>& beforeLine)
{
    const QString itemId = QString::number(choice.itemId);
    int added = 0;
    try {
        for (const PeriodKey& key : usedPeriodKeys(choice.startKey, choice.endKey)) {
            // Matched by position, and not in the order of sp_WQ_hsxmBal: the currency directly
            // follows the period, and the item and the roll-up flag stand before the filter.
            const db::ProcResult result = conn.call(
                QStringLiteral("sp_WQ_hsxmDetail"),
                {qlonglong(key.year()), qlonglong(key.period()), choice.currencyId,
                 qlonglong(choice.includeUnposted ? 1 : 0), choice.itemClassId, choice.itemId,
                 qlonglong(choice.rollUp ? 1 : 0), choice.filter});
            if (result.resultSets.isEmpty())
                continue;
            const db::Recordset& rs = result.resultSets.first();
            // All codes of the period are needed before the first line is made, because an
            // ancestor may come after its descendant in the rows.
            QStringList codes;
            if (choice.rollUp)
                for (int row = 0; row < rs.count(); ++row)
                    codes << rs.text(row, QStringLiteral("fAccountIdNumber"));
            added += addItemFiguresPeriod(
                grid, key.key, rs,
                [&](int row) {
                    ItemFigures r;
                    r.key2 = QString::number(rs.toInt64(row, QStringLiteral("fItemId")));
                    r.key3 = itemId;
                    r.code = rs.text(row, QStringLiteral("fAccountIdNumber"));
                    r.name = rs.text(row, QStringLiteral("fAccountIdName"));
                    // If 1001 with 100 is the ancestor of 1001.01 with 60 and 1001.02 with 40, all
                    // three lines appear but only 1001 is summed, so the total is 100 and not 200.
                    r.inTotal = !choice.rollUp || !hasAncestorAmong(r.code, codes);
                    readItemFigures(rs, row, r);
                    return r;
                },
                false, beforeLine);
        }
    } catch (const DecimalOverflow&) {
        throw db::DbError(db::kCommandFailed, QStringLiteral("金额超出允许的范围，核算项目明细表没有生成完。"));
    }
    blankZeroItemFigures(grid);
    // When no line was added the last row belongs to the header, which must not become current.
    if (grid.rows() > grid.fixedRows())
        grid.setRow(grid.rows() - 1);
    return added;
}

} // namespace qz::ledger
