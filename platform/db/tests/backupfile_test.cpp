// Backup files under hostile conditions: targets a backup must never
// overwrite, crafted and mutated files, and values that do not fit the
// columns they are bound for.
#include "database/schema.h"
#include "database/testing/fixture.h"
#include "platform/db/backup.h"
#include "platform/db/connection.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <random>
#include <sodium.h>
#include <sys/stat.h>
#include <zlib.h>

using namespace qz;
using qz::fixture::TempServer;

namespace {

QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeAll(const QString& path, const QByteArray& data)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(data);
}

int modeOf(const QString& path)
{
    struct stat st;
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}

QByteArray u32(quint32 v)
{
    QByteArray b(4, '\0');
    b[0] = char(v >> 24);
    b[1] = char(v >> 16);
    b[2] = char(v >> 8);
    b[3] = char(v);
    return b;
}

quint32 getU32(const QByteArray& b, qsizetype at)
{
    return (quint32(uchar(b[at])) << 24) | (quint32(uchar(b[at + 1])) << 16) | (quint32(uchar(b[at + 2])) << 8)
        | quint32(uchar(b[at + 3]));
}

// A backup file around a raw payload: header, one frame, end mark with its
// checksum (or a stale one).
QByteArray frameFile(quint32 format, quint32 schema, const QByteArray& raw, bool freshHash = true)
{
    QByteArray header = QByteArray("QZBACKUP") + u32(format) + u32(schema);
    QByteArray out = header;
    if (!raw.isEmpty()) {
        uLongf n = compressBound(uLong(raw.size()));
        QByteArray packed(qsizetype(n), '\0');
        compress2(reinterpret_cast<Bytef*>(packed.data()), &n, reinterpret_cast<const Bytef*>(raw.constData()),
                  uLong(raw.size()), 6);
        packed.resize(qsizetype(n));
        out += u32(quint32(raw.size())) + u32(quint32(n)) + packed;
    }
    unsigned char hash[32];
    crypto_generichash_state st;
    crypto_generichash_init(&st, nullptr, 0, 32);
    crypto_generichash_update(&st, reinterpret_cast<const uchar*>(header.constData()), quint64(header.size()));
    crypto_generichash_update(&st, reinterpret_cast<const uchar*>(raw.constData()), quint64(raw.size()));
    crypto_generichash_final(&st, hash, 32);
    if (!freshHash)
        hash[0] ^= 0x55;
    return out + u32(0) + u32(32) + QByteArray(reinterpret_cast<const char*>(hash), 32);
}

// The raw payload of a file of one frame.
QByteArray payloadOf(const QByteArray& file)
{
    const quint32 rawLen = getU32(file, 16), storedLen = getU32(file, 20);
    QByteArray raw(qsizetype(rawLen), '\0');
    uLongf n = rawLen;
    uncompress(reinterpret_cast<Bytef*>(raw.data()), &n, reinterpret_cast<const Bytef*>(file.constData() + 24), storedLen);
    return raw;
}

QByteArray varint(quint64 v)
{
    QByteArray b;
    do {
        quint8 c = v & 0x7f;
        v >>= 7;
        if (v)
            c |= 0x80;
        b += char(c);
    } while (v);
    return b;
}

QByteArray str(const QByteArray& s)
{
    return varint(quint64(s.size())) + s;
}

// The payload's start: database, time taken, schema version.
QByteArray payloadHead(quint64 schema = 3)
{
    return str("qztest") + str("2025-01-01T00:00:00") + varint(schema);
}

// Reads a whole file through the reader and loads its tables into conn inside
// a transaction that is rolled back: nothing it does stays.
void loadAndDiscard(db::Connection& conn, const QString& path)
{
    db::Transaction t(conn);
    db::BackupFileReader in(path);
    db::BackupTableHeader table;
    while (in.nextTable(&table))
        db::loadTable(conn, in, table);
    in.finish();
}

class BackupFileTest : public fixture::BackendTest {};

} // namespace

