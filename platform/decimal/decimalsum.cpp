#include "platform/decimal/decimalsum.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace qz {

namespace {

using i128 = __int128;

QString digitsOf(i128 v) // v >= 0
{
    if (v == 0)
        return QStringLiteral("0");
    QString s;
    while (v > 0) {
        s.prepend(QChar(u'0' + int(v % 10)));
        v /= 10;
    }
    return s;
}

// Whole units beyond which a text is refused: far above any total, far
// below the 128-bit limit.
constexpr int kMaxWholeDigits = 30;

} // namespace

std::optional<DecimalSum> DecimalSum::parse(const QString& text)
{
    const QString t = text.trimmed();
    qsizetype i = 0;
    bool neg = false;
    if (i < t.size() && (t[i] == QLatin1Char('-') || t[i] == QLatin1Char('+'))) {
        neg = t[i] == QLatin1Char('-');
        ++i;
    }
    i128 whole = 0;
    int wholeDigits = 0;
    bool digits = false;
    for (; i < t.size() && ((t[i] >= QLatin1Char('0') && t[i] <= QLatin1Char('9')) || t[i] == QLatin1Char(',')); ++i) {
        if (t[i] == QLatin1Char(','))
            continue;
        if (whole != 0 && ++wholeDigits > kMaxWholeDigits)
            return std::nullopt;
        whole = whole * 10 + (t[i].unicode() - u'0');
        digits = true;
    }
    i128 frac = 0;
    int places = 0;
    bool roundUp = false;
    if (i < t.size() && t[i] == QLatin1Char('.')) {
        for (++i; i < t.size() && t[i] >= QLatin1Char('0') && t[i] <= QLatin1Char('9'); ++i) {
            digits = true;
            if (places < Decimal::kScale) {
                frac = frac * 10 + (t[i].unicode() - u'0');
                ++places;
            } else if (places == Decimal::kScale) {
                roundUp = t[i] >= QLatin1Char('5');
                ++places;
            }
        }
    }
    if (!digits || i != t.size())
        return std::nullopt;
    for (; places < Decimal::kScale; ++places)
        frac *= 10;
    DecimalSum s;
    s.units_ = whole * Decimal::kUnit + frac + (roundUp ? 1 : 0);
    if (neg)
        s.units_ = -s.units_;
    return s;
}

std::optional<Decimal> DecimalSum::toDecimal() const
{
    if (units_ > i128(std::numeric_limits<std::int64_t>::max())
        || units_ < i128(std::numeric_limits<std::int64_t>::min()))
        return std::nullopt;
    return Decimal::fromUnits(std::int64_t(units_));
}

QString DecimalSum::toString(int places) const
{
    constexpr int scale = Decimal::kScale;
    const bool neg = units_ < 0;
    i128 m = neg ? -units_ : units_;
    if (places >= 0 && places < scale) {
        i128 step = 1;
        for (int i = places; i < scale; ++i)
            step *= 10;
        i128 q = m / step;
        if ((m % step) * 2 >= step)
            ++q;
        m = q * step;
    }
    const QString whole = digitsOf(m / Decimal::kUnit);
    QString frac = digitsOf(m % Decimal::kUnit).rightJustified(scale, QLatin1Char('0'));
    if (places >= 0) {
        frac.truncate(std::min(places, scale));
        while (frac.size() < places)
            frac += QLatin1Char('0');
    } else {
        while (frac.endsWith(QLatin1Char('0')))
            frac.chop(1);
    }
    QString s = whole;
    if (!frac.isEmpty())
        s += QLatin1Char('.') + frac;
    if (neg && m != 0)
        s.prepend(QLatin1Char('-'));
    return s;
}

QString DecimalSum::toGroupedString(int places) const
{
    QString s = toString(places);
    const qsizetype start = s.startsWith(QLatin1Char('-')) ? 1 : 0;
    qsizetype dot = s.indexOf(QLatin1Char('.'));
    if (dot < 0)
        dot = s.size();
    for (qsizetype i = dot - 3; i > start; i -= 3)
        s.insert(i, QLatin1Char(','));
    return s;
}

} // namespace qz
