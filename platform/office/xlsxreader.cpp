/*
 * Reads one sheet at a time from an .xlsx package into a SheetData, streaming the XML. open has to
 * succeed first: it follows the package's relationships to the workbook part and notes the sheet
 * names beside their parts, and where shared texts and styles lie. read loads those two lists on
 * first need, because cells refer to both by position, then walks the sheet and hands the cells
 * within the limits to a SheetBuilder. On the way cellText turns a raw value into text and
 * shiftFormula rebuilds formulas that share one master. Texts gathered along the way are charged
 * to the common m_budget.
 */
#include "platform/office/xlsxreader.h"

#include "platform/office/xmlpart.h"

#include <QDir>
#include <QRegularExpression>

namespace qz::office::detail {

namespace {

const QString kRelNs = QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships");

// Lists a workbook keeps beside its cells (sheets, relationships, fonts,
// formats ...): more entries than this are no workbook's.
constexpr int kMaxListed = 65536;

// "_x000D_" and the like: characters the format cannot hold as they are.
QString decodeEscapes(const QString& s)
{
    // A plain search first, so a text without escapes comes back as it is and never meets the
    // regular expression.
    if (!s.contains(QLatin1String("_x")))
        return s;
    static const QRegularExpression escape(QStringLiteral("_x([0-9A-Fa-f]{4})_"));
    QString out;
    qsizetype from = 0;
    // Matches run left to right and a decoded character is not scanned again. "_x005F_x000D_"
    // gives "_" for its first seven characters and keeps "x000D_" as it stands, so the result is
    // the literal text "_x000D_".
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
    // A leading slash counts from the package root and is dropped, since part names are kept
    // without one. Any other target is relative: "worksheets/sheet1.xml" named by
    // "xl/workbook.xml" becomes "xl/worksheets/sheet1.xml".
    if (target.startsWith(QLatin1Char('/')))
        return QDir::cleanPath(target.mid(1));
    const qsizetype slash = sourcePart.lastIndexOf(QLatin1Char('/'));
    const QString folder = slash < 0 ? QString() : sourcePart.left(slash + 1);
    return QDir::cleanPath(folder + target);
}

// The part that lists another part's relationships: "xl/workbook.xml" gives
// "xl/_rels/workbook.xml.rels". An empty name stands for the package itself; no slash is found,
// both halves are empty, and the result is "_rels/.rels".
QString relsPartOf(const QString& part)
{
    const qsizetype slash = part.lastIndexOf(QLatin1Char('/'));
    return part.left(slash + 1) + QStringLiteral("_rels/") + part.mid(slash + 1) + QStringLiteral(".rels");
}

// The text of the element just started: the <t> pieces it holds, phonetic
// guides left out. Leaves the reader on the element's end.
QString readRichText(XmlPart& x, int maxChars)
{
    QString text;
    int phonetic = 0;
    // Counts the open elements, beginning with the caller's own. A <t> is left out of the count,
    // because elementText reads through its end tag.
    int depth = 1;
    while (depth > 0 && !x.atEnd()) {
        const auto token = x.readNext();
        if (token == QXmlStreamReader::StartElement) {
            if (x.name() == u"rPh") {
                ++phonetic;
                ++depth;
            } else if (x.name() == u"t") {
                const QString t = x.elementText(maxChars);
                if (!phonetic) {
                    // elementText is given the limit for one <t> at a time, so the joined length
                    // needs its own check.
                    if (text.size() + t.size() > maxChars)
                        refuseCellText(maxChars);
                    if (text.isEmpty())
                        text = t;
                    else
                        text += t;
                }
            } else {
                ++depth;
            }
        } else if (token == QXmlStreamReader::EndElement) {
            if (x.name() == u"rPh")
                --phonetic;
            --depth;
        }
    }
    // Decoding comes after the length check, so an escape counts with its seven characters as
    // written.
    return decodeEscapes(text);
}

// Reads through the element just started (a row, a cell) and tells whether
// it holds a cell's value or formula, or with looks a cell's look.
bool holdsCells(XmlPart& x, bool looks)
{
    // An element with no value, formula or (with looks) styled cell gives false, so empty rows and
    // cells beyond the limits do not mark a sheet as truncated.
    return x.skipElementFinding([looks](const XmlPart& e) {
        const QStringView n = e.name();
        return n == u"v" || n == u"is" || n == u"f"
               || (looks && n == u"c" && e.attributes().value(QLatin1String("s")).toInt() > 0);
    });
}

// Consulted for ids the styles part gives no code for; a listed code is judged by formatKind
// instead.
bool isBuiltinDateFormat(int id)
{
    return (id >= 14 && id <= 17) || id == 22 || (id >= 27 && id <= 31) || id == 36 || (id >= 50 && id <= 58);
}

// The codes of the built-in number formats every workbook knows by number.
QString builtinFormat(int id)
{
    switch (id) {
    case 1: return QStringLiteral("0");
    case 2: return QStringLiteral("0.00");
    case 3: return QStringLiteral("#,##0");
    case 4: return QStringLiteral("#,##0.00");
    case 9: return QStringLiteral("0%");
    case 10: return QStringLiteral("0.00%");
    case 11: return QStringLiteral("0.00E+00");
    case 12: return QStringLiteral("# ?/?");
    case 13: return QStringLiteral("# ?\?/?\?");
    case 14: return QStringLiteral("mm-dd-yy");
    case 15: return QStringLiteral("d-mmm-yy");
    case 16: return QStringLiteral("d-mmm");
    case 17: return QStringLiteral("mmm-yy");
    case 18: return QStringLiteral("h:mm AM/PM");
    case 19: return QStringLiteral("h:mm:ss AM/PM");
    case 20: return QStringLiteral("h:mm");
    case 21: return QStringLiteral("h:mm:ss");
    case 22: return QStringLiteral("m/d/yy h:mm");
    case 37: return QStringLiteral("#,##0 ;(#,##0)");
    case 38: return QStringLiteral("#,##0 ;[Red](#,##0)");
    case 39: return QStringLiteral("#,##0.00;(#,##0.00)");
    case 40: return QStringLiteral("#,##0.00;[Red](#,##0.00)");
    case 45: return QStringLiteral("mm:ss");
    case 46: return QStringLiteral("[h]:mm:ss");
    case 47: return QStringLiteral("mmss.0");
    case 48: return QStringLiteral("##0.0E+0");
    case 49: return QStringLiteral("@");
    // Ids without a case above, 0 among them, come out as General.
    default: return QStringLiteral("General");
    }
}

// "FFRRGGBB" or "RRGGBB" as 0xRRGGBB.
std::optional<quint32> rgbOf(QStringView argb)
{
    // A colour given by theme or index carries no rgb attribute, so the view is empty and there is
    // no colour. Of eight digits the first two, the alpha, are ignored: "FF1F4E79" gives 0x1F4E79.
    if (argb.size() != 8 && argb.size() != 6)
        return std::nullopt;
    bool ok = false;
    const quint32 v = argb.right(6).toUInt(&ok, 16);
    return ok ? std::optional<quint32>(v) : std::nullopt;
}

// An on/off element of a font (<b/>, <b val="0"/>).
bool flagOf(const QXmlStreamAttributes& a)
{
    const QStringView v = a.value(QLatin1String("val"));
    // A missing val means on, so <b/> sets the flag. "none" is there for underlines; another kind,
    // such as "double", counts as on.
    return v.isEmpty() || (v != u"0" && v != u"false" && v != u"none");
}

} // namespace

bool XlsxBook::open(const QString& path)
{
    if (!m_zip.open(path, m_limits))
        return false;
    // the workbook part, from the package's own relationships
    m_workbookPart = QStringLiteral("xl/workbook.xml");
    // Only the end of the type is compared, so the namespace before it may vary. Without such an
    // entry the usual path set above stays.
    for (const Relationship& r : readRelationships(QString()))
        if (r.type.endsWith(QLatin1String("/officeDocument")))
            m_workbookPart = r.target;
    if (!m_zip.has(m_workbookPart))
        return false;
    // Needed before the <sheet> elements are read, since they name their part only by relationship
    // id.
    const auto rels = readRelationships(m_workbookPart);
    XmlPart x(m_zip.part(m_workbookPart), m_zip.unpackedLimit());
    while (x.nextStart()) {
        const auto a = x.attributes();
        if (x.name() == u"workbookPr") {
            const auto v = a.value(QLatin1String("date1904"));
            // Serial dates count from another first day under this flag, so cellText passes it on
            // to serialDate.
            m_date1904 = v == u"1" || v == u"true";
        } else if (x.name() == u"sheet") {
            if (m_names.size() >= kMaxListed)
                refuseCount(QStringLiteral("工作表"), kMaxListed);
            // m_names and m_sheetParts grow together, so one index serves both. A sheet whose id
            // has no relationship still adds an empty part name, which keeps the later sheets in
            // step.
            m_names << a.value(QLatin1String("name")).toString();
            m_sheetParts << rels.value(a.value(kRelNs, QLatin1String("id")).toString()).target;
            m_budget.take(m_names.last());
        }
    }
    if (x.hasError())
        return false;
    // Only the paths are noted here. A workbook without one of these parts leaves its path empty,
    // which readSharedStrings and readStyles accept.
    for (const Relationship& r : rels) {
        if (r.type.endsWith(QLatin1String("/sharedStrings")))
            m_sharedPart = r.target;
        else if (r.type.endsWith(QLatin1String("/styles")))
            m_stylesPart = r.target;
    }
    return true;
}

// Relationships of a part by their Id, with targets already resolved to part names. A part without
// a relationship list gives an empty hash, which is not an error.
QHash<QString, XlsxBook::Relationship> XlsxBook::readRelationships(const QString& part)
{
    QHash<QString, Relationship> rels;
    const QString name = relsPartOf(part);
    if (!m_zip.has(name))
        return rels;
    XmlPart x(m_zip.part(name), m_zip.unpackedLimit());
    while (x.nextStart()) {
        if (x.name() != u"Relationship")
            continue;
        const auto a = x.attributes();
        // An external target is an address outside the package and must not be resolved as a part
        // name.
        if (a.value(QLatin1String("TargetMode")) == u"External")
            continue;
        if (rels.size() >= kMaxListed)
            refuseCount(QStringLiteral("关系"), kMaxListed);
        Relationship r{a.value(QLatin1String("Type")).toString(),
                       resolveTarget(part, a.value(QLatin1String("Target")).toString())};
        m_budget.take(r.type);
        m_budget.take(r.target);
        rels.insert(a.value(QLatin1String("Id")).toString(), r);
    }
    return rels;
}

std::optional<SheetData> XlsxBook::read(int index)
{
    if (index < 0 || index >= m_names.size())
        return std::nullopt;
    // Both lists must be there before the first cell: a cell of type "s" holds only an index into
    // m_shared, and its s attribute is an index into m_dateStyles.
    if (!readSharedStrings() || !readStyles())
        return std::nullopt;
    if (!m_zip.has(m_sheetParts[index]))
        return std::nullopt;
    SheetBuilder sheet(m_limits);
    XmlPart x(m_zip.part(m_sheetParts[index]), m_zip.unpackedLimit());
    const int cellMax = m_budget.cellMax();
    qint64 row = -1;
    qint64 col = -1;
    struct Master {
        QString text;
        qint64 row, col;
    };
    QHash<QString, Master> shared;
    while (x.nextStart()) {
        const auto a = x.attributes();
        if (x.name() == u"col") {
            const qint64 first = a.value(QLatin1String("min")).toLongLong();
            // One entry may span far more columns than are kept, so the end is capped before the
            // loop: min 3 and max 16384 with maxCols 100 set columns 2 to 99, counted from 0. A
            // missing or zero min sets none.
            const qint64 last = std::min<qint64>(a.value(QLatin1String("max")).toLongLong(), m_limits.maxCols);
            const double width = a.value(QLatin1String("width")).toDouble();
            for (qint64 c = first; c >= 1 && c <= last; ++c)
                sheet.setWidth(c - 1, width);
        } else if (x.name() == u"row") {
            bool ok = false;
            const qint64 r = a.value(QLatin1String("r")).toLongLong(&ok);
            // The attribute counts from 1 and may be absent. A row without it follows the one
            // before, and since row begins at -1 the first such row is 0.
            row = ok ? r - 1 : row + 1;
            col = -1;
            // a row the sheet cannot keep is only read through
            if (!sheet.keeps(row, 0) && holdsCells(x, m_limits.withStyles))
                sheet.markTruncated();
        } else if (x.name() == u"c") {
            // A cell without a reference takes the next column of the current row: after C5 (row
            // 4, column 2) comes D5. A reference that does not parse gives up the whole sheet.
            qint64 r = row, c = col + 1;
            const auto ref = a.value(QLatin1String("r"));
            if (!ref.isEmpty() && !parseCellRef(ref, &r, &c))
                return std::nullopt;
            // Set before the limit check, so that cells without a reference go on counting past
            // those not kept.
            row = r;
            col = c;
            if (!sheet.keeps(r, c)) {
                const bool styled = m_limits.withStyles && a.value(QLatin1String("s")).toInt() > 0;
                // holdsCells stands first because it also reads through the cell; with the order
                // turned round, a styled cell would be left half read.
                if (holdsCells(x, m_limits.withStyles) || styled)
                    sheet.markTruncated();
                continue;
            }
            const QString type = a.value(QLatin1String("t")).toString();
            const int style = a.value(QLatin1String("s")).toInt();
            QString value, formula, inlineText;
            bool hasValue = false;
            // The readers of the child elements stop at their own end tags, so the first </c> met
            // here closes this cell.
            while (!x.atEnd()) {
                const auto token = x.readNext();
                if (token == QXmlStreamReader::EndElement && x.name() == u"c")
                    break;
                if (token != QXmlStreamReader::StartElement)
                    continue;
                if (x.name() == u"v") {
                    value = x.elementText(cellMax);
                    hasValue = true;
                } else if (x.name() == u"is") {
                    inlineText = readRichText(x, cellMax);
                } else if (x.name() == u"f") {
                    const auto fa = x.attributes();
                    const QString fType = fa.value(QLatin1String("t")).toString();
                    const QString si = fa.value(QLatin1String("si")).toString();
                    formula = decodeEscapes(x.elementText(cellMax));
                    // The master cell carries the text with an si, and the cells after it carry
                    // the si alone. Its position is stored because the text is relative to it:
                    // with "A2*2" at C2, the cell C5 lies three rows down and gets "A5*2". An si
                    // not met before leaves the formula empty.
                    if (fType == u"shared" && !si.isEmpty()) {
                        if (!formula.isEmpty()) {
                            // Replacing an si already in the list adds no entry, so that passes
                            // even when the list is full.
                            if (shared.size() >= kMaxListed && !shared.contains(si))
                                refuseCount(QStringLiteral("共享公式"), kMaxListed);
                            shared.insert(si, Master{formula, r, c});
                        } else if (shared.contains(si)) {
                            const Master& m = shared[si];
                            formula = shiftFormula(m.text, r - m.row, c - m.col);
                        }
                    } else if (fType == u"dataTable") {
                        // No formula text is kept for a data table; the cell has its stored value
                        // alone.
                        formula.clear();
                    }
                }
            }
            const QString text = cellText(type, style, value, hasValue, inlineText);
            // Style 0 is the default look, and an index past the list has none, so both reach the
            // builder as 0.
            const bool looks = m_limits.withStyles && style > 0 && style < m_cellStyles.size();
            if (type != u"s")
                m_budget.take(text); // a shared text is counted once, with the list
            m_budget.take(formula);
            sheet.add(r, c, text, formula, looks ? style : 0);
        } else if (x.name() == u"mergeCell") {
            qint64 r1, c1, r2, c2;
            // A range that does not parse is passed over, unlike a bad cell reference, which ends
            // the read.
            if (parseRange(a.value(QLatin1String("ref")), &r1, &c1, &r2, &c2))
                sheet.addMerge(r1, c1, r2, c2);
        }
    }
    // Malformed or cut-off XML merely ends the loops above, so the cells gathered until then are
    // discarded here.
    if (x.hasError())
        return std::nullopt;
    return sheet.finish(m_names[index], m_limits.withStyles ? m_cellStyles : QVector<CellStyle>());
}

// Copies a formula and moves its cell references by the given distance; a row or column behind a $
// stays. "A1+$B$2" moved two rows down and one column right becomes "B3+$B$2".
QString XlsxBook::shiftFormula(const QString& f, qint64 dRow, qint64 dCol)
{
    static const QRegularExpression ref(QStringLiteral("(\\$?)([A-Za-z]{1,3})(\\$?)([0-9]+)"));
    QString out;
    qsizetype i = 0;
    while (i < f.size()) {
        const QChar ch = f[i];
        // Quoted texts and quoted sheet names are copied whole, so an A1 inside them does not
        // move. A doubled quote needs no case of its own: "a""b" is copied as "a" and then as "b".
        // A quote left open takes the rest of the formula.
        if (ch == QLatin1Char('"') || ch == QLatin1Char('\'')) {
            const qsizetype close = f.indexOf(ch, i + 1);
            const qsizetype end = close < 0 ? f.size() : close + 1;
            out += QStringView(f).mid(i, end - i);
            i = end;
            continue;
        }
        // A reference cannot begin inside a name: in Rate_A1 the A follows an underscore, so no
        // match is tried there.
        const bool boundary = i == 0 || !(f[i - 1].isLetterOrNumber() || f[i - 1] == QLatin1Char('_')
                                          || f[i - 1] == QLatin1Char('.'));
        const auto m = boundary ? ref.match(f, i, QRegularExpression::NormalMatch,
                                            QRegularExpression::AnchorAtOffsetMatchOption)
                                : QRegularExpressionMatch();
        const qsizetype after = m.hasMatch() ? m.capturedEnd() : -1;
        // What follows the match counts too. LOG10( matches as column LOG and row 10, but the
        // bracket shows it to be a function, so its letters are copied one by one.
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
        // Rows and columns count from 0 here, so A1 moved up one row gives r = -1, a place no cell
        // has.
        if (r < 0 || c < 0) {
            out += QStringLiteral("#REF!");
        } else {
            out += m.captured(1) + columnLetters(c) + m.captured(3) + QString::number(r + 1);
        }
        i = after;
    }
    return out;
}

QString XlsxBook::cellText(const QString& type, int style, const QString& value, bool hasValue,
                           const QString& inlineText) const
{
    if (type == u"inlineStr")
        return inlineText;
    // Without this check a boolean cell that has no <v> would read as FALSE instead of empty.
    if (!hasValue)
        return {};
    if (type == u"s") {
        bool ok = false;
        const int i = value.toInt(&ok);
        // The value is a position in the shared list; one that is no number or lies outside the
        // list gives an empty text.
        return ok && i >= 0 && i < m_shared.size() ? m_shared[i] : QString();
    }
    if (type == u"str")
        return decodeEscapes(value);
    if (type == u"e")
        return value;
    if (type == u"b")
        return value.trimmed() == u"1" ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    // Keeps the day of an ISO date and drops the time: "2024-03-05T10:30:00" gives "2024-03-05".
    if (type == u"d")
        return value.left(10);
    bool ok = false;
    const double v = value.trimmed().toDouble(&ok);
    // A value that is not a number is handed on as written rather than dropped.
    if (!ok)
        return value;
    // The file stores dates as plain numbers, and only the style tells them apart: 45000 becomes a
    // date under a date style and stays 45000 under another.
    if (style >= 0 && style < m_dateStyles.size() && m_dateStyles[style])
        return serialDate(v, m_date1904);
    return plainNumber(v);
}

bool XlsxBook::readSharedStrings()
{
    if (m_sharedRead)
        return true;
    m_sharedRead = true;
    // A workbook may do without shared texts, so no path is no error; a path to a part the package
    // lacks is one.
    if (m_sharedPart.isEmpty())
        return true;
    if (!m_zip.has(m_sharedPart))
        return false;
    XmlPart x(m_zip.part(m_sharedPart), m_zip.unpackedLimit());
    const int cellMax = m_budget.cellMax();
    while (x.nextStart())
        if (x.name() == u"si") {
            if (m_shared.size() >= m_limits.maxCells)
                refuseCount(QStringLiteral("共享文字"), m_limits.maxCells);
            // An entry is added even when its text is empty, because cells refer to the list by
            // position.
            m_shared << readRichText(x, cellMax);
            m_budget.take(m_shared.last());
        }
    return !x.hasError();
}

// Adds one flag to m_dateStyles, and with withStyles one look to m_cellStyles, for each <xf> in
// file order, so a cell's s attribute indexes both. Fonts, fills, borders and format codes are
// gathered in local lists first; the <xf> entries point into these, which relies on the lists
// standing earlier in the part.
bool XlsxBook::readStyles()
{
    if (m_stylesRead)
        return true;
    m_stylesRead = true;
    if (m_stylesPart.isEmpty())
        return true;
    if (!m_zip.has(m_stylesPart))
        return false;
    struct Font {
        QString name;
        double size = 0;
        bool bold = false, italic = false, underline = false, strike = false;
        std::optional<quint32> color;
    };
    struct Fill {
        bool solid = false;
        std::optional<quint32> color;
    };
    using Border = std::array<CellStyle::Line, 4>; // left, right, top, bottom
    QHash<int, QString> codes;
    QVector<Font> fonts;
    QVector<Fill> fills;
    QVector<Border> borders;
    enum class Section { None, NumFmts, Fonts, Fills, Borders, CellXfs };
    // Fonts, fills and borders occur again in the differential formats, and <xf> in cellStyleXfs.
    // Counting elements only inside the lists tracked here keeps those from shifting the positions
    // that cells and <xf> entries refer to.
    Section section = Section::None;
    CellStyle::Line* line = nullptr; // the side of a border just started
    const auto listed = [](qsizetype n) {
        if (n >= kMaxListed)
            refuseCount(QStringLiteral("样式"), kMaxListed);
    };
    XmlPart x(m_zip.part(m_stylesPart), m_zip.unpackedLimit());
    while (!x.atEnd()) {
        const auto token = x.readNext();
        if (token == QXmlStreamReader::EndElement) {
            const QStringView n = x.name();
            if (n == u"numFmts" || n == u"fonts" || n == u"fills" || n == u"borders" || n == u"cellXfs")
                section = Section::None;
            continue;
        }
        if (token != QXmlStreamReader::StartElement)
            continue;
        const QStringView n = x.name();
        const auto a = x.attributes();
        if (n == u"numFmts") {
            section = Section::NumFmts;
        } else if (n == u"fonts") {
            section = Section::Fonts;
        } else if (n == u"fills") {
            section = Section::Fills;
        } else if (n == u"borders") {
            section = Section::Borders;
        } else if (n == u"cellXfs") {
            section = Section::CellXfs;
        } else if (section == Section::NumFmts && n == u"numFmt") {
            listed(codes.size());
            const QString code = a.value(QLatin1String("formatCode")).toString();
            m_budget.take(code);
            codes.insert(a.value(QLatin1String("numFmtId")).toInt(), code);
        } else if (section == Section::Fonts) {
            if (n == u"font") {
                listed(fonts.size());
                fonts.append(Font());
            } else if (fonts.isEmpty()) {
                // last() must not be called on an empty list, so a child that comes before the
                // first <font> is ignored. Fills and borders below have the same guard.
                continue;
            } else if (n == u"b") {
                fonts.last().bold = flagOf(a);
            } else if (n == u"i") {
                fonts.last().italic = flagOf(a);
            } else if (n == u"u") {
                fonts.last().underline = flagOf(a);
            } else if (n == u"strike") {
                fonts.last().strike = flagOf(a);
            } else if (n == u"sz") {
                fonts.last().size = a.value(QLatin1String("val")).toDouble();
            } else if (n == u"color") {
                fonts.last().color = rgbOf(a.value(QLatin1String("rgb")));
            } else if (n == u"name") {
                fonts.last().name = a.value(QLatin1String("val")).toString();
                m_budget.take(fonts.last().name);
            }
        } else if (section == Section::Fills) {
            if (n == u"fill") {
                listed(fills.size());
                fills.append(Fill());
            } else if (fills.isEmpty()) {
                continue;
            } else if (n == u"patternFill") {
                fills.last().solid = a.value(QLatin1String("patternType")) == u"solid";
            } else if (n == u"fgColor") {
                fills.last().color = rgbOf(a.value(QLatin1String("rgb")));
            }
        } else if (section == Section::Borders) {
            if (n == u"border") {
                listed(borders.size());
                borders.append(Border());
                // line points into the last entry of borders. Appending may move the list, and a
                // colour must not reach the border before, so the pointer is dropped with each new
                // entry.
                line = nullptr;
            } else if (borders.isEmpty()) {
                continue;
            } else if (n == u"left" || n == u"start" || n == u"right" || n == u"end" || n == u"top"
                       || n == u"bottom") {
                // start and end, the sides named by reading direction, share the slots of left and
                // right.
                const int side = (n == u"left" || n == u"start") ? 0 : (n == u"right" || n == u"end") ? 1 : n == u"top" ? 2 : 3;
                line = &borders.last()[side];
                line->style = a.value(QLatin1String("style")).toString();
                // An empty style stands for no line, whether the file writes "none" or leaves the
                // attribute out.
                if (line->style == u"none")
                    line->style.clear();
            } else if (n == u"color" && line) {
                line->color = rgbOf(a.value(QLatin1String("rgb")));
            } else {
                line = nullptr; // the diagonal and the like
            }
        } else if (section == Section::CellXfs) {
            if (n == u"xf") {
                listed(m_dateStyles.size());
                const int id = a.value(QLatin1String("numFmtId")).toInt();
                // A code listed in the file wins over the built-in meaning of the same id. The
                // flag is added even when looks are not wanted, because cellText needs it to
                // recognise dates.
                m_dateStyles << (codes.contains(id) ? formatKind(codes.value(id)) == FormatKind::Date
                                                    : isBuiltinDateFormat(id));
                if (!m_limits.withStyles)
                    continue;
                CellStyle s;
                // Font 0 is taken as the workbook's ordinary font. Name and size are set only
                // where they differ from it, so a look that leaves them unset means the ordinary
                // ones. For an index outside the list, value gives a default entry instead of
                // failing.
                const Font plain = fonts.value(0);
                const Font font = fonts.value(a.value(QLatin1String("fontId")).toInt());
                if (font.name != plain.name)
                    s.fontName = font.name;
                if (font.size != plain.size)
                    s.fontSize = font.size;
                s.bold = font.bold;
                s.italic = font.italic;
                s.underline = font.underline;
                s.strike = font.strike;
                s.fontColor = font.color;
                const Fill fill = fills.value(a.value(QLatin1String("fillId")).toInt());
                // Under a pattern other than solid, fgColor is the colour of the pattern and not
                // of the whole cell, so it is left out.
                if (fill.solid)
                    s.fillColor = fill.color;
                const Border border = borders.value(a.value(QLatin1String("borderId")).toInt());
                s.left = border[0];
                s.right = border[1];
                s.top = border[2];
                s.bottom = border[3];
                s.numberFormat = codes.contains(id) ? codes.value(id) : builtinFormat(id);
                m_cellStyles << s;
            } else if (n == u"alignment" && m_limits.withStyles && !m_cellStyles.isEmpty()) {
                // <alignment> is a child of <xf>, so it belongs to the look just appended.
                // "general" is the default and is stored as empty, the same as a missing
                // attribute.
                m_cellStyles.last().horizontal = a.value(QLatin1String("horizontal")).toString();
                m_cellStyles.last().vertical = a.value(QLatin1String("vertical")).toString();
                if (m_cellStyles.last().horizontal == u"general")
                    m_cellStyles.last().horizontal.clear();
            }
        }
    }
    return !x.hasError();
}

} // namespace qz::office::detail
