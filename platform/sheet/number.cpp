/*
 * Computes with fixed-point numbers held as a 128-bit count of units of 10^-18. Results pass
 * through fromUnits, which raises NumberOverflow from 10^38 units on. Products and quotients work
 * on magnitudes: mulWide forms a 256-bit product, divRound brings it back to scale and rounds it,
 * and signedResult restores the sign. power uses repeated products for a whole exponent and
 * otherwise ln and exp, two series built on the same operators.
 */
#include "platform/sheet/number.h"

namespace qz::sheet {

namespace {

using i128 = __int128;
using u128 = unsigned __int128;

constexpr u128 pow10u(int n)
{
    u128 p = 1;
    while (n-- > 0)
        p *= 10;
    return p;
}

constexpr u128 kOne = pow10u(Number::kScale);
// Magnitudes of 10^38 units (10^20 whole) and more are out of range.
constexpr u128 kLimit = pow10u(38);

struct U256 {
    u128 hi = 0;
    u128 lo = 0;
};

// Splits both factors into 64-bit halves and adds the four partial products; the result stands for
// hi * 2^128 + lo.
U256 mulWide(u128 a, u128 b)
{
    const u128 mask = ~std::uint64_t(0);
    const u128 a0 = a & mask, a1 = a >> 64, b0 = b & mask, b1 = b >> 64;
    const u128 p00 = a0 * b0, p01 = a0 * b1, p10 = a1 * b0, p11 = a1 * b1;
    // The three addends are each below 2^64, so their sum cannot wrap; its bits above the lower 64
    // are the carry into hi.
    const u128 mid = (p00 >> 64) + (p01 & mask) + (p10 & mask);
    U256 r;
    r.lo = (mid << 64) | (p00 & mask);
    r.hi = p11 + (p01 >> 64) + (p10 >> 64) + (mid >> 64);
    return r;
}

// n / d rounded half away from zero; raises NumberOverflow when the quotient
// reaches the limit.
u128 divRound(const U256& n, u128 d)
{
    u128 q = 0;
    u128 r = 0;
    if (n.hi == 0) {
        q = n.lo / d;
        r = n.lo % d;
    } else {
        // A high half of d or more means a quotient of at least 2^128, which q could not hold.
        if (n.hi >= d)
            throw NumberOverflow();
        // Binary long division: hi, being below d, is the first remainder, and the bits of lo are
        // brought down one by one.
        r = n.hi;
        for (int i = 127; i >= 0; --i) {
            // The bit the shift pushes out. When it is set the true remainder is above d, and the
            // wrapping subtraction still gives the right value.
            const bool carry = (r >> 127) != 0;
            r = (r << 1) | ((n.lo >> i) & 1);
            q <<= 1;
            if (carry || r >= d) {
                r -= d;
                q |= 1;
            }
        }
    }
    // Same as 2 * r >= d without a doubling that could overflow: a remainder of 1 rounds up for d
    // = 2 and is dropped for d = 3.
    if (r >= d - r)
        ++q;
    if (q >= kLimit)
        throw NumberOverflow();
    return q;
}

u128 magnitude(i128 v)
{
    return v < 0 ? u128(-v) : u128(v);
}

Number signedResult(u128 m, bool negative)
{
    return Number::fromUnits(negative ? -i128(m) : i128(m));
}

// ln 2 to eighteen places.
const Number kLn2 = Number::fromUnits(i128(693147180559945309LL));

Number twoTimes(const Number& x)
{
    return x + x;
}

// Natural logarithm of a positive number.
Number ln(Number x)
{
    const Number one = Number::fromWhole(1);
    const Number two = Number::fromWhole(2);
    const Number low = Number::fromUnits(i128(kOne) * 3 / 4);
    const Number high = Number::fromUnits(i128(kOne) * 3 / 2);
    int k = 0;
    // Halving or doubling brings x into 0.75 to 1.5 while k counts the steps: 10 becomes 1.25 with
    // k = 3, so ln 10 = ln 1.25 + 3 ln 2.
    while (x > high) {
        x = x / two;
        ++k;
    }
    // x must be above zero, since doubling zero would never reach low.
    while (x < low) {
        x = twoTimes(x);
        --k;
    }
    // ln x = 2 atanh(t), t = (x - 1) / (x + 1), |t| <= 0.2.
    const Number t = (x - one) / (x + one);
    const Number t2 = t * t;
    Number term = t;
    Number sum;
    // term holds t^n, and sum gathers t + t^3/3 + t^5/5 and so on until the power rounds to zero
    // units.
    for (int n = 1; !term.isZero() && n < 200; n += 2) {
        sum = sum + term / Number::fromWhole(n);
        term = term * t2;
    }
    return twoTimes(sum) + kLn2 * Number::fromWhole(k);
}

Number exp(const Number& z)
{
    // z = n ln 2 + r with |r| <= ln 2 / 2.
    const std::optional<qint64> nWhole = (z / kLn2).rounded(0).whole();
    // From n = 81 on the result is above 2^80, about 1.2 * 10^24, far past the range of 10^20.
    if (!nWhole || *nWhole > 80)
        throw NumberOverflow();
    // The result is then below 2^-80, less than 10^-24, and vanishes at eighteen places.
    if (*nWhole < -80)
        return {};
    const int n = int(*nWhole);
    // A small r keeps the series short: z = 1 gives n = 1 and r of about 0.307, and the sum is
    // doubled once at the end.
    const Number r = z - kLn2 * Number::fromWhole(n);
    Number term = Number::fromWhole(1);
    Number sum = term;
    for (int k = 1; !term.isZero() && k < 200; ++k) {
        term = term * r / Number::fromWhole(k);
        sum = sum + term;
    }
    const Number two = Number::fromWhole(2);
    for (int i = 0; i < n; ++i)
        sum = sum * two;
    for (int i = 0; i > n; --i)
        sum = sum / two;
    return sum;
}

} // namespace

Number Number::fromUnits(Units u)
{
    // 10^38 is below 2^127, about 1.7 * 10^38, so an accepted value and its negation both fit the
    // signed type.
    if (magnitude(u) >= kLimit)
        throw NumberOverflow();
    Number n;
    n.units_ = u;
    return n;
}

Number Number::fromDecimal(const Decimal& d)
{
    return fromUnits(i128(d.units()) * i128(pow10u(kScale - Decimal::kScale)));
}

Number Number::fromWhole(qint64 v)
{
    return fromUnits(i128(v) * i128(kOne));
}

std::optional<Number> Number::parseGrouped(QStringView t, bool* tooLarge)
{
    if (!t.contains(u','))
        return parse(t, tooLarge);
    if (tooLarge)
        *tooLarge = false;
    qsizetype i = 0;
    if (i < t.size() && (t[i] == u'-' || t[i] == u'+'))
        ++i;
    const qsizetype end = t.indexOf(u'.') < 0 ? t.size() : t.indexOf(u'.');
    // The whole part: 1..3 digits, then groups of "," and three digits.
    qsizetype run = 0;
    bool first = true;
    for (qsizetype k = i; k < end; ++k) {
        if (t[k] == u',') {
            // The first comma needs one to three digits before it, a later one exactly three;
            // ",123" and "1234,567" fail here.
            if (run == 0 || (first && run > 3) || (!first && run != 3))
                return std::nullopt;
            first = false;
            run = 0;
        } else if (t[k] >= u'0' && t[k] <= u'9') {
            ++run;
        } else {
            return std::nullopt;
        }
    }
    // The last group has no comma after it and is checked here: "12,34" ends with run = 2. first
    // is still set when the comma stands after the point, as in "1.2,3".
    if (first || run != 3)
        return std::nullopt;
    QString plain = t.toString();
    plain.remove(u',');
    // Only digits may follow the point.
    for (qsizetype k = end + 1; k < t.size(); ++k)
        if (t[k] < u'0' || t[k] > u'9')
            return std::nullopt;
    return parse(plain, tooLarge);
}

std::optional<Number> Number::parse(QStringView t, bool* tooLarge)
{
    if (tooLarge)
        *tooLarge = false;
    int i = 0;
    bool neg = false;
    if (i < t.size() && (t[i] == u'-' || t[i] == u'+')) {
        neg = t[i] == u'-';
        ++i;
    }
    QString digits;
    int wholeDigits = 0;
    for (; i < t.size() && t[i] >= u'0' && t[i] <= u'9'; ++i, ++wholeDigits)
        digits += t[i];
    if (i < t.size() && t[i] == u'.') {
        ++i;
        for (; i < t.size() && t[i] >= u'0' && t[i] <= u'9'; ++i)
            digits += t[i];
    }
    if (digits.isEmpty())
        return std::nullopt;
    qint64 exp = 0;
    if (i < t.size() && (t[i] == u'e' || t[i] == u'E')) {
        ++i;
        bool expNeg = false;
        if (i < t.size() && (t[i] == u'-' || t[i] == u'+')) {
            expNeg = t[i] == u'-';
            ++i;
        }
        const int start = i;
        // The cap keeps exp from overflowing on a long run of digits.
        for (; i < t.size() && t[i] >= u'0' && t[i] <= u'9'; ++i)
            exp = std::min<qint64>(exp * 10 + (t[i].unicode() - u'0'), 1000000);
        if (i == start)
            return std::nullopt;
        if (expNeg)
            exp = -exp;
    }
    if (i != t.size())
        return std::nullopt;

    // Digit k weighs 10^(shift0 - k) units; the first digit below one unit
    // rounds half away from zero.
    const qint64 shift0 = wholeDigits + exp + kScale - 1;
    u128 units = 0;
    bool roundUp = false;
    bool nonZero = false;
    qsizetype k = 0;
    for (; k < digits.size(); ++k) {
        const qint64 shift = shift0 - k;
        const int d = digits[k].unicode() - u'0';
        // For 9e-20 shift0 is already -2, so even a 9 does not round up and the result is zero.
        if (shift < 0) {
            roundUp = shift == -1 && d >= 5;
            break;
        }
        units = units * 10 + u128(d);
        nonZero = nonZero || d != 0;
        if (units >= kLimit) {
            if (tooLarge)
                *tooLarge = true;
            return std::nullopt;
        }
    }
    if (k == digits.size() && nonZero) {
        for (qint64 shift = shift0 - (k - 1); shift > 0; --shift) {
            units *= 10;
            if (units >= kLimit) {
                if (tooLarge)
                    *tooLarge = true;
                return std::nullopt;
            }
        }
    }
    if (roundUp)
        ++units;
    if (units >= kLimit) {
        if (tooLarge)
            *tooLarge = true;
        return std::nullopt;
    }
    return signedResult(units, neg);
}

Decimal Number::toDecimal() const
{
    // With the six places of Decimal, one of its units is 10^12 units here. Rounding the magnitude
    // sends halves away from zero for both signs.
    const u128 step = pow10u(kScale - Decimal::kScale);
    const u128 m = magnitude(units_);
    u128 q = m / step;
    if ((m % step) * 2 >= step)
        ++q;
    if (q > u128(INT64_MAX))
        throw NumberOverflow();
    const std::int64_t u = std::int64_t(q);
    return Decimal::fromUnits(units_ < 0 ? -u : u);
}

QString Number::toString() const
{
    u128 m = magnitude(units_);
    const u128 whole = m / kOne;
    const u128 frac = m % kOne;
    QString w;
    u128 x = whole;
    // Runs at least once, so 0.5 gets its "0" before the point.
    do {
        w.prepend(QChar(u'0' + int(x % 10)));
        x /= 10;
    } while (x != 0);
    QString f;
    if (frac != 0) {
        x = frac;
        // The fixed number of rounds keeps the zeros right after the point, so 0.05 does not turn
        // into 0.5.
        for (int i = 0; i < kScale; ++i) {
            f.prepend(QChar(u'0' + int(x % 10)));
            x /= 10;
        }
        while (f.endsWith(u'0'))
            f.chop(1);
    }
    QString s = units_ < 0 ? QStringLiteral("-") + w : w;
    if (!f.isEmpty())
        s += QLatin1Char('.') + f;
    return s;
}

bool Number::isWhole() const
{
    return magnitude(units_) % kOne == 0;
}

std::optional<qint64> Number::whole() const
{
    const i128 w = units_ / i128(kOne);
    if (w > i128(INT64_MAX) || w < i128(INT64_MIN))
        return std::nullopt;
    return qint64(w);
}

Number Number::rounded(int places) const
{
    if (places >= kScale)
        return *this;
    // At -20 the step is 10^38 units; the next power of ten would not fit 128 bits.
    if (places < -20)
        places = -20;
    const u128 step = pow10u(kScale - places);
    const u128 m = magnitude(units_);
    u128 q = m / step;
    if ((m % step) * 2 >= step)
        ++q;
    // Rounding up can leave the range: 6 * 10^19 rounded to -20 places would be 10^20 and raises
    // NumberOverflow.
    const U256 r = mulWide(q, step);
    if (r.hi != 0 || r.lo >= kLimit)
        throw NumberOverflow();
    return signedResult(r.lo, units_ < 0);
}

Number Number::operator+(const Number& o) const
{
    i128 out = 0;
    // Two accepted values can add up to nearly 2 * 10^38, more than the signed type holds. A sum
    // that does fit still has to pass the limit in fromUnits.
    if (__builtin_add_overflow(units_, o.units_, &out))
        throw NumberOverflow();
    return fromUnits(out);
}

Number Number::operator-(const Number& o) const
{
    i128 out = 0;
    if (__builtin_sub_overflow(units_, o.units_, &out))
        throw NumberOverflow();
    return fromUnits(out);
}

Number Number::operator*(const Number& o) const
{
    const bool neg = (units_ < 0) != (o.units_ < 0);
    // A product of units carries the scale twice, so one kOne is divided out: 1.5 * 2 is 3 * 10^36
    // / 10^18.
    return signedResult(divRound(mulWide(magnitude(units_), magnitude(o.units_)), kOne), neg);
}

Number Number::operator/(const Number& o) const
{
    if (o.units_ == 0)
        throw NumberOverflow();
    const bool neg = (units_ < 0) != (o.units_ < 0);
    // The dividend is scaled up first so that the quotient keeps its places: 1 / 3 is 10^36 / (3 *
    // 10^18).
    return signedResult(divRound(mulWide(magnitude(units_), kOne), magnitude(o.units_)), neg);
}

Number Number::power(const Number& x, const Number& y)
{
    const Number one = fromWhole(1);
    if (y.isWhole()) {
        if (x == one || y.isZero())
            return one;
        if (x.isZero())
            return {};
        if (x == -one)
            return (magnitude(y.units_) / kOne) % 2 == 0 ? one : -one;
        // Beyond this exponent every base other than 0, 1 and -1 leaves the
        // range or falls below the last place.
        const u128 n = magnitude(y.units_) / kOne;
        if (n > 200) {
            if ((x.abs() > one) == !y.isNegative())
                throw NumberOverflow();
            return {};
        }
        Number base = x;
        Number result = one;
        if (y.isNegative() && x.abs() < one) {
            // 1 / x^n, with x^n computed as (1/x)^n keeps the places.
            base = one / x;
        }
        // Walks the bits of n from the lowest, squaring base each time and multiplying it in where
        // the bit is set: x^5 is x * x^4.
        for (u128 e = n; e != 0; e >>= 1) {
            if (e & 1)
                result = result * base;
            // The square after the last bit would go unused, yet could leave the range and raise
            // NumberOverflow.
            if (e > 1)
                base = base * base;
        }
        if (y.isNegative() && x.abs() >= one)
            return one / result;
        return result;
    }
    if (x.isZero())
        return {};
    return exp(y * ln(x));
}

} // namespace qz::sheet
