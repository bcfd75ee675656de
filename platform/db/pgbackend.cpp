#include "platform/db/pgbackend.h"
#include "platform/db/dberror.h"
#include "platform/db/dblog.h"
#include "platform/db/pgsession.h"
#include "platform/db/qtquery.h"
#include "platform/db/session.h"
#include "platform/db/dbnames.h"
#include "platform/db/idlesessions.h"
#include "platform/decimal/decimal.h"

#include <QAtomicInteger>
#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>
#include <libpq-fe.h>

namespace qz::db {

namespace {

// The report role of a database: one per database of the server (roles are
// the server's), named from the database's physical name.
QString reportRoleFor(const QString& physical)
{
    const QByteArray digest = QCryptographicHash::hash(physical.toUtf8(), QCryptographicHash::Sha256).toHex().left(24);
    return QStringLiteral("qz_report_") + QString::fromLatin1(digest);
}

constexpr int kConnectTimeoutSeconds = 10;
// The password form uses no stored password: libpq is pointed at a password
// file that cannot exist.
constexpr const char* kNoPassFile = "/proc/qz-no-password-file";
// PostgreSQL keeps at most 63 bytes of a name.
constexpr int kMaxNameBytes = 63;

// The advisory lock of the store-wide lock ("QzST"); advisory locks belong to
// one database, here the catalogue.
constexpr qint64 kStoreLockKey = 0x517A5354;

// SQLSTATE codes the backend reacts to.
const QString kDuplicateDatabase = QStringLiteral("42P04");
const QString kObjectInUse = QStringLiteral("55006");

QString prefix()
{
    return qEnvironmentVariable("QZ_PG_DB_PREFIX");
}

bool isMasterName(const QString& name)
{
    return name.trimmed().compare(QLatin1String("master"), Qt::CaseInsensitive) == 0;
}

QString quoteIdent(const QString& name)
{
    QString n = name;
    n.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + n + QLatin1Char('"');
}

QString errorText(const QSqlError& e)
{
    QString t = e.databaseText().trimmed();
    if (t.isEmpty())
        t = e.text().trimmed();
    return t;
}

// Connection parameters common to Qt's driver and libpq.
struct Endpoint {
    QString host;
    int port = 5432;
    QString user;     // empty: the server recognises the operating-system user
    QString password; // empty for the integrated form
    bool integrated = false;
};

Endpoint endpointOf(const QString& host, int port, const ConnectionInfo& info)
{
    Endpoint e;
    e.host = host;
    e.port = port;
    e.integrated = info.integratedSecurity;
    if (!info.integratedSecurity) {
        e.user = info.user;
        e.password = info.password;
    }
    return e;
}

// A value of a libpq connection string, quoted.
QByteArray conninfoValue(const QString& v)
{
    QByteArray out = "'";
    for (char c : v.toUtf8()) {
        if (c == '\\' || c == '\'')
            out += '\\';
        out += c;
    }
    return out + "'";
}

// The keys that make the login of the password form exact: the password
// given (also an empty one) and never one libpq would find elsewhere.
QByteArray passwordKeys(const Endpoint& e)
{
    if (e.integrated)
        return {};
    return " password=" + conninfoValue(e.password) + " passfile=" + conninfoValue(QString::fromLatin1(kNoPassFile));
}

// Tries a libpq connection to one database; answers true when the login works.
bool loginWorks(const Endpoint& e, const QString& database)
{
    QByteArray ci = "host=" + conninfoValue(e.host) + " port=" + QByteArray::number(e.port) + " dbname="
        + conninfoValue(database) + " connect_timeout=" + QByteArray::number(kConnectTimeoutSeconds);
    if (!e.user.isEmpty())
        ci += " user=" + conninfoValue(e.user);
    ci += passwordKeys(e);
    PGconn* c = PQconnectdb(ci.constData());
    const bool ok = c && PQstatus(c) == CONNECTION_OK;
    PQfinish(c);
    return ok;
}

bool serverAnswers(const Endpoint& e)
{
    const QByteArray host = e.host.toUtf8(), port = QByteArray::number(e.port),
                     timeout = QByteArray::number(kConnectTimeoutSeconds);
    const char* keys[] = {"host", "port", "connect_timeout", "dbname", nullptr};
    const char* values[] = {host.constData(), port.constData(), timeout.constData(), "postgres", nullptr};
    return PQpingParams(keys, values, 0) == PQPING_OK;
}

DbError unreachable(const QString& server, const QString& detail)
{
    QString t = QStringLiteral("服务器 '%1' 不存在或拒绝访问。").arg(server);
    if (!detail.isEmpty())
        t += QLatin1Char(' ') + detail;
    return DbError(kServerUnreachable, t);
}

DbError refused(const Endpoint& e)
{
    return DbError(kLoginRefused, QStringLiteral("用户 '%1' 登录失败。").arg(e.user));
}

DbError noDatabase(const QString& logical)
{
    return DbError(kCommandFailed, QStringLiteral("无法打开登录所请求的数据库 \"%1\"。登录失败。").arg(logical));
}

QAtomicInteger<quint64> g_adminCounter;

// Qt connection to one database of the server, configured as every
// connection of this backend.
QSqlDatabase addConnection(const Endpoint& e, const QString& database, const QString& connName)
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), connName);
    db.setHostName(e.host);
    db.setPort(e.port);
    db.setDatabaseName(database);
    if (!e.user.isEmpty())
        db.setUserName(e.user);
    // The password form uses exactly the password given. The driver leaves an
    // empty one out (libpq would then look for one of its own), so an empty
    // password is written into the options; the driver turns each ';' of the
    // options into a blank, so any other password goes through setPassword.
    QString options = QStringLiteral("connect_timeout=%1;application_name=qz").arg(kConnectTimeoutSeconds);
    if (!e.integrated) {
        if (e.password.isEmpty())
            options += QStringLiteral(";password=''");
        else
            db.setPassword(e.password);
        options += QStringLiteral(";passfile=") + QLatin1String(kNoPassFile);
    }
    db.setConnectOptions(options);
    db.setNumericalPrecisionPolicy(QSql::HighPrecision);
    return db;
}

