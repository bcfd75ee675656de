/*
 * Reads legacy .xls workbooks in two layers. The lower one follows the sector tables of the
 * compound file and turns a stream into a list of file offsets, which StreamCursor reads through a
 * one-sector buffer. The upper one takes typed records off that cursor, and RecordText joins texts
 * that run on into CONTINUE records. open() comes first: it finds the workbook stream and collects
 * sheet names, sheet offsets, formats and, if asked, shared texts. read() then seeks to one
 * sheet's offset and turns its cell records into texts, charging the same text budget.
 */
#include "platform/office/xlsreader.h"

#include <QHash>
#include <QStringDecoder>
#include <QtEndian>

#include <cmath>
#include <cstring>

namespace qz::office::detail {

namespace {

constexpr quint32 kEndOfChain = 0xFFFFFFFE;
// Table entries above this are markers, such as the end of a chain, and not sector numbers.
constexpr quint32 kMaxRegular = 0xFFFFFFFA;
// Longest record body accepted; readRecord() fails on a longer one before it sizes its buffer.
constexpr int kMaxRecord = 8224;
constexpr int kMaxSheets = 65536;
constexpr int kMaxFormats = 65536;

// Reads byte-wise in the file's little-endian order, so p needs no alignment; the caller has
// checked that the bytes are there.
quint16 u16(const char* p)
{
    return qFromLittleEndian<quint16>(p);
}

quint32 u32(const char* p)
{
    return qFromLittleEndian<quint32>(p);
}

// ---------------------------------------------------------------- compound file

// A stream of the compound file: where each of its sectors (or mini
// sectors) lies in the file.
struct StreamMap {
    qint64 size = 0;
    qint64 unit = 512;
    // One file offset per unit, in stream order. The last unit may be used only in part; size
    // tells where the stream ends.
    QVector<qint64> offsets;
};

// Reads a stream front to back, a sector at a time; seek() moves anywhere.
class StreamCursor {
public:
    // Only references are kept, so the file and the map must outlive the cursor.
    StreamCursor(QFile& file, const StreamMap& map) : m_file(file), m_map(map) {}

