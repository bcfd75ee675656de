#include "platform/db/connection.h"
#include "platform/db/identifiers.h"

#include <QAtomicInteger>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace qz::db {

namespace {

QAtomicInteger<quint64> g_connCounter;

DbError toError(const QSqlError& e, const QString& sql = {})
{
    QString text = e.databaseText().trimmed();
    if (text.isEmpty())
        text = e.text().trimmed();
    if (text.isEmpty())
        text = QStringLiteral("数据库操作失败");
    Q_UNUSED(sql);
    return DbError(kCommandFailed, text);
}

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
    close();
    info_ = info;
    backend_ = backendFor(info.server);
    connName_ = QStringLiteral("qz-%1").arg(++g_connCounter);
    try {
        db_ = backend_->open(info_, connName_);
        backend_->setCommandTimeout(db_, commandTimeoutSeconds);
    } catch (...) {
        close();
        throw;
    }
}

void Connection::close()
{
    if (!connName_.isEmpty()) {
        if (db_.isOpen()) {
            if (inTransaction_) {
                QSqlQuery q(db_);
                q.exec(QStringLiteral("ROLLBACK"));
            }
            db_.close();
        }
        db_ = QSqlDatabase();
        const QString name = connName_;
        QSqlDatabase::removeDatabase(name);
        connName_.clear();
        if (backend_)
            backend_->released(name);
    }
    inTransaction_ = false;
    savepoint_ = 0;
}

bool Connection::isMaster() const
{
    return info_.databaseOrMaster().compare(QLatin1String("master"), Qt::CaseInsensitive) == 0;
}

