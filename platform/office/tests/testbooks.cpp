#include "testbooks.h"

#include <QFile>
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

bool writeZip(const QString& path, const QList<Part>& parts)
{
    QByteArray out, directory;
    for (const Part& p : parts) {
        const QByteArray name = p.first.toUtf8();
        const quint32 crc = quint32(crc32(0, reinterpret_cast<const Bytef*>(p.second.constData()), uInt(p.second.size())));
        const quint32 offset = quint32(out.size());
        put32(out, 0x04034b50);
        put16(out, 20);
        put16(out, 0x0800); // names in UTF-8
        put16(out, 0);      // stored
        put16(out, 0);
        put16(out, 0);
        put32(out, crc);
        put32(out, quint32(p.second.size()));
        put32(out, quint32(p.second.size()));
        put16(out, quint16(name.size()));
        put16(out, 0);
        out += name;
        out += p.second;

        put32(directory, 0x02014b50);
        put16(directory, 20);
        put16(directory, 20);
        put16(directory, 0x0800);
        put16(directory, 0);
        put16(directory, 0);
        put16(directory, 0);
        put32(directory, crc);
        put32(directory, quint32(p.second.size()));
        put32(directory, quint32(p.second.size()));
        put16(directory, quint16(name.size()));
        put16(directory, 0);
        put16(directory, 0);
        put16(directory, 0);
        put16(directory, 0);
        put32(directory, 0);
        put32(directory, offset);
        directory += name;
    }
    const quint32 dirOffset = quint32(out.size());
    out += directory;
    put32(out, 0x06054b50);
    put16(out, 0);
    put16(out, 0);
    put16(out, quint16(parts.size()));
    put16(out, quint16(parts.size()));
    put32(out, quint32(directory.size()));
    put32(out, dirOffset);
    put16(out, 0);
    return writeFile(path, out);
}

bool writeXls(const QString& path, const QList<XlsSheet>& sheets)
{
    // shared texts
    QStringList sst;
    for (const XlsSheet& s : sheets)
        for (const XlsCell& c : s.cells)
            if (c.value.typeId() == QMetaType::QString && !sst.contains(c.value.toString()))
                sst << c.value.toString();

    // the sheets' own streams, placed after the globals
    QList<QByteArray> sheetStreams;
    for (const XlsSheet& s : sheets) {
        QByteArray b;
        record(b, 0x0809, bof(0x0010));
        int lastRow = 0, lastCol = 0;
        for (const XlsCell& c : s.cells) {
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
            put16(body, c.date ? 16 : 15);
            if (c.value.typeId() == QMetaType::QString) {
                put32(body, quint32(sst.indexOf(c.value.toString())));
                record(b, 0x00FD, body);
            } else {
                const double v = c.value.toDouble();
                char raw[8];
                std::memcpy(raw, &v, 8);
                body.append(raw, 8);
                record(b, 0x0203, body);
            }
        }
        record(b, 0x000A, {});
        sheetStreams << b;
    }

    auto globals = [&](const QList<quint32>& sheetOffsets) {
        QByteArray g;
        record(g, 0x0809, bof(0x0005));
        QByteArray cp;
        put16(cp, 1200);
        record(g, 0x0042, cp);
        for (int i = 0; i < 17; ++i) { // style records 0-14, 15 general cells, 16 dates
            QByteArray xf(20, '\0');
            qToLittleEndian<quint16>(i == 16 ? 14 : 0, xf.data() + 2);
            qToLittleEndian<quint16>(i < 15 ? 0xFFF5 : 0x0001, xf.data() + 4);
            record(g, 0x00E0, xf);
        }
        for (int i = 0; i < sheets.size(); ++i) {
            QByteArray bs;
            put32(bs, sheetOffsets.value(i));
            bs.append('\0');
            bs.append('\0');
            bs.append(char(sheets[i].name.size()));
            bs.append('\x01');
            putUtf16(bs, sheets[i].name);
            record(g, 0x0085, bs);
        }
        QByteArray s;
        put32(s, quint32(sst.size()));
        put32(s, quint32(sst.size()));
        for (const QString& t : sst) {
            put16(s, quint16(t.size()));
            s.append('\x01');
            putUtf16(s, t);
        }
        record(g, 0x00FC, s);
        record(g, 0x000A, {});
        return g;
    };
    // the globals' size does not depend on the offsets: lay out once, then fill in
    QList<quint32> offsets;
    quint32 at = quint32(globals(QList<quint32>(sheets.size(), 0)).size());
    for (const QByteArray& s : sheetStreams) {
        offsets << at;
        at += quint32(s.size());
    }
    QByteArray stream = globals(offsets);
    for (const QByteArray& s : sheetStreams)
        stream += s;
    if (stream.size() < 4096) // kept out of the small-stream area
        stream.append(QByteArray(4096 - stream.size(), '\0'));
    const int streamSectors = int((stream.size() + 511) / 512);
    stream.append(QByteArray(streamSectors * 512 - stream.size(), '\0'));
    const quint32 streamSize = quint32(stream.size());

    // compound file: header, one FAT sector (0), one directory sector (1), the stream (2...)
    const quint32 endOfChain = 0xFFFFFFFE, freeSect = 0xFFFFFFFF;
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
    put32(header, 1); // FAT sectors
    put32(header, 1); // first directory sector
    put32(header, 0);
    put32(header, 4096);
    put32(header, endOfChain);
    put32(header, 0);
    put32(header, endOfChain);
    put32(header, 0);
    put32(header, 0); // the FAT is sector 0
    for (int i = 1; i < 109; ++i)
        put32(header, freeSect);

    QByteArray fat;
    put32(fat, 0xFFFFFFFD);
    put32(fat, endOfChain);
    for (int i = 0; i < streamSectors; ++i)
        put32(fat, i + 1 < streamSectors ? quint32(3 + i) : endOfChain);
    while (fat.size() < 512)
        put32(fat, freeSect);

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
    QByteArray dir;
    dir += entry(QStringLiteral("Root Entry"), 5, 1, endOfChain, 0);
    dir += entry(QStringLiteral("Workbook"), 2, 0xFFFFFFFF, 2, streamSize);
    dir += entry(QString(), 0, 0xFFFFFFFF, 0, 0);
    dir += entry(QString(), 0, 0xFFFFFFFF, 0, 0);

    return writeFile(path, header + fat + dir + stream);
}

} // namespace qz::office::testing
