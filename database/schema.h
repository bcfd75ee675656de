#pragma once
// The account-set schema: the DDL and starting rows of every subsystem (the
// .sql files of this folder, applied in file-name order), its version, the
// registry table of the server's catalogue, and backup and restore of
// account sets in the portable backup format.
#include "platform/db/connection.h"

#include <QMap>
#include <QStringList>

namespace qz::database {

// Raised whenever the account-set schema changes; a backup records it and a
// build refuses to restore a backup of a newer schema.
int schemaVersion();

struct SchemaScript {
    QStringList ddl;                 // tables, indexes, views in order
    QStringList seedTables;          // tables with starting rows, in order
    QMap<QString, QStringList> seeds; // lower-case table name -> its INSERT statements
};

const SchemaScript& accountSetSchema();

// Creates every table and view of an account set in the open, empty database;
// with seedRows, also the rows a new set starts with. Records the schema
// version. Runs in one transaction of its own.
void createAccountSetSchema(db::Connection& conn, bool seedRows);

// The schema version recorded in an account set (0 when none is recorded).
int readSchemaVersion(db::Connection& conn);

// Whether a database holds what every account set has (its schema version
// and the tables the programs read first); false also for one that cannot
// be read at all (a file that is no database).
bool looksLikeAccountSet(db::Connection& conn);
// The text for a database error met on an account set: when the set's
// database is damaged or is no account set, a Chinese sentence saying so
// comes first, then the error's own text; otherwise the error's text alone.
QString accountSetErrorText(db::Connection& set, const db::DbError& e);
// The same, testing the set the connection string names on a connection of
// its own.
QString accountSetErrorText(const QString& connectionString, const db::DbError& e);

// The version text the account-set manager registers every set with
// (tblTarnokInfo.fVersion), and the one version both clients open: a set
// registered with any other text is refused ("版本不一致,请在账套管理中进行升级!").
inline constexpr char kAccountSetVersion[] = "2.2";

// Creates the registry table tblTarnokInfo in the catalogue database when it
// is missing; answers true when it was created.
bool ensureMasterRegistry(db::Connection& master);

// Writes a backup of the open account set into file (replacing an existing
// backup atomically; refused inside the embedded store's data folder and over
// any file that is not one of our backups). A set holding a table or column
// that neither the program nor its own dictionary accounts for (see
// userschema.h) is refused, naming them, before anything is written.
void backupAccountSet(db::Connection& setConn, const QString& file);

// Restores a backup file as a new database dbName on the server of master:
// the program's own tables, then the class tables and field columns of the
// user's that the backup's own dictionary declares, made from the backup's
// column definitions, then every row, checked. Refuses a file that is no
// backup, holds a newer schema, or holds a table or column that neither the
// program nor its dictionary accounts for (naming it), and never replaces an
// existing database. Every failure, whatever its kind, throws DbError after
// the new database has been dropped again, so nothing is left behind.
void restoreAccountSet(const db::ConnectionInfo& master, const QString& file, const QString& dbName);

// The blank account-set template in the program folder.
QString templatePath();

// Makes sure the server procedures of the account set and of the catalogue are
// registered with the database layer; programs call it once at start.
void ensureProcedures();

} // namespace qz::database
