/*
 * Reads the class tree and field lists for the class manager and writes new classes with
 * everything that belongs to them. The two writers, createItemClass and ensureBuiltInClassTable,
 * follow one pattern: open a transaction, take the locks of lockForNewClass, check under those
 * locks, write, and commit last. Any return or exception before the commit undoes the work. Table
 * names go into DDL as plain text, so each one is checked against the name rule or built from the
 * fixed names here before createClassTable gets it.
 */
#include "components/basic-info/item-classes/itemclasses.h"

#include "database/userschema.h"
#include "platform/db/backend.h"
#include "platform/decimal/decimal.h"

#include <QSet>

namespace qz::basicinfo {

namespace {

// NULL becomes an empty text, so the list can tell "no limit stored" from a stored 0.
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
    // Appended to "Y" and the class id: class 12 with suffix "01" gives "Y1201".
    const char* code;
    const char* name;
};
// isDuplicate has ten placeholders, one for the group and nine for these rights. Adding or
// removing an entry means changing that query too.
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
    // With one fixed order, two creators cannot each hold a table the other is waiting for.
    conn.lockTable(QStringLiteral("tblItemClass"));
    conn.lockTable(QStringLiteral("tblTableInfo"));
    conn.lockTable(QStringLiteral("tblMaxBillNo"));
    conn.lockTable(QStringLiteral("tblSystemPrivillenge"));
}

// Compares without regard to case and against classes of every fItemType. The result holds until
// the commit only if the caller took the locks first.
bool isDuplicate(db::Connection& conn, const NewItemClass& c)
{
    const db::Recordset same = conn.query(
        QStringLiteral("SELECT COUNT(*) AS n FROM tblItemClass WHERE fItemClassId = ? OR lower(fItemName) = lower(?)"
                       " OR lower(fItemTable) = lower(?)"),
        {c.id, c.name, c.table});
    if (same.toInt(0, QStringLiteral("n")) > 0)
        return true;
    // The id check alone is not enough, because codes of different classes can meet: class 12 owns
    // the right "Y1201", which would also be the group code of a new class 1201. The codes tested
    // for 12 are "Y12", "Y1201" to "Y1208" and "Y1220".
    const QString group = QStringLiteral("Y") + QString::number(c.id);
    QVariantList codes{group};
    for (const RightDef& r : kClassRights)
        codes << group + QLatin1String(r.code);
    const db::Recordset rights = conn.query(
        QStringLiteral("SELECT COUNT(*) AS n FROM tblSystemPrivillenge WHERE lower(fNumber) IN "
                       "(lower(?), lower(?), lower(?), lower(?), lower(?), lower(?), lower(?), lower(?), lower(?), lower(?))"),
        codes);
    return rights.toInt(0, QStringLiteral("n")) > 0;
}

// The base fields every class has, by finterid.
struct BaseField {
    int interId;
    const char* caption;
    const char* field;
};
// classFields sorts by finterid, so these numbers put the base fields in this order.
// createItemClass picks the entries by position.
constexpr BaseField kBaseFields[] = {{1, "代码", "fNumber"}, {2, "名称", "fName"}, {3, "全名", "ffullname"}};

// The two fixed values are type 1 and fIsNull 1, which the field list shows as "字符类型" and "不能".
void insertBaseField(db::Connection& conn, int classId, const BaseField& f)
{
    conn.execute(QStringLiteral("INSERT INTO tblTableInfo (finterid, fitemclassid, fname, fFieldName, fFieldType, fIsNull)"
                                " VALUES (?, ?, ?, ?, 1, 1)"),
                 {f.interId, classId, QString::fromUtf8(f.caption), QString::fromLatin1(f.field)});
}

// A class table as it begins: the item's id, code and name.
void createClassTable(db::Connection& conn, const QString& table)
{
    // The name is spliced in unquoted, so callers must pass one that meets the name rule.
    conn.execute(conn.backend().ddl(
        QStringLiteral("CREATE TABLE %1 (fitemid INTEGER, fnumber VARCHAR(100), fname VARCHAR(100))").arg(table)));
}

// The template's table names of the built-in classes that keep one.
struct BuiltInTable {
    int classId;
    const char* table;
};
constexpr BuiltInTable kBuiltInTables[] = {
    {1, "tblCustomer"}, {2, "tblSupplier"}, {5, "tblDepartment"}, {9, "tblEmployee"}};

// Null for any other class, which is how ensureBuiltInClassTable knows to leave it alone.
const char* builtInTable(int classId)
{
    for (const BuiltInTable& t : kBuiltInTables)
        if (t.classId == classId)
            return t.table;
    return nullptr;
}

// The class itself is excluded, so its own entry does not block a name for it.
bool namedByAnotherClass(db::Connection& conn, const QString& table, int classId)
{
    return !conn.query(QStringLiteral("SELECT 1 AS x FROM tblItemClass WHERE lower(fItemTable) = lower(?) "
                                      "AND fItemClassId <> ? LIMIT 1"),
                       {table, classId})
                .isEmpty();
}

