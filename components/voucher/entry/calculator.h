#pragma once
// The calculator's arithmetic: two operand texts, a pending operator and the
// "result shown" flag, driven key by key. Operations chain from left to right
// without precedence (2 + 3 x 4 = gives 20); any failure shows "-E-" and
// starts over. The window (frmcalculator.h) only forwards its keys here and
// shows display().
//
// Numbers are doubles. Their text form has a leading blank for zero and
// positive values, "-" for negative ones, "." as the decimal point whatever
// the locale, no zero before the point below 1 (" .5") and at most 15
// significant digits.
#include <QString>

namespace qz::voucher {

// The text form of a number; empty for a number that is not finite.
QString calcText(double v);
// The leading decimal-number part of a text, blanks ignored ("" reads as 0,
// " 1.05." as 1.05, "12abc" as 12). False when the number is too large to hold.
bool calcRead(const QString& text, double* value);

class Calculator {
public:
    enum Op { None, Add, Subtract, Multiply, Divide, Power };

    void digit(int d);    // 0 to 9
    void point();         // "."
    void pi();            // π
    void op(Op o);        // "+", "-", "x", division, "^"
    void equals();        // "="
    void negate();        // "+ / -"
    void clear();         // "AC"

    const QString& display() const { return display_; }
    const QString& first() const { return first_; }
    const QString& second() const { return second_; }
    Op pending() const { return pending_; }
    bool resultShown() const { return resultShown_; }

private:
    QString& typed() { return pending_ == None ? first_ : second_; }
    // first op second into first; false after a failure (already shown).
    bool calculate();
    void fail();

    QString first_;
    QString second_;
    Op pending_ = None;
    bool resultShown_ = false;
    QString display_ = QStringLiteral("0");
};

} // namespace qz::voucher
