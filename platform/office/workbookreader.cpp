#include "platform/office/workbookreader.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QXmlStreamReader>
#include <freexl.h>
#include <orcus/zip_archive.hpp>
#include <orcus/zip_archive_stream.hpp>

#include <cmath>
#include <cstdio>
#include <memory>

namespace qz::office {

QString SheetData::text(int row, int col) const
{
    if (row < 0 || row >= rows() || col < 0 || col >= cols())
        return {};
    return cells[row][col];
}

QString SheetData::formula(int row, int col) const
{
    if (row < 0 || row >= formulas.size() || col < 0 || col >= formulas[row].size())
        return {};
    return formulas[row][col];
}

QString plainNumber(double value)
{
    if (!std::isfinite(value))
        return {};
    if (value == 0)
        return QStringLiteral("0");
    // 15 significant digits: d.dddddddddddddde±x
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.14e", value);
    QString s = QString::fromLatin1(buf);
    const bool negative = s.startsWith(QLatin1Char('-'));
    if (negative)
        s.remove(0, 1);
    const qsizetype e = s.indexOf(QLatin1Char('e'));
    int exponent = s.mid(e + 1).toInt();
    QString digits = s.left(e);
    digits.remove(QLatin1Char('.'));
    while (digits.size() > 1 && digits.endsWith(QLatin1Char('0')))
        digits.chop(1);
    QString out;
    if (exponent < 0) {
        out = QStringLiteral("0.") + QString(-exponent - 1, QLatin1Char('0')) + digits;
    } else if (digits.size() <= exponent + 1) {
        out = digits + QString(exponent + 1 - digits.size(), QLatin1Char('0'));
    } else {
        out = digits.left(exponent + 1) + QLatin1Char('.') + digits.mid(exponent + 1);
    }
    return negative ? QLatin1Char('-') + out : out;
}

namespace {

// ---------------------------------------------------------------- cells

// Gathers the cells of one sheet as they are read and lays them out as a
// rectangle, keeping within the limits.
class SheetBuilder {
public:
    explicit SheetBuilder(const ReadLimits& limits) : m_limits(limits) {}

    void add(qint64 row, qint64 col, const QString& text, const QString& formula = {})
    {
        if (text.isEmpty() && formula.isEmpty())
            return;
        if (row < 0 || col < 0 || row >= m_limits.maxRows || col >= m_limits.maxCols
            || m_entries.size() >= m_limits.maxCells) {
            m_truncated = true;
            return;
        }
        m_entries.append(Entry{int(row), int(col), text, formula});
        m_lastRow = std::max(m_lastRow, int(row));
        m_lastCol = std::max(m_lastCol, int(col));
    }

    void setWidth(qint64 col, double chars)
    {
        if (col < 0 || col >= m_limits.maxCols || !(chars > 0) || !std::isfinite(chars))
            return;
        if (m_widths.size() <= col)
            m_widths.resize(col + 1);
        m_widths[col] = chars;
    }

    void addMerge(qint64 r1, qint64 c1, qint64 r2, qint64 c2)
    {
        if (r1 < 0 || c1 < 0 || r2 < r1 || c2 < c1 || r1 >= m_limits.maxRows || c1 >= m_limits.maxCols)
            return;
        if (m_merges.size() >= 100000) {
            m_truncated = true;
            return;
        }
        m_merges.append(CellRange{int(r1), int(c1), int(std::min<qint64>(r2, m_limits.maxRows - 1)),
                                  int(std::min<qint64>(c2, m_limits.maxCols - 1))});
    }

    void markTruncated() { m_truncated = true; }

