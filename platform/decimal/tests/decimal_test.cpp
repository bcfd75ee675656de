/*
 * Checks Decimal through its public interface: reading and printing text, arithmetic, the way
 * through double and back, and the edges of the 64-bit range. Expected values are mostly written
 * as exact text or unit counts, so an error of a single millionth shows. Cases that must fail are
 * tested beside the nearest ones that must work, since a change to rounding or limits tends to
 * shift both.
 */
#include "platform/decimal/decimal.h"

#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <limits>

using qz::Decimal;

TEST(Decimal, ParsesAndPrintsExactly)
{
    struct Case { const char* in; const char* plain; const char* two; };
    // The rows reach both readings in parse(): "1234.5" or "-0" is taken by the in-place one,
    // while commas, a plus, blanks, ".5", "5.", a seventh place or thirteen whole digits fall
    // through to the general one. The third column rounds the stored six places again.
    const Case cases[] = {
        {"0", "0", "0.00"},
        {"1234.5", "1234.5", "1234.50"},
        {"-0.005", "-0.005", "-0.01"},   // half away from zero
        {"0.005", "0.005", "0.01"},
        {"1,234,567.125", "1234567.125", "1234567.13"},
        {"0.0000005", "0.000001", "0.00"}, // seventh place rounds
        {"-0.0000004", "0", "0.00"},
        {"+3", "3", "3.00"},
        {".5", "0.5", "0.50"},
        {"999999999999.999999", "999999999999.999999", "1000000000000.00"},
        {"-0", "0", "0.00"},
        {"-1234.500000", "-1234.5", "-1234.50"},
        {"-7.000001", "-7.000001", "-7.00"},
        {"1234567890123.25", "1234567890123.25", "1234567890123.25"}, // thirteen whole digits
        {"0.1234567", "0.123457", "0.12"},
        {" 5 ", "5", "5.00"},
        {"5.", "5", "5.00"},
        {"-9223372036854.775807", "-9223372036854.775807", "-9223372036854.78"},
    };
    for (const auto& c : cases) {
        auto d = Decimal::parse(QString::fromLatin1(c.in));
        // ASSERT rather than EXPECT, because the next lines dereference the optional.
        ASSERT_TRUE(d.has_value()) << c.in;
        EXPECT_EQ(d->toString(), QString::fromLatin1(c.plain)) << c.in;
        EXPECT_EQ(d->toString(2), QString::fromLatin1(c.two)) << c.in;
    }
    // "-" and "." hold no digit at all; "5." and ".5" above hold one and are numbers.
    for (const char* bad : {"", "abc", "1.2.3", "12a", "-", "."})
        EXPECT_FALSE(Decimal::parse(QString::fromLatin1(bad)).has_value()) << bad;
}

TEST(Decimal, ArithmeticStaysExact)
{
    Decimal sum;
    for (int i = 0; i < 10; ++i)
        sum += *Decimal::parse("0.1");
    EXPECT_EQ(sum, Decimal(1));
    // The double sum is 0.30000000000000004, which is not the double nearest 0.3, so this takes
    // the digit-text path of fromDouble() and rounds to 300000 units.
    EXPECT_EQ(Decimal::fromDouble(0.1 + 0.2), *Decimal::parse("0.3"));
    EXPECT_EQ((*Decimal::parse("2.5") * *Decimal::parse("0.3")).toString(), "0.75");
    EXPECT_EQ((Decimal(1) / Decimal(3)).toString(), "0.333333");
    // 2 / 3 is 666666.67 units and rounds to 666667; the negative quotient below mirrors it, as
    // rounding works on magnitudes.
    EXPECT_EQ((Decimal(2) / Decimal(3)).toString(), "0.666667");
    EXPECT_EQ((Decimal(-2) / Decimal(3)).toString(), "-0.666667");
    EXPECT_TRUE((Decimal(1) / Decimal(0)).isZero());
    EXPECT_TRUE(Decimal::parse("10.004")->equalCents(*Decimal::parse("10.001")));
    // Both sides are rounded before comparing: 10.005 becomes 10.01 and 10.004 becomes 10.00,
    // though they differ by only 0.001.
    EXPECT_FALSE(Decimal::parse("10.005")->equalCents(*Decimal::parse("10.004")));
    EXPECT_EQ(Decimal::parse("-1234567.5")->toGroupedString(2), "-1,234,567.50");
    EXPECT_EQ(Decimal::fromVariant(QVariant(QStringLiteral("12.30"))), *Decimal::parse("12.3"));
    EXPECT_TRUE(Decimal::fromVariant(QVariant()).isZero());
}

