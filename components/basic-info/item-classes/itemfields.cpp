/*
 * Turns a field described by grid texts into a definition row in tblTableInfo and a real column of
 * the class table. A caller can first take a column name from proposedFieldName, which builds it
 * on counter row 101, and then passes everything to addItemField. That routine converts the texts
 * through the OrNull helpers, takes the column type from fieldColumnType and writes row, counter
 * step and column in one transaction.
 */
#include "components/basic-info/item-classes/itemfields.h"

#include "components/basic-info/item-classes/itemclasses.h"
#include "database/userschema.h"
#include "platform/decimal/decimal.h"

namespace qz::basicinfo {

namespace {

// Text that is no whole number becomes NULL instead of an error: " 2 " gives 2, while "" and "1.5"
// give NULL.
QVariant intOrNull(const QString& text)
{
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    return ok ? QVariant(v) : QVariant();
}

QVariant decimalOrNull(const QString& text)
{
    const auto d = Decimal::parse(text.trimmed());
    return d ? QVariant::fromValue(*d) : QVariant();
}

// Unlike the two helpers above this one does not trim, so a single blank counts as a text.
QVariant textOrNull(const QString& text)
{
    return text.isEmpty() ? QVariant() : QVariant(text);
}

QVariant optionalInt(const std::optional<int>& v)
{
    return v ? QVariant(*v) : QVariant();
}

} // namespace

QVector<ValueClass> valueClasses(db::Connection& conn)
{
    const db::Recordset rs =
        conn.query(QStringLiteral("SELECT fItemClassId, fItemName, fItemType FROM tblItemClass"));
    QVector<ValueClass> out;
    out.reserve(rs.count());
    for (int r = 0; r < rs.count(); ++r)
        out.append({rs.toInt(r, QStringLiteral("fItemClassId")), rs.text(r, QStringLiteral("fItemName")),
                    rs.toInt(r, QStringLiteral("fItemType"))});
    return out;
}

QString proposedFieldName(db::Connection& conn, const QString& classId)
{
    const QString n = nextCounterName(conn, 101);
    return n.isNull() ? QString() : QStringLiteral("FSelf") + classId + n;
}

// Every type here is one of the fixed list a backup carries over
// (database::userColumnType).
QString fieldColumnType(const NewField& f)
{
    // A value class outranks the chosen type: a currency field with a value class still gets
    // INTEGER.
    if (f.valueClassId)
        return QStringLiteral("INTEGER"); // holds the fItemId of the picked row
    switch (f.type) {
    case kFieldDate: return QStringLiteral("TIMESTAMP");
    case kFieldCurrency: return QStringLiteral("NUMERIC(18,6)");
    case kFieldNumber: {
        // Unreadable text converts to 0, so "" gives NUMERIC(18,0); "15" is cut to 10.
        const int d = qBound(0, f.numberDec.trimmed().toInt(), 10);
        return QStringLiteral("NUMERIC(18,%1)").arg(d);
    }
    default: return QStringLiteral("VARCHAR(100)");
    }
}

int addItemField(db::Connection& conn, const NewField& f)
{
    const QString table = f.classTable.trimmed();
    const QString column = f.fieldName.trimmed();
    bool ok = false;
    const int classId = f.classId.trimmed().toInt(&ok);
    // Thrown before the transaction opens, so there is nothing to roll back.
    if (!ok)
        throw db::DbError(db::kCommandFailed, QStringLiteral("类别 '%1' 无效。").arg(f.classId));

    db::Transaction t(conn);
    // Two desktops adding fields at once take numbers one after the other.
    conn.lockTable(QStringLiteral("tblTableInfo"));
    conn.lockTable(QStringLiteral("tblMaxBillNo"));
    // Table and column names cannot be bound as parameters and are pasted into the ALTER TABLE
    // below, so they are checked before the first write.
    database::checkNewFieldColumn(conn, table, column);

    const db::Recordset top = conn.query(
        QStringLiteral("SELECT MAX(finterid) AS m FROM tblTableInfo WHERE fitemclassid = ?"), {classId});
    // MAX over no rows still returns one row holding NULL; it counts as 0, so the first field gets
    // 1.
    const int interId = (top.isNull(0, QStringLiteral("m")) ? 0 : top.toInt(0, QStringLiteral("m"))) + 1;
    conn.execute(QStringLiteral("INSERT INTO tblTableInfo (finterid, fitemclassid, fname, fFieldName, fFieldType,"
                                " fNumberDec, FMaxNumber, FMinNumber, fDefaultValue, fIsNull, fValueItemID, fItemType)"
                                " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                 {interId, classId, f.caption.trimmed(), column, f.valueClassId ? int(kFieldText) : f.type,
                  intOrNull(f.numberDec), decimalOrNull(f.maxNumber), decimalOrNull(f.minNumber),
                  textOrNull(f.defaultValue), f.isNull, optionalInt(f.valueClassId), optionalInt(f.valueItemType)});
    // The counter steps for each added field, whether or not its column carries the proposed name.
    conn.execute(QStringLiteral("UPDATE tblMaxBillNo SET fBillNo = COALESCE(fBillNo, 0) + 1 WHERE fTypeId = 101"));
    conn.execute(conn.backend().ddl(
        QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 %3").arg(table, column, fieldColumnType(f))));
    t.commit();
    return interId;
}

} // namespace qz::basicinfo