    SheetData finish(const QString& name)
    {
        SheetData s;
        s.name = name;
        s.merges = m_merges;
        s.columnWidths = m_widths;
        s.truncated = m_truncated;
        int lastRow = m_lastRow, lastCol = m_lastCol;
        for (const CellRange& m : std::as_const(m_merges)) {
            lastRow = std::max(lastRow, m.lastRow);
            lastCol = std::max(lastCol, m.lastCol);
        }
        const int cols = lastCol + 1;
        int rows = lastRow + 1;
        if (cols > 0 && qint64(rows) * cols > m_limits.maxCells) {
            rows = int(m_limits.maxCells / cols);
            s.truncated = true;
        }
        if (rows <= 0 || cols <= 0)
            return s;
        s.cells = QVector<QVector<QString>>(rows, QVector<QString>(cols));
        s.formulas = s.cells;
        for (const Entry& e : std::as_const(m_entries)) {
            if (e.row >= rows)
                continue;
            s.cells[e.row][e.col] = e.text;
            s.formulas[e.row][e.col] = e.formula;
        }
        return s;
    }

private:
    struct Entry {
        int row;
        int col;
        QString text;
        QString formula;
    };
    ReadLimits m_limits;
    QVector<Entry> m_entries;
    QVector<CellRange> m_merges;
    QVector<double> m_widths;
    int m_lastRow = -1;
    int m_lastCol = -1;
    bool m_truncated = false;
};

// "AB12" → row 11, column 27; false when it is not a cell reference.
bool parseCellRef(QStringView ref, qint64* row, qint64* col)
{
    qsizetype i = 0;
    qint64 c = 0;
    while (i < ref.size() && ref[i] == QLatin1Char('$'))
        ++i;
    const qsizetype letters = i;
    while (i < ref.size() && ref[i].isLetter() && ref[i].unicode() < 128) {
        c = c * 26 + (ref[i].toUpper().unicode() - 'A' + 1);
        if (c > 1'000'000)
            return false;
        ++i;
    }
    if (i == letters)
        return false;
    if (i < ref.size() && ref[i] == QLatin1Char('$'))
        ++i;
    bool ok = false;
    const qint64 r = ref.mid(i).toLongLong(&ok);
    if (!ok || r < 1 || ref.mid(i).startsWith(QLatin1Char('+')))
        return false;
    *row = r - 1;
    *col = c - 1;
    return true;
}

QString columnLetters(qint64 col)
{
    QString s;
    for (qint64 c = col + 1; c > 0; c = (c - 1) / 26)
        s.prepend(QChar(char16_t('A' + (c - 1) % 26)));
    return s;
}

bool parseRange(QStringView ref, qint64* r1, qint64* c1, qint64* r2, qint64* c2)
{
    const qsizetype colon = ref.indexOf(QLatin1Char(':'));
    if (colon < 0) {
        if (!parseCellRef(ref, r1, c1))
            return false;
        *r2 = *r1;
        *c2 = *c1;
        return true;
    }
    return parseCellRef(ref.left(colon), r1, c1) && parseCellRef(ref.mid(colon + 1), r2, c2);
}

// Day number of a spreadsheet date as yyyy-MM-dd (the time of day left out).
QString serialDate(double serial, bool date1904)
{
    if (!(serial >= 0) || serial >= 2958466)
        return plainNumber(serial);
    const qint64 days = qint64(std::floor(serial));
    QDate d;
    if (date1904)
        d = QDate(1904, 1, 1).addDays(days);
    else if (days >= 61)
        d = QDate(1899, 12, 30).addDays(days);
    else if (days == 60)
        return QStringLiteral("1900-02-29"); // the day the 1900 calendar counts and the year lacks
    else
        d = QDate(1899, 12, 31).addDays(days);
    return d.toString(QStringLiteral("yyyy-MM-dd"));
}

// A number stored as text ("1234.5599999999999", "1E-3") in the plain form.
QString plainNumberText(const QString& stored)
{
    bool ok = false;
    const double v = stored.trimmed().toDouble(&ok);
    return ok ? plainNumber(v) : stored;
}

// ---------------------------------------------------------------- zipped packages

quint32 le32(const QByteArray& b, qint64 at)
{
    const auto* p = reinterpret_cast<const uchar*>(b.constData() + at);
    return quint32(p[0]) | quint32(p[1]) << 8 | quint32(p[2]) << 16 | quint32(p[3]) << 24;
}

quint16 le16(const QByteArray& b, qint64 at)
{
    const auto* p = reinterpret_cast<const uchar*>(b.constData() + at);
    return quint16(p[0] | p[1] << 8);
}

// A zipped workbook held in memory. Before any part is unpacked, the sizes
// its directory and its local headers declare are checked against the limit,
// so a small file cannot unpack into a huge buffer.
class Package {
public:
    bool open(QByteArray bytes, const ReadLimits& limits)
    {
        m_bytes = std::move(bytes);
        m_limit = limits.maxPartBytes;
        if (!scanDirectory())
            return false;
        try {
            m_stream = std::make_unique<orcus::zip_archive_stream_blob>(
                reinterpret_cast<const uint8_t*>(m_bytes.constData()), std::size_t(m_bytes.size()));
            m_zip = std::make_unique<orcus::zip_archive>(m_stream.get());
            m_zip->load();
        } catch (const std::exception&) {
            m_zip.reset();
            return false;
        }
        return true;
    }

    bool has(const QString& name) const { return m_sizes.contains(name); }

    // The unpacked part; nothing when it is missing, too large or damaged.
    std::optional<QByteArray> part(const QString& name) const
    {
        if (!m_zip || !m_sizes.contains(name))
            return std::nullopt;
        std::vector<unsigned char> buf;
        try {
            const QByteArray utf8 = name.toUtf8();
            if (!m_zip->read_file_entry(std::string_view(utf8.constData(), std::size_t(utf8.size())), buf))
                return std::nullopt;
        } catch (const std::exception&) {
            return std::nullopt;
        }
        // the zip reader ends each part with a NUL of its own
        while (!buf.empty() && buf.back() == 0)
            buf.pop_back();
        return QByteArray(reinterpret_cast<const char*>(buf.data()), qsizetype(buf.size()));
    }

private:
    bool scanDirectory()
    {
        const qint64 n = m_bytes.size();
        if (n < 22)
            return false;
        qint64 end = -1;
        for (qint64 at = n - 22; at >= 0 && at >= n - 22 - 65535; --at)
            if (le32(m_bytes, at) == 0x06054b50) {
                end = at;
                break;
            }
        if (end < 0)
            return false;
        const quint16 count = le16(m_bytes, end + 10);
        qint64 at = le32(m_bytes, end + 16);
        for (int i = 0; i < count; ++i) {
            if (at < 0 || at + 46 > n || le32(m_bytes, at) != 0x02014b50)
                return false;
            const quint32 size = le32(m_bytes, at + 24);
            const quint16 nameLen = le16(m_bytes, at + 28);
            const quint16 extraLen = le16(m_bytes, at + 30);
            const quint16 commentLen = le16(m_bytes, at + 32);
            const qint64 local = le32(m_bytes, at + 42);
            if (at + 46 + nameLen > n || local + 30 > n || le32(m_bytes, local) != 0x04034b50)
                return false;
            const quint32 localSize = le32(m_bytes, local + 22);
            if (qint64(size) > m_limit || qint64(localSize) > m_limit || size == 0xffffffffu)
                return false;
            m_sizes.insert(QString::fromUtf8(m_bytes.constData() + at + 46, nameLen), size);
            at += 46 + nameLen + extraLen + commentLen;
        }
        return true;
    }

