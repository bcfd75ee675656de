/*
 * Turns a class's field dictionary into card fields and uses that list to build the SQL for item
 * values. The position of a field in the list ties everything together: queryItems numbers its
 * column aliases by it and loadedValues reads them back by the same number, so both need the same
 * list in the same order. readItem and readItems share that pair and differ only in the id filter.
 * choices and lookUp work from a single reference field and query the referenced rows directly.
 * Nothing is cached between calls; each one queries the caller's connection.
 */
#include "components/basic-info/items/itemcard.h"

#include "components/basic-info/item-classes/classtable.h"
#include "components/basic-info/item-classes/itemclasses.h"
#include "components/basic-info/item-classes/itemfields.h"

#include <QDateTime>
#include <QSet>

namespace qz::basicinfo::itemcard {

namespace {

// NULL and text that is not a whole number both give none, so a bad fNumberDec behaves like an
// unset one and places() falls back to 2.
std::optional<int> intOf(const QVariant& v)
{
    if (v.isNull())
        return std::nullopt;
    bool ok = false;
    const int n = db::Recordset::toText(v).trimmed().toInt(&ok);
    return ok ? std::optional<int>(n) : std::nullopt;
}

// NULL stays none instead of becoming zero, which keeps "no limit stored" apart from a limit of 0.
std::optional<Decimal> decimalOf(const QVariant& v)
{
    if (v.isNull())
        return std::nullopt;
    return Decimal::fromVariant(v);
}

// The referenced class of a reference field as a number; none for text that is none.
std::optional<int> referencedClass(const CardField& f)
{
    // "12" gives 12, while "abc" gives none although isReference() is true for it; choices() and
    // lookUp() then answer empty without running a query.
    bool ok = false;
    const int id = f.valueItemId.trimmed().toInt(&ok);
    return ok ? std::optional<int>(id) : std::nullopt;
}

// Decides between tblSubType and tblItem. The join, the value list and the look-up all ask it, so
// a field's shown name and its offered rows come from the same table.
bool entries(const CardField& f)
{
    return f.itemType.trimmed() == QLatin1String("1");
}

// The text a stored value shows in its cell.
QString cellText(const QVariant& v, const CardField& f)
{
    if (v.isNull())
        return {};
    switch (f.fieldType) {
    case kFieldCurrency:
    case kFieldNumber: return Decimal::fromVariant(v).toString(f.places());
    case kFieldDate: {
        const QDateTime d = db::Recordset::toDateTime(v);
        // A stored value that does not parse as a date is shown as its raw text, so the cell does
        // not hide it.
        return d.isValid() ? d.date().toString(QStringLiteral("yyyy-MM-dd")) : db::Recordset::toText(v);
    }
    default: return db::Recordset::toText(v);
    }
}

} // namespace

bool CardField::isReference() const
{
    const QString v = valueItemId.trimmed();
    return !v.isEmpty() && v != QLatin1String("0");
}

bool CardField::isUnitGroup() const
{
    return fieldName.trimmed().compare(QLatin1String(kUnitGroupField), Qt::CaseInsensitive) == 0;
}

int CardField::places() const
{
    // Clamped to what Decimal can hold: a stored 9 gives 6 and -1 gives 0.
    return numberDec ? qBound(0, *numberDec, Decimal::kScale) : 2;
}

QVector<CardField> readFields(db::Connection& c, int classId)
{
    const db::Recordset rs = c.query(
        QStringLiteral("SELECT fname, fFieldName, fFieldType, fNumberDec, FMaxNumber, FMinNumber, fIsNull,"
                       " fValueItemID, fItemType FROM tblTableInfo"
                       " WHERE fitemclassid = ? AND lower(fFieldName) <> 'ffullname' ORDER BY finterid"),
        {classId});
    QVector<CardField> out;
    out.reserve(rs.count());
    for (int r = 0; r < rs.count(); ++r) {
        CardField f;
        f.caption = rs.text(r, QStringLiteral("fname"));
        f.fieldName = rs.text(r, QStringLiteral("fFieldName"));
        f.fieldType = rs.toInt(r, QStringLiteral("fFieldType"));
        f.numberDec = intOf(rs.value(r, QStringLiteral("fNumberDec")));
        f.maxNumber = decimalOf(rs.value(r, QStringLiteral("FMaxNumber")));
        f.minNumber = decimalOf(rs.value(r, QStringLiteral("FMinNumber")));
        f.isNull = rs.text(r, QStringLiteral("fIsNull"));
        f.valueItemId = rs.text(r, QStringLiteral("fValueItemID"));
        f.itemType = rs.text(r, QStringLiteral("fItemType"));
        out.append(f);
    }
    // The defaults of CardField make both fallback fields plain text without a reference; name is
    // copied from code and so inherits the required mark.
    if (out.isEmpty()) {
        CardField code;
        code.caption = QStringLiteral("代码");
        code.fieldName = QStringLiteral("fNumber");
        code.isNull = QStringLiteral("1");
        CardField name = code;
        name.caption = QStringLiteral("名称");
        name.fieldName = QStringLiteral("fName");
        out = {code, name};
    }
    return out;
}

namespace {

// One query over the class table (or tblItem when the class keeps no table of
// its own): every field's column, and per reference field the code and name
// of its row under an alias of its own (any number of them); one item, or
// every item in ascending id.
db::Recordset queryItems(db::Connection& c, const QString& table, const QVector<CardField>& fields,
                         std::optional<qint32> id)
{
    // The column set must belong to the table actually read, since it decides which fields may
    // enter the SELECT.
    QString from = QStringLiteral("tblItem");
    QSet<QString> columns; // lower case
    if (const std::optional<ClassTable> own = checkedClassTable(c, table)) {
        from = own->name;
        columns = own->columns;
    } else {
        for (const db::ColumnDef& col : c.columns(from))
            columns.insert(col.name.toLower());
    }

    QString select = QStringLiteral("SELECT a.fitemid AS qz_id");
    QString joins;
    for (int i = 0; i < fields.size(); ++i) {
        const CardField& f = fields[i];
        const QString column = f.fieldName.trimmed();
        // Column names go into the SQL text and cannot be bound as parameters, so this check has
        // to come before the concatenation. A skipped field leaves a gap in the alias numbers; the
        // others keep their own index.
        if (!isPlainName(column) || !columns.contains(column.toLower()))
            continue;
        // A reference field at index 2 yields qz_v2 for the stored id, and qz_n2 and qz_m2 for the
        // code and name from alias r2.
        select += QStringLiteral(", a.%1 AS qz_v%2").arg(column).arg(i);
        if (!f.isReference())
            continue;
        const QString alias = QStringLiteral("r%1").arg(i);
        select += QStringLiteral(", %1.fNumber AS qz_n%2, %1.fName AS qz_m%2").arg(alias).arg(i);
        // An outer join keeps the item in the result when its reference is NULL or points to a
        // missing row; an inner join would drop the whole item.
        joins += QStringLiteral(" LEFT OUTER JOIN %1 %2 ON %2.fItemId = a.%3")
                     .arg(entries(f) ? QStringLiteral("tblSubType") : QStringLiteral("tblItem"), alias, column);
    }
    const QString sql = select + QStringLiteral(" FROM ") + from + QStringLiteral(" a") + joins;
    if (id)
        return c.query(sql + QStringLiteral(" WHERE a.fitemid = ?"), {*id});
    return c.query(sql + QStringLiteral(" ORDER BY a.fitemid"));
}

QVector<LoadedValue> loadedValues(const db::Recordset& rs, int r, const QVector<CardField>& fields)
{
    // Sized up front so that entry i belongs to field i even when the query skipped that column;
    // such an entry keeps all its texts empty.
    QVector<LoadedValue> out(fields.size());
    for (int i = 0; i < fields.size(); ++i) {
        const QString v = QStringLiteral("qz_v%1").arg(i);
        if (!rs.hasField(v))
            continue;
        const CardField& f = fields[i];
        LoadedValue& l = out[i];
        if (f.isReference()) {
            // A NULL reference becomes "0". An id whose row is missing is kept here, with code and
            // name empty.
            l.refId = QString::number(rs.isNull(r, v) ? 0 : rs.toInt64(r, v));
            l.text = rs.text(r, QStringLiteral("qz_m%1").arg(i));
            l.refNumber = rs.text(r, QStringLiteral("qz_n%1").arg(i));
        } else {
            l.text = cellText(rs.value(r, v), f);
        }
    }
    return out;
}

} // namespace

std::optional<QVector<LoadedValue>> readItem(db::Connection& c, const QString& table,
                                             const QVector<CardField>& fields, const QString& itemId)
{
    bool numeric = false;
    // Text that is no number, or one beyond 32 bits, answers none before any query, the same
    // result as an item without a row.
    const qint32 id = itemId.trimmed().toInt(&numeric);
    if (!numeric)
        return std::nullopt;
    const db::Recordset rs = queryItems(c, table, fields, id);
    if (rs.isEmpty())
        return std::nullopt;
    return loadedValues(rs, 0, fields);
}

QVector<ItemValues> readItems(db::Connection& c, const QString& table, const QVector<CardField>& fields)
{
    const db::Recordset rs = queryItems(c, table, fields, std::nullopt);
    QVector<ItemValues> out;
    out.reserve(rs.count());
    for (int r = 0; r < rs.count(); ++r)
        out.append({qint32(rs.toInt64(r, QStringLiteral("qz_id"))), loadedValues(rs, r, fields)});
    return out;
}

QVector<Choice> choices(db::Connection& c, const CardField& f, qint32 unitGroupId)
{
    const std::optional<int> cls = referencedClass(f);
    if (!cls)
        return {};
    QString sql;
    // Values are bound in placeholder order: the class first, then the parent group, which is
    // added only in the branch that appends a second placeholder.
    QVariantList params{*cls};
    if (entries(f)) {
        sql = QStringLiteral("SELECT fNumber, fName, fItemId FROM tblSubType WHERE fItemClassId = ?");
    } else {
        sql = QStringLiteral("SELECT fNumber, fName, fItemId FROM tblItem WHERE fItemClassId = ?");
        // Tested before the class number, because a unit-group field that refers to class 7 itself
        // must list the groups, not the units inside one.
        if (f.isUnitGroup()) {
            sql += QStringLiteral(" AND fIsDetail = 0");
        } else if (*cls == kUnitClass) {
            sql += QStringLiteral(" AND fIsDetail = 1 AND fParentId = ?");
            params << unitGroupId;
        } else {
            sql += QStringLiteral(" AND fIsDetail = 1");
        }
    }
    // The id breaks ties, so rows with equal codes keep a fixed order; lookUp() sorts the same
    // way.
    const db::Recordset rs = c.query(sql + QStringLiteral(" ORDER BY fNumber, fItemId"), params);
    QVector<Choice> out;
    out.reserve(rs.count());
    for (int r = 0; r < rs.count(); ++r)
        out.append({rs.text(r, QStringLiteral("fNumber")), rs.text(r, QStringLiteral("fName")),
                    rs.toInt(r, QStringLiteral("fItemId"))});
    return out;
}

std::optional<Choice> lookUp(db::Connection& c, const CardField& f, const QString& code)
{
    const std::optional<int> cls = referencedClass(f);
    if (!cls)
        return std::nullopt;
    // There is no fIsDetail or parent condition here, so a typed code can find a row that
    // choices() does not offer for the field. If several codes match apart from letter case, the
    // first in the sort order wins.
    const db::Recordset rs = c.query(
        QStringLiteral("SELECT fNumber, fName, fItemId FROM %1 WHERE fItemClassId = ? AND lower(fNumber) = lower(?)"
                       " ORDER BY fNumber, fItemId LIMIT 1")
            .arg(entries(f) ? QStringLiteral("tblSubType") : QStringLiteral("tblItem")),
        {*cls, code});
    if (rs.isEmpty())
        return std::nullopt;
    return Choice{rs.text(0, QStringLiteral("fNumber")), rs.text(0, QStringLiteral("fName")),
                  rs.toInt(0, QStringLiteral("fItemId"))};
}

} // namespace qz::basicinfo::itemcard
