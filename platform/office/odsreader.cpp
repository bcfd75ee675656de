/*
 * Reads sheets from the content.xml of an OpenDocument spreadsheet as a forward-only XML stream.
 * After open has succeeded, names and read each start a new pass over the part. In read, column
 * widths are gathered before the table that uses them, readTable walks rows and columns, readRow
 * turns a row into cells with repeat counts, and readText collects a paragraph. Each has to leave
 * the reader on the end tag of its element, since the caller's loop counts on it. Exceeded text
 * and count limits end the pass by a throw.
 */
#include "platform/office/odsreader.h"

#include "platform/office/xmlpart.h"

#include <QHash>

#include <cmath>

namespace qz::office::detail {

namespace {

const QString kTableNs = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:table:1.0");
const QString kOfficeNs = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:office:1.0");
const QString kTextNs = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:text:1.0");
const QString kStyleNs = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:style:1.0");
const QString kContent = QStringLiteral("content.xml");

constexpr int kMaxSheets = 65536;
constexpr int kMaxColumnStyles = 65536;
// A repeat count larger than any sheet.
constexpr qint64 kMaxRepeat = qint64(1) << 30;

// A missing or unreadable count reads as 0 and becomes 1. The cap keeps one element from moving a
// position by more than kMaxRepeat, whatever number the file states.
qint64 repeatOf(const QXmlStreamAttributes& a, const char* name)
{
    return std::clamp<qint64>(a.value(kTableNs, QLatin1String(name)).toLongLong(), 1, kMaxRepeat);
}

// "2.258cm" → characters of 7 pixels at 96 dots an inch.
double lengthInChars(QStringView length)
{
    // For 2.258cm: 2.258 / 2.54 is 0.889 inch, times 96 is 85.34 pixels, over 7 is 12.19
    // characters. An unknown unit or a bad number gives 0, which SheetBuilder::setWidth ignores.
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
    // A prefix such as of: counts only when its colon stands right before the equals sign. In
    // =SUM(A1:B2) the first colon comes later, so just the equals sign goes.
    const qsizetype eq = f.indexOf(QLatin1Char('='));
    const qsizetype colon = f.indexOf(QLatin1Char(':'));
    if (colon >= 0 && eq == colon + 1)
        f = f.mid(eq + 1);
    else if (f.startsWith(QLatin1Char('=')))
        f = f.mid(1);
    QString out;
    for (qsizetype i = 0; i < f.size(); ++i) {
        const QChar ch = f[i];
        // String literals are copied whole, so a semicolon or bracket inside one is not rewritten.
        // A doubled quote reads as two literals side by side and comes out unchanged.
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
                // The last dot parts sheet from cell, so a sheet name may hold dots itself. An
                // empty sheet, as in .A1, gets no prefix; $Sheet2.C3 loses the dollar and becomes
                // Sheet2!C3.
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

} // namespace

bool OdsBook::open(const QString& path)
{
    return m_zip.open(path, m_limits) && m_zip.has(kContent);
}

std::optional<QStringList> OdsBook::names()
{
    QStringList names;
    XmlPart x(m_zip.part(kContent), m_zip.unpackedLimit());
    while (x.nextStart())
        if (x.namespaceUri() == kTableNs && x.name() == u"table") {
            if (names.size() >= kMaxSheets)
                refuseCount(QStringLiteral("工作表"), kMaxSheets);
            names << x.attributes().value(kTableNs, QLatin1String("name")).toString();
            m_budget.take(names.last());
            // Skipping the content keeps a table nested in a cell from being counted as a sheet,
            // so positions here match the index that read takes.
            x.skipElement();
        }
    if (x.hasError())
        return std::nullopt;
    return names;
}

std::optional<SheetData> OdsBook::read(int index)
{
    if (index < 0)
        return std::nullopt;
    // Filled as the pass goes: the format places automatic styles ahead of the body, so widths are
    // known when the table comes.
    QHash<QString, double> columnStyles;
    std::optional<SheetData> out;
    XmlPart x(m_zip.part(kContent), m_zip.unpackedLimit());
    int table = -1;
    while (x.nextStart()) {
        if (x.namespaceUri() == kStyleNs && x.name() == u"style"
            && x.attributes().value(kStyleNs, QLatin1String("family")) == u"table-column") {
            const QString name = x.attributes().value(kStyleNs, QLatin1String("name")).toString();
            while (!x.atEnd()) {
                const auto token = x.readNext();
                if (token == QXmlStreamReader::EndElement && x.name() == u"style")
                    break;
                if (token == QXmlStreamReader::StartElement && x.name() == u"table-column-properties") {
                    if (columnStyles.size() >= kMaxColumnStyles)
                        refuseCount(QStringLiteral("列样式"), kMaxColumnStyles);
                    m_budget.take(name);
                    columnStyles.insert(name,
                                        lengthInChars(x.attributes().value(kStyleNs, QLatin1String("column-width"))));
                }
            }
        } else if (x.namespaceUri() == kTableNs && x.name() == u"table") {
            // The increment comes first, so every sheet is counted. Unwanted sheets are still
            // parsed past, which lets damage behind the wanted one show in hasError below.
            if (++table != index || out) {
                x.skipElement();
                continue;
            }
            const QString name = x.attributes().value(kTableNs, QLatin1String("name")).toString();
            m_budget.take(name);
            SheetBuilder sheet(m_limits);
            if (!readTable(x, sheet, columnStyles))
                return std::nullopt;
            out = sheet.finish(name);
        }
    }
    // read to the end: a damaged part gives no sheet
    if (x.hasError())
        return std::nullopt;
    return out;
}

// The text of a paragraph just started, its spans, spaces, tabs and line
// breaks included, notes left out. Leaves the reader on the paragraph's end.
void OdsBook::readText(XmlPart& x, QString& text)
{
    const int cellMax = m_budget.cellMax();
    // Checks before adding, so text never grows past cellMax even by one piece.
    const auto append = [&](QStringView piece) {
        if (text.size() + piece.size() > cellMax)
            refuseCellText(cellMax);
        text += piece;
    };
    // Starts at 1 for the paragraph already open. skipElement consumes its own end tag, so only
    // elements that are entered, such as spans, raise the depth.
    int depth = 1;
    while (depth > 0 && !x.atEnd()) {
        const auto token = x.readNext();
        if (token == QXmlStreamReader::Characters) {
            append(x.text());
        } else if (token == QXmlStreamReader::StartElement) {
            if (x.namespaceUri() == kTextNs && x.name() == u"s") {
                const auto c = x.attributes().value(kTextNs, QLatin1String("c"));
                // A missing, zero or unreadable count gives one space, and 1000 is the most a
                // single element adds.
                append(QString(std::clamp(c.isEmpty() ? 1 : c.toInt(), 1, 1000), QLatin1Char(' ')));
                x.skipElement();
            } else if (x.namespaceUri() == kTextNs && x.name() == u"tab") {
                append(u"\t");
                x.skipElement();
            } else if (x.namespaceUri() == kTextNs && x.name() == u"line-break") {
                append(u"\n");
                x.skipElement();
            } else if (x.namespaceUri() == kOfficeNs && x.name() == u"annotation") {
                x.skipElement();
            } else {
                ++depth;
            }
        } else if (token == QXmlStreamReader::EndElement) {
            --depth;
        }
    }
}

bool OdsBook::readTable(XmlPart& x, SheetBuilder& sheet, const QHash<QString, double>& columnStyles)
{
    // Positions in the sheet as the file counts them. They advance by the full repeat even where
    // nothing is stored, or later cells would land too far up or left.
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
            const qint64 repeat = repeatOf(a, "number-columns-repeated");
            const double width = columnStyles.value(a.value(kTableNs, QLatin1String("style-name")).toString());
            // Bounded by maxCols, as a trailing column element may repeat far beyond the used
            // area.
            for (qint64 c = column; c < column + repeat && c < m_limits.maxCols; ++c)
                sheet.setWidth(c, width);
            column += repeat;
            x.skipElement();
        } else if (inTable && x.name() == u"table-row") {
            const qint64 repeat = repeatOf(a, "number-rows-repeated");
            QVector<OdsCell> cells;
            // Decided once, for the first of the repeated rows. A row that is not kept is still
            // read, because only content in it, not empty filler, makes the sheet truncated.
            const bool kept = row < m_limits.maxRows && !sheet.full();
            bool holds = false;
            if (!readRow(x, cells, kept, &holds))
                return false;
            if (m_rowCut || (!kept && holds))
                sheet.markTruncated();
            // A repeated row is written out once per repetition. An empty one leaves at the first
            // turn, so long filler costs nothing, and the limits are tested again for each row
            // because add fills the sheet meanwhile.
            for (qint64 r = row; r < row + repeat; ++r) {
                if (cells.isEmpty())
                    break;
                if (r >= m_limits.maxRows || sheet.full()) {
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
                        // The corners are inclusive: a cell at row 4 with a rowSpan of 2 ends at
                        // row 5.
                        if (c.rowSpan > 1 || c.colSpan > 1)
                            sheet.addMerge(r, k, r + c.rowSpan - 1, k + c.colSpan - 1);
                    }
                }
            }
            row += repeat;
        } else if (inTable && x.name() == u"table") {
            x.skipElement(); // a table inside a cell's frame
        } else if (x.namespaceUri() == kOfficeNs && x.name() == u"forms") {
            x.skipElement();
        } else {
            ++depth; // column and row groups, header rows and columns
        }
    }
    return !x.hasError();
}

