#pragma once
// Exact fixed-point number for amounts, quantities, prices and rates:
// six decimal places, rounding half away from zero.
#include <QMetaType>
#include <QString>
#include <QVariant>
#include <compare>
#include <cstdint>
#include <optional>

namespace qz {

class Decimal {
public:
    static constexpr int kScale = 6;
    static constexpr std::int64_t kUnit = 1000000;

    constexpr Decimal() = default;
    constexpr Decimal(int v) : units_(std::int64_t(v) * kUnit) {}
    constexpr Decimal(long long v) : units_(std::int64_t(v) * kUnit) {}

    static constexpr Decimal fromUnits(std::int64_t units) { Decimal d; d.units_ = units; return d; }
    // Rounds a binary floating-point value to six places (half away from zero).
    static Decimal fromDouble(double v);
    // Parses "-1234.5", "1,234.50", "+3", ".5"; rounds beyond six places.
    // Answers nothing for text that is not a number.
    static std::optional<Decimal> parse(const QString& text);
    // Reads a database or widget value: integers, doubles, decimal texts, Decimal.
    // NULL and unreadable values read as zero.
    static Decimal fromVariant(const QVariant& v);

    std::int64_t units() const { return units_; }
    double toDouble() const { return double(units_) / double(kUnit); }
    bool isZero() const { return units_ == 0; }
    bool isNegative() const { return units_ < 0; }
    // Rounded to the given number of places (0..6), half away from zero.
    Decimal rounded(int places) const;
    // Whole-cent comparison used for debit = credit tests.
    bool equalCents(const Decimal& o) const { return rounded(2).units_ == o.rounded(2).units_; }

    // Plain text: "-1234.5" (no trailing zeros, no exponent), or with a fixed
    // number of places when places >= 0.
    QString toString(int places = -1) const;
    // Grouped text "1,234.50" with the given places.
    QString toGroupedString(int places = 2) const;

    Decimal operator-() const { return fromUnits(-units_); }
    Decimal operator+(const Decimal& o) const { return fromUnits(units_ + o.units_); }
    Decimal operator-(const Decimal& o) const { return fromUnits(units_ - o.units_); }
    // Products and quotients are rounded to six places.
    Decimal operator*(const Decimal& o) const;
    // Division by zero answers zero; callers test the divisor first where it matters.
    Decimal operator/(const Decimal& o) const;
    Decimal& operator+=(const Decimal& o) { units_ += o.units_; return *this; }
    Decimal& operator-=(const Decimal& o) { units_ -= o.units_; return *this; }
    auto operator<=>(const Decimal&) const = default;
    bool operator==(const Decimal&) const = default;

private:
    std::int64_t units_ = 0;
};

} // namespace qz

Q_DECLARE_METATYPE(qz::Decimal)