    QByteArray m_bytes;
    qint64 m_limit = 0;
    QHash<QString, quint32> m_sizes;
    std::unique_ptr<orcus::zip_archive_stream_blob> m_stream;
    std::unique_ptr<orcus::zip_archive> m_zip;
};

// ---------------------------------------------------------------- .xlsx

const QString kRelNs = QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships");

// "_x000D_" and the like: characters the format cannot hold as they are.
QString decodeEscapes(const QString& s)
{
    if (!s.contains(QLatin1String("_x")))
        return s;
    static const QRegularExpression escape(QStringLiteral("_x([0-9A-Fa-f]{4})_"));
    QString out;
    qsizetype from = 0;
    for (auto it = escape.globalMatch(s); it.hasNext();) {
        const auto m = it.next();
        out += QStringView(s).mid(from, m.capturedStart() - from);
        out += QChar(char16_t(m.capturedView(1).toUShort(nullptr, 16)));
        from = m.capturedEnd();
    }
    out += QStringView(s).mid(from);
    return out;
}

// Resolves a relationship's target against the folder of the part that names it.
QString resolveTarget(const QString& sourcePart, const QString& target)
{
    if (target.startsWith(QLatin1Char('/')))
        return QDir::cleanPath(target.mid(1));
    const qsizetype slash = sourcePart.lastIndexOf(QLatin1Char('/'));
    const QString folder = slash < 0 ? QString() : sourcePart.left(slash + 1);
    return QDir::cleanPath(folder + target);
}

QString relsPartOf(const QString& part)
{
    const qsizetype slash = part.lastIndexOf(QLatin1Char('/'));
    return part.left(slash + 1) + QStringLiteral("_rels/") + part.mid(slash + 1) + QStringLiteral(".rels");
}

struct Relationship {
    QString type;
    QString target;
};

QHash<QString, Relationship> readRelationships(const Package& zip, const QString& part)
{
    QHash<QString, Relationship> rels;
    const auto xml = zip.part(relsPartOf(part));
    if (!xml)
        return rels;
    QXmlStreamReader x(*xml);
    while (!x.atEnd())
        if (x.readNext() == QXmlStreamReader::StartElement && x.name() == u"Relationship") {
            const auto a = x.attributes();
            if (a.value(QLatin1String("TargetMode")) == u"External")
                continue;
            rels.insert(a.value(QLatin1String("Id")).toString(),
                        Relationship{a.value(QLatin1String("Type")).toString(),
                                     resolveTarget(part, a.value(QLatin1String("Target")).toString())});
        }
    return rels;
}

// The text of the element just started: the <t> pieces it holds, phonetic
// guides left out. Leaves the reader on the element's end.
QString readRichText(QXmlStreamReader& x)
{
    QString text;
    int phonetic = 0;
    int depth = 1;
    while (depth > 0 && !x.atEnd()) {
        const auto token = x.readNext();
        if (token == QXmlStreamReader::StartElement) {
            if (x.name() == u"rPh") {
                ++phonetic;
                ++depth;
            } else if (x.name() == u"t") {
                const QString t = x.readElementText(QXmlStreamReader::IncludeChildElements);
                if (!phonetic)
                    text += t;
            } else {
                ++depth;
            }
        } else if (token == QXmlStreamReader::EndElement) {
            if (x.name() == u"rPh")
                --phonetic;
            --depth;
        }
    }
    return decodeEscapes(text);
}

bool isDateFormatCode(QString code)
{
    // the first section only, literal texts and colours left out
    QString plain;
    bool quoted = false;
    for (qsizetype i = 0; i < code.size(); ++i) {
        const QChar ch = code[i];
        if (quoted) {
            quoted = ch != QLatin1Char('"');
            continue;
        }
        if (ch == QLatin1Char('"')) {
            quoted = true;
        } else if (ch == QLatin1Char('\\') || ch == QLatin1Char('_') || ch == QLatin1Char('*')) {
            ++i;
        } else if (ch == QLatin1Char('[')) {
            const qsizetype close = code.indexOf(QLatin1Char(']'), i);
            if (close < 0)
                break;
            i = close;
        } else if (ch == QLatin1Char(';')) {
            break;
        } else {
            plain += ch.toLower();
        }
    }
    return plain.contains(QLatin1Char('y')) || plain.contains(QLatin1Char('d')) || plain.contains(QStringLiteral("mmm"));
}

bool isBuiltinDateFormat(int id)
{
    return (id >= 14 && id <= 17) || id == 22 || (id >= 27 && id <= 31) || id == 36 || (id >= 50 && id <= 58);
}

class XlsxBook {
public:
    bool open(QByteArray bytes, const ReadLimits& limits)
    {
        m_limits = limits;
        if (!m_zip.open(std::move(bytes), limits))
            return false;
        // the workbook part, from the package's own relationships
        m_workbookPart = QStringLiteral("xl/workbook.xml");
        for (const Relationship& r : readRelationships(m_zip, QString()))
            if (r.type.endsWith(QLatin1String("/officeDocument")))
                m_workbookPart = r.target;
        const auto xml = m_zip.part(m_workbookPart);
        if (!xml)
            return false;
        const auto rels = readRelationships(m_zip, m_workbookPart);
        QXmlStreamReader x(*xml);
        while (!x.atEnd()) {
            if (x.readNext() != QXmlStreamReader::StartElement)
                continue;
            const auto a = x.attributes();
            if (x.name() == u"workbookPr") {
                const auto v = a.value(QLatin1String("date1904"));
                m_date1904 = v == u"1" || v == u"true";
            } else if (x.name() == u"sheet") {
                m_names << a.value(QLatin1String("name")).toString();
                m_sheetParts << rels.value(a.value(kRelNs, QLatin1String("id")).toString()).target;
            }
        }
        if (x.hasError())
            return false;
        for (const Relationship& r : rels) {
            if (r.type.endsWith(QLatin1String("/sharedStrings")))
                m_sharedPart = r.target;
            else if (r.type.endsWith(QLatin1String("/styles")))
                m_stylesPart = r.target;
        }
        return true;
    }

