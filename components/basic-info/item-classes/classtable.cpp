/*
 * Vets a class's stored table name before statements use it, from the cheap text checks to the
 * database lookups.
 */
#include "components/basic-info/item-classes/classtable.h"

#include "components/basic-info/item-classes/itemclasses.h"

namespace qz::basicinfo {

std::optional<ClassTable> checkedClassTable(db::Connection& c, const QString& name)
{
    const QString t = name.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    if (!isPlainName(t))
        throw db::DbError(db::kCommandFailed, QStringLiteral("类别表名 '%1' 无效。").arg(t));
    if (!c.tableExists(t))
        return std::nullopt;
    ClassTable out{t, {}};
    // Stored in lower case because has() lowers its argument: "FItemID" is kept and found as
    // "fitemid".
    for (const db::ColumnDef& col : c.columns(t))
        out.columns.insert(col.name.toLower());
    if (!out.has(QStringLiteral("fitemid")))
        return std::nullopt;
    return out;
}

} // namespace qz::basicinfo
