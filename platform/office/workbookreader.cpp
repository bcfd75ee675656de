// The entry of the workbook readers: the kind of a file from its first
// bytes, then the reader of that kind; a limit the file goes past becomes
// the caller's refusal.
#include "platform/office/workbookreader.h"

#include "platform/office/odsreader.h"
#include "platform/office/sheetcells.h"
#include "platform/office/xlsreader.h"
#include "platform/office/xlsxreader.h"

#include <QFile>
#include <QFileInfo>

#include <new>

namespace qz::office {

namespace {

enum class Kind { None, Xlsx, Ods, Xls };

Kind sniff(const QString& path, const ReadLimits& limits)
{
    const QFileInfo info(path);
    if (!info.isFile())
        return Kind::None;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return Kind::None;
    if (f.size() > limits.maxFileBytes)
        detail::refuseFileSize(limits.maxFileBytes);
    // 200 bytes reach past the OpenDocument type: a 30-byte zip entry header, the 8-byte name
    // "mimetype" and the 46-byte type end at byte 84. A file shorter than a signature matches
    // none.
    const QByteArray head = f.read(200);
    if (head.startsWith(QByteArray::fromHex("d0cf11e0a1b11ae1")))
        return Kind::Xls;
    if (!head.startsWith("PK\x03\x04"))
        return Kind::None;
    // an OpenDocument package names its type in the first, stored part
    if (head.contains("application/vnd.oasis.opendocument.spreadsheet"))
        return Kind::Ods;
    // Any other zip package goes to the .xlsx reader, and its open() decides whether there is
    // something to read.
    return Kind::Xlsx;
}

// Runs a read; a limit gone past gives nothing and its message.
template <typename Result, typename Read>
Result guarded(QString* refusal, Read read)
{
    // Emptied first, so a string reused from an earlier call does not keep its old message.
    if (refusal)
        refusal->clear();
    // bad_alloc is a std::exception, so its handler has to stand before the general one, which
    // ends the read without a message.
    try {
        return read();
    } catch (const detail::LimitExceeded& e) {
        if (refusal)
            *refusal = e.message();
    } catch (const std::bad_alloc&) {
        if (refusal)
            *refusal = QStringLiteral("内存不足，文件没有读入。");
    } catch (const std::exception&) {
    }
    return Result();
}

} // namespace

QStringList sheetNames(const QString& path, const ReadLimits& limits, QString* refusal)
{
    // sniff() runs inside the guarded read, so an exception from the file size check is handled
    // like one from a reader.
    return guarded<QStringList>(refusal, [&]() -> QStringList {
        switch (sniff(path, limits)) {
        case Kind::Xlsx: {
            detail::XlsxBook book(limits);
            return book.open(path) ? book.names() : QStringList();
        }
        case Kind::Ods: {
            detail::OdsBook book(limits);
            if (!book.open(path))
                return {};
            return book.names().value_or(QStringList());
        }
        case Kind::Xls: {
            detail::XlsBook book(limits);
            // Names need no shared texts, so false leaves that list unread.
            return book.open(path, false) ? book.names() : QStringList();
        }
        case Kind::None: break;
        }
        return {};
    });
}

std::optional<SheetData> readSheet(const QString& path, int index, const ReadLimits& limits, QString* refusal)
{
    return guarded<std::optional<SheetData>>(refusal, [&]() -> std::optional<SheetData> {
        switch (sniff(path, limits)) {
        case Kind::Xlsx: {
            detail::XlsxBook book(limits);
            return book.open(path) ? book.read(index) : std::nullopt;
        }
        case Kind::Ods: {
            detail::OdsBook book(limits);
            return book.open(path) ? book.read(index) : std::nullopt;
        }
        case Kind::Xls: {
            detail::XlsBook book(limits);
            // true loads the shared texts: cells that use them hold only a position in the list.
            return book.open(path, true) ? book.read(index) : std::nullopt;
        }
        case Kind::None: break;
        }
        return std::nullopt;
    });
}

} // namespace qz::office