    QStringList names() const { return m_names; }

    std::optional<SheetData> read(int index)
    {
        if (index < 0 || index >= m_names.size())
            return std::nullopt;
        if (!readSharedStrings() || !readStyles())
            return std::nullopt;
        const auto xml = m_zip.part(m_sheetParts[index]);
        if (!xml)
            return std::nullopt;
        SheetBuilder sheet(m_limits);
        QXmlStreamReader x(*xml);
        qint64 row = -1;
        qint64 col = -1;
        struct Master {
            QString text;
            qint64 row, col;
        };
        QHash<QString, Master> shared;
        while (!x.atEnd()) {
            if (x.readNext() != QXmlStreamReader::StartElement)
                continue;
            const auto a = x.attributes();
            if (x.name() == u"col") {
                const qint64 first = a.value(QLatin1String("min")).toLongLong();
                const qint64 last = std::min<qint64>(a.value(QLatin1String("max")).toLongLong(), m_limits.maxCols);
                const double width = a.value(QLatin1String("width")).toDouble();
                for (qint64 c = first; c >= 1 && c <= last; ++c)
                    sheet.setWidth(c - 1, width);
            } else if (x.name() == u"row") {
                bool ok = false;
                const qint64 r = a.value(QLatin1String("r")).toLongLong(&ok);
                row = ok ? r - 1 : row + 1;
                col = -1;
            } else if (x.name() == u"c") {
                qint64 r = row, c = col + 1;
                const auto ref = a.value(QLatin1String("r"));
                if (!ref.isEmpty() && !parseCellRef(ref, &r, &c))
                    return std::nullopt;
                row = r;
                col = c;
                const QString type = a.value(QLatin1String("t")).toString();
                const int style = a.value(QLatin1String("s")).toInt();
                QString value, formula, inlineText;
                bool hasValue = false;
                while (!x.atEnd()) {
                    const auto token = x.readNext();
                    if (token == QXmlStreamReader::EndElement && x.name() == u"c")
                        break;
                    if (token != QXmlStreamReader::StartElement)
                        continue;
                    if (x.name() == u"v") {
                        value = x.readElementText(QXmlStreamReader::IncludeChildElements);
                        hasValue = true;
                    } else if (x.name() == u"is") {
                        inlineText = readRichText(x);
                    } else if (x.name() == u"f") {
                        const auto fa = x.attributes();
                        const QString fType = fa.value(QLatin1String("t")).toString();
                        const QString si = fa.value(QLatin1String("si")).toString();
                        formula = decodeEscapes(x.readElementText(QXmlStreamReader::IncludeChildElements));
                        if (fType == u"shared" && !si.isEmpty()) {
                            if (!formula.isEmpty())
                                shared.insert(si, Master{formula, r, c});
                            else if (shared.contains(si)) {
                                const Master& m = shared[si];
                                formula = shiftFormula(m.text, r - m.row, c - m.col);
                            }
                        } else if (fType == u"dataTable") {
                            formula.clear();
                        }
                    }
                }
                sheet.add(r, c, cellText(type, style, value, hasValue, inlineText), formula);
            } else if (x.name() == u"mergeCell") {
                qint64 r1, c1, r2, c2;
                if (parseRange(a.value(QLatin1String("ref")), &r1, &c1, &r2, &c2))
                    sheet.addMerge(r1, c1, r2, c2);
            }
        }
        if (x.hasError())
            return std::nullopt;
        return sheet.finish(m_names[index]);
    }

