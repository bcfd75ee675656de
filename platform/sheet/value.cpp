/*
 * Builds the values a cell can hold, gives the text they show and compares them. Each factory
 * starts from an empty value, sets the type tag and fills the one field that belongs to it. The
 * display text and the comparison then switch on that tag and read only the matching field, so the
 * others stay at their defaults.
 */
#include "platform/sheet/value.h"

namespace qz::sheet {

QString errorText(ErrorCode code)
{
    switch (code) {
    case ErrorCode::DivZero: return QStringLiteral("#DIV/0!");
    case ErrorCode::Value: return QStringLiteral("#VALUE!");
    case ErrorCode::Ref: return QStringLiteral("#REF!");
    case ErrorCode::Name: return QStringLiteral("#NAME?");
    case ErrorCode::Num: return QStringLiteral("#NUM!");
    case ErrorCode::Cycle: return QStringLiteral("#CYCLE!");
    }
    // Reached only by a value outside the enumeration, as each named code returns above.
    return {};
}

CellValue CellValue::number(const Decimal& d)
{
    CellValue v;
    v.type_ = Type::Number;
    v.number_ = d;
    return v;
}

CellValue CellValue::text(const QString& t)
{
    CellValue v;
    v.type_ = Type::Text;
    v.text_ = t;
    return v;
}

CellValue CellValue::boolean(bool b)
{
    CellValue v;
    v.type_ = Type::Bool;
    v.bool_ = b;
    return v;
}

CellValue CellValue::error(ErrorCode e)
{
    CellValue v;
    v.type_ = Type::Error;
    v.error_ = e;
    return v;
}

QString CellValue::displayText() const
{
    switch (type_) {
    case Type::Empty: return {};
    case Type::Number: return number_.toString();
    case Type::Text: return text_;
    case Type::Bool: return bool_ ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    case Type::Error: return errorText(error_);
    }
    return {};
}

bool CellValue::operator==(const CellValue& o) const
{
    // The number 1 and the text "1" are therefore different here. Texts must also match in case,
    // unlike in a formula's "=" comparison.
    if (type_ != o.type_)
        return false;
    switch (type_) {
    case Type::Empty: return true;
    case Type::Number: return number_ == o.number_;
    case Type::Text: return text_ == o.text_;
    case Type::Bool: return bool_ == o.bool_;
    case Type::Error: return error_ == o.error_;
    }
    return false;
}

} // namespace qz::sheet
