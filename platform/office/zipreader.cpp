/*
 * Finds the parts of a zip package and unpacks them on demand. ZipPackage::open() locates the end
 * record, walks the central directory and keeps one Entry per name; part() then checks an entry's
 * local header and hands out a PartReader with its own file handle. PartReader::readData() copies
 * or inflates as much as is asked for and checks size and checksum when the part ends. Readers add
 * to one count of unpacked bytes in the package, so the package must outlive them.
 */
#include "platform/office/zipreader.h"

#include "platform/office/sheetcells.h"

#include <QtEndian>
#include <zlib.h>

namespace qz::office::detail {

namespace {

// A workbook's directory is small; one larger than this is no workbook.
constexpr qint64 kMaxDirectoryBytes = 4 * 1024 * 1024;
constexpr qint64 kInputChunk = 64 * 1024;

// Does no range check: the caller makes sure that four bytes from at exist. Works at any
// alignment.
quint32 le32(const QByteArray& b, qint64 at)
{
    return qFromLittleEndian<quint32>(b.constData() + at);
}

quint16 le16(const QByteArray& b, qint64 at)
{
    return qFromLittleEndian<quint16>(b.constData() + at);
}

} // namespace

// ---------------------------------------------------------------- package

bool ZipPackage::open(const QString& path, const ReadLimits& limits)
{
    m_path = path;
    m_limit = limits.maxUnpackedBytes;
    m_entries.clear();
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    m_fileSize = f.size();
    const qint64 n = m_fileSize;
    if (n < 22)
        return false;
    // The end record lies within the last 64 KB (its comment) and 22 bytes.
    const qint64 tailStart = std::max<qint64>(0, n - 22 - 65535);
    if (!f.seek(tailStart))
        return false;
    const QByteArray tail = f.read(n - tailStart);
    if (tail.size() != n - tailStart)
        return false;
    qint64 end = -1;
    // Searched from the back, so the last signature wins. Without a package comment the first try,
    // 22 bytes from the end, hits.
    for (qint64 at = tail.size() - 22; at >= 0; --at)
        if (le32(tail, at) == 0x06054b50) {
            end = at;
            break;
        }
    if (end < 0)
        return false;
    const quint16 disk = le16(tail, end + 4), dirDisk = le16(tail, end + 6);
    const quint16 count = le16(tail, end + 10);
    const qint64 dirSize = le32(tail, end + 12);
    const qint64 dirOffset = le32(tail, end + 16);
    // All ones in the count or offset mean that the real value is in a 64-bit record, which is not
    // read here.
    if (disk != 0 || dirDisk != 0 || count == 0xffff || dirOffset == 0xffffffffLL)
        return false;
    // The directory has to end before the end record. The 32-bit values are held as qint64, so
    // their sum cannot overflow.
    if (dirSize > kMaxDirectoryBytes || dirOffset + dirSize > tailStart + end)
        return false;
    if (!f.seek(dirOffset))
        return false;
    const QByteArray dir = f.read(dirSize);
    if (dir.size() != dirSize)
        return false;
    qint64 at = 0;
    for (int i = 0; i < count; ++i) {
        if (at + 46 > dir.size() || le32(dir, at) != 0x02014b50)
            return false;
        Entry e;
        const quint16 flags = le16(dir, at + 8);
        e.method = le16(dir, at + 10);
        e.crc = le32(dir, at + 16);
        e.packedSize = le32(dir, at + 20);
        e.size = le32(dir, at + 24);
        const quint16 nameLen = le16(dir, at + 28);
        const quint16 extraLen = le16(dir, at + 30);
        const quint16 commentLen = le16(dir, at + 32);
        e.local = le32(dir, at + 42);
        if (at + 46 + nameLen > dir.size() || e.local + 30 > n)
            return false;
        if (e.size == 0xffffffffLL || e.packedSize == 0xffffffffLL)
            return false;
        // Looks only at the declared size of one part; readData() counts what really comes out of
        // them together.
        if (e.size > m_limit)
            refuseUnpacked(m_limit);
        const QString name = QString::fromUtf8(dir.constData() + at + 46, nameLen);
        // An encrypted part cannot be read: as if it were missing.
        if (!(flags & 0x0001))
            m_entries.insert(name, e);
        // A record is 46 fixed bytes and three variable fields: "xl/workbook.xml" with no extra or
        // comment takes 46 + 15 = 61.
        at += 46 + nameLen + extraLen + commentLen;
    }
    return true;
}

std::unique_ptr<PartReader> ZipPackage::part(const QString& name)
{
    const auto it = m_entries.constFind(name);
    if (it == m_entries.constEnd())
        return nullptr;
    const Entry& e = *it;
    if (e.method != 0 && e.method != 8)
        return nullptr;
    if (e.method == 0 && e.packedSize != e.size)
        return nullptr;
    QFile f(m_path);
    if (!f.open(QIODevice::ReadOnly) || !f.seek(e.local))
        return nullptr;
    const QByteArray local = f.read(30);
    if (local.size() != 30 || le32(local, 0) != 0x04034b50)
        return nullptr;
    // The name and extra lengths come from the local header, as its extra field may differ from
    // the directory's. With the header at 100, a 15-byte name and no extra, the data starts at
    // 145.
    const qint64 dataOffset = e.local + 30 + le16(local, 26) + le16(local, 28);
    if (dataOffset + e.packedSize > m_fileSize)
        return nullptr;
    // The constructor is private and open to this class as a friend, so std::make_unique cannot
    // call it.
    std::unique_ptr<PartReader> p(
        new PartReader(*this, m_path, dataOffset, e.packedSize, e.size, e.crc, e.method == 8));
    if (p->state() != PartReader::State::Reading)
        return nullptr;
    return p;
}

// ---------------------------------------------------------------- one part

struct PartReader::Stream {
    z_stream z{};
    QByteArray input;
    bool ready = false;
    ~Stream()
    {
        if (ready)
            inflateEnd(&z);
    }
};

PartReader::PartReader(ZipPackage& package, const QString& path, qint64 dataOffset, qint64 packedSize, qint64 size,
                       quint32 crc, bool deflated)
    : m_package(package), m_file(path), m_packedLeft(packedSize), m_size(size), m_crc(crc), m_deflated(deflated)
{
    m_runningCrc = quint32(crc32(0, nullptr, 0));
    if (!m_file.open(QIODevice::ReadOnly) || !m_file.seek(dataOffset)) {
        m_state = State::Damaged;
        return;
    }
    if (m_deflated) {
        m_stream = std::make_unique<Stream>();
        // raw deflate data, as zip packages hold it
        if (inflateInit2(&m_stream->z, -MAX_WBITS) != Z_OK) {
            m_state = State::Damaged;
            return;
        }
        m_stream->ready = true;
    }
    // Left closed on the failures above; part() sees the state and returns null.
    QIODevice::open(QIODevice::ReadOnly | QIODevice::Unbuffered);
}

PartReader::~PartReader() = default;

qint64 PartReader::bytesAvailable() const
{
    return m_state == State::Reading ? 1 : 0;
}

qint64 PartReader::fail(State s)
{
    m_state = s;
    return -1;
}

// With room in data, 0 is returned only at the end of the part: the inflate loop runs until data
// is full or the stream ends. The guard in xmlpart.cpp relies on this.
qint64 PartReader::readData(char* data, qint64 maxSize)
{
    if (m_state == State::Done)
        return 0;
    if (m_state != State::Reading)
        return -1;
    if (maxSize <= 0)
        return 0;
    qint64 produced = 0;
    if (!m_deflated) {
        const qint64 want = std::min(maxSize, m_packedLeft);
        produced = want > 0 ? m_file.read(data, want) : 0;
        if (produced < want)
            return fail(State::Damaged);
        m_packedLeft -= produced;
    } else {
        z_stream& z = m_stream->z;
        z.next_out = reinterpret_cast<Bytef*>(data);
        z.avail_out = uInt(std::min<qint64>(maxSize, 1 << 30));
        while (z.avail_out > 0) {
            if (z.avail_in == 0 && m_packedLeft > 0) {
                m_stream->input = m_file.read(std::min(kInputChunk, m_packedLeft));
                if (m_stream->input.isEmpty())
                    return fail(State::Damaged);
                m_packedLeft -= m_stream->input.size();
                z.next_in = reinterpret_cast<Bytef*>(m_stream->input.data());
                z.avail_in = uInt(m_stream->input.size());
            }
            const int rc = inflate(&z, Z_NO_FLUSH);
            if (rc == Z_STREAM_END) {
                m_ended = true;
                break;
            }
            // Z_BUF_ERROR only says that no progress was possible; with packed bytes left, the
            // loop fetches more and goes on.
            if (rc != Z_OK && !(rc == Z_BUF_ERROR && m_packedLeft > 0))
                return fail(State::Damaged);
            if (z.avail_in == 0 && m_packedLeft == 0 && z.avail_out > 0)
                return fail(State::Damaged); // the data ends before the stream does
        }
        produced = qint64(z.next_out - reinterpret_cast<Bytef*>(data));
    }
    m_out += produced;
    if (m_out > m_size)
        return fail(State::Damaged);
    // Shared by the parts of the package and never lowered: with a limit of 100, 70 bytes from one
    // part and 40 from another stop the second.
    m_package.m_unpacked += produced;
    if (m_package.m_unpacked > m_package.m_limit)
        return fail(State::OverLimit);
    m_runningCrc = quint32(crc32(m_runningCrc, reinterpret_cast<const Bytef*>(data), uInt(produced)));
    // A deflated part ends with its stream, a stored one with its packed bytes. A failed check
    // withholds only this last piece; earlier ones have been handed out, so a caller needs the
    // final state.
    if (m_deflated ? m_ended : m_packedLeft == 0) {
        if (m_out != m_size || m_runningCrc != m_crc)
            return fail(State::Damaged);
        m_state = State::Done;
    }
    return produced;
}

} // namespace qz::office::detail