    // A shared formula written once for a block: the master's relative
    // references moved by the cell's distance from the master.
    static QString shiftFormula(const QString& f, qint64 dRow, qint64 dCol)
    {
        static const QRegularExpression ref(QStringLiteral("(\\$?)([A-Za-z]{1,3})(\\$?)([0-9]+)"));
        QString out;
        qsizetype i = 0;
        while (i < f.size()) {
            const QChar ch = f[i];
            if (ch == QLatin1Char('"') || ch == QLatin1Char('\'')) {
                const qsizetype close = f.indexOf(ch, i + 1);
                const qsizetype end = close < 0 ? f.size() : close + 1;
                out += QStringView(f).mid(i, end - i);
                i = end;
                continue;
            }
            const bool boundary = i == 0 || !(f[i - 1].isLetterOrNumber() || f[i - 1] == QLatin1Char('_')
                                              || f[i - 1] == QLatin1Char('.'));
            const auto m = boundary ? ref.match(f, i, QRegularExpression::NormalMatch,
                                                QRegularExpression::AnchorAtOffsetMatchOption)
                                    : QRegularExpressionMatch();
            const qsizetype after = m.hasMatch() ? m.capturedEnd() : -1;
            const bool isRef = m.hasMatch()
                               && (after >= f.size()
                                   || !(f[after].isLetterOrNumber() || f[after] == QLatin1Char('_')
                                        || f[after] == QLatin1Char('(') || f[after] == QLatin1Char('.')));
            if (!isRef) {
                out += ch;
                ++i;
                continue;
            }
            qint64 r = 0, c = 0;
            parseCellRef(QString(m.captured(2) + m.captured(4)), &r, &c);
            if (m.captured(1).isEmpty())
                c += dCol;
            if (m.captured(3).isEmpty())
                r += dRow;
            if (r < 0 || c < 0) {
                out += QStringLiteral("#REF!");
            } else {
                out += m.captured(1) + columnLetters(c) + m.captured(3) + QString::number(r + 1);
            }
            i = after;
        }
        return out;
    }

private:
    QString cellText(const QString& type, int style, const QString& value, bool hasValue, const QString& inlineText) const
    {
        if (type == u"inlineStr")
            return inlineText;
        if (!hasValue)
            return {};
        if (type == u"s") {
            bool ok = false;
            const int i = value.toInt(&ok);
            return ok && i >= 0 && i < m_shared.size() ? m_shared[i] : QString();
        }
        if (type == u"str")
            return decodeEscapes(value);
        if (type == u"e")
            return value;
        if (type == u"b")
            return value.trimmed() == u"1" ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
        if (type == u"d")
            return value.left(10);
        bool ok = false;
        const double v = value.trimmed().toDouble(&ok);
        if (!ok)
            return value;
        if (style >= 0 && style < m_dateStyles.size() && m_dateStyles[style])
            return serialDate(v, m_date1904);
        return plainNumber(v);
    }

    bool readSharedStrings()
    {
        if (m_sharedRead)
            return true;
        m_sharedRead = true;
        if (m_sharedPart.isEmpty())
            return true;
        const auto xml = m_zip.part(m_sharedPart);
        if (!xml)
            return false;
        QXmlStreamReader x(*xml);
        while (!x.atEnd())
            if (x.readNext() == QXmlStreamReader::StartElement && x.name() == u"si")
                m_shared << readRichText(x);
        return !x.hasError();
    }

    bool readStyles()
    {
        if (m_stylesRead)
            return true;
        m_stylesRead = true;
        if (m_stylesPart.isEmpty())
            return true;
        const auto xml = m_zip.part(m_stylesPart);
        if (!xml)
            return false;
        QHash<int, bool> customDate;
        bool inCellXfs = false;
        QXmlStreamReader x(*xml);
        while (!x.atEnd()) {
            const auto token = x.readNext();
            if (token == QXmlStreamReader::EndElement && x.name() == u"cellXfs")
                inCellXfs = false;
            if (token != QXmlStreamReader::StartElement)
                continue;
            const auto a = x.attributes();
            if (x.name() == u"numFmt") {
                customDate.insert(a.value(QLatin1String("numFmtId")).toInt(),
                                  isDateFormatCode(a.value(QLatin1String("formatCode")).toString()));
            } else if (x.name() == u"cellXfs") {
                inCellXfs = true;
            } else if (x.name() == u"xf" && inCellXfs) {
                const int id = a.value(QLatin1String("numFmtId")).toInt();
                m_dateStyles << (customDate.contains(id) ? customDate.value(id) : isBuiltinDateFormat(id));
            }
        }
        return !x.hasError();
    }

