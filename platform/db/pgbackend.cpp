#include "platform/db/pgbackend.h"
#include "platform/db/dberror.h"
#include "platform/db/dblog.h"
#include "platform/db/pgsession.h"
#include "platform/db/qtquery.h"
#include "platform/db/session.h"
#include "platform/db/dbnames.h"
#include "platform/db/idlesessions.h"
#include "platform/db/reportpasswords.h"
#include "platform/decimal/decimal.h"

#include <QAtomicInteger>
#include <QDeadlineTimer>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>
#include <libpq-fe.h>
#include <optional>

namespace qz::db {

namespace {

// The report role of a database (readonlyquery.h) is a login of the server
// named from the database's id, which a rename keeps: this prefix and the id.
constexpr const char* kReportRolePrefix = "qz_report_";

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

// The report role of a database.
QString reportRoleOf(AdminDb& admin, const QString& physical)
{
    QSqlQuery q = admin.exec(QStringLiteral("SELECT ? || oid::text FROM pg_database WHERE datname = ?"),
                             {QString::fromLatin1(kReportRolePrefix), physical});
    return q.next() ? q.value(0).toString() : QString();
}

// Report roles whose database is gone (dropped by a run that died before
// its role went, or by other means).
void dropOrphanReportRoles(AdminDb& admin)
{
    const QString prefix = QString::fromLatin1(kReportRolePrefix);
    QSqlQuery q = admin.exec(QStringLiteral("SELECT r.rolname FROM pg_roles r WHERE r.rolname ~ ('^' || ? || '[0-9]+$') "
                                            "AND NOT EXISTS (SELECT 1 FROM pg_database d WHERE ? || d.oid::text = r.rolname)"),
                             {prefix, prefix});
    QStringList orphans;
    while (q.next())
        orphans << q.value(0).toString();
    for (const QString& role : orphans)
        admin.tryExec(QStringLiteral("DROP ROLE IF EXISTS %1").arg(quoteIdent(role)));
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
    dropOrphanReportRoles(*admin);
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
    const QString role = reportRoleOf(*admin, physical);
    QString text;
    const QString code = admin->tryExec(QStringLiteral("DROP DATABASE %1").arg(quoteIdent(physical)), &text);
    if (code == kObjectInUse)
        throw busy;
    if (!code.isEmpty())
        throw DbError(kCommandFailed, text);
    // Its report role goes with it (its rights were the database's alone).
    if (!role.isEmpty())
        admin->tryExec(QStringLiteral("DROP ROLE IF EXISTS %1").arg(quoteIdent(role)), &text);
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

// The settings a report role's sessions start with. temp_file_limit is the
// server's own to set: a login that may not set it leaves it out.
const struct {
    const char* name;
    const char* value;
    bool serverSetting;
} kReportRoleSettings[] = {
    {"default_transaction_read_only", "on", false},
    {"statement_timeout", "60s", false},
    {"work_mem", "16MB", false},
    {"temp_file_limit", "1GB", true},
};

// The advisory lock (in the set's database) under which a desktop sets a
// new password on a report role and logs in with it ("QzRP" and the role's
// database).
qint64 passwordLockKey(quint32 databaseOid)
{
    return (qint64(0x517A5250) << 32) | qint64(databaseOid);
}
constexpr int kPasswordLockWaitSeconds = 10;

DbError cannotManageRole(const QString& login, const QString& role, const QString& detail = {})
{
    QString t = QStringLiteral("数据库登录 '%1' 不能建立或设置账套的报表角色 %2，自定义报表没有运行。"
                               "请服务器管理员授予该登录建立角色的权限（ALTER ROLE \"%1\" CREATEROLE）。")
                    .arg(login, role);
    if (!detail.isEmpty())
        t += QLatin1Char('\n') + detail;
    return DbError(kCommandFailed, t);
}

DbError roleNotReadOnly(const QString& role, const QString& detail = {})
{
    QString t = QStringLiteral("账套的报表角色 %1 不是只能读取账套数据的登录（它是超级用户、可绕过行安全策略或属于其他角色），"
                               "自定义报表没有运行。请服务器管理员删除该角色，程序会重新建立它。")
                    .arg(role);
    if (!detail.isEmpty())
        t += QLatin1Char('\n') + detail;
    return DbError(kCommandFailed, t);
}

struct ReportRole {
    QString name;
    quint32 databaseOid = 0;
    QString database; // the server's name of the set's database
    QString login;    // the login that made it ready
};

// The first column of a catalogue query about a role.
QStringList namesOf(Session& s, const QString& sql, const QString& role)
{
    QStringList names;
    const auto c = s.select(sql, {role}, false);
    while (c->next())
        names << c->value(0).toString();
    return names;
}

// Runs a statement that changes the role; a failure tells what the login
// may not do.
void alterRole(Session& s, const ReportRole& r, const QString& sql)
{
    try {
        s.execute(sql, {});
    } catch (const DbError& e) {
        throw cannotManageRole(r.login, r.name, e.text());
    }
}

// Makes the set's report role, or brings it back to what it must be, on a
// session of the database login outside a transaction (see
// Backend::ensureReadOnlyRole). Throws DbError with what the server
// administrator must grant when the login cannot.
ReportRole readyReportRole(Session& s)
{
    ReportRole r;
    QString schema;
    bool mayManage = false;
    bool maySetServerSettings = false;
    {
        const auto c = s.select(QStringLiteral("SELECT d.oid, d.datname, current_user, current_schema(), "
                                               "(SELECT rolsuper OR rolcreaterole FROM pg_roles WHERE rolname = current_user) "
                                               "FROM pg_database d WHERE d.datname = current_database()"),
                                {}, false);
        if (!c->next())
            throw DbError(kCommandFailed, QStringLiteral("无法取得账套数据库的标识。"));
        r.databaseOid = c->value(0).toUInt();
        r.database = c->value(1).toString();
        r.login = c->value(2).toString();
        schema = c->value(3).toString();
        mayManage = c->value(4).toBool();
    }
    {
        // A superuser sets the server's own settings; from version 15 on, a
        // login the administrator gave that right.
        const auto c = s.select(QStringLiteral("SELECT rolsuper, current_setting('server_version_num')::int >= 150000 "
                                               "FROM pg_roles WHERE rolname = current_user"),
                                {}, false);
        const bool superuser = c->next() && c->value(0).toBool();
        const bool grantable = c->value(1).toBool();
        maySetServerSettings = superuser;
        if (!superuser && grantable) {
            const auto g = s.select(QStringLiteral("SELECT has_parameter_privilege('temp_file_limit', 'SET')"), {}, false);
            maySetServerSettings = g->next() && g->value(0).toBool();
        }
    }
    r.name = QString::fromLatin1(kReportRolePrefix) + QString::number(r.databaseOid);
    const QString role = quoteIdent(r.name);

    struct State {
        bool exists = false;
        bool unsafe = false;   // superuser or bypassing row security: only a superuser mends it
        bool loose = false;    // logs in otherwise than made, inherits, may create
        QStringList settings;  // name=value
    };
    const auto read = [&] {
        State st;
        const auto c = s.select(QStringLiteral("SELECT rolsuper, rolbypassrls, rolinherit, rolcreaterole, rolcreatedb, "
                                               "rolreplication, rolcanlogin, array_to_string(rolconfig, chr(10)) "
                                               "FROM pg_roles WHERE rolname = ?"),
                                {r.name}, false);
        if (!c->next())
            return st;
        st.exists = true;
        st.unsafe = c->value(0).toBool() || c->value(1).toBool();
        st.loose = c->value(2).toBool() || c->value(3).toBool() || c->value(4).toBool() || c->value(5).toBool()
                   || !c->value(6).toBool();
        st.settings = c->value(7).toString().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        return st;
    };

    State st = read();
    bool made = false;
    if (!st.exists) {
        if (!mayManage)
            throw cannotManageRole(r.login, r.name);
        try {
            s.execute(QStringLiteral("CREATE ROLE %1 LOGIN NOINHERIT NOSUPERUSER NOCREATEDB NOCREATEROLE "
                                     "NOREPLICATION NOBYPASSRLS")
                          .arg(role),
                      {});
            made = true;
        } catch (const DbError& e) {
            // Another desktop may have made it a moment before.
            st = read();
            if (!st.exists)
                throw cannotManageRole(r.login, r.name, e.text());
        }
        if (made)
            st = read();
    }
    if (st.unsafe) {
        try {
            s.execute(QStringLiteral("ALTER ROLE %1 NOSUPERUSER NOBYPASSRLS").arg(role), {});
        } catch (const DbError& e) {
            throw roleNotReadOnly(r.name, e.text());
        }
    }
    if (st.loose)
        alterRole(s, r, QStringLiteral("ALTER ROLE %1 LOGIN NOINHERIT NOCREATEDB NOCREATEROLE NOREPLICATION").arg(role));

    // It belongs to no other role: a member could take on that role's rights.
    const auto groups = [&] {
        return namesOf(s, QStringLiteral("SELECT g.rolname FROM pg_auth_members m JOIN pg_roles g ON g.oid = m.roleid "
                                         "WHERE m.member = (SELECT oid FROM pg_roles WHERE rolname = ?)"),
                       r.name);
    };
    const QStringList member = groups();
    if (!member.isEmpty()) {
        for (const QString& g : member) {
            try {
                s.execute(QStringLiteral("REVOKE %1 FROM %2").arg(quoteIdent(g), role), {});
            } catch (const DbError& e) {
                throw roleNotReadOnly(r.name, e.text());
            }
        }
        // A membership another role gave stays where this login may not take it back.
        if (!groups().isEmpty())
            throw roleNotReadOnly(r.name);
    }

    for (const auto& setting : kReportRoleSettings) {
        const QString name = QString::fromLatin1(setting.name), value = QString::fromLatin1(setting.value);
        if (st.settings.contains(name + QLatin1Char('=') + value))
            continue;
        const QString sql = QStringLiteral("ALTER ROLE %1 SET %2 = '%3'").arg(role, name, value);
        if (!setting.serverSetting) {
            alterRole(s, r, sql);
        } else if (maySetServerSettings) {
            try {
                s.execute(sql, {});
            } catch (const DbError&) {
                // The server's own value stays.
            }
        }
    }

    // Reading the set's tables and views: granted for every one it cannot
    // read yet (a class table added since, a set restored), and for the
    // tables the login makes later.
    bool granted = false;
    {
        const auto c = s.select(QStringLiteral("SELECT has_schema_privilege(?, current_schema(), 'USAGE')"), {r.name}, false);
        if (!c->next() || !c->value(0).toBool()) {
            alterRole(s, r, QStringLiteral("GRANT USAGE ON SCHEMA %1 TO %2").arg(quoteIdent(schema), role));
            granted = true;
        }
    }
    const QStringList missing =
        namesOf(s, QStringLiteral("SELECT c.relname FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace "
                                  "WHERE n.nspname = current_schema() AND c.relkind IN ('r', 'p', 'v', 'm', 'f') "
                                  "AND NOT has_table_privilege(?, c.oid, 'SELECT') ORDER BY c.relname"),
                r.name);
    if (!missing.isEmpty()) {
        granted = true;
        try {
            s.execute(QStringLiteral("GRANT SELECT ON ALL TABLES IN SCHEMA %1 TO %2").arg(quoteIdent(schema), role), {});
        } catch (const DbError&) {
            // A table the login may not pass on: the others one by one.
            for (const QString& t : std::as_const(missing)) {
                try {
                    s.execute(QStringLiteral("GRANT SELECT ON %1.%2 TO %3").arg(quoteIdent(schema), quoteIdent(t), role), {});
                } catch (const DbError& e) {
                    qCWarning(lcDb).noquote() << "report role" << r.name << "cannot read" << t << ":" << e.text();
                }
            }
        }
    }
    if (made || granted) {
        try {
            s.execute(QStringLiteral("ALTER DEFAULT PRIVILEGES IN SCHEMA %1 GRANT SELECT ON TABLES TO %2")
                          .arg(quoteIdent(schema), role),
                      {});
        } catch (const DbError& e) {
            qCWarning(lcDb).noquote() << "report role" << r.name << ":" << e.text();
        }
    }
    return r;
}

// Sets a new password on the role. The server receives its verifier only,
// never the password, so that no statement log of the server holds it; the
// statement is not logged here either.
void setRolePassword(PGconn* h, const ReportRole& r, const QString& password)
{
    char* verifier = PQencryptPasswordConn(h, password.toUtf8().constData(), r.name.toUtf8().constData(), nullptr);
    if (!verifier)
        throw cannotManageRole(r.login, r.name, QString::fromUtf8(PQerrorMessage(h)).trimmed());
    const QByteArray sql = "ALTER ROLE " + quoteIdent(r.name).toUtf8() + " PASSWORD '" + QByteArray(verifier) + "'";
    PQfreemem(verifier);
    PGresult* res = PQexec(h, sql.constData());
    const bool ok = PQresultStatus(res) == PGRES_COMMAND_OK;
    const QString text = QString::fromUtf8(res ? PQresultErrorMessage(res) : PQerrorMessage(h)).trimmed();
    PQclear(res);
    if (!ok)
        throw cannotManageRole(r.login, r.name, text);
}

// A connection of the role to its database; nothing when the login fails.
std::optional<QSqlDatabase> roleLogin(const Endpoint& e, const QString& database, const QString& connName,
                                      QString* error)
{
    QSqlDatabase db = addConnection(e, database, connName);
    if (db.open()) {
        prepareSession(db);
        return db;
    }
    if (error)
        *error = errorText(db.lastError());
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(connName);
    return std::nullopt;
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

QSqlDatabase PgBackend::openReadOnly(const ConnectionInfo& info, const QString& connName, ReportPasswords& passwords)
{
    // The login's own connection (names resolved and the login checked as
    // for any open) makes the role ready; it is closed before the run.
    const QString loginName = connName + QStringLiteral("-login");
    QSqlDatabase loginDb = open(info, loginName);
    const auto closeLogin = qScopeGuard([&] {
        loginDb.close();
        loginDb = QSqlDatabase();
        QSqlDatabase::removeDatabase(loginName);
    });
    PGconn* h = handleOf(loginDb);
    if (!h)
        throw DbError(kCommandFailed, QStringLiteral("无法取得 PostgreSQL 服务器的连接"));
    const auto s = makePgSession(h);
    const auto releaseSession = qScopeGuard([&] { s->release(); });
    const ReportRole role = readyReportRole(*s);

    Endpoint e;
    e.host = host_;
    e.port = port_;
    e.user = role.name;
    const QString key = QStringLiteral("%1:%2/%3").arg(host_).arg(port_).arg(role.name);
    e.password = passwords.password(key);
    QString error;
    if (!e.password.isEmpty())
        if (auto db = roleLogin(e, role.database, connName, &error))
            return *db;

    // No password here, or one another desktop has replaced since: a new
    // one, set and used while no other desktop sets one.
    QDeadlineTimer deadline{std::chrono::seconds(kPasswordLockWaitSeconds)};
    for (;;) {
        const auto c = s->select(QStringLiteral("SELECT pg_try_advisory_lock(?)"), {passwordLockKey(role.databaseOid)}, false);
        if (c->next() && c->value(0).toBool())
            break;
        if (deadline.hasExpired())
            throw DbError(kCommandFailed, QStringLiteral("另一台电脑正在设置账套的报表角色，请稍后再运行报表。"));
        QThread::msleep(20);
    }
    e.password = newReportPassword();
    if (e.password.isEmpty())
        throw DbError(kCommandFailed, QStringLiteral("无法生成报表角色的密码。"));
    setRolePassword(h, role, e.password);
    auto db = roleLogin(e, role.database, connName, &error);
    try {
        s->execute(QStringLiteral("SELECT pg_advisory_unlock(?)"), {passwordLockKey(role.databaseOid)});
    } catch (const DbError&) {
        // Closing the login's connection below releases it as well.
    }
    if (!db)
        throw DbError(kCommandFailed, QStringLiteral("账套的报表角色 %1 无法登录服务器，自定义报表没有运行。"
                                                    "请服务器管理员允许该角色以密码登录（pg_hba.conf）。\n%2")
                                         .arg(role.name, error));
    passwords.keep(key, e.password);
    return *db;
}

std::unique_ptr<ReadOnlyWatch> PgBackend::beginReadOnly(QSqlDatabase&, Session& s, int timeoutMs, qint64)
{
    s.execute(QStringLiteral("BEGIN TRANSACTION READ ONLY"), {});
    auto watch = std::make_unique<PgReadOnlyWatch>(s);
    s.execute(QStringLiteral("SET LOCAL statement_timeout = %1").arg(qMax(1, timeoutMs)), {});
    // The session is the report role's own login, and the role is still no
    // more than it was made.
    const auto c = s.select(QStringLiteral("SELECT 1 FROM pg_roles r WHERE r.rolname = session_user "
                                           "AND r.rolname = current_user AND substr(r.rolname, 1, ?) = ? "
                                           "AND NOT r.rolsuper AND NOT r.rolbypassrls AND NOT r.rolinherit "
                                           "AND NOT r.rolcreaterole AND NOT r.rolcreatedb AND NOT r.rolreplication "
                                           "AND NOT EXISTS (SELECT 1 FROM pg_auth_members m WHERE m.member = r.oid)"),
                            {int(qstrlen(kReportRolePrefix)), QString::fromLatin1(kReportRolePrefix)}, false);
    if (!c->next())
        throw DbError(kCommandFailed, QStringLiteral("连接不是账套的只读报表角色，自定义报表没有运行。"));
    return watch;
}

void PgBackend::ensureReadOnlyRole(Session& s)
{
    readyReportRole(s);
}

} // namespace qz::db
