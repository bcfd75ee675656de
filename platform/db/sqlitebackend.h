#pragma once
#include "platform/db/backend.h"

namespace qz::db {

// The embedded store: a data folder holding the catalogue database "master"
// (master.db: registry of databases and server logins) and one SQLite file
// per database. The folder is made private to its user (0700), its database
// files 0600. Every connection has the exact decimal functions
// (exactdecimal.h: sum, round, dec_add, dec_sub, dec_sum) and the scalar
// functions registered in C++ (functions.h).
class SqliteBackend : public Backend {
public:
    QString kind() const override { return QStringLiteral("sqlite"); }
    bool foldsNames() const override { return false; }
    QString beginStatement() const override { return QStringLiteral("BEGIN IMMEDIATE"); }
    QString beginSnapshotStatement() const override { return QStringLiteral("BEGIN"); }
    // Portable DDL as it stands; a CREATE FUNCTION or CREATE AGGREGATE of a
    // function written in C++ (functions.h, exactdecimal.h) becomes a
    // statement that does nothing, since every connection gets that function
    // when it opens.
    QString ddl(const QString& portable) const override;
    QString idListQuery() const override
    {
        return QStringLiteral("SELECT CAST(value AS INTEGER) AS fId FROM json_each(?)");
    }
    // A new database takes its rows straight into its file (a rollback
    // journal holds next to nothing for an empty file) rather than through
    // the write-ahead log, with room to sort its indexes; then back to WAL.
    // A restore admits every text by its column's declared length as it
    // loads it (loadTable), so the store's length checks (its only checks)
    // are not run a second time for every row.
    QStringList beforeBulkLoad() const override
    {
        return {QStringLiteral("PRAGMA journal_mode=TRUNCATE"), QStringLiteral("PRAGMA cache_size=-65536"),
                QStringLiteral("PRAGMA threads=4"), QStringLiteral("PRAGMA ignore_check_constraints=ON")};
    }
    QStringList afterBulkLoad() const override
    {
        return {QStringLiteral("PRAGMA journal_mode=WAL"), QStringLiteral("PRAGMA cache_size=-2000"), QStringLiteral("PRAGMA threads=0"),
                QStringLiteral("PRAGMA ignore_check_constraints=OFF")};
    }

    bool keepsIdleSessions() const override { return true; }
    QSqlDatabase openReadOnly(const ConnectionInfo& info, const QString& connName, ReportPasswords& passwords) override;
    std::unique_ptr<ReadOnlyWatch> beginReadOnly(QSqlDatabase& db, Session& s, int timeoutMs,
                                                 qint64 maxValueBytes) override;
    QSqlDatabase open(const ConnectionInfo& info, const QString& connName) override;
    void released(const QString& connName) override;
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

    // Sets the password of a server login of the embedded store (creating the
    // login when missing). An empty password is kept as an empty text.
    static void setLoginPassword(const QString& login, const QString& password);

private:
    QSqlDatabase openFile(const ConnectionInfo& info, const QString& connName, bool readOnly);
};

} // namespace qz::db
