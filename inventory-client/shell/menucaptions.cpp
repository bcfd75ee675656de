/*
 * Reads three id-and-name lists from the account set, each a fixed SELECT whose rows one helper
 * copies in query order.
 */
#include "inventory-client/shell/menucaptions.h"

namespace qz::inventory {

namespace {

// No rows give an empty vector, not an error; the order of the result is the ORDER BY of the query
// passed in.
QVector<NamedId> namedIds(const db::Recordset& rs, const QString& id, const QString& name)
{
    QVector<NamedId> out;
    out.reserve(rs.count());
    for (int r = 0; r < rs.count(); ++r)
        out.push_back({rs.toInt(r, id), rs.text(r, name)});
    return out;
}

} // namespace

QVector<NamedId> readBillNames(db::Connection& c)
{
    return namedIds(c.query(QStringLiteral("SELECT fTypeId, fNewBillName FROM tblMaxBillNo ORDER BY fTypeId")),
                    QStringLiteral("fTypeId"), QStringLiteral("fNewBillName"));
}

// Of type 0 classes numbered 7, 8, 9 and 11, only 8 and 11 come back.
QVector<NamedId> readFurtherItemClasses(db::Connection& c)
{
    return namedIds(c.query(QStringLiteral("SELECT fItemClassId, fItemName FROM tblItemClass WHERE fItemType = 0 AND "
                                           "(fItemClassId > 9 OR fItemClassId = 8) ORDER BY fItemClassId")),
                    QStringLiteral("fItemClassId"), QStringLiteral("fItemName"));
}

QVector<NamedId> readSelfBillKinds(db::Connection& c)
{
    return namedIds(c.query(QStringLiteral("SELECT fInterId, fBillName FROM tblSelfbillInfo ORDER BY fInterId")),
                    QStringLiteral("fInterId"), QStringLiteral("fBillName"));
}

} // namespace qz::inventory
