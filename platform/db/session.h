#pragma once
// One open connection at the level of the engine's own client library (the
// SQLite C interface, libpq), under Connection. It prepares a statement once
// and keeps it by its text (a bounded number of them), binds values and reads
// them in the forms both backends answer, streams rows one at a time, and
// copies a table's rows in storage form for backups.
#include "platform/db/backend.h"
#include "platform/db/cells.h"
#include "platform/db/recordset.h"
#include "platform/decimal/decimal.h"

#include <QVariantList>
#include <functional>
#include <memory>

namespace qz::db {

// One statement of a run of them (Session::runAll): rows says whether its
// rows are wanted.
struct Step {
    QString sql;
    QVariantList params;
    bool rows = false;
};

// The rows of one statement, read forward once.
class Cursor {
public:
    virtual ~Cursor() = default;
    virtual int columnCount() const = 0;
    // The name as the engine reports it (folded on servers that fold names).
    virtual QString columnName(int column) const = 0;
    virtual ColumnKind columnKind(int column) const = 0;
    // Moves to the next row; false after the last. Throws DbError.
    virtual bool next() = 0;
    virtual QVariant value(int column) const = 0;
    // A value read as an amount, as Decimal::fromVariant(value(column))
    // reads it (NULL is zero); a cursor may read its engine's text in place.
    virtual Decimal decimal(int column) const { return Decimal::fromVariant(value(column)); }
    // The bytes the engine holds for a value of the current row, before it
    // is read (text in the engine's encoding, bytes as stored); 0 where
    // not known.
    virtual qint64 valueBytes(int column) const { Q_UNUSED(column); return 0; }
    // Asks the engine to stop producing rows: the rows not yet read are
    // thrown away when the cursor goes, without waiting for the statement to
    // produce them all.
    virtual void cancel() {}
};

class Session {
public:
    virtual ~Session() = default;

    // Runs one statement; answers the rows it changed. Throws DbError.
    virtual int execute(const QString& sql, const QVariantList& params) = 0;
    // Runs one statement that answers rows. With stream, rows come from the
    // server one at a time and the session runs nothing else until the
    // cursor is gone; otherwise the result arrives whole.
    virtual std::unique_ptr<Cursor> select(const QString& sql, const QVariantList& params, bool stream) = 0;
    // Runs a statement whose answer nobody waits for (BEGIN, LOCK TABLE,
    // SAVEPOINT, RELEASE SAVEPOINT). A server session sends it together with
    // the next statement, in one round trip; a failure of it is reported by
    // that statement. Throws DbError where it runs at once.
    virtual void executeLater(const QString& sql) { execute(sql, {}); }
    // Runs the steps in order, handing each step that wants rows to `each`
    // (its index and its whole result) before the next step's answer is
    // read. A server session sends them in one round trip. The first failure
    // throws; no later step has run then.
    virtual void runAll(const QVector<Step>& steps, const std::function<void(int, Cursor&)>& each);
    // Ends the open transaction; throws DbError (and leaves no transaction
    // open) when it cannot be committed, also when the server has already
    // rolled it back after a failed statement.
    virtual void commit() = 0;
    virtual void rollback() = 0;

    // Sends every row of the table, for the given columns, in storage form.
    virtual void exportRows(const QString& table, const QVector<ColumnDef>& columns, RowSink& sink) = 0;
    // A writer of rows into the table's given columns (inside the caller's
    // transaction).
    virtual std::unique_ptr<RowLoader> loader(const QString& table, const QVector<ColumnDef>& columns) = 0;

    // Lets go of every prepared statement; called before the connection closes.
    virtual void release() = 0;
    // True when the session can serve another Connection as it stands: still
    // connected, no transaction open, nothing sent or unread.
    virtual bool reusable() { return false; }
};

// Reads a cursor's rows into a record set; a server that folds names gets
// the column names back as the statement spells them.
Recordset materialise(Cursor& cursor, const QString& sql, bool foldsNames);

// True for the statements worth keeping prepared: queries and row changes.
bool isPreparable(const QString& sql);

} // namespace qz::db