// The cells of a row that hold something, each with its column. A row the
// sheet does not keep (!kept) is read through and gives no cells; holds
// tells whether it had any.
bool OdsBook::readRow(XmlPart& x, QVector<OdsCell>& cells, bool kept, bool* holds)
{
    // holds is written in this branch alone, so the caller sets it to false beforehand.
    if (!kept) {
        *holds = x.skipElementFinding([](const XmlPart& e) {
            const auto a = e.attributes();
            return (e.namespaceUri() == kTextNs && (e.name() == u"p" || e.name() == u"h"))
                   || a.hasAttribute(kOfficeNs, QLatin1String("value-type"))
                   || a.hasAttribute(kTableNs, QLatin1String("formula"));
        });
        return !x.hasError();
    }
    const int cellMax = m_budget.cellMax();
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
        const qint64 repeat = repeatOf(a, "number-columns-repeated");
        const bool covered = x.name() == u"covered-table-cell";
        const QString type = a.value(kOfficeNs, QLatin1String("value-type")).toString();
        QString formula = a.value(kTableNs, QLatin1String("formula")).toString();
        if (!formula.isEmpty())
            formula = odsFormula(formula);
        const qint64 rowSpan = std::clamp<qint64>(a.value(kTableNs, QLatin1String("number-rows-spanned")).toLongLong(), 1, kMaxRepeat);
        const qint64 colSpan = std::clamp<qint64>(a.value(kTableNs, QLatin1String("number-columns-spanned")).toLongLong(), 1, kMaxRepeat);
        QString text;
        QStringList paragraphs;
        qsizetype length = 0;
        // Reads up to the cell's own end tag. Child elements are either taken by readText or
        // skipped whole, so a cell of a nested table cannot end the loop early.
        while (!x.atEnd()) {
            const auto t = x.readNext();
            if (t == QXmlStreamReader::EndElement && x.namespaceUri() == kTableNs
                && (x.name() == u"table-cell" || x.name() == u"covered-table-cell"))
                break;
            if (t != QXmlStreamReader::StartElement)
                continue;
            if (x.namespaceUri() == kTextNs && (x.name() == u"p" || x.name() == u"h")) {
                QString p;
                readText(x, p);
                // the paragraphs of a cell are one text, a line each
                length += p.size() + (paragraphs.isEmpty() ? 0 : 1);
                // readText bounds one paragraph; this bounds the joined text with its line breaks:
                // paragraphs of 3 and 4 characters count as 8.
                if (length > cellMax)
                    refuseCellText(cellMax);
                paragraphs << p;
            } else {
                x.skipElement(); // notes, frames, drawings
            }
        }
        // The stored value goes before the displayed paragraphs: a float shown as 1,234.50 with
        // value 1234.5 gives 1234.5. A date keeps its first ten characters, which drops a time.
        // Types without a branch, time among them, fall back to the paragraphs. A covered cell
        // lies under a merge, so its text is dropped, though a formula is still kept.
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
        // An empty cell adds nothing and only moves col on, so wide filler is cheap. A merged cell
        // is recorded even without text, because readTable takes the merge from it.
        if (!text.isEmpty() || !formula.isEmpty() || rowSpan > 1 || colSpan > 1) {
            if (col < m_limits.maxCols) {
                // counted once, however often the cell repeats
                m_budget.take(text);
                m_budget.take(formula);
                // The cap bounds the work yet still lets the cell reach past the edge: with
                // maxCols 100, a repeat of 5000 at column 60 becomes 100, and readTable stops at
                // column 100 and marks the sheet truncated.
                cells.append(OdsCell{col, std::min<qint64>(repeat, m_limits.maxCols), text, formula, rowSpan, colSpan});
            } else {
                m_rowCut = true;
            }
        }
        col += repeat;
    }
    return !x.hasError();
}

} // namespace qz::office::detail
