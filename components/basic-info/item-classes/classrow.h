#pragma once
// The row of an accounting-item class in tblItemClass that the item entry
// method reads: the class's name and the table of its own fields.
#include "platform/db/connection.h"

#include <QString>
#include <optional>

namespace qz::basicinfo {

struct ItemClassRow {
    QString fItemName;
    QString fItemTable;
};

// The class's row; none when the class id has no row. Throws DbError.
std::optional<ItemClassRow> readItemClassRow(db::Connection& c, int classId);

} // namespace qz::basicinfo
