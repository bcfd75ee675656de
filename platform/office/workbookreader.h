#pragma once
// Reading workbooks, the twin of the writer: the sheet names of a workbook and
// one sheet as cell texts, from .xlsx, .ods and legacy .xls files (the kind is
// told by the file's content, not its name).
//
// One text form per kind of cell: text as stored; numbers in plain decimal
// ("1", "0.25", "1234567", never "1.0" or "1E0"), to the 15 significant digits
// a spreadsheet shows; numbers under a date format and date cells as
// yyyy-MM-dd; truth values "TRUE"/"FALSE"; error cells as their error text.
//
// Every read is bounded (file size, size of each unpacked part, rows, columns,
// cells). A file that cannot be read gives no sheet names and no sheet; the
// reader shows no message.
#include <QString>
#include <QStringList>
#include <QVector>

#include <optional>

namespace qz::office {

struct ReadLimits {
    qint64 maxFileBytes = 64LL * 1024 * 1024;
    // Unpacked size of one part of a zipped workbook (a worksheet, the shared strings).
    qint64 maxPartBytes = 256LL * 1024 * 1024;
    int maxRows = 65536;
    int maxCols = 256;
    // rows × columns of the result; rows past it are left out.
    qint64 maxCells = 4'000'000;
};

// A block of cells, 0-based, both corners included.
struct CellRange {
    int firstRow = 0;
    int firstCol = 0;
    int lastRow = 0;
    int lastCol = 0;
    friend bool operator==(const CellRange&, const CellRange&) = default;
};

struct SheetData {
    QString name;
    // rows × columns up to the last row and column holding a text, a formula or
    // part of a merged block.
    QVector<QVector<QString>> cells;
    // The same shape: each cell's formula without the leading '=' (A1 references,
    // ',' between arguments), empty where the cell has none. Legacy .xls files
    // give no formulas.
    QVector<QVector<QString>> formulas;
    // Merged blocks, where the file has them (.xlsx and .ods).
    QVector<CellRange> merges;
    // Width of each column in characters, as stored (0 where the file stores
    // none); may reach past the last column of `cells` when the file sets widths
    // there. .ods widths are converted from lengths at 7 pixels a character.
    QVector<double> columnWidths;
    // Some cells lay beyond the limits and were left out.
    bool truncated = false;

    int rows() const { return int(cells.size()); }
    int cols() const { return cells.isEmpty() ? 0 : int(cells.first().size()); }
    // The cell's text; empty outside the sheet.
    QString text(int row, int col) const;
    QString formula(int row, int col) const;
};

// The workbook's sheet names in its own order; empty when the file cannot be read.
QStringList sheetNames(const QString& path, const ReadLimits& limits = {});

// Sheet `index` (0-based, in the order of sheetNames); nothing when the file
// or that sheet cannot be read.
std::optional<SheetData> readSheet(const QString& path, int index, const ReadLimits& limits = {});

// Plain decimal text of a number as a spreadsheet shows it: 15 significant
// digits, no exponent, no trailing zeros ("1", "-0.5", "123456789012345000").
// Empty for infinities and NaN.
QString plainNumber(double value);

} // namespace qz::office
