/*
 * Reads back the first worksheet of a written workbook: part() unpacks an entry, the shared
 * strings go into a list, then the worksheet is walked element by element. The list has to be
 * complete before that walk, because shared cells hold only a position in it.
 */
#include "xlsxread.h"

#include <QXmlStreamReader>
#include <orcus/zip_archive.hpp>
#include <orcus/zip_archive_stream.hpp>

#include <stdexcept>
#include <vector>

namespace qz::office::testing {

namespace {

// One part of the workbook's zip package; empty when the package has no such part.
QByteArray part(const orcus::zip_archive& zip, const char* name)
{
    std::vector<unsigned char> buf;
    if (!zip.read_file_entry(name, buf))
        return {};
    // the reader ends each part with a NUL for its own parsers
    while (!buf.empty() && buf.back() == 0)
        buf.pop_back();
    return QByteArray(reinterpret_cast<const char*>(buf.data()), qsizetype(buf.size()));
}

} // namespace

QMap<QString, Cell> readFirstSheet(const QString& file)
{
    const QByteArray path = file.toLocal8Bit();
    orcus::zip_archive_stream_fd stream(path.constData());
    orcus::zip_archive zip(&stream);
    zip.load();

    QStringList shared;
    QXmlStreamReader ss(part(zip, "xl/sharedStrings.xml"));
    while (!ss.atEnd())
        if (ss.readNext() == QXmlStreamReader::StartElement && ss.name() == u"t")
            shared << ss.readElementText();

    QMap<QString, Cell> cells;
    QXmlStreamReader x(part(zip, "xl/worksheets/sheet1.xml"));
    QString ref, type;
    while (!x.atEnd()) {
        if (x.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (x.name() == u"c") {
            ref = x.attributes().value("r").toString();
            type = x.attributes().value("t").toString();
            // Entered before its value is seen, so a cell without one still appears, with empty
            // text.
            cells[ref] = Cell{};
        } else if (x.name() == u"t" && type == "inlineStr") {
            cells[ref].text = x.readElementText();
        } else if (x.name() == u"v") {
            const QString v = x.readElementText();
            // With type "s" a v of 2 picks the third shared text; a position past the list gives
            // an empty one.
            if (type == "s")
                cells[ref].text = shared.value(v.toInt());
            else
                cells[ref] = Cell{v, type.isEmpty() || type == "n"};
        }
    }
    // A missing worksheet part ends here too, since empty data is no complete XML document.
    if (x.hasError())
        throw std::runtime_error(x.errorString().toStdString());
    return cells;
}

} // namespace qz::office::testing
