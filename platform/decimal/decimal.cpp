#include "platform/decimal/decimal.h"

#include "platform/decimal/unitstext.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace qz {

namespace {
using i128 = __int128;

// Quotient rounded half away from zero; raises DecimalOverflow when it does
// not fit 64 bits.
std::int64_t divRound(i128 num, i128 den)
{
    if (den == 0)
        return 0;
    const bool neg = (num < 0) != (den < 0);
    i128 a = num < 0 ? -num : num;
    i128 b = den < 0 ? -den : den;
    i128 q = a / b;
    i128 r = a % b;
    if (r >= b - r)
        ++q;
    if (neg)
        q = -q;
    if (q > i128(INT64_MAX) || q < i128(INT64_MIN))
        throw DecimalOverflow();
    return std::int64_t(q);
}

i128 pow10(int n)
{
    i128 p = 1;
    while (n-- > 0)
        p *= 10;
    return p;
}
} // namespace

Decimal Decimal::fromDouble(double v)
{
    if (std::isnan(v))
        return {};
    if (!std::isfinite(v) || std::abs(v) >= 9.3e12)
        throw DecimalOverflow();
    // Integral millionths below 2^53 are read straight: the double nearest
    // to units / 10^6 is v, and no shorter decimal reads back as v (two
    // decimals of six places lie further apart than the doubles there).
    const double scaled = v * double(kUnit);
    if (std::abs(v) < 4.0e9) {
        const double whole = std::nearbyint(scaled);
        if (whole / double(kUnit) == v)
            return fromUnits(std::int64_t(whole));
    }
    // Otherwise the shortest decimal text that reads back as v: its digits
    // d and exponent e (v = d * 10^e), rounded to six places.
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific);
    if (r.ec != std::errc())
        return {};
    i128 digits = 0;
    int fractionDigits = 0;
    bool neg = false, inFraction = false;
    const char* p = buf;
    if (*p == '-') {
        neg = true;
        ++p;
    }
    for (; p < r.ptr && *p != 'e'; ++p) {
        if (*p == '.') {
            inFraction = true;
            continue;
        }
        digits = digits * 10 + (*p - '0');
        if (inFraction)
            ++fractionDigits;
    }
    int exp = 0;
    if (p < r.ptr && *p == 'e')
        std::from_chars(p + 1 + (p[1] == '+' ? 1 : 0), r.ptr, exp);
    const int shift = exp - fractionDigits + kScale; // units = digits * 10^shift
    i128 units = 0;
    if (shift >= 0) {
        if (shift > 18)
            throw DecimalOverflow();
        units = digits * pow10(shift);
    } else if (shift >= -36) {
        const i128 step = pow10(-shift);
        units = digits / step;
        if ((digits % step) * 2 >= step)
            ++units;
    }
    if (units > i128(INT64_MAX))
        throw DecimalOverflow();
    return fromUnits(std::int64_t(neg ? -units : units));
}

double Decimal::toDouble() const
{
    // Below 2^53 both parts are exact doubles and the quotient is rounded
    // once; beyond, the decimal text is read (correctly rounded).
    if (units_ > -(std::int64_t(1) << 53) && units_ < (std::int64_t(1) << 53))
        return double(units_) / double(kUnit);
    char buf[32];
    auto r = std::to_chars(buf, buf + sizeof buf - 3, units_);
    *r.ptr++ = 'e';
    *r.ptr++ = '-';
    *r.ptr++ = char('0' + kScale);
    double out = 0;
    std::from_chars(buf, r.ptr, out);
    return out;
}

namespace {

// The usual text of an amount: an optional minus, one to twelve digits and
// at most kScale after a point, nothing else. Read in place, without copies;
// any other text is left to the general reading.
std::optional<std::int64_t> plainUnits(QStringView t)
{
    const qsizetype n = t.size();
    qsizetype i = 0;
    const bool neg = n > 0 && t[0] == QLatin1Char('-');
    if (neg)
        i = 1;
    auto digit = [&](qsizetype at) { return t[at] >= QLatin1Char('0') && t[at] <= QLatin1Char('9'); };
    std::int64_t whole = 0;
    const qsizetype wholeFrom = i;
    for (; i < n && digit(i); ++i)
        whole = whole * 10 + (t[i].unicode() - '0');
    if (i == wholeFrom || i - wholeFrom > 12)
        return std::nullopt;
    std::int64_t frac = 0;
    int places = 0;
    if (i < n && t[i] == QLatin1Char('.')) {
        ++i;
        for (; i < n && digit(i) && places < Decimal::kScale; ++i, ++places)
            frac = frac * 10 + (t[i].unicode() - '0');
        if (places == 0)
            return std::nullopt;
    }
    if (i != n)
        return std::nullopt;
    for (int k = places; k < Decimal::kScale; ++k)
        frac *= 10;
    const std::int64_t units = whole * Decimal::kUnit + frac;
    return neg ? -units : units;
}

} // namespace