TEST(Decimal, DoublesReadAsTheShortestDecimalThatReadsBackAsThem)
{
    // Every value of up to 15 significant digits goes to the nearest double
    // and comes back unchanged.
    for (const char* text : {"103000000020.95", "199999999980", "102999999989.69", "999999999999.99",
                             "0.000001", "-4503599.627370", "123456789.123456", "9000000000000"}) {
        const Decimal d = *Decimal::parse(QString::fromLatin1(text));
        EXPECT_EQ(Decimal::fromDouble(d.toDouble()), d) << text;
        EXPECT_EQ(d.toDouble(), std::strtod(text, nullptr)) << text;
        EXPECT_TRUE(d.keptExactlyAsDouble()) << text;
    }
    EXPECT_EQ(Decimal::fromDouble(103000000020.95).toString(), "103000000020.95");
    EXPECT_EQ(Decimal::fromDouble(1e-7).toString(), "0");
    // Exactly half a millionth rounds away from zero in both signs; 1e-7 above is below half and
    // vanishes.
    EXPECT_EQ(Decimal::fromDouble(5e-7).toString(), "0.000001");
    EXPECT_EQ(Decimal::fromDouble(-5e-7).toString(), "-0.000001");
    // Beyond 15 digits not every decimal has a double of its own.
    EXPECT_FALSE(Decimal::parse("10000000000.000001")->keptExactlyAsDouble());
    // Doubles just below 10^12 lie about 0.00012 apart, so this value becomes 1000000000000 and
    // cannot come back.
    EXPECT_FALSE(Decimal::parse("999999999999.999999")->keptExactlyAsDouble());
}

TEST(Decimal, NeverWraps)
{
    const Decimal max = Decimal::fromUnits(INT64_MAX);
    // One unit further from zero than -max, which is why -min overflows. It is built from units
    // because parse() limits the magnitude to INT64_MAX.
    const Decimal min = Decimal::fromUnits(INT64_MIN);
    const Decimal one(1);
    // Each overflowing step raises instead of wrapping.
    const std::function<void()> overflowing[] = {
        [&] { (void)(max + one); },
        [&] { (void)(min - one); },
        [&] { (void)(-min); },
        [&] { Decimal d = max; d += one; },
        [&] { Decimal d = min; d -= one; },
        [&] { (void)(max * Decimal(2)); },
        [&] { (void)(max / *Decimal::parse("0.5")); },
        [&] { (void)Decimal(1000000000000000LL); },
        [&] { (void)Decimal::fromDouble(1e15); },
        [&] { (void)Decimal::fromDouble(-1e300); },
        [&] { (void)Decimal::fromDouble(std::numeric_limits<double>::infinity()); },
        [&] { (void)Decimal::fromVariant(QVariant(qlonglong(1000000000000000LL))); },
        [&] { (void)Decimal::fromVariant(QVariant(qulonglong(1) << 63)); },
        [&] { (void)Decimal::fromVariant(QVariant(1e15)); },
        [&] { (void)Decimal::fromVariant(QVariant(QStringLiteral("1000000000000000"))); },
        [&] { (void)Decimal::fromVariant(QVariant(QStringLiteral("1e15"))); },
        [&] { (void)max.rounded(0); },
    };
    // The index identifies the failing lambda. In the last case rounding itself leaves the range:
    // max goes up to 9223372036855, whose millionths exceed 64 bits.
    for (size_t i = 0; i < std::size(overflowing); ++i)
        EXPECT_THROW(overflowing[i](), qz::DecimalOverflow) << "case " << i;

    // Parsing refuses out-of-range text and says why.
    for (const char* big : {"9223372036855", "1e15", "-99999999999999999999999", "1e400", "0.5e19"}) {
        bool tooLarge = false;
        EXPECT_FALSE(Decimal::parse(QString::fromLatin1(big), &tooLarge).has_value()) << big;
        EXPECT_TRUE(tooLarge) << big;
    }
    // Starts as true, so the check below proves that parse() clears the flag for text that is no
    // number.
    bool tooLarge = true;
    EXPECT_FALSE(Decimal::parse("abc", &tooLarge).has_value());
    EXPECT_FALSE(tooLarge);

    // The edges of the range still work, and print without overflowing.
    EXPECT_EQ(Decimal::parse("9223372036854.775807")->units(), INT64_MAX);
    EXPECT_EQ(Decimal::parse("-9223372036854.775807")->units(), -INT64_MAX);
    // Too small is not out of range: the value rounds to zero and still parses.
    EXPECT_EQ(Decimal::parse("1e-40")->units(), 0);
    EXPECT_EQ(Decimal::parse("9.223372036854e12")->toString(), "9223372036854");
    // The printed 9223372036854.78 is itself larger than any Decimal, so this holds only while
    // toString() rounds in 128 bits instead of calling rounded().
    EXPECT_EQ(max.toString(2), "9223372036854.78");
    EXPECT_EQ(min.toString(), "-9223372036854.775808");
    EXPECT_EQ((max - one + one), max);
    // The largest whole number the constructor accepts; one more would overflow when scaled to
    // millionths.
    EXPECT_EQ(Decimal(9223372036854LL).toString(), "9223372036854");
    EXPECT_TRUE(Decimal::fromDouble(std::nan("")).isZero());
    EXPECT_EQ(Decimal::fromVariant(QVariant(QStringLiteral("not a number"))), Decimal());
}