void prepareSession(QSqlDatabase& db)
{
    QSqlQuery q(db);
    q.exec(QStringLiteral("SET client_min_messages = error"));
    // Dates, floating-point numbers and bytes in the forms the layer reads
    // (and backups copy), whatever the server's defaults are.
    q.exec(QStringLiteral("SET datestyle = 'ISO, YMD'"));
    q.exec(QStringLiteral("SET extra_float_digits = 1"));
    q.exec(QStringLiteral("SET bytea_output = 'hex'"));
}

// A short-lived connection for catalogue work (list, create, drop databases),
// in autocommit mode, since CREATE and DROP DATABASE run outside transactions.
class AdminDb {
public:
    AdminDb(const Endpoint& e, const QString& server, const QString& database)
    {
        name_ = QStringLiteral("qz-pgadmin-%1").arg(++g_adminCounter);
        db_ = addConnection(e, database, name_);
        if (!db_.open()) {
            const QString err = errorText(db_.lastError());
            release();
            if (!serverAnswers(e))
                throw unreachable(server, err);
            throw DbError(kLoginRefused, QStringLiteral("用户 '%1' 登录失败。").arg(e.user));
        }
        prepareSession(db_);
    }
    ~AdminDb() { release(); }
    AdminDb(const AdminDb&) = delete;
    AdminDb& operator=(const AdminDb&) = delete;

    QSqlQuery exec(const QString& sql, const QVariantList& params = {})
    {
        return runQuery(db_, sql, params);
    }
    // Runs a statement; answers the SQLSTATE of a failure (empty on success).
    QString tryExec(const QString& sql, QString* text = nullptr)
    {
        QSqlQuery q(db_);
        if (q.exec(sql))
            return {};
        if (text)
            *text = errorText(q.lastError());
        const QString code = q.lastError().nativeErrorCode();
        return code.isEmpty() ? QStringLiteral("?") : code;
    }

private:
    void release()
    {
        if (db_.isValid())
            db_.close();
        db_ = QSqlDatabase();
        QSqlDatabase::removeDatabase(name_);
    }
    QString name_;
    QSqlDatabase db_;
};

