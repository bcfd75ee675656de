#pragma once
// A database server kind: the embedded store on SQLite files, or a PostgreSQL
// server. Everything that differs between them lives behind this interface, so
// no program or component knows which one it talks to.
#include "platform/db/connectioninfo.h"
#include "platform/db/recordset.h"
#include "platform/db/storelock.h"

#include <QSqlDatabase>
#include <QSqlField>
#include <QStringList>
#include <functional>
#include <memory>

namespace qz::db {

struct ColumnDef {
    QString name;
    ColumnKind kind = ColumnKind::Unknown;
};

class Backend {
public:
    virtual ~Backend() = default;
    virtual QString kind() const = 0; // "sqlite" or "postgresql"

    // Opens a Qt connection named connName to info's database (master when none
    // is named), checking the login. Throws DbError.
    virtual QSqlDatabase open(const ConnectionInfo& info, const QString& connName) = 0;
    // Called after the Qt connection has been closed and removed.
    virtual void released(const QString& connName) { Q_UNUSED(connName); }
    virtual void setCommandTimeout(QSqlDatabase& db, int seconds) = 0;
    virtual QString beginStatement() const = 0;
    // A read-only transaction that sees one consistent state of the database.
    virtual QString beginSnapshotStatement() const = 0;
    // The statement that keeps other writers of a table out until the end of
    // the current transaction; empty when the write transaction already does.
    virtual QString lockTableStatement(const QString& table) const { Q_UNUSED(table); return {}; }

    // Server catalogue (login checked as for open).
    virtual QStringList databases(const ConnectionInfo& info) = 0;
    virtual bool databaseExists(const ConnectionInfo& info, const QString& name) = 0;
    virtual void createDatabase(const ConnectionInfo& info, const QString& name) = 0;
    virtual void dropDatabase(const ConnectionInfo& info, const QString& name) = 0;
    // True while a connection other than the caller's own uses the database.
    virtual bool databaseInUse(const ConnectionInfo& info, const QString& name) = 0;

    // The store-wide lock (storelock.h) until the answer is destroyed.
    // createDatabase, dropDatabase and sweepLeftovers take it themselves; a
    // caller holds it around a longer sequence (test a name, make the
    // database, rename it and write its catalogue rows).
    virtual std::unique_ptr<StoreLock> lockStore(const ConnectionInfo& info) = 0;
    // Renames a database nobody uses, in two halves so that the new name lands
    // in one transaction with the caller's own catalogue rows: this prepares
    // the rename and answers the statement that completes it, to be run on a
    // connection to the catalogue database inside the caller's transaction,
    // while the caller holds lockStore. Until that commits the database keeps
    // its old name; what a failure in between leaves is removed by
    // sweepLeftovers.
    struct Statement {
        QString sql;
        QVariantList params;
    };
    virtual Statement prepareRename(const ConnectionInfo& info, const QString& from, const QString& to) = 0;
    // Removes what runs that died left behind: databases under temporary
    // names (dbnames.h) that nobody uses and, on the embedded store, data
    // files that no catalogue row names. Answers what it removed.
    virtual QStringList sweepLeftovers(const ConnectionInfo& info) = 0;

    // Catalogue of one open database.
    virtual QStringList tables(QSqlDatabase& db) = 0;
    virtual bool tableExists(QSqlDatabase& db, const QString& table) = 0;
    virtual QVector<ColumnDef> columns(QSqlDatabase& db, const QString& table) = 0;

    // Turns portable DDL (INTEGER, SMALLINT, VARCHAR(n), TEXT, NUMERIC(p,s),
    // TIMESTAMP, BLOB) into this backend's spelling.
    virtual QString ddl(const QString& portable) const = 0;
    // Converts a bound value (Decimal, dates, bool) into what the driver takes.
    virtual QVariant bindValue(const QVariant& v) const = 0;
    // Kind of a result column, as the driver reports it.
    virtual ColumnKind kindOf(const QSqlField& f) const = 0;
    // Turns a value the driver read into the form both backends answer.
    virtual QVariant readValue(const QVariant& v, ColumnKind kind) const { Q_UNUSED(kind); return v; }
};

// Maps a declared column type to its kind.
ColumnKind kindOfDeclaredType(const QString& declared);

// The backend that serves a server name: this computer's name, "(local)", "."
// or an empty name mean the embedded store; any other name a PostgreSQL server.
std::shared_ptr<Backend> backendFor(const QString& server);
bool isEmbeddedServer(const QString& server);

// The PostgreSQL backend registers itself here when it is linked in.
using BackendFactory = std::function<std::shared_ptr<Backend>(const QString& server)>;
void setRemoteBackendFactory(BackendFactory f);

// The embedded store's data folder: $QZ_DATA_DIR, else the user's data home.
QString embeddedDataDir();

} // namespace qz::db
