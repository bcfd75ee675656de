/*
 * Gives a custom function's handler its arguments as text or whole numbers and keeps the result it
 * sets. Both readers check status first, which also keeps the index within args_.
 */
#include "platform/sheet/customfunction.h"

namespace qz::sheet {

QString FunctionCall::text(int i) const
{
    if (status(i) != ArgStatus::Ok)
        return {};
    const FunctionArg& a = args_[i];
    switch (a.kind) {
    case FunctionArg::Kind::Number: return a.number.toString();
    case FunctionArg::Kind::Text: return a.text;
    case FunctionArg::Kind::Bool: return a.boolean ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    case FunctionArg::Kind::Empty: break;
    }
    return {};
}

// A missing argument reads as 0, but an error, a truth value or a fraction gives nothing, so a
// handler can tell "left out" from "unusable".
std::optional<qint32> FunctionCall::whole(int i) const
{
    if (status(i) == ArgStatus::Missing)
        return 0;
    if (status(i) != ArgStatus::Ok)
        return std::nullopt;
    const FunctionArg& a = args_[i];
    std::optional<Number> n;
    switch (a.kind) {
    case FunctionArg::Kind::Empty: return 0;
    case FunctionArg::Kind::Number: n = a.number; break;
    case FunctionArg::Kind::Text: {
        const QStringView t = QStringView(a.text).trimmed();
        if (t.isEmpty())
            return 0;
        n = Number::parse(t);
        break;
    }
    case FunctionArg::Kind::Bool: return std::nullopt;
    }
    if (!n || !n->isWhole())
        return std::nullopt;
    const std::optional<qint64> w = n->whole();
    // Checked before the cast, which would otherwise change the value.
    if (!w || *w < INT32_MIN || *w > INT32_MAX)
        return std::nullopt;
    return qint32(*w);
}

// The last setter called wins; each clears what the other stored.
void FunctionCall::setNumber(const Number& n)
{
    result_ = Result::Number;
    number_ = n;
    text_.clear();
}

void FunctionCall::setText(const QString& t)
{
    result_ = Result::Text;
    text_ = t;
    number_ = {};
}

} // namespace qz::sheet
