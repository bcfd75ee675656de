#pragma once
// The zip package of an .xlsx or .ods workbook, read from its file: the
// directory once, and each part unpacked as it is read, never held whole.
#include "platform/office/workbookreader.h"

#include <QFile>
#include <QHash>
#include <QIODevice>
#include <QString>

#include <memory>

namespace qz::office::detail {

class ZipPackage;

// One part, unpacked as it is read. Its data ends early when the part is
// damaged (its checksum or size differs from the directory's) or when the
// parts read from its package go past the limit of unpacked bytes; state()
// then tells which.
class PartReader : public QIODevice {
public:
    enum class State { Reading, Done, Damaged, OverLimit };
    ~PartReader() override;
    State state() const { return m_state; }
    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override;

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    friend class ZipPackage;
    struct Stream;
    PartReader(ZipPackage& package, const QString& path, qint64 dataOffset, qint64 packedSize, qint64 size,
               quint32 crc, bool deflated);
    qint64 fail(State s);

    ZipPackage& m_package;
    QFile m_file;
    qint64 m_packedLeft;
    qint64 m_size;
    qint64 m_out = 0;
    quint32 m_crc;
    quint32 m_runningCrc = 0;
    bool m_deflated;
    bool m_ended = false; // the deflate stream's end was met
    std::unique_ptr<Stream> m_stream;
    State m_state = State::Reading;
};

class ZipPackage {
public:
    // Reads the package's directory; false when the file is no zip package
    // this reader can open (a spanned or 64-bit package, a damaged one).
    // Throws LimitExceeded when a part declares more unpacked bytes than
    // limits.maxUnpackedBytes.
    bool open(const QString& path, const ReadLimits& limits);

    bool has(const QString& name) const { return m_entries.contains(name); }
    // The part, to be read from its start; null when the package has none
    // of that name or its entry cannot be read.
    std::unique_ptr<PartReader> part(const QString& name);
    qint64 unpackedLimit() const { return m_limit; }

private:
    friend class PartReader;
    struct Entry {
        qint64 local = 0;
        qint64 packedSize = 0;
        qint64 size = 0;
        quint32 crc = 0;
        quint16 method = 0;
    };
    QString m_path;
    qint64 m_fileSize = 0;
    qint64 m_limit = 0;
    qint64 m_unpacked = 0; // by every part read so far
    QHash<QString, Entry> m_entries;
};

} // namespace qz::office::detail
