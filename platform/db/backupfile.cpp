/*
 * Stores a backup as a 16-byte header, deflate frames of at most 1 MiB of payload, and a trailer
 * holding a hash of the header and the uncompressed payload. The writer fills a hidden temporary
 * beside the target, and commit renames it into place once it is complete. The reader pulls values
 * through small decoding steps that load the next frame when the current one runs out, so tables
 * and rows arrive strictly in file order. Both sides take their column limits from maxValueBytes.
 * The hash is compared only at the trailer, so rows are unverified until finish returns.
 */
#include "platform/db/backupfile.h"
#include "platform/db/dberror.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sodium.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

namespace qz::db {

namespace {

// Eight bytes with no terminating zero, so it is compared with memcmp over sizeof and not as a
// string.
const char kMagic[8] = {'Q', 'Z', 'B', 'A', 'C', 'K', 'U', 'P'};
// The mark takes 8 bytes, then come the format version and the schema version with 4 bytes each.
constexpr int kHeaderBytes = 16;
constexpr qsizetype kFrameBytes = 1 << 20;        // raw bytes of one frame, at most
constexpr qint64 kMaxExpansion = 1032;            // deflate never expands data more than this
constexpr int kMaxColumns = 1600;
constexpr int kMaxTables = 100000;
constexpr int kMaxNameBytes = 128;
constexpr int kMaxNumberBytes = 400;
constexpr int kMaxDateBytes = 64;
// Written as two hexadecimal digits per byte, so the random part of a temporary name is 16
// characters long.
constexpr int kTempRandomBytes = 8;
constexpr int kHashBytes = 32;
constexpr int kCompressionLevel = 1;
const QByteArray kTempMark(".qztmp-");

// Reads errno, so it has to run before another system call can change the value.
QString systemError()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

// Most significant byte first, whatever the machine's own order: 0x00100000 is stored as 00 10 00
// 00.
void putU32(char* p, quint32 v)
{
    p[0] = char(v >> 24);
    p[1] = char(v >> 16);
    p[2] = char(v >> 8);
    p[3] = char(v);
}

quint32 getU32(const char* p)
{
    // The casts through uchar matter where char is signed: a byte 0x80 would otherwise widen to
    // 0xFFFFFF80 and spoil the higher bytes.
    return (quint32(uchar(p[0])) << 24) | (quint32(uchar(p[1])) << 16) | (quint32(uchar(p[2])) << 8) | quint32(uchar(p[3]));
}

// ---- where a backup may go ----

struct Target {
    // Owned by whoever holds the Target. There is no destructor, so each path that gives up must
    // call closeFd.
    int dirfd = -1;
    QByteArray name; // the file's name inside the folder
    QString folder;  // the folder's real path
};

// Setting the descriptor to -1 makes a second call harmless.
void closeFd(int& fd)
{
    if (fd >= 0)
        ::close(fd);
    fd = -1;
}

// Asks the kernel which folder the open descriptor refers to, so symbolic links in the given path
// are already resolved. An empty result means the path could not be found out, which openTarget
// treats as a refusal.
QString realPathOf(int fd)
{
    char buf[4096];
    const QByteArray link = "/proc/self/fd/" + QByteArray::number(fd);
    const ssize_t n = ::readlink(link.constData(), buf, sizeof buf - 1);
    if (n <= 0)
        return {};
    return QFile::decodeName(QByteArray(buf, n));
}

// The added slash keeps siblings apart: /srv/data2 is not inside /srv/data, though the text begins
// the same. An empty folder matches nothing.
bool insideFolder(const QString& path, const QString& folder)
{
    return !folder.isEmpty() && (path == folder || path.startsWith(folder + QLatin1Char('/')));
}

// True when an existing entry of the folder is one of our backup files (a
// plain file beginning with our mark); false for anything else that exists.
bool isOurBackup(int dirfd, const QByteArray& name)
{
    struct stat st;
    // The type is checked before opening because opening a pipe for reading could block. A
    // symbolic link fails here too, since the link itself is examined and not what it points to.
    if (::fstatat(dirfd, name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode))
        return false;
    const int fd = ::openat(dirfd, name.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return false;
    char head[sizeof kMagic];
    // A file shorter than the mark gives a short read and counts as foreign, so even an empty
    // existing file is not overwritten.
    const bool ours = ::read(fd, head, sizeof head) == ssize_t(sizeof head) && std::memcmp(head, kMagic, sizeof head) == 0;
    ::close(fd);
    return ours;
}

// Looks at the entry itself, so a dangling symbolic link counts as existing; isOurBackup then
// rejects it and the target is refused.
bool exists(int dirfd, const QByteArray& name)
{
    struct stat st;
    return ::fstatat(dirfd, name.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0;
}

// Opens the target's folder and checks the target; the caller closes dirfd.
Target openTarget(const QString& path)
{
    if (path.trimmed().isEmpty())
        throw DbError(kCommandFailed, QStringLiteral("没有指定备份文件。"));
    const QFileInfo fi(path);
    const QString file = fi.fileName();
    if (file.isEmpty() || file == QLatin1String(".") || file == QLatin1String(".."))
        throw DbError(kCommandFailed, QStringLiteral("备份文件名 %1 无效。").arg(path));
    Target t;
    t.name = QFile::encodeName(file);
    // The folder is held open from here on, and the checks, the temporary file and the final
    // rename all work relative to this descriptor. Renaming the folder or changing a link in its
    // path meanwhile does not send the backup elsewhere.
    t.dirfd = ::open(QFile::encodeName(fi.absolutePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (t.dirfd < 0)
        throw DbError(kCommandFailed, QStringLiteral("无法写入备份文件 %1：%2").arg(path, systemError()));
    t.folder = realPathOf(t.dirfd);
    // canonicalFilePath gives an empty string when the folder does not exist, and insideFolder
    // then lets the target through.
    const QString dataDir = QFileInfo(embeddedDataDir()).canonicalFilePath();
    if (t.folder.isEmpty() || insideFolder(t.folder, dataDir)) {
        closeFd(t.dirfd);
        throw DbError(kCommandFailed,
                      QStringLiteral("不能把备份写入服务器的数据目录 %1，请选择其他位置。").arg(QDir::toNativeSeparators(dataDir)));
    }
    if (exists(t.dirfd, t.name) && !isOurBackup(t.dirfd, t.name)) {
        closeFd(t.dirfd);
        throw DbError(kCommandFailed, QStringLiteral("文件 %1 已存在，且不是账套备份文件，不能用备份覆盖它。").arg(path));
    }
    return t;
}

// True for exactly the names the writers of a target give their temporary
// files: the prefix, then the random part in hexadecimal.
bool isTemporaryOf(const QByteArray& entry, const QByteArray& prefix)
{
    if (!entry.startsWith(prefix) || entry.size() != prefix.size() + 2 * kTempRandomBytes)
        return false;
    for (qsizetype i = prefix.size(); i < entry.size(); ++i) {
        const char c = entry[i];
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return false;
    }
    return true;
}

// Removes temporary files of writers of this target that were killed (a
// live writer holds a lock on its own).
void sweepTemporaries(int dirfd, const QByteArray& name)
{
    // closedir closes the descriptor it was given, so the listing works on a duplicate and the
    // caller's dirfd stays open. Failures in this function are passed over, as the cleanup is not
    // needed for the backup to succeed.
    const int dup = ::dup(dirfd);
    if (dup < 0)
        return;
    DIR* dir = ::fdopendir(dup);
    if (!dir) {
        ::close(dup);
        return;
    }
    const QByteArray prefix = '.' + name + kTempMark;
    while (dirent* e = ::readdir(dir)) {
        const QByteArray entry(e->d_name);
        if (!isTemporaryOf(entry, prefix))
            continue;
        // O_NONBLOCK keeps a pipe that happens to carry a matching name from hanging the open.
        const int fd = ::openat(dirfd, e->d_name, O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
        if (fd < 0)
            continue;
        struct stat st;
        // The kernel drops a flock when its holder's descriptors close, even if the process was
        // killed. Getting the lock without waiting therefore shows that no writer holds this file
        // any longer, while a live writer's file is left alone.
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0)
            ::unlinkat(dirfd, e->d_name, 0);
        ::close(fd);
    }
    ::closedir(dir);
}

DbError notABackup(const QString& path)
{
    return DbError(kCommandFailed, QStringLiteral("文件 %1 不是有效的账套备份文件。").arg(path));
}

DbError damaged(const QString& path, const QString& why)
{
    return DbError(kCommandFailed, QStringLiteral("备份文件 %1 已损坏或不完整（%2），无法恢复。").arg(path, why));
}

// Shared by writer and reader, so the same oversized value is reported in the same words on both
// sides. Rows are counted from 1.
QString valueTooLong(const QString& table, qint64 row, const QString& column)
{
    return QStringLiteral("表 %1 第 %2 行的字段 %3 的值超出该字段允许的长度").arg(table).arg(row).arg(column);
}

QString rowTooLong(const QString& table, qint64 row)
{
    return QStringLiteral("表 %1 第 %2 行的数据超出一行允许的大小").arg(table).arg(row);
}

DbError notWritable(const QString& why)
{
    return DbError(kCommandFailed, QStringLiteral("账套无法备份：%1，这样的备份文件将无法恢复。").arg(why));
}

} // namespace

// The largest encoded size a value of this column may have. It depends on the declared type alone,
// which is itself stored in the backup, so the reader arrives at the same limits as the writer.
qint64 maxValueBytes(const ColumnDef& column)
{
    const ColumnType t = columnTypeOf(column.declared);
    switch (t.kind) {
    case ColumnKind::Integer:
    case ColumnKind::Numeric:
    case ColumnKind::Real:
        return kMaxNumberBytes;
    case ColumnKind::DateTime:
        return kMaxDateBytes;
    case ColumnKind::Text:
        // A character takes at most 4 bytes in UTF-8, so a limit of 50 characters allows 200
        // bytes, subject to the overall cap. A negative maxChars means no declared limit, and the
        // cap alone applies.
        if (t.maxChars >= 0)
            return std::min<qint64>(qint64(t.maxChars) * 4, kMaxUnboundedValueBytes);
        return kMaxUnboundedValueBytes;
    case ColumnKind::Blob:
    case ColumnKind::Unknown:
        break;
    }
    return kMaxUnboundedValueBytes;
}

// Runs the same target checks as the writer's constructor without creating anything, so a bad path
// can be reported before work starts. The constructor and commit check again, because the folder
// may change in between.
void checkBackupTarget(const QString& path)
{
    Target t = openTarget(path);
    closeFd(t.dirfd);
}

// ---------------------------------------------------------------- writer

struct BackupFileWriter::Impl {
    QString path;
    Target target;
    QByteArray tempName;
    int fd = -1;
    // Set after the rename; until then the destructor deletes the temporary file.
    bool committed = false;
    // Payload not yet written as a frame. Between calls to put it holds less than kFrameBytes.
    QByteArray raw;
    QByteArray packed;
    crypto_generichash_state hash;
    int columns = 0;
    QString table;
    QStringList columnNames;
    // Runs parallel to columnNames, one entry per column of the current table; beginTable rebuilds
    // both.
    std::vector<qint64> limits;
    qint64 rows = 0;

    // write may accept fewer bytes than asked or be interrupted by a signal, so the loop goes on
    // from where it stopped.
    void writeAll(const char* p, qsizetype n)
    {
        while (n > 0) {
            const ssize_t w = ::write(fd, p, size_t(n));
            if (w < 0) {
                if (errno == EINTR)
                    continue;
                throw DbError(kCommandFailed, QStringLiteral("无法写入备份文件 %1：%2").arg(path, systemError()));
            }
            p += w;
            n -= w;
        }
    }

    void flushFrame()
    {
        // An empty frame must not be written, because a raw length of 0 is the mark that ends the
        // file.
        if (raw.isEmpty())
            return;
        // The hash covers the uncompressed bytes, so it does not depend on the compression level
        // or on where frames are cut.
        crypto_generichash_update(&hash, reinterpret_cast<const uchar*>(raw.constData()), quint64(raw.size()));
        uLongf packedSize = compressBound(uLong(raw.size()));
        // The 8 extra bytes in front take the two lengths, so that lengths and data go out as one
        // block.
        packed.resize(qsizetype(packedSize) + 8);
        if (compress2(reinterpret_cast<Bytef*>(packed.data() + 8), &packedSize,
                      reinterpret_cast<const Bytef*>(raw.constData()), uLong(raw.size()), kCompressionLevel)
            != Z_OK)
            throw DbError(kCommandFailed, QStringLiteral("无法压缩备份数据。"));
        putU32(packed.data(), quint32(raw.size()));
        putU32(packed.data() + 4, quint32(packedSize));
        writeAll(packed.constData(), qsizetype(packedSize) + 8);
        // Empties the buffer but keeps its capacity for the next frame.
        raw.resize(0);
    }

    void put(const char* p, qsizetype n)
    {
        while (n > 0) {
            // Room is at least one byte here because a full buffer is flushed at once below. A
            // value longer than the room left is simply split across frames, and the reader's
            // bytes joins it again.
            const qsizetype take = std::min(n, kFrameBytes - raw.size());
            raw.append(p, take);
            p += take;
            n -= take;
            if (raw.size() >= kFrameBytes)
                flushFrame();
        }
    }
    void putByte(quint8 b)
    {
        const char c = char(b);
        put(&c, 1);
    }
    // Seven bits per byte, lowest first, with the high bit saying that more follow: 300 becomes AC
    // 02. A 64-bit value needs at most 10 bytes, which is the size of buf; zero still writes one
    // byte.
    void putVarint(quint64 v)
    {
        char buf[10];
        int n = 0;
        do {
            quint8 b = v & 0x7f;
            v >>= 7;
            if (v)
                b |= 0x80;
            buf[n++] = char(b);
        } while (v);
        put(buf, n);
    }
    void putBytes(QByteArrayView b)
    {
        putVarint(quint64(b.size()));
        put(b.data(), b.size());
    }
    void putString(const QString& s) { putBytes(s.toUtf8()); }
};

BackupFileWriter::BackupFileWriter(const QString& path, const QString& database, const QDateTime& taken, int schemaVersion)
    : d(std::make_unique<Impl>())
{
    if (sodium_init() < 0)
        throw DbError(kCommandFailed, QStringLiteral("无法初始化校验模块。"));
    d->path = path;
    d->target = openTarget(path);
    // Must come before this writer creates its own temporary, which does not carry a lock until a
    // few steps later.
    sweepTemporaries(d->target.dirfd, d->target.name);
    for (int attempt = 0; attempt < 16 && d->fd < 0; ++attempt) {
        char random[kTempRandomBytes];
        randombytes_buf(random, sizeof random);
        d->tempName = '.' + d->target.name + kTempMark + QByteArray(random, sizeof random).toHex();
        // O_EXCL refuses a name already in use, in which case the loop draws a new one; any other
        // error ends the attempts. Mode 0600 keeps the data readable by the owner alone.
        d->fd = ::openat(d->target.dirfd, d->tempName.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW,
                         0600);
        if (d->fd < 0 && errno != EEXIST)
            break;
    }
    if (d->fd < 0) {
        // Saved before closeFd, which could overwrite errno.
        const QString why = systemError();
        closeFd(d->target.dirfd);
        throw DbError(kCommandFailed, QStringLiteral("无法写入备份文件 %1：%2").arg(path, why));
    }
    ::fchmod(d->fd, 0600);
    ::flock(d->fd, LOCK_EX | LOCK_NB); // marks the file as in use for sweepers
    d->raw.reserve(kFrameBytes);
    crypto_generichash_init(&d->hash, nullptr, 0, kHashBytes);
    char header[kHeaderBytes];
    std::memcpy(header, kMagic, sizeof kMagic);
    putU32(header + 8, quint32(kBackupFormatVersion));
    putU32(header + 12, quint32(schemaVersion));
    // The header goes outside the frames, so it is hashed by hand here; the reader does the same,
    // and a changed version number then fails the final comparison.
    crypto_generichash_update(&d->hash, reinterpret_cast<const uchar*>(header), kHeaderBytes);
    d->writeAll(header, kHeaderBytes);
    d->putString(database);
    d->putString(taken.toString(Qt::ISODate));
    d->putVarint(quint64(std::max(schemaVersion, 0)));
}

// Without a successful commit, as when an exception unwinds past the writer, the temporary file is
// removed and an existing backup at the target stays as it was.
BackupFileWriter::~BackupFileWriter()
{
    if (!d->committed && d->fd >= 0)
        ::unlinkat(d->target.dirfd, d->tempName.constData(), 0);
    closeFd(d->fd);
    closeFd(d->target.dirfd);
}

// A byte 1 announces a table, and commit writes 0 in its place when no more follow. Each table
// runs beginTable, then row for each row, then endTable; the rows rely on the column count and
// limits set here.
void BackupFileWriter::beginTable(const BackupTableHeader& table)
{
    d->putByte(1);
    d->putString(table.name);
    d->putVarint(quint64(table.columns.size()));
    for (const auto& c : table.columns) {
        d->putString(c.name);
        d->putByte(quint8(c.kind));
        d->putString(c.declared);
    }
    d->columns = int(table.columns.size());
    d->table = table.name;
    d->columnNames.clear();
    d->limits.clear();
    for (const auto& c : table.columns) {
        d->columnNames << c.name;
        d->limits.push_back(maxValueBytes(c));
    }
    d->rows = 0;
}

void BackupFileWriter::row(const Cell* cells, int count)
{
    Q_ASSERT(count == d->columns);
    // What the reader would refuse is refused here, before it is written.
    ++d->rows;
    // The whole row is measured before its first byte is put, so a refused row leaves nothing half
    // written. Nulls and integers do not count towards the row size, and the reader counts the
    // same way.
    qint64 rowBytes = 0;
    for (int c = 0; c < count; ++c) {
        const Cell& v = cells[c];
        if (v.tag == CellTag::Null || v.tag == CellTag::Int)
            continue;
        if (v.bytes.size() > (v.tag == CellTag::Num ? qint64(kMaxNumberBytes) : d->limits[size_t(c)]))
            throw notWritable(valueTooLong(d->table, d->rows, d->columnNames[c]));
        rowBytes += v.bytes.size();
        if (rowBytes > kMaxRowBytes)
            throw notWritable(rowTooLong(d->table, d->rows));
    }
    d->putByte(1);
    for (int c = 0; c < count; ++c) {
        const Cell& v = cells[c];
        d->putByte(quint8(v.tag));
        switch (v.tag) {
        case CellTag::Null:
            break;
        case CellTag::Int:
            // Folds the sign into the lowest bit so that small negative numbers stay short: 0, -1,
            // 1 and -3 become 0, 1, 2 and 5. Plain two's complement would take 10 bytes for -1.
            d->putVarint((quint64(v.i) << 1) ^ quint64(v.i >> 63));
            break;
        case CellTag::Num:
        case CellTag::Text:
        case CellTag::Blob:
            d->putBytes(v.bytes);
            break;
        }
    }
}

void BackupFileWriter::endTable()
{
    // Stands where the next row's 1 would be, so the reader needs no row count in advance and rows
    // can be streamed.
    d->putByte(0);
}

void BackupFileWriter::commit()
{
    d->putByte(0); // no more tables
    // The last partial frame has to be written and hashed before the hash is closed below.
    d->flushFrame();
    char trailer[8 + kHashBytes];
    // The trailer has the shape of a frame head: raw length 0 as the end mark, then the hash size
    // in place of the stored length.
    putU32(trailer, 0);
    putU32(trailer + 4, kHashBytes);
    crypto_generichash_final(&d->hash, reinterpret_cast<uchar*>(trailer + 8), kHashBytes);
    d->writeAll(trailer, sizeof trailer);
    // The contents must reach the disk before the rename. Otherwise a crash could leave the
    // target's name on an incomplete file after the old backup is gone.
    if (::fsync(d->fd) != 0)
        throw DbError(kCommandFailed, QStringLiteral("无法写入备份文件 %1：%2").arg(d->path, systemError()));
    // The target is checked again just before it is replaced.
    if (exists(d->target.dirfd, d->target.name) && !isOurBackup(d->target.dirfd, d->target.name))
        throw DbError(kCommandFailed, QStringLiteral("文件 %1 已存在，且不是账套备份文件，不能用备份覆盖它。").arg(d->path));
    // Replaces the old backup in one step: another process opening the name finds either the old
    // file or the finished new one.
    if (::renameat(d->target.dirfd, d->tempName.constData(), d->target.dirfd, d->target.name.constData()) != 0)
        throw DbError(kCommandFailed, QStringLiteral("无法写入备份文件 %1：%2").arg(d->path, systemError()));
    d->committed = true;
    ::fsync(d->target.dirfd);
}

// ---------------------------------------------------------------- reader

struct BackupFileReader::Impl {
    QString path;
    int fd = -1;
    // Taken once when the file is opened; with filePos it bounds each read and each claimed
    // length.
    qint64 fileSize = 0;
    qint64 filePos = 0;
    QByteArray frame;
    // Next unread byte of frame. The frame starts out empty, so the first byte asked for loads the
    // first one.
    qsizetype pos = 0;
    QByteArray stored;
    bool trailerSeen = false;
    crypto_generichash_state hash;
    int schema = 0;
    QString database;
    QDateTime taken;
    int columns = 0;
    bool inTable = false;
    bool tablesEnded = false;
    int tableCount = 0;
    QSet<QString> tables;
    // One buffer per column, reused from row to row. The cells given out by nextRow point into
    // these, so they hold good only until the next row is read; a caller that needs a value longer
    // must copy it.
    std::vector<std::vector<char>> values;
    QString table;
    QStringList columnNames;
    std::vector<qint64> limits;
    qint64 rows = 0;

    DbError corrupt(const QString& why) const { return damaged(path, why); }

    void readFile(char* p, qint64 n)
    {
        if (n > fileSize - filePos)
            throw corrupt(QStringLiteral("文件不完整"));
        while (n > 0) {
            const ssize_t r = ::read(fd, p, size_t(n));
            if (r < 0 && errno == EINTR)
                continue;
            if (r <= 0)
                throw corrupt(QStringLiteral("文件读取失败"));
            p += r;
            n -= r;
            filePos += r;
        }
    }

    // Decodes the next frame; false when the end mark follows (checked).
    bool nextFrame()
    {
        // The hash state can be finalised only once, so later calls stop here.
        if (trailerSeen)
            return false;
        char head[8];
        readFile(head, 8);
        const quint32 rawLen = getU32(head), storedLen = getU32(head + 4);
        if (rawLen == 0) {
            if (storedLen != kHashBytes)
                throw corrupt(QStringLiteral("结尾标记无效"));
            char expected[kHashBytes], actual[kHashBytes];
            readFile(expected, kHashBytes);
            crypto_generichash_final(&hash, reinterpret_cast<uchar*>(actual), kHashBytes);
            trailerSeen = true;
            if (sodium_memcmp(expected, actual, kHashBytes) != 0)
                throw corrupt(QStringLiteral("校验和不符"));
            if (filePos != fileSize)
                throw corrupt(QStringLiteral("结尾之后还有多余的数据"));
            return false;
        }
        // Both lengths are checked before the buffers are resized, so a damaged head cannot ask
        // for more than one frame's worth of memory or for bytes past the end of the file.
        if (rawLen > quint32(kFrameBytes) || storedLen == 0 || storedLen > compressBound(rawLen)
            || qint64(storedLen) > fileSize - filePos)
            throw corrupt(QStringLiteral("数据块长度超出范围"));
        stored.resize(storedLen);
        readFile(stored.data(), storedLen);
        frame.resize(rawLen);
        uLongf outLen = rawLen;
        uLong inLen = storedLen;
        // uncompress2 also reports how much input it used. Both lengths must match exactly, so a
        // block with spare bytes behind its deflate data is refused as well.
        if (uncompress2(reinterpret_cast<Bytef*>(frame.data()), &outLen, reinterpret_cast<const Bytef*>(stored.constData()),
                        &inLen)
                != Z_OK
            || outLen != rawLen || inLen != storedLen)
            throw corrupt(QStringLiteral("数据块无法解压"));
        crypto_generichash_update(&hash, reinterpret_cast<const uchar*>(frame.constData()), rawLen);
        pos = 0;
        return true;
    }

    void ensure()
    {
        while (pos >= frame.size())
            if (!nextFrame())
                throw corrupt(QStringLiteral("数据不完整"));
    }

    quint8 byte()
    {
        ensure();
        return quint8(frame[pos++]);
    }

    // The reverse of putVarint: AC 02 gives 0x2C + (2 << 7) = 300.
    quint64 varint()
    {
        quint64 v = 0;
        for (int shift = 0; shift < 70; shift += 7) {
            const quint8 b = byte();
            // The tenth byte has room for bit 63 alone, so anything above 1 would overflow or
            // announce an eleventh byte.
            if (shift == 63 && b > 1)
                throw corrupt(QStringLiteral("数值编码无效"));
            v |= quint64(b & 0x7f) << shift;
            if (!(b & 0x80))
                return v;
        }
        throw corrupt(QStringLiteral("数值编码无效"));
    }

    // A length, bounded by a fixed limit and by what the rest of the file can hold.
    qint64 length(qint64 limit) { return checkedLength(varint(), limit); }
    qint64 checkedLength(quint64 n, qint64 limit)
    {
        // With 10 bytes left in the frame and 100 in the file, at most 10 + 100 * 1032 = 103210
        // bytes can still come, and a larger claim is false whatever the limit says.
        const qint64 room = (frame.size() - pos) + (fileSize - filePos) * kMaxExpansion;
        // The limit is compared first, unsigned, so that the cast of n to a signed number cannot
        // turn negative.
        if (n > quint64(limit) || qint64(n) > room)
            throw corrupt(QStringLiteral("长度超出文件范围"));
        return qint64(n);
    }

    // For a readable file whose values exceed the size limits, as opposed to corrupt, which
    // reports damage.
    DbError refused(const QString& why) const
    {
        return DbError(kCommandFailed, QStringLiteral("备份文件 %1 无法恢复：%2。").arg(path, why));
    }

    // Reads n bytes; the buffer grows only with data that has arrived.
    void bytes(qint64 n, std::vector<char>& out)
    {
        out.clear();
        while (n > 0) {
            ensure();
            const qint64 take = std::min<qint64>(n, frame.size() - pos);
            out.insert(out.end(), frame.constData() + pos, frame.constData() + pos + take);
            pos += take;
            n -= take;
        }
    }

    QString text(qint64 limit)
    {
        std::vector<char> b;
        bytes(length(limit), b);
        const QByteArrayView v(b.data(), qsizetype(b.size()));
        QString s = QString::fromUtf8(v);
        // Decoding replaces invalid bytes with a substitute character, so encoding the text again
        // gives different bytes exactly when something was lost.
        if (s.toUtf8() != v)
            throw corrupt(QStringLiteral("文字编码无效"));
        return s;
    }

    QString name()
    {
        const QString n = text(kMaxNameBytes);
        if (!isPlainIdentifier(n))
            throw corrupt(QStringLiteral("名称 %1 无效").arg(n.left(40)));
        return n;
    }
};

BackupFileReader::BackupFileReader(const QString& path) : d(std::make_unique<Impl>())
{
    if (sodium_init() < 0)
        throw DbError(kCommandFailed, QStringLiteral("无法初始化校验模块。"));
    d->path = path;
    d->fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    struct stat st;
    if (d->fd < 0 || ::fstat(d->fd, &st) != 0)
        throw DbError(kCommandFailed, QStringLiteral("无法打开备份文件 %1: %2").arg(path, systemError()));
    if (!S_ISREG(st.st_mode))
        throw notABackup(path);
    d->fileSize = st.st_size;
    char header[kHeaderBytes];
    if (d->fileSize < kHeaderBytes)
        throw notABackup(path);
    d->readFile(header, kHeaderBytes);
    if (std::memcmp(header, kMagic, sizeof kMagic) != 0)
        throw notABackup(path);
    const quint32 format = getU32(header + 8);
    // Zero and values above the int range are ruled out first, which makes the casts to int below
    // exact.
    if (format == 0 || format > 0x7fffffff)
        throw notABackup(path);
    if (int(format) > kBackupFormatVersion)
        throw DbError(kCommandFailed, QStringLiteral("备份文件 %1 由较新版本的程序写成，当前版本无法读取。").arg(path));
    if (int(format) < kBackupFormatVersion)
        throw DbError(kCommandFailed,
                      QStringLiteral("备份文件 %1 是旧版本的备份格式（第 %2 版），本程序只能读取第 %3 版的备份文件。")
                          .arg(path)
                          .arg(format)
                          .arg(kBackupFormatVersion));
    const quint32 schema = getU32(header + 12);
    if (schema > 0x7fffffff)
        throw d->corrupt(QStringLiteral("数据结构版本无效"));
    d->schema = int(schema);
    // The header was read before hashing began, so it is fed in now, ahead of the first frame, in
    // the writer's order.
    crypto_generichash_init(&d->hash, nullptr, 0, kHashBytes);
    crypto_generichash_update(&d->hash, reinterpret_cast<const uchar*>(header), kHeaderBytes);
    d->database = d->text(1024);
    d->taken = QDateTime::fromString(d->text(64), Qt::ISODate);
    // The header's schema version and the payload's must agree.
    if (d->varint() != schema)
        throw d->corrupt(QStringLiteral("两处数据结构版本不一致"));
}

BackupFileReader::~BackupFileReader()
{
    closeFd(d->fd);
}

int BackupFileReader::schemaVersion() const { return d->schema; }
QString BackupFileReader::database() const { return d->database; }
QDateTime BackupFileReader::taken() const { return d->taken; }

bool BackupFileReader::nextTable(BackupTableHeader* table)
{
    if (d->tablesEnded)
        return false;
    // The rows of the current table must be read until nextRow returns false; otherwise the next
    // byte would be a row mark and be taken for a table mark.
    if (d->inTable)
        throw DbError(kCommandFailed, QStringLiteral("上一个表的数据还没有读完。"));
    const quint8 mark = d->byte();
    if (mark == 0) {
        d->tablesEnded = true;
        return false;
    }
    if (mark != 1 || ++d->tableCount > kMaxTables)
        throw d->corrupt(QStringLiteral("表的标记无效"));
    table->name = d->name();
    // Compared without regard to case, so Item and ITEM in one backup count as the same table.
    // Column names below follow the same rule.
    if (d->tables.contains(table->name.toLower()))
        throw d->corrupt(QStringLiteral("表 %1 出现了两次").arg(table->name));
    d->tables.insert(table->name.toLower());
    const qint64 n = d->length(kMaxColumns);
    if (n < 1)
        throw d->corrupt(QStringLiteral("表 %1 没有字段").arg(table->name));
    table->columns.clear();
    QSet<QString> names;
    for (qint64 c = 0; c < n; ++c) {
        ColumnDef def;
        def.name = d->name();
        const quint8 kind = d->byte();
        // Checked as a number before the cast, so a byte beyond the known kinds never becomes a
        // ColumnKind.
        if (kind > quint8(ColumnKind::Blob))
            throw d->corrupt(QStringLiteral("字段类型无效"));
        def.kind = ColumnKind(kind);
        def.declared = d->text(kMaxNameBytes);
        if (names.contains(def.name.toLower()))
            throw d->corrupt(QStringLiteral("字段 %1 出现了两次").arg(def.name));
        names.insert(def.name.toLower());
        table->columns.append(def);
    }
    d->columns = int(n);
    d->values.resize(size_t(n));
    d->table = table->name;
    d->columnNames.clear();
    d->limits.clear();
    for (const auto& c : table->columns) {
        d->columnNames << c.name;
        d->limits.push_back(maxValueBytes(c));
    }
    d->rows = 0;
    d->inTable = true;
    return true;
}

bool BackupFileReader::nextRow(std::vector<Cell>& cells)
{
    if (!d->inTable)
        return false;
    const quint8 mark = d->byte();
    if (mark == 0) {
        d->inTable = false;
        return false;
    }
    if (mark != 1)
        throw d->corrupt(QStringLiteral("行的标记无效"));
    ++d->rows;
    qint64 rowBytes = 0;
    cells.resize(size_t(d->columns));
    for (int c = 0; c < d->columns; ++c) {
        Cell& cell = cells[size_t(c)];
        const quint8 tag = d->byte();
        if (tag > quint8(CellTag::Blob))
            throw d->corrupt(QStringLiteral("值的标记无效"));
        // Cells are reused between rows and their old contents are not cleared, so a caller must
        // look at the tag before using i or bytes.
        cell.tag = CellTag(tag);
        switch (cell.tag) {
        case CellTag::Null:
            break;
        case CellTag::Int: {
            const quint64 z = d->varint();
            // Undoes the writer's folding: 5 gives 2 ^ -1 = -3, and 2 gives 1 ^ 0 = 1.
            cell.i = qint64(z >> 1) ^ -qint64(z & 1);
            break;
        }
        case CellTag::Num:
        case CellTag::Text:
        case CellTag::Blob: {
            // Bounded before anything is allocated: by the column, then by
            // the row, then by what the rest of the file can hold.
            const quint64 n = d->varint();
            // A number in text form has its own limit whatever the column's type, so limitColumn
            // does not affect such cells.
            const qint64 limit = cell.tag == CellTag::Num ? qint64(kMaxNumberBytes) : d->limits[size_t(c)];
            if (n > quint64(limit))
                throw d->refused(valueTooLong(d->table, d->rows, d->columnNames[c]));
            rowBytes += qint64(n);
            if (rowBytes > kMaxRowBytes)
                throw d->refused(rowTooLong(d->table, d->rows));
            auto& buf = d->values[size_t(c)];
            d->bytes(d->checkedLength(n, limit), buf);
            // Shrinking may move the data, so it has to happen before the view below is taken.
            if (buf.capacity() > size_t(kFrameBytes) && buf.capacity() > 2 * buf.size())
                buf.shrink_to_fit(); // a long value once does not keep its buffer
            // An empty value still points somewhere: a null pointer would read as NULL.
            cell.bytes = buf.empty() ? QByteArrayView("", 0) : QByteArrayView(buf.data(), qsizetype(buf.size()));
            break;
        }
        }
    }
    return true;
}

// Can lower a limit but not raise it. It must be called after nextTable, which rebuilds the limits
// for each table; an unknown column index is ignored.
void BackupFileReader::limitColumn(int column, qint64 maxBytes)
{
    if (column >= 0 && size_t(column) < d->limits.size())
        d->limits[size_t(column)] = std::min(d->limits[size_t(column)], maxBytes);
}

// Reads whatever rows remain in the current table, then insists that no further table follows. A
// caller that stopped early in the last table still gets the whole file checked, but skipping a
// table is an error.
void BackupFileReader::finish()
{
    if (!d->tablesEnded) {
        BackupTableHeader t;
        while (d->inTable) {
            std::vector<Cell> cells;
            nextRow(cells);
        }
        if (nextTable(&t))
            throw d->corrupt(QStringLiteral("还有没有读取的表"));
    }
    // Nothing may follow the end-of-tables mark within its frame.
    if (d->pos != d->frame.size())
        throw d->corrupt(QStringLiteral("数据之后还有多余的内容"));
    // Reaching the trailer is what compares the hash, and it throws on a mismatch. Another frame
    // in its place means extra data.
    if (d->nextFrame())
        throw d->corrupt(QStringLiteral("数据之后还有多余的内容"));
}

} // namespace qz::db
