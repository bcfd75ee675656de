#pragma once
// A one-line box for a number typed by hand. It keeps every character as it
// was typed: nothing is dropped or changed on the way, so a text the box
// cannot take ("1e20", "12a", too many places) stays in view and is refused,
// with the reason, when the window reads it, never stored as some other
// number.
#include "platform/decimal/decimal.h"

#include <QLineEdit>
#include <optional>

namespace qz::ui {

struct NumberLimits {
    int places = Decimal::kScale; // decimals at most (0: a whole number)
    int wholeDigits = 12;         // digits before the point at most
    bool negative = true;         // a leading minus sign allowed
};

// The number a text states: optional sign, digits, at most one point and
// digits, within the limits; no exponent, no grouping. None otherwise, with
// why (when given) the sentence that refuses it, about `caption`. An empty
// text is none with an empty why.
std::optional<Decimal> plainNumber(const QString& text, const NumberLimits& limits, const QString& caption = {},
                                   QString* why = nullptr);

class NumberBox : public QLineEdit {
public:
    explicit NumberBox(const NumberLimits& limits = {}, QWidget* parent = nullptr);

    const NumberLimits& limits() const { return limits_; }
    // The number the box holds; none for an empty text or one it cannot take.
    std::optional<Decimal> number() const;
    // Why the box's text is refused ("系数必须是数字!"); empty when it
    // holds a number or nothing.
    QString refusal(const QString& caption) const;

private:
    NumberLimits limits_;
};

} // namespace qz::ui
