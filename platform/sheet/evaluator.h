#pragma once
// Calculating one formula for one cell: the operators, the built-in
// functions and the calls of custom functions, exactly (Number), with the
// result rounded once to six places when it becomes the cell's value.
#include "platform/sheet/customfunction.h"
#include "platform/sheet/formula.h"
#include "platform/sheet/value.h"

#include <functional>

namespace qz::sheet {

struct CustomFunctionEntry {
    QString name;
    int argCount = 0;
    CustomFunction fn;
};

// What the evaluator reads: the values of cells and the custom functions.
class CellSource {
public:
    virtual ~CellSource() = default;
    virtual CellValue cellValue(const CellAddress& cell) const = 0;
    // Calls visit for every cell of the block on the page that holds a
    // value, in no particular order.
    virtual void forEachValue(int page, const CellBlock& block,
                              const std::function<void(const CellValue&)>& visit) const = 0;
    // Nothing when no function of that name (letter case ignored) is registered.
    virtual const CustomFunctionEntry* customFunction(const QString& name) const = 0;
};

struct Evaluation {
    // False when a custom function set no result: the cell keeps its value.
    bool answered = true;
    CellValue value;
};

Evaluation evaluate(const Formula& formula, const CellAddress& cell, const CellSource& source);

} // namespace qz::sheet
