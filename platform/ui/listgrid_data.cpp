// GridData: the content of a list grid, kept apart from the widget so that
// printing and export read the same cells the screen shows.
#include "platform/ui/listgrid.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace qz::ui {

// The nine fixed codes map one to one and ignore the text. General breaks out of the switch, so
// the text decides: "-5" goes right, "abc" and the default empty text go left.
Qt::Alignment qtAlignment(Align a, const QString& text)
{
    switch (a) {
    case Align::LeftTop: return Qt::AlignLeft | Qt::AlignTop;
    case Align::LeftCenter: return Qt::AlignLeft | Qt::AlignVCenter;
    case Align::LeftBottom: return Qt::AlignLeft | Qt::AlignBottom;
    case Align::CenterTop: return Qt::AlignHCenter | Qt::AlignTop;
    case Align::CenterCenter: return Qt::AlignHCenter | Qt::AlignVCenter;
    case Align::CenterBottom: return Qt::AlignHCenter | Qt::AlignBottom;
    case Align::RightTop: return Qt::AlignRight | Qt::AlignTop;
    case Align::RightCenter: return Qt::AlignRight | Qt::AlignVCenter;
    case Align::RightBottom: return Qt::AlignRight | Qt::AlignBottom;
    case Align::General: break;
    }
    const bool number = looksNumeric(text);
    return (number ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
}

Align alignFromCode(int code)
{
    // The range is tested before the cast so that a stored number outside 0 to 9 cannot become an
    // Align value that no switch case covers.
    return code >= 0 && code <= 9 ? Align(code) : Align::General;
}

namespace {

// A number written as text: sign, whole digits, fraction digits. Accepts
// "-1234.5", "1,234.50", "+3", ".5"; nothing else.
struct NumberText {
    bool negative = false;
    QString whole, fraction;
};

// Reads in one pass: an optional sign, whole digits with commas skipped wherever they stand, then
// a point and fraction digits. Blanks around the number are trimmed. "-1,234.50" gives negative,
// whole "1234" and fraction "50"; ".5" gives an empty whole part, which callers must expect.
std::optional<NumberText> readNumber(QStringView t)
{
    t = t.trimmed();
    NumberText n;
    qsizetype i = 0;
    if (i < t.size() && (t[i] == u'-' || t[i] == u'+')) {
        n.negative = t[i] == u'-';
        ++i;
    }
    bool digits = false;
    for (; i < t.size() && (t[i].isDigit() || t[i] == u','); ++i)
        if (t[i] != u',') {
            // isDigit() also accepts digits of other scripts. They are refused here because
            // formatCellText does its arithmetic on '0' to '9' alone.
            if (t[i].unicode() > '9')
                return std::nullopt;
            n.whole.append(t[i]);
            digits = true;
        }
    if (i < t.size() && t[i] == u'.') {
        for (++i; i < t.size() && t[i] >= u'0' && t[i] <= u'9'; ++i) {
            n.fraction.append(t[i]);
            digits = true;
        }
    }
    // At least one digit is required, so "-", "," and "." are no numbers, and anything left over,
    // as in "12a" or "1.2.3", refuses the whole text.
    if (!digits || i != t.size())
        return std::nullopt;
    return n;
}

} // namespace

bool looksNumeric(QStringView text)
{
    return readNumber(text).has_value();
}

// Counts the run of "#" and "0" straight after the first point and stops at any other character.
// Both signs count alike, so "#,###.##" and "#,##0.00" both give two places and grouping.
NumberFormat numberFormat(const QString& format)
{
    NumberFormat f;
    const qsizetype point = format.indexOf(QLatin1Char('.'));
    if (point >= 0) {
        for (qsizetype i = point + 1; i < format.size(); ++i) {
            const QChar ch = format[i];
            if (ch == QLatin1Char('#') || ch == QLatin1Char('0'))
                ++f.places;
            else
                break;
        }
    }
    // Only a comma before the point asks for grouping; without a point the whole format is
    // searched.
    f.grouped = QStringView(format).left(point >= 0 ? point : format.size()).contains(QLatin1Char(','));
    return f;
}

// Checks the characters only, not their order, so "1-2/3" passes as well. At least one digit is
// needed: "" and "--" are no figures.
bool looksLikeFigure(QStringView text)
{
    bool digit = false;
    for (const QChar ch : text) {
        const char16_t u = ch.unicode();
        if (u >= u'0' && u <= u'9')
            digit = true;
        else if (u != u',' && u != u'.' && u != u'-' && u != u'+' && u != u'/' && u != u':' && u != u'%' && u != u'('
                 && u != u')' && u != u' ')
            return false;
    }
    return digit;
}

// Must stay in step with readNumber and formatCellText: a change to the accepted text, the
// rounding or the sign there has to be repeated here, or measured widths no longer match what is
// shown. "-1,234.5" with two places and grouping gives 6 digits, 1 separator, a point and a minus,
// for "-1,234.50".
std::optional<ShownNumber> shownNumber(QStringView t, const NumberFormat& f)
{
    if (t.isEmpty())
        return std::nullopt;
    // The same reading as readNumber, counting instead of copying.
    t = t.trimmed();
    qsizetype i = 0;
    bool negative = false;
    if (i < t.size() && (t[i] == u'-' || t[i] == u'+')) {
        negative = t[i] == u'-';
        ++i;
    }
    bool digits = false, nonZero = false;
    int significant = 0;       // whole digits after the leading zeros
    bool wholeNines = true;    // ... all of them 9
    for (; i < t.size() && (t[i].isDigit() || t[i] == u','); ++i) {
        if (t[i] == u',')
            continue;
        if (t[i].unicode() > '9')
            return std::nullopt;
        digits = true;
        // Leading zeros are not counted because formatCellText strips them: "007" shows as "7".
        if (significant == 0 && t[i] == u'0')
            continue;
        ++significant;
        wholeNines = wholeNines && t[i] == u'9';
        nonZero = true;
    }
    bool fractionNines = true; // the kept places all 9
    bool up = false;           // rounds up at the last kept place
    int fraction = 0;
    if (i < t.size() && t[i] == u'.') {
        // fraction counts the digits past the kept places too. Only the first of those decides the
        // rounding; the ones after it change nothing.
        for (++i; i < t.size() && t[i] >= u'0' && t[i] <= u'9'; ++i, ++fraction) {
            digits = true;
            if (fraction < f.places) {
                fractionNines = fractionNines && t[i] == u'9';
                nonZero = nonZero || t[i] != u'0';
            } else if (fraction == f.places) {
                up = t[i] >= u'5';
            }
        }
    }
    if (!digits || i != t.size())
        return std::nullopt;
    if (fraction < f.places)
        fractionNines = false; // padded with zeros
    ShownNumber n;
    // A zero whole part still shows one digit, so ".5" with two places counts three digits, for
    // "0.50".
    int whole = std::max(significant, 1);
    if (up && fractionNines && wholeNines)
        whole = significant + 1; // 99.995 shows as 100.00
    n.digits = whole + f.places;
    // One separator for each full group of three to the right of the first digit: 3 digits give 0,
    // 4 give 1, 7 give 2.
    n.separators = f.grouped ? (whole - 1) / 3 : 0;
    n.point = f.places > 0;
    // The minus goes when everything shown is zero: "-0.004" with two places shows "0.00", while
    // "-0.005" rounds up and shows "-0.01".
    n.minus = negative && (nonZero || up);
    return n;
}

QString quantityFormat(int decimals)
{
    QString f = QStringLiteral("#,###");
    if (decimals > 0)
        f += QLatin1Char('.') + QString(decimals, QLatin1Char('#'));
    return f;
}

// Works on the digit string and never converts to a floating-point number. "1,234.567" under
// "#,##0.00" becomes the digits 123456, the dropped 7 rounds them up to 123457, and the split
// gives "1,234.57".
QString formatCellText(const QString& text, const QString& format)
{
    if (format.isEmpty() || text.isEmpty())
        return text;
    auto num = readNumber(text);
    if (!num)
        return text;
    const NumberFormat shape = numberFormat(format);
    const int places = shape.places;
    const bool grouped = shape.grouped;

    // round half away from zero on the digits themselves: exact for any length
    QString digits = num->whole + num->fraction.leftJustified(places, QLatin1Char('0'), true);
    // The fraction was cut to the kept places above, so the first dropped digit is read from num,
    // not from digits.
    const bool up = num->fraction.size() > places && num->fraction[places] >= QLatin1Char('5');
    if (up) {
        qsizetype i = digits.size() - 1;
        // Carries from the right: each 9 turns to 0 until a smaller digit takes the one. If none
        // does, a 1 goes in front: 9999, from "99.995" with two places, becomes 10000 and shows as
        // "100.00". The prepend also serves ".5" with no places, where digits is empty, and gives
        // "1".
        for (; i >= 0; --i) {
            if (digits[i] == QLatin1Char('9')) {
                digits[i] = QLatin1Char('0');
            } else {
                digits[i] = QChar(digits[i].unicode() + 1);
                break;
            }
        }
        if (i < 0)
            digits.prepend(QLatin1Char('1'));
    }
    // Split by counting from the right, since a carry may have made the string one digit longer.
    QString whole = digits.left(digits.size() - places);
    const QString frac = digits.right(places);
    while (whole.size() > 1 && whole[0] == QLatin1Char('0'))
        whole.remove(0, 1);
    // ".3" with no places leaves no digits at all; it shows as "0".
    if (whole.isEmpty())
        whole = QStringLiteral("0");
    // Separators go in from the right, so the positions still to come do not shift: 1234567
    // becomes 1234,567 and then 1,234,567.
    if (grouped)
        for (qsizetype k = whole.size() - 3; k > 0; k -= 3)
            whole.insert(k, QLatin1Char(','));
    // Tested after rounding, so that a negative number shown as all zeros loses its minus.
    bool zero = true;
    for (QChar ch : digits)
        if (ch != QLatin1Char('0'))
            zero = false;
    QString out = (num->negative && !zero) ? QStringLiteral("-") : QString();
    out += whole;
    if (places > 0)
        out += QLatin1Char('.') + frac;
    return out;
}

GridData::GridData()
{
    // fixedRows_ already starts at 1, but the rows, heights and merge flags start empty. This call
    // brings them to the same count, so row 0 exists from the beginning.
    setFixedRows(1);
}

void GridData::setRows(int n)
{
    // rows_ must never be shorter than fixedRows_, because computeMerges reads every fixed row
    // without a bounds check.
    n = std::max(n, fixedRows_);
    rows_.resize(n);
    mergesValid_ = false;
}

void GridData::removeRow(int row)
{
    if (row < fixedRows_ || row >= rows())
        return;
    // Texts and styles live in the Row itself, so the colours and borders of the rows below move
    // up with them.
    rows_.remove(row);
    mergesValid_ = false;
}

// Rows are not touched. A row may hold fewer or more cells than there are columns: cell() reads
// the missing ones as empty, and validCell hides the surplus.
void GridData::setCols(int n)
{
    n = std::max(n, 0);
    cols_.resize(n);
    // merges_ is laid out by the column count, so a table made for the old count would be read at
    // wrong places.
    mergesValid_ = false;
}

// Changes where the header ends, not the content: raising the count turns the first data rows into
// header rows and adds empty rows only when there are too few; lowering it turns header rows into
// data rows.
void GridData::setFixedRows(int n)
{
    n = std::max(n, 0);
    fixedRows_ = n;
    if (rows_.size() < n)
        rows_.resize(n);
    fixedHeights_.resize(n);
    // resize() fills new entries with 0, which marks them as not set. setRowHeight never stores
    // less than 15, so heights already set are kept.
    for (int& h : fixedHeights_)
        if (h <= 0)
            h = kDefaultRowHeight;
    mergeRows_.resize(n);
    mergesValid_ = false;
}

// A cell starts one past the end of the cell before it, skipping the separator: "ab\tc" has the
// ends 2 and 4, so column 1 runs from 3 to 4. The view points into the row's string and must not
// be kept across a change of that row.
QStringView GridData::cell(const Row& r, int col)
{
    if (col >= r.ends.size())
        return {};
    const qsizetype start = col == 0 ? 0 : qsizetype(r.ends[col - 1]) + 1;
    const qsizetype end = r.ends[col];
    if (end <= start)
        return {};
    return QStringView(r.s).mid(start, end - start);
}

QStringView GridData::textView(int row, int col) const
{
    if (!validCell(row, col))
        return {};
    return cell(rows_[row], col);
}

QString GridData::text(int row, int col) const
{
    return textView(row, col).toString();
}

void GridData::setText(int row, int col, const QString& t)
{
    if (!validCell(row, col))
        return;
    Row& r = rows_[row];
    // Adds empty cells up to col. With "ab" and the end 2, writing column 2 first makes "ab\t\t"
    // with the ends 2, 3, 4. Text past the last end, such as the dropped fields of addItem, is cut
    // off first, as the new separator must follow that end directly.
    while (r.ends.size() <= col) {
        if (r.ends.isEmpty()) {
            r.s.clear();
            r.ends.append(0);
        } else {
            r.s.truncate(r.ends.last());
            r.s.append(QLatin1Char('\t'));
            r.ends.append(quint32(r.s.size()));
        }
    }
    const qsizetype start = col == 0 ? 0 : qsizetype(r.ends[col - 1]) + 1;
    const qsizetype len = qsizetype(r.ends[col]) - start;
    r.s.replace(start, len, t);
    const qint64 delta = qint64(t.size()) - len;
    // This cell's end and all ends after it move by the change in length: with "ab\tc", writing
    // "xyz" to column 0 turns the ends 2, 4 into 3, 5. The sum is signed because a shorter text
    // gives a negative delta.
    for (qsizetype k = col; k < r.ends.size(); ++k)
        r.ends[k] = quint32(qint64(r.ends[k]) + delta);
    if (row < fixedRows_)
        mergesValid_ = false;
}

// Only the cell ends are worked out; the line is kept as it came. With three columns "a\tb\tc\td"
// gets the ends 1, 3, 5, so "d" stays in the string but belongs to no cell. The column count must
// be set before, since a row added without columns has no cells.
void GridData::addItem(const QString& line)
{
    Row r;
    r.s = line; // shared with the caller's text, no copy
    const int n = cols();
    if (n > 0) {
        r.ends.resize(n);
        quint32* ends = r.ends.data();
        qsizetype k = 0;
        const QChar* d = line.constData();
        const qsizetype size = line.size();
        for (qsizetype i = 0; i < size && k < n - 1; ++i)
            if (d[i] == QLatin1Char('\t'))
                ends[k++] = quint32(i);
        // the last field runs to the next tab or the end of the line
        const qsizetype from = k == 0 ? 0 : qsizetype(ends[k - 1]) + 1;
        const qsizetype end = line.indexOf(QLatin1Char('\t'), from);
        ends[k++] = quint32(end < 0 ? size : end);
        // A line with fewer fields than columns keeps only the ends it has; setText adds the
        // others when they are written.
        r.ends.resize(k);
    }
    // The merges stay valid: the fixed rows are always there, so an appended row is a data row.
    rows_.append(std::move(r));
}

QString GridData::displayText(int row, int col) const
{
    if (!validCell(row, col))
        return {};
    const QStringView v = cell(rows_[row], col);
    if (row < fixedRows_)
        return v.toString();
    const Column& c = cols_[col];
    // Compares the stored text before formatting: "0" is blanked even under "0.00", while a stored
    // "0.00" is still shown.
    if (c.zeroBlank && v == u"0")
        return {};
    if (c.format.isEmpty())
        return v.toString();
    return formatCellText(v.toString(), c.format);
}

int GridData::colWidth(int col) const
{
    return col >= 0 && col < cols() ? cols_[col].width : 0;
}

void GridData::setColWidth(int col, int twips)
{
    if (col >= 0 && col < cols())
        cols_[col].width = std::max(twips, 0);
}

bool GridData::colHidden(int col) const
{
    return col >= 0 && col < cols() && cols_[col].hidden;
}

void GridData::setColHidden(int col, bool hidden)
{
    if (col >= 0 && col < cols())
        cols_[col].hidden = hidden;
}

Align GridData::colAlignment(int col) const
{
    return col >= 0 && col < cols() ? cols_[col].align : Align::General;
}

void GridData::setColAlignment(int col, Align a)
{
    if (col >= 0 && col < cols())
        cols_[col].align = a;
}

Align GridData::fixedAlignment(int col) const
{
    return col >= 0 && col < cols() ? cols_[col].fixedAlign : Align::CenterCenter;
}

void GridData::setFixedAlignment(int col, Align a)
{
    if (col >= 0 && col < cols())
        cols_[col].fixedAlign = a;
}

QString GridData::colFormat(int col) const
{
    return col >= 0 && col < cols() ? cols_[col].format : QString();
}

void GridData::setColFormat(int col, const QString& format)
{
    if (col >= 0 && col < cols())
        cols_[col].format = format;
}

bool GridData::colZeroBlank(int col) const
{
    return col >= 0 && col < cols() && cols_[col].zeroBlank;
}

void GridData::setColZeroBlank(int col, bool blank)
{
    if (col >= 0 && col < cols())
        cols_[col].zeroBlank = blank;
}

QString GridData::colKey(int col) const
{
    return col >= 0 && col < cols() ? cols_[col].key : QString();
}

void GridData::setColKey(int col, const QString& key)
{
    if (col >= 0 && col < cols())
        cols_[col].key = key;
}

int GridData::colIndex(const QString& key) const
{
    // Columns without a key are skipped, so an empty key finds nothing, and the first of several
    // equal keys wins.
    for (int c = 0; c < cols(); ++c)
        if (!cols_[c].key.isEmpty() && cols_[c].key.compare(key, Qt::CaseInsensitive) == 0)
            return c;
    return -1;
}

int GridData::rowHeight(int row) const
{
    if (row >= 0 && row < fixedRows_)
        return fixedHeights_[row];
    return dataRowHeight_;
}

void GridData::setRowHeight(int row, int twips)
{
    // The floor keeps a height above zero, which setFixedRows would take for one not yet set.
    twips = std::max(twips, 15);
    if (row >= 0 && row < fixedRows_)
        fixedHeights_[row] = twips;
    else if (row >= fixedRows_)
        dataRowHeight_ = twips;
}

// Appending makes the new span the last one, and the look-ups search from the end, so it wins over
// older spans it overlaps. Removing its exact predecessor keeps the list from growing when the
// same cells are coloured again and again.
void GridData::addStyle(int row, Style s)
{
    auto& list = rows_[row].styles;
    // A span over the same cells replaces the earlier one of the same kind.
    for (qsizetype i = list.size() - 1; i >= 0; --i) {
        Style& o = list[i];
        if (o.col1 == s.col1 && o.col2 == s.col2 && o.what == s.what) {
            list.removeAt(i);
            break;
        }
    }
    list.append(s);
}

// Corners may come in any order. A range wholly outside comes out reversed, which the callers'
// loops rely on: rows 5 to 7 of a 4-row grid give row1 5 and row2 3, and no row is visited.
static CellRange clampRange(CellRange r, int rows, int cols)
{
    if (r.row1 > r.row2)
        std::swap(r.row1, r.row2);
    if (r.col1 > r.col2)
        std::swap(r.col1, r.col2);
    r.row1 = std::max(r.row1, 0);
    r.col1 = std::max(r.col1, 0);
    r.row2 = std::min(r.row2, rows - 1);
    r.col2 = std::min(r.col2, cols - 1);
    return r;
}

void GridData::setCellForeColor(const CellRange& range, const QColor& c)
{
    const CellRange r = clampRange(range, rows(), cols());
    // An invalid colour is stored as a span with foreSet false rather than removing anything; it
    // covers the older spans, so foreColor reports the default.
    for (int row = r.row1; row <= r.row2; ++row)
        addStyle(row, Style{qint16(r.col1), qint16(r.col2), 1, 0, c.rgb(), 0, 0, c.isValid(), false});
}

void GridData::setCellBackColor(const CellRange& range, const QColor& c)
{
    const CellRange r = clampRange(range, rows(), cols());
    for (int row = r.row1; row <= r.row2; ++row)
        addStyle(row, Style{qint16(r.col1), qint16(r.col2), 2, 0, 0, c.rgb(), 0, false, c.isValid()});
}

// Horizontal edges are settled here row by row, as a span knows only its own row; vertical ones
// are left to borders(). With top and inner horizontal on rows 2 to 4, rows 2 and 3 get top and
// bottom, row 4 only a top.
void GridData::setCellBorder(const CellRange& range, const QColor& color, unsigned edges)
{
    const CellRange r = clampRange(range, rows(), cols());
    for (int row = r.row1; row <= r.row2; ++row) {
        unsigned e = edges & (BorderLeft | BorderRight | BorderInnerVertical);
        if (row == r.row1 ? (edges & BorderTop) : (edges & BorderInnerHorizontal))
            e |= BorderTop;
        if (row == r.row2 ? (edges & BorderBottom) : (edges & BorderInnerHorizontal))
            e |= BorderBottom;
        addStyle(row, Style{qint16(r.col1), qint16(r.col2), 4, quint8(e), 0, 0, color.rgb(), false, false});
    }
}

QColor GridData::foreColor(int row, int col) const
{
    if (!validCell(row, col))
        return {};
    const auto& list = rows_[row].styles;
    for (qsizetype i = list.size() - 1; i >= 0; --i) {
        const Style& s = list[i];
        if (s.what == 1 && col >= s.col1 && col <= s.col2)
            return s.foreSet ? QColor(s.fore) : QColor();
    }
    return {};
}

QColor GridData::backColor(int row, int col) const
{
    if (!validCell(row, col))
        return {};
    const auto& list = rows_[row].styles;
    for (qsizetype i = list.size() - 1; i >= 0; --i) {
        const Style& s = list[i];
        if (s.what == 2 && col >= s.col1 && col <= s.col2)
            return s.backSet ? QColor(s.back) : QColor();
    }
    return {};
}

// Only the newest border span over the cell counts; edges of overlapping spans are not added
// together, so a later span with no edges hides an earlier border.
CellBorders GridData::borders(int row, int col) const
{
    if (!validCell(row, col))
        return {};
    const auto& list = rows_[row].styles;
    for (qsizetype i = list.size() - 1; i >= 0; --i) {
        const Style& s = list[i];
        if (s.what != 4 || col < s.col1 || col > s.col2)
            continue;
        CellBorders b;
        b.color = QColor(s.border);
        const bool inner = s.edges & BorderInnerVertical;
        // The outer columns of the span take its left and right edges, the sides between columns
        // take the inner one. With left and inner vertical on columns 1 to 3, columns 1 and 2 get
        // both sides and column 3 only its left.
        if (col == s.col1 ? (s.edges & BorderLeft) : inner)
            b.edges |= BorderLeft;
        if (col == s.col2 ? (s.edges & BorderRight) : inner)
            b.edges |= BorderRight;
        b.edges |= s.edges & (BorderTop | BorderBottom);
        return b;
    }
    return {};
}

void GridData::setMergeRow(int row, bool merge)
{
    if (row >= 0 && row < fixedRows_) {
        mergeRows_[row] = merge;
        mergesValid_ = false;
    }
}

bool GridData::mergeRow(int row) const
{
    return row >= 0 && row < fixedRows_ && mergeRows_[row];
}

void GridData::setMergeCol(int col, bool merge)
{
    if (col >= 0 && col < cols()) {
        cols_[col].mergeCol = merge;
        mergesValid_ = false;
    }
}

bool GridData::mergeCol(int col) const
{
    return col >= 0 && col < cols() && cols_[col].mergeCol;
}

// Two passes over the header: runs across each row first, then equal runs joined downwards. With
// "Qty, Qty, Note" over "In, Out, Note", row 0 and column 2 flagged, both "Qty" cells get the
// range of row 0, columns 0 to 1, and both "Note" cells that of column 2, rows 0 to 1.
void GridData::computeMerges() const
{
    const int fr = fixedRows_, nc = cols();
    merges_.fill(CellRange{}, qsizetype(fr) * nc);
    // across: runs of equal, non-empty text in the flagged rows
    QVector<int> runStart(qsizetype(fr) * nc), runEnd(qsizetype(fr) * nc);
    for (int r = 0; r < fr; ++r) {
        int c = 0;
        while (c < nc) {
            int e = c;
            const QStringView t = cell(rows_[r], c);
            if (mergeRows_[r] && !t.isEmpty())
                while (e + 1 < nc && cell(rows_[r], e + 1) == t)
                    ++e;
            // Every cell of a run notes both its ends, so the second pass can compare two runs
            // from one cell; an unmerged cell is a run of its own.
            for (int k = c; k <= e; ++k) {
                runStart[r * nc + k] = c;
                runEnd[r * nc + k] = e;
            }
            c = e + 1;
        }
    }
    // down: a run merges with the run below when both cover the same
    // columns, hold the same text and every column is flagged
    QVector<bool> done(qsizetype(fr) * nc, false);
    for (int r = 0; r < fr; ++r) {
        for (int c = 0; c < nc; ++c) {
            if (done[r * nc + c])
                continue;
            const int c1 = runStart[r * nc + c], c2 = runEnd[r * nc + c];
            const QStringView t = cell(rows_[r], c1);
            // Empty cells never merge, and one unflagged column keeps the whole run from growing
            // down; its merge across still stands.
            bool flagged = !t.isEmpty();
            for (int k = c1; k <= c2 && flagged; ++k)
                flagged = mergeCol(k);
            int r2 = r;
            while (flagged && r2 + 1 < fr && runStart[(r2 + 1) * nc + c1] == c1 && runEnd[(r2 + 1) * nc + c1] == c2
                   && cell(rows_[r2 + 1], c1) == t)
                ++r2;
            for (int rr = r; rr <= r2; ++rr)
                for (int k = c1; k <= c2; ++k) {
                    // Each cell of the block stores the full range, so mergedRange answers from
                    // any of them with one look-up.
                    merges_[rr * nc + k] = CellRange{r, c1, r2, c2};
                    done[rr * nc + k] = true;
                }
        }
    }
    mergesValid_ = true;
}

CellRange GridData::mergedRange(int row, int col) const
{
    if (row < 0 || row >= fixedRows_ || col < 0 || col >= cols())
        return CellRange{row, col, row, col};
    // Worked out on first use after a change, so filling many header cells costs one computation
    // instead of one for each write.
    if (!mergesValid_)
        computeMerges();
    return merges_[row * cols() + col];
}

} // namespace qz::ui