// A table that holds a class's items: the id, code and name columns.
bool holdsItems(db::Connection& conn, const QString& table)
{
    // Lower-cased because the case of the column names may differ from one table to another.
    QSet<QString> cols;
    for (const db::ColumnDef& c : conn.columns(table))
        cols.insert(c.name.toLower());
    return cols.contains(QStringLiteral("fitemid")) && cols.contains(QStringLiteral("fnumber"))
           && cols.contains(QStringLiteral("fname"));
}

// What a built-in class still lacks: its table (none named, or the named
// one is gone) and the finterids of missing base fields.
struct Missing {
    bool table = false;
    QVector<int> fields;
    bool any() const { return table || !fields.isEmpty(); }
};

// Works out what is absent without writing, so it can run both before and under the locks. For
// example, with finterids 1 and 3 present, fields holds just 2.
Missing missingOf(db::Connection& conn, int classId, const QString& stored)
{
    Missing m;
    // A stored name that breaks the name rule does not count as missing. A non-empty name that
    // reaches the DDL in ensureBuiltInClassTable has therefore passed isPlainName.
    m.table = stored.isEmpty() || (isPlainName(stored) && !conn.tableExists(stored));
    const db::Recordset rs =
        conn.query(QStringLiteral("SELECT finterid FROM tblTableInfo WHERE fitemclassid = ?"), {classId});
    QSet<int> have;
    for (int r = 0; r < rs.count(); ++r)
        have.insert(rs.toInt(r, QStringLiteral("finterid")));
    for (const BaseField& f : kBaseFields)
        if (!have.contains(f.interId))
            m.fields.append(f.interId);
    return m;
}

// No value means that there is no such class; an empty text means that the class exists but names
// no table. Callers treat the two differently.
std::optional<QString> storedTable(db::Connection& conn, int classId)
{
    const db::Recordset rs =
        conn.query(QStringLiteral("SELECT fItemTable FROM tblItemClass WHERE fItemClassId = ?"), {classId});
    if (rs.isEmpty())
        return std::nullopt;
    return rs.text(0, QStringLiteral("fItemTable")).trimmed();
}

// The table a built-in class gets: the template's name when it is free (no
// other class names it; a table of that name that holds items and that no
// class names is taken over, as a restored older backup leaves it), else
// that name followed by the first number that is free.
QString tableFor(db::Connection& conn, int classId, const QString& base)
{
    // Tries "tblCustomer", "tblCustomer1", "tblCustomer2" and so on. A name is passed over when
    // another class uses it, or when a table of that name lacks the item columns. The name
    // returned may thus belong to an existing table, so the caller must test before creating it.
    for (int n = 0;; ++n) {
        const QString name = n == 0 ? base : base + QString::number(n);
        if (namedByAnotherClass(conn, name, classId))
            continue;
        if (!conn.tableExists(name) || holdsItems(conn, name))
            return name;
    }
}

} // namespace

QString fieldTypeName(int code)
{
    switch (code) {
    case 0: return QStringLiteral("日期");
    case 1: return QStringLiteral("字符类型");
    case 12: return QStringLiteral("货币");
    case 13: return QStringLiteral("数字");
    default: return {};
    }
}

bool isPlainName(const QString& name)
{
    // The one place where the rule is bound, so the window's check and the check on stored names
    // cannot drift apart.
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
    const int id = classId.trimmed().toInt(&ok);
    ClassFields result;
    // A text that is not a number gives no rows and no table, without a query.
    if (!ok)
        return result;
    QVector<FieldListRow>& out = result.rows;
    // The LEFT JOIN keeps fields that have no value class; their class name has no match and stays
    // empty.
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
        // 0 is a real type code ("日期"), so NULL has to be told apart before the number is read.
        // The same goes for fIsNull and fItemType below, where 0 also has a meaning and an unknown
        // code shows as empty.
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
    const db::Recordset c = conn.query(QStringLiteral("SELECT fItemTable FROM tblItemClass WHERE fItemClassId = ?"), {id});
    // Left without a value when the class row does not exist.
    if (c.count() > 0)
        result.table = c.text(0, QStringLiteral("fItemTable"));
    return result;
}

// Only reads the counter; createItemClass steps it. Two windows opened one after the other can
// therefore propose the same name.
QString nextCounterName(db::Connection& conn, int typeId)
{
    const db::Recordset rs =
        conn.query(QStringLiteral("SELECT fPreLetter, fBillNo FROM tblMaxBillNo WHERE fTypeId = ?"), {typeId});
    if (rs.count() == 0)
        return {};
    // The number is a 16-bit counter: the next one must still be one.
    const qint64 last = rs.isNull(0, QStringLiteral("fBillNo")) ? 0 : rs.toInt64(0, QStringLiteral("fBillNo"));
    // 32766 still gives 32767, the last 16-bit value; a stored 32767 is refused. A NULL number
    // counts as 0, so the first name ends in 1.
    if (last > 32766 || last < -32768)
        throw db::DbError(db::kCommandFailed, QStringLiteral("溢出"));
    return rs.text(0, QStringLiteral("fPreLetter")) + QString::number(last + 1);
}

