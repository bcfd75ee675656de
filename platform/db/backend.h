#pragma once
// A database server kind: the embedded store on SQLite files, or a PostgreSQL
// server. Everything that differs between them lives behind this interface,
// answered as questions of the dialect (never by comparing a backend's name),
// so no program or component knows which one it talks to.
#include "platform/db/connectioninfo.h"
#include "platform/db/recordset.h"
#include "platform/db/storelock.h"

#include <QSqlDatabase>
#include <QStringList>
#include <functional>
#include <memory>

namespace qz::db {

class DbError;
class ReportPasswords;
class Session;

// A read-only run begun on a connection (readonlyquery.h): what the backend
// set up for it lasts until the watch goes, and the watch tells the run's
// failures apart.
class ReadOnlyWatch {
public:
    virtual ~ReadOnlyWatch() = default;
    // The statement was cancelled because its time ran out.
    virtual bool timedOut(const DbError& e) const = 0;
    // The engine refused something that is no read.
    virtual bool refused(const DbError& e) const = 0;
    // The engine refused a value longer than the run admits.
    virtual bool tooLarge(const DbError& e) const { Q_UNUSED(e); return false; }
};

struct ColumnDef {
    ColumnDef() = default;
    ColumnDef(QString n, ColumnKind k, QString d = {}) : name(std::move(n)), kind(k), declared(std::move(d)) {}
    QString name;
    ColumnKind kind = ColumnKind::Unknown;
    QString declared; // the declared type as the server's catalogue spells it
};

// What a declared column type admits; values are checked against it before a
// restore writes them.
struct ColumnType {
    ColumnKind kind = ColumnKind::Unknown;
    int integerBytes = 8; // integer columns: 2, 4 or 8
    int maxChars = -1;    // VARCHAR(n) and CHAR(n): n characters; -1 unbounded
    int precision = -1;   // NUMERIC(p, s); -1 when not declared
    int scale = 0;
};

class Backend {
public:
    virtual ~Backend() = default;
    virtual QString kind() const = 0; // "sqlite" or "postgresql", for messages and tests

    // ---- questions of the dialect ----
    // True when the server folds unquoted identifiers to lower case, so that
    // result columns and catalogue names come back as "forgname".
    virtual bool foldsNames() const = 0;
    virtual QString beginStatement() const = 0;
    // A read-only transaction that sees one consistent state of the database.
    virtual QString beginSnapshotStatement() const = 0;
    // Inside such a transaction, the statement that shares its state with
    // other connections to the database: it answers one row of one value,
    // the state's id. Empty where the engine cannot share a state.
    virtual QString shareSnapshotStatement() const { return {}; }
    // First in a new such transaction, the statement that makes it see the
    // state shared under the id (checked by the caller: hex digits and '-').
    virtual QString importSnapshotStatement(const QString& id) const { Q_UNUSED(id); return {}; }
    // The statement that keeps other writers of a table out until the end of
    // the current transaction; empty when the write transaction already does.
    virtual QString lockTableStatement(const QString& table) const { Q_UNUSED(table); return {}; }
    // The statement that makes the rest of the current transaction run each
    // prepared statement on the one plan it keeps for any values (reuse) or,
    // again, as the engine decides per execution (!reuse); empty when the
    // engine has no such choice. For fixed statements run thousands of times
    // whose plan does not depend on the values bound: a server that weighs a
    // new plan per execution can otherwise fall into planning every one.
    virtual QString reusePlansStatement(bool reuse) const { Q_UNUSED(reuse); return {}; }
    // True when a statement may change rows in its WITH clause and hand the
    // rows changed on to the rest of the statement:
    // WITH c AS (UPDATE ... RETURNING ...) INSERT ... SELECT ... FROM c.
    virtual bool writesInWith() const { return false; }
    // The statement that keeps percentFree of each page of a table empty for
    // new versions of its rows (an engine that writes a changed row as a new
    // version then keeps it on the row's own page, without touching the
    // table's indexes); empty when the engine has no such choice. Run on the
    // empty table, before its rows are written.
    virtual QString roomForUpdatesStatement(const QString& table, int percentFree) const
    {
        Q_UNUSED(table);
        Q_UNUSED(percentFree);
        return {};
    }
    // A query answering, as the column fId, the whole numbers of one bound
    // JSON array text such as "[3,5,8]": a set of ids passed to a statement
    // as one value.
    virtual QString idListQuery() const = 0;
    // A condition true when `column` holds one of the ids of one bound JSON
    // array text (as idListQuery), in the form the engine reaches an index
    // of the column through, for one id as for thousands.
    virtual QString inIdList(const QString& column) const
    {
        return column + QStringLiteral(" IN (") + idListQuery() + QLatin1Char(')');
    }
    // Turns portable DDL (INTEGER, SMALLINT, VARCHAR(n), TEXT, NUMERIC(p,s),
    // TIMESTAMP, BLOB) into this backend's spelling; a store that does not
    // keep declared lengths by itself gets the length rule's checks
    // (textlimits.h).
    virtual QString ddl(const QString& portable) const = 0;
    // Statements run outside any transaction before and after a whole new
    // database is loaded in one transaction (a restore); empty when none help.
    virtual QStringList beforeBulkLoad() const { return {}; }
    virtual QStringList afterBulkLoad() const { return {}; }

