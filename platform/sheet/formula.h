#pragma once
// A formula as written and as parsed: numbers, texts in double quotes (""
// inside for one quote), cell references (A1, $A$1, letters in either case),
// ranges (A1:C9), + - * / ^ & = <> < > <= >=, unary minus and plus,
// parentheses and function calls with empty arguments allowed (f(a,,c)).
// A leading "=" is optional and blanks may stand between any two tokens.
// Function names are matched without regard to case: the built-in functions
// are checked for their argument counts here, any other name is looked up
// among the workbook's custom functions when the formula is calculated.
//
// Every token keeps its place in the text, so that a change of the page's
// rows and columns can rewrite the references of the text it reads back.
#include "platform/sheet/cellref.h"
#include "platform/sheet/number.h"

#include <QString>
#include <memory>
#include <vector>

namespace qz::sheet {

struct CellRef {
    int row = 1;
    int column = 1;
    bool absoluteRow = false;
    bool absoluteColumn = false;
};

enum class Op : quint8 { Add, Sub, Mul, Div, Pow, Concat, Eq, Ne, Lt, Le, Gt, Ge, Neg, Plus };

// The built-in functions.
enum class Builtin : quint8 { None, Sum, Abs, Round, If, Min, Max, Average };

struct FormulaNode {
    enum class Kind : quint8 { Number, Text, Ref, Range, Unary, Binary, Call, Missing };
    Kind kind = Kind::Missing;
    Op op = Op::Add;
    Builtin builtin = Builtin::None;
    int left = -1;  // operand of Unary, left operand of Binary (node index)
    int right = -1; // right operand of Binary
    int firstArg = 0; // Call: its arguments are args()[firstArg .. firstArg + argCount)
    int argCount = 0;
    Number number;
    QString text;   // Text: the text; Call: the function name as written
    CellRef ref;    // Ref, and the first corner of a Range
    CellRef ref2;   // the other corner of a Range (as written)
    int start = 0;  // the token's place in the formula text
    int length = 0;
};

// True for the names of the built-in functions (letter case ignored).
bool isBuiltinFunction(const QString& name);

// A cell or a block of cells the formula reads (rows and columns from 1,
// first <= last).
struct CellBlock {
    int row1 = 1, column1 = 1, row2 = 1, column2 = 1;
    bool contains(int row, int column) const
    {
        return row >= row1 && row <= row2 && column >= column1 && column <= column2;
    }
};

class Formula {
public:
    // Parses text. Nothing when it is no formula: error (when given) then
    // holds a description of the fault.
    static std::shared_ptr<const Formula> parse(const QString& text, QString* error = nullptr);

    // The text exactly as it was set.
    const QString& text() const { return text_; }
    const std::vector<FormulaNode>& nodes() const { return nodes_; }
    const std::vector<int>& args() const { return args_; }
    int root() const { return root_; }
    // The cells and blocks the formula reads, in the order written.
    const std::vector<CellBlock>& precedents() const { return precedents_; }

private:
    friend class FormulaParser;
    QString text_;
    std::vector<FormulaNode> nodes_;
    std::vector<int> args_;
    int root_ = -1;
    std::vector<CellBlock> precedents_;
};

} // namespace qz::sheet
