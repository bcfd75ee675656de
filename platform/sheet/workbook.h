#pragma once
// A workbook without widgets: pages of cells, each cell with a value and a
// formula as written, the formula engine that calculates them, and the
// custom functions registered on it.
//
// Calculation: with automatic calculation on (the default), setting a value
// or a formula calculates the cell's formula and every formula that depends
// on it, in dependency order; recalculate() calculates every formula of the
// workbook. A formula that depends on its own value gives the error value
// #CYCLE!. A formula whose custom function set no result keeps the value
// its cell showed.
#include "platform/sheet/customfunction.h"
#include "platform/sheet/evaluator.h"
#include "platform/sheet/formula.h"
#include "platform/sheet/value.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <memory>

namespace qz::sheet {

class Workbook : private CellSource {
public:
    Workbook();
    ~Workbook() override;
    Workbook(const Workbook&) = delete;
    Workbook& operator=(const Workbook&) = delete;

    int pageCount() const { return pageCount_; }

    // Nothing for a cell outside the pages' bounds.
    CellValue value(const CellAddress& cell) const;
    // The formula as it was set; "" without one.
    QString formula(const CellAddress& cell) const;
    // The plain text the cell's value shows.
    QString text(const CellAddress& cell) const { return value(cell).displayText(); }

    // Sets the value; a formula the cell held goes. Answers false for a cell
    // outside the bounds (nothing changes).
    bool setValue(const CellAddress& cell, const CellValue& value);
    // Sets the formula and, with automatic calculation, calculates it.
    // "" removes the formula and keeps the value. Answers "" when done, or
    // a description of why the text is no formula (nothing changes).
    QString setFormula(const CellAddress& cell, const QString& text);

    bool autoCalc() const { return autoCalc_; }
    void setAutoCalc(bool on) { autoCalc_ = on; }
    // Calculates every formula of the workbook.
    void recalculate();

    // Registers a custom function (see customfunction.h); a later
    // registration of the same name replaces it. The names of the built-in
    // functions (SUM, ABS, ROUND, IF, MIN, MAX) are refused: answers false.
    bool addCustomFunction(const QString& name, int argCount, CustomFunction fn);

private:
    struct Cell {
        CellValue value;
        std::shared_ptr<const Formula> formula;
    };
    struct RangeDependent {
        CellBlock block;
        CellAddress dependent;
    };

    // CellSource
    CellValue cellValue(const CellAddress& cell) const override { return value(cell); }
    void forEachValue(int page, const CellBlock& block,
                      const std::function<void(const CellValue&)>& visit) const override;
    const CustomFunctionEntry* customFunction(const QString& name) const override;

    void formulasChanged() { dependentsValid_ = false; }
    void buildDependents();
    // The formula cells that read cell directly.
    void dependentsOf(const CellAddress& cell, const std::function<void(const CellAddress&)>& visit);
    // The formula cells of `among` that the formula of cell reads.
    void formulaPrecedents(const CellAddress& cell, const QSet<CellAddress>& among, QVector<CellAddress>& out) const;
    // Calculates the formulas of cells in dependency order.
    void calculate(const QSet<CellAddress>& cells);
    // Calculates the formula cells that depend on changed (and changed
    // itself when it holds a formula).
    void calculateFrom(const CellAddress& changed);

    int pageCount_ = 1;
    QHash<CellAddress, Cell> cells_;
    QSet<CellAddress> formulaCells_;
    QHash<QString, CustomFunctionEntry> functions_; // by lower-case name
    bool autoCalc_ = true;

    bool dependentsValid_ = false;
    QHash<CellAddress, QVector<CellAddress>> singleDependents_;
    // Range readers by page and column.
    QHash<QPair<int, int>, QVector<RangeDependent>> rangeDependents_;
};

} // namespace qz::sheet
