#include "platform/decimal/decimal.h"

#include <gtest/gtest.h>

using qz::Decimal;

TEST(Decimal, ParsesAndPrintsExactly)
{
    struct Case { const char* in; const char* plain; const char* two; };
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
    };
    for (const auto& c : cases) {
        auto d = Decimal::parse(QString::fromLatin1(c.in));
        ASSERT_TRUE(d.has_value()) << c.in;
        EXPECT_EQ(d->toString(), QString::fromLatin1(c.plain)) << c.in;
        EXPECT_EQ(d->toString(2), QString::fromLatin1(c.two)) << c.in;
    }
    for (const char* bad : {"", "abc", "1.2.3", "12a", "-", "."})
        EXPECT_FALSE(Decimal::parse(QString::fromLatin1(bad)).has_value()) << bad;
}

TEST(Decimal, ArithmeticStaysExact)
{
    Decimal sum;
    for (int i = 0; i < 10; ++i)
        sum += *Decimal::parse("0.1");
    EXPECT_EQ(sum, Decimal(1));
    EXPECT_EQ(Decimal::fromDouble(0.1 + 0.2), *Decimal::parse("0.3"));
    EXPECT_EQ((*Decimal::parse("2.5") * *Decimal::parse("0.3")).toString(), "0.75");
    EXPECT_EQ((Decimal(1) / Decimal(3)).toString(), "0.333333");
    EXPECT_EQ((Decimal(2) / Decimal(3)).toString(), "0.666667");
    EXPECT_EQ((Decimal(-2) / Decimal(3)).toString(), "-0.666667");
    EXPECT_TRUE((Decimal(1) / Decimal(0)).isZero());
    EXPECT_TRUE(Decimal::parse("10.004")->equalCents(*Decimal::parse("10.001")));
    EXPECT_FALSE(Decimal::parse("10.005")->equalCents(*Decimal::parse("10.004")));
    EXPECT_EQ(Decimal::parse("-1234567.5")->toGroupedString(2), "-1,234,567.50");
    EXPECT_EQ(Decimal::fromVariant(QVariant(QStringLiteral("12.30"))), *Decimal::parse("12.3"));
    EXPECT_TRUE(Decimal::fromVariant(QVariant()).isZero());
}