    ReadLimits m_limits;
    Package m_zip;
    QString m_workbookPart;
    QString m_sharedPart;
    QString m_stylesPart;
    QStringList m_names;
    QStringList m_sheetParts;
    QStringList m_shared;
    QVector<bool> m_dateStyles;
    bool m_date1904 = false;
    bool m_sharedRead = false;
    bool m_stylesRead = false;
};

// ---------------------------------------------------------------- .ods

const QString kTableNs = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:table:1.0");
const QString kOfficeNs = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:office:1.0");
const QString kTextNs = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:text:1.0");
const QString kStyleNs = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:style:1.0");

// "2.258cm" → characters of 7 pixels at 96 dots an inch.
double lengthInChars(QStringView length)
{
    static const struct {
        const char* unit;
        double perInch;
    } units[] = {{"cm", 2.54}, {"mm", 25.4}, {"in", 1}, {"pt", 72}, {"pc", 6}, {"px", 96}};
    for (const auto& u : units)
        if (length.endsWith(QLatin1String(u.unit))) {
            bool ok = false;
            const double v = length.chopped(2).toDouble(&ok);
            return ok ? std::round(v / u.perInch * 96.0 / 7.0 * 100.0) / 100.0 : 0;
        }
    return 0;
}

// "of:=SUM([.A1:.B2];[Sheet2.C3])" → "SUM(A1:B2,Sheet2!C3)".
QString odsFormula(const QString& stored)
{
    QString f = stored;
    const qsizetype eq = f.indexOf(QLatin1Char('='));
    const qsizetype colon = f.indexOf(QLatin1Char(':'));
    if (colon >= 0 && eq == colon + 1)
        f = f.mid(eq + 1);
    else if (f.startsWith(QLatin1Char('=')))
        f = f.mid(1);
    QString out;
    for (qsizetype i = 0; i < f.size(); ++i) {
        const QChar ch = f[i];
        if (ch == QLatin1Char('"')) {
            const qsizetype close = f.indexOf(ch, i + 1);
            const qsizetype end = close < 0 ? f.size() : close + 1;
            out += QStringView(f).mid(i, end - i);
            i = end - 1;
        } else if (ch == QLatin1Char('[')) {
            const qsizetype close = f.indexOf(QLatin1Char(']'), i);
            if (close < 0) {
                out += QStringView(f).mid(i);
                break;
            }
            QStringList parts;
            for (QString p : f.mid(i + 1, close - i - 1).split(QLatin1Char(':'))) {
                const qsizetype dot = p.lastIndexOf(QLatin1Char('.'));
                QString sheet = dot < 0 ? QString() : p.left(dot);
                const QString cell = dot < 0 ? p : p.mid(dot + 1);
                if (sheet.startsWith(QLatin1Char('$')))
                    sheet.remove(0, 1);
                parts << (sheet.isEmpty() ? cell : sheet + QLatin1Char('!') + cell);
            }
            out += parts.join(QLatin1Char(':'));
            i = close;
        } else if (ch == QLatin1Char(';')) {
            out += QLatin1Char(',');
        } else {
            out += ch;
        }
    }
    return out;
}

// The text of a paragraph just started, its spans, spaces, tabs and line
// breaks included, notes left out. Leaves the reader on the paragraph's end.
void readOdsText(QXmlStreamReader& x, QString& text)
{
    int depth = 1;
    while (depth > 0 && !x.atEnd()) {
        const auto token = x.readNext();
        if (token == QXmlStreamReader::Characters) {
            text += x.text();
        } else if (token == QXmlStreamReader::StartElement) {
            if (x.namespaceUri() == kTextNs && x.name() == u"s") {
                const auto c = x.attributes().value(kTextNs, QLatin1String("c"));
                text += QString(std::clamp(c.isEmpty() ? 1 : c.toInt(), 1, 1000), QLatin1Char(' '));
                x.skipCurrentElement();
            } else if (x.namespaceUri() == kTextNs && x.name() == u"tab") {
                text += QLatin1Char('\t');
                x.skipCurrentElement();
            } else if (x.namespaceUri() == kTextNs && x.name() == u"line-break") {
                text += QLatin1Char('\n');
                x.skipCurrentElement();
            } else if (x.namespaceUri() == kOfficeNs && x.name() == u"annotation") {
                x.skipCurrentElement();
            } else {
                ++depth;
            }
        } else if (token == QXmlStreamReader::EndElement) {
            --depth;
        }
    }
}

class OdsBook {
public:
    bool open(QByteArray bytes, const ReadLimits& limits)
    {
        m_limits = limits;
        if (!m_zip.open(std::move(bytes), limits))
            return false;
        m_content = m_zip.part(QStringLiteral("content.xml"));
        if (!m_content)
            return false;
        QXmlStreamReader x(*m_content);
        while (!x.atEnd())
            if (x.readNext() == QXmlStreamReader::StartElement && x.namespaceUri() == kTableNs && x.name() == u"table") {
                m_names << x.attributes().value(kTableNs, QLatin1String("name")).toString();
                x.skipCurrentElement();
            }
        return !x.hasError();
    }

    QStringList names() const { return m_names; }

    std::optional<SheetData> read(int index)
    {
        if (index < 0 || index >= m_names.size())
            return std::nullopt;
        QHash<QString, double> columnStyles;
        QXmlStreamReader x(*m_content);
        int table = -1;
        while (!x.atEnd()) {
            if (x.readNext() != QXmlStreamReader::StartElement)
                continue;
            if (x.namespaceUri() == kStyleNs && x.name() == u"style"
                && x.attributes().value(kStyleNs, QLatin1String("family")) == u"table-column") {
                const QString name = x.attributes().value(kStyleNs, QLatin1String("name")).toString();
                while (!x.atEnd()) {
                    const auto token = x.readNext();
                    if (token == QXmlStreamReader::EndElement && x.name() == u"style")
                        break;
                    if (token == QXmlStreamReader::StartElement && x.name() == u"table-column-properties")
                        columnStyles.insert(name, lengthInChars(x.attributes().value(kStyleNs, QLatin1String("column-width"))));
                }
            } else if (x.namespaceUri() == kTableNs && x.name() == u"table") {
                if (++table != index) {
                    x.skipCurrentElement();
                    continue;
                }
                SheetBuilder sheet(m_limits);
                if (!readTable(x, sheet, columnStyles))
                    return std::nullopt;
                return sheet.finish(m_names[index]);
            }
        }
        return std::nullopt;
    }

private:
    struct OdsCell {
        qint64 col;
        qint64 repeat;
        QString text;
        QString formula;
        qint64 rowSpan;
        qint64 colSpan;
    };