void Connection::beginWith(const QString& statement)
{
    if (inTransaction_)
        throw DbError(kCommandFailed, QStringLiteral("事务已经开始"));
    execute(statement);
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

void Connection::commit()
{
    if (!inTransaction_)
        return;
    inTransaction_ = false;
    // The driver's commit also notices a transaction the server has already
    // rolled back after a failed statement, which a plain COMMIT reports as
    // success.
    if (!db_.commit()) {
        const DbError e = toError(db_.lastError());
        QSqlQuery q(db_);
        q.exec(QStringLiteral("ROLLBACK"));
        throw e;
    }
}

void Connection::lockTable(const QString& table)
{
    static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    if (!inTransaction_)
        throw DbError(kCommandFailed, QStringLiteral("锁定表 %1 需要先开始事务").arg(table));
    if (!re.match(table).hasMatch())
        throw DbError(kCommandFailed, QStringLiteral("表名 '%1' 无效。").arg(table));
    const QString sql = backend_->lockTableStatement(table);
    if (!sql.isEmpty())
        execute(sql);
}

void Connection::rollback()
{
    if (!inTransaction_)
        return;
    inTransaction_ = false;
    QSqlQuery q(db_);
    if (!q.exec(QStringLiteral("ROLLBACK")))
        throw toError(q.lastError());
}

int Connection::execute(const QString& sql, const QVariantList& params)
{
    if (!db_.isOpen())
        throw DbError(kCommandFailed, QStringLiteral("数据库连接没有打开"));
    QSqlQuery q(db_);
    q.setForwardOnly(true);
    bool ok;
    if (params.isEmpty()) {
        ok = q.exec(sql);
    } else {
        if (!q.prepare(sql))
            throw toError(q.lastError(), sql);
        for (const auto& p : params)
            q.addBindValue(backend_->bindValue(p));
        ok = q.exec();
    }
    if (!ok)
        throw toError(q.lastError(), sql);
    const int n = q.numRowsAffected();
    return n < 0 ? 0 : n;
}

void Connection::executeBatch(const QString& sql, const QVector<QVariantList>& rows)
{
    if (!db_.isOpen())
        throw DbError(kCommandFailed, QStringLiteral("数据库连接没有打开"));
    QSqlQuery q(db_);
    q.setForwardOnly(true);
    if (!q.prepare(sql))
        throw toError(q.lastError(), sql);
    for (const auto& params : rows) {
        for (int i = 0; i < params.size(); ++i)
            q.bindValue(i, backend_->bindValue(params[i]));
        if (!q.exec())
            throw toError(q.lastError(), sql);
    }
}

Recordset Connection::query(const QString& sql, const QVariantList& params)
{
    if (!db_.isOpen())
        throw DbError(kCommandFailed, QStringLiteral("数据库连接没有打开"));
    QSqlQuery q(db_);
    q.setForwardOnly(true);
    if (!q.prepare(sql))
        throw toError(q.lastError(), sql);
    for (const auto& p : params)
        q.addBindValue(backend_->bindValue(p));
    if (!q.exec())
        throw toError(q.lastError(), sql);
    const QSqlRecord rec = q.record();
    QStringList cols;
    QVector<ColumnKind> kinds;
    const bool folded = backend_->kind() == QLatin1String("postgresql");
    for (int i = 0; i < rec.count(); ++i) {
        cols << (folded ? restoreSpelling(rec.fieldName(i), sql) : rec.fieldName(i));
        kinds << backend_->kindOf(rec.field(i));
    }
    Recordset rs(cols, kinds);
    while (q.next()) {
        QVector<QVariant> row(rec.count());
        for (int i = 0; i < rec.count(); ++i)
            row[i] = backend_->readValue(q.value(i), kinds[i]);
        rs.appendRow(std::move(row));
    }
    if (q.lastError().isValid())
        throw toError(q.lastError(), sql);
    return rs;
}

void Connection::executeScript(const QString& script)
{
    for (const QString& s : splitStatements(script))
        execute(s);
}

ProcResult Connection::call(const QString& procedure, const QVariantList& inputs)
{
    auto& reg = ProcedureRegistry::global();
    const ProcSignature* sig = reg.find(procedure);
    if (!sig)
        throw DbError(kCommandFailed, QStringLiteral("找不到存储过程 '%1'。").arg(procedure));
    const bool wantMaster = sig->scope == ProcScope::Master;
    if (wantMaster != isMaster())
        throw DbError(kCommandFailed, QStringLiteral("找不到存储过程 '%1'。").arg(procedure));
    if (inputs.size() > sig->inputCount())
        throw DbError(kCommandFailed, QStringLiteral("过程或函数 '%1' 指定了过多的参数。").arg(sig->name));
    QVariantList args = inputs;
    while (args.size() < sig->inputCount())
        args.append(QVariant());
    ProcFunction fn = reg.function(procedure);

    if (!sig->transactional)
        return fn(*this, args);

    if (!inTransaction_) {
        begin();
        try {
            ProcResult r = fn(*this, args);
            commit();
            return r;
        } catch (...) {
            try { rollback(); } catch (...) {}
            throw;
        }
    }
    const QString sp = QStringLiteral("qz_sp%1").arg(++savepoint_);
    execute(QStringLiteral("SAVEPOINT ") + sp);
    try {
        ProcResult r = fn(*this, args);
        execute(QStringLiteral("RELEASE SAVEPOINT ") + sp);
        --savepoint_;
        return r;
    } catch (...) {
        try {
            execute(QStringLiteral("ROLLBACK TO SAVEPOINT ") + sp);
            execute(QStringLiteral("RELEASE SAVEPOINT ") + sp);
        } catch (...) {}
        --savepoint_;
        throw;
    }
}

bool Connection::tableExists(const QString& table)
{
    return backend_->tableExists(db_, table);
}

QStringList Connection::tables()
{
    QStringList names = backend_->tables(db_);
    if (backend_->kind() == QLatin1String("postgresql"))
        for (auto& n : names)
            n = restoreSpelling(n, QString());
    return names;
}

QVector<ColumnDef> Connection::columns(const QString& table)
{
    QVector<ColumnDef> cols = backend_->columns(db_, table);
    if (backend_->kind() == QLatin1String("postgresql"))
        for (auto& c : cols)
            c.name = restoreSpelling(c.name, QString());
    return cols;
}

Transaction::~Transaction()
{
    if (!done_) {
        try { c_.rollback(); } catch (...) {}
    }
}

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
            if (!s.trimmed().isEmpty())
                out << s.trimmed();
            cur.clear();
        }
    }
    if (!cur.trimmed().isEmpty())
        out << cur.trimmed();
    return out;
}

} // namespace qz::db
