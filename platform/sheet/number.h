#pragma once
// The number a formula computes with: exact fixed point with eighteen decimal
// places in 128 bits (whole part below 10^20). Sums, differences and
// products of numbers with few places are exact; a quotient or a power keeps
// eighteen places (half away from zero). A cell keeps the result of its
// formula rounded once to six places (Decimal). No binary floating point is
// used anywhere; a result outside the range raises NumberOverflow.
#include "platform/decimal/decimal.h"

#include <QString>
#include <compare>
#include <optional>
#include <stdexcept>

namespace qz::sheet {

class NumberOverflow : public std::overflow_error {
public:
    NumberOverflow() : std::overflow_error("数值超出允许的范围") {}
};

class Number {
public:
    using Units = __int128;
    static constexpr int kScale = 18;

    constexpr Number() = default;
    static Number fromDecimal(const Decimal& d);
    static Number fromWhole(qint64 v);
    // Plain decimal text: optional sign, digits, optional point and digits,
    // optional exponent ("1.5", "-.25", "3E-2"). Digits beyond eighteen
    // places round half away from zero. Nothing for other text; tooLarge (when
    // given) tells a number outside the range apart.
    static std::optional<Number> parse(QStringView text, bool* tooLarge = nullptr);
    // As parse, and also a number whose whole part is grouped by thousands
    // with "," ("1,234.50", "-12,000"): groups of three digits after a first
    // of one to three, no exponent.
    static std::optional<Number> parseGrouped(QStringView text, bool* tooLarge = nullptr);

    // Rounded to six places; raises NumberOverflow outside Decimal's range.
    Decimal toDecimal() const;
    // Text without trailing zeros ("0.333333333333333333", "-12").
    QString toString() const;

    bool isZero() const { return units_ == 0; }
    bool isNegative() const { return units_ < 0; }
    bool isWhole() const;
    // The whole part (towards zero) when it fits 64 bits.
    std::optional<qint64> whole() const;

    // Rounded to places (-20..18; fewer than 0 rounds to tens, hundreds ...),
    // half away from zero.
    Number rounded(int places) const;
    Number abs() const { return fromUnits(units_ < 0 ? -units_ : units_); }

    Number operator-() const { return fromUnits(-units_); }
    Number operator+(const Number& o) const;
    Number operator-(const Number& o) const;
    Number operator*(const Number& o) const;
    // The divisor must not be zero (callers answer a division error first).
    Number operator/(const Number& o) const;
    // x^y: a whole exponent by repeated products, any other by exp(y ln x)
    // to eighteen places. Callers answer the cases without a real result
    // first (a negative base with a fractional exponent, zero to a power of
    // zero or less).
    static Number power(const Number& x, const Number& y);

    auto operator<=>(const Number&) const = default;
    bool operator==(const Number&) const = default;

    Units units() const { return units_; }
    static Number fromUnits(Units u);

private:
    Units units_ = 0;
};

} // namespace qz::sheet