std::optional<Decimal> Decimal::parse(const QString& input, bool* tooLarge)
{
    if (tooLarge)
        *tooLarge = false;
    if (const std::optional<std::int64_t> units = plainUnits(input))
        return fromUnits(*units);
    auto overflow = [tooLarge]() -> std::optional<Decimal> {
        if (tooLarge)
            *tooLarge = true;
        return std::nullopt;
    };
    QString t = input.trimmed();
    t.remove(QLatin1Char(','));
    if (t.isEmpty())
        return std::nullopt;
    bool neg = false;
    int i = 0;
    if (t[0] == QLatin1Char('-') || t[0] == QLatin1Char('+')) {
        neg = t[0] == QLatin1Char('-');
        i = 1;
    }
    // The digits before and after the point, and the exponent.
    QString digits;
    int wholeDigits = 0;
    for (; i < t.size() && t[i].isDigit(); ++i, ++wholeDigits)
        digits += t[i];
    if (i < t.size() && t[i] == QLatin1Char('.')) {
        ++i;
        for (; i < t.size() && t[i].isDigit(); ++i)
            digits += t[i];
    }
    qint64 exp = 0;
    if (i < t.size() && (t[i] == QLatin1Char('e') || t[i] == QLatin1Char('E'))) {
        bool ok = false;
        exp = t.mid(i + 1).toLongLong(&ok);
        if (!ok)
            return std::nullopt;
        exp = std::clamp<qint64>(exp, -1000000, 1000000);
        i = t.size();
    }
    if (i != t.size() || digits.isEmpty())
        return std::nullopt;

    // Digit k weighs 10^(shift0 - k) millionths; the first digit below one
    // millionth rounds half away from zero.
    const qint64 shift0 = wholeDigits + exp + kScale - 1;
    i128 units = 0;
    bool roundUp = false;
    qint64 k = 0;
    for (; k < digits.size(); ++k) {
        const qint64 shift = shift0 - k;
        const int d = digits[k].digitValue();
        if (shift < 0) {
            roundUp = shift == -1 && d >= 5;
            break;
        }
        units = units * 10 + d;
        if (units > i128(INT64_MAX))
            return overflow();
    }
    if (k == digits.size() && units != 0) {
        // Every digit counted: scale by the weight of the last one.
        for (qint64 shift = shift0 - (k - 1); shift > 0; --shift) {
            units *= 10;
            if (units > i128(INT64_MAX))
                return overflow();
        }
    }
    if (roundUp && ++units > i128(INT64_MAX))
        return overflow();
    return fromUnits(std::int64_t(neg ? -units : units));
}

Decimal Decimal::fromVariant(const QVariant& v)
{
    // The usual types first, read in place.
    static const int decimalType = QMetaType::fromType<Decimal>().id();
    const int type = v.typeId();
    if (type == decimalType)
        return *static_cast<const Decimal*>(v.constData());
    if (type == QMetaType::QString && !v.isNull()) {
        const QString& text = *static_cast<const QString*>(v.constData());
        bool tooLarge = false;
        const auto p = parse(text, &tooLarge);
        if (!p && tooLarge)
            throw DecimalOverflow();
        return p.value_or(Decimal());
    }
    if (!v.isValid() || v.isNull())
        return {};
    switch (type) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::Short:
        return Decimal((long long)v.toLongLong());
    case QMetaType::ULongLong:
        if (v.toULongLong() > 9223372036854ULL)
            throw DecimalOverflow();
        return Decimal((long long)v.toULongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        return fromDouble(v.toDouble());
    case QMetaType::Bool:
        return Decimal(v.toBool() ? 1 : 0);
    default:
        if (v.canConvert<Decimal>() && v.typeId() == QMetaType::fromType<Decimal>().id())
            return v.value<Decimal>();
        bool tooLarge = false;
        const auto p = parse(v.toString(), &tooLarge);
        if (!p && tooLarge)
            throw DecimalOverflow();
        return p.value_or(Decimal());
    }
}

Decimal Decimal::rounded(int places) const
{
    if (places >= kScale)
        return *this;
    if (places < 0)
        places = 0;
    const std::int64_t step = std::int64_t(pow10(kScale - places));
    std::int64_t out = 0;
    if (__builtin_mul_overflow(divRound(units_, step), step, &out))
        throw DecimalOverflow();
    return fromUnits(out);
}

QString Decimal::toString(int places) const
{
    // Rounded in 128 bits: text of the largest values never overflows.
    return detail::unitsText(units_, places);
}

int Decimal::toChars(char* buf) const
{
    static_assert(kTextChars == detail::kUnitsChars);
    char text[detail::kUnitsChars];
    const char* p = detail::plainUnitsChars(units_, text);
    const int n = int(text + detail::kUnitsChars - p);
    std::copy(p, p + n, buf);
    return n;
}

QString Decimal::toGroupedString(int places) const
{
    return detail::groupThousands(toString(places));
}

Decimal Decimal::operator*(const Decimal& o) const
{
    return fromUnits(divRound(i128(units_) * i128(o.units_), kUnit));
}

Decimal Decimal::operator/(const Decimal& o) const
{
    if (o.units_ == 0)
        return {};
    return fromUnits(divRound(i128(units_) * kUnit, o.units_));
}

} // namespace qz
