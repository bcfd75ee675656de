#include "components/voucher/chart/checkitemnumber.h"

#include "components/voucher/mdlmain.h"

namespace qz::voucher {

namespace {

std::optional<CheckedItem> firstRow(const db::Recordset& rs)
{
    if (rs.isEmpty())
        return std::nullopt;
    return CheckedItem{rs.text(0, QStringLiteral("fName")), rs.text(0, QStringLiteral("fNumber")),
                       QString::number(rs.toInt64(0, QStringLiteral("fItemId")))};
}

} // namespace

std::optional<CheckedItem> findItemByNumber(db::Connection& c, short kind, short classId, const QString& code,
                                            short unitGroup)
{
    if (kind == kLookupSubType)
        return firstRow(c.query(QStringLiteral("SELECT fItemId, fNumber, fName FROM tblSubType "
                                               "WHERE fItemClassId = ? AND lower(fNumber) = lower(?) ORDER BY fItemId"),
                                {int(classId), code}));
    if (kind != kLookupItem)
        return std::nullopt;
    if (classId == kGoodsClass)
        return firstRow(c.query(QStringLiteral("SELECT g.fItemId, g.fNumber, g.fName FROM icitem g "
                                               "LEFT OUTER JOIN tblItem i ON i.fItemId = g.fItemId "
                                               "WHERE lower(g.fNumber) = lower(?) AND COALESCE(i.fIsLock, 0) = 0 "
                                               "ORDER BY g.fItemId"),
                                {code}));
    if (classId == kUnitClass) {
        if (unitGroup == 0)
            return firstRow(c.query(QStringLiteral("SELECT fItemId, fNumber, fName FROM tblMeasureUnit "
                                                   "WHERE lower(fNumber) = lower(?) ORDER BY fItemId"),
                                    {code}));
        return firstRow(c.query(QStringLiteral("SELECT u.fItemId, u.fNumber, u.fName FROM tblMeasureUnit u "
                                               "INNER JOIN tblItem i ON i.fItemId = u.fItemId "
                                               "WHERE lower(u.fNumber) = lower(?) AND i.fParentId = ? "
                                               "ORDER BY u.fItemId"),
                                {code, int(unitGroup)}));
    }
    return firstRow(c.query(QStringLiteral("SELECT fItemId, fNumber, fName FROM tblItem "
                                           "WHERE fItemClassId = ? AND fIsDetail = 1 AND COALESCE(fIsLock, 0) = 0 "
                                           "AND lower(fNumber) = lower(?) ORDER BY fItemId"),
                            {int(classId), code}));
}

std::optional<CheckedItem> checkItemNumber(short kind, short classId, const QString& code, short unitGroup,
                                           QWidget* parent)
{
    ModuleState& st = state();
    auto s = st.scope(parent);
    if (!s)
        return std::nullopt;
    std::optional<CheckedItem> found;
    if (!s.run([&](db::Connection& c) { found = findItemByNumber(c, kind, classId, code, unitGroup); }))
        return std::nullopt;
    if (found) {
        st.gCheckItemName = found->name;
        st.gCheckItemNumber = found->number;
        st.gCheckItemId = found->id;
    }
    return found;
}

} // namespace qz::voucher
