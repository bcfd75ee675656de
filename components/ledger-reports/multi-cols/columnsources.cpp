/*
 * Answers, by SQL over the account and item tables, which account may head a definition and which
 * columns it can offer. A caller first resolves a typed code with findMainAccount, then uses the
 * returned id to list or test classes. The columns come either from the accounts below the stored
 * code or from the items of one class. Both column queries end in the same conversion, so their
 * results are interchangeable.
 */
#include "components/ledger-reports/multi-cols/columnsources.h"

#include "platform/db/connection.h"

namespace qz::ledger {

namespace {

QVector<MultiColsColumn> debitColumns(const db::Recordset& rs)
{
    QVector<MultiColsColumn> out;
    out.reserve(rs.count());
    for (int r = 0; r < rs.count(); ++r)
        out << MultiColsColumn{rs.toInt64(r, QStringLiteral("fItemId")), kDebitSide,
                               rs.text(r, QStringLiteral("fNumber")), rs.text(r, QStringLiteral("fName"))};
    return out;
}

} // namespace

std::optional<MainAccount> findMainAccount(db::Connection& c, const QString& code)
{
    // An account passes when fDetail is 0 or when it has a non-zero fDetailId; COALESCE makes a
    // NULL count as 0. Should several codes differ only in letter case, the lowest id wins.
    const db::Recordset rs = c.query(QStringLiteral("SELECT fItemId, fNumber, fDetailId FROM tblAccount "
                                                    "WHERE lower(fNumber) = lower(?) "
                                                    "AND (fDetail = 0 OR COALESCE(fDetailId, 0) <> 0) "
                                                    "ORDER BY fItemId LIMIT 1"),
                                     {code});
    if (rs.isEmpty())
        return std::nullopt;
    return MainAccount{rs.toInt64(0, QStringLiteral("fItemId")), rs.text(0, QStringLiteral("fNumber")),
                       rs.toInt64(0, QStringLiteral("fDetailId")) != 0};
}

QVector<ItemClassChoice> accountItemClasses(db::Connection& c, qint64 accountId)
{
    // The left join keeps an attached class in the list even when tblItemClass has no row for it.
    const db::Recordset rs = c.query(QStringLiteral("SELECT h.fItemClassId, k.fItemName FROM tblAccountHSDetail h "
                                                    "LEFT JOIN tblItemClass k ON k.fItemClassId = h.fItemClassId "
                                                    "WHERE h.fDetailId = ? ORDER BY h.fItemClassId"),
                                     {accountId});
    QVector<ItemClassChoice> out;
    for (int r = 0; r < rs.count(); ++r)
        out << ItemClassChoice{rs.toInt64(r, QStringLiteral("fItemClassId")), rs.text(r, QStringLiteral("fItemName"))};
    return out;
}

bool classAttached(db::Connection& c, qint64 accountId, qint64 classId)
{
    return !c.query(QStringLiteral("SELECT 1 AS x FROM tblAccountHSDetail WHERE fDetailId = ? AND fItemClassId = ? "
                                   "LIMIT 1"),
                    {accountId, classId})
                .isEmpty();
}

// Comparing one character more than the code, dot included, keeps neighbours out: for "1001" the
// first five characters must be "1001.", so "1001.01" and "1001.01.02" match while "10010" and
// "1001" itself do not.
QVector<MultiColsColumn> accountsBelow(db::Connection& c, const QString& code)
{
    // A substr test, not LIKE: codes may hold "_" or "%".
    return debitColumns(c.query(QStringLiteral("SELECT fItemId, fNumber, fName FROM tblAccount "
                                               "WHERE lower(substr(fNumber, 1, length(CAST(? AS TEXT)) + 1)) "
                                               "= lower(CAST(? AS TEXT) || '.') ORDER BY fNumber, fItemId"),
                                {code, code}));
}

QVector<MultiColsColumn> classItems(db::Connection& c, qint64 classId)
{
    return debitColumns(c.query(QStringLiteral("SELECT fItemId, fNumber, fName FROM tblItem WHERE fItemClassId = ? "
                                               "ORDER BY fNumber, fItemId"),
                                {classId}));
}

} // namespace qz::ledger
