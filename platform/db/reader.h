#pragma once
// A forward-only reader of one statement's rows, for callers that only stream
// them (qz-sql, backups, exports): rows come from the server one at a time, so
// memory does not grow with their number. While it is open its connection
// runs no other statement; it ends at the last row, when it goes, or when the
// connection closes.
#include "platform/db/recordset.h"

#include <QHash>
#include <QStringList>
#include <memory>

namespace qz::db {

class Connection;
class Cursor;

class RowReader {
public:
    RowReader(RowReader&& other) noexcept;
    RowReader& operator=(RowReader&& other) noexcept;
    RowReader(const RowReader&) = delete;
    RowReader& operator=(const RowReader&) = delete;
    ~RowReader();

    const QStringList& columns() const { return columns_; }
    int columnCount() const { return int(columns_.size()); }
    ColumnKind kind(int column) const { return column < kinds_.size() ? kinds_[column] : ColumnKind::Unknown; }
    // Column index by name, case-insensitive; -1 when absent.
    int indexOf(const QString& field) const { return index_.value(field.toLower(), -1); }

    // Moves to the next row; false after the last. Throws DbError.
    bool next();
    // Values of the current row, in the forms Recordset holds; a missing
    // column throws DbError.
    QVariant value(int column) const;
    QVariant value(const QString& field) const;
    // A value of the current row as an amount: what Decimal::fromVariant
    // makes of value(column), without the variant where the engine's text
    // can be read in place. Throws DbError for a missing column and
    // DecimalOverflow as fromVariant does.
    Decimal decimal(int column) const;
    // The bytes the engine holds for a value of the current row, before
    // value() reads it (0 where not known).
    qint64 valueBytes(int column) const;
    // Stops the statement: the reader ends, and the rows the engine has not
    // sent yet are not waited for.
    void cancel();

private:
    friend class Connection;
    RowReader(Connection* conn, std::unique_ptr<Cursor> cursor, QStringList columns, QVector<ColumnKind> kinds);
    void end();

    Connection* conn_ = nullptr;
    std::unique_ptr<Cursor> cursor_;
    QStringList columns_;
    QVector<ColumnKind> kinds_;
    QHash<QString, int> index_;
};

} // namespace qz::db