    qint64 pos() const { return m_pos; }
    qint64 size() const { return m_map.size; }
    bool seek(qint64 pos)
    {
        if (pos < 0 || pos > m_map.size)
            return false;
        m_pos = pos;
        return true;
    }
    bool read(char* out, qint64 n)
    {
        // A read that would pass the end is refused as a whole: nothing is copied and the position
        // stays.
        if (n < 0 || m_pos + n > m_map.size)
            return false;
        while (n > 0) {
            // With 512-byte units, position 1300 lies in unit 2 at offset 276, so at most 236
            // bytes come from there before the loop goes on to unit 3.
            const qint64 unit = m_pos / m_map.unit;
            if (unit != m_loaded) {
                // The file's own position is shared with everything else that reads it, so each
                // load seeks first.
                if (!m_file.seek(m_map.offsets[unit]))
                    return false;
                m_buffer.resize(m_map.unit);
                if (m_file.read(m_buffer.data(), m_map.unit) != m_map.unit)
                    return false;
                m_loaded = unit;
            }
            const qint64 at = m_pos % m_map.unit;
            const qint64 take = std::min(n, m_map.unit - at);
            std::memcpy(out, m_buffer.constData() + at, size_t(take));
            out += take;
            n -= take;
            m_pos += take;
        }
        return true;
    }

private:
    QFile& m_file;
    const StreamMap& m_map;
    qint64 m_pos = 0;
    qint64 m_loaded = -1;
    QByteArray m_buffer;
};

// Finds streams in the sector container. open() loads the sector table and the directory, and
// stream() works from both, so it may be called only after open() succeeded. The file is kept by
// pointer and must stay open as long as sectors are read.
class CompoundFile {
public:
    bool open(QFile& file)
    {
        m_file = &file;
        const qint64 fileSize = file.size();
        QByteArray h(512, '\0');
        if (!file.seek(0) || file.read(h.data(), 512) != 512)
            return false;
        if (h.left(8) != QByteArray::fromHex("d0cf11e0a1b11ae1") || u16(h.constData() + 28) != 0xFFFE)
            return false;
        m_major = u16(h.constData() + 26);
        const int shift = u16(h.constData() + 30);
        // Version 3 goes with 512-byte sectors (shift 9), version 4 with 4096 (shift 12). Mini
        // sectors must have shift 6, which the fixed 64 in stream() relies on.
        if (!((m_major == 3 && shift == 9) || (m_major == 4 && shift == 12)) || u16(h.constData() + 32) != 6)
            return false;
        m_sector = qint64(1) << shift;
        // The header takes the place of one sector, and a started sector counts: 2048 bytes at 512
        // a sector give 2047 / 512 = 3.
        m_sectors = std::max<qint64>(0, (fileSize - m_sector + m_sector - 1) / m_sector);
        const quint32 fatSectors = u32(h.constData() + 44);
        m_firstDir = u32(h.constData() + 48);
        m_cutoff = u32(h.constData() + 56);
        m_firstMiniFat = u32(h.constData() + 60);
        quint32 difat = u32(h.constData() + 68);
        const quint32 difatSectors = u32(h.constData() + 72);
        // Both counts come from the file; neither can exceed the sectors the file has room for,
        // which bounds the lists built below.
        if (fatSectors > quint64(m_sectors) || difatSectors > quint64(m_sectors))
            return false;
        // the sectors that hold the table of sectors
        QVector<quint32> fatList;
        // The header has room for 109 entries (76 + 4 × 109 = 512); further ones come from the
        // linked sectors below.
        for (int i = 0; i < 109 && fatList.size() < qsizetype(fatSectors); ++i)
            fatList << u32(h.constData() + 76 + 4 * i);
        QByteArray s(m_sector, '\0');
        const qint64 perSector = m_sector / 4;
        // The last four bytes of each such sector name the next one, so a 512-byte sector gives
        // 127 entries and a link. Counting up to difatSectors ends the loop even when the links
        // form a circle.
        for (quint32 n = 0; n < difatSectors && fatList.size() < qsizetype(fatSectors); ++n) {
            if (!readSector(difat, s.data()))
                return false;
            for (qint64 i = 0; i + 1 < perSector && fatList.size() < qsizetype(fatSectors); ++i)
                fatList << u32(s.constData() + 4 * i);
            difat = u32(s.constData() + 4 * (perSector - 1));
        }
        if (fatList.size() != qsizetype(fatSectors))
            return false;
        m_fat.reserve(fatList.size() * perSector);
        for (const quint32 f : std::as_const(fatList)) {
            if (!readSector(f, s.data()))
                return false;
            for (qint64 i = 0; i < perSector; ++i)
                m_fat << u32(s.constData() + 4 * i);
        }
        // the directory
        const QVector<quint32> dirChain = chain(m_fat, m_firstDir, m_sectors);
        if (dirChain.isEmpty())
            return false;
        m_dir.resize(dirChain.size() * m_sector);
        for (qsizetype i = 0; i < dirChain.size(); ++i)
            if (!readSector(dirChain[i], m_dir.data() + i * m_sector))
                return false;
        // Entry 0 has to be the root storage (type 5): findInRoot() starts from its child, and
        // stream() takes the start of the mini stream from it.
        return entryCount() > 0 && entryType(0) == 5;
    }