QString createStatement(const QString& physical)
{
    return QStringLiteral("CREATE DATABASE %1 WITH TEMPLATE template0 ENCODING 'UTF8' LC_COLLATE 'C' LC_CTYPE 'C'")
        .arg(quoteIdent(physical));
}

// Opens an admin connection to the catalogue, creating the catalogue when
// the server does not have it yet.
std::unique_ptr<AdminDb> openCatalogue(const Endpoint& e, const QString& server)
{
    const QString catalogue = PgBackend::catalogueDatabase();
    if (!loginWorks(e, catalogue)) {
        if (!serverAnswers(e))
            throw unreachable(server, QString());
        QString maintenance;
        for (const QString& candidate : {QStringLiteral("postgres"), QStringLiteral("template1")})
            if (loginWorks(e, candidate)) {
                maintenance = candidate;
                break;
            }
        if (maintenance.isEmpty())
            throw refused(e);
        AdminDb m(e, server, maintenance);
        QString text;
        const QString code = m.tryExec(createStatement(catalogue), &text);
        // Another program that made it at the same moment is no failure.
        if (!code.isEmpty() && code != kDuplicateDatabase && !loginWorks(e, catalogue))
            throw DbError(kCommandFailed, QStringLiteral("无法在服务器上建立目录数据库 %1: %2").arg(catalogue, text));
    }
    return std::make_unique<AdminDb>(e, server, catalogue);
}

// The server's name of a database (matched case-insensitively), or an empty
// text when the server has none.
QString findDatabase(AdminDb& admin, const QString& physical)
{
    QSqlQuery q = admin.exec(
        QStringLiteral("SELECT datname FROM pg_database WHERE lower(datname) = lower(?) ORDER BY datname"), {physical});
    QString first;
    while (q.next()) {
        const QString n = q.value(0).toString();
        if (n == physical)
            return n;
        if (first.isEmpty())
            first = n;
    }
    return first;
}

int otherSessions(AdminDb& admin, const QString& physical)
{
    QSqlQuery q = admin.exec(QStringLiteral("SELECT COUNT(*) FROM pg_stat_activity WHERE datname = ? "
                                            "AND pid <> pg_backend_pid() AND backend_type = 'client backend'"),
                             {physical});
    return q.next() ? q.value(0).toInt() : 0;
}

// Sessions that have just been closed take a moment to leave the server's
// list; wait a little before calling a database busy.
bool inUse(AdminDb& admin, const QString& physical)
{
    for (int i = 0; i < 20; ++i) {
        if (otherSessions(admin, physical) == 0)
            return false;
        QThread::msleep(50);
    }
    return true;
}

void checkNewName(const QString& name, const QString& physical)
{
    bool bad = name.trimmed().isEmpty() || physical.toUtf8().size() > kMaxNameBytes;
    for (QChar c : name)
        if (c.unicode() < 0x20)
            bad = true;
    if (bad)
        throw DbError(kCommandFailed, QStringLiteral("数据库名称 '%1' 无效。").arg(name));
}

} // namespace

PgBackend::PgBackend(const QString& server)
{
    QString s = server.trimmed();
    // "host:port", "[v6-address]:port", "/socket/folder:port"
    static const QRegularExpression withPort(QStringLiteral("^(.*):(\\d{1,5})$"));
    const auto m = withPort.match(s);
    if (m.hasMatch() && !m.captured(1).isEmpty()) {
        const int p = m.captured(2).toInt();
        if (p > 0 && p < 65536) {
            port_ = p;
            s = m.captured(1);
        }
    }
    if (s.startsWith(QLatin1Char('[')) && s.endsWith(QLatin1Char(']')))
        s = s.mid(1, s.size() - 2);
    host_ = s;
}

QString PgBackend::catalogueDatabase()
{
    return prefix() + QStringLiteral("qz_master");
}

QString PgBackend::physicalName(const QString& database)
{
    if (database.trimmed().isEmpty() || isMasterName(database))
        return catalogueDatabase();
    return prefix() + database;
}

