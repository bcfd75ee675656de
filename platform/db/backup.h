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

// The name a table (column empty) or a column of it is written under in a
// backup, from its name in the catalogue.
using BackupSpelling = std::function<QString(const QString& table, const QString& column)>;

// Writes a backup of every table of the open database, read in one
// consistent snapshot, to path (see BackupFileWriter: refused inside the
// embedded store's data folder and over a file that is not a backup; an
// existing backup is replaced atomically). check runs first inside the
// snapshot and may refuse the backup (by throwing) before anything is
// written. Every value is checked against its column's declared type as
// loadTable will check it: when any does not fit, the backup is refused with
// a message that names each such value's table, row and column (the first
// twenty of them), and no file is put in place. Names are written as the
// catalogue gives them, or as spelling says. Throws DbError.
void backupDatabase(Connection& conn, const QString& path, int schemaVersion, const std::function<void()>& check = {},
                    const BackupSpelling& spelling = {});

// Loads the rows of the reader's current table into the same-named table of
// the open database, inside the caller's transaction. Every column of the
// backup must be one of the table's (a table or column the database lacks
// refuses the restore, naming it); every value is checked against the target
// column's declared type first (a text by its characters), and one that does
// not fit, or that the store would not keep exactly (a figure of more digits
// than a store of binary numbers keeps), refuses the restore with a message
// that names the table, row and column. Throws DbError.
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
