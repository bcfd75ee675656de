#pragma once
// A total of many Decimal values: the totals rows and strips of the windows.
// Each value is a Decimal (six places); the total is kept in 128-bit
// millionths, so no list of stored figures can make it overflow, and it is
// shown as text with the same rounding as Decimal (half away from zero).
// Where a total must go on as a Decimal, toDecimal() says whether it fits.
#include "platform/decimal/decimal.h"

#include <QString>
#include <optional>

namespace qz {

class DecimalSum {
public:
    DecimalSum() = default;

    // Reads a number written as text ("-1234.5", "1,234.50", "+3", ".5") of
    // any size a total can reach, rounding beyond six places half away from
    // zero; nothing for text that is no number (or beyond about 10^30).
    static std::optional<DecimalSum> parse(const QString& text);

    DecimalSum& operator+=(const Decimal& v)
    {
        units_ += v.units();
        return *this;
    }
    DecimalSum& operator-=(const Decimal& v)
    {
        units_ -= v.units();
        return *this;
    }
    DecimalSum& operator+=(const DecimalSum& o)
    {
        units_ += o.units_;
        return *this;
    }
    DecimalSum& operator-=(const DecimalSum& o)
    {
        units_ -= o.units_;
        return *this;
    }

    bool isZero() const { return units_ == 0; }
    bool isNegative() const { return units_ < 0; }
    DecimalSum abs() const
    {
        DecimalSum s;
        s.units_ = units_ < 0 ? -units_ : units_;
        return s;
    }

    // The total as a Decimal; nothing when it lies outside Decimal's range.
    std::optional<Decimal> toDecimal() const;

    // Plain text as Decimal::toString writes it: "-1234.5" without trailing
    // zeros, or with a fixed number of places (0..6) when places >= 0.
    QString toString(int places = -1) const;
    // Grouped text "1,234.50" with the given places.
    QString toGroupedString(int places = 2) const;

    bool operator==(const DecimalSum& o) const { return units_ == o.units_; }

private:
    __int128 units_ = 0;
};

} // namespace qz
