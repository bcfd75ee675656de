#pragma once
// What a cell holds: nothing, a number (six places, as stored), a text, a
// truth value or an error value, and the plain text each shows.
#include "platform/decimal/decimal.h"

#include <QString>

namespace qz::sheet {

// Error values a formula can give.
enum class ErrorCode {
    DivZero, // division by zero
    Value,   // an operand of the wrong kind (a text in arithmetic, a range where one value is meant)
    Ref,     // a reference outside the page
    Name,    // a function nobody registered
    Num,     // a number outside the range, or an operation without a real result
    Cycle,   // the formula depends on its own value
};

// "#DIV/0!", "#VALUE!", "#REF!", "#NAME?", "#NUM!", "#CYCLE!".
QString errorText(ErrorCode code);

class CellValue {
public:
    enum class Type { Empty, Number, Text, Bool, Error };

    CellValue() = default;
    static CellValue number(const Decimal& d);
    static CellValue text(const QString& t);
    static CellValue boolean(bool b);
    static CellValue error(ErrorCode e);

    Type type() const { return type_; }
    bool isEmpty() const { return type_ == Type::Empty; }
    bool isNumber() const { return type_ == Type::Number; }
    bool isText() const { return type_ == Type::Text; }
    bool isError() const { return type_ == Type::Error; }

    Decimal number() const { return number_; }
    const QString& text() const { return text_; }
    bool boolean() const { return bool_; }
    ErrorCode error() const { return error_; }

    // The plain text the value shows: a number without trailing zeros, the
    // text itself, "TRUE"/"FALSE", the error's text, "" for nothing.
    QString displayText() const;

    bool operator==(const CellValue& o) const;

private:
    Type type_ = Type::Empty;
    Decimal number_;
    QString text_;
    bool bool_ = false;
    ErrorCode error_ = ErrorCode::Value;
};

} // namespace qz::sheet
