/*
 * Builds the balance sheet of one account over a range of periods, appending to a grid whose
 * header is already laid out. Each period is one procedure call; its rows go to
 * addItemFiguresPeriod, which calls back for the figures of each row and writes the lines and the
 * total. Errors leave as DbError, whether they come from the database or from the arithmetic.
 */
#include "components/ledger-reports/item-ledgers/itembalance.h"

#include "components/ledger-reports/shared/periodkeys.h"
#include "platform/ui/listgrid.h"

namespace qz::ledger {

std::optional<qint64> accountIdByCode(db::Connection& conn, const QString& code)
{
    // The code is a bound value, compared as every code look-up is.
    const db::Recordset rs = conn.query(QStringLiteral("SELECT fItemId FROM tblAccount WHERE lower(fNumber) = lower(?) "
                                                       "ORDER BY fItemId LIMIT 1"),
                                        {code});
    if (rs.isEmpty())
        return std::nullopt;
    return rs.toInt64(0, QStringLiteral("fItemId"));
}

short itemBalanceTemplateId(qint64 currencyId)
{
    // The grid header uses the same test, so the template and the number of header rows agree.
    return foreignItemLayout(currencyId) ? 31 : 30;
}

int runItemBalance(db::Connection& conn, const ItemBalanceChoice& choice, ui::ListGrid& grid,
                   const std::function<void()>& beforeLine)
{
    const QString accountId = QString::number(choice.accountId);
    int added = 0;
    try {
        for (const PeriodKey& key : usedPeriodKeys(choice.startKey, choice.endKey)) {
            // The values are matched by position, so their order has to follow the procedure's
            // parameters. Key 202403 is passed as year 2024 and period 3.
            const db::ProcResult result =
                conn.call(QStringLiteral("sp_WQ_hsxmBal"),
                          {qlonglong(key.year()), qlonglong(key.period()), choice.accountId, choice.currencyId,
                           choice.itemClassId, qlonglong(choice.includeUnposted ? 1 : 0), choice.filter});
            if (result.resultSets.isEmpty())
                continue;
            const db::Recordset& rs = result.resultSets.first();
            added += addItemFiguresPeriod(
                grid, key.key, rs,
                [&](int row) {
                    ItemFigures r;
                    const QString id = QStringLiteral("fitemid");
                    // A vanished item: id 0, empty code and name.
                    r.key2 = rs.isNull(row, id) ? QStringLiteral("0") : QString::number(rs.toInt64(row, id));
                    r.key3 = accountId;
                    r.code = rs.text(row, QStringLiteral("fItemNumber"));
                    r.name = rs.text(row, QStringLiteral("fItemName"));
                    readItemFigures(rs, row, r);
                    return r;
                },
                choice.hideZeroBalance, beforeLine);
        }
    } catch (const DecimalOverflow&) {
        // An overflowing field already arrives as a DbError from readItemFigures, so this handler
        // is for overflow in the closing balance and the sums.
        throw db::DbError(db::kCommandFailed, QStringLiteral("金额超出允许的范围，核算项目余额表没有生成完。"));
    }
    // One pass over the finished grid covers item lines and totals of all periods; after an error
    // it is skipped and the zeros stay.
    blankZeroItemFigures(grid);
    return added;
}

} // namespace qz::ledger
