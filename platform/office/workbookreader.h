#pragma once
// Reading workbooks, the twin of the writer: the sheet names of a workbook and
// one sheet as cell texts, from .xlsx, .ods and legacy .xls files (the kind is
// told by the file's content, not its name).
//
// One text form per kind of cell: text as stored; numbers in plain decimal
// ("1", "0.25", "1234567", never "1.0" or "1E0"), to the 15 significant digits
// a spreadsheet shows; numbers under a date format and date cells as
// yyyy-MM-dd (legacy .xls numbers under a time-of-day format as hh:mm:ss);
// truth values "TRUE"/"FALSE"; error cells as their error text; a formula
// cell as the last result the file keeps.
//
// Every read is bounded (file size, bytes unpacked, rows, columns, cells, the
// length of a cell's text and of all texts together) and streams: no part of
// a zipped workbook is held whole, and peak memory stays within a fixed
// budget for any file within the limits. A file that cannot be read gives no
// sheet names and no sheet; the reader shows no message. One that goes past a
// limit gives nothing as well, and a refusal that names the limit for the
// caller to show; rows, columns and cells past their limits are left out
// instead (SheetData::truncated).
#include <QString>
#include <QStringList>
#include <QVector>

#include <optional>

namespace qz::office {

struct ReadLimits {
    qint64 maxFileBytes = 64LL * 1024 * 1024;
    // Bytes unpacked from a zipped workbook in one read, all its parts together.
    qint64 maxUnpackedBytes = 256LL * 1024 * 1024;
    int maxRows = 65536;
    int maxCols = 256;
    // rows × columns of the result, and the cells read that hold something;
    // rows past it are left out.
    qint64 maxCells = 500'000;
    // Characters of one cell's text or formula, as spreadsheet programs keep them.
    int maxCellChars = 32767;
    // Characters of all texts one read keeps: cells, formulas, shared texts.
    qint64 maxTextChars = 16LL * 1024 * 1024;
    // Also read each cell's look (.xlsx workbooks only; see CellStyle).
    bool withStyles = false;
};

// A block of cells, 0-based, both corners included.
struct CellRange {
    int firstRow = 0;
    int firstCol = 0;
    int lastRow = 0;
    int lastCol = 0;
    friend bool operator==(const CellRange&, const CellRange&) = default;
};

// A cell's look as an .xlsx workbook keeps it. Fonts are given as they
// differ from the workbook's default font; colours as 0xRRGGBB, where the
// file gives them as such (theme and indexed colours are left out).
struct CellStyle {
    QString fontName;    // empty: the default font's
    double fontSize = 0; // points; 0: the default font's
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strike = false;
    std::optional<quint32> fontColor;
    std::optional<quint32> fillColor; // of a solid fill
    // As the file names them: "left", "center", "right", ... ; empty: the
    // cell's own (general; bottom).
    QString horizontal;
    QString vertical;
    struct Line {
        QString style; // "thin", "medium", "dashed", ... ; empty: none
        std::optional<quint32> color;
        friend bool operator==(const Line&, const Line&) = default;
    };
    Line left, right, top, bottom;
    // The number format's code ("0.00", "#,##0.00", "0.0%", "@"); "General"
    // for the plain one.
    QString numberFormat = QStringLiteral("General");
    friend bool operator==(const CellStyle&, const CellStyle&) = default;
};

struct SheetData {
    QString name;
    // rows × columns up to the last row and column holding a text, a formula,
    // part of a merged block or (read with looks) a look of its own.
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
    // Read with ReadLimits::withStyles: the looks of the workbook, and per
    // cell (the shape of cells) an index into them, 0 for the plain look.
    // Cells with a look of their own count as holding something.
    QVector<CellStyle> styles;
    QVector<QVector<int>> styleIds;

    int rows() const { return int(cells.size()); }
    int cols() const { return cells.isEmpty() ? 0 : int(cells.first().size()); }
    // The cell's text; empty outside the sheet.
    QString text(int row, int col) const;
    QString formula(int row, int col) const;
    // The cell's own look; null for the plain look and outside the sheet.
    const CellStyle* style(int row, int col) const;
};

// The workbook's sheet names in its own order; empty when the file cannot be
// read. refusal (when given) is set to the message of a limit the file goes
// past, and emptied otherwise.
QStringList sheetNames(const QString& path, const ReadLimits& limits = {}, QString* refusal = nullptr);

// Sheet `index` (0-based, in the order of sheetNames); nothing when the file
// or that sheet cannot be read, or goes past a limit (refusal as above).
std::optional<SheetData> readSheet(const QString& path, int index, const ReadLimits& limits = {},
                                   QString* refusal = nullptr);

// Plain decimal text of a number as a spreadsheet shows it: 15 significant
// digits, no exponent, no trailing zeros ("1", "-0.5", "123456789012345000").
// Empty for infinities and NaN.
QString plainNumber(double value);

} // namespace qz::office
