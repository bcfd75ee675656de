/*
 * Holds the SQL behind the unit windows. A unit is two rows under one fItemId: its place in the
 * tree is in tblItem, its fxs and default flag in the unit table named by the caller, and code and
 * name are in both. A group is a tblItem row alone, with fIsDetail 0. Functions that use the unit
 * table pass its name through checkedTable() first, and the writes run in a transaction so that
 * the two rows change together. A code already in use comes back as a SaveResult, while database
 * failures leave as DbError.
 */
#include "components/basic-info/units/units.h"

#include "common/maxnum.h"
#include "components/basic-info/parent-groups/itemtree.h"
#include "platform/db/dberror.h"

#include <QRegularExpression>

namespace qz::basicinfo::units {

namespace {

// Reads a unit row of the grid from a recordset row.
Unit unitAt(const db::Recordset& rs, int i)
{
    Unit u;
    u.fItemId = rs.toInt(i, "fItemId");
    u.fNumber = rs.text(i, "fNumber");
    u.fName = rs.text(i, "fName");
    u.fxs = rs.toDecimal(i, "fxs");
    u.fIsDefault = rs.toInt(i, "fIsDefault") != 0;
    return u;
}

// Letter case is ignored, so asking for "funitid" finds a column declared as fUnitId.
bool hasColumn(db::Connection& c, const QString& table, const QString& column)
{
    for (const db::ColumnDef& d : c.columns(table))
        if (d.name.compare(column, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// Rows of table whose column is id, or 0 when the account set lacks either.
int countRefs(db::Connection& c, const QString& table, const QStringList& columns, qint32 id)
{
    if (!c.tableExists(table))
        return 0;
    // Only columns that exist become terms, since naming a missing one would make the whole query
    // fail. Each term binds the id once more: with funitid and funitid1 present the condition is
    // "funitid = ? OR funitid1 = ?" and the id is bound twice.
    QStringList terms;
    QVariantList params;
    for (const QString& col : columns) {
        if (!hasColumn(c, table, col))
            continue;
        terms << col + QStringLiteral(" = ?");
        params << id;
    }
    // Without a term the statement would end in a bare WHERE; no such column means no reference.
    if (terms.isEmpty())
        return 0;
    const db::Recordset rs = c.query(
        QStringLiteral("SELECT COUNT(*) AS n FROM %1 WHERE %2").arg(table, terms.join(QStringLiteral(" OR "))), params);
    return rs.isEmpty() ? 0 : rs.toInt(0, "n");
}

using itemtree::codeTaken;

} // namespace

// A table name cannot be bound as a parameter, so callers paste it into the SQL text. It must
// therefore be a plain identifier of 1 to 63 characters, not starting with a digit, and name an
// existing table; "my units" fails on the space and throws.
QString checkedTable(db::Connection& c, const QString& table)
{
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]{0,62}$"));
    if (!plain.match(table).hasMatch() || !c.tableExists(table))
        throw db::DbError(db::kCommandFailed, QStringLiteral("数据表%1不存在!").arg(table));
    return table;
}

// onlyGroup 0 reads all groups of the class. Sorting by fDepth first puts the upper levels ahead
// of the lower ones, and fNumber orders the groups within a level.
QVector<UnitGroup> readGroups(db::Connection& c, int classId, qint32 onlyGroup)
{
    QString sql = QStringLiteral("SELECT fItemId, fName, fNumber, fParentId, fDepth FROM tblItem "
                                 "WHERE fIsDetail = 0 AND fItemClassId = ?");
    QVariantList params{classId};
    if (onlyGroup != 0) {
        sql += QStringLiteral(" AND fItemId = ?");
        params << onlyGroup;
    }
    sql += QStringLiteral(" ORDER BY fDepth, fNumber");
    const db::Recordset rs = c.query(sql, params);
    QVector<UnitGroup> out;
    for (int i = 0; i < rs.count(); ++i)
        out.push_back({rs.toInt(i, "fItemId"), rs.text(i, "fNumber"), rs.text(i, "fName"), rs.toInt(i, "fParentId"),
                       rs.toInt(i, "fDepth")});
    return out;
}

// List type 1 goes by groupId, where 0 means every unit. Any other type takes the parent from
// groupText, which must be a bare number: " 12 " lists group 12, "D12" gives an empty list without
// a query, and "0" looks for units whose parent is 0, not for all of them.
QVector<Unit> readUnits(db::Connection& c, const QString& table, int listType, const QString& groupText,
                        qint32 groupId)
{
    const QString t = checkedTable(c, table);
    const QString cols = QStringLiteral("SELECT u.fItemId, u.fNumber, u.fName, u.fxs, u.fIsDefault FROM %1 u ").arg(t);
    db::Recordset rs;
    if (listType != 1 || groupId != 0) {
        qint32 parent = groupId;
        if (listType != 1) {
            bool ok = false;
            parent = groupText.trimmed().toInt(&ok);
            if (!ok)
                return {};
        }
        // The group of a unit is known only through tblItem.fParentId, hence the join. The
        // unfiltered list below does without it and so would also show a unit row that has no
        // tblItem row.
        rs = c.query(cols + QStringLiteral("JOIN tblItem i ON i.fItemId = u.fItemId WHERE i.fParentId = ? "
                                           "ORDER BY u.fNumber"),
                     {parent});
    } else {
        rs = c.query(cols + QStringLiteral("ORDER BY u.fNumber"));
    }
    QVector<Unit> out;
    for (int i = 0; i < rs.count(); ++i)
        out.push_back(unitAt(rs, i));
    return out;
}

// Stops at the first table that holds the id. countRefs() passes over tables and columns the
// account set lacks, so the list may name more than is installed. A new table that stores unit ids
// needs its entry here, or units it uses will count as free.
bool unitInUse(db::Connection& c, qint32 unitId)
{
    const struct {
        const char* table;
        QStringList columns;
    } refs[] = {
        {"icstockbillEntry", {QStringLiteral("funitid")}},
        {"icnoticebillentry", {QStringLiteral("funitid")}},
        {"icsaleentry", {QStringLiteral("funitid")}},
        {"icitem", {QStringLiteral("funitid"), QStringLiteral("funitid1"), QStringLiteral("funitid2")}},
        {"tblInitData", {QStringLiteral("funitid")}},
        {"tblAccount", {QStringLiteral("fMeasureUnitId")}},
        {"tblVoucherEntry", {QStringLiteral("fUnitId")}},
        {"tblModuleVoucherEntry", {QStringLiteral("fMeasureUnitId")}},
    };
    for (const auto& r : refs)
        if (countRefs(c, QString::fromLatin1(r.table), r.columns, unitId) > 0)
            return true;
    return false;
}

// Does not ask whether the unit is used; the caller must have asked unitInUse() before.
void deleteUnit(db::Connection& c, const QString& table, qint32 unitId)
{
    const QString t = checkedTable(c, table);
    db::Transaction tx(c);
    c.execute(QStringLiteral("DELETE FROM tblItem WHERE fItemId = ?"), {unitId});
    c.execute(QStringLiteral("DELETE FROM %1 WHERE fItemId = ?").arg(t), {unitId});
    tx.commit();
}

// Returns the group of the unit, or nullopt when the unit has no tblItem row and nothing was
// changed.
std::optional<qint32> setDefaultUnit(db::Connection& c, const QString& table, qint32 unitId)
{
    const QString t = checkedTable(c, table);
    db::Transaction tx(c);
    const db::Recordset me = c.query(QStringLiteral("SELECT fParentId FROM tblItem WHERE fItemId = ?"), {unitId});
    if (me.isEmpty())
        return std::nullopt;
    const qint32 parent = me.toInt(0, "fParentId");
    const db::Recordset others = c.query(
        QStringLiteral("SELECT COUNT(*) AS n FROM tblItem WHERE fParentId = ? AND fItemId <> ?"), {parent, unitId});
    // The clearing covers the whole group, the chosen unit included, so it has to run before the
    // flag is set. With kg 1 and g 0, choosing g gives 0 and 0, then g 1. A unit alone in its
    // group has no other flag to clear.
    if (others.toInt(0, "n") > 0)
        c.execute(QStringLiteral("UPDATE %1 SET fIsDefault = 0 WHERE fItemId IN "
                                 "(SELECT fItemId FROM tblItem WHERE fParentId = ?)")
                      .arg(t),
                  {parent});
    c.execute(QStringLiteral("UPDATE %1 SET fIsDefault = 1 WHERE fItemId = ?").arg(t), {unitId});
    tx.commit();
    return parent;
}

// Counts every child row without looking at fIsDetail. deleteGroup() relies on it to keep a filled
// group, insertUnit() to find out whether the new unit is the first.
bool groupHasUnits(db::Connection& c, qint32 groupId)
{
    return c.query(QStringLiteral("SELECT COUNT(*) AS n FROM tblItem WHERE fParentId = ?"), {groupId}).toInt(0, "n") > 0;
}

// Also false when tblAccount has no fUnitGroupId column. deleteGroup() does not ask this itself,
// so its caller has to.
bool groupUsedByAccount(db::Connection& c, qint32 groupId)
{
    return countRefs(c, QStringLiteral("tblAccount"), {QStringLiteral("fUnitGroupId")}, groupId) > 0;
}

void deleteGroup(db::Connection& c, qint32 groupId)
{
    db::Transaction tx(c);
    // Checked again inside the write: a unit saved into the group meanwhile
    // keeps it.
    if (groupHasUnits(c, groupId))
        return;
    // The fIsDetail condition keeps a unit's row from being deleted should its id be passed here.
    c.execute(QStringLiteral("DELETE FROM tblItem WHERE fItemId = ? AND fIsDetail = 0"), {groupId});
    tx.commit();
}

// Reads fNumber, which for a group equals fName: insertGroup() and updateGroup() write the name
// into both.
std::optional<QString> readGroupName(db::Connection& c, qint32 groupId)
{
    const db::Recordset rs = c.query(QStringLiteral("SELECT fNumber FROM tblItem WHERE fItemId = ?"), {groupId});
    if (rs.isEmpty())
        return std::nullopt;
    return rs.text(0, "fNumber").trimmed();
}

SaveResult insertGroup(db::Connection& c, int classId, const QString& name)
{
    db::Transaction tx(c);
    // The name serves as the group's code and shares one set of codes with the units of the class,
    // so a group cannot take the code of a unit. The 0 stands for no item to leave out, as the
    // group does not exist yet.
    if (codeTaken(c, classId, name, 0))
        return SaveResult::CodeUsed;
    const qint64 id = common::getMaxNum(c, QStringLiteral("tblItem"), 1);
    c.execute(QStringLiteral("INSERT INTO tblItem (fItemId, fNumber, fName, fItemClassId, fParentId, fIsDetail, "
                             "fDepth) VALUES (?, ?, ?, ?, 0, 0, 1)"),
              {id, name, name, classId});
    tx.commit();
    return SaveResult::Saved;
}

SaveResult updateGroup(db::Connection& c, int classId, qint32 groupId, const QString& name)
{
    db::Transaction tx(c);
    // Passing groupId leaves the group itself out of the test, so saving an unchanged name is
    // accepted.
    if (codeTaken(c, classId, name, groupId))
        return SaveResult::CodeUsed;
    c.execute(QStringLiteral("UPDATE tblItem SET fNumber = ?, fName = ? WHERE fItemId = ?"), {name, name, groupId});
    tx.commit();
    return SaveResult::Saved;
}

// Takes the class from kUnitClassId, not from the caller as readGroups() does.
QVector<GroupChoice> readGroupChoices(db::Connection& c)
{
    const db::Recordset rs = c.query(
        QStringLiteral("SELECT fItemId, fName FROM tblItem WHERE fItemClassId = ? AND fIsDetail = 0"), {kUnitClassId});
    QVector<GroupChoice> out;
    for (int i = 0; i < rs.count(); ++i)
        out.push_back({rs.toInt(i, "fItemId"), rs.text(i, "fName")});
    return out;
}

// Needs three rows: the unit, its tblItem row and the group's. If one is missing the answer is
// nullopt, so a unit whose group is gone cannot be read either.
std::optional<UnitCard> readUnitCard(db::Connection& c, const QString& table, qint32 unitId)
{
    const QString t = checkedTable(c, table);
    const db::Recordset rs = c.query(QStringLiteral("SELECT u.fNumber, u.fName, u.fxs, g.fItemId AS groupId, "
                                                    "g.fName AS groupName FROM %1 u "
                                                    "JOIN tblItem i ON i.fItemId = u.fItemId "
                                                    "JOIN tblItem g ON g.fItemId = i.fParentId WHERE u.fItemId = ?")
                                         .arg(t),
                                     {unitId});
    if (rs.isEmpty())
        return std::nullopt;
    return UnitCard{rs.text(0, "fNumber"), rs.text(0, "fName"), rs.toDecimal(0, "fxs"), rs.toInt(0, "groupId"),
                    rs.text(0, "groupName")};
}

SaveResult insertUnit(db::Connection& c, const QString& table, int classId, qint32 groupId, const UnitInput& in,
                      qint32* newId)
{
    const QString t = checkedTable(c, table);
    try {
        db::Transaction tx(c);
        if (codeTaken(c, classId, in.code, 0))
            return SaveResult::CodeUsed;
        const qint64 id = common::getMaxNum(c, QStringLiteral("tblItem"), 1);
        // Must be counted before the unit's own tblItem row goes in, or the unit would find itself
        // and no first unit would become the default. In an empty group kg gets 1; g, saved after
        // it, finds one child and gets 0.
        const int isDefault = groupHasUnits(c, groupId) ? 0 : 1;
        c.execute(QStringLiteral("INSERT INTO %1 (fItemId, fNumber, fName, fxs, fIsDefault) VALUES (?, ?, ?, ?, ?)")
                      .arg(t),
                  {id, in.code, in.name, QVariant::fromValue(in.xs), isDefault});
        c.execute(QStringLiteral("INSERT INTO tblItem (fItemId, fNumber, fName, fItemClassId, fParentId, fIsDetail, "
                                 "fDepth) VALUES (?, ?, ?, ?, ?, 1, 2)"),
                  {id, in.code, in.name, classId, groupId});
        tx.commit();
        // Set only after the commit, so a refused or failed save leaves the caller's variable
        // alone.
        if (newId)
            *newId = qint32(id);
    } catch (const db::DbError&) {
        // Another desktop saved the same code between our test and our
        // insert: the unique index on codes refused the row.
        if (codeTaken(c, classId, in.code, 0))
            return SaveResult::CodeUsed;
        // The code is free, so something else failed and the caller gets the error. The
        // transaction object was already destroyed when the handler began, so the test above ran
        // outside it.
        throw;
    }
    return SaveResult::Saved;
}

SaveResult updateUnit(db::Connection& c, const QString& table, int classId, qint32 unitId, const UnitInput& in,
                      qint32* groupId)
{
    const QString t = checkedTable(c, table);
    try {
        db::Transaction tx(c);
        // The unit's own id is left out, so keeping its code is no conflict.
        if (codeTaken(c, classId, in.code, unitId))
            return SaveResult::CodeUsed;
        const db::Recordset me = c.query(QStringLiteral("SELECT fParentId FROM tblItem WHERE fItemId = ?"), {unitId});
        if (me.isEmpty())
            throw db::DbError(db::kCommandFailed, QStringLiteral("数据读取错误!"));
        if (groupId)
            *groupId = me.toInt(0, "fParentId");
        // Neither update touches fIsDefault or fParentId: a changed unit keeps its flag and its
        // group.
        const int n = c.execute(QStringLiteral("UPDATE %1 SET fNumber = ?, fName = ?, fxs = ? WHERE fItemId = ?").arg(t),
                                {in.code, in.name, QVariant::fromValue(in.xs), unitId});
        if (n == 0)
            throw db::DbError(db::kCommandFailed, QStringLiteral("数据读取错误!"));
        c.execute(QStringLiteral("UPDATE tblItem SET fNumber = ?, fName = ? WHERE fItemId = ?"),
                  {in.code, in.name, unitId});
        tx.commit();
    } catch (const db::DbError& e) {
        // The two throws above are recognised by their text and passed on as they are; otherwise a
        // removed unit whose code another item now has would be reported as a used code. The three
        // literals must therefore stay equal.
        if (e.text() != QStringLiteral("数据读取错误!") && codeTaken(c, classId, in.code, unitId))
            return SaveResult::CodeUsed;
        throw;
    }
    return SaveResult::Saved;
}

} // namespace qz::basicinfo::units
