/*
 * Turns hand-typed text into a Decimal within given limits, or states in a sentence why it cannot.
 * plainNumber does the checking; number() and refusal() both run it afresh on the box's current
 * text, one keeping the value and the other the reason.
 */
#include "platform/ui/numberbox.h"

#include <QRegularExpression>
#include <algorithm>

namespace qz::ui {

std::optional<Decimal> plainNumber(const QString& text, const NumberLimits& limits, const QString& caption,
                                   QString* why)
{
    auto refuse = [&](const QString& reason) -> std::optional<Decimal> {
        if (why)
            *why = caption + reason;
        return std::nullopt;
    };
    if (why)
        why->clear();
    const QString t = text.trimmed();
    // Empty text returns nothing and leaves why empty, which is how a caller tells it from a
    // refusal.
    if (t.isEmpty())
        return std::nullopt;
    static const QRegularExpression form(QStringLiteral("^([+-]?)(\\d*)(?:\\.(\\d*))?$"));
    const QRegularExpressionMatch m = form.match(t);
    // The pattern alone would accept "-" or ".", so a digit is required on one side of the point:
    // "5." and ".5" pass.
    if (!m.hasMatch() || (m.captured(2).isEmpty() && m.captured(3).isEmpty()))
        return refuse(QStringLiteral("必须是数字!"));
    const bool minus = m.captured(1) == QLatin1String("-");
    if (minus && !limits.negative)
        return refuse(QStringLiteral("不能是负数!"));
    const int places = std::clamp(limits.places, 0, int(Decimal::kScale));
    // Digits are counted as typed, trailing zeros included: "1.50" is refused where one place is
    // allowed.
    if (m.captured(3).size() > places)
        return refuse(places == 0 ? QStringLiteral("必须是整数!") : QStringLiteral("最多只能有%1位小数!").arg(places));
    QString whole = m.captured(2);
    // Leading zeros do not use up wholeDigits: "000123" counts as three digits, and "000" keeps
    // one zero.
    while (whole.size() > 1 && whole.startsWith(QLatin1Char('0')))
        whole.remove(0, 1);
    if (whole.size() > limits.wholeDigits)
        return refuse(QStringLiteral("超出允许的范围(整数部分最多%1位)!").arg(limits.wholeDigits));
    const std::optional<Decimal> d = Decimal::parse(t);
    if (!d)
        return refuse(QStringLiteral("超出允许的范围!"));
    return d;
}

NumberBox::NumberBox(const NumberLimits& limits, QWidget* parent) : QLineEdit(parent), limits_(limits)
{
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
}

std::optional<Decimal> NumberBox::number() const
{
    return plainNumber(text(), limits_);
}

QString NumberBox::refusal(const QString& caption) const
{
    QString why;
    plainNumber(text(), limits_, caption, &why);
    return why;
}

} // namespace qz::ui
