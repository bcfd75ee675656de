#pragma once
// A PostgreSQL server: the multi-desktop server of a firm's network, named in
// the settings file as "host" or "host:port" (a host beginning with '/' is the
// folder of the server's Unix socket).
//
// Databases: the catalogue database plays "master" ("qz_master"); every
// account set is one database, created UTF8 with the C collation so that codes
// order and compare bytewise, exactly as on the embedded store. Database names
// compare case-insensitively, as on the embedded store.
//
// Logins are the server's roles. The password form passes exactly the user
// and the password of the connection string (an empty password stays empty;
// no stored or environment password is used). The integrated form passes
// neither: the operating-system user logs in with what the client library
// finds by itself (peer or GSSAPI on the server, PGUSER, ~/.pgpass).
//
// A refused login answers kLoginRefused, a server that does not answer
// kServerUnreachable, a database the server lacks kCommandFailed.
//
// QZ_PG_DB_PREFIX, when set, is put in front of every database name this
// process uses, the catalogue included. Tests set it so that test processes
// running side by side on one server never see each other's databases.
#include "platform/db/backend.h"

namespace qz::db {

class PgBackend : public Backend {
public:
    explicit PgBackend(const QString& server);

    QString kind() const override { return QStringLiteral("postgresql"); }
    bool foldsNames() const override { return true; }
    QString beginStatement() const override { return QStringLiteral("BEGIN"); }
    QString beginSnapshotStatement() const override
    {
        return QStringLiteral("BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY");
    }
    QString shareSnapshotStatement() const override { return QStringLiteral("SELECT pg_export_snapshot()"); }
    QString importSnapshotStatement(const QString& id) const override
    {
        return QStringLiteral("SET TRANSACTION SNAPSHOT '%1'").arg(id);
    }
    QString lockTableStatement(const QString& table) const override;
    QString reusePlansStatement(bool reuse) const override
    {
        return reuse ? QStringLiteral("SET LOCAL plan_cache_mode = force_generic_plan")
                     : QStringLiteral("SET LOCAL plan_cache_mode = DEFAULT");
    }
    bool writesInWith() const override { return true; }
    QString roomForUpdatesStatement(const QString& table, int percentFree) const override
    {
        return QStringLiteral("ALTER TABLE %1 SET (fillfactor = %2)").arg(table).arg(100 - percentFree);
    }
    QString ddl(const QString& portable) const override;
    QString idListQuery() const override
    {
        return QStringLiteral("SELECT CAST(value AS BIGINT) AS fId FROM json_array_elements_text(CAST(? AS json))");
    }
    // An array compared with "= ANY" rather than a joined set: the planner
    // guesses a set-returning function at a hundred rows whatever it holds
    // and then hashes the whole table, while an array's elements become the
    // keys of an index scan.
    QString inIdList(const QString& column) const override
    {
        return column + QStringLiteral(" = ANY(ARRAY(") + idListQuery() + QStringLiteral("))");
    }

    QSqlDatabase openReadOnly(const ConnectionInfo& info, const QString& connName, ReportPasswords& passwords) override;
    std::unique_ptr<ReadOnlyWatch> beginReadOnly(QSqlDatabase& db, Session& s, int timeoutMs,
                                                 qint64 maxValueBytes) override;
    void ensureReadOnlyRole(Session& s) override;
    QSqlDatabase open(const ConnectionInfo& info, const QString& connName) override;
    bool keepsIdleSessions() const override { return true; }
    void setCommandTimeout(QSqlDatabase& db, int seconds) override;
    std::unique_ptr<Session> session(QSqlDatabase& db) const override;

    QStringList databases(const ConnectionInfo& info) override;
    bool databaseExists(const ConnectionInfo& info, const QString& name) override;
    void createDatabase(const ConnectionInfo& info, const QString& name) override;
    void dropDatabase(const ConnectionInfo& info, const QString& name) override;
    bool databaseInUse(const ConnectionInfo& info, const QString& name) override;
    std::unique_ptr<StoreLock> lockStore(const ConnectionInfo& info) override;
    Statement prepareRename(const ConnectionInfo& info, const QString& from, const QString& to) override;
    QStringList sweepLeftovers(const ConnectionInfo& info) override;

    QStringList tables(Session& s) override;
    bool tableExists(Session& s, const QString& table) override;
    bool viewExists(Session& s, const QString& view) override;
    QVector<ColumnDef> columns(Session& s, const QString& table) override;

    QString host() const { return host_; }
    int port() const { return port_; }

    // The name of the catalogue database on the server ("qz_master" behind the
    // prefix of this process).
    static QString catalogueDatabase();
    // The server's name of a database: the prefix of this process followed by
    // the name; "master" answers the catalogue.
    static QString physicalName(const QString& database);

private:
    QString host_;
    int port_ = 5432;
};

} // namespace qz::db
