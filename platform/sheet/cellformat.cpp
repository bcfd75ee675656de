/*
 * Writes a cell's number in the style of its format. formatValue sends everything but numbers, and
 * numbers of other cell types, to the value's plain text; the four number types all build on
 * fixed, which rounds and pads. Currency then groups that text, percent scales the number before
 * it, and scientific works out an exponent around it.
 */
#include "platform/sheet/cellformat.h"

#include "platform/sheet/number.h"

namespace qz::sheet {

bool celltype::isKnown(int code)
{
    switch (code) {
    case General: case Date: case Text: case StaticText: case Time: case Button: case ComboBox: case CheckBox:
    case Currency: case Number: case Percent: case Scientific: return true;
    default: return false;
    }
}

namespace {

// The digits of n rounded to places (0..15), the point and the places
// always written.
QString fixed(const sheet::Number& n, int places)
{
    // With 2 places, 1.5 becomes "1.50" and 12 becomes "12.00".
    const sheet::Number r = n.rounded(places);
    QString s = r.toString();
    const bool negative = s.startsWith(QLatin1Char('-'));
    if (negative)
        s.remove(0, 1);
    int point = s.indexOf(QLatin1Char('.'));
    if (places > 0) {
        if (point < 0) {
            s += QLatin1Char('.');
            point = s.size() - 1;
        }
        s += QString(places - (s.size() - point - 1), QLatin1Char('0'));
    }
    // Looks at the rounded value, so -0.001 at 2 places shows "0.00" and not "-0.00".
    const bool zero = r.isZero();
    return (negative && !zero ? QStringLiteral("-") : QString()) + s;
}

// Takes the text fixed returns. Sign and fraction are set aside, so commas are counted in the
// whole part alone.
QString grouped(const QString& plain)
{
    const bool negative = plain.startsWith(QLatin1Char('-'));
    QString digits = negative ? plain.mid(1) : plain;
    const int point = digits.indexOf(QLatin1Char('.'));
    QString whole = point < 0 ? digits : digits.left(point);
    const QString rest = point < 0 ? QString() : digits.mid(point);
    for (int i = whole.size() - 3; i > 0; i -= 3)
        whole.insert(i, QLatin1Char(','));
    return (negative ? QStringLiteral("-") : QString()) + whole + rest;
}

QString scientific(const sheet::Number& n, int places)
{
    // Zero must leave here: the loop below that multiplies by ten until the value reaches 1 would
    // never end.
    if (n.isZero())
        return fixed(n, places) + QStringLiteral("E+00");
    // Shift the value into [1, 10) by whole powers of ten, exactly.
    sheet::Number m = n.abs();
    int exponent = 0;
    const sheet::Number ten = sheet::Number::fromWhole(10);
    const sheet::Number one = sheet::Number::fromWhole(1);
    while (m >= ten) {
        m = m / ten;
        ++exponent;
    }
    while (m < one) {
        m = m * ten;
        --exponent;
    }
    // Rounding can carry the mantissa up to ten. 9.999 at 2 places would show "10.00E+00";
    // dividing once more gives "1.00E+01".
    if (m.rounded(places) >= ten) {
        m = m / ten;
        ++exponent;
    }
    QString out = fixed(n.isNegative() ? -m : m, places);
    out += QLatin1Char('E');
    out += exponent < 0 ? QLatin1Char('-') : QLatin1Char('+');
    out += QString::number(std::abs(exponent)).rightJustified(2, QLatin1Char('0'));
    return out;
}

} // namespace

QString formatValue(const CellValue& value, const CellFormat& format)
{
    if (!value.isNumber())
        return value.displayText();
    // Stored decimals outside 0..kMaxDecimals are pulled to the nearer bound, which keeps the
    // padding count in fixed valid.
    const int places = qBound(0, format.decimals, kMaxDecimals);
    const sheet::Number n = sheet::Number::fromDecimal(value.number());
    switch (format.type) {
    case celltype::Number: return fixed(n, places);
    case celltype::Currency: return grouped(fixed(n, places));
    // Multiplies before rounding: 0.1234 at 1 place shows "12.3%", where rounding first would give
    // "10.0%".
    case celltype::Percent: return fixed(n * sheet::Number::fromWhole(100), places) + QLatin1Char('%');
    case celltype::Scientific: return scientific(n, places);
    default: return value.displayText();
    }
}

} // namespace qz::sheet