QSqlDatabase PgBackend::open(const ConnectionInfo& info, const QString& connName)
{
    const Endpoint e = endpointOf(host_, port_, info);
    const QString logical = info.databaseOrMaster();
    QString physical = physicalName(logical);
    for (int attempt = 0;; ++attempt) {
        QSqlDatabase db = addConnection(e, physical, connName);
        if (db.open()) {
            prepareSession(db);
            return db;
        }
        const QString err = errorText(db.lastError());
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(connName);
        if (attempt > 0)
            throw noDatabase(logical);
        if (!serverAnswers(e))
            throw unreachable(info.server, err);
        // The server is there: either the login or the database failed. The
        // catalogue tells which (it is made here when the server lacks it),
        // and finds a database whose name differs only in letter case.
        auto admin = openCatalogue(e, info.server);
        if (physical == catalogueDatabase())
            continue;
        const QString found = findDatabase(*admin, physical);
        if (found.isEmpty())
            throw noDatabase(logical);
        if (found == physical)
            throw DbError(kCommandFailed, err); // exists, but this login may not use it
        physical = found;
    }
}

void PgBackend::setCommandTimeout(QSqlDatabase& db, int seconds)
{
    QSqlQuery q(db);
    q.exec(QStringLiteral("SET statement_timeout = %1").arg(seconds > 0 ? qint64(seconds) * 1000 : 0));
}

QString PgBackend::lockTableStatement(const QString& table) const
{
    // Blocks other writers of the table (and other lockers) until the end of
    // the transaction; readers go on.
    return QStringLiteral("LOCK TABLE %1 IN SHARE ROW EXCLUSIVE MODE").arg(table);
}

QStringList PgBackend::databases(const ConnectionInfo& info)
{
    const Endpoint e = endpointOf(host_, port_, info);
    auto admin = openCatalogue(e, info.server);
    const QString pre = prefix();
    QSqlQuery q = admin->exec(QStringLiteral("SELECT datname FROM pg_database WHERE NOT datistemplate ORDER BY datname"));
    QStringList out{QStringLiteral("master")};
    const QString catalogue = catalogueDatabase();
    while (q.next()) {
        const QString n = q.value(0).toString();
        if (n == catalogue || !n.startsWith(pre))
            continue;
        if (pre.isEmpty() && n == QLatin1String("postgres"))
            continue;
        out << n.mid(pre.size());
    }
    return out;
}

bool PgBackend::databaseExists(const ConnectionInfo& info, const QString& name)
{
    const Endpoint e = endpointOf(host_, port_, info);
    auto admin = openCatalogue(e, info.server);
    if (isMasterName(name))
        return true;
    return !findDatabase(*admin, physicalName(name)).isEmpty();
}

void PgBackend::createDatabase(const ConnectionInfo& info, const QString& name)
{
    const auto hold = lockStore(info);
    const Endpoint e = endpointOf(host_, port_, info);
    auto admin = openCatalogue(e, info.server);
    const QString physical = physicalName(name);
    checkNewDatabaseName(name, isMasterName(name) || !findDatabase(*admin, physical).isEmpty());
    checkNewName(name, physical);
    QString text;
    const QString code = admin->tryExec(createStatement(physical), &text);
    if (code == kDuplicateDatabase)
        throw DbError(kCommandFailed, QStringLiteral("数据库 '%1' 已存在。请选择其他数据库名称。").arg(name));
    if (!code.isEmpty())
        throw DbError(kCommandFailed, text);
}

std::unique_ptr<StoreLock> PgBackend::lockStore(const ConnectionInfo& info)
{
    const Endpoint e = endpointOf(host_, port_, info);
    const QString server = info.server;
    const QString key = QStringLiteral("pg:%1:%2/%3").arg(host_).arg(port_).arg(catalogueDatabase());
    return holdStoreLock(key, [e, server]() -> std::function<void()> {
        std::shared_ptr<AdminDb> admin = openCatalogue(e, server);
        QDeadlineTimer deadline{std::chrono::seconds(kStoreLockWaitSeconds)};
        for (;;) {
            QSqlQuery q = admin->exec(QStringLiteral("SELECT pg_try_advisory_lock(?)"), {kStoreLockKey});
            if (q.next() && q.value(0).toBool())
                break;
            if (deadline.hasExpired())
                throw DbError(kCommandFailed, storeBusyText());
            QThread::msleep(20);
        }
        return [admin] {
            try {
                admin->exec(QStringLiteral("SELECT pg_advisory_unlock(?)"), {kStoreLockKey});
            } catch (...) {
                // Ending the session below releases it as well.
            }
        };
    });
}

