/*
 * Turns text into a total counted in 128-bit millionths and back into text or a Decimal. Parsing
 * gathers whole part, fraction and rounding separately and joins them at the end; printing uses
 * the same unitsText and groupThousands helpers as Decimal, so both round alike.
 */
#include "platform/decimal/decimalsum.h"

#include "platform/decimal/unitstext.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace qz {

namespace {

using i128 = __int128;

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
        // Leading zeros and the first nonzero digit are not counted, so up to 31 digits pass;
        // times 10^6 that stays below 10^37, within 128 bits.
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
                // The seventh place alone decides the rounding; later digits only have to be
                // digits.
                roundUp = t[i] >= QLatin1Char('5');
                ++places;
            }
        }
    }
    if (!digits || i != t.size())
        return std::nullopt;
    // Pads to millionths: "1.5" has frac 5 and one place, and becomes 500000.
    for (; places < Decimal::kScale; ++places)
        frac *= 10;
    DecimalSum s;
    // Rounding before the sign goes away from zero: "-0.0000005" becomes -1 unit.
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
    return detail::unitsText(units_, places);
}

QString DecimalSum::toGroupedString(int places) const
{
    return detail::groupThousands(toString(places));
}

} // namespace qz
