/*
 * Checks a running total of Decimal values against expected texts given as literals. One test adds
 * a value repeatedly through sumOf and compares the plain, two-place and grouped texts and the way
 * back to Decimal; the others take a total across zero and read totals from text.
 */
#include "platform/decimal/decimalsum.h"

#include <gtest/gtest.h>

using qz::Decimal;
using qz::DecimalSum;

namespace {

// Adds value one step at a time, so the running total itself crosses Decimal's range. The text
// must be one Decimal::parse accepts, since the result is dereferenced directly.
DecimalSum sumOf(const char* value, int times)
{
    DecimalSum s;
    const Decimal v = *Decimal::parse(QString::fromLatin1(value));
    for (int i = 0; i < times; ++i)
        s += v;
    return s;
}

} // namespace

TEST(DecimalSum, TotalsPastDecimalsRangeStayExact)
{
    struct Case {
        const char* value;
        int times;
        const char* plain;
        const char* two;
        const char* grouped;
        bool fitsDecimal;
    };
    // The last two rows sit on either side of the largest signed 64-bit count of millionths,
    // 9223372036854775807: their totals are 9223372036854000000 and 9223372036855000000 units. The
    // 0.004 row shows that the total is rounded, not its parts: 0.012 gives 0.01, where three
    // rounded addends would give 0.00.
    const Case cases[] = {
        {"0", 3, "0", "0.00", "0.00", true},
        {"0.1", 10, "1", "1.00", "1.00", true},
        {"-0.005", 1, "-0.005", "-0.01", "-0.01", true}, // half away from zero
        {"1234.5", 2, "2469", "2469.00", "2,469.00", true},
        {"-999999.999999", 1, "-999999.999999", "-1000000.00", "-1,000,000.00", true},
        // Ten stored figures of 999,999,999,999 pass Decimal's range.
        {"999999999999", 10, "9999999999990", "9999999999990.00", "9,999,999,999,990.00", false},
        {"-999999999999.999999", 20000, "-19999999999999999.98", "-19999999999999999.98",
         "-19,999,999,999,999,999.98", false},
        {"0.004", 3, "0.012", "0.01", "0.01", true},
        {"9223372.036854", 1000000, "9223372036854", "9223372036854.00", "9,223,372,036,854.00", true},
        {"9223372.036855", 1000000, "9223372036855", "9223372036855.00", "9,223,372,036,855.00", false},
    };
    for (const Case& c : cases) {
        const DecimalSum s = sumOf(c.value, c.times);
        EXPECT_EQ(s.toString(), QString::fromLatin1(c.plain)) << c.value << " x " << c.times;
        EXPECT_EQ(s.toString(2), QString::fromLatin1(c.two)) << c.value << " x " << c.times;
        EXPECT_EQ(s.toGroupedString(2), QString::fromLatin1(c.grouped)) << c.value << " x " << c.times;
        EXPECT_EQ(s.toDecimal().has_value(), c.fitsDecimal) << c.value << " x " << c.times;
    }
}

TEST(DecimalSum, SignsAndDecimalRoundTrip)
{
    DecimalSum s;
    s += Decimal(50);
    s -= Decimal(80);
    EXPECT_TRUE(s.isNegative());
    EXPECT_EQ(s.abs().toString(2), "30.00");
    // An empty optional compares unequal to a Decimal, so this also checks that there is a value.
    EXPECT_EQ(s.toDecimal(), Decimal(-30));
    s += Decimal(30);
    EXPECT_TRUE(s.isZero());
    EXPECT_FALSE(s.isNegative());
    EXPECT_EQ(s.toString(2), "0.00");
}

TEST(DecimalSum, ReadsTotalsOfAnySizeFromText)
{
    struct Case {
        const char* in;
        const char* plain; // nullptr: no number
    };
    // Figures past the sixth place round half away from zero, and a result of zero loses its sign.
    // The last row has 40 digits, beyond what a 128-bit integer holds.
    const Case cases[] = {
        {"0", "0"},
        {"-1,234.5", "-1234.5"},
        {"+3", "3"},
        {".5", "0.5"},
        {"0.0000005", "0.000001"},
        {"-0.0000004", "0"},
        {"9999999999990", "9999999999990"},
        {"123456789012345678901234.123456", "123456789012345678901234.123456"},
        {"", nullptr},
        {"-", nullptr},
        {".", nullptr},
        {"1e20", nullptr},
        {"12a", nullptr},
        {"1.2.3", nullptr},
        {"1234567890123456789012345678901234567890", nullptr},
    };
    for (const Case& c : cases) {
        const std::optional<DecimalSum> s = DecimalSum::parse(QString::fromLatin1(c.in));
        // An assert, so that the text comparison below is reached only with a plain that is not
        // nullptr.
        ASSERT_EQ(s.has_value(), c.plain != nullptr) << c.in;
        if (s) {
            EXPECT_EQ(s->toString(), QString::fromLatin1(c.plain)) << c.in;
        }
    }
    DecimalSum total = *DecimalSum::parse("9999999999990");
    total += *DecimalSum::parse("0.01");
    EXPECT_EQ(total.toGroupedString(2), "9,999,999,999,990.01");
}
