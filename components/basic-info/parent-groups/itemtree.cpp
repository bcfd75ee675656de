/*
 * Works out where a row sits in the tree from its dotted code, reading tblItem but never writing
 * or locking it. The parent code feeds the group lookup, and the group found feeds the derived
 * columns, so a caller whose answer must still hold at its write takes the lock first.
 */
#include "components/basic-info/parent-groups/itemtree.h"

namespace qz::basicinfo::itemtree {

std::optional<QString> parentCode(const QString& code)
{
    // Only the last dot splits: "01.01.001" gives "01.01".
    const qsizetype dot = code.lastIndexOf(QLatin1Char('.'));
    if (dot < 0)
        return std::nullopt;
    return code.left(dot);
}

std::optional<ParentGroup> findGroup(db::Connection& c, int classId, const QString& code)
{
    // Should several groups match once case is folded, the lowest id wins, so the choice is
    // repeatable.
    const db::Recordset rs = c.query(QStringLiteral("SELECT fItemId, fDepth, fFullName, fNumber FROM tblItem "
                                                    "WHERE fItemClassId = ? AND fIsDetail = 0 "
                                                    "AND lower(fNumber) = lower(?) ORDER BY fItemId LIMIT 1"),
                                     {classId, code});
    if (rs.isEmpty())
        return std::nullopt;
    return ParentGroup{rs.toInt(0, "fItemId"), rs.toInt(0, "fDepth"), rs.text(0, "fFullName"),
                       rs.text(0, "fNumber")};
}

TreeColumns treeColumns(const QString& code, const QString& name, const ParentGroup* parent)
{
    if (!parent)
        return TreeColumns{0, 1, name, code};
    TreeColumns t;
    t.fParentId = parent->fItemId;
    t.fDepth = parent->fDepth + 1;
    t.fFullName = parent->fFullName.isEmpty() ? name : parent->fFullName + QLatin1Char('_') + name;
    t.fShortNumber = code;
    // With parent "01.01", "01.01.001" loses "01.01." and leaves "001".
    t.fShortNumber.remove(parent->fNumber + QLatin1Char('.'), Qt::CaseSensitive);
    return t;
}

bool codeTaken(db::Connection& c, int classId, const QString& code, qint32 exceptId)
{
    // Passing the edited row's own id lets it keep its code or change only the letter case.
    const db::Recordset rs = c.query(QStringLiteral("SELECT COUNT(*) AS n FROM tblItem WHERE fItemClassId = ? "
                                                    "AND lower(fNumber) = lower(?) AND fItemId <> ?"),
                                     {classId, code, exceptId});
    return rs.toInt(0, "n") > 0;
}

} // namespace qz::basicinfo::itemtree
