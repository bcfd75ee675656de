#pragma once
// Custom functions of a workbook: a handler registered by name (letter case
// ignored) with its number of arguments, called for every call of the
// function while the workbook calculates. The handler learns the calling
// cell and each argument's status, reads arguments as text or as whole
// numbers, and sets a number, a text or nothing as the function's result.
// A call that sets nothing leaves its cell unanswered: the cell keeps the
// value it showed.
//
// The handler runs inside the calculation on the caller's thread. It may
// calculate another workbook and show windows; it must not change the
// values or formulas of the workbook that called it.
#include "platform/sheet/cellref.h"
#include "platform/sheet/number.h"

#include <QString>
#include <QVector>
#include <functional>
#include <optional>

namespace qz::sheet {

enum class ArgStatus {
    Ok,
    Missing, // an empty argument (f(a,,c)), or one the call did not write
    Error,   // the argument is an error value, or a range
};

// One evaluated argument.
struct FunctionArg {
    enum class Kind { Empty, Number, Text, Bool };
    ArgStatus status = ArgStatus::Missing;
    Kind kind = Kind::Empty;
    Number number;
    QString text;
    bool boolean = false;
};

class FunctionCall {
public:
    FunctionCall(QString name, int argCount, CellAddress cell, QVector<FunctionArg> args)
        : name_(std::move(name)), argCount_(argCount), cell_(cell), args_(std::move(args))
    {
    }

    // The name as the formula writes it.
    const QString& name() const { return name_; }
    // The number of arguments the function was registered with.
    int argCount() const { return argCount_; }
    // The cell whose formula is being calculated.
    const CellAddress& cell() const { return cell_; }

    // Argument i, counted from 0; one beyond those written is Missing.
    ArgStatus status(int i) const { return i >= 0 && i < args_.size() ? args_[i].status : ArgStatus::Missing; }
    // As text: a number's digits ("1002.01"), the text, "TRUE"/"FALSE", or
    // "" for an empty or missing argument.
    QString text(int i) const;
    // As a whole number: a number without fraction, a text holding one
    // (blanks around it allowed), 0 for "" and for an empty argument.
    // Nothing for any other value or one outside 32 bits.
    std::optional<qint32> whole(int i) const;

    void setNumber(const Number& n);
    void setNumber(const Decimal& d) { setNumber(Number::fromDecimal(d)); }
    void setText(const QString& t);

    // What the handler set.
    enum class Result { None, Number, Text };
    Result result() const { return result_; }
    const Number& resultNumber() const { return number_; }
    const QString& resultText() const { return text_; }

private:
    QString name_;
    int argCount_ = 0;
    CellAddress cell_;
    QVector<FunctionArg> args_;
    Result result_ = Result::None;
    Number number_;
    QString text_;
};

using CustomFunction = std::function<void(FunctionCall& call)>;

} // namespace qz::sheet