    // ---- connections ----
    // Opens a Qt connection named connName to info's database (master when none
    // is named), checking the login. Throws DbError.
    virtual QSqlDatabase open(const ConnectionInfo& info, const QString& connName) = 0;
    // Called after the Qt connection has been closed and removed.
    virtual void released(const QString& connName) { Q_UNUSED(connName); }
    // True when a closed connection's session is worth keeping for the next
    // open of the same database (a server's connect is a login and a new
    // server process; an embedded file's open checks the login in the
    // catalogue and reads the file's whole schema again).
    virtual bool keepsIdleSessions() const { return false; }
    virtual void setCommandTimeout(QSqlDatabase& db, int seconds) = 0;
    // The session of the engine's own client library on an open connection;
    // it lives no longer than the connection.
    virtual std::unique_ptr<Session> session(QSqlDatabase& db) const = 0;

    // ---- read-only runs (readonlyquery.h) ----
    // Opens a connection meant for nothing but reads, checking info's login
    // as open does. The embedded store opens the file read-only. A server
    // logs the connection in as the database's report role (made or brought
    // up to date here by info's login, ensureReadOnlyRole), with the
    // password passwords keeps for it or, when that is missing or no longer
    // the role's, a new one that the login sets and passwords keeps. Throws
    // DbError when the role cannot be made or cannot log in: the run never
    // falls back to info's login.
    virtual QSqlDatabase openReadOnly(const ConnectionInfo& info, const QString& connName, ReportPasswords& passwords)
    {
        Q_UNUSED(passwords);
        return open(info, connName);
    }
    // Begins a read-only run on that connection: the engine refuses every
    // write, each statement is cancelled after timeoutMs, and no single
    // value may be longer than maxValueBytes where the engine can refuse it
    // before making it. Throws DbError when the run cannot be made safe.
    virtual std::unique_ptr<ReadOnlyWatch> beginReadOnly(QSqlDatabase& db, Session& s, int timeoutMs,
                                                         qint64 maxValueBytes) = 0;
    // Makes (or brings up to date) the database's report role: a login of
    // its own that inherits nothing, belongs to no other role and may read
    // the database's tables and views and nothing else, with read-only
    // transactions, a statement timeout and memory limits of its own.
    // Nothing to do where the engine itself keeps the run from leaving the
    // database.
    virtual void ensureReadOnlyRole(Session& s) { Q_UNUSED(s); }

    // ---- server catalogue (login checked as for open) ----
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

    // ---- catalogue of one open database (names as the server keeps them) ----
    virtual QStringList tables(Session& s) = 0;
    virtual bool tableExists(Session& s, const QString& table) = 0;
    // A view of the database itself (not of the server's catalogue), compared without regard to case.
    virtual bool viewExists(Session& s, const QString& view) = 0;
    virtual QVector<ColumnDef> columns(Session& s, const QString& table) = 0;
};

// Maps a declared column type to its kind, and to what it admits.
ColumnKind kindOfDeclaredType(const QString& declared);
ColumnType columnTypeOf(const QString& declared);

// The backend that serves a server name: this computer's name, "(local)", "."
// or an empty name mean the embedded store; any other name a PostgreSQL server.
std::shared_ptr<Backend> backendFor(const QString& server);
bool isEmbeddedServer(const QString& server);

// The embedded store's data folder: $QZ_DATA_DIR, else the user's data home.
QString embeddedDataDir();

// True for a plain table or column name: a letter or '_', then letters,
// digits and '_'.
bool isPlainIdentifier(const QString& name);

// Test hook: called with the name of each step between the halves of a
// backend's work on its files ("unlisted": a dropped database's catalogue row
// is gone, its files not yet; "linked": a renamed database's files carry
// their new names beside the old, its catalogue row is not changed yet), so a
// test can stop a child process there.
using BackendStepHook = std::function<void(const QString& step)>;
void setBackendStepHook(BackendStepHook hook);
void backendStep(const char* name);

} // namespace qz::db
