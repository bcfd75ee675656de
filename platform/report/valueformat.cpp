/*
 * Turns a stored field value into printed text. formatValue picks a route by field type: text,
 * booleans and dates are finished there, while numbers go on to formatDecimal or formatDouble.
 * Both read the pattern with parseFormat, round to its largest number of places, and let finish
 * drop optional zeros, group thousands and add the surrounding text. A double goes over to the
 * decimal route when its size and places allow it, so it then rounds as money does.
 */
#include "platform/report/valueformat.h"

#include "platform/decimal/decimal.h"

#include <QDateTime>

#include <cmath>

namespace qz::report {

namespace {

// A parsed number pattern. maxDecimals is -1 when the pattern has no digit place, and callers must
// test for that before rounding.
struct NumberFormat {
    QString prefix, suffix;
    bool grouping = false;
    int minDecimals = 0;
    int maxDecimals = 0;
};

bool isPlace(QChar c)
{
    return c == QLatin1Char('0') || c == QLatin1Char('#');
}

// Splits the pattern at its first and last digit place. "¥#,##0.00" gives the prefix "¥", an empty
// suffix, grouping, and 2 for both minDecimals and maxDecimals; "0.0##" gives 1 and 3.
NumberFormat parseFormat(const QString& f)
{
    NumberFormat n;
    int first = -1, last = -1;
    for (int i = 0; i < f.size(); ++i)
        if (isPlace(f[i])) {
            if (first < 0)
                first = i;
            last = i;
        }
    if (first < 0) { // no digit places: the number as it stands, with the text around it
        n.prefix = f;
        n.maxDecimals = -1;
        return n;
    }
    // a separator or point right before the first place belongs to the number
    while (first > 0 && (f[first - 1] == QLatin1Char(',') || f[first - 1] == QLatin1Char('.')))
        --first;
    n.prefix = f.left(first);
    n.suffix = f.mid(last + 1);
    const QString core = f.mid(first, last - first + 1);
    const int dot = core.indexOf(QLatin1Char('.'));
    const QString whole = dot < 0 ? core : core.left(dot);
    const QString frac = dot < 0 ? QString() : core.mid(dot + 1);
    n.grouping = whole.contains(QLatin1Char(','));
    n.minDecimals = int(frac.count(QLatin1Char('0')));
    n.maxDecimals = n.minDecimals + int(frac.count(QLatin1Char('#')));
    return n;
}

// Finishes a plain fixed-point text ("-1234.500"): trailing optional places
// dropped, thousands separated.
QString finish(QString s, const NumberFormat& n)
{
    // The sign comes off first, so that grouping counts digits only and the minus ends up before
    // the prefix: "-¥1,234.50". With the sign left in, "-123" would become "-,123".
    const bool neg = s.startsWith(QLatin1Char('-'));
    if (neg)
        s.remove(0, 1);
    int dot = s.indexOf(QLatin1Char('.'));
    if (dot >= 0) {
        int keep = int(s.size()) - dot - 1;
        // With minDecimals 1, "1234.500" becomes "1234.5". When no decimals are left, the point
        // goes as well.
        while (keep > n.minDecimals && s.endsWith(QLatin1Char('0'))) {
            s.chop(1);
            --keep;
        }
        if (keep == 0)
            s.chop(1);
    }
    if (n.grouping) {
        dot = s.indexOf(QLatin1Char('.'));
        // Commas go in from right to left, so the positions still to come don't shift: "1234567"
        // gets one at 4, then one at 1, giving "1,234,567".
        for (int i = (dot < 0 ? int(s.size()) : dot) - 3; i > 0; i -= 3)
            s.insert(i, QLatin1Char(','));
    }
    return (neg ? QStringLiteral("-") : QString()) + n.prefix + s + n.suffix;
}

QString formatDecimal(const Decimal& d, const QString& format, bool blankWhenZero)
{
    const NumberFormat n = parseFormat(format);
    if (n.maxDecimals < 0)
        return blankWhenZero && d.isZero() ? QString() : n.prefix + d.toString();
    // Rounding comes before the zero test, so under "0.00" a value of 0.004 counts as zero and can
    // print blank.
    const Decimal r = d.rounded(std::min(n.maxDecimals, Decimal::kScale));
    if (blankWhenZero && r.isZero())
        return {};
    return finish(r.toString(std::min(n.maxDecimals, Decimal::kScale)), n);
}

QString formatDouble(double v, const QString& format, bool blankWhenZero)
{
    // Infinities and NaN print nothing.
    if (!std::isfinite(v))
        return {};
    if (format.isEmpty())
        return blankWhenZero && v == 0 ? QString() : QString::number(v, 'g', 15);
    const NumberFormat n = parseFormat(format);
    // From 9e12 upwards, or with more places than Decimal holds, the number is written straight
    // from the double, with at most 15 places.
    if (n.maxDecimals >= 0 && n.maxDecimals <= Decimal::kScale && std::fabs(v) < 9e12)
        return formatDecimal(Decimal::fromDouble(v), format, blankWhenZero);
    if (n.maxDecimals < 0)
        return blankWhenZero && v == 0 ? QString() : n.prefix + QString::number(v, 'g', 15);
    const QString s = QString::number(v, 'f', std::min(n.maxDecimals, 15));
    // Tests the rounded text, not v, so a value that would print as all zeros is blank here too.
    if (blankWhenZero && s.toDouble() == 0)
        return {};
    return finish(s, n);
}

} // namespace

// blankWhenZero acts on the number types only. Text and booleans ignore the format as well.
QString formatValue(const QVariant& value, FieldType type, const QString& format, bool blankWhenZero)
{
    if (value.isNull())
        return {};
    switch (type) {
    case FieldType::Text:
        return value.toString();
    case FieldType::Money:
        return formatDecimal(value.value<Decimal>(), format.isEmpty() ? QStringLiteral("#,##0.00") : format,
                             blankWhenZero);
    case FieldType::Integer: {
        const qint64 v = value.toLongLong();
        if (format.isEmpty())
            return blankWhenZero && v == 0 ? QString() : QString::number(v);
        return formatDouble(double(v), format, blankWhenZero);
    }
    case FieldType::Float:
        return formatDouble(value.toDouble(), format, blankWhenZero);
    case FieldType::Boolean:
        return value.toBool() ? QStringLiteral("是") : QStringLiteral("否");
    case FieldType::DateTime: {
        const QDateTime d = value.toDateTime();
        if (!d.isValid())
            return {};
        if (!format.isEmpty())
            return d.toString(format);
        // Without a format, a time of exactly midnight counts as no time, and only the date
        // prints.
        return d.time() == QTime(0, 0) ? d.date().toString(QStringLiteral("yyyy-MM-dd"))
                                       : d.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    }
    }
    return {};
}

} // namespace qz::report