    // The stream of the root storage with one of these names (in any
    // letter case), as the sectors that hold it.
    std::optional<StreamMap> stream(const QStringList& names)
    {
        const int entry = findInRoot(names);
        if (entry < 0)
            return std::nullopt;
        const qint64 size = entrySize(entry);
        const quint32 start = u32(entryAt(entry) + 116);
        if (size < 0 || size > m_sectors * m_sector)
            return std::nullopt;
        StreamMap map;
        map.size = size;
        // Small streams are cut into 64-byte mini sectors with a table of their own. Their numbers
        // count within the root entry's stream, so each one is translated through that stream's
        // sectors into a file offset.
        if (size < m_cutoff) {
            // kept in the mini stream, which the root entry holds
            const QVector<quint32> miniFatChain = chain(m_fat, m_firstMiniFat, m_sectors);
            QVector<quint32> miniFat;
            QByteArray s(m_sector, '\0');
            for (const quint32 sector : miniFatChain) {
                if (!readSector(sector, s.data()))
                    return std::nullopt;
                for (qint64 i = 0; i < m_sector / 4; ++i)
                    miniFat << u32(s.constData() + 4 * i);
            }
            const QVector<quint32> container = chain(m_fat, u32(entryAt(0) + 116), m_sectors);
            const qint64 miniUnits = qint64(container.size()) * (m_sector / 64);
            map.unit = 64;
            for (const quint32 mini : chain(miniFat, start, miniUnits)) {
                // Mini sector 10 starts at byte 640 of the container; with 512-byte sectors that
                // is container[1], 128 bytes in. If container[1] is 7, the offset is 8 × 512 + 128
                // = 4224. chain() has kept mini below miniUnits, so the index stays inside the
                // container.
                const qint64 at = qint64(mini) * 64;
                map.offsets << (qint64(container[at / m_sector]) + 1) * m_sector + at % m_sector;
            }
        } else {
            map.unit = m_sector;
            for (const quint32 sector : chain(m_fat, start, m_sectors))
                map.offsets << (qint64(sector) + 1) * m_sector;
        }
        // A broken chain comes back empty and a short one covers too little. StreamCursor indexes
        // offsets without a check of its own and relies on this one.
        if (qint64(map.offsets.size()) * map.unit < size)
            return std::nullopt;
        return map;
    }

private:
    bool readSector(quint32 n, char* out)
    {
        if (n > kMaxRegular || qint64(n) >= m_sectors)
            return false;
        // Sector 0 follows the header, hence the + 1.
        return m_file->seek((qint64(n) + 1) * m_sector) && m_file->read(out, m_sector) == m_sector;
    }

    // The sectors of a chain, in order; empty when it is broken, loops or
    // points past the file.
    static QVector<quint32> chain(const QVector<quint32>& table, quint32 start, qint64 units)
    {
        QVector<quint32> out;
        for (quint32 n = start; n != kEndOfChain;) {
            // A chain without repeats has at most `units` links, so a longer one must be a loop.
            // The table size is checked as well, because the table may cover fewer units than the
            // file holds.
            if (n > kMaxRegular || qint64(n) >= units || n >= quint32(table.size()) || out.size() > units)
                return {};
            out << n;
            n = table[n];
        }
        return out;
    }

    int entryCount() const { return int(m_dir.size() / 128); }
    const char* entryAt(int i) const { return m_dir.constData() + qsizetype(i) * 128; }
    int entryType(int i) const { return quint8(entryAt(i)[66]); }
    qint64 entrySize(int i) const
    {
        const char* e = entryAt(i);
        // Version 3 uses only the low 32 bits of the size. For version 4 the top bit is masked
        // off, so the result cannot turn negative.
        return m_major == 3 ? qint64(u32(e + 120)) : qint64(qFromLittleEndian<quint64>(e + 120) & 0x7FFFFFFFFFFFFFFF);
    }
    QString entryName(int i) const
    {
        const char* e = entryAt(i);
        // The stored length counts bytes with the closing NUL: "Book" has 10, and the loop takes
        // the pairs at 0, 2, 4 and 6. Clamping to 64 keeps a bad length inside the entry's name
        // field.
        const int bytes = std::clamp<int>(u16(e + 64), 2, 64);
        QString name;
        for (int k = 0; k + 1 < bytes - 1; k += 2)
            name += QChar(u16(e + k));
        return name;
    }

    // The root's children form a tree of siblings (left, right) under its child.
    int findInRoot(const QStringList& names) const
    {
        const int count = entryCount();
        // Walks the siblings with a list instead of recursion. Links outside the directory, among
        // them the "no entry" marker, are dropped, and seen ends circles. The child links of other
        // entries are not followed, so a stream inside a nested storage is not found.
        QVector<quint32> todo{u32(entryAt(0) + 76)};
        QVector<bool> seen(count);
        while (!todo.isEmpty()) {
            const quint32 i = todo.takeLast();
            if (i >= quint32(count) || seen[i])
                continue;
            seen[int(i)] = true;
            const QString name = entryName(int(i));
            if (entryType(int(i)) == 2)
                for (const QString& wanted : names)
                    if (name.compare(wanted, Qt::CaseInsensitive) == 0)
                        return int(i);
            todo << u32(entryAt(int(i)) + 68) << u32(entryAt(int(i)) + 72);
        }
        return -1;
    }

