/*
 * Writes a count of millionths as decimal text. unitsText hands a 64-bit count without fixed
 * places to plainUnitsChars, which fills the buffer from its end; other counts are rounded on
 * their magnitude and assembled as strings. Both routes have to agree on the text of the same
 * count, and groupThousands works on the finished text of either.
 */
#include "platform/decimal/unitstext.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace qz::detail {

namespace {

constexpr int kScale = 6;
constexpr __int128 kUnit = 1000000;

QString wholeDigits(__int128 v) // v >= 0
{
    if (v <= __int128(std::numeric_limits<quint64>::max()))
        return QString::number(quint64(v));
    QString s;
    while (v > 0) {
        s.prepend(QChar(u'0' + int(v % 10)));
        v /= 10;
    }
    return s;
}

} // namespace

char* plainUnitsChars(std::int64_t units, char (&buf)[kUnitsChars])
{
    const bool neg = units < 0;
    // Negated as unsigned, since the lowest 64-bit value has no positive counterpart in the signed
    // type.
    const std::uint64_t m = neg ? 0 - std::uint64_t(units) : std::uint64_t(units);
    char* p = buf + kUnitsChars;
    std::uint64_t frac = m % std::uint64_t(kUnit);
    std::uint64_t whole = m / std::uint64_t(kUnit);
    int digits = kScale;
    while (digits > 0 && frac % 10 == 0) {
        frac /= 10;
        --digits;
    }
    // The count in digits decides how many figures are written, so inner zeros survive: 50000
    // millionths leave frac 5 and digits 2, written as .05.
    if (digits > 0) {
        for (int i = 0; i < digits; ++i) {
            *--p = char('0' + frac % 10);
            frac /= 10;
        }
        *--p = '.';
    }
    do {
        *--p = char('0' + whole % 10);
        whole /= 10;
    } while (whole != 0);
    if (neg)
        *--p = '-';
    return p;
}

QString unitsText(__int128 units, int places)
{
    if (places < 0 && units >= std::numeric_limits<std::int64_t>::min() && units <= std::numeric_limits<std::int64_t>::max()) {
        // The usual case: written into a buffer at once.
        char buf[kUnitsChars];
        const char* p = plainUnitsChars(std::int64_t(units), buf);
        return QString::fromLatin1(p, buf + kUnitsChars - p);
    }
    const bool neg = units < 0;
    __int128 m = neg ? -units : units;
    if (places >= 0 && places < kScale) {
        __int128 step = 1;
        for (int i = places; i < kScale; ++i)
            step *= 10;
        // Half away from zero: with places 2, step is 10000, and 5000 millionths give q 0, raised
        // to 1, so the text is 0.01.
        __int128 q = m / step;
        if ((m % step) * 2 >= step)
            ++q;
        m = q * step;
    }
    QString frac = QString::number(int(m % kUnit)).rightJustified(kScale, QLatin1Char('0'));
    if (places >= 0) {
        frac.truncate(std::min(places, kScale));
        while (frac.size() < places)
            frac += QLatin1Char('0');
    } else {
        while (frac.endsWith(QLatin1Char('0')))
            frac.chop(1);
    }
    QString s = wholeDigits(m / kUnit);
    if (!frac.isEmpty())
        s += QLatin1Char('.') + frac;
    // Tested after rounding, so -4000 millionths at two places read 0.00 without a sign.
    if (neg && m != 0)
        s.prepend(QLatin1Char('-'));
    return s;
}

QString groupThousands(QString s)
{
    const qsizetype start = s.startsWith(QLatin1Char('-')) ? 1 : 0;
    qsizetype dot = s.indexOf(QLatin1Char('.'));
    if (dot < 0)
        dot = s.size();
    // Stopping above start keeps a comma from following the sign: in -123 the first i is 1 and
    // nothing is inserted.
    for (qsizetype i = dot - 3; i > start; i -= 3)
        s.insert(i, QLatin1Char(','));
    return s;
}

} // namespace qz::detail
