#pragma once
#include "platform/db/backend.h"

namespace qz::db {

// The embedded store: a data folder holding the catalogue database "master"
// (master.db: registry of databases and server logins) and one SQLite file
// per database.
class SqliteBackend : public Backend {
public:
    QString kind() const override { return QStringLiteral("sqlite"); }
    QSqlDatabase open(const ConnectionInfo& info, const QString& connName) override;
    void released(const QString& connName) override;
    void setCommandTimeout(QSqlDatabase& db, int seconds) override;
    QString beginStatement() const override { return QStringLiteral("BEGIN IMMEDIATE"); }
    QString beginSnapshotStatement() const override { return QStringLiteral("BEGIN"); }

    QStringList databases(const ConnectionInfo& info) override;
    bool databaseExists(const ConnectionInfo& info, const QString& name) override;
    void createDatabase(const ConnectionInfo& info, const QString& name) override;
    void dropDatabase(const ConnectionInfo& info, const QString& name) override;
    bool databaseInUse(const ConnectionInfo& info, const QString& name) override;
    std::unique_ptr<StoreLock> lockStore(const ConnectionInfo& info) override;
    Statement prepareRename(const ConnectionInfo& info, const QString& from, const QString& to) override;
    QStringList sweepLeftovers(const ConnectionInfo& info) override;

    QStringList tables(QSqlDatabase& db) override;
    bool tableExists(QSqlDatabase& db, const QString& table) override;
    QVector<ColumnDef> columns(QSqlDatabase& db, const QString& table) override;

    // Portable DDL as it stands; a CREATE FUNCTION of a function registered in
    // C++ (functions.h) becomes a statement that does nothing, since every
    // connection gets that function when it opens.
    QString ddl(const QString& portable) const override;
    QVariant bindValue(const QVariant& v) const override;
    ColumnKind kindOf(const QSqlField&) const override { return ColumnKind::Unknown; }

    // Sets the password of a server login of the embedded store (creating the
    // login when missing). An empty password is kept as an empty text.
    static void setLoginPassword(const QString& login, const QString& password);
};

} // namespace qz::db
