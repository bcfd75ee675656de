#pragma once
// Backups of one database in our own portable format (".qz"): a versioned
// file holding every table with its columns and rows and the schema version
// of the account set. A backup taken on one backend restores on the other.
#include "platform/db/backend.h"

#include <QDateTime>
#include <QVector>

namespace qz::db {

class Connection;

struct BackupTable {
    QString name;
    QVector<ColumnDef> columns;
    QVector<QVector<QVariant>> rows; // values normalised by column kind
};

struct BackupSet {
    QString database;     // name of the database it was taken from
    QDateTime taken;
    int schemaVersion = 0;
    QVector<BackupTable> tables;

    const BackupTable* table(const QString& name) const;
};

// The format version this build writes and the highest it reads.
constexpr int kBackupFormatVersion = 1;

// Reads every table of the open database in one consistent snapshot.
BackupSet readDatabase(Connection& conn, int schemaVersion);
// Writes the set to path; an existing file is replaced atomically (written
// aside, then renamed). Throws DbError.
void writeBackupFile(const QString& path, const BackupSet& set);
// Reads a backup file. Throws DbError when the file is missing, is not a
// backup of this system, or was written by a newer format.
BackupSet readBackupFile(const QString& path);
// Inserts the table's rows into the same-named table of the open database,
// for the columns both have.
void loadRows(Connection& conn, const BackupTable& table);

} // namespace qz::db
