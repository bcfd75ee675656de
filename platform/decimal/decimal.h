#pragma once
// Exact fixed-point number for amounts, quantities, prices and rates:
// six decimal places, rounding half away from zero. The range is that of a
// 64-bit count of millionths (about +-9.2 million million); a result outside
// it raises DecimalOverflow, never wraps.
#include <QMetaType>
#include <QString>
#include <QVariant>
#include <compare>
#include <cstdint>
#include <optional>
#include <stdexcept>

namespace qz {

// A value, sum, product or conversion outside Decimal's range.
class DecimalOverflow : public std::overflow_error {
public:
    DecimalOverflow() : std::overflow_error("数值超出允许的范围") {}
};

class Decimal {
public:
    static constexpr int kScale = 6;
    static constexpr std::int64_t kUnit = 1000000;

    constexpr Decimal() = default;
    constexpr Decimal(int v) : units_(std::int64_t(v) * kUnit) {}
    constexpr Decimal(long long v) : units_(checkedWhole(v)) {}

    static constexpr Decimal fromUnits(std::int64_t units) { Decimal d; d.units_ = units; return d; }
    // The decimal a binary floating-point value stands for: the shortest
    // decimal text that reads back as the same double (so 103000000020.95
    // stays that), rounded to six places (half away from zero). An infinite
    // or too large value raises DecimalOverflow; NaN reads as zero.
    static Decimal fromDouble(double v);
    // Parses "-1234.5", "1,234.50", "+3", ".5"; rounds beyond six places.
    // Answers nothing for text that is not a number, or a number outside the
    // range (tooLarge, when given, then tells the two apart).
    static std::optional<Decimal> parse(const QString& text, bool* tooLarge = nullptr);
    // Reads a database or widget value: integers, doubles, decimal texts, Decimal.
    // NULL and unreadable values read as zero; a number outside the range
    // raises DecimalOverflow.
    static Decimal fromVariant(const QVariant& v);

    std::int64_t units() const { return units_; }
    // The double nearest to the value (one rounding).
    double toDouble() const;
    // True when the nearest double reads back as this value, as fromDouble
    // reads it: every value of up to 15 significant digits, and some longer.
    // A store that keeps numbers as doubles keeps exactly these.
    bool keptExactlyAsDouble() const { return fromDouble(toDouble()) == *this; }
    bool isZero() const { return units_ == 0; }
    bool isNegative() const { return units_ < 0; }
    // Rounded to the given number of places (0..6), half away from zero.
    Decimal rounded(int places) const;
    // Whole-cent comparison used for debit = credit tests.
    bool equalCents(const Decimal& o) const { return rounded(2).units_ == o.rounded(2).units_; }

    // Plain text: "-1234.5" (no trailing zeros, no exponent), or with a fixed
    // number of places when places >= 0.
    QString toString(int places = -1) const;
    // The plain text (as toString()) written into buf, which holds
    // kTextChars; answers its length.
    static constexpr int kTextChars = 32;
    int toChars(char* buf) const;
    // Grouped text "1,234.50" with the given places.
    QString toGroupedString(int places = 2) const;

    // Sums, differences, products and quotients outside the range raise
    // DecimalOverflow.
    Decimal operator-() const { return fromUnits(checked(0, units_, true)); }
    Decimal operator+(const Decimal& o) const { return fromUnits(checked(units_, o.units_, false)); }
    Decimal operator-(const Decimal& o) const { return fromUnits(checked(units_, o.units_, true)); }
    // Products and quotients are rounded to six places.
    Decimal operator*(const Decimal& o) const;
    // Division by zero answers zero; callers test the divisor first where it matters.
    Decimal operator/(const Decimal& o) const;
    Decimal& operator+=(const Decimal& o) { units_ = checked(units_, o.units_, false); return *this; }
    Decimal& operator-=(const Decimal& o) { units_ = checked(units_, o.units_, true); return *this; }
    auto operator<=>(const Decimal&) const = default;
    bool operator==(const Decimal&) const = default;

private:
    static constexpr std::int64_t checkedWhole(long long v)
    {
        std::int64_t out = 0;
        if (__builtin_mul_overflow(std::int64_t(v), kUnit, &out))
            throw DecimalOverflow();
        return out;
    }
    static std::int64_t checked(std::int64_t a, std::int64_t b, bool subtract)
    {
        std::int64_t out = 0;
        if (subtract ? __builtin_sub_overflow(a, b, &out) : __builtin_add_overflow(a, b, &out))
            throw DecimalOverflow();
        return out;
    }

    std::int64_t units_ = 0;
};

} // namespace qz

Q_DECLARE_METATYPE(qz::Decimal)