Backend::Statement PgBackend::prepareRename(const ConnectionInfo& info, const QString& from, const QString& to)
{
    closeIdleConnections();
    const auto hold = lockStore(info);
    const Endpoint e = endpointOf(host_, port_, info);
    auto admin = openCatalogue(e, info.server);
    const QString physicalFrom = findDatabase(*admin, physicalName(from));
    if (physicalFrom.isEmpty() || isMasterName(from))
        throw DbError(kCommandFailed, QStringLiteral("无法重命名数据库 '%1'，因为它不存在。").arg(from));
    const QString physicalTo = physicalName(to);
    checkNewDatabaseName(to, isMasterName(to) || !findDatabase(*admin, physicalTo).isEmpty());
    checkNewName(to, physicalTo);
    // The sessions that filled it take a moment to leave the server's list.
    if (inUse(*admin, physicalFrom))
        throw DbError(kCommandFailed, QStringLiteral("无法重命名数据库 \"%1\"，因为该数据库当前正在使用。").arg(from));
    return {QStringLiteral("ALTER DATABASE %1 RENAME TO %2").arg(quoteIdent(physicalFrom), quoteIdent(physicalTo)), {}};
}

QStringList PgBackend::sweepLeftovers(const ConnectionInfo& info)
{
    closeIdleConnections();
    const auto hold = lockStore(info);
    const Endpoint e = endpointOf(host_, port_, info);
    auto admin = openCatalogue(e, info.server);
    // The names are matched here rather than by the server: the prefix is
    // empty on most installs, and a pattern would need escapes of its own.
    const QString pre = prefix();
    QSqlQuery q = admin->exec(QStringLiteral("SELECT datname FROM pg_database WHERE NOT datistemplate"));
    QStringList leftovers;
    while (q.next()) {
        const QString physical = q.value(0).toString();
        if (physical.startsWith(pre) && isTemporaryDatabaseName(physical.mid(pre.size())))
            leftovers << physical;
    }
    QStringList removed;
    for (const QString& physical : leftovers) {
        // Every run that works under a temporary name holds the store lock,
        // as this sweep does: a session still there belongs to a program
        // that died a moment ago, unless it stays.
        if (inUse(*admin, physical))
            continue;
        if (admin->tryExec(QStringLiteral("DROP DATABASE %1").arg(quoteIdent(physical))).isEmpty())
            removed << physical.mid(pre.size());
    }
    return removed;
}

void PgBackend::dropDatabase(const ConnectionInfo& info, const QString& name)
{
    if (isMasterName(name))
        throw DbError(kCommandFailed, QStringLiteral("不能删除系统数据库 master。"));
    closeIdleConnections();
    const auto hold = lockStore(info);
    const Endpoint e = endpointOf(host_, port_, info);
    auto admin = openCatalogue(e, info.server);
    const QString physical = findDatabase(*admin, physicalName(name));
    if (physical.isEmpty())
        throw DbError(kCommandFailed, QStringLiteral("无法删除数据库 '%1'，因为它不存在。").arg(name));
    const DbError busy(kCommandFailed, QStringLiteral("无法删除数据库 \"%1\"，因为该数据库当前正在使用。").arg(name));
    if (inUse(*admin, physical))
        throw busy;
    QString text;
    const QString code = admin->tryExec(QStringLiteral("DROP DATABASE %1").arg(quoteIdent(physical)), &text);
    if (code == kObjectInUse)
        throw busy;
    if (!code.isEmpty())
        throw DbError(kCommandFailed, text);
    // Its report role goes with it (its rights were the database's alone).
    admin->tryExec(QStringLiteral("DROP ROLE IF EXISTS %1").arg(reportRoleFor(physical)), &text);
}

