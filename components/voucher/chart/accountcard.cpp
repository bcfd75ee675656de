/*
 * Supplies the account card with its drop-down lists, the classes its chooser offers and the
 * stored account it opens on, using SELECT queries alone. The list routines turn query rows into
 * ListRow values, and two of the lists add fixed entries in code. storedAccount joins three reads:
 * the account row, its item classes and the verdict of accountUsed. These run as separate queries
 * with no transaction here, so a caller needing one consistent picture must provide it.
 */
#include "components/voucher/chart/accountcard.h"

namespace qz::voucher {

QVector<ListRow> accountTypes(db::Connection& c)
{
    // COALESCE gives a type without a default side the value 0, which matches neither entry of
    // balanceSides (1 and -1).
    const db::Recordset rs = c.query(QStringLiteral(
        "SELECT fGroupId, fName, COALESCE(fDC, 0) AS fDC FROM tblAccountType WHERE fGroupId > 10 "
        "ORDER BY fTypeId, fGroupId"));
    QVector<ListRow> rows;
    for (int r = 0; r < rs.count(); ++r)
        rows.append({rs.text(r, QStringLiteral("fName")), rs.toInt(r, QStringLiteral("fGroupId")),
                     rs.toInt(r, QStringLiteral("fDC"))});
    return rows;
}

QVector<ListRow> balanceSides()
{
    return {{QStringLiteral("借"), 1, 0}, {QStringLiteral("贷"), -1, 0}};
}

QVector<ListRow> currencyChoices(db::Connection& c)
{
    // The fixed entry takes value 1, so the query below leaves out fItemId 1; otherwise two rows
    // would carry the same value.
    QVector<ListRow> rows{{QStringLiteral("不核算"), 1, 0}};
    const db::Recordset rs = c.query(QStringLiteral(
        "SELECT fItemId, fNumber, fName FROM tblCurrency WHERE fItemId <> 1 AND COALESCE(fIsLock, 0) = 0 "
        "ORDER BY fItemId"));
    for (int r = 0; r < rs.count(); ++r)
        rows.append({rs.text(r, QStringLiteral("fName")) + QLatin1Char('(') + rs.text(r, QStringLiteral("fNumber"))
                         + QLatin1Char(')'),
                     rs.toInt(r, QStringLiteral("fItemId")), 0});
    rows.append({QStringLiteral("核算所有外币"), 0, 0});
    return rows;
}

QVector<ListRow> unitGroups(db::Connection& c)
{
    const db::Recordset rs = c.query(QStringLiteral(
        "SELECT fItemId, fName FROM tblItem WHERE fItemClassId = 7 AND fIsDetail = 0 ORDER BY fItemId"));
    QVector<ListRow> rows;
    for (int r = 0; r < rs.count(); ++r)
        rows.append({rs.text(r, QStringLiteral("fName")), rs.toInt(r, QStringLiteral("fItemId")), 0});
    return rows;
}

// Picks units by their parent id, so a group without units, or an unknown id, gives an empty list.
QVector<ListRow> unitsOfGroup(db::Connection& c, qint32 groupId)
{
    const db::Recordset rs = c.query(
        QStringLiteral("SELECT fItemId, fNumber, fName FROM tblItem WHERE fItemClassId = 7 AND fParentId = ? "
                       "ORDER BY fItemId"),
        {groupId});
    QVector<ListRow> rows;
    for (int r = 0; r < rs.count(); ++r)
        rows.append({rs.text(r, QStringLiteral("fName")) + QLatin1Char('(') + rs.text(r, QStringLiteral("fNumber"))
                         + QLatin1Char(')'),
                     rs.toInt(r, QStringLiteral("fItemId")), 0});
    return rows;
}

QVector<ItemClassRow> offeredItemClasses(db::Connection& c)
{
    const db::Recordset rs = c.query(QStringLiteral(
        "SELECT fItemClassId, fItemName FROM tblItemClass WHERE fItemType = 0 "
        "AND fItemClassId NOT IN (6, 7, 8, 10, 11) ORDER BY fItemClassId"));
    QVector<ItemClassRow> rows;
    for (int r = 0; r < rs.count(); ++r)
        rows.append({rs.toInt(r, QStringLiteral("fItemClassId")), rs.text(r, QStringLiteral("fItemName"))});
    return rows;
}

// Asks three tables in turn and stops at the first hit; LIMIT 1 suffices because just the
// existence of a row matters.
bool accountUsed(db::Connection& c, qint32 id)
{
    if (!c.query(QStringLiteral("SELECT 1 FROM tblVoucherEntry WHERE fAccountId = ? LIMIT 1"), {id}).isEmpty())
        return true;
    // An opening-balance row whose eleven figures are all 0 holds no balance.
    QStringList nonZero;
    // Rounding to six decimals drops tiny remainders: 0.0000004 becomes 0 and does not count,
    // while 0.000001 does. The column names come from this fixed list, so they can be pasted into
    // the SQL.
    for (const char* f : {"fQty", "fQty1", "fQty2", "fYBAmount", "fYBAmount1", "fYBAmount2", "fAmount", "fAmount1",
                          "fAmount2", "fSYAmount", "fSYAmount1"})
        nonZero << QStringLiteral("ROUND(COALESCE(%1, 0), 6) <> 0").arg(QLatin1String(f));
    // The parentheses around the OR chain matter: AND binds tighter, so without them a non-zero
    // figure of another account would match too.
    if (!c.query(QStringLiteral("SELECT 1 FROM tblAccountInit WHERE fAccountId = ? AND (%1) LIMIT 1")
                     .arg(nonZero.join(QStringLiteral(" OR "))),
                 {id})
             .isEmpty())
        return true;
    return !c.query(QStringLiteral("SELECT 1 FROM tblModuleVoucherEntry WHERE fAccountId = ? LIMIT 1"), {id}).isEmpty();
}

std::optional<StoredAccount> storedAccount(db::Connection& c, qint32 id)
{
    const db::Recordset rs = c.query(
        QStringLiteral("SELECT fNumber, fName, fHelpNumber, fGroupId, fDC, fCurrencyId, fAdjustRate, f1, f2, f3, f4, "
                       "f5, f6, fUnitGroupId, fMeasureUnitId, fDetail FROM tblAccount WHERE fItemId = ?"),
        {id});
    if (rs.isEmpty())
        return std::nullopt;
    StoredAccount a;
    a.code = rs.text(0, QStringLiteral("fNumber")).trimmed();
    a.name = rs.text(0, QStringLiteral("fName")).trimmed();
    a.helpCode = rs.text(0, QStringLiteral("fHelpNumber")).trimmed();
    a.groupId = rs.toInt(0, QStringLiteral("fGroupId"));
    a.dc = rs.toInt(0, QStringLiteral("fDC"));
    // NULL must stay apart from 0, because 0 is the list value for all foreign currencies.
    if (!rs.isNull(0, QStringLiteral("fCurrencyId")))
        a.currencyId = rs.toInt(0, QStringLiteral("fCurrencyId"));
    a.adjustRate = rs.toInt(0, QStringLiteral("fAdjustRate")) == 1;
    // Index i reads column f(i+1): flags[0] comes from f1 and flags[5] from f6.
    for (int i = 0; i < 6; ++i)
        a.flags[i] = rs.toInt(0, QStringLiteral("f%1").arg(i + 1));
    a.unitGroupId = rs.toInt(0, QStringLiteral("fUnitGroupId"));
    a.measureUnitId = rs.toInt(0, QStringLiteral("fMeasureUnitId"));
    // A NULL fDetail does not make the account a group; an explicit 0 is needed.
    a.isGroup = !rs.isNull(0, QStringLiteral("fDetail")) && rs.toInt(0, QStringLiteral("fDetail")) == 0;

    // In tblAccountHSDetail, fDetailId holds the account's id. The outer join keeps a class id
    // whose tblItemClass row is gone, so the card does not silently lose it.
    const db::Recordset cls = c.query(
        QStringLiteral("SELECT d.fItemClassId, COALESCE(k.fItemName, '') AS fItemName FROM tblAccountHSDetail d "
                       "LEFT OUTER JOIN tblItemClass k ON k.fItemClassId = d.fItemClassId WHERE d.fDetailId = ?"),
        {id});
    for (int r = 0; r < cls.count(); ++r)
        a.itemClasses.append({cls.toInt(r, QStringLiteral("fItemClassId")), cls.text(r, QStringLiteral("fItemName"))});
    a.used = accountUsed(c, id);
    return a;
}

} // namespace qz::voucher
