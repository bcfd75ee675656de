// The engine's exact number: parsing, text, rounding, the four operations
// at eighteen places and powers.
#include "platform/sheet/number.h"

#include <gtest/gtest.h>

using qz::Decimal;
using qz::sheet::Number;
using qz::sheet::NumberOverflow;

namespace {

// On a failed parse this records a test failure naming the text and goes on with a default Number,
// so the remaining checks still run instead of stopping on an empty optional.
Number n(const char* text)
{
    const auto v = Number::parse(QString::fromLatin1(text));
    EXPECT_TRUE(v.has_value()) << text;
    return v.value_or(Number());
}

std::string str(const Number& x)
{
    return x.toString().toStdString();
}

} // namespace

TEST(SheetNumber, ParsesAndWritesPlainText)
{
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"0", "0"},           {"-0", "0"},         {"1.50", "1.5"},       {".25", "0.25"},
        {"+3", "3"},          {"1E3", "1000"},     {"2.5e-2", "0.025"},   {"-12.000", "-12"},
        {"0.1234567890123456789", "0.123456789012345679"}, // 19th place rounds half away
        {"99999999999999999999.999999999999999999", "99999999999999999999.999999999999999999"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(str(n(c.in)), c.out) << c.in;
    bool tooLarge = false;
    // Twenty nines before the point parse above, so 10 to the 20th is the first whole number
    // refused for its size.
    EXPECT_FALSE(Number::parse(u"100000000000000000000", &tooLarge));
    EXPECT_TRUE(tooLarge);
    for (const char* bad : {"", "-", ".", "1..2", "1e", "abc", "1 2", "1,000"}) {
        // The flag is still true from the parse above, so this also proves that parse clears it
        // when a text is malformed rather than too large.
        EXPECT_FALSE(Number::parse(QString::fromLatin1(bad), &tooLarge)) << bad;
        EXPECT_FALSE(tooLarge) << bad;
    }
}

TEST(SheetNumber, ComputesExactlyAndRoundsOnceToSixPlaces)
{
    EXPECT_EQ(n("0.1") + n("0.2"), n("0.3"));
    // The quotient keeps eighteen threes. Times 300 that is 99.9999999999999999, and only the step
    // to six places brings it to exactly 100.
    const Number third = n("1") / n("3");
    EXPECT_EQ(str(third), "0.333333333333333333");
    EXPECT_EQ((third * n("300")).toDecimal(), Decimal(100));
    EXPECT_EQ(str(n("2") / n("3")), "0.666666666666666667");
    EXPECT_EQ(str(n("-2") / n("3")), "-0.666666666666666667");
    // Half of the smallest Decimal unit rounds away from zero, to minus one millionth.
    EXPECT_EQ((n("-0.0000005")).toDecimal(), Decimal::fromUnits(-1));
    EXPECT_EQ(str(n("123456789012.345678") * n("1000000")), "123456789012345678");
    // Products beyond 128 bits before scaling still come out right.
    EXPECT_EQ(str(n("12345678901234567890") * n("0.5")), "6172839450617283945");
    EXPECT_EQ(str(n("98765432109.87654321") / n("0.000000001")), "98765432109876543210");
    EXPECT_THROW(n("99999999999999999999") + n("1"), NumberOverflow);
    EXPECT_THROW(n("10000000000") * n("10000000000"), NumberOverflow);
    // The division alone gives 10 to the 18th, which fits; it is the product with 1000 that
    // overflows.
    EXPECT_THROW(n("1") / n("0.000000000000000001") * n("1000"), NumberOverflow);
    // The value fits a Number easily, so the throw comes from the narrower range of Decimal.
    EXPECT_THROW(n("9300000000000").toDecimal(), NumberOverflow);
}

TEST(SheetNumber, RoundsHalfAwayFromZero)
{
    // Negative places round to the left of the point: 1250 at -2 is 12.5 hundreds and becomes
    // 1300. 1.005 is held exactly, so it is a true half and gives 1.01.
    const struct {
        const char* in;
        int places;
        const char* out;
    } cases[] = {
        {"2.5", 0, "3"},      {"-2.5", 0, "-3"},    {"1.005", 2, "1.01"}, {"1234.5", -2, "1200"},
        {"1250", -2, "1300"}, {"0.4", 0, "0"},      {"7", 5, "7"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(str(n(c.in).rounded(c.places)), c.out) << c.in << " " << c.places;
}

TEST(SheetNumber, Powers)
{
    EXPECT_EQ(str(Number::power(n("2"), n("10"))), "1024");
    EXPECT_EQ(str(Number::power(n("-2"), n("3"))), "-8");
    EXPECT_EQ(str(Number::power(n("2"), n("-2"))), "0.25");
    EXPECT_EQ(str(Number::power(n("1.1"), n("2"))), "1.21");
    // This quotient repeats without end, so it is compared at six places.
    EXPECT_EQ(Number::power(n("0.3"), n("-2")).toDecimal(), Decimal::parse("11.111111").value());
    EXPECT_EQ(str(Number::power(n("7"), n("0"))), "1");
    EXPECT_EQ(Number::power(n("2"), n("0.5")).toDecimal(), Decimal::parse("1.414214").value());
    EXPECT_EQ(Number::power(n("1.05"), n("2.5")).toDecimal(), Decimal::parse("1.129726").value());
    EXPECT_EQ(Number::power(n("100"), n("0.5")).toDecimal(), Decimal(10));
    // Too large a power throws, while one too small for eighteen places, as in the next check,
    // quietly becomes zero.
    EXPECT_THROW(Number::power(n("10"), n("21")), NumberOverflow);
    EXPECT_TRUE(Number::power(n("0.1"), n("300")).isZero());
}
