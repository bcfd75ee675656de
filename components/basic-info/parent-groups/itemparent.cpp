#include "components/basic-info/parent-groups/itemparent.h"

#include "common/maxnum.h"
#include "components/basic-info/item-classes/classrow.h"
#include "components/basic-info/parent-groups/itemtree.h"
#include "components/basic-info/units/units.h"

namespace qz::basicinfo::itemparent {

namespace {

// Length of a text as SQL's substr counts it: in characters.
int sqlLength(const QString& s)
{
    return int(s.toUcs4().size());
}

// Letter case folded as the servers' lower() folds it (ASCII letters only),
// so C++ and SQL agree on which codes are the same.
QString foldCase(const QString& s)
{
    QString out = s;
    for (QChar& ch : out)
        if (ch.unicode() >= 'A' && ch.unicode() <= 'Z')
            ch = QChar(ch.unicode() + ('a' - 'A'));
    return out;
}

// The tree columns of code and name: none when the code has a "." and no
// group of the class has the code before it (*missing then holds that code).
std::optional<itemtree::TreeColumns> place(db::Connection& c, int classId, const QString& code, const QString& name,
                                           QString* missing)
{
    const std::optional<QString> parent = itemtree::parentCode(code);
    if (!parent)
        return itemtree::treeColumns(code, name, nullptr);
    const std::optional<itemtree::ParentGroup> group = itemtree::findGroup(c, classId, *parent);
    if (!group) {
        *missing = *parent;
        return std::nullopt;
    }
    return itemtree::treeColumns(code, name, &*group);
}

SaveResult refusal(Outcome o, const QString& parent = QString())
{
    SaveResult r;
    r.outcome = o;
    r.parentCode = parent;
    return r;
}

// The condition "the row is the group of code old or below it", for the
// columns named by col, with its parameters.
QString subtree(const QString& col)
{
    return QStringLiteral("(%1 = ? OR substr(%1, 1, ?) = ?)").arg(col);
}
QVariantList subtreeParams(const QString& old)
{
    return {old, sqlLength(old) + 1, old + QLatin1Char('.')};
}

// Some row of the class outside the group's subtree already has a code that
// one of the subtree's rows would get.
bool rebasedCodeTaken(db::Connection& c, int classId, const QString& oldCode, const QString& newCode)
{
    QVariantList params{classId, classId};
    params << subtreeParams(oldCode) << subtreeParams(oldCode) << newCode << sqlLength(oldCode) + 1;
    const db::Recordset rs =
        c.query(QStringLiteral("SELECT COUNT(*) AS n FROM tblItem s, tblItem o "
                               "WHERE s.fItemClassId = ? AND o.fItemClassId = ? AND %1 AND NOT %2 "
                               "AND lower(o.fNumber) = lower(? || substr(s.fNumber, ?))")
                    .arg(subtree(QStringLiteral("s.fNumber")), subtree(QStringLiteral("o.fNumber"))),
                params);
    return rs.toInt(0, QStringLiteral("n")) > 0;
}

// The class's own table; empty for a class that keeps no table (customers,
// departments ...). A class without a row in tblItemClass, or whose table is
// not a table of the account set, fails the save.
QString classTable(db::Connection& c, int classId)
{
    const std::optional<ItemClassRow> cls = readItemClassRow(c, classId);
    if (cls && cls->fItemTable.trimmed().isEmpty())
        return {};
    return units::checkedTable(c, cls ? cls->fItemTable.trimmed() : QString());
}

} // namespace

std::optional<GroupText> readGroup(db::Connection& c, qint32 groupId)
{
    const db::Recordset rs = c.query(QStringLiteral("SELECT fNumber, fName FROM tblItem WHERE fItemId = ?"), {groupId});
    if (rs.isEmpty())
        return std::nullopt;
    return GroupText{rs.text(0, QStringLiteral("fNumber")).trimmed(), rs.text(0, QStringLiteral("fName")).trimmed()};
}

SaveResult insertGroup(db::Connection& c, int classId, const QString& code, const QString& name)
{
    if (itemtree::codeTaken(c, classId, code, 0))
        return refusal(Outcome::CodeUsed);
    // The id is taken before the parent test and stays taken on a refusal.
    const qint64 id = common::getMaxNum(c, QStringLiteral("tblItem"), 1);
    try {
        db::Transaction tx(c);
        c.lockTable(QStringLiteral("tblItem"));
        if (itemtree::codeTaken(c, classId, code, 0)) // another desktop saved it meanwhile
            return refusal(Outcome::CodeUsed);
        QString missing;
        const std::optional<itemtree::TreeColumns> t = place(c, classId, code, name, &missing);
        if (!t)
            return refusal(Outcome::ParentMissing, missing);
        c.execute(QStringLiteral("INSERT INTO tblItem (fItemId, fNumber, fName, fItemClassId, fParentId, fIsDetail, "
                                 "fDepth, fFullName, fShortNumber) VALUES (?, ?, ?, ?, ?, 0, ?, ?, ?)"),
                  {id, code, name, classId, t->fParentId, t->fDepth, t->fFullName, t->fShortNumber});
        tx.commit();
    } catch (const db::DbError&) {
        // A writer that holds no lock on tblItem (an item card) saved the
        // same code: the unique index on codes refused the row.
        if (itemtree::codeTaken(c, classId, code, 0))
            return refusal(Outcome::CodeUsed);
        throw;
    }
    SaveResult saved;
    saved.id = qint32(id);
    return saved;
}

SaveResult updateGroup(db::Connection& c, int classId, qint32 groupId, const QString& code, const QString& name)
{
    db::Transaction tx(c);
    // The class table before tblItem, in the order the item card writes
    // them, so that a group change and an item save never deadlock.
    const QString table = classTable(c, classId);
    if (!table.isEmpty())
        c.lockTable(table);
    c.lockTable(QStringLiteral("tblItem"));
    if (itemtree::codeTaken(c, classId, code, groupId))
        return refusal(Outcome::CodeUsed);

    const db::Recordset me =
        c.query(QStringLiteral("SELECT fNumber, fDepth, fFullName FROM tblItem WHERE fItemId = ?"), {groupId});
    if (me.isEmpty())
        return refusal(Outcome::GroupGone);
    const QString oldCode = me.text(0, QStringLiteral("fNumber"));
    const int oldDepth = me.toInt(0, QStringLiteral("fDepth"));
    const QString oldFull = me.text(0, QStringLiteral("fFullName"));

    // A group cannot move below itself: that would make a cycle.
    if (foldCase(code).startsWith(foldCase(oldCode) + QLatin1Char('.')))
        return refusal(Outcome::UnderItself);
    // With that ruled out, the parent found is never the group itself.
    QString missing;
    const std::optional<itemtree::TreeColumns> p = place(c, classId, code, name, &missing);
    if (!p)
        return refusal(Outcome::ParentMissing, missing);
    if (rebasedCodeTaken(c, classId, oldCode, code))
        return refusal(Outcome::CodeUsed);

    // The rows are chosen by the old code, so the codes change last; the
    // class table before tblItem.
    const QString rows = QStringLiteral(" WHERE fItemClassId = ? AND ") + subtree(QStringLiteral("fNumber"));
    QVariantList classRows{classId};
    classRows << subtreeParams(oldCode);
    const int rest = sqlLength(oldCode) + 1;
    if (p->fDepth != oldDepth)
        c.execute(QStringLiteral("UPDATE tblItem SET fDepth = fDepth + ?") + rows,
                  QVariantList{p->fDepth - oldDepth} + classRows);
    const QString& newFull = p->fFullName;
    c.execute(QStringLiteral("UPDATE tblItem SET fFullName = ? || substr(COALESCE(fFullName, ''), ?)") + rows,
              QVariantList{newFull, sqlLength(oldFull) + 1} + classRows);
    if (!table.isEmpty())
        c.execute(QStringLiteral("UPDATE %1 SET fnumber = ? || substr(fnumber, ?) WHERE ").arg(table) +
                      subtree(QStringLiteral("fnumber")),
                  QVariantList{code, rest} + subtreeParams(oldCode));
    c.execute(QStringLiteral("UPDATE tblItem SET fNumber = ? || substr(fNumber, ?)") + rows,
              QVariantList{code, rest} + classRows);
    c.execute(QStringLiteral("UPDATE tblItem SET fNumber = ?, fName = ?, fParentId = ?, fDepth = ?, fFullName = ?, "
                             "fShortNumber = ? WHERE fItemId = ?"),
              {code, name, p->fParentId, p->fDepth, newFull, code.mid(code.lastIndexOf(QLatin1Char('.')) + 1), groupId});
    tx.commit();
    return {};
}

} // namespace qz::basicinfo::itemparent