    bool readTable(QXmlStreamReader& x, SheetBuilder& sheet, const QHash<QString, double>& columnStyles)
    {
        qint64 row = 0;
        qint64 column = 0;
        int depth = 1;
        while (depth > 0 && !x.atEnd()) {
            const auto token = x.readNext();
            if (token == QXmlStreamReader::EndElement) {
                --depth;
                continue;
            }
            if (token != QXmlStreamReader::StartElement)
                continue;
            const auto a = x.attributes();
            const bool inTable = x.namespaceUri() == kTableNs;
            if (inTable && x.name() == u"table-column") {
                const qint64 repeat = std::max<qint64>(1, a.value(kTableNs, QLatin1String("number-columns-repeated")).toLongLong());
                const double width = columnStyles.value(a.value(kTableNs, QLatin1String("style-name")).toString());
                for (qint64 c = column; c < column + repeat && c < m_limits.maxCols; ++c)
                    sheet.setWidth(c, width);
                column += repeat;
                x.skipCurrentElement();
            } else if (inTable && x.name() == u"table-row") {
                const qint64 repeat = std::max<qint64>(1, a.value(kTableNs, QLatin1String("number-rows-repeated")).toLongLong());
                QVector<OdsCell> cells;
                if (!readRow(x, cells))
                    return false;
                if (m_rowCut)
                    sheet.markTruncated();
                for (qint64 r = row; r < row + repeat; ++r) {
                    if (cells.isEmpty())
                        break;
                    if (r >= m_limits.maxRows) {
                        sheet.markTruncated();
                        break;
                    }
                    for (const OdsCell& c : std::as_const(cells)) {
                        for (qint64 k = c.col; k < c.col + c.repeat; ++k) {
                            if (k >= m_limits.maxCols) {
                                sheet.markTruncated();
                                break;
                            }
                            sheet.add(r, k, c.text, c.formula);
                            if (c.rowSpan > 1 || c.colSpan > 1)
                                sheet.addMerge(r, k, r + c.rowSpan - 1, k + c.colSpan - 1);
                        }
                    }
                }
                row += repeat;
            } else if (inTable && x.name() == u"table") {
                x.skipCurrentElement(); // a table inside a cell's frame
            } else if (x.namespaceUri() == kOfficeNs && x.name() == u"forms") {
                x.skipCurrentElement();
            } else {
                ++depth; // column and row groups, header rows and columns
            }
        }
        return !x.hasError();
    }

    // The cells of a row that hold something, each with its column.
    bool readRow(QXmlStreamReader& x, QVector<OdsCell>& cells)
    {
        qint64 col = 0;
        while (!x.atEnd()) {
            const auto token = x.readNext();
            if (token == QXmlStreamReader::EndElement && x.namespaceUri() == kTableNs && x.name() == u"table-row")
                break;
            if (token != QXmlStreamReader::StartElement)
                continue;
            if (x.namespaceUri() != kTableNs || (x.name() != u"table-cell" && x.name() != u"covered-table-cell"))
                continue;
            const auto a = x.attributes();
            const qint64 repeat = std::max<qint64>(1, a.value(kTableNs, QLatin1String("number-columns-repeated")).toLongLong());
            const bool covered = x.name() == u"covered-table-cell";
            const QString type = a.value(kOfficeNs, QLatin1String("value-type")).toString();
            QString formula = a.value(kTableNs, QLatin1String("formula")).toString();
            if (!formula.isEmpty())
                formula = odsFormula(formula);
            const qint64 rowSpan = std::max<qint64>(1, a.value(kTableNs, QLatin1String("number-rows-spanned")).toLongLong());
            const qint64 colSpan = std::max<qint64>(1, a.value(kTableNs, QLatin1String("number-columns-spanned")).toLongLong());
            QString text;
            QStringList paragraphs;
            while (!x.atEnd()) {
                const auto t = x.readNext();
                if (t == QXmlStreamReader::EndElement && x.namespaceUri() == kTableNs
                    && (x.name() == u"table-cell" || x.name() == u"covered-table-cell"))
                    break;
                if (t != QXmlStreamReader::StartElement)
                    continue;
                if (x.namespaceUri() == kTextNs && (x.name() == u"p" || x.name() == u"h")) {
                    QString p;
                    readOdsText(x, p);
                    paragraphs << p;
                } else {
                    x.skipCurrentElement(); // notes, frames, drawings
                }
            }
            if (covered)
                text.clear();
            else if (type == u"float" || type == u"percentage" || type == u"currency")
                text = plainNumberText(a.value(kOfficeNs, QLatin1String("value")).toString());
            else if (type == u"date")
                text = a.value(kOfficeNs, QLatin1String("date-value")).left(10).toString();
            else if (type == u"boolean")
                text = a.value(kOfficeNs, QLatin1String("boolean-value")) == u"true" ? QStringLiteral("TRUE")
                                                                                      : QStringLiteral("FALSE");
            else if (type == u"string" && a.hasAttribute(kOfficeNs, QLatin1String("string-value")))
                text = a.value(kOfficeNs, QLatin1String("string-value")).toString();
            else
                text = paragraphs.join(QLatin1Char('\n'));
            if (!text.isEmpty() || !formula.isEmpty() || rowSpan > 1 || colSpan > 1) {
                if (col < m_limits.maxCols)
                    cells.append(OdsCell{col, std::min<qint64>(repeat, m_limits.maxCols), text, formula, rowSpan, colSpan});
                else
                    m_rowCut = true;
            }
            col += repeat;
        }
        return !x.hasError();
    }

