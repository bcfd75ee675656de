/*
 * Builds workbook files byte by byte for tests, so that a test decides exactly what a reader
 * meets. For xlsx and ods, small functions supply the fixed XML around a caller's rows, and
 * writeZip packs the parts: short ones stored, long ones deflated as they are generated, so a huge
 * part never sits in memory whole. For xls, writeXls first lays out the records of the workbook
 * stream, then wraps that stream in a compound file of 512-byte sectors. Both formats hold offsets
 * to data placed later or sizes known only afterwards, so the order in which pieces are laid out
 * matters throughout.
 */
#include "testbooks.h"

#include <QFile>
#include <QHash>
#include <QtEndian>
#include <zlib.h>

#include <cstring>

namespace qz::office::testing {

namespace {

void put16(QByteArray& b, quint16 v)
{
    char c[2];
    qToLittleEndian(v, c);
    b.append(c, 2);
}

void put32(QByteArray& b, quint32 v)
{
    char c[4];
    qToLittleEndian(v, c);
    b.append(c, 4);
}

// Appends bare UTF-16 code units; callers write the length and any flag or padding themselves.
void putUtf16(QByteArray& b, const QString& s)
{
    for (QChar ch : s)
        put16(b, ch.unicode());
}

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

// One BIFF record: type, length, body.
void record(QByteArray& out, quint16 type, const QByteArray& body)
{
    put16(out, type);
    put16(out, quint16(body.size()));
    out += body;
}

// The version must stay the first field: writeXls overwrites these two bytes for the older format.
QByteArray bof(quint16 kind)
{
    QByteArray b;
    put16(b, 0x0600); // BIFF8
    put16(b, kind);
    put16(b, 0x0DBB);
    put16(b, 0x07CC);
    put32(b, 0);
    put32(b, 6);
    return b;
}

} // namespace

namespace {

// What a zip file says twice about a part, in its local header and in the directory at the end.
// The checksum and size describe the unpacked bytes, and offset is where the local header starts.
struct Written {
    QByteArray name;
    quint32 crc = 0;
    quint32 packed = 0;
    quint32 size = 0;
    quint32 offset = 0;
    quint16 method = 0; // 0 stored, 8 deflated
};

// The result is 30 bytes plus the name, whatever the sizes are. writeZip relies on this to
// overwrite a header in place once the sizes are known.
QByteArray localHeader(const Written& w)
{
    QByteArray out;
    put32(out, 0x04034b50);
    put16(out, 20);
    put16(out, 0x0800); // names in UTF-8
    put16(out, w.method);
    put16(out, 0);
    put16(out, 0);
    put32(out, w.crc);
    put32(out, w.packed);
    put32(out, w.size);
    put16(out, quint16(w.name.size()));
    put16(out, 0);
    return out + w.name;
}

// Repeats the local header's values and adds its offset, through which a reader finds the part.
void directoryEntry(QByteArray& directory, const Written& w)
{
    put32(directory, 0x02014b50);
    put16(directory, 20);
    put16(directory, 20);
    put16(directory, 0x0800);
    put16(directory, w.method);
    put16(directory, 0);
    put16(directory, 0);
    put32(directory, w.crc);
    put32(directory, w.packed);
    put32(directory, w.size);
    put16(directory, quint16(w.name.size()));
    put16(directory, 0);
    put16(directory, 0);
    put16(directory, 0);
    put16(directory, 0);
    put32(directory, 0);
    put32(directory, w.offset);
    directory += w.name;
}

// Deflates the long part into the file as it is made; answers false when
// the file cannot be written.
bool writeDeflated(QFile& f, const LongPart& p, Written& w)
{
    z_stream z{};
    // Negative window bits give a raw deflate stream, which zip requires, without zlib's own
    // header and checksum. Level 1 favours speed.
    if (deflateInit2(&z, 1, Z_DEFLATED, -MAX_WBITS, 9, Z_DEFAULT_STRATEGY) != Z_OK)
        return false;
    quint32 crc = quint32(crc32(0, nullptr, 0));
    qint64 size = 0, packed = 0;
    QByteArray out(1 << 16, '\0');
    bool ok = true;
    // Takes the next stretch of unpacked bytes, updating checksum and sizes on the way. Only the
    // last call may pass Z_FINISH, because that ends the stream.
    const auto feed = [&](const QByteArray& bytes, int flush) {
        crc = quint32(crc32(crc, reinterpret_cast<const Bytef*>(bytes.constData()), uInt(bytes.size())));
        size += bytes.size();
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.constData()));
        z.avail_in = uInt(bytes.size());
        // A completely filled buffer means deflate may hold more output, so it is called again
        // until some room is left over.
        do {
            z.next_out = reinterpret_cast<Bytef*>(out.data());
            z.avail_out = uInt(out.size());
            deflate(&z, flush);
            const qint64 n = out.size() - z.avail_out;
            packed += n;
            // Once a write has failed ok stays false, yet the loop runs on so that deflateEnd is
            // still reached.
            ok = ok && f.write(out.constData(), n) == n;
        } while (z.avail_out == 0);
    };
    feed(p.head, Z_NO_FLUSH);
    // the body many times over, in pieces of about a megabyte
    const qint64 perPiece = std::max<qint64>(1, (1 << 20) / std::max<qsizetype>(1, p.body.size()));
    const QByteArray piece = p.body.repeated(perPiece);
    qint64 left = p.times;
    for (; left >= perPiece; left -= perPiece)
        feed(piece, Z_NO_FLUSH);
    feed(p.body.repeated(left), Z_NO_FLUSH);
    feed(p.tail, Z_FINISH);
    deflateEnd(&z);
    w.crc = crc;
    w.size = quint32(size);
    w.packed = quint32(packed);
    // Zip's plain size fields have 32 bits, and their highest value is reserved for the 64-bit
    // extension.
    return ok && size < 0xffffffffLL;
}

} // namespace