    QFile* m_file = nullptr;
    int m_major = 3;
    qint64 m_sector = 512;
    qint64 m_sectors = 0;
    quint32 m_firstDir = 0;
    qint64 m_cutoff = 4096;
    quint32 m_firstMiniFat = kEndOfChain;
    QVector<quint32> m_fat;
    QByteArray m_dir;
};

// ---------------------------------------------------------------- records

struct Record {
    quint16 type = 0;
    QByteArray body;
};

// Takes the next record: two bytes of type, two of length, then the body. False at the end of the
// stream and for an oversized or cut record alike; callers tell a proper end by the EOF record.
bool readRecord(StreamCursor& c, Record& r)
{
    char head[4];
    if (!c.read(head, 4))
        return false;
    r.type = u16(head);
    const int length = u16(head + 2);
    if (length > kMaxRecord)
        return false;
    r.body.resize(length);
    return c.read(r.body.data(), length);
}

// The texts of a record and of the records that continue it. A text cut
// by a CONTINUE record goes on with a flag byte of its own there.
class RecordText {
public:
    // The cursor must stand right behind `first`, since next() looks there for a CONTINUE record.
    // The body is kept as an own copy, so the caller's record stays as it was.
    RecordText(StreamCursor& cursor, const Record& first, bool biff8)
        : m_cursor(cursor), m_body(first.body), m_biff8(biff8)
    {
    }

    // Crosses into CONTINUE records without expecting a flag byte: only character data gets one
    // there, not the runs and phonetic data skipped with this.
    bool skip(qint64 n)
    {
        while (n > 0) {
            if (m_at >= m_body.size() && !next())
                return false;
            const qint64 take = std::min<qint64>(n, m_body.size() - m_at);
            m_at += take;
            n -= take;
        }
        return true;
    }
    bool u8(quint8* v)
    {
        // The next record is fetched only when a byte is needed, so a text ending exactly at the
        // end of a body leaves the cursor untouched.
        if (m_at >= m_body.size() && !next())
            return false;
        *v = quint8(m_body[m_at++]);
        return true;
    }
    bool u16(quint16* v)
    {
        quint8 lo, hi;
        if (!u8(&lo) || !u8(&hi))
            return false;
        *v = quint16(lo | hi << 8);
        return true;
    }
    bool u32(quint32* v)
    {
        quint16 lo, hi;
        if (!u16(&lo) || !u16(&hi))
            return false;
        *v = quint32(lo) | quint32(hi) << 16;
        return true;
    }

