/*
 * Keeps a query's rows as variants and converts them only when they are read. A getter by field
 * name finds the column through index_, fetches the variant through the range-checked value(row,
 * column), and hands it to a static conversion or to decimalOf. The static conversions need no
 * recordset, so they also serve a variant that came from elsewhere. Column names and kinds are set
 * at construction, before rows are appended.
 */
#include "platform/db/recordset.h"
#include "platform/db/dberror.h"

#include <cmath>

namespace qz::db {

Recordset::Recordset(QStringList columns, QVector<ColumnKind> kinds)
    : columns_(std::move(columns)), kinds_(std::move(kinds))
{
    for (int i = 0; i < columns_.size(); ++i) {
        const QString k = columns_[i].toLower();
        // The first of several equal names wins: with columns "id", "name", "ID", the key "id"
        // gives 0 and the third column is reachable by position only.
        if (!index_.contains(k))
            index_.insert(k, i);
    }
}

int Recordset::indexOf(const QString& field) const
{
    return index_.value(field.toLower(), -1);
}

QVariant Recordset::value(int row, int column) const
{
    // The column is checked against columns_, not against the row's own length, so an appended row
    // must hold one value per column.
    if (row < 0 || row >= rows_.size() || column < 0 || column >= columns_.size())
        throw DbError(kCommandFailed, QStringLiteral("记录集中没有第 %1 行第 %2 列").arg(row).arg(column));
    return rows_[row][column];
}

QVariant Recordset::value(int row, const QString& field) const
{
    const int c = indexOf(field);
    if (c < 0)
        throw DbError(kCommandFailed, QStringLiteral("记录集中没有字段 %1").arg(field));
    return value(row, c);
}

bool Recordset::isNull(int row, const QString& field) const
{
    // A missing field or row throws here instead of counting as null.
    return value(row, field).isNull();
}

QString Recordset::toText(const QVariant& v)
{
    if (v.isNull())
        return {};
    switch (v.typeId()) {
    case QMetaType::Double: {
        const double d = v.toDouble();
        // Beyond the fixed-point range the plain digits of the double stand.
        if (std::abs(d) >= 9.0e12)
            return QString::number(d, 'f', 0);
        return Decimal::fromDouble(d).toString();
    }
    case QMetaType::QDateTime:
        return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    case QMetaType::QDate:
        return v.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    default:
        if (v.typeId() == QMetaType::fromType<Decimal>().id())
            return v.value<Decimal>().toString();
        return v.toString();
    }
}

QDateTime Recordset::toDateTime(const QVariant& v)
{
    if (v.isNull())
        return {};
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime();
    if (v.typeId() == QMetaType::QDate)
        return v.toDate().startOfDay();
    const QString s = v.toString().trimmed();
    for (const char* f : {"yyyy-MM-dd HH:mm:ss", "yyyy-MM-dd HH:mm:ss.zzz", "yyyy-MM-ddTHH:mm:ss", "yyyy-MM-ddTHH:mm:ss.zzz",
                          "yyyy-MM-dd HH:mm", "yyyy-MM-dd"}) {
        // A format must match the whole text, so "2024-03-05 10:20" fails the first four and is
        // read by the fifth, and a bare date becomes midnight. Text that matches none ends as an
        // invalid date, just as null does.
        const QDateTime d = QDateTime::fromString(s, QString::fromLatin1(f));
        if (d.isValid())
            return d;
    }
    return {};
}

qint64 Recordset::toInt64(const QVariant& v)
{
    // The stores' own integer types, read in place.
    if (v.typeId() == QMetaType::LongLong)
        return *static_cast<const qlonglong*>(v.constData());
    if (v.typeId() == QMetaType::Int)
        return *static_cast<const int*>(v.constData());
    if (v.isNull())
        return 0;
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UInt:
        return v.toLongLong();
    case QMetaType::Bool:
        return v.toBool() ? 1 : 0;
    case QMetaType::Double: {
        // Reals truncate toward zero, as an integer conversion would.
        const double d = v.toDouble();
        // Casting NaN, an infinity or a double beyond 64 bits to qint64 is undefined, so these are
        // refused first; the limit lies just below 2^63, about 9.223e18.
        if (!std::isfinite(d) || std::abs(d) >= 9.2e18)
            throw DbError(kCommandFailed, QStringLiteral("数值 %1 超出整数的范围。").arg(d));
        return qint64(d);
    }
    default: {
        // Texts truncate toward zero; "12abc" reads as 0.
        bool whole = false;
        // Whole numbers are parsed directly, so they do not depend on Decimal's range. Text such
        // as "12.9" fails here and goes on to Decimal, where dividing the units by kUnit leaves
        // 12.
        const qint64 i = v.toString().trimmed().toLongLong(&whole);
        if (whole)
            return i;
        try {
            const auto d = Decimal::fromVariant(v);
            return d.units() / Decimal::kUnit;
        } catch (const DecimalOverflow&) {
            throw DbError(kCommandFailed, QStringLiteral("数值 %1 超出整数的范围。").arg(v.toString()));
        }
    }
    }
}

namespace {

// Money never wraps: a stored number outside Decimal's range is an error of
// the read, named by its field.
Decimal decimalOf(const QVariant& v, const QString& field)
{
    try {
        return Decimal::fromVariant(v);
    } catch (const DecimalOverflow&) {
        // toText writes a double of 9.0e12 or more without Decimal, so building the message for
        // one does not overflow again.
        throw DbError(kCommandFailed, QStringLiteral("字段 %1 的数值 %2 超出金额的范围。").arg(field, Recordset::toText(v)));
    }
}

} // namespace

QString Recordset::text(int row, const QString& field) const { return toText(value(row, field)); }
int Recordset::toInt(int row, const QString& field) const { return int(toInt64(value(row, field))); }
qint64 Recordset::toInt64(int row, const QString& field) const { return toInt64(value(row, field)); }
double Recordset::toDouble(int row, const QString& field) const
{
    // Rounded to six places like every number read; beyond Decimal's range
    // a double reads as itself.
    const QVariant v = value(row, field);
    // The negated comparison is also true for a NaN double, which a plain >= would let through to
    // Decimal.
    if (v.typeId() == QMetaType::Double && !(std::abs(v.toDouble()) < 9.0e12))
        return v.toDouble();
    return decimalOf(v, field).toDouble();
}
Decimal Recordset::toDecimal(int row, const QString& field) const { return decimalOf(value(row, field), field); }
QDateTime Recordset::toDateTime(int row, const QString& field) const { return toDateTime(value(row, field)); }

QByteArray Recordset::toBytes(int row, const QString& field) const
{
    const QVariant v = value(row, field);
    if (v.isNull())
        return {};
    return v.toByteArray();
}

} // namespace qz::db
