/*
 * Turns a typed item code into one item's name, number and id. findItemByNumber picks the table by
 * kind and class and runs a single parameterised query; checkItemNumber runs it inside the
 * module's connection scope and copies a hit into the shared module state. Each query sorts by
 * fItemId and takes one row, so when several usable rows bear the same code the first in that
 * order wins.
 */
#include "components/voucher/checkitemnumber.h"

#include "components/voucher/mdlmain.h"

namespace qz::voucher {

namespace {

std::optional<FoundItem> firstRow(const db::Recordset& rs)
{
    if (rs.isEmpty())
        return std::nullopt;
    return FoundItem{rs.text(0, QStringLiteral("fName")), rs.text(0, QStringLiteral("fNumber")),
                     rs.text(0, QStringLiteral("fItemId"))};
}

} // namespace

std::optional<FoundItem> findItemByNumber(db::Connection& conn, short kind, short classId, const QString& code,
                                          short unitGroup)
{
    if (kind == 2) {
        // Asked first so that an account set without this table counts as "not found" instead of
        // ending in a database error from the query.
        if (!conn.tableExists(QStringLiteral("tblSubType")))
            return std::nullopt; // no basic data in this account set
        return firstRow(conn.query(QStringLiteral("SELECT fName, fNumber, fItemId FROM tblSubType "
                                                  "WHERE fItemClassId = ? AND lower(fNumber) = lower(?) "
                                                  "ORDER BY fItemId LIMIT 1"),
                                   {classId, code}));
    }
    if (kind != 1)
        return std::nullopt;
    if (classId == 3) {
        if (!conn.tableExists(QStringLiteral("icitem")))
            return std::nullopt; // no goods card in this account set
        // The LEFT JOIN keeps goods cards that have no tblItem row; for them fIsLock is NULL,
        // which COALESCE turns into 0 so that they pass the filter. A plain fIsLock = 0 would drop
        // them.
        return firstRow(conn.query(QStringLiteral("SELECT g.fName, g.fNumber, g.fItemId FROM icitem g "
                                                  "LEFT JOIN tblItem i ON i.fItemId = g.fItemId "
                                                  "WHERE lower(g.fNumber) = lower(?) AND COALESCE(i.fIsLock, 0) = 0 "
                                                  "ORDER BY g.fItemId LIMIT 1"),
                                   {code}));
    }
    // unitGroup is bound twice because the condition names it twice. With 0 the first half of the
    // OR holds for every unit; with 5 only units whose tblItem parent is 5 remain, and a unit
    // without a tblItem row drops out because NULL = 5 is not true.
    if (classId == 7)
        return firstRow(conn.query(QStringLiteral("SELECT m.fName, m.fNumber, m.fItemId FROM tblMeasureUnit m "
                                                  "LEFT JOIN tblItem i ON i.fItemId = m.fItemId "
                                                  "WHERE lower(m.fNumber) = lower(?) AND (? = 0 OR i.fParentId = ?) "
                                                  "ORDER BY m.fItemId LIMIT 1"),
                                   {code, unitGroup, unitGroup}));
    return firstRow(conn.query(QStringLiteral("SELECT fName, fNumber, fItemId FROM tblItem WHERE fItemClassId = ? "
                                              "AND fIsDetail = 1 AND fIsLock = 0 AND lower(fNumber) = lower(?) "
                                              "ORDER BY fItemId LIMIT 1"),
                               {classId, code}));
}

bool checkItemNumber(short kind, short classId, const QString& code, short unitGroup, QWidget* parent)
{
    ModuleState& st = state();
    auto s = st.scope(parent);
    if (!s)
        return false;
    std::optional<FoundItem> found;
    if (!s.run([&](db::Connection& c) { found = findItemByNumber(c, kind, classId, code, unitGroup); }))
        return false;
    if (!found)
        return false;
    // Reached only after a hit, so a failed query and an unknown code both leave the previous item
    // in the state.
    st.gCheckItemName = found->name;
    st.gCheckItemNumber = found->number;
    st.gCheckItemId = found->id;
    return true;
}

} // namespace qz::voucher
