#pragma once
// One connection to one database of a server, in the manner of an ADO
// connection: open from a connection string, run statements with bound
// parameters, materialised record sets, forward-only readers, transactions,
// and calls of the server procedures by name. Statements are prepared once
// per connection and kept by their text (a bounded number of them).
#include "platform/db/backend.h"
#include "platform/db/connectioninfo.h"
#include "platform/db/dberror.h"
#include "platform/db/procedures.h"
#include "platform/db/reader.h"
#include "platform/db/recordset.h"

#include <QSqlDatabase>
#include <memory>

namespace qz::db {

class Connection {
public:
    Connection();
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // Opens the database the string names. Throws DbError with the provider
    // number of the failure (login refused, server unreachable, other).
    void open(const QString& connectionString, int commandTimeoutSeconds = 0);
    void open(const ConnectionInfo& info, int commandTimeoutSeconds = 0);
    // Opens a connection for nothing but reads (readonlyquery.h,
    // Backend::openReadOnly). Its session is never kept for another open.
    void openReadOnly(const ConnectionInfo& info, ReportPasswords& passwords);
    void close();
    bool isOpen() const { return db_.isOpen(); }
    const ConnectionInfo& info() const { return info_; }
    Backend& backend() const { return *backend_; }
    bool isMaster() const;

    // Write transactions (immediate on the embedded store). Nested begin()
    // calls are not allowed; use Transaction for scoped work.
    void begin();
    // A read transaction over one consistent state (backups); end it with commit().
    void beginSnapshot();
    // Inside beginSnapshot()'s transaction: an id under which other
    // connections to the same database read the same state (the overload
    // below) while this transaction lasts; empty where the engine cannot
    // share a state (the embedded store). Throws DbError.
    QString shareSnapshot();
    // A read transaction over the state another connection shares under the
    // id (shareSnapshot). Throws DbError when the id is no such id or the
    // state is gone; no transaction is open then.
    void beginSnapshot(const QString& sharedId);
    void commit();
    void rollback();
    bool inTransaction() const { return inTransaction_; }
    // Inside a write transaction: keeps other writers of the table out until
    // the transaction ends, so that a value read from it (a largest id) stays
    // valid until the row using it is written.
    void lockTable(const QString& table);

    // Begins a read-only run on a connection from openReadOnly (see
    // Backend::beginReadOnly); it ends when the answer goes.
    std::unique_ptr<ReadOnlyWatch> beginReadOnly(int timeoutMs, qint64 maxValueBytes);
    // Makes or updates the database's report role (Backend::ensureReadOnlyRole);
    // outside a transaction.
    void ensureReadOnlyRole();

    // Runs one statement; answers the rows affected.
    int execute(const QString& sql, const QVariantList& params = {});
    // Runs one statement once per parameter row, prepared once.
    void executeBatch(const QString& sql, const QVector<QVariantList>& rows);
    // Runs one statement that answers rows.
    Recordset query(const QString& sql, const QVariantList& params = {});
    // Runs one statement that answers rows and reads them one at a time
    // (see RowReader): for callers that only stream them.
    RowReader read(const QString& sql, const QVariantList& params = {});
    // Runs statements separated by ';' at line ends (no parameters).
    void executeScript(const QString& script);
    // Calls a registered server procedure with its input parameters in
    // declaration order. The call is atomic: its own transaction, or a
    // savepoint inside the caller's.
    ProcResult call(const QString& procedure, const QVariantList& inputs = {});
    // The same call handing the rows of the procedure's first record set to
    // sink as they come; the answer holds the rest (return value, outputs,
    // further record sets). A procedure that does not stream has its record
    // set read whole first and then handed over row by row.
    ProcResult call(const QString& procedure, const QVariantList& inputs, RecordSink& sink);

    bool tableExists(const QString& table);
    bool viewExists(const QString& view);
    QStringList tables();
    QVector<ColumnDef> columns(const QString& table);

    // The session of the engine's client library (backups copy rows through
    // it). Throws DbError when the connection is not open or a reader is.
    Session& session();

private:
    friend class RowReader;
    void beginWith(const QString& statement);
    void openWith(const ConnectionInfo& info, int commandTimeoutSeconds, ReportPasswords* readOnly);
    Session& ready();
    QString spelling(const QString& name, const QString& sql) const;
    // The checked signature and the inputs padded with NULLs.
    const ProcSignature& procedureFor(const QString& procedure, QVariantList& args) const;
    // Runs a procedure's body atomically, as its signature asks.
    ProcResult runProcedure(const ProcSignature& sig, const std::function<ProcResult()>& body);
    QSqlDatabase db_;
    std::unique_ptr<Session> session_;
    RowReader* reader_ = nullptr;
    QString connName_;
    ConnectionInfo info_;
    std::shared_ptr<Backend> backend_;
    bool inTransaction_ = false;
    int savepoint_ = 0;
    QString poolKey_;      // set while the session may be kept when closed
    int commandTimeout_ = 0;
};

// Rolls back on destruction unless committed.
class Transaction {
public:
    explicit Transaction(Connection& c) : c_(c) { c_.begin(); }
    ~Transaction();
    void commit() { c_.commit(); done_ = true; }
private:
    Connection& c_;
    bool done_ = false;
};

// Splits a script at ';' that end a line outside quotes; drops "--" comments
// and empty statements.
QStringList splitStatements(const QString& script);

} // namespace qz::db
