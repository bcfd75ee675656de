/*
 * Finds the one record a typed code stands for. findItemByNumber picks the table by kind first and
 * then by class, and runs a single query that returns at most one row, the one with the lowest
 * fItemId. firstRow turns that row, or its absence, into the answer.
 */
#include "common/itemlookup.h"

namespace qz::common {

namespace {

std::optional<FoundItem> firstRow(const db::Recordset& rs, bool goods = false)
{
    if (rs.isEmpty())
        return std::nullopt;
    FoundItem f;
    f.name = rs.text(0, QStringLiteral("fName"));
    f.number = rs.text(0, QStringLiteral("fNumber"));
    f.id = QString::number(rs.toInt64(0, QStringLiteral("fItemId")));
    // Only the goods query selects these columns, so the flag goes with that query alone; for
    // other records the fields stay empty.
    if (goods) {
        f.model = rs.text(0, QStringLiteral("fModel"));
        f.unitId = rs.text(0, QStringLiteral("fUnitId"));
        f.unitNumber = rs.text(0, QStringLiteral("fUnitNumber"));
        f.unitName = rs.text(0, QStringLiteral("fUnitName"));
        f.unitParentId = rs.text(0, QStringLiteral("fUnitParentId"));
    }
    return f;
}

} // namespace

std::optional<FoundItem> findItemByNumber(db::Connection& c, short kind, short classId, const QString& code,
                                          qint32 unitGroup)
{
    // Tested before the class, so under this kind 3 and 7 are plain values of fItemClassId and get
    // no treatment as goods or units.
    if (kind == kLookupSubType)
        return firstRow(c.query(QStringLiteral("SELECT fItemId, fNumber, fName FROM tblSubType "
                                               "WHERE fItemClassId = ? AND lower(fNumber) = lower(?) "
                                               "ORDER BY fItemId LIMIT 1"),
                                {int(classId), code}));
    if (kind != kLookupItem)
        return std::nullopt;
    // The outer joins keep a card that has no unit or no tblItem row. Without a tblItem row
    // fIsLock is NULL, and COALESCE makes it 0; a bare comparison with NULL would drop the card.
    if (classId == kGoodsClass)
        return firstRow(c.query(QStringLiteral("SELECT g.fItemId, g.fNumber, g.fName, g.fModel, g.fUnitId, "
                                               "g.fUnitParentId, u.fNumber AS fUnitNumber, u.fName AS fUnitName "
                                               "FROM icitem g "
                                               "LEFT OUTER JOIN tblMeasureUnit u ON u.fItemId = g.fUnitId "
                                               "LEFT OUTER JOIN tblItem i ON i.fItemId = g.fItemId "
                                               "WHERE lower(g.fNumber) = lower(?) AND COALESCE(i.fIsLock, 0) = 0 "
                                               "ORDER BY g.fItemId LIMIT 1"),
                                {code}),
                        true);
    if (classId == kUnitClass) {
        // Without a group tblItem is not consulted, so a unit that has no row there is found too.
        if (unitGroup == 0)
            return firstRow(c.query(QStringLiteral("SELECT fItemId, fNumber, fName FROM tblMeasureUnit "
                                                   "WHERE lower(fNumber) = lower(?) ORDER BY fItemId LIMIT 1"),
                                    {code}));
        // A unit's group is the parent of its tblItem row, so the inner join leaves out a unit
        // without such a row.
        return firstRow(c.query(QStringLiteral("SELECT u.fItemId, u.fNumber, u.fName FROM tblMeasureUnit u "
                                               "INNER JOIN tblItem i ON i.fItemId = u.fItemId "
                                               "WHERE lower(u.fNumber) = lower(?) AND i.fParentId = ? "
                                               "ORDER BY u.fItemId LIMIT 1"),
                                {code, unitGroup}));
    }
    // Here too a NULL fIsLock counts as unlocked, but fIsDetail must be 1, so a NULL there
    // excludes the row.
    return firstRow(c.query(QStringLiteral("SELECT fItemId, fNumber, fName FROM tblItem "
                                           "WHERE fItemClassId = ? AND fIsDetail = 1 AND COALESCE(fIsLock, 0) = 0 "
                                           "AND lower(fNumber) = lower(?) ORDER BY fItemId LIMIT 1"),
                            {int(classId), code}));
}

} // namespace qz::common