    // A text of BIFF8 (16-bit or 8-bit length, flags, characters, and the
    // formatting runs and phonetic data after them), or of BIFF5 (length
    // and bytes in the workbook's code page).
    bool text(bool shortLength, QString* out, int maxChars, QStringDecoder* codePage)
    {
        quint16 length = 0;
        if (shortLength) {
            quint8 l;
            if (!u8(&l))
                return false;
            length = l;
        } else if (!u16(&length)) {
            return false;
        }
        // Checked before anything is reserved or read for the text. For BIFF5 the length counts
        // bytes, not characters.
        if (length > maxChars)
            refuseCellText(maxChars);
        out->clear();
        // The bytes are gathered first and decoded in one go, because a character may take two
        // bytes in a code page such as GBK. Without a usable decoder they are read as Latin-1.
        if (!m_biff8) {
            QByteArray bytes;
            for (int i = 0; i < length; ++i) {
                quint8 b;
                if (!u8(&b))
                    return false;
                bytes += char(b);
            }
            *out = codePage && codePage->isValid() ? codePage->decode(bytes) : QString::fromLatin1(bytes);
            return true;
        }
        quint8 flags;
        if (!u8(&flags))
            return false;
        // The counts of runs and phonetic bytes stand before the characters, their data after
        // them, so both are kept until the end.
        quint16 runs = 0;
        quint32 phonetic = 0;
        if ((flags & 0x08) && !u16(&runs))
            return false;
        if ((flags & 0x04) && !u32(&phonetic))
            return false;
        bool wide = flags & 0x01;
        out->reserve(length);
        for (int i = 0; i < length; ++i) {
            // The characters go on in a CONTINUE record, whose first byte says anew whether they
            // are 8 or 16 bits wide; the width can change in the middle of a text. Without reading
            // that byte, it would be taken for a character.
            if (m_at >= m_body.size()) {
                if (!next())
                    return false;
                quint8 again;
                if (!u8(&again))
                    return false;
                wide = again & 0x01;
            }
            if (wide) {
                quint16 ch;
                if (!u16(&ch))
                    return false;
                *out += QChar(ch);
            } else {
                quint8 ch;
                if (!u8(&ch))
                    return false;
                *out += QChar(ch);
            }
        }
        // Each formatting run takes 4 bytes. The trailing data has to be passed over, because in
        // the shared list the next text starts right behind it.
        return skip(qint64(runs) * 4) && skip(phonetic);
    }

private:
    bool next()
    {
        // When something other than a CONTINUE follows, the cursor goes back to its start, so the
        // caller's record loop still sees that record.
        const qint64 back = m_cursor.pos();
        Record r;
        if (!readRecord(m_cursor, r) || r.type != 0x003C) {
            m_cursor.seek(back);
            return false;
        }
        m_body = r.body;
        m_at = 0;
        return !m_body.isEmpty() || next();
    }

    StreamCursor& m_cursor;
    QByteArray m_body;
    qint64 m_at = 0;
    bool m_biff8;
};

// Unpacks a number packed into 32 bits. Bit 1 marks a signed 30-bit integer, otherwise the upper
// 30 bits are the top of a double; bit 0 divides by 100. 4939 is 1234 × 4 + 3 and gives 12.34;
// 0x3FF00000 gives 1.
double rkValue(quint32 rk)
{
    double v;
    if (rk & 0x02) {
        v = double(qint32(rk) >> 2);
    } else {
        const quint64 bits = quint64(rk & 0xFFFFFFFC) << 32;
        std::memcpy(&v, &bits, 8);
    }
    return (rk & 0x01) ? v / 100 : v;
}

QString errorText(quint8 code)
{
    switch (code) {
    case 0x00: return QStringLiteral("#NULL!");
    case 0x07: return QStringLiteral("#DIV/0!");
    case 0x0F: return QStringLiteral("#VALUE!");
    case 0x17: return QStringLiteral("#REF!");
    case 0x1D: return QStringLiteral("#NAME?");
    case 0x24: return QStringLiteral("#NUM!");
    case 0x2A: return QStringLiteral("#N/A");
    default: return QStringLiteral("#N/A");
    }
}

// The built-in formats by number (those of the Chinese edition for 27 .. 58).
FormatKind builtinKind(int id)
{
    // Only for formats the workbook does not define itself. Number 22, a date with a time, counts
    // as a date; whatever is in neither list is a plain number.
    if ((id >= 14 && id <= 17) || id == 22 || (id >= 27 && id <= 31) || id == 36 || (id >= 50 && id <= 54) || id == 57
        || id == 58)
        return FormatKind::Date;
    if ((id >= 18 && id <= 21) || (id >= 32 && id <= 35) || (id >= 45 && id <= 47) || id == 55 || id == 56)
        return FormatKind::Time;
    return FormatKind::Number;
}

QString timeOfDay(double serial)
{
    // Whole days are dropped and the rest is rounded to seconds: 1.75 gives 64800 seconds,
    // 18:00:00.
    qint64 seconds = std::llround((serial - std::floor(serial)) * 86400.0);
    // Rounding can reach a full day: 0.999999 comes to 86399.9 seconds, rounds to 86400 and is
    // shown as 00:00:00, not 24:00:00.
    if (seconds >= 86400)
        seconds = 0;
    return QStringLiteral("%1:%2:%3")
        .arg(seconds / 3600, 2, 10, QLatin1Char('0'))
        .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

// Gives the name QStringDecoder is asked for. A name it does not know makes an invalid decoder,
// and RecordText::text() then falls back to Latin-1.
QString codePageName(int cp)
{
    switch (cp) {
    case 367: return QStringLiteral("US-ASCII");
    case 932: return QStringLiteral("Shift_JIS");
    case 936: return QStringLiteral("GBK");
    case 949: return QStringLiteral("windows-949");
    case 950: return QStringLiteral("Big5");
    case 10000:
    case 32768: return QStringLiteral("macintosh");
    case 32769: return QStringLiteral("windows-1252");
    default: break;
    }
    if (cp == 874 || (cp >= 1250 && cp <= 1258))
        return QStringLiteral("windows-%1").arg(cp);
    return QStringLiteral("cp%1").arg(cp);
}

} // namespace

// ---------------------------------------------------------------- the workbook

struct XlsBook::Impl {
    explicit Impl(const ReadLimits& l) : limits(l), budget(l) {}

