#pragma once
// The backup file (".qz"): our own portable, versioned format, written and
// read as a stream so that neither side holds more than one chunk of it.
//
//   "QZBACKUP", format version (u32), schema version (u32)   the header
//   frames: raw length (u32, 1..1 MiB), stored length (u32), zlib data
//   end: 0 (u32), 32 (u32), BLAKE2b-256 of the header and every raw byte
//
// The raw payload holds the database name, the time taken and the schema
// version again, then each table (name, columns with their kind and declared
// type, rows of tagged cells, see cells.h) and an end mark. Integers are
// big-endian; counts and lengths inside the payload are LEB128 varints.
//
// Reading trusts nothing in the file: every length is bounded by what the
// rest of the file can hold (and by fixed limits), memory grows only with data
// that has really arrived, names must be plain identifiers, and the checksum
// is compared at the end. Any fault is a DbError, never a crash.
#include "platform/db/backend.h"
#include "platform/db/cells.h"

#include <QDateTime>
#include <memory>
#include <vector>

namespace qz::db {

// The format version this build writes; older versions are refused.
constexpr int kBackupFormatVersion = 2;

// The most bytes one value of a column may take in a backup: what the
// column's declared type admits (a VARCHAR(n) at most 4n bytes of UTF-8, a
// number or a date a short text), else a fixed cap for unbounded text and
// bytes. Readers and writers both keep it, so a backup that could be written
// can be read back.
qint64 maxValueBytes(const ColumnDef& column);
constexpr qint64 kMaxUnboundedValueBytes = qint64(16) << 20;
// The most bytes the values of one row may take together.
constexpr qint64 kMaxRowBytes = qint64(64) << 20;

// Refuses, with a clear message, a target a backup must never be written to:
// a place inside the embedded store's data folder, or an existing file that
// is not one of our backups (or not a plain file).
void checkBackupTarget(const QString& path);

struct BackupTableHeader {
    QString name;
    QVector<ColumnDef> columns;
};

// Writes a backup file: into a private temporary file beside the target
// (".<target>.qztmp-" and 16 hexadecimal digits), renamed over it only when
// complete (mode 0600). Leftover temporary files of that form that killed
// writers of the same target left are swept first; no other file is touched.
// A value beyond maxValueBytes, or a row beyond kMaxRowBytes, is refused.
class BackupFileWriter {
public:
    BackupFileWriter(const QString& path, const QString& database, const QDateTime& taken, int schemaVersion);
    ~BackupFileWriter(); // removes the temporary file unless committed
    BackupFileWriter(const BackupFileWriter&) = delete;
    BackupFileWriter& operator=(const BackupFileWriter&) = delete;

    void beginTable(const BackupTableHeader& table);
    void row(const Cell* cells, int count);
    void endTable();
    // Ends the file and puts it in place. Throws DbError.
    void commit();

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

class BackupFileReader {
public:
    // Opens the file and reads its header. Throws DbError when it cannot be
    // opened, is not a backup of this system, is of another format version
    // or its two schema versions differ.
    explicit BackupFileReader(const QString& path);
    ~BackupFileReader();
    BackupFileReader(const BackupFileReader&) = delete;
    BackupFileReader& operator=(const BackupFileReader&) = delete;

    int schemaVersion() const;
    QString database() const;
    QDateTime taken() const;

    // The next table; false after the last. The rows of the previous table
    // must have been read.
    bool nextTable(BackupTableHeader* table);
    // The next row of the current table (one cell per column, valid until
    // the next call); false at the table's end. Each value is bounded by its
    // column's limit (maxValueBytes of the file's column, or less) and the
    // row by kMaxRowBytes before anything is allocated for it.
    bool nextRow(std::vector<Cell>& cells);
    // Lowers the limit of one column of the current table (the column the
    // values are bound for may admit less than the file's declares).
    void limitColumn(int column, qint64 maxBytes);
    // Checks that the file ends here and that its checksum holds.
    void finish();

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace qz::db