QString proposedClassTable(db::Connection& conn)
{
    const QString n = nextCounterName(conn, 100);
    // isNull marks the missing counter row, since a name that was built contains at least the
    // number. A prefix "A" with counter 7 gives "tblSelfA8".
    return n.isNull() ? QString() : QStringLiteral("tblSelf") + n;
}

CreateClassResult createItemClass(db::Connection& conn, const NewItemClass& c)
{
    db::Transaction t(conn);
    // Before the duplicate check: otherwise two creators could both find the id free and both
    // write it.
    lockForNewClass(conn);
    if (isDuplicate(conn, c))
        return CreateClassResult::Duplicate; // rolled back: nothing written
    database::checkNewClassTable(conn, c.table); // the name rule and the catalogue
    conn.execute(QStringLiteral("INSERT INTO tblItemClass (fItemClassId, fItemName, fItemTable, fItemType)"
                                " VALUES (?, ?, ?, 0)"),
                 {c.id, c.name, c.table});
    // Throwing here also takes back the class row just inserted, as the transaction has not been
    // committed.
    if (conn.tableExists(c.table))
        throw db::DbError(db::kCommandFailed, QStringLiteral("数据库中已存在名为 '%1' 的对象。").arg(c.table));
    createClassTable(conn, c.table);
    insertBaseField(conn, c.id, kBaseFields[0]);
    insertBaseField(conn, c.id, kBaseFields[1]);
    // Steps once per class created, even when the user typed a table name other than the proposed
    // one. Without a row 100 the statement changes nothing and the creation goes on.
    conn.execute(QStringLiteral("UPDATE tblMaxBillNo SET fBillNo = COALESCE(fBillNo, 0) + 1 WHERE fTypeId = 100"));
    insertBaseField(conn, c.id, kBaseFields[2]);

    const db::Recordset top = conn.query(QStringLiteral("SELECT MAX(fItemId) AS m FROM tblSystemPrivillenge"));
    // Leaves a gap above the highest id: a maximum of 500 gives group 530 and rights 531 to 539,
    // while an empty table starts at 30. The lock on the table keeps the maximum valid until the
    // commit.
    const int groupId = (top.isNull(0, QStringLiteral("m")) ? 0 : top.toInt(0, QStringLiteral("m"))) + 30;
    const QString group = QStringLiteral("Y") + QString::number(c.id);
    const QString insertRight = QStringLiteral(
        "INSERT INTO tblSystemPrivillenge (fItemId, fNumber, fName, fIsDetail, fParentId) VALUES (?, ?, ?, ?, ?)");
    conn.execute(insertRight, {groupId, group, c.name, 0, 0});
    int id = groupId;
    // id is raised before use, so the first right follows directly after the group, which is the
    // parent of all nine.
    for (const RightDef& r : kClassRights)
        conn.execute(insertRight,
                     {++id, group + QLatin1String(r.code), c.name + QString::fromUtf8(r.name), 1, groupId});
    t.commit();
    return CreateClassResult::Created;
}

void ensureBuiltInClassTable(db::Connection& conn, int classId)
{
    const char* base = builtInTable(classId);
    if (!base)
        return;
    // Read first: a class that has everything costs no write.
    const std::optional<QString> before = storedTable(conn, classId);
    if (!before || !missingOf(conn, classId, *before).any())
        return;

    db::Transaction t(conn);
    lockForNewClass(conn);
    // Read again under the locks, because another session may have completed or removed the class
    // since the first look. If nothing is missing any more, the rest writes nothing.
    const std::optional<QString> stored = storedTable(conn, classId);
    if (!stored)
        return;
    const Missing missing = missingOf(conn, classId, *stored);
    if (missing.table) {
        // A class that already names a table keeps that name and gets the table made again; only a
        // class without a name is given one by tableFor.
        const QString table = stored->isEmpty() ? tableFor(conn, classId, QString::fromLatin1(base)) : *stored;
        // The table exists already when tableFor took one over. NOT EXISTS then keeps its rows
        // from being doubled: with items 1 to 3 in it and details 1 to 5 in tblItem, just 4 and 5
        // are added. A single arg fills both %1 markers.
        if (!conn.tableExists(table))
            createClassTable(conn, table);
        // The items saved before the table existed get their row.
        conn.execute(QStringLiteral("INSERT INTO %1 (fitemid, fnumber, fname) SELECT i.fItemId, i.fNumber, i.fName "
                                    "FROM tblItem i WHERE i.fItemClassId = ? AND i.fIsDetail = 1 AND NOT EXISTS "
                                    "(SELECT 1 FROM %1 o WHERE o.fitemid = i.fItemId)")
                         .arg(table),
                     {classId});
        conn.execute(QStringLiteral("UPDATE tblItemClass SET fItemTable = ? WHERE fItemClassId = ?"), {table, classId});
    }
    // Adds just the absent finterids and leaves existing base field rows as they are.
    for (const BaseField& f : kBaseFields)
        if (missing.fields.contains(f.interId))
            insertBaseField(conn, classId, f);
    t.commit();
}

} // namespace qz::basicinfo
