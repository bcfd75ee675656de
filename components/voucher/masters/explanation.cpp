/*
 * Reads and changes explanation groups and the explanations filed under them. Saves and deletions
 * each run in a transaction of their own, and a return before the commit writes nothing. The
 * explanation saves and the group deletion lock the same table, tblExp, which is what keeps an
 * explanation from being filed under a group that is just being deleted. Ids come from one counter
 * for groups and another for explanations.
 */
#include "components/voucher/masters/explanation.h"

#include "common/maxnum.h"

namespace qz::voucher {

namespace {

bool groupExists(db::Connection& conn, qint32 id)
{
    return !conn.query(QStringLiteral("SELECT 1 AS x FROM tblExpGroup WHERE fGroupId = ?"), {id}).isEmpty();
}

// The checks of both explanation saves, inside their transaction.
MasterAnswer checkExp(db::Connection& conn, const ExpInput& in, qint32 except)
{
    // The checks that need no database come first, so an empty field is reported before a
    // duplicate code or a lost group.
    if (const MasterAnswer a = checkExpInput(in); !a.done())
        return a;
    // The group is not part of the test, so the same code in two groups is refused. Passing the
    // row's own id as except lets a change keep its code; a new row passes 0.
    if (!conn.query(QStringLiteral("SELECT 1 AS x FROM tblExp WHERE fItemId <> ? AND lower(trim(fNumber)) = lower(?) "
                                   "LIMIT 1"),
                    {except, in.code.trimmed()})
             .isEmpty())
        return MasterAnswer::refused(QStringLiteral("摘要代码重复！"), kExpCode);
    // The group may have been deleted since the editor listed it. The caller already holds the
    // lock on tblExp that deleteExpGroup also takes, so the answer stays valid until the commit.
    if (!groupExists(conn, in.groupId))
        return MasterAnswer::refused(QStringLiteral("数据读取错误,该摘要类别可能已经删除!"));
    return {};
}

void insertExpRow(db::Connection& conn, qint32 id, const ExpInput& in)
{
    conn.execute(QStringLiteral("INSERT INTO tblExp (fItemId, fGroupId, fNumber, fContent) VALUES (?, ?, ?, ?)"),
                 {id, in.groupId, in.code.trimmed(), in.content.trimmed()});
}

} // namespace

// A group id of 0 means none was chosen. That refusal names no field, because ExpField covers only
// the code and the content.
MasterAnswer checkExpInput(const ExpInput& in)
{
    if (in.groupId == 0)
        return MasterAnswer::refused(QStringLiteral("请选择摘要类别"));
    if (in.code.trimmed().isEmpty())
        return MasterAnswer::refused(QStringLiteral("代码不能为空!"), kExpCode);
    if (in.content.trimmed().isEmpty())
        return MasterAnswer::refused(QStringLiteral("名称不能为空!"), kExpContent);
    return {};
}

// Names are trimmed here and in the single-row readers, whereas readExpLibrary passes its texts on
// as stored.
QVector<ExpGroupRow> readExpGroups(db::Connection& conn)
{
    const db::Recordset rs = conn.query(QStringLiteral("SELECT fGroupId, fName FROM tblExpGroup ORDER BY fGroupId"));
    QVector<ExpGroupRow> out;
    for (int r = 0; r < rs.count(); ++r)
        out.append({rs.toInt(r, QStringLiteral("fGroupId")), rs.text(r, QStringLiteral("fName")).trimmed()});
    return out;
}

std::optional<ExpGroupRow> readExpGroup(db::Connection& conn, qint32 id)
{
    const db::Recordset rs = conn.query(QStringLiteral("SELECT fGroupId, fName FROM tblExpGroup WHERE fGroupId = ?"), {id});
    if (rs.isEmpty())
        return std::nullopt;
    return ExpGroupRow{id, rs.text(0, QStringLiteral("fName")).trimmed()};
}

std::optional<ExpRow> readExp(db::Connection& conn, qint32 id)
{
    const db::Recordset rs =
        conn.query(QStringLiteral("SELECT fGroupId, fNumber, fContent FROM tblExp WHERE fItemId = ?"), {id});
    if (rs.isEmpty())
        return std::nullopt;
    return ExpRow{id, rs.toInt(0, QStringLiteral("fGroupId")), rs.text(0, QStringLiteral("fNumber")).trimmed(),
                  rs.text(0, QStringLiteral("fContent")).trimmed()};
}

QVector<ExpNodeRow> readExpLibrary(db::Connection& conn)
{
    // Sorting by level first puts each group ahead of the explanations, so a reader building the
    // tree in this order has the parent before its children. Group ids start at 20 and explanation
    // ids at 100 from separate counters, so both kinds may hold an id such as 120; level and id
    // together identify a node.
    const db::Recordset rs = conn.query(QStringLiteral(
        "SELECT fId, fGroupId, fNumber, fText, fLevel FROM ("
        "SELECT fItemId AS fId, fGroupId, fNumber, fContent AS fText, 2 AS fLevel FROM tblExp "
        "UNION ALL SELECT fGroupId AS fId, 0 AS fGroupId, '' AS fNumber, fName AS fText, 1 AS fLevel FROM tblExpGroup"
        ") u ORDER BY fLevel, fId"));
    QVector<ExpNodeRow> out;
    out.reserve(rs.count());
    for (int r = 0; r < rs.count(); ++r)
        out.append({rs.toInt(r, QStringLiteral("fLevel")), rs.toInt(r, QStringLiteral("fId")),
                    rs.toInt(r, QStringLiteral("fGroupId")), rs.text(r, QStringLiteral("fNumber")),
                    rs.text(r, QStringLiteral("fText"))});
    return out;
}

// The table lock covers both the name test and the insert, so two desktops cannot add the same
// name at once. "Travel " is refused when "travel" exists.
MasterAnswer insertExpGroup(db::Connection& conn, const QString& name, qint32* newId)
{
    if (name.trimmed().isEmpty())
        return MasterAnswer::refused(QStringLiteral("类别名称不能为空!"), 0);
    db::Transaction tx(conn);
    conn.lockTable(QStringLiteral("tblExpGroup"));
    if (!conn.query(QStringLiteral("SELECT 1 AS x FROM tblExpGroup WHERE lower(trim(fName)) = lower(?) LIMIT 1"),
                    {name.trimmed()})
             .isEmpty())
        return MasterAnswer::refused(QStringLiteral("摘要类别名称重复!"), 0);
    const qint32 id = qint32(common::getMaxNum(conn, QStringLiteral("tblExpGroup"), 20));
    conn.execute(QStringLiteral("INSERT INTO tblExpGroup (fGroupId, fName) VALUES (?, ?)"), {id, name.trimmed()});
    tx.commit();
    // Set after the commit, so the caller gets an id only for a group that was really stored; a
    // null pointer means the id is not wanted.
    if (newId)
        *newId = id;
    return {};
}

// The id stays the same, so explanations filed under the group remain attached to it. A group
// deleted meanwhile is created again with this id.
MasterAnswer updateExpGroup(db::Connection& conn, qint32 id, const QString& name)
{
    if (name.trimmed().isEmpty())
        return MasterAnswer::refused(QStringLiteral("类别名称不能为空!"), 0);
    db::Transaction tx(conn);
    conn.lockTable(QStringLiteral("tblExpGroup"));
    conn.execute(QStringLiteral("DELETE FROM tblExpGroup WHERE fGroupId = ?"), {id});
    conn.execute(QStringLiteral("INSERT INTO tblExpGroup (fGroupId, fName) VALUES (?, ?)"), {id, name.trimmed()});
    tx.commit();
    return {};
}

MasterAnswer insertExp(db::Connection& conn, const ExpInput& in, qint32* newId)
{
    db::Transaction tx(conn);
    // Held until the commit: no second desktop writes the same code, and no
    // group is deleted between the test of its existence and this row.
    conn.lockTable(QStringLiteral("tblExp"));
    // The check must follow the lock; done earlier, another desktop could take the code or delete
    // the group before the insert.
    if (const MasterAnswer a = checkExp(conn, in, 0); !a.done())
        return a;
    const qint32 id = qint32(common::getMaxNum(conn, QStringLiteral("tblExp"), 100));
    insertExpRow(conn, id, in);
    tx.commit();
    if (newId)
        *newId = id;
    return {};
}

MasterAnswer updateExp(db::Connection& conn, qint32 id, const ExpInput& in)
{
    db::Transaction tx(conn);
    conn.lockTable(QStringLiteral("tblExp"));
    if (const MasterAnswer a = checkExp(conn, in, id); !a.done())
        return a;
    // Delete and insert share the transaction, so a failing insert does not lose the old
    // explanation. A row already deleted elsewhere is simply written again.
    conn.execute(QStringLiteral("DELETE FROM tblExp WHERE fItemId = ?"), {id});
    insertExpRow(conn, id, in);
    tx.commit();
    return {};
}

// Takes the lock on tblExp although it deletes from tblExpGroup, because the emptiness test reads
// tblExp and the explanation saves wait on that lock. An id without a group still answers done.
MasterAnswer deleteExpGroup(db::Connection& conn, qint32 id)
{
    db::Transaction tx(conn);
    conn.lockTable(QStringLiteral("tblExp")); // no explanation is filed under it meanwhile
    if (!conn.query(QStringLiteral("SELECT 1 AS x FROM tblExp WHERE fGroupId = ? LIMIT 1"), {id}).isEmpty())
        return MasterAnswer::refused(QStringLiteral("该摘要类别下设摘要明细,不能删除!"));
    conn.execute(QStringLiteral("DELETE FROM tblExpGroup WHERE fGroupId = ?"), {id});
    tx.commit();
    return {};
}

// Nothing is tested beforehand, so there is no table lock, and deleting an id that no longer
// exists also answers done.
MasterAnswer deleteExp(db::Connection& conn, qint32 id)
{
    db::Transaction tx(conn);
    conn.execute(QStringLiteral("DELETE FROM tblExp WHERE fItemId = ?"), {id});
    tx.commit();
    return {};
}

} // namespace qz::voucher
