/*
 * Runs SQL and registered procedures on one database session, with the backend chosen from the
 * connection info. Opening takes a kept idle session or makes a new one; close() parks it again or
 * tears it down. Statements go through ready(), which refuses while a RowReader is open, so a
 * streamed result has to be read out, cancelled or destroyed first. The connection and its reader
 * point at each other, and both ends keep that link right through moves and closing. A transaction
 * flag and a savepoint counter let transactional procedures nest.
 */
#include "platform/db/connection.h"

#include "platform/db/identifiers.h"
#include "platform/db/idlesessions.h"
#include "platform/db/session.h"

#include <QAtomicInteger>
#include <QRegularExpression>

namespace qz::db {

namespace {

// Qt registers connections process-wide by name, so a new one needs a name not in use; the atomic
// counter keeps "qz-1" and "qz-2" apart when threads open at once.
QAtomicInteger<quint64> g_connCounter;

} // namespace

Connection::Connection() = default;

Connection::~Connection()
{
    close();
}

void Connection::open(const QString& connectionString, int commandTimeoutSeconds)
{
    open(ConnectionInfo::parse(connectionString), commandTimeoutSeconds);
}

void Connection::open(const ConnectionInfo& info, int commandTimeoutSeconds)
{
    openWith(info, commandTimeoutSeconds, nullptr);
}

void Connection::openReadOnly(const ConnectionInfo& info, ReportPasswords& passwords)
{
    openWith(info, 0, &passwords);
}

// inTransaction_ stays false here, so commit() and rollback() do nothing for a run started this
// way.
std::unique_ptr<ReadOnlyWatch> Connection::beginReadOnly(int timeoutMs, qint64 maxValueBytes)
{
    if (inTransaction_)
        throw DbError(kCommandFailed, QStringLiteral("事务已经开始"));
    Session& s = ready();
    return backend_->beginReadOnly(db_, s, timeoutMs, maxValueBytes);
}

void Connection::ensureReadOnlyRole()
{
    if (inTransaction_)
        throw DbError(kCommandFailed, QStringLiteral("事务已经开始"));
    backend_->ensureReadOnlyRole(ready());
}

void Connection::openWith(const ConnectionInfo& info, int commandTimeoutSeconds, ReportPasswords* readOnly)
{
    // Must come first: it parks or tears down the earlier session with the old backend_ and
    // poolKey_, which are replaced below.
    close();
    info_ = info;
    backend_ = backendFor(info.server);
    // A read-only run's session is its own: it neither takes a kept session
    // nor is kept for another open, so nothing a statement leaves in it
    // (locks, settings) outlives the run.
    if (!readOnly && backend_->keepsIdleSessions() && idlesessions::enabled()) {
        // The key is kept even when no idle session is found, since close() parks only a session
        // that has one. A read-only session has an empty key and is therefore torn down.
        poolKey_ = idlesessions::keyOf(backend_->kind(), info_);
        if (auto idle = idlesessions::take(poolKey_)) {
            db_ = idle->db;
            connName_ = idle->connName;
            session_ = std::move(idle->session);
            commandTimeout_ = idle->commandTimeoutSeconds;
            idle->db = QSqlDatabase();
            try {
                // A kept session still has the timeout of its last use: parked with 30 and opened
                // with 30 it needs no change, opened with 60 it is set anew.
                if (commandTimeout_ != commandTimeoutSeconds) {
                    backend_->setCommandTimeout(db_, commandTimeoutSeconds);
                    commandTimeout_ = commandTimeoutSeconds;
                }
            } catch (...) {
                close();
                throw;
            }
            return;
        }
    }
    // The name is stored before the open, so that after a failure close() can still remove the
    // registered connection. session_ is null until the last step, so close() then skips rollback
    // and parking.
    connName_ = QStringLiteral("qz-%1").arg(++g_connCounter);
    commandTimeout_ = commandTimeoutSeconds;
    try {
        db_ = readOnly ? backend_->openReadOnly(info_, connName_, *readOnly) : backend_->open(info_, connName_);
        backend_->setCommandTimeout(db_, commandTimeoutSeconds);
        session_ = backend_->session(db_);
    } catch (...) {
        close();
        throw;
    }
}

void Connection::close()
{
    // The cursor goes before the session is rolled back or handed on; end() also clears reader_
    // through its link back.
    if (reader_)
        reader_->end();
    if (session_) {
        // Uncommitted work is undone before the session can be parked for another open. Errors are
        // swallowed because close() also runs in the destructor, where a throw would end the
        // program.
        if (inTransaction_)
            try { session_->rollback(); } catch (...) {}
        inTransaction_ = false;
        savepoint_ = 0;
        if (!poolKey_.isEmpty() && db_.isOpen()) {
            // The session moves into the idle entry and db_ is emptied, so no second handle stays
            // here once it is parked. If park() refuses, both are taken back and torn down below.
            IdleSession idle{db_, connName_, std::move(session_), commandTimeout_, backend_};
            db_ = QSqlDatabase();
            if (idlesessions::park(poolKey_, idle)) {
                connName_.clear();
                poolKey_.clear();
                return;
            }
            db_ = idle.db;
            session_ = std::move(idle.session);
        }
        poolKey_.clear();
        session_->release();
        session_.reset();
    }
    if (!connName_.isEmpty()) {
        if (db_.isOpen())
            db_.close();
        // Qt wants no handle left when removeDatabase() runs, or it warns that the connection is
        // still in use. The name is copied first because the backend needs it after connName_ is
        // cleared.
        db_ = QSqlDatabase();
        const QString name = connName_;
        QSqlDatabase::removeDatabase(name);
        connName_.clear();
        if (backend_)
            backend_->released(name);
    }
    inTransaction_ = false;
    savepoint_ = 0;
    poolKey_.clear();
}

bool Connection::isMaster() const
{
    return info_.databaseOrMaster().compare(QLatin1String("master"), Qt::CaseInsensitive) == 0;
}

// The gate before a statement: it needs an open session and no unread result. An open reader gives
// an error here instead of a second statement running in the midst of its rows.
Session& Connection::ready()
{
    if (!session_ || !db_.isOpen())
        throw DbError(kCommandFailed, QStringLiteral("数据库连接没有打开"));
    if (reader_)
        throw DbError(kCommandFailed, QStringLiteral("连接上还有没有读完的查询结果，不能执行其他语句。"));
    return *session_;
}

Session& Connection::session()
{
    return ready();
}

void Connection::beginWith(const QString& statement)
{
    if (inTransaction_)
        throw DbError(kCommandFailed, QStringLiteral("事务已经开始"));
    // The flag is set only once this has returned, so a begin that throws leaves no transaction
    // marked as open.
    ready().executeLater(statement);
    inTransaction_ = true;
}

void Connection::begin()
{
    beginWith(backend_->beginStatement());
}

void Connection::beginSnapshot()
{
    beginWith(backend_->beginSnapshotStatement());
}

// Gives an empty string when the backend has no statement for sharing or the query returns no row;
// callers must be ready for that.
QString Connection::shareSnapshot()
{
    if (!inTransaction_)
        throw DbError(kCommandFailed, QStringLiteral("没有开始一致读取的事务，不能共享数据状态。"));
    const QString sql = backend_->shareSnapshotStatement();
    if (sql.isEmpty())
        return {};
    const Recordset rs = query(sql);
    return rs.isEmpty() ? QString() : rs.row(0).value(0).toString();
}

void Connection::beginSnapshot(const QString& sharedId)
{
    // The id goes into the statement as text: nothing but the form the
    // server gives ("00000003-0000001B-1") is let through.
    static const QRegularExpression form(QStringLiteral("^[0-9A-Fa-f]{1,16}(-[0-9A-Fa-f]{1,16}){0,3}$"));
    const QString sql = form.match(sharedId).hasMatch() ? backend_->importSnapshotStatement(sharedId) : QString();
    if (sql.isEmpty())
        throw DbError(kCommandFailed, QStringLiteral("数据状态标识“%1”无效，不能读取共享的数据状态。").arg(sharedId.left(40)));
    beginSnapshot();
    try {
        // Run with execute(), so that a refused id shows here; the transaction just begun is then
        // rolled back and the first error, not one from the rollback, reaches the caller.
        execute(sql);
    } catch (...) {
        try {
            rollback();
        } catch (...) {
        }
        throw;
    }
}

void Connection::commit()
{
    if (!inTransaction_)
        return;
    // ready() comes before the flag falls: with a reader still open, commit() throws and the
    // transaction stays open. Once the flag is down, a failing commit is not followed by a
    // rollback from here.
    Session& s = ready();
    inTransaction_ = false;
    s.commit();
}

void Connection::lockTable(const QString& table)
{
    if (!inTransaction_)
        throw DbError(kCommandFailed, QStringLiteral("锁定表 %1 需要先开始事务").arg(table));
    if (!isPlainIdentifier(table))
        throw DbError(kCommandFailed, QStringLiteral("表名 '%1' 无效。").arg(table));
    // An empty statement means the backend has none for this, and the call then does nothing.
    const QString sql = backend_->lockTableStatement(table);
    if (!sql.isEmpty())
        ready().executeLater(sql);
}

void Connection::rollback()
{
    if (!inTransaction_)
        return;
    // Unlike commit(), a rollback drops an unread result, since ready() would otherwise refuse and
    // the transaction could not be undone.
    if (reader_)
        reader_->end();
    Session& s = ready();
    inTransaction_ = false;
    s.rollback();
}

int Connection::execute(const QString& sql, const QVariantList& params)
{
    return ready().execute(sql, params);
}

void Connection::executeBatch(const QString& sql, const QVector<QVariantList>& rows)
{
    // A few hundred to a round trip: their answers are short.
    constexpr int kPerRun = 256;
    Session& s = ready();
    QVector<Step> steps;
    // 600 rows go out as three runs: 0 to 255, 256 to 511 and 512 to 599. No transaction is begun
    // here; a caller that wants all or nothing begins one first.
    for (int from = 0; from < rows.size(); from += kPerRun) {
        steps.clear();
        for (int i = from; i < qMin<qsizetype>(rows.size(), from + kPerRun); ++i)
            steps.append(Step{sql, rows[i], false});
        s.runAll(steps, [](int, Cursor&) {});
    }
}

QString Connection::spelling(const QString& name, const QString& sql) const
{
    return backend_->foldsNames() ? restoreSpelling(name, sql) : name;
}

// Reads the whole result into memory, so the connection is free again on return; read() instead
// holds it until its reader ends.
Recordset Connection::query(const QString& sql, const QVariantList& params)
{
    const auto cursor = ready().select(sql, params, false);
    return materialise(*cursor, sql, backend_->foldsNames());
}

RowReader Connection::read(const QString& sql, const QVariantList& params)
{
    auto cursor = ready().select(sql, params, true);
    QStringList cols;
    QVector<ColumnKind> kinds;
    for (int i = 0; i < cursor->columnCount(); ++i) {
        cols << spelling(cursor->columnName(i), sql);
        kinds << cursor->columnKind(i);
    }
    return RowReader(this, std::move(cursor), cols, kinds);
}

void Connection::executeScript(const QString& script)
{
    for (const QString& s : splitStatements(script))
        execute(s);
}

// Brings args to exactly the inputs the procedure expects. Take parameters a (input), b (output),
// c (input), with inputCount() 2: three values 1, x, 3 become 1, 3; the single value 1 becomes 1,
// null; two values are taken as a and c.
const ProcSignature& Connection::procedureFor(const QString& procedure, QVariantList& args) const
{
    const ProcSignature* sig = ProcedureRegistry::global().find(procedure);
    if (!sig)
        throw DbError(kCommandFailed, QStringLiteral("找不到存储过程 '%1'。").arg(procedure));
    const bool wantMaster = sig->scope == ProcScope::Master;
    // A procedure of the other scope is reported just like one that does not exist.
    if (wantMaster != isMaster())
        throw DbError(kCommandFailed, QStringLiteral("找不到存储过程 '%1'。").arg(procedure));
    if (args.size() > sig->params.size())
        throw DbError(kCommandFailed, QStringLiteral("过程或函数 '%1' 指定了过多的参数。").arg(sig->name));
    if (args.size() > sig->inputCount()) {
        // Values given in the places of the output parameters too, as a
        // caller passes every parameter by position: the outputs' values
        // are dropped and the inputs keep their order.
        QVariantList inputs;
        for (int i = 0; i < args.size(); ++i)
            if (!sig->params.at(i).output)
                inputs << args.at(i);
        args = inputs;
    }
    while (args.size() < sig->inputCount())
        args.append(QVariant());
    return *sig;
}

ProcResult Connection::call(const QString& procedure, const QVariantList& inputs)
{
    QVariantList args = inputs;
    const ProcSignature& sig = procedureFor(procedure, args);
    ProcFunction fn = ProcedureRegistry::global().function(procedure);
    return runProcedure(sig, [&] { return fn(*this, args); });
}

// A streaming procedure feeds the sink while its body runs, so rows may have been delivered before
// a later error rolls the work back. Otherwise the sink gets the first result set after
// runProcedure() has returned, and only the remaining sets stay in the result.
ProcResult Connection::call(const QString& procedure, const QVariantList& inputs, RecordSink& sink)
{
    QVariantList args = inputs;
    const ProcSignature& sig = procedureFor(procedure, args);
    if (ProcStreamFunction stream = ProcedureRegistry::global().streamFunction(procedure))
        return runProcedure(sig, [&] { return stream(*this, args, sink); });
    ProcFunction fn = ProcedureRegistry::global().function(procedure);
    ProcResult r = runProcedure(sig, [&] { return fn(*this, args); });
    if (!r.resultSets.isEmpty()) {
        const Recordset first = r.resultSets.takeFirst();
        QVector<ColumnKind> kinds;
        for (int c = 0; c < first.columnCount(); ++c)
            kinds << first.kind(c);
        sink.columns(first.columns(), kinds);
        for (int i = 0; i < first.count(); ++i)
            sink.row(QVector<QVariant>(first.row(i)));
    }
    return r;
}

// A transactional body gets its own transaction when none is open, else a savepoint, so its
// failure undoes its own work and leaves the caller's transaction usable.
ProcResult Connection::runProcedure(const ProcSignature& sig, const std::function<ProcResult()>& body)
{
    if (!sig.transactional)
        return body();

    if (!inTransaction_) {
        begin();
        try {
            ProcResult r = body();
            commit();
            return r;
        } catch (...) {
            try { rollback(); } catch (...) {}
            throw;
        }
    }
    // The counter gives nested calls different names: the outer one uses qz_sp1, a call inside it
    // qz_sp2. It drops again on success and on failure.
    const QString sp = QStringLiteral("qz_sp%1").arg(++savepoint_);
    ready().executeLater(QStringLiteral("SAVEPOINT ") + sp);
    try {
        ProcResult r = body();
        ready().executeLater(QStringLiteral("RELEASE SAVEPOINT ") + sp);
        --savepoint_;
        return r;
    } catch (...) {
        try {
            // Rolling back to a savepoint does not remove it, hence the release after it.
            execute(QStringLiteral("ROLLBACK TO SAVEPOINT ") + sp);
            execute(QStringLiteral("RELEASE SAVEPOINT ") + sp);
        } catch (...) {}
        --savepoint_;
        throw;
    }
}

bool Connection::tableExists(const QString& table)
{
    return backend_->tableExists(ready(), table);
}

bool Connection::viewExists(const QString& view)
{
    return backend_->viewExists(ready(), view);
}

QStringList Connection::tables()
{
    QStringList names = backend_->tables(ready());
    for (auto& n : names)
        n = spelling(n, QString());
    return names;
}

QVector<ColumnDef> Connection::columns(const QString& table)
{
    QVector<ColumnDef> cols = backend_->columns(ready(), table);
    for (auto& c : cols)
        c.name = spelling(c.name, QString());
    return cols;
}

Transaction::~Transaction()
{
    // Leaving the scope without finishing rolls back. The catch matters because a destructor that
    // throws while another error is unwinding ends the program.
    if (!done_) {
        try { c_.rollback(); } catch (...) {}
    }
}

// ---- RowReader ----

RowReader::RowReader(Connection* conn, std::unique_ptr<Cursor> cursor, QStringList columns, QVector<ColumnKind> kinds)
    : conn_(conn), cursor_(std::move(cursor)), columns_(std::move(columns)), kinds_(std::move(kinds))
{
    // Names are matched without regard to case and the first of duplicates wins: for "Id", "Name",
    // "ID" the key "id" gives 0, and the third column is reached by position only.
    for (int i = 0; i < columns_.size(); ++i)
        if (!index_.contains(columns_[i].toLower()))
            index_.insert(columns_[i].toLower(), i);
    conn_->reader_ = this;
}

RowReader::RowReader(RowReader&& other) noexcept
    : conn_(other.conn_), cursor_(std::move(other.cursor_)), columns_(std::move(other.columns_)),
      kinds_(std::move(other.kinds_)), index_(std::move(other.index_))
{
    // Clearing the old object's link keeps its destructor from touching the connection, whose
    // pointer must follow to the new address.
    other.conn_ = nullptr;
    if (conn_ && conn_->reader_ == &other)
        conn_->reader_ = this;
}

RowReader& RowReader::operator=(RowReader&& other) noexcept
{
    if (this != &other) {
        // Ends the result held so far, freeing its connection before the other one is taken over.
        end();
        conn_ = other.conn_;
        cursor_ = std::move(other.cursor_);
        columns_ = std::move(other.columns_);
        kinds_ = std::move(other.kinds_);
        index_ = std::move(other.index_);
        other.conn_ = nullptr;
        if (conn_ && conn_->reader_ == &other)
            conn_->reader_ = this;
    }
    return *this;
}

RowReader::~RowReader()
{
    end();
}

void RowReader::end()
{
    // The cursor is destroyed before the connection is marked free, so no new statement can start
    // while it lives. Repeated calls do no harm, as both pointers are null by then.
    cursor_.reset();
    if (conn_ && conn_->reader_ == this)
        conn_->reader_ = nullptr;
    conn_ = nullptr;
}

bool RowReader::next()
{
    if (!cursor_)
        return false;
    try {
        if (cursor_->next())
            return true;
    } catch (...) {
        end();
        throw;
    }
    // The end of the rows, like an error, frees the connection at once without waiting for the
    // destructor; value() throws from then on.
    end();
    return false;
}

QVariant RowReader::value(int column) const
{
    if (!cursor_ || column < 0 || column >= columns_.size())
        throw DbError(kCommandFailed, QStringLiteral("读取器中没有第 %1 列的当前值").arg(column));
    return cursor_->value(column);
}

Decimal RowReader::decimal(int column) const
{
    if (!cursor_ || column < 0 || column >= columns_.size())
        throw DbError(kCommandFailed, QStringLiteral("读取器中没有第 %1 列的当前值").arg(column));
    return cursor_->decimal(column);
}

qint64 RowReader::valueBytes(int column) const
{
    // Gives 0 where value() and decimal() would throw.
    if (!cursor_ || column < 0 || column >= columns_.size())
        return 0;
    return cursor_->valueBytes(column);
}

void RowReader::cancel()
{
    if (cursor_)
        cursor_->cancel();
    end();
}

QVariant RowReader::value(const QString& field) const
{
    const int c = indexOf(field);
    if (c < 0)
        throw DbError(kCommandFailed, QStringLiteral("读取器中没有字段 %1").arg(field));
    return value(c);
}

// A statement ends only at a line whose last visible character is ";" outside quotes, so "a; b;"
// on one line stays one statement. A doubled quote flips the state twice and leaves it unchanged.
QStringList splitStatements(const QString& script)
{
    QStringList out;
    QString cur;
    bool inQuote = false;
    const QStringList lines = script.split(QLatin1Char('\n'));
    for (QString line : lines) {
        if (!inQuote) {
            // Drop a "--" comment that is not inside a quoted text.
            bool q = false;
            // With the comment cut off, "x; -- note" ends in ";" again and closes its statement
            // below.
            for (int i = 0; i + 1 < line.size(); ++i) {
                if (line[i] == '\'')
                    q = !q;
                else if (!q && line[i] == '-' && line[i + 1] == '-') {
                    line.truncate(i);
                    break;
                }
            }
        }
        for (QChar c : line)
            if (c == '\'')
                inQuote = !inQuote;
        cur += line;
        cur += QLatin1Char('\n');
        if (!inQuote && line.trimmed().endsWith(QLatin1Char(';'))) {
            QString s = cur.trimmed();
            s.chop(1);
            // A lone ";" yields no statement.
            if (!s.trimmed().isEmpty())
                out << s.trimmed();
            cur.clear();
        }
    }
    // The last statement may lack its ";".
    if (!cur.trimmed().isEmpty())
        out << cur.trimmed();
    return out;
}

} // namespace qz::db
