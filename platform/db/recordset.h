#pragma once
// A materialised result: every row of a query, read at once.
#include "platform/decimal/decimal.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QStringList>
#include <QVariant>
#include <QVector>

namespace qz::db {

// What a column holds, as far as the backend tells it; Unknown lets the
// value's own type speak (SQLite).
enum class ColumnKind { Unknown, Integer, Real, Numeric, Text, DateTime, Blob };

class Recordset {
public:
    Recordset() = default;
    Recordset(QStringList columns, QVector<ColumnKind> kinds);

    int count() const { return int(rows_.size()); }
    bool isEmpty() const { return rows_.isEmpty(); }
    int columnCount() const { return int(columns_.size()); }
    const QStringList& columns() const { return columns_; }
    ColumnKind kind(int column) const { return column < kinds_.size() ? kinds_[column] : ColumnKind::Unknown; }
    // Column index by name, case-insensitive; -1 when absent.
    int indexOf(const QString& field) const;
    bool hasField(const QString& field) const { return indexOf(field) >= 0; }

    // Raw value; a missing field or row throws DbError.
    QVariant value(int row, int column) const;
    QVariant value(int row, const QString& field) const;
    bool isNull(int row, const QString& field) const;

    // Typed getters: NULL reads as 0, empty text, invalid date or empty bytes.
    QString text(int row, const QString& field) const;
    int toInt(int row, const QString& field) const;
    qint64 toInt64(int row, const QString& field) const;
    double toDouble(int row, const QString& field) const;
    Decimal toDecimal(int row, const QString& field) const;
    QDateTime toDateTime(int row, const QString& field) const;
    QDate toDate(int row, const QString& field) const { return toDateTime(row, field).date(); }
    QByteArray toBytes(int row, const QString& field) const;

    void appendRow(QVector<QVariant> row) { rows_.append(std::move(row)); }
    const QVector<QVariant>& row(int r) const { return rows_.at(r); }

    // Conversions shared by the getters and by callers holding a raw value.
    static QString toText(const QVariant& v);
    static QDateTime toDateTime(const QVariant& v);
    static qint64 toInt64(const QVariant& v);

private:
    QStringList columns_;
    QVector<ColumnKind> kinds_;
    QHash<QString, int> index_;
    QVector<QVector<QVariant>> rows_;
};

} // namespace qz::db