bool PgBackend::databaseInUse(const ConnectionInfo& info, const QString& name)
{
    closeIdleConnections();
    const Endpoint e = endpointOf(host_, port_, info);
    auto admin = openCatalogue(e, info.server);
    const QString physical = findDatabase(*admin, physicalName(name));
    if (physical.isEmpty())
        return false;
    return inUse(*admin, physical);
}

namespace {

const char* const kTablesSql =
    "SELECT c.relname FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace "
    "WHERE c.relkind IN ('r', 'p') AND n.nspname = current_schema()";

PGconn* handleOf(const QSqlDatabase& db)
{
    const QVariant h = db.driver()->handle();
    if (!h.isValid() || (qstrcmp(h.typeName(), "PGconn*") != 0 && qstrcmp(h.typeName(), "pg_conn*") != 0))
        return nullptr;
    return *static_cast<PGconn* const*>(h.constData());
}

} // namespace

std::unique_ptr<Session> PgBackend::session(QSqlDatabase& db) const
{
    PGconn* h = handleOf(db);
    if (!h)
        throw DbError(kCommandFailed, QStringLiteral("无法取得 PostgreSQL 服务器的连接"));
    return makePgSession(h);
}

QStringList PgBackend::tables(Session& s)
{
    const auto c = s.select(QString::fromLatin1(kTablesSql) + QStringLiteral(" ORDER BY c.relname"), {}, false);
    QStringList out;
    while (c->next())
        out << c->value(0).toString();
    return out;
}

bool PgBackend::tableExists(Session& s, const QString& table)
{
    const auto c = s.select(QString::fromLatin1(kTablesSql) + QStringLiteral(" AND lower(c.relname) = lower(?)"), {table},
                            false);
    return c->next();
}

bool PgBackend::viewExists(Session& s, const QString& view)
{
    const auto c = s.select(QStringLiteral("SELECT 1 FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace "
                                           "WHERE c.relkind IN ('v', 'm') AND n.nspname = current_schema() "
                                           "AND lower(c.relname) = lower(?)"),
                            {view}, false);
    return c->next();
}

QVector<ColumnDef> PgBackend::columns(Session& s, const QString& table)
{
    if (!isPlainIdentifier(table))
        throw DbError(kCommandFailed, QStringLiteral("表名 '%1' 无效。").arg(table));
    const auto c = s.select(QStringLiteral("SELECT a.attname, format_type(a.atttypid, a.atttypmod) "
                                           "FROM pg_attribute a JOIN pg_class c ON c.oid = a.attrelid "
                                           "JOIN pg_namespace n ON n.oid = c.relnamespace "
                                           "WHERE c.relkind IN ('r', 'p') AND n.nspname = current_schema() "
                                           "AND c.relname = (SELECT min(c2.relname) FROM pg_class c2 JOIN pg_namespace n2 "
                                           "ON n2.oid = c2.relnamespace WHERE c2.relkind IN ('r', 'p') "
                                           "AND n2.nspname = current_schema() AND lower(c2.relname) = lower(?)) "
                                           "AND a.attnum > 0 AND NOT a.attisdropped ORDER BY a.attnum"),
                            {table}, false);
    QVector<ColumnDef> out;
    while (c->next()) {
        const QString declared = c->value(1).toString();
        out.append({c->value(0).toString(), kindOfDeclaredType(declared), declared});
    }
    return out;
}

QString PgBackend::ddl(const QString& portable) const
{
    // BLOB is the one portable type PostgreSQL spells differently; words in
    // quotes are left alone.
    QString out;
    out.reserve(portable.size() + 8);
    const int n = portable.size();
    QChar quote;
    for (int i = 0; i < n;) {
        const QChar c = portable[i];
        if (!quote.isNull()) {
            out += c;
            if (c == quote)
                quote = QChar();
            ++i;
            continue;
        }
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            quote = c;
            out += c;
            ++i;
            continue;
        }
        if (c.isLetter() || c == QLatin1Char('_')) {
            int j = i;
            while (j < n && (portable[j].isLetterOrNumber() || portable[j] == QLatin1Char('_')))
                ++j;
            const QString word = portable.mid(i, j - i);
            out += word.compare(QLatin1String("BLOB"), Qt::CaseInsensitive) == 0 ? QStringLiteral("BYTEA") : word;
            i = j;
            continue;
        }
        out += c;
        ++i;
    }
    return out;
}

} // namespace qz::db

