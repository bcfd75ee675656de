#include "platform/decimal/decimal.h"

#include <cmath>

namespace qz {

namespace {
using i128 = __int128;

std::int64_t divRound(i128 num, i128 den)
{
    if (den == 0)
        return 0;
    const bool neg = (num < 0) != (den < 0);
    i128 a = num < 0 ? -num : num;
    i128 b = den < 0 ? -den : den;
    i128 q = a / b;
    i128 r = a % b;
    if (r * 2 >= b)
        ++q;
    return std::int64_t(neg ? -q : q);
}

std::int64_t pow10(int n)
{
    std::int64_t p = 1;
    while (n-- > 0)
        p *= 10;
    return p;
}
} // namespace

Decimal Decimal::fromDouble(double v)
{
    if (!std::isfinite(v))
        return {};
    // Go through the shortest decimal text of the double, so that 0.1 + 0.2
    // stored as a REAL reads back as 0.3 rather than 0.300000000000000044.
    const auto p = parse(QString::number(v, 'f', 9));
    return p ? *p : Decimal();
}

std::optional<Decimal> Decimal::parse(const QString& input)
{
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
    i128 whole = 0;
    int digits = 0;
    for (; i < t.size() && t[i].isDigit(); ++i, ++digits) {
        whole = whole * 10 + t[i].digitValue();
        if (whole > i128(9223372036854LL))
            return std::nullopt;
    }
    i128 frac = 0;
    int fracDigits = 0;
    bool roundUp = false;
    if (i < t.size() && t[i] == QLatin1Char('.')) {
        ++i;
        for (; i < t.size() && t[i].isDigit(); ++i) {
            ++digits;
            if (fracDigits < kScale) {
                frac = frac * 10 + t[i].digitValue();
                ++fracDigits;
            } else if (fracDigits == kScale) {
                roundUp = t[i].digitValue() >= 5;
                ++fracDigits;
            }
        }
    }
    int exp = 0;
    if (i < t.size() && (t[i] == QLatin1Char('e') || t[i] == QLatin1Char('E'))) {
        bool ok = false;
        exp = t.mid(i + 1).toInt(&ok);
        if (!ok || exp > 18 || exp < -18)
            return std::nullopt;
        i = t.size();
    }
    if (i != t.size() || digits == 0)
        return std::nullopt;
    for (int pad = fracDigits; pad < kScale; ++pad)
        frac *= 10;
    i128 units = whole * kUnit + frac + (roundUp ? 1 : 0);
    if (exp > 0) {
        units *= pow10(exp);
    } else if (exp < 0) {
        units = divRound(units, pow10(-exp));
    }
    if (units > i128(INT64_MAX))
        return std::nullopt;
    return fromUnits(std::int64_t(neg ? -units : units));
}

Decimal Decimal::fromVariant(const QVariant& v)
{
    if (!v.isValid() || v.isNull())
        return {};
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::Short:
        return Decimal((long long)v.toLongLong());
    case QMetaType::ULongLong:
        return Decimal((long long)v.toULongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        return fromDouble(v.toDouble());
    case QMetaType::Bool:
        return Decimal(v.toBool() ? 1 : 0);
    default:
        if (v.canConvert<Decimal>() && v.typeId() == QMetaType::fromType<Decimal>().id())
            return v.value<Decimal>();
        return parse(v.toString()).value_or(Decimal());
    }
}

Decimal Decimal::rounded(int places) const
{
    if (places >= kScale)
        return *this;
    if (places < 0)
        places = 0;
    const std::int64_t step = pow10(kScale - places);
    return fromUnits(divRound(units_, step) * step);
}

QString Decimal::toString(int places) const
{
    const Decimal r = places >= 0 ? rounded(places) : *this;
    std::int64_t u = r.units_;
    const bool neg = u < 0;
    unsigned long long a = neg ? 0ULL - (unsigned long long)u : (unsigned long long)u;
    QString whole = QString::number(a / kUnit);
    QString frac = QString::number(a % kUnit).rightJustified(kScale, QLatin1Char('0'));
    if (places >= 0) {
        frac.truncate(std::min(places, kScale));
        while (frac.size() < places)
            frac += QLatin1Char('0');
    } else {
        while (frac.endsWith(QLatin1Char('0')))
            frac.chop(1);
    }
    QString s = whole;
    if (!frac.isEmpty())
        s += QLatin1Char('.') + frac;
    if (neg && a != 0)
        s.prepend(QLatin1Char('-'));
    return s;
}

QString Decimal::toGroupedString(int places) const
{
    QString s = toString(places);
    const bool neg = s.startsWith(QLatin1Char('-'));
    if (neg)
        s.remove(0, 1);
    int dot = s.indexOf(QLatin1Char('.'));
    if (dot < 0)
        dot = s.size();
    for (int i = dot - 3; i > 0; i -= 3)
        s.insert(i, QLatin1Char(','));
    return neg ? QLatin1Char('-') + s : s;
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
