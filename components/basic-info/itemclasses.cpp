/*
 * Reads and creates item classes, which are rows in tblItemClass with their fields in
 * tblTableInfo, an item table of their own and a set of rights. The read functions turn database
 * values into display text, with an empty string for NULL. createItemClass does its work in one
 * transaction: it locks four tables, tests for duplicates, and then writes the class, its table,
 * three base fields, the counter and the rights. The proposed table name comes from the same
 * counter row, type 100, that a creation advances.
 */
#include "components/basic-info/itemclasses.h"

#include "database/userschema.h"
#include "platform/db/backend.h"
#include "platform/decimal/decimal.h"

namespace qz::basicinfo {

namespace {

// NULL becomes an empty string, so that a limit which was not set is not shown as 0.
QString decimalText(const db::Recordset& rs, int row, const QString& field)
{
    return rs.isNull(row, field) ? QString() : rs.toDecimal(row, field).toString();
}

QString intText(const db::Recordset& rs, int row, const QString& field)
{
    return rs.isNull(row, field) ? QString() : QString::number(rs.toInt(row, field));
}

// The rights of a class: code suffix and name suffix, in the order written.
struct RightDef {
    // Follows the group code: for class 12 the suffix "04" gives "Y1204". The name suffix follows
    // the class name in the same way.
    const char* code;
    const char* name;
};
// isDuplicate binds one code per entry plus the group code, ten in total. A new entry therefore
// needs another lower(?) in that query.
constexpr RightDef kClassRights[] = {
    {"01", "上级组新增"}, {"02", "上级组修改"}, {"03", "上级组删除"},
    {"04", "明细新增"},   {"05", "明细修改"},   {"06", "明细删除"},
    {"07", "明细禁用"},   {"08", "明细反禁用"}, {"20", "明细查看"},
};

// Keeps other creators of classes and fields out until the transaction ends,
// always in this order: tblItemClass, tblTableInfo, tblMaxBillNo,
// tblSystemPrivillenge.
void lockForNewClass(db::Connection& conn)
{
    // With one fixed order, two creators running at once wait for each other in turn; with
    // different orders they could deadlock.
    conn.lockTable(QStringLiteral("tblItemClass"));
    conn.lockTable(QStringLiteral("tblTableInfo"));
    conn.lockTable(QStringLiteral("tblMaxBillNo"));
    conn.lockTable(QStringLiteral("tblSystemPrivillenge"));
}

// A class is a duplicate when its id, name or table is in use, or when one of its right codes is.
// Text is compared without regard to case. The answer holds only under the locks of
// lockForNewClass, since otherwise another creator could insert between this test and the writes.
bool isDuplicate(db::Connection& conn, const NewItemClass& c)
{
    const db::Recordset same = conn.query(
        QStringLiteral("SELECT COUNT(*) AS n FROM tblItemClass WHERE fItemClassId = ? OR lower(fItemName) = lower(?)"
                       " OR lower(fItemTable) = lower(?)"),
        {c.id, c.name, c.table});
    if (same.toInt(0, QStringLiteral("n")) > 0)
        return true;
    const QString group = QStringLiteral("Y") + QString::number(c.id);
    // For class 12 the list is Y12, Y1201 to Y1208 and Y1220.
    QVariantList codes{group};
    for (const RightDef& r : kClassRights)
        codes << group + QLatin1String(r.code);
    const db::Recordset rights = conn.query(
        QStringLiteral("SELECT COUNT(*) AS n FROM tblSystemPrivillenge WHERE lower(fNumber) IN "
                       "(lower(?), lower(?), lower(?), lower(?), lower(?), lower(?), lower(?), lower(?), lower(?), lower(?))"),
        codes);
    return rights.toInt(0, QStringLiteral("n")) > 0;
}

void insertBaseField(db::Connection& conn, int classId, int interId, const QString& caption, const QString& field)
{
    // Type 1 is text, and fIsNull 1 is what classFields shows as 不能, so a base field may not be
    // left empty.
    conn.execute(QStringLiteral("INSERT INTO tblTableInfo (finterid, fitemclassid, fname, fFieldName, fFieldType, fIsNull)"
                                " VALUES (?, ?, ?, ?, 1, 1)"),
                 {interId, classId, caption, field});
}

} // namespace

QString fieldTypeName(int code)
{
    switch (code) {
    case 0: return QStringLiteral("日期");
    case 1: return QStringLiteral("字符类型");
    case 12: return QStringLiteral("货币");
    case 13: return QStringLiteral("数字");
    // An unknown code gives a null string, which leaves the type blank in the list.
    default: return {};
    }
}

bool isPlainName(const QString& name)
{
    return database::isUserObjectName(name);
}

QVector<ItemClassNode> accountingItemClasses(db::Connection& conn)
{
    const db::Recordset rs = conn.query(QStringLiteral(
        "SELECT fItemClassId, fItemName FROM tblItemClass WHERE fItemType = 0 ORDER BY fItemClassId"));
    QVector<ItemClassNode> out;
    out.reserve(rs.count());
    for (int r = 0; r < rs.count(); ++r)
        out.append({rs.toInt(r, QStringLiteral("fItemClassId")), rs.text(r, QStringLiteral("fItemName"))});
    return out;
}

ClassFields classFields(db::Connection& conn, const QString& classId)
{
    bool ok = false;
    // An id that is not a number gives an empty result without asking the database.
    const int id = classId.trimmed().toInt(&ok);
    ClassFields result;
    if (!ok)
        return result;
    QVector<FieldListRow>& out = result.rows;
    // The LEFT JOIN keeps plain fields, which have no class in fValueItemID; their valueClass
    // stays empty.
    const db::Recordset rs = conn.query(
        QStringLiteral("SELECT t.fitemclassid, t.fname, t.fFieldName, t.fFieldType, t.FMaxNumber, t.FMinNumber,"
                       " t.fNumberDec, t.fDefaultValue, t.fIsNull, t.fItemType, c.fItemName"
                       " FROM tblTableInfo t LEFT JOIN tblItemClass c ON c.fItemClassId = t.fValueItemID"
                       " WHERE t.fitemclassid = ? ORDER BY t.finterid"),
        {id});
    out.reserve(rs.count());
    for (int r = 0; r < rs.count(); ++r) {
        FieldListRow f;
        f.classId = intText(rs, r, QStringLiteral("fitemclassid"));
        f.name = rs.text(r, QStringLiteral("fname"));
        f.fieldName = rs.text(r, QStringLiteral("fFieldName"));
        if (!rs.isNull(r, QStringLiteral("fFieldType")))
            f.typeName = fieldTypeName(rs.toInt(r, QStringLiteral("fFieldType")));
        f.valueClass = rs.text(r, QStringLiteral("fItemName"));
        f.maxNumber = decimalText(rs, r, QStringLiteral("FMaxNumber"));
        f.minNumber = decimalText(rs, r, QStringLiteral("FMinNumber"));
        f.numberDec = intText(rs, r, QStringLiteral("fNumberDec"));
        f.defaultValue = rs.text(r, QStringLiteral("fDefaultValue"));
        if (!rs.isNull(r, QStringLiteral("fIsNull"))) {
            const int n = rs.toInt(r, QStringLiteral("fIsNull"));
            f.isNull = n == 0 ? QStringLiteral("能") : n == 1 ? QStringLiteral("不能") : QString();
        }
        if (!rs.isNull(r, QStringLiteral("fItemType"))) {
            const int k = rs.toInt(r, QStringLiteral("fItemType"));
            f.valueKind = k == 0 ? QStringLiteral("核算项目") : k == 1 ? QStringLiteral("子核算项目") : QString();
        }
        out.append(f);
    }
    // Read separately, so that a class without fields still reports its table.
    const db::Recordset c = conn.query(QStringLiteral("SELECT fItemTable FROM tblItemClass WHERE fItemClassId = ?"), {id});
    if (c.count() > 0)
        result.table = c.text(0, QStringLiteral("fItemTable"));
    return result;
}

// Reads the next name without advancing the counter, so two calls in a row give the same one. A
// null string means that the type has no counter row, which proposedClassTable passes on.
QString nextCounterName(db::Connection& conn, int typeId)
{
    const db::Recordset rs =
        conn.query(QStringLiteral("SELECT fPreLetter, fBillNo FROM tblMaxBillNo WHERE fTypeId = ?"), {typeId});
    if (rs.count() == 0)
        return {};
    // The number is a 16-bit counter: the next one must still be one.
    const qint64 last = rs.isNull(0, QStringLiteral("fBillNo")) ? 0 : rs.toInt64(0, QStringLiteral("fBillNo"));
    // A last number of 32766 still gives 32767; 32767 itself throws. NULL counts as 0, so the
    // first number is 1.
    if (last > 32766 || last < -32768)
        throw db::DbError(db::kCommandFailed, QStringLiteral("溢出"));
    return rs.text(0, QStringLiteral("fPreLetter")) + QString::number(last + 1);
}

QString proposedClassTable(db::Connection& conn)
{
    // With the prefix "P" and a last number of 11 the proposal is "tblSelfP12".
    const QString n = nextCounterName(conn, 100);
    return n.isNull() ? QString() : QStringLiteral("tblSelf") + n;
}

CreateClassResult createItemClass(db::Connection& conn, const NewItemClass& c)
{
    // Leaving before commit(), by the early return or by an exception, undoes the writes made so
    // far.
    db::Transaction t(conn);
    lockForNewClass(conn);
    if (isDuplicate(conn, c))
        return CreateClassResult::Duplicate; // rolled back: nothing written
    database::checkNewClassTable(conn, c.table); // the name rule and the catalogue
    conn.execute(QStringLiteral("INSERT INTO tblItemClass (fItemClassId, fItemName, fItemTable, fItemType)"
                                " VALUES (?, ?, ?, 0)"),
                 {c.id, c.name, c.table});
    // A table name cannot be bound as a parameter and goes into the SQL text itself, so the name
    // check above has to come first.
    conn.execute(conn.backend().ddl(
        QStringLiteral("CREATE TABLE %1 (fitemid INTEGER, fnumber VARCHAR(100), fname VARCHAR(100))").arg(c.table)));
    insertBaseField(conn, c.id, 1, QStringLiteral("代码"), QStringLiteral("fNumber"));
    insertBaseField(conn, c.id, 2, QStringLiteral("名称"), QStringLiteral("fName"));
    // The counter advances with every class created, whether or not c.table was the proposed name.
    conn.execute(QStringLiteral("UPDATE tblMaxBillNo SET fBillNo = COALESCE(fBillNo, 0) + 1 WHERE fTypeId = 100"));
    insertBaseField(conn, c.id, 3, QStringLiteral("全名"), QStringLiteral("ffullname"));

    const db::Recordset top = conn.query(QStringLiteral("SELECT MAX(fItemId) AS m FROM tblSystemPrivillenge"));
    // Leaves a gap after the highest id: with a maximum of 500 the group gets 530 and its rights
    // 531 to 539. An empty table gives 30.
    const int groupId = (top.isNull(0, QStringLiteral("m")) ? 0 : top.toInt(0, QStringLiteral("m"))) + 30;
    const QString group = QStringLiteral("Y") + QString::number(c.id);
    const QString insertRight = QStringLiteral(
        "INSERT INTO tblSystemPrivillenge (fItemId, fNumber, fName, fIsDetail, fParentId) VALUES (?, ?, ?, ?, ?)");
    // The group row is the parent of the rights: it has no parent itself and is not marked as
    // detail.
    conn.execute(insertRight, {groupId, group, c.name, 0, 0});
    int id = groupId;
    for (const RightDef& r : kClassRights)
        conn.execute(insertRight,
                     {++id, group + QLatin1String(r.code), c.name + QString::fromUtf8(r.name), 1, groupId});
    t.commit();
    return CreateClassResult::Created;
}

} // namespace qz::basicinfo