namespace qz::db {

namespace {

QString reportRoleOf(Session& s)
{
    const auto c = s.select(QStringLiteral("SELECT current_database()"), {}, false);
    return reportRoleFor(c->next() ? c->value(0).toString() : QString());
}

// The run's transaction, rolled back when the watch goes. Cancelled
// statements and refused writes are told apart by the server's codes.
class PgReadOnlyWatch : public ReadOnlyWatch {
public:
    explicit PgReadOnlyWatch(Session& s) : s_(s) {}
    ~PgReadOnlyWatch() override
    {
        try {
            s_.rollback();
        } catch (...) {
        }
    }
    bool timedOut(const DbError& e) const override { return e.state() == "57014"; }
    bool refused(const DbError& e) const override
    {
        // read_only_sql_transaction, insufficient_privilege
        return e.state() == "25006" || e.state() == "42501";
    }

private:
    Session& s_;
};

} // namespace

std::unique_ptr<ReadOnlyWatch> PgBackend::beginReadOnly(QSqlDatabase&, Session& s, int timeoutMs)
{
    const QString role = reportRoleOf(s);
    // A set first opened here (or renamed since) gets its role now.
    if (!s.select(QStringLiteral("SELECT 1 FROM pg_roles WHERE rolname = ? AND pg_has_role(current_user, oid, 'MEMBER')"),
                  {role}, false)
             ->next()) {
        try {
            ensureReadOnlyRole(s);
        } catch (const DbError& e) {
            qCWarning(lcDb).noquote() << "report role:" << e.text();
        }
    }
    s.execute(QStringLiteral("BEGIN TRANSACTION READ ONLY"), {});
    auto watch = std::make_unique<PgReadOnlyWatch>(s);
    s.execute(QStringLiteral("SET LOCAL statement_timeout = %1").arg(qMax(1, timeoutMs)), {});
    try {
        s.execute(QStringLiteral("SET LOCAL ROLE %1").arg(role), {});
    } catch (const DbError& e) {
        throw DbError(kCommandFailed,
                      QStringLiteral("账套数据库的只读查询角色不可用，查询没有运行。\n%1").arg(e.text()));
    }
    return watch;
}

void PgBackend::ensureReadOnlyRole(Session& s)
{
    const QString role = reportRoleOf(s);
    const auto exists = [&] {
        return s.select(QStringLiteral("SELECT 1 FROM pg_roles WHERE rolname = ?"), {role}, false)->next();
    };
    if (!exists()) {
        try {
            s.execute(QStringLiteral("CREATE ROLE %1 NOLOGIN NOSUPERUSER NOCREATEDB NOCREATEROLE NOINHERIT "
                                     "NOREPLICATION NOBYPASSRLS")
                          .arg(role),
                      {});
        } catch (const DbError&) {
            // Another connection may have made it a moment before.
            if (!exists())
                throw;
        }
    }
    // Each grant on its own, so that one the login may not give (a table
    // another login owns) leaves the others in place.
    const QStringList grants = {
        QStringLiteral("GRANT %1 TO CURRENT_USER"),
        QStringLiteral("GRANT USAGE ON SCHEMA public TO %1"),
        QStringLiteral("GRANT SELECT ON ALL TABLES IN SCHEMA public TO %1"),
        QStringLiteral("ALTER DEFAULT PRIVILEGES IN SCHEMA public GRANT SELECT ON TABLES TO %1"),
    };
    for (const QString& g : grants) {
        try {
            s.execute(g.arg(role), {});
        } catch (const DbError& e) {
            qCWarning(lcDb).noquote() << "report role:" << e.text();
        }
    }
}

} // namespace qz::db
