#pragma once
// Backups of one database in our own portable format (".qz", backupfile.h):
// every table with its columns and rows, in storage form, and the schema
// version of the account set. Backup and restore stream table by table, so
// their memory does not grow with the size of the set; a backup taken on one
// backend restores on the other, every value exactly as it was stored.
#include "platform/db/backupfile.h"

#include <QDateTime>
#include <QVector>
#include <functional>

namespace qz::db {

class Connection;

// Writes a backup of every table of the open database, read in one
// consistent snapshot, to path (see BackupFileWriter: refused inside the
// embedded store's data folder and over a file that is not a backup; an
// existing backup is replaced atomically). check runs first inside the
// snapshot and may refuse the backup (by throwing) before anything is
// written. Throws DbError.
void backupDatabase(Connection& conn, const QString& path, int schemaVersion, const std::function<void()>& check = {});

// Loads the rows of the reader's current table into the same-named table of
// the open database, inside the caller's transaction. Every column of the
// backup must be one of the table's (a table or column the database lacks
// refuses the restore, naming it); every value is checked against the target
// column's declared type first, and one that does not fit refuses the
// restore with a message that names the table, row and column. Throws
// DbError.
void loadTable(Connection& conn, BackupFileReader& in, const BackupTableHeader& table);

// ---- whole sets in memory, for small sets and tests ----

struct BackupTable {
    QString name;
    QVector<ColumnDef> columns;
    // Values as read: qlonglong, Decimal (numbers within its range, else their
    // text), QString, QByteArray, or null.
    QVector<QVector<QVariant>> rows;
};

struct BackupSet {
    QString database;     // name of the database it was taken from
    QDateTime taken;
    int schemaVersion = 0;
    QVector<BackupTable> tables;

    const BackupTable* table(const QString& name) const;
};

// Reads every table of the open database in one consistent snapshot.
BackupSet readDatabase(Connection& conn, int schemaVersion);
// Writes the set to path, as backupDatabase does.
void writeBackupFile(const QString& path, const BackupSet& set);
// Reads a whole backup file. Throws DbError when the file is missing, is not
// a backup of this system, is damaged, or of another format version.
BackupSet readBackupFile(const QString& path);
// Inserts the table's rows into the same-named table of the open database,
// checked as loadTable checks them.
void loadRows(Connection& conn, const BackupTable& table);

} // namespace qz::db