TEST_P(BackupFileTest, BackupsNeverOverwriteTheStoreOrFilesThatAreNotBackups)
{
    TempServer server(backend());
    const QString cs = fixture::createAccountSet(server);
    db::Connection c;
    c.open(cs);
    QTemporaryDir elsewhere;
    // On either backend the embedded store's data folder is out of bounds; on
    // PostgreSQL it is made here for the test.
    const QString data = db::embeddedDataDir();
    QDir().mkpath(data);
    QFile::copy(database::templatePath(), data + "/old.qz");
    writeAll(elsewhere.filePath("notes.txt"), "my notes");
    QDir().mkpath(elsewhere.filePath("folder.qz"));
    QFile::link(data + "/old.qz", elsewhere.filePath("link.qz"));
    const QByteArray notes = readAll(elsewhere.filePath("notes.txt"));

    const struct { QString target; const char* says; } refused[] = {
        {data + "/master.db", "数据目录"},
        {data + "/new.qz", "数据目录"},
        {data + "/old.qz", "数据目录"},
        {data + "/sub/../new.qz", "数据目录"},
        {elsewhere.filePath("notes.txt"), "不是账套备份文件"},
        {elsewhere.filePath("folder.qz"), "不是账套备份文件"},
        {elsewhere.filePath("link.qz"), "不是账套备份文件"},
    };
    for (const auto& r : refused) {
        try {
            database::backupAccountSet(c, r.target);
            ADD_FAILURE() << "written: " << r.target.toStdString();
        } catch (const db::DbError& e) {
            EXPECT_TRUE(e.text().contains(QString::fromUtf8(r.says))) << e.text().toStdString();
        }
    }
    EXPECT_EQ(readAll(elsewhere.filePath("notes.txt")), notes);
    EXPECT_EQ(readAll(data + "/old.qz"), readAll(database::templatePath()));
    EXPECT_FALSE(QFile::exists(data + "/new.qz"));

    // A new file and one of our backups are fine; the backup is private.
    database::backupAccountSet(c, elsewhere.filePath("a.qz"));
    database::backupAccountSet(c, elsewhere.filePath("a.qz"));
    EXPECT_EQ(modeOf(elsewhere.filePath("a.qz")), 0600);
    EXPECT_EQ(QDir(elsewhere.path()).entryList(QDir::Files | QDir::Hidden | QDir::System).size(), 3); // notes, a.qz, link

    // The catalogue's procedure refuses the same, and reports no success.
    db::Connection m;
    m.open(server.masterConnectionString());
    EXPECT_THROW(m.call("sp_WQ_backupStock", {"qztest", data + "/master.db", }), db::DbError);
    EXPECT_THROW(m.call("sp_WQ_backupStock", {"qztest", elsewhere.filePath("notes.txt")}), db::DbError);
    EXPECT_EQ(readAll(elsewhere.filePath("notes.txt")), notes);
    const db::ProcResult ok = m.call("sp_WQ_backupStock", {"qztest", elsewhere.filePath("b.qz")});
    EXPECT_EQ(ok.output("@intReturn").toInt(), 1);
}

TEST_P(BackupFileTest, CraftedFilesAreRefusedCleanly)
{
    TempServer server(backend());
    const QString cs = fixture::createAccountSet(server);
    db::Connection c;
    c.open(cs);
    QTemporaryDir dir;
    const QByteArray table = QByteArray("\x01") + str("tblUser");
    const struct { const char* what; QByteArray file; } cases[] = {
        {"negative column count", frameFile(2, 3, payloadHead() + table + varint(~0ULL >> 1))},
        {"no columns, endless rows", frameFile(2, 3, payloadHead() + table + varint(0) + QByteArray(4000, '\x01'))},
        {"huge text", frameFile(2, 3, payloadHead() + table + varint(1) + str("fName") + "\x03" + str("VARCHAR(50)")
                                           + "\x01\x03" + varint(quint64(1) << 40))},
        {"table name that is SQL", frameFile(2, 3, payloadHead() + "\x01" + str("tblUser; DROP TABLE tblUser"))},
        {"column name that is SQL", frameFile(2, 3, payloadHead() + table + varint(1) + str("fName) VALUES (1); --"))},
        {"schema versions differ", frameFile(2, 3, payloadHead(2))},
        {"stale checksum", frameFile(2, 3, payloadHead() + "\x00", false)},
        {"bytes after the end", frameFile(2, 3, payloadHead() + "\x00") + "x"},
        {"older format", QByteArray("QZBACKUP") + u32(1) + u32(3) + QByteArray(100, '\x00')},
        {"newer format", QByteArray("QZBACKUP") + u32(3) + u32(3)},
        {"not a backup", QByteArray("hello, this is not a backup")},
        {"frame longer than the file", QByteArray("QZBACKUP") + u32(2) + u32(3) + u32(100) + u32(0x7fffffff)},
        {"frame bigger than allowed", QByteArray("QZBACKUP") + u32(2) + u32(3) + u32(0x7fffffff) + u32(10)},
    };
    for (const auto& k : cases) {
        const QString path = dir.filePath("crafted.qz");
        writeAll(path, k.file);
        EXPECT_THROW(loadAndDiscard(c, path), db::DbError) << k.what;
    }
    EXPECT_EQ(c.query("SELECT COUNT(*) AS n FROM tblUser").toInt(0, "n"), 1);

    // The header's schema version is checked before anything is made.
    writeAll(dir.filePath("newer.qz"), frameFile(2, 99, payloadHead(99) + "\x01" + str("qz_schema")));
    try {
        database::restoreAccountSet(server.masterInfo(), dir.filePath("newer.qz"), "newer");
        ADD_FAILURE();
    } catch (const db::DbError& e) {
        EXPECT_TRUE(e.text().contains("高于本程序支持的版本")) << e.text().toStdString();
    }
    EXPECT_FALSE(db::backendFor(server.serverName())->databaseExists(server.masterInfo(), "newer"));
}

