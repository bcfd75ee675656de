// Backup files under hostile conditions: targets a backup must never
// overwrite, crafted and mutated files, and values that do not fit the
// columns they are bound for.
#include "database/schema.h"
#include "database/testing/fixture.h"
#include "platform/db/backup.h"
#include "platform/db/connection.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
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

// Writes a backup file frame by frame straight to disk, so that a crafted
// payload of any length (runs of zeros) costs the test neither memory nor
// time: every frame of zeros is the same packed frame. The end mark's
// checksum is not worked out (the files are refused long before it).
class StreamedFile {
public:
    StreamedFile(const QString& path, quint32 schema) : f_(path)
    {
        EXPECT_TRUE(f_.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f_.write(QByteArray("QZBACKUP") + u32(2) + u32(schema));
    }
    void put(const QByteArray& b)
    {
        raw_ += b;
        while (raw_.size() >= kFrame) {
            writeFrame(raw_.left(kFrame));
            raw_.remove(0, kFrame);
        }
    }
    void zeros(qint64 n)
    {
        const qsizetype fill = std::min<qint64>(n, kFrame - raw_.size());
        put(QByteArray(fill, '\0'));
        n -= fill;
        static const QByteArray packed = pack(QByteArray(kFrame, '\0'));
        for (; n >= kFrame; n -= kFrame)
            f_.write(packed);
        put(QByteArray(qsizetype(n), '\0'));
    }
    void finish()
    {
        if (!raw_.isEmpty())
            writeFrame(raw_);
        f_.write(u32(0) + u32(32) + QByteArray(32, '\0'));
        f_.close();
    }

private:
    static QByteArray pack(const QByteArray& raw)
    {
        uLongf n = compressBound(uLong(raw.size()));
        QByteArray packed(qsizetype(n), '\0');
        compress2(reinterpret_cast<Bytef*>(packed.data()), &n, reinterpret_cast<const Bytef*>(raw.constData()),
                  uLong(raw.size()), 9);
        packed.resize(qsizetype(n));
        return u32(quint32(raw.size())) + u32(quint32(n)) + packed;
    }
    void writeFrame(const QByteArray& raw) { f_.write(pack(raw)); }

    static constexpr qsizetype kFrame = 1 << 20;
    QFile f_;
    QByteArray raw_;
};

// A column's definition in the payload: name, kind, declared type.
QByteArray columnDef(const QByteArray& name, db::ColumnKind kind, const QByteArray& declared)
{
    return str(name) + char(kind) + str(declared);
}

// Resident memory's high-water mark, in MiB, and its reset.
double peakMiB()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return 0;
}

void resetPeak()
{
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly))
        f.write("5");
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

// A small file that unpacks to rows of huge values (runs of zeros): each
// value is bounded by its column before anything is allocated for it, so
// reading it costs no memory to speak of, and a restore refuses it with a
// message naming the table, row and column and leaves nothing behind.
TEST_P(BackupFileTest, HugeValuesAreRefusedBeforeAnythingIsAllocated)
{
    TempServer server(backend());
    QTemporaryDir dir;
    constexpr qint64 kCell = qint64(200) << 20;
    auto craft = [&](const QString& path, const QByteArray& table, const QList<QByteArray>& columns,
                     const QByteArray& declared) {
        StreamedFile f(path, quint32(database::schemaVersion()));
        f.put(payloadHead(quint64(database::schemaVersion())));
        f.put(QByteArray("\x01") + str("qz_schema") + varint(1) + columnDef("fVersion", db::ColumnKind::Integer, "INTEGER"));
        f.put(QByteArray("\x01\x01") + varint(quint64(database::schemaVersion()) << 1) + QByteArray("\x00", 1));
        QByteArray head = QByteArray("\x01") + str(table) + varint(quint64(columns.size()));
        for (const QByteArray& c : columns)
            head += columnDef(c, db::ColumnKind::Text, declared);
        f.put(head + "\x01");
        for (qsizetype c = 0; c < columns.size(); ++c) {
            f.put(QByteArray("\x03") + varint(quint64(kCell)));
            f.zeros(kCell);
        }
        f.put(QByteArray("\x00\x00", 2));
        f.finish();
        EXPECT_LT(QFileInfo(path).size(), 2 << 20); // 1.6 MB for the eight columns
    };

    // Eight unbounded text columns: the reader's fixed cap for such values.
    const QString eight = dir.filePath("eight.qz");
    craft(eight, "tblBig", {"f1", "f2", "f3", "f4", "f5", "f6", "f7", "f8"}, "TEXT");
    resetPeak();
    const double before = peakMiB();
    try {
        db::BackupFileReader in(eight);
        db::BackupTableHeader t;
        std::vector<db::Cell> cells;
        ASSERT_TRUE(in.nextTable(&t));
        while (in.nextRow(cells)) {
        }
        ASSERT_TRUE(in.nextTable(&t));
        in.nextRow(cells);
        ADD_FAILURE() << "a 200 MiB value was read";
    } catch (const db::DbError& e) {
        EXPECT_TRUE(e.text().contains("表 tblBig 第 1 行的字段 f1 的值超出该字段允许的长度")) << e.text().toStdString();
    }
    EXPECT_LT(peakMiB() - before, 64.0);

    // The columns of a program table, declared unbounded in the file: the
    // target's own bounds hold. The restore says why and leaves nothing.
    const QString six = dir.filePath("six.qz");
    craft(six, "tblStockInfo", {"fOrgName", "fAddress", "fPhone", "fLinker", "fPost", "fEmail"}, "TEXT");
    auto backend = db::backendFor(server.serverName());
    const QStringList databases = backend->databases(server.masterInfo());
    resetPeak();
    const double start = peakMiB();
    try {
        database::restoreAccountSet(server.masterInfo(), six, "huge");
        ADD_FAILURE() << "restored";
    } catch (const db::DbError& e) {
        EXPECT_TRUE(e.text().contains("表 tblStockInfo 第 1 行的字段 fOrgName 的值超出该字段允许的长度"))
            << e.text().toStdString();
    }
    EXPECT_LT(peakMiB() - start, 64.0);
    EXPECT_EQ(backend->databases(server.masterInfo()), databases);
}

// What the reader would refuse the writer refuses first: no backup is
// written that cannot be read back.
TEST_P(BackupFileTest, TheWriterKeepsTheReadersBounds)
{
    TempServer server(backend());
    QTemporaryDir dir;
    const QString path = dir.filePath("w.qz");
    {
        db::BackupFileWriter out(path, "qztest", QDateTime::currentDateTime(), 1);
        out.beginTable({"tblW", {db::ColumnDef("fName", db::ColumnKind::Text, "VARCHAR(2)")}});
        const QByteArray ok("\xe8\xb4\xa6\xe8\xb4\xa6"), tooLong(9, 'x'); // two characters; nine bytes
        db::Cell c;
        c.tag = db::CellTag::Text;
        c.bytes = ok;
        out.row(&c, 1);
        c.bytes = tooLong;
        try {
            out.row(&c, 1);
            ADD_FAILURE() << "written";
        } catch (const db::DbError& e) {
            EXPECT_TRUE(e.text().contains("表 tblW 第 2 行的字段 fName 的值超出该字段允许的长度")) << e.text().toStdString();
        }
    }
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
}

QZ_ON_BOTH_BACKENDS(BackupFileTest);
