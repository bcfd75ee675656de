/*
 * Looks up one class by its id, bound as a parameter, and takes name and table from the first row
 * of the result.
 */
#include "components/basic-info/item-classes/classrow.h"

namespace qz::basicinfo {

std::optional<ItemClassRow> readItemClassRow(db::Connection& c, int classId)
{
    const db::Recordset rs = c.query(
        QStringLiteral("SELECT fItemName, fItemTable FROM tblItemClass WHERE fItemClassId = ?"),
        {classId});
    if (rs.isEmpty())
        return std::nullopt;
    return ItemClassRow{rs.text(0, "fItemName"), rs.text(0, "fItemTable")};
}

} // namespace qz::basicinfo