TEST_P(BackupFileTest, MutatedBackupsAreRefusedAndLeaveNothingBehind)
{
    TempServer server(backend());
    fixture::createAccountSet(server);
    auto backend = db::backendFor(server.serverName());
    // A scratch set with the schema and no rows takes every mutation's rows
    // inside a transaction that is rolled back.
    backend->createDatabase(server.masterInfo(), "scratch");
    db::Connection scratch;
    scratch.open(server.connectionString("scratch"));
    database::createAccountSetSchema(scratch, false);

    QTemporaryDir dir;
    const QByteArray seed = readAll(database::templatePath());
    ASSERT_EQ(getU32(seed, 8), quint32(db::kBackupFormatVersion));
    const QByteArray payload = payloadOf(seed);
    std::mt19937 rng(20250305);
    auto pick = [&](qsizetype n) { return qsizetype(std::uniform_int_distribution<qsizetype>(0, n - 1)(rng)); };
    const QStringList before = backend->databases(server.masterInfo());
    int refused = 0;
    for (int i = 0; i < 300; ++i) {
        const int kind = i % 5;
        QByteArray file;
        if (kind == 0) { // a byte of the file changed
            file = seed;
            file[pick(file.size())] ^= char(1 + pick(255));
        } else if (kind == 1) { // cut short
            file = seed.left(pick(seed.size()));
        } else if (kind == 2) { // bytes put in
            file = seed;
            file.insert(pick(file.size()), QByteArray(1 + pick(8), char(pick(256))));
        } else { // the payload changed and packed again, with a stale or a fresh checksum
            QByteArray raw = payload;
            const qsizetype at = pick(raw.size());
            switch (pick(3)) {
            case 0: raw[at] ^= char(1 + pick(255)); break;
            case 1: raw.replace(at, std::min<qsizetype>(5, raw.size() - at), "\xff\xff\xff\xff\x7f"); break;
            default: raw.remove(at, 1 + pick(16)); break;
            }
            file = frameFile(2, 3, raw, kind == 4);
        }
        const QString path = dir.filePath("m.qz");
        writeAll(path, file);
        try {
            loadAndDiscard(scratch, path);
            EXPECT_EQ(kind, 4) << "mutation " << i << " was accepted";
        } catch (const db::DbError&) {
            ++refused;
        }
        EXPECT_FALSE(scratch.inTransaction());
        // Every twentieth goes the whole way: no database and no file stays.
        if (i % 20 == 0) {
            try {
                database::restoreAccountSet(server.masterInfo(), path, "mutant");
                backend->dropDatabase(server.masterInfo(), "mutant");
            } catch (const db::DbError&) {
            }
            EXPECT_EQ(backend->databases(server.masterInfo()), before) << "mutation " << i;
        }
    }
    EXPECT_GE(refused, 240);
    for (const QString& t : scratch.tables()) {
        if (t.compare("qz_schema", Qt::CaseInsensitive) != 0) {
            EXPECT_EQ(scratch.query("SELECT COUNT(*) AS n FROM " + t).toInt(0, "n"), 0) << t.toStdString();
        }
    }
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"m.qz"});
}

QZ_ON_BOTH_BACKENDS(BackupFileTest);