QByteArray xmlPart(const QByteArray& body)
{
    return QByteArray(R"X(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)X") + body;
}

// Gives the workbook and its relationships only. The caller adds xl/worksheets/sheet1.xml, and
// xl/sharedStrings.xml when withSharedTexts is set, since the relationships point to them.
QList<Part> xlsxFrame(bool withSharedTexts)
{
    QByteArray rels = R"X(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">
        <Relationship Id="r1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/sheet1.xml"/>)X";
    if (withSharedTexts)
        rels += R"X(<Relationship Id="r2" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings" Target="sharedStrings.xml"/>)X";
    rels += "</Relationships>";
    return {
        {"xl/workbook.xml", xmlPart(R"X(<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">
            <sheets><sheet name="S" sheetId="1" r:id="r1"/></sheets></workbook>)X")},
        {"xl/_rels/workbook.xml.rels", xmlPart(rels)},
    };
}

// Ends inside the open sheetData element: rows go next, then worksheetTail.
QByteArray worksheetHead()
{
    return xmlPart(R"X(<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData>)X");
}

QByteArray worksheetTail()
{
    return "</sheetData></worksheet>";
}

// OpenDocument wants this part first in the zip and uncompressed, so it belongs at the head of
// writeZip's stored parts. It is plain text and gets no XML declaration.
Part odsType()
{
    return {"mimetype", "application/vnd.oasis.opendocument.spreadsheet"};
}

// Leaves the table open for rows, which odsContentTail closes.
QByteArray odsContentHead()
{
    return xmlPart(R"X(<office:document-content
        xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
        xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"
        xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0"><office:body><office:spreadsheet>
        <table:table table:name="S">)X");
}

QByteArray odsContentTail()
{
    return "</table:table></office:spreadsheet></office:body></office:document-content>";
}

bool writeZip(const QString& path, const QList<Part>& parts, const QList<LongPart>& deflated)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    QList<Written> written;
    for (const Part& p : parts) {
        Written w;
        w.name = p.first.toUtf8();
        w.crc = quint32(crc32(0, reinterpret_cast<const Bytef*>(p.second.constData()), uInt(p.second.size())));
        // A stored part takes as many bytes in the file as it has unpacked.
        w.packed = w.size = quint32(p.second.size());
        w.offset = quint32(f.pos());
        if (f.write(localHeader(w) + p.second) < 0)
            return false;
        written << w;
    }
    for (const LongPart& p : deflated) {
        Written w;
        w.name = p.name.toUtf8();
        w.method = 8;
        w.offset = quint32(f.pos());
        // Checksum and sizes are still zero here. Once the data is written, the code seeks back,
        // puts the real header over this one and returns to the end for the next part.
        const QByteArray placeholder = localHeader(w);
        if (f.write(placeholder) != placeholder.size() || !writeDeflated(f, p, w))
            return false;
        const qint64 end = f.pos();
        if (!f.seek(w.offset) || f.write(localHeader(w)) != placeholder.size() || !f.seek(end))
            return false;
        written << w;
    }
    QByteArray directory;
    for (const Written& w : std::as_const(written))
        directoryEntry(directory, w);
    QByteArray tail = directory;
    put32(tail, 0x06054b50);
    put16(tail, 0);
    put16(tail, 0);
    put16(tail, quint16(written.size()));
    put16(tail, quint16(written.size()));
    put32(tail, quint32(directory.size()));
    // Nothing of the directory has been written yet, so the current position is where it will
    // start.
    put32(tail, quint32(f.pos()));
    put16(tail, 0);
    return f.write(tail) == tail.size() && f.flush();
}