    ReadLimits limits;
    TextBudget budget;
    QFile file;
    CompoundFile compound;
    // Cursors refer to this map, so it must not change while one is in use.
    StreamMap stream;
    bool biff8 = true;
    bool date1904 = false;
    // Set only for BIFF5 workbooks with a CODEPAGE record; null otherwise.
    std::unique_ptr<QStringDecoder> codePage;
    QStringList names;
    // Runs parallel to names: both grow together, so one index serves for both.
    QVector<quint32> offsets;   // of each sheet's records in the stream
    QHash<int, FormatKind> formats; // the workbook's own number formats
    QVector<FormatKind> xfKinds;    // by cell format
    QStringList shared;

    bool readGlobals(bool withShared);
    bool readCells(int index, SheetBuilder& sheet);
    QString numberText(double v, int xf) const
    {
        // A cell format number outside the list is treated as a plain number format.
        switch (xf >= 0 && xf < xfKinds.size() ? xfKinds[xf] : FormatKind::Number) {
        case FormatKind::Date: return serialDate(v, date1904);
        case FormatKind::Time: return timeOfDay(v);
        case FormatKind::Number: break;
        }
        return plainNumber(v);
    }
};

XlsBook::XlsBook(const ReadLimits& limits) : d(std::make_unique<Impl>(limits))
{
}

XlsBook::~XlsBook() = default;

QStringList XlsBook::names() const
{
    return d->names;
}

bool XlsBook::open(const QString& path, bool withSharedTexts)
{
    d->file.setFileName(path);
    if (!d->file.open(QIODevice::ReadOnly) || !d->compound.open(d->file))
        return false;
    // BIFF8 files call the stream "Workbook", BIFF5 files "Book".
    const auto map = d->compound.stream({QStringLiteral("Workbook"), QStringLiteral("Book")});
    if (!map)
        return false;
    d->stream = *map;
    return d->readGlobals(withSharedTexts);
}

bool XlsBook::Impl::readGlobals(bool withShared)
{
    StreamCursor c(file, stream);
    Record r;
    // The stream has to begin with a BOF record, whose first two bytes give the version that
    // decides how all later texts are read.
    if (!readRecord(c, r) || r.type != 0x0809 || r.body.size() < 4)
        return false;
    const quint16 version = u16(r.body.constData());
    if (version != 0x0600 && version != 0x0500)
        return false;
    biff8 = version == 0x0600;
    const int cellMax = budget.cellMax();
    QVector<int> xfFormats;
    while (readRecord(c, r)) {
        const char* b = r.body.constData();
        const qsizetype n = r.body.size();
        switch (r.type) {
        case 0x000A: // EOF
            // Number formats are resolved only now, so a FORMAT record counts wherever it stands
            // among the globals. The workbook's own format goes before the built-in one of the
            // same number.
            for (const int id : std::as_const(xfFormats))
                xfKinds << (formats.contains(id) ? formats.value(id) : builtinKind(id));
            return true;
        case 0x002F: // FILEPASS: the workbook is encrypted
            return false;
        case 0x0042: // CODEPAGE
            // BIFF8 texts are stored as 16-bit characters or their low bytes, so a code page
            // matters for BIFF5 only.
            if (n >= 2 && !biff8)
                codePage = std::make_unique<QStringDecoder>(codePageName(u16(b)).toLatin1().constData());
            break;
        case 0x0022: // DATEMODE
            date1904 = n >= 2 && u16(b) == 1;
            break;
        case 0x041E: { // FORMAT
            if (n < 2)
                return false;
            if (formats.size() >= kMaxFormats)
                refuseCount(QStringLiteral("数字格式"), kMaxFormats);
            const int id = u16(b);
            Record rest{r.type, r.body.mid(2)};
            RecordText t(c, rest, biff8);
            QString code;
            // The format code has a 16-bit length in BIFF8 and an 8-bit one in BIFF5.
            if (!t.text(!biff8, &code, cellMax, codePage.get()))
                return false;
            formats.insert(id, formatKind(code));
            break;
        }
        case 0x00E0: // XF
            if (n < 4)
                return false;
            if (xfFormats.size() >= kMaxFormats)
                refuseCount(QStringLiteral("单元格格式"), kMaxFormats);
            xfFormats << u16(b + 2);
            break;
        case 0x0085: { // BOUNDSHEET
            if (n < 6)
                return false;
            if (names.size() >= kMaxSheets)
                refuseCount(QStringLiteral("工作表"), kMaxSheets);
            // Bytes 0 to 3 hold the offset of the sheet's records and the name starts at byte 6.
            // Bytes 4 and 5 are not looked at, so entries of any kind take part in the numbering.
            Record rest{r.type, r.body.mid(6)};
            RecordText t(c, rest, biff8);
            QString name;
            if (!t.text(true, &name, cellMax, codePage.get()))
                return false;
            budget.take(name);
            names << name;
            // b still points into r.body here, as RecordText reads continuations into a record of
            // its own.
            offsets << u32(b);
            break;
        }
        case 0x00FC: { // SST
            // The CONTINUE records of a list left out here fall to the default case one by one.
            if (!withShared)
                break;
            if (n < 8)
                return false;
            const quint32 unique = u32(b + 4);
            // Checked before reserve(), since the count comes from the file and need not match the
            // texts that follow.
            if (unique > quint64(limits.maxCells))
                refuseCount(QStringLiteral("共享文字"), limits.maxCells);
            Record rest{r.type, r.body.mid(8)};
            RecordText t(c, rest, biff8);
            shared.reserve(unique);
            // One RecordText serves the whole list: the texts are packed without gaps and may
            // start or end in any of the CONTINUE records.
            for (quint32 i = 0; i < unique; ++i) {
                QString s;
                if (!t.text(false, &s, cellMax, codePage.get()))
                    return false;
                budget.take(s);
                shared << s;
            }
            break;
        }
        default: break;
        }
    }
    // The stream ended before the EOF record, so the workbook counts as unreadable.
    return false;
}

std::optional<SheetData> XlsBook::read(int index)
{
    // Before a successful open() there may be no names, and then no index passes. offsets and
    // names have the same length, so this covers readCells() too.
    if (index < 0 || index >= d->names.size())
        return std::nullopt;
    SheetBuilder sheet(d->limits);
    if (!d->readCells(index, sheet))
        return std::nullopt;
    return sheet.finish(d->names[index]);
}

bool XlsBook::Impl::readCells(int index, SheetBuilder& sheet)
{
    StreamCursor c(file, stream);
    // The offset is taken from the file; seek() refuses one past the end of the stream, and the
    // record there must be a BOF.
    if (!c.seek(offsets[index]))
        return false;
    Record r;
    if (!readRecord(c, r) || r.type != 0x0809)
        return false;
    const int cellMax = budget.cellMax();
    // A text made here counts against the limits; a shared one was counted
    // with the list.
    const auto put = [&](int row, int col, const QString& text, bool counted) {
        if (counted && sheet.keeps(row, col))
            budget.take(text);
        sheet.add(row, col, text);
    };
    // Starts at 1 for the sheet's own BOF. A nested BOF raises it and its EOF lowers it, so only
    // the EOF that brings it to 0 ends the sheet, and records at a deeper level give no cells.
    int depth = 1; // charts and the like nest their own records
    int pendingRow = -1, pendingCol = -1; // a formula whose text result follows
    while (readRecord(c, r)) {
        const char* b = r.body.constData();
        const qsizetype n = r.body.size();
        if (r.type == 0x0809) {
            ++depth;
            continue;
        }
        if (r.type == 0x000A) {
            if (--depth == 0)
                return true;
            continue;
        }
        if (depth != 1)
            continue;
        // Cell records begin with row and column. Shorter bodies get -1, and the cases that use
        // these values check the length first.
        const int row = n >= 4 ? u16(b) : -1;
        const int col = n >= 4 ? u16(b + 2) : -1;
        switch (r.type) {
        case 0x0203: // NUMBER
            if (n < 14)
                return false;
            double v;
            // Copied because b + 6 need not be aligned for a double.
            std::memcpy(&v, b + 6, 8);
            put(row, col, numberText(v, u16(b + 4)), true);
            break;
        case 0x027E: // RK
            if (n < 10)
                return false;
            put(row, col, numberText(rkValue(u32(b + 6)), u16(b + 4)), true);
            break;
        case 0x00BD: { // MULRK
            if (n < 6)
                return false;
            // Row and first column take 4 bytes, the last column 2 at the end, and each cell
            // between them 6: a format number and a packed value. A body of 24 bytes holds 3
            // cells, and the second has its format at byte 10 and its value at byte 12.
            const int count = int((n - 6) / 6);
            for (int i = 0; i < count; ++i)
                put(row, col + i, numberText(rkValue(u32(b + 4 + 6 * i + 2)), u16(b + 4 + 6 * i)), true);
            break;
        }
        case 0x00FD: { // LABELSST
            if (n < 10)
                return false;
            const quint32 i = u32(b + 6);
            // A position past the list gives an empty text. Not counted again, as readGlobals()
            // charged each shared text once.
            put(row, col, i < quint32(shared.size()) ? shared[int(i)] : QString(), false);
            break;
        }
        case 0x0204:   // LABEL
        case 0x00D6: { // RSTRING
            if (n < 6)
                return false;
            Record rest{r.type, r.body.mid(6)};
            RecordText t(c, rest, biff8);
            QString text;
            if (!t.text(false, &text, cellMax, codePage.get()))
                return false;
            put(row, col, text, true);
            break;
        }
        case 0x0205: // BOOLERR
            if (n < 8)
                return false;
            // Byte 7 tells whether byte 6 is an error code or a truth value.
            put(row, col, b[7] ? errorText(quint8(b[6])) : (b[6] ? QStringLiteral("TRUE") : QStringLiteral("FALSE")),
                true);
            break;
        case 0x0006: { // FORMULA: its last result
            if (n < 14)
                return false;
            // A text result still awaited from an earlier formula is given up, so a later STRING
            // cannot land in the wrong cell.
            pendingRow = pendingCol = -1;
            // The 8 result bytes are a double unless the last two are 0xFFFF, a pattern that as a
            // double could only be NaN. Then byte 6 gives the kind of result and byte 8 its value;
            // kinds other than 0, 1 and 2 add no cell.
            if (u16(b + 12) != 0xFFFF) {
                double value;
                std::memcpy(&value, b + 6, 8);
                put(row, col, numberText(value, u16(b + 4)), true);
            } else if (b[6] == 0) {
                // Kept across other records, so the STRING need not follow at once.
                pendingRow = row; // the text follows in a STRING record
                pendingCol = col;
            } else if (b[6] == 1) {
                put(row, col, b[8] ? QStringLiteral("TRUE") : QStringLiteral("FALSE"), true);
            } else if (b[6] == 2) {
                put(row, col, errorText(quint8(b[8])), true);
            }
            break;
        }
        case 0x0207: { // STRING: the text result of the formula before
            // A STRING without a waiting formula belongs to no cell.
            if (pendingRow < 0)
                break;
            RecordText t(c, r, biff8);
            QString text;
            if (!t.text(false, &text, cellMax, codePage.get()))
                return false;
            put(pendingRow, pendingCol, text, true);
            pendingRow = pendingCol = -1;
            break;
        }
        default: break;
        }
    }
    // Without the closing EOF record the sheet is refused, even if cells were already added.
    return false;
}

} // namespace qz::office::detail
