/*
 * Gathers cells into a SheetData, answers lookups on it, and parses references, numbers, dates and
 * format codes. SheetBuilder takes cells, widths and merges first; finish then moves the gathered
 * rows into rectangles and empties its store, so it comes last and once. A sheet that is too big
 * is cut and marked truncated, while the refuse functions end the reading with a LimitExceeded
 * that carries the message.
 */
#include "platform/office/sheetcells.h"

#include <QDate>

#include <cmath>
#include <cstdio>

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

// Answers null for id 0 and for ids outside the table. The pointer leads into styles and lasts
// only as long as that vector is left alone.
const CellStyle* SheetData::style(int row, int col) const
{
    if (row < 0 || row >= styleIds.size() || col < 0 || col >= styleIds[row].size())
        return nullptr;
    const int id = styleIds[row][col];
    return id > 0 && id < styles.size() ? &styles[id] : nullptr;
}

QString plainNumber(double value)
{
    if (!std::isfinite(value))
        return {};
    // Also catches -0.0, which would otherwise come out as -0.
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
    // The layout depends on where the point falls: 0.00125 has digits 125 and exponent -3, so two
    // zeros follow the point; 1200 has 12 and 3, so two zeros are appended; 1234.5 has 12345 and
    // 3, so the point goes after four digits.
    if (exponent < 0) {
        out = QStringLiteral("0.") + QString(-exponent - 1, QLatin1Char('0')) + digits;
    } else if (digits.size() <= exponent + 1) {
        out = digits + QString(exponent + 1 - digits.size(), QLatin1Char('0'));
    } else {
        out = digits.left(exponent + 1) + QLatin1Char('.') + digits.mid(exponent + 1);
    }
    return negative ? QLatin1Char('-') + out : out;
}

} // namespace qz::office