namespace {

// The shared texts as one SST record and the CONTINUE records that follow
// it: a text that does not fit goes on in the next record, after a flag
// byte of its own, as spreadsheet programs write them.
QByteArray sstRecords(const QStringList& sst)
{
    constexpr int kMax = 8224;
    QByteArray out;
    QByteArray body;
    put32(body, quint32(sst.size()));
    put32(body, quint32(sst.size()));
    quint16 type = 0x00FC;
    // The first record is the table itself; any later one is a continuation.
    const auto flush = [&] {
        record(out, type, body);
        body.clear();
        type = 0x003C;
    };
    for (const QString& t : sst) {
        // The length and flag of a text, three bytes together, must not be split between records.
        if (body.size() + 3 > kMax)
            flush();
        put16(body, quint16(t.size()));
        body.append('\x01');
        for (QChar ch : t) {
            // A character is never split either. One text of 5000 characters fills the first
            // record to 8223 bytes with 4106 of them; the other 894 follow in a record of 1789
            // bytes, flag included.
            if (body.size() + 2 > kMax) {
                flush();
                body.append('\x01');
            }
            put16(body, ch.unicode());
        }
    }
    flush();
    return out;
}

} // namespace

// Returns false when the file cannot be written or when miniStream is asked for and the stream is
// too large for it.
bool writeXls(const QString& path, const QList<XlsSheet>& sheets, const XlsOptions& options)
{
    // shared texts
    QStringList sst;
    // Maps each distinct text to its place in the shared list, numbered by first appearance; the
    // cell records refer to that number.
    QHash<QString, int> sstIndex;
    for (const XlsSheet& s : sheets)
        for (const XlsCell& c : s.cells)
            if (c.value.typeId() == QMetaType::QString && !sstIndex.contains(c.value.toString())) {
                sstIndex.insert(c.value.toString(), int(sst.size()));
                sst << c.value.toString();
            }
    const quint16 version = options.biff5 ? 0x0500 : 0x0600;
    const auto bofOf = [&](quint16 kind) {
        QByteArray b = bof(kind);
        qToLittleEndian<quint16>(version, b.data());
        return b;
    };

    // the sheets' own streams, placed after the globals
    QList<QByteArray> sheetStreams;
    for (const XlsSheet& s : sheets) {
        QByteArray b;
        record(b, 0x0809, bofOf(0x0010));
        int lastRow = 0, lastCol = 0;
        for (const XlsCell& c : s.cells) {
            // The record wants the end of the used area, one past the last cell: a cell at row 4,
            // column 2 gives 5 and 3. An empty sheet gives 0 and 0.
            lastRow = std::max(lastRow, c.row + 1);
            lastCol = std::max(lastCol, c.col + 1);
        }
        QByteArray dim;
        put32(dim, 0);
        put32(dim, quint32(lastRow));
        put16(dim, 0);
        put16(dim, quint16(lastCol));
        put16(dim, 0);
        record(b, 0x0200, dim);
        for (const XlsCell& c : s.cells) {
            QByteArray body;
            put16(body, quint16(c.row));
            put16(body, quint16(c.col));
            // These index the 17 style records written in globals, so the two places must change
            // together.
            put16(body, c.date ? 16 : 15);
            if (c.value.typeId() == QMetaType::QString) {
                put32(body, quint32(sstIndex.value(c.value.toString())));
                record(b, 0x00FD, body);
            } else {
                const double v = c.value.toDouble();
                char raw[8];
                std::memcpy(raw, &v, 8);
                body.append(raw, 8);
                record(b, 0x0203, body);
            }
        }
        for (const XlsRecord& r : s.records)
            record(b, r.type, r.body);
        record(b, 0x000A, {});
        sheetStreams << b;
    }

    const QByteArray sstPart = sstRecords(sst);
    // Called twice, first with zeros to learn the size and then with the real offsets, so its
    // length must depend on nothing else.
    auto globals = [&](const QList<quint32>& sheetOffsets) {
        QByteArray g;
        record(g, 0x0809, bofOf(0x0005));
        QByteArray cp;
        put16(cp, 1200);
        record(g, 0x0042, cp);
        for (int i = 0; i < 17; ++i) { // style records 0-14, 15 general cells, 16 dates
            QByteArray xf(20, '\0');
            // Record 16 differs from record 15 only in this number format, which is what makes a
            // cell a date.
            qToLittleEndian<quint16>(i == 16 ? 14 : 0, xf.data() + 2);
            qToLittleEndian<quint16>(i < 15 ? 0xFFF5 : 0x0001, xf.data() + 4);
            record(g, 0x00E0, xf);
        }
        for (const XlsRecord& r : options.globals)
            record(g, r.type, r.body);
        for (int i = 0; i < sheets.size(); ++i) {
            QByteArray bs;
            put32(bs, sheetOffsets.value(i));
            bs.append('\0');
            bs.append('\0');
            // Counts characters, not bytes, in a single byte; the UTF-16 form below takes two
            // bytes for each.
            bs.append(char(sheets[i].name.size()));
            if (options.biff5) {
                bs += sheets[i].name.toLatin1();
            } else {
                bs.append('\x01');
                putUtf16(bs, sheets[i].name);
            }
            record(g, 0x0085, bs);
        }
        if (!options.biff5)
            g += sstPart;
        record(g, 0x000A, {});
        return g;
    };
    // the globals' size does not depend on the offsets: lay out once, then fill in
    QList<quint32> offsets;
    // The first sheet starts where the globals end. With globals of 1000 bytes and sheets of 300
    // and 200, the offsets are 1000 and 1300.
    quint32 at = quint32(globals(QList<quint32>(sheets.size(), 0)).size());
    for (const QByteArray& s : sheetStreams) {
        offsets << at;
        at += quint32(s.size());
    }
    QByteArray stream = globals(offsets);
    for (const QByteArray& s : sheetStreams)
        stream += s;
    // A compound file keeps any stream below 4096 bytes in the mini stream, so a short workbook is
    // padded to that size unless the mini stream is wanted. Taken before the padding below, this
    // is the length the directory states.
    const quint32 streamSize = quint32(options.miniStream ? stream.size() : std::max<qsizetype>(stream.size(), 4096));
    const quint32 endOfChain = 0xFFFFFFFE, freeSect = 0xFFFFFFFF;
    const QString streamName = options.biff5 ? QStringLiteral("Book") : QStringLiteral("Workbook");

    // The sectors: the table of sectors, the sectors listing the rest of
    // that table, the directory, then the data (the workbook stream, or the
    // mini stream that holds a small one and its table of mini sectors).
    QByteArray data;
    int streamSectors = 0, miniFatSectors = 0;
    if (options.miniStream) {
        if (stream.size() >= 4096)
            return false;
        const int minis = int((stream.size() + 63) / 64);
        QByteArray miniFat;
        // Each entry names the next mini sector: 200 bytes take four of them, giving 1, 2, 3 and
        // the end mark.
        for (int i = 0; i < minis; ++i)
            put32(miniFat, i + 1 < minis ? quint32(i + 1) : endOfChain);
        while (miniFat.size() % 512)
            put32(miniFat, freeSect);
        miniFatSectors = int(miniFat.size() / 512);
        stream.append(QByteArray(minis * 64 - stream.size(), '\0'));
        // The table comes before the mini stream; streamStart and the chains below count on this
        // order.
        data = miniFat + stream;
        streamSectors = int((stream.size() + 511) / 512);
    } else {
        stream.append(QByteArray(qsizetype(streamSize) - stream.size(), '\0'));
        streamSectors = int((stream.size() + 511) / 512);
        data = stream;
    }
    data.append(QByteArray(qsizetype(streamSectors + miniFatSectors) * 512 - data.size(), '\0'));
    const int dataSectors = streamSectors + miniFatSectors;
    int fatSectors = 1, difatSectors = 0;
    // The sector table also covers its own sectors, so its size is found by repeating until it
    // settles. With 127 data sectors the total is 129, one table sector of 128 entries is too few,
    // and with two the total of 130 fits. The header lists 109 table sectors; each further listing
    // sector holds 127 more and a link.
    for (;;) {
        const int total = fatSectors + difatSectors + 1 + dataSectors;
        const int needFat = (total + 127) / 128;
        const int needDifat = needFat > 109 ? (needFat - 109 + 126) / 127 : 0;
        if (needFat == fatSectors && needDifat == difatSectors)
            break;
        fatSectors = needFat;
        difatSectors = needDifat;
    }
    const quint32 dirSector = quint32(fatSectors + difatSectors);
    const quint32 firstData = dirSector + 1;

    // The header fills exactly 512 bytes and is not counted as a sector: sector 0 starts right
    // after it.
    QByteArray header;
    header += QByteArray::fromHex("d0cf11e0a1b11ae1");
    header += QByteArray(16, '\0');
    put16(header, 0x003E);
    put16(header, 0x0003);
    put16(header, 0xFFFE);
    put16(header, 9);
    put16(header, 6);
    header += QByteArray(6, '\0');
    put32(header, 0);
    put32(header, quint32(fatSectors));
    put32(header, dirSector);
    put32(header, 0);
    put32(header, 4096);
    put32(header, miniFatSectors ? firstData : endOfChain);
    put32(header, quint32(miniFatSectors));
    put32(header, difatSectors ? quint32(fatSectors) : endOfChain);
    put32(header, quint32(difatSectors));
    // The table sectors come first in the file, so their numbers are simply 0, 1, 2 and so on.
    for (int i = 0; i < 109; ++i)
        put32(header, i < fatSectors ? quint32(i) : freeSect);

    QByteArray difat;
    for (int d = 0; d < difatSectors; ++d) {
        for (int k = 0; k < 127; ++k) {
            // Goes on where the header's 109 entries stop: the second listing sector starts at
            // 236.
            const int fat = 109 + d * 127 + k;
            put32(difat, fat < fatSectors ? quint32(fat) : freeSect);
        }
        put32(difat, d + 1 < difatSectors ? quint32(fatSectors + d + 1) : endOfChain);
    }

    // Entry n describes sector n, so the entries must be appended in the order the sectors are
    // laid out.
    QByteArray fat;
    for (int i = 0; i < fatSectors; ++i)
        put32(fat, 0xFFFFFFFD);
    for (int i = 0; i < difatSectors; ++i)
        put32(fat, 0xFFFFFFFC);
    put32(fat, endOfChain); // the directory
    // Appends a run of neighbouring sectors: first 3 and count 3 give 4, 5 and the end mark. The
    // caller must have filled the table exactly up to first.
    const auto chainOf = [&](quint32 first, int count) {
        for (int i = 0; i < count; ++i)
            put32(fat, i + 1 < count ? first + quint32(i) + 1 : endOfChain);
    };
    if (miniFatSectors)
        chainOf(firstData, miniFatSectors);
    chainOf(firstData + quint32(miniFatSectors), streamSectors);
    while (fat.size() < qsizetype(fatSectors) * 512)
        put32(fat, freeSect);

    // Makes a directory entry of 128 bytes, so the four below fill one sector. The name has 64
    // bytes including its closing zero, which the stated length counts too: Workbook gives 18.
    auto entry = [](const QString& name, quint8 type, quint32 child, quint32 start, quint32 size) {
        QByteArray e;
        putUtf16(e, name);
        e.append(QByteArray(64 - e.size(), '\0'));
        put16(e, quint16(name.isEmpty() ? 0 : (name.size() + 1) * 2));
        e.append(char(type));
        e.append(char(1));
        put32(e, 0xFFFFFFFF);
        put32(e, 0xFFFFFFFF);
        put32(e, child);
        e.append(QByteArray(16 + 4 + 16, '\0'));
        put32(e, start);
        put32(e, size);
        put32(e, 0);
        return e;
    };
    const quint32 streamStart = firstData + quint32(miniFatSectors);
    QByteArray dir;
    // The root entry's child is entry 1, the workbook stream. The root also owns the mini stream,
    // so its start and size are set only in that case.
    dir += entry(QStringLiteral("Root Entry"), 5, 1, options.miniStream ? streamStart : endOfChain,
                 options.miniStream ? quint32(streamSectors * 512) : 0);
    // In the mini stream the start counts mini sectors, and the workbook begins at the first one.
    dir += entry(streamName, 2, 0xFFFFFFFF, options.miniStream ? 0 : streamStart, streamSize);
    dir += entry(QString(), 0, 0xFFFFFFFF, 0, 0);
    dir += entry(QString(), 0, 0xFFFFFFFF, 0, 0);

    // This order must match the sector numbers given out above.
    return writeFile(path, header + fat + difat + dir + data);
}

} // namespace qz::office::testing
