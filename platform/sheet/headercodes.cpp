/*
 * Turns the code text of a header or footer into lines of styled parts, and writes the code of a
 * single part. readHeaderCodes walks the text once, holding a cursor for the current line and
 * alignment and a pending font that an alignment code copies into its part. printedHeaderLines
 * uses the unbounded reading and then fills the placeholders in the pieces found; printedText
 * joins those pieces around the page number. headerPartCode writes in the order the reader needs,
 * font before alignment.
 */
#include "platform/sheet/headercodes.h"

#include "platform/sheet/printsettings.h"

#include <cmath>

namespace qz::sheet {

namespace {

// The cell the reading writes into.
struct Cursor {
    QVector<HeaderLine>& lines;
    int line = 0;
    HeaderAlign align = HeaderAlign::Left;

    HeaderPart& part()
    {
        // The line may not exist yet. The reference returned holds until a later touch() appends a
        // line.
        touch(line);
        return lines[line].part(align);
    }
    void touch(int l)
    {
        while (lines.size() <= l)
            lines.append(HeaderLine{});
    }
};

// The end of a quoted field that starts at `from`: the index of its closing
// quote, or -1.
qsizetype closingQuote(const QString& s, qsizetype from, bool bounded)
{
    const qsizetype q = s.indexOf(QLatin1Char('"'), from);
    // The window counts from the first character of the field: with from = 4 a quote at 103 is
    // accepted and one at 104 is not.
    if (q < 0 || (bounded && q >= from + kHeaderFieldWindow))
        return -1;
    return q;
}

QChar at(const QString& s, qsizetype i)
{
    // The null character matches no code letter, so a "/" at the very end is passed over like an
    // unknown code and ends the loop.
    return i < s.size() ? s.at(i) : QChar();
}

} // namespace

HeaderCodes readHeaderCodes(const QString& s, bool bounded)
{
    HeaderCodes out;
    Cursor cur{out.lines};
    HeaderFont pending;
    qsizetype p = 0;
    const qsizetype n = s.size();
    while (p < n) {
        if (s.at(p) != QLatin1Char('/')) {
            qsizetype slash = s.indexOf(QLatin1Char('/'), p);
            if (bounded && (slash < 0 || slash >= p + kHeaderFieldWindow)) {
                out.error = HeaderError::Text;
                return out;
            }
            if (slash < 0)
                slash = n;
            HeaderPart& part = cur.part();
            const QString literal = s.mid(p, slash - p);
            if (bounded) {
                part.text = literal;
                part.pageNumber = false;
            } else if (part.afterPages.isEmpty()) {
                part.text += literal;
            } else {
                // For "第/p页" text holds "第", "/p" has appended an empty entry, and "页" is added to
                // that entry here.
                part.afterPages.last() += literal;
            }
            p = slash;
            continue;
        }
        const QChar c = at(s, p + 1);
        if (c == QLatin1Char('n')) {
            // Creates the line being left even if nothing was written in it, so "/n/n" gives two
            // empty lines. The line after the last "/n" appears once something is put in it.
            cur.touch(cur.line);
            ++cur.line;
            p += 2;
        } else if (c == QLatin1Char('l') || c == QLatin1Char('c') || c == QLatin1Char('r')) {
            cur.align = c == QLatin1Char('l') ? HeaderAlign::Left
                : c == QLatin1Char('c')       ? HeaderAlign::Center
                                              : HeaderAlign::Right;
            // The part gets a copy, so a font code that follows "/l" waits for the next alignment
            // code.
            cur.part().font = pending;
            p += 2;
        } else if (c == QLatin1Char('p')) {
            HeaderPart& part = cur.part();
            part.pageNumber = true;
            if (bounded)
                part.text.clear();
            else
                part.afterPages.append(QString());
            p += 2;
        } else if (c == QLatin1Char('f')) {
            const QChar d = at(s, p + 2);
            if (d == QLatin1Char('n') || d == QLatin1Char('z')) {
                // For /fn"Arial" at 0 the name starts at 4, its closing quote is at 9 and reading
                // goes on at 10.
                const qsizetype from = p + 4;
                const qsizetype q = closingQuote(s, from, bounded);
                if (q < 0) {
                    if (bounded)
                        out.error = d == QLatin1Char('n') ? HeaderError::FontName : HeaderError::FontSize;
                    return out;
                }
                // A size that is not a number reads as 0, the sheet's size; 10.5 becomes 10 and
                // 11.5 becomes 12.
                const QString field = s.mid(from, q - from);
                if (d == QLatin1Char('n'))
                    pending.name = field;
                else
                    pending.size = std::nearbyint(field.trimmed().toDouble()); // a half to the even neighbour
                p = q + 1;
            } else if (d == QLatin1Char('b') || d == QLatin1Char('i') || d == QLatin1Char('u') || d == QLatin1Char('k')) {
                // A digit missing at the end of the text counts as on.
                const bool on = at(s, p + 3) != QLatin1Char('0');
                (d == QLatin1Char('b') ? pending.bold
                 : d == QLatin1Char('i') ? pending.italic
                 : d == QLatin1Char('u') ? pending.underline
                                         : pending.strike) = on;
                p += 4;
            } else {
                p += 3;
            }
        } else {
            p += 2;
        }
    }
    return out;
}

QString headerErrorText(HeaderError e)
{
    switch (e) {
    case HeaderError::Text: return QStringLiteral("Error parsing TEXT");
    case HeaderError::FontName: return QStringLiteral("Error parsing FONT NAME");
    case HeaderError::FontSize: return QStringLiteral("Error parsing FONT SIZE");
    case HeaderError::None: break;
    }
    return QString();
}

QString HeaderPart::printedText(int page) const
{
    if (!pageNumber)
        return text;
    const QString number = QString::number(page);
    if (afterPages.isEmpty())
        return text + number;
    QString out = text;
    for (const QString& after : afterPages)
        out += number + after;
    return out;
}

QVector<HeaderLine> printedHeaderLines(const QString& codes, const PlaceholderValues& values)
{
    QVector<HeaderLine> lines = readHeaderCodes(codes, false).lines;
    for (HeaderLine& l : lines)
        for (HeaderPart& part : l.parts) {
            part.text = replacePlaceholders(part.text, values);
            for (QString& after : part.afterPages)
                after = replacePlaceholders(after, values);
        }
    while (!lines.isEmpty()) {
        const HeaderLine& last = lines.constLast();
        // Tested after the placeholders are filled, so a line whose values came out empty is
        // dropped too. Empty lines above a filled one stay and keep its position.
        if (!last.parts[0].isEmpty() || !last.parts[1].isEmpty() || !last.parts[2].isEmpty())
            break;
        lines.removeLast();
    }
    return lines;
}

QString headerSizeText(double points)
{
    // Format 'g' with six digits would write 1000000 as 1e+06, so whole sizes go through an
    // integer.
    if (points == std::floor(points))
        return QString::number(qint64(points));
    return QString::number(points, 'g', 6);
}

QString headerPartCode(const HeaderPart& part, HeaderAlign align)
{
    const HeaderFont& f = part.font;
    auto flag = [](const char* code, bool on) { return QString::fromLatin1(code) + (on ? u'1' : u'0'); };
    static const char* const kAlign[] = {"/l", "/c", "/r"};
    // Bold Arial of 12 points with a centred page number gives
    // /fn"Arial"/fz"12"/fb1/fi0/fu0/fk0/c/p. Writing the whole font keeps the part independent of
    // fonts set before it.
    return QStringLiteral("/fn\"") + f.name + QStringLiteral("\"/fz\"") + headerSizeText(f.size) + QStringLiteral("\"")
        + flag("/fb", f.bold) + flag("/fi", f.italic) + flag("/fu", f.underline) + flag("/fk", f.strike)
        + QString::fromLatin1(kAlign[int(align)]) + (part.pageNumber ? QStringLiteral("/p") : part.text);
}

} // namespace qz::sheet
