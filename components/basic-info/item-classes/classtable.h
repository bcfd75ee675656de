#pragma once
// The own table of an accounting-item class (tblItemClass.fItemTable) as the
// statements of the item list and the item card may name it: a plain name of
// a table of the account set with the key column fitemid, and its columns.
#include "platform/db/connection.h"

#include <QSet>
#include <QString>
#include <optional>

namespace qz::basicinfo {

struct ClassTable {
    QString name;
    QSet<QString> columns; // lower case
    bool has(const QString& column) const { return columns.contains(column.toLower()); }
};

// The table named (trimmed). None when the name is empty, the set has no such
// table, or the table has no fitemid column: the class keeps no fields of its
// own. A name that is not plain throws DbError.
std::optional<ClassTable> checkedClassTable(db::Connection& c, const QString& name);

} // namespace qz::basicinfo