namespace qz::office::detail {

namespace {

QString megabytes(qint64 bytes)
{
    return QString::number(double(bytes) / (1024 * 1024), 'g', 4);
}

} // namespace

// Like the refuse functions below, it throws and never returns, so callers put no return after the
// call.
void refuseFileSize(qint64 maxBytes)
{
    throw LimitExceeded(QStringLiteral("文件大于%1 MB，超出了可以读入的大小，没有读入。").arg(megabytes(maxBytes)));
}

void refuseUnpacked(qint64 maxBytes)
{
    throw LimitExceeded(QStringLiteral("文件解压后的内容超过%1 MB，超出了可以读入的大小，没有读入。").arg(megabytes(maxBytes)));
}

void refuseCellText(int maxChars)
{
    throw LimitExceeded(QStringLiteral("文件中有单元格的文字超过%1个字符，超出了一个单元格可以容纳的长度，没有读入。").arg(maxChars));
}

void refuseTexts(qint64 maxChars)
{
    throw LimitExceeded(QStringLiteral("文件中的文字共超过%1个字符，超出了可以读入的数量，没有读入。").arg(maxChars));
}

void refuseCount(const QString& what, qint64 max)
{
    throw LimitExceeded(QStringLiteral("文件中的%1超过%2个，超出了可以读入的数量，没有读入。").arg(what).arg(max));
}

void refuseXmlToken(qint64 maxBytes)
{
    throw LimitExceeded(
        QStringLiteral("文件中有一段文字或标记超过%1 KB，超出了可以读入的长度，没有读入。").arg(maxBytes / 1024));
}

void refuseXmlDepth(int maxDepth)
{
    throw LimitExceeded(QStringLiteral("文件中的内容嵌套超过%1层，超出了可以读入的深度，没有读入。").arg(maxDepth));
}

void TextBudget::takeChars(qint64 chars)
{
    m_total += chars;
    if (m_total > m_left)
        refuseTexts(m_left);
}

// ---------------------------------------------------------------- the sheet

void SheetBuilder::add(qint64 row, qint64 col, const QString& text, const QString& formula, int style)
{
    // With nothing to store, the cell does not widen the used area either.
    if (text.isEmpty() && formula.isEmpty() && style <= 0)
        return;
    if (!keeps(row, col)) {
        m_truncated = true;
        return;
    }
    const int r = int(row), c = int(col);
    QVector<QString>& texts = m_texts.row(r);
    if (texts.size() <= c)
        texts.resize(c + 1);
    ++m_count;
    texts[c] = text;
    // Formulas are stored only where needed, but a place already covered is overwritten even with
    // an empty text, or an earlier formula would stay beside the new text. Styles follow the same
    // rule.
    if (!formula.isEmpty() || m_formulas.covers(r, c)) {
        QVector<QString>& formulas = m_formulas.row(r);
        if (formulas.size() <= c)
            formulas.resize(c + 1);
        formulas[c] = formula;
    }
    if (style > 0 || m_styles.covers(r, c)) {
        QVector<int>& styles = m_styles.row(r);
        if (styles.size() <= c)
            styles.resize(c + 1);
        styles[c] = style;
    }
    m_lastRow = std::max(m_lastRow, r);
    m_lastCol = std::max(m_lastCol, c);
}

void SheetBuilder::setWidth(qint64 col, double chars)
{
    // Written as !(chars > 0) so that NaN is refused too. Columns passed over by the resize hold
    // 0.
    if (col < 0 || col >= m_limits.maxCols || !(chars > 0) || !std::isfinite(chars))
        return;
    if (m_widths.size() <= col)
        m_widths.resize(col + 1);
    m_widths[col] = chars;
}

void SheetBuilder::addMerge(qint64 r1, qint64 c1, qint64 r2, qint64 c2)
{
    if (r1 < 0 || c1 < 0 || r2 < r1 || c2 < c1 || r1 >= m_limits.maxRows || c1 >= m_limits.maxCols)
        return;
    if (m_merges.size() >= 100000) {
        m_truncated = true;
        return;
    }
    // The far corner is clipped to the limits: with maxRows 1000, a merge from row 990 to 1200
    // ends at 999.
    m_merges.append(CellRange{int(r1), int(c1), int(std::min<qint64>(r2, m_limits.maxRows - 1)),
                              int(std::min<qint64>(c2, m_limits.maxCols - 1))});
}

namespace {

// Moves the gathered rows into a rectangle of rows × cols; rows that hold
// nothing share one blank row.
template <typename T>
QVector<QVector<T>> rectangle(GatheredRows<T>& gathered, int rows, int cols, const T& blank)
{
    const QVector<T> blankRow(cols, blank);
    QVector<QVector<T>> out(rows, blankRow);
    for (int r = 0; r < rows; ++r) {
        QVector<T> row = gathered.take(r);
        if (row.isEmpty())
            continue;
        row.resize(cols, blank);
        out[r] = std::move(row);
    }
    gathered.clear();
    return out;
}

} // namespace

SheetData SheetBuilder::finish(const QString& name, const QVector<CellStyle>& styles)
{
    SheetData s;
    s.name = name;
    s.merges = m_merges;
    s.columnWidths = m_widths;
    s.truncated = m_truncated;
    int lastRow = m_lastRow, lastCol = m_lastCol;
    // A merge may reach beyond the last cell with content, and the rectangle has to cover it.
    for (const CellRange& m : std::as_const(m_merges)) {
        lastRow = std::max(lastRow, m.lastRow);
        lastCol = std::max(lastCol, m.lastCol);
    }
    const int cols = lastCol + 1;
    int rows = lastRow + 1;
    // Columns are kept and rows are dropped: with maxCells 1000, 50 rows of 30 become 33. The
    // product is taken in 64 bits, as two ints could overflow.
    if (cols > 0 && qint64(rows) * cols > m_limits.maxCells) {
        rows = int(m_limits.maxCells / cols);
        s.truncated = true;
    }
    if (rows <= 0 || cols <= 0)
        return s;
    s.cells = rectangle(m_texts, rows, cols, QString());
    s.formulas = rectangle(m_formulas, rows, cols, QString());
    if (!m_styles.isEmpty()) {
        s.styleIds = rectangle(m_styles, rows, cols, 0);
        s.styles = styles;
    }
    return s;
}

// ---------------------------------------------------------------- references

bool parseCellRef(QStringView ref, qint64* row, qint64* col)
{
    // $B$12 gives row 11 and column 1, both counted from 0. The outputs stay untouched when the
    // text is refused.
    qsizetype i = 0;
    qint64 c = 0;
    while (i < ref.size() && ref[i] == QLatin1Char('$'))
        ++i;
    const qsizetype letters = i;
    // Letters are digits from 1 to 26: AB is 1 * 26 + 2 = 28, so column 27. The bound stops a long
    // run of letters before c can overflow.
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
    // toLongLong takes a leading plus, so that is refused separately; r < 1 covers 0 and negative
    // rows.
    if (!ok || r < 1 || ref.mid(i).startsWith(QLatin1Char('+')))
        return false;
    *row = r - 1;
    *col = c - 1;
    return true;
}

// Undoes the letter part of parseCellRef: for 27, c is 28 and gives B, then (28 - 1) / 26 is 1 and
// gives A, so AB.
QString columnLetters(qint64 col)
{
    QString s;
    for (qint64 c = col + 1; c > 0; c = (c - 1) / 26)
        s.prepend(QChar(char16_t('A' + (c - 1) % 26)));
    return s;
}

// A single reference is a range of one cell. The corners come back as written, so B2:A1 is not put
// in order, and the first pair may be set even when the second fails.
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

// ---------------------------------------------------------------- numbers and dates

QString serialDate(double serial, bool date1904)
{
    // The negated test also catches NaN, for which plainNumber gives an empty text.
    if (!(serial >= 0) || serial >= 2958466)
        return plainNumber(serial);
    const qint64 days = qint64(std::floor(serial));
    // Two base days make room for serial 60: 59 days from 1899-12-31 is 1900-02-28, and 61 days
    // from 1899-12-30 is 1900-03-01.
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

// Text that is no number comes back as stored; 1.50 becomes 1.5.
QString plainNumberText(const QString& stored)
{
    bool ok = false;
    const double v = stored.trimmed().toDouble(&ok);
    return ok ? plainNumber(v) : stored;
}

// Judges a format code by the letters left in its first section once quoted text, escapes and
// brackets are taken out: "d"0.00 is a Number, while [h]:mm keeps its h and is a Time.
FormatKind formatKind(const QString& code)
{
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
            // The character after these is a literal, a width or a fill, not a code letter.
            ++i;
        } else if (ch == QLatin1Char('[')) {
            const qsizetype close = code.indexOf(QLatin1Char(']'), i);
            if (close < 0)
                break;
            // [h], [mm], [ss]: elapsed time
            const QStringView inside = QStringView(code).mid(i + 1, close - i - 1);
            if (!inside.isEmpty() && (inside[0].toLower() == QLatin1Char('h') || inside[0].toLower() == QLatin1Char('s')))
                plain += inside[0].toLower();
            i = close;
        } else if (ch == QLatin1Char(';')) {
            break;
        } else {
            plain += ch.toLower();
        }
    }
    // Date is tested first, so a code with both day and hour letters counts as a date. A bare mm
    // may be months or minutes and decides nothing by itself.
    if (plain.contains(QLatin1Char('y')) || plain.contains(QLatin1Char('d')) || plain.contains(QStringLiteral("mmm")))
        return FormatKind::Date;
    if (plain.contains(QLatin1Char('h')) || plain.contains(QLatin1Char('s')))
        return FormatKind::Time;
    return FormatKind::Number;
}

} // namespace qz::office::detail
