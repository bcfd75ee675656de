/*
 * Runs a pocket calculator as a small state machine over two operand texts. Keys edit the first
 * text while no operator is pending and the second once one is; a further operator or the equals
 * key folds the pending operation into the first text, which makes operations chain from left to
 * right. calcRead turns an operand into a double and calcText turns a result back into text, so
 * the two must agree on one form. A failure empties both operands, so -E- is only displayed and
 * never read back as a number.
 */
#include "components/voucher/entry/calculator.h"

#include <QRegularExpression>
#include <cmath>

namespace qz::voucher {

QString calcText(double v)
{
    if (!std::isfinite(v))
        return {};
    if (v == 0)
        return QStringLiteral(" 0"); // -0 too
    // Format 'g' drops trailing zeros and goes over to an exponent for very large or small values.
    // The zero before the point is cut below: 0.5 ends as " .5" and -0.5 as "-.5".
    QString s = QString::number(v, 'g', 15).toUpper(); // the C locale: "." whatever the user's
    if (s.startsWith(QLatin1String("0.")))
        s.remove(0, 1);
    else if (s.startsWith(QLatin1String("-0.")))
        s.remove(1, 1);
    return v > 0 ? QLatin1Char(' ') + s : s;
}

bool calcRead(const QString& text, double* value)
{
    QString s = text;
    s.remove(QRegularExpression(QStringLiteral("\\s")));
    static const QRegularExpression number(
        QStringLiteral("^([+-]?)([0-9]*)(?:\\.([0-9]*))?(?:[eEdD]([+-]?[0-9]+))?"));
    // Each part of the pattern is optional, so it matches any text: "abc" yields no digits and
    // reads as 0, and "5e" reads as 5 because an exponent needs digits.
    const QRegularExpressionMatch m = number.match(s);
    const QString whole = m.captured(2);
    const QString fraction = m.captured(3);
    if (whole.isEmpty() && fraction.isEmpty()) {
        *value = 0;
        return true;
    }
    QString canonical = m.captured(1) + (whole.isEmpty() ? QStringLiteral("0") : whole);
    if (!fraction.isEmpty())
        canonical += QLatin1Char('.') + fraction;
    if (m.hasCaptured(4) && !m.captured(4).isEmpty())
        canonical += QLatin1Char('e') + m.captured(4);
    bool ok = false;
    const double v = canonical.toDouble(&ok);
    if (!std::isfinite(v))
        return false;
    if (!ok) {
        // Only an exponent beyond what a double holds is left here: a
        // vanishing number reads as 0, a huge one cannot be read.
        if (m.captured(4).startsWith(QLatin1Char('-'))) {
            *value = 0;
            return true;
        }
        return false;
    }
    *value = v;
    return true;
}

void Calculator::digit(int d)
{
    if (resultShown_) {
        first_.clear();
        second_.clear();
        pending_ = None;
        resultShown_ = false;
    }
    QString& t = typed();
    QString raw = t + QChar(u'0' + d);
    // The sign blank must go before the patterns are tried: " 0" and the key 5 give "05", which
    // then shows as " 5".
    raw.remove(QLatin1Char(' '));
    static const QRegularExpression wholeNumber(QStringLiteral("^-?[0-9]+$"));
    if (wholeNumber.match(raw).hasMatch()) {
        // A whole number shows in its text form: leading zeros go.
        double v = 0;
        if (!calcRead(raw, &v)) {
            fail();
            return;
        }
        t = calcText(v);
    } else {
        // A number with its point keeps what was typed after it (1.0 stays
        // 1.0 until the 5 comes), so the text reads back as the number shown.
        static const QRegularExpression leadingZeros(QStringLiteral("^(-?)0+(?=[0-9.])"));
        raw.replace(leadingZeros, QStringLiteral("\\1"));
        double v = 0;
        if (!calcRead(raw, &v)) {
            fail();
            return;
        }
        t = raw.startsWith(QLatin1Char('-')) ? raw : QLatin1Char(' ') + raw;
    }
    display_ = t;
}

void Calculator::point()
{
    QString& t = typed();
    t += QLatin1Char('.');
    display_ = t;
}

void Calculator::pi()
{
    QString& t = typed();
    t = QStringLiteral("3.141592654");
    display_ = t;
}

bool Calculator::calculate()
{
    double a = 0;
    double b = 0;
    if (!calcRead(first_, &a) || !calcRead(second_, &b)) {
        fail();
        return false;
    }
    double r = 0;
    switch (pending_) {
    case Add: r = a + b; break;
    case Subtract: r = a - b; break;
    case Multiply: r = a * b; break;
    case Divide:
        if (b == 0) {
            fail();
            return false;
        }
        r = a / b;
        break;
    case Power: r = std::pow(a, b); break;
    case None: r = a; break;
    }
    const QString text = calcText(r);
    if (text.isEmpty()) { // overflow, or a negative number to a fractional power
        fail();
        return false;
    }
    // The result becomes the first operand and the second is emptied, ready for the operand after
    // the next operator.
    first_ = text;
    second_.clear();
    return true;
}

void Calculator::op(Op o)
{
    // In 2 + 3 x 4 the "x" finds Add pending and puts 5 into first_; "=" then multiplies by 4.
    // After a failure the state is already reset, so nothing more is set here.
    if (pending_ != None && !calculate())
        return;
    display_ = first_;
    pending_ = o;
    resultShown_ = false;
}

void Calculator::equals()
{
    if (pending_ != None && !calculate())
        return;
    display_ = first_;
    pending_ = None;
    resultShown_ = true;
}

void Calculator::negate()
{
    QString& t = typed();
    double v = 0;
    if (!calcRead(t, &v)) {
        fail();
        return;
    }
    // Only the operand being typed changes sign: 3 + 5 with this key and then "=" gives -2.
    t = calcText(-v);
    display_ = t;
    resultShown_ = true;
}

void Calculator::clear()
{
    first_.clear();
    second_.clear();
    pending_ = None;
    resultShown_ = false;
    display_ = QStringLiteral("0");
}

void Calculator::fail()
{
    first_.clear();
    second_.clear();
    pending_ = None;
    resultShown_ = false;
    display_ = QStringLiteral("-E-");
}

} // namespace qz::voucher
