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
//
// Pages (tabs) are numbered from 0 here; each has a name, a row and a column
// count (cells beyond them hold nothing), row heights and column widths,
// and spans. Cells carry a format (cellformat.h) besides value and formula.
// save() and load() write and read the whole workbook as a ".ss7" file
// (see ss7-format.md).
#include "platform/sheet/cellformat.h"
#include "platform/sheet/customfunction.h"
#include "platform/sheet/evaluator.h"
#include "platform/sheet/formula.h"
#include "platform/sheet/printsettings.h"
#include "platform/sheet/value.h"

#include <QByteArray>
#include <QMap>

#include <QHash>
#include <QSet>
#include <QString>
#include <memory>

namespace qz::sheet {

inline constexpr int kMaxPages = 256;
// Row heights and column widths are in twips; 0..kMaxExtent.
inline constexpr int kMaxExtent = 1440 * 50;

// Cells shown as one: the anchor (first row and column) and the numbers of
// rows and columns (together at least two cells).
struct Span {
    int row = 1;
    int column = 1;
    int rowCount = 1;
    int columnCount = 1;
    bool contains(int r, int c) const
    {
        return r >= row && r < row + rowCount && c >= column && c < column + columnCount;
    }
    bool operator==(const Span&) const = default;
};

class Workbook : private CellSource {
public:
    Workbook();
    ~Workbook() override;
    Workbook(const Workbook&) = delete;
    Workbook& operator=(const Workbook&) = delete;

    // Pages.
    int pageCount() const { return int(pages_.size()); }
    // 1..kMaxPages; pages dropped lose their cells. False outside the bounds.
    bool setPageCount(int count);
    QString pageName(int page) const;
    void setPageName(int page, const QString& name);
    // The name a page goes by on its tab: its name, or "表页n" (n from 1)
    // while it has none.
    QString pageTitle(int page) const;
    // The page shown; 0 .. pageCount()-1.
    int activePage() const { return activePage_; }
    bool setActivePage(int page);

    // Row and column counts of a page (1..kMaxRows, 1..kMaxColumns; a new
    // page has the most). Lowering a count drops the cells beyond it.
    int rowCount(int page) const;
    int columnCount(int page) const;
    bool setRowCount(int page, int count);
    bool setColumnCount(int page, int count);
    // Heights and widths in twips; -1 for the sheet's default.
    int rowHeight(int page, int row) const;
    int columnWidth(int page, int column) const;
    bool setRowHeight(int page, int row, int twips);
    bool setColumnWidth(int page, int column, int twips);
    // The title a column's header shows and prints in place of its letters;
    // "" for the letters. Kept in memory only (no part of the ".ss7" file).
    QString columnTitle(int page, int column) const;
    bool setColumnTitle(int page, int column, const QString& title);
    // The last row and column that hold a value or a formula; 0 for none.
    int lastRow(int page) const;
    int lastColumn(int page) const;
    // The cells of a page that hold a value, a formula or a format of their
    // own, by row, then column.
    QVector<CellAddress> usedCells(int page) const;

    // Spans of a page, by anchor. addSpan refuses a span outside the page,
    // of a single cell, or overlapping another (answers false).
    QVector<Span> spans(int page) const;
    bool addSpan(int page, const Span& span);
    // Removes the span anchored at the cell.
    bool removeSpan(int page, int row, int column);
    // The span that holds the cell, if any.
    std::optional<Span> spanAt(const CellAddress& cell) const;

    // Inserts count empty rows before row (or columns before column) of the
    // page: values, formulas, formats, heights and spans from there move on
    // (cells moved beyond the page's count are lost), and the references of
    // the page's formulas follow the cells they name. False outside bounds.
    bool insertRows(int page, int row, int count);
    bool insertColumns(int page, int column, int count);

    // Formats.
    CellFormat format(const CellAddress& cell) const;
    bool setFormat(const CellAddress& cell, const CellFormat& format);
    // The text the cell shows by its type and decimals.
    QString displayText(const CellAddress& cell) const { return formatValue(value(cell), format(cell)); }

    PrintSettings& printSettings() { return print_; }
    const PrintSettings& printSettings() const { return print_; }

    // Empties the workbook: one page, no cells, default settings. Custom
    // functions and the calculation switch stay.
    void clear();

    // The whole workbook as a ".ss7" file.
    QByteArray save() const;
    // Replaces the workbook by the file. A damaged, foreign or newer file
    // leaves the workbook as it was: answers false with a description in
    // error (when given). Values are taken as stored; nothing calculates.
    bool load(const QByteArray& file, QString* error = nullptr);

    // Nothing for a cell outside the pages' bounds.
    CellValue value(const CellAddress& cell) const;
    // The formula as it was set; "" without one.
    QString formula(const CellAddress& cell) const;
    // The plain text the cell's value shows.
    QString text(const CellAddress& cell) const { return value(cell).displayText(); }

    // Sets the value; a formula the cell held goes. Answers false for a cell
    // outside the bounds (nothing changes).
    bool setValue(const CellAddress& cell, const CellValue& value);
    // Puts a value into a formula cell, keeping its formula; nothing
    // calculates (the next calculation of the formula replaces it). False
    // for a cell without a formula.
    bool showValue(const CellAddress& cell, const CellValue& value);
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
    // functions (SUM, ABS, ROUND, IF, MIN, MAX, AVERAGE) are refused: answers false.
    bool addCustomFunction(const QString& name, int argCount, CustomFunction fn);
    // True for a built-in function and for one registered here (letter case
    // ignored).
    bool knowsFunction(const QString& name) const { return isBuiltinFunction(name) || customFunction(name); }

private:
    friend class Ss7Reader;
    friend class Ss7Writer;
    struct Page {
        QString name;
        int rows = kMaxRows;
        int columns = kMaxColumns;
        QMap<int, int> rowHeights;
        QMap<int, int> columnWidths;
        QMap<int, QString> columnTitles;
        QVector<Span> spans;
    };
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

    bool inBounds(const CellAddress& cell) const;
    void dropOutside(int page);
    void rewriteFormulas(int page, bool rows, int at, int count);
    bool insertLines(int page, bool rows, int at, int count);

    std::vector<Page> pages_{Page{}};
    int activePage_ = 0;
    PrintSettings print_;
    QHash<CellAddress, CellFormat> formats_;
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