    ReadLimits m_limits;
    Package m_zip;
    std::optional<QByteArray> m_content;
    bool m_rowCut = false;
    QStringList m_names;
};

// ---------------------------------------------------------------- .xls

class XlsBook {
public:
    ~XlsBook()
    {
        if (m_handle)
            freexl_close(m_handle);
    }

    bool open(const QString& path, bool withCells)
    {
        const QByteArray name = QFile::encodeName(path);
        const int rc = withCells ? freexl_open(name.constData(), &m_handle) : freexl_open_info(name.constData(), &m_handle);
        if (rc != FREEXL_OK) {
            if (m_handle)
                freexl_close(m_handle);
            m_handle = nullptr;
            return false;
        }
        unsigned int count = 0;
        if (freexl_get_info(m_handle, FREEXL_BIFF_SHEET_COUNT, &count) != FREEXL_OK)
            return false;
        for (unsigned int i = 0; i < count && i < 65535; ++i) {
            const char* sheetName = nullptr;
            if (freexl_get_worksheet_name(m_handle, (unsigned short)i, &sheetName) != FREEXL_OK)
                return false;
            m_names << QString::fromUtf8(sheetName ? sheetName : "");
        }
        return true;
    }

    QStringList names() const { return m_names; }

    std::optional<SheetData> read(int index, const ReadLimits& limits)
    {
        if (index < 0 || index >= m_names.size() || freexl_select_active_worksheet(m_handle, (unsigned short)index) != FREEXL_OK)
            return std::nullopt;
        unsigned int rows = 0;
        unsigned short cols = 0;
        if (freexl_worksheet_dimensions(m_handle, &rows, &cols) != FREEXL_OK)
            return std::nullopt;
        SheetBuilder sheet(limits);
        if (rows > unsigned(limits.maxRows) || cols > limits.maxCols)
            sheet.markTruncated();
        for (unsigned int r = 0; r < rows && r < unsigned(limits.maxRows); ++r)
            for (unsigned short c = 0; c < cols && c < limits.maxCols; ++c) {
                FreeXL_CellValue v;
                if (freexl_get_cell_value(m_handle, r, c, &v) != FREEXL_OK)
                    continue;
                QString text;
                switch (v.type) {
                case FREEXL_CELL_INT: text = QString::number(v.value.int_value); break;
                case FREEXL_CELL_DOUBLE: text = plainNumber(v.value.double_value); break;
                case FREEXL_CELL_TEXT:
                case FREEXL_CELL_SST_TEXT:
                case FREEXL_CELL_TIME: text = QString::fromUtf8(v.value.text_value); break;
                case FREEXL_CELL_DATE:
                case FREEXL_CELL_DATETIME: text = QString::fromUtf8(v.value.text_value).left(10); break;
                default: break;
                }
                sheet.add(r, c, text);
            }
        return sheet.finish(m_names[index]);
    }

private:
    const void* m_handle = nullptr;
    QStringList m_names;
};

// ---------------------------------------------------------------- kinds of file

enum class Kind { None, Xlsx, Ods, Xls };

// The file's kind from its first bytes and, for a zip package, its parts;
// the bytes of a zip package are handed back to be opened.
Kind sniff(const QString& path, const ReadLimits& limits, QByteArray* bytes)
{
    QFile f(path);
    if (!QFileInfo(path).isFile() || f.size() > limits.maxFileBytes || !f.open(QIODevice::ReadOnly))
        return Kind::None;
    const QByteArray head = f.peek(8);
    if (head == QByteArray::fromHex("d0cf11e0a1b11ae1"))
        return Kind::Xls;
    if (!head.startsWith("PK\x03\x04"))
        return Kind::None;
    *bytes = f.read(limits.maxFileBytes + 1);
    if (bytes->size() > limits.maxFileBytes)
        return Kind::None;
    // an OpenDocument package names its type in the first, stored part
    if (bytes->left(200).contains("application/vnd.oasis.opendocument.spreadsheet"))
        return Kind::Ods;
    return Kind::Xlsx;
}

} // namespace

QStringList sheetNames(const QString& path, const ReadLimits& limits)
{
    try {
        QByteArray bytes;
        switch (sniff(path, limits, &bytes)) {
        case Kind::Xlsx: {
            XlsxBook book;
            return book.open(std::move(bytes), limits) ? book.names() : QStringList();
        }
        case Kind::Ods: {
            OdsBook book;
            return book.open(std::move(bytes), limits) ? book.names() : QStringList();
        }
        case Kind::Xls: {
            XlsBook book;
            return book.open(path, false) ? book.names() : QStringList();
        }
        case Kind::None: break;
        }
    } catch (const std::exception&) {
    }
    return {};
}

std::optional<SheetData> readSheet(const QString& path, int index, const ReadLimits& limits)
{
    try {
        QByteArray bytes;
        switch (sniff(path, limits, &bytes)) {
        case Kind::Xlsx: {
            XlsxBook book;
            return book.open(std::move(bytes), limits) ? book.read(index) : std::nullopt;
        }
        case Kind::Ods: {
            OdsBook book;
            return book.open(std::move(bytes), limits) ? book.read(index) : std::nullopt;
        }
        case Kind::Xls: {
            XlsBook book;
            return book.open(path, true) ? book.read(index, limits) : std::nullopt;
        }
        case Kind::None: break;
        }
    } catch (const std::exception&) {
    }
    return std::nullopt;
}

} // namespace qz::office
