#pragma once
// Values in storage form, as backups carry them: what the database holds,
// not what a caller reads. A cell of text or bytes is a view into a buffer
// that stays valid only until the next row.
#include <QByteArrayView>
#include <QString>
#include <QtGlobal>

namespace qz::db {

enum class CellTag : quint8 {
    Null = 0,
    Int = 1,  // a 64-bit integer
    Num = 2,  // a number as exact decimal text ("-12.5", "1e-07")
    Text = 3, // UTF-8 text
    Blob = 4, // bytes
};

struct Cell {
    CellTag tag = CellTag::Null;
    qint64 i = 0;         // Int
    QByteArrayView bytes; // Num, Text, Blob
};

// Receives the rows of one table, one at a time.
class RowSink {
public:
    virtual ~RowSink() = default;
    virtual void row(const Cell* cells, int count) = 0;
};

// Writes rows into one table; the cells arrive checked against the columns'
// declared types, in the order of the columns it was made for.
class RowLoader {
public:
    virtual ~RowLoader() = default;
    virtual void row(const Cell* cells) = 0;
    // Why the store could not keep the value as the cell gives it (a figure
    // that a store of binary numbers would round), in the words of an
    // ordinary write's refusal; empty when it keeps it exactly.
    virtual QString refusal(const Cell& cell) const { Q_UNUSED(cell); return {}; }
    // Ends the load; rows still buffered are written. Throws DbError.
    virtual void finish() = 0;
};

} // namespace qz::db
