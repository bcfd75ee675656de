#pragma once
// The list grid of the list and ledger result windows.
//
// HOW THE TWO GRIDS COUNT (entrygrid.h says the same from its side)
//   The same in both grids:
//   - Row 0 is the (first) header row; column 0 is the leftmost column (here
//     the hidden id column of the list windows, in the entry grid the
//     row-header column). Under one header row the data rows begin at row 1.
//   - Widths and heights are twips (twips.h), as the stored widths are.
//   - -1 means "none": no current row or cell, no row under the mouse.
//   Different on purpose; each grid counts as the windows written against it
//   do, so that their code reads like the rules it follows:
//   - ARGUMENT ORDER. The list grid takes (row, col): text(row, col), as the
//     list and report windows address a list ("the cell (r, c)", "row r goes
//     to sheet row r + 1"). The entry grid takes (col, row), as the entry
//     windows do (leaveCell(col, row, newCol, newRow), "the cell (c, r)").
//   - COUNTS. rows() and cols() here count every row and column, header rows
//     and column 0 included: the last row is rows() - 1, setRows(1) leaves the
//     header row alone and a list of 16 item columns has cols() == 17. The
//     entry grid's rowCount()/columnCount() count data rows and data columns
//     only (its last row is rowCount()).
//
// GridData holds what a grid shows: rows of cell texts (the first
// fixedRows() of them are the header rows), column widths in twips, hidden
// columns, alignments, display formats, colours and borders, and the merging
// of header cells with equal text. It is a value type whose row storage is
// shared on copy, so a printout or an export can take a cheap snapshot.
//
// ListGrid is the widget: a model/view table over a GridData with fixed
// header rows that stay on top, frozen columns, whole-row selection with
// Shift and Ctrl, and signals for double-click, Enter and the context menu.
// Rows are numbered as the windows number them: row 0 is the first header
// row, data rows follow the fixed rows.
//
// Figures are never shown in part: a shown column is kept at least as wide
// as the widest figure (looksLikeFigure, as displayed) of its data rows.
// Rows added, a cell changed, a width set by the program and a column shown
// again widen it where needed; a width the user drags is kept until a later
// fill needs more. A figure that does not fit a column narrowed by hand is
// painted as "###".
#include "platform/ui/twips.h"

#include <QColor>
#include <QFont>
#include <QString>
#include <QStringList>
#include <QVector>
#include <QWidget>

#include <optional>

class QTableView;
class QTimer;

namespace qz::ui {

// Column alignment codes as stored in column templates.
enum class Align : int {
    LeftTop = 0, LeftCenter = 1, LeftBottom = 2,
    CenterTop = 3, CenterCenter = 4, CenterBottom = 5,
    RightTop = 6, RightCenter = 7, RightBottom = 8,
    General = 9, // numbers right, everything else left; vertically centred
};
// Qt alignment of a code; General looks at the text.
Qt::Alignment qtAlignment(Align a, const QString& text = QString());
// A stored code (as a number); unknown codes read as General.
Align alignFromCode(int code);

// Edges of a border drawn over a range of cells.
enum BorderEdge : unsigned {
    BorderLeft = 1, BorderTop = 2, BorderRight = 4, BorderBottom = 8,
    BorderInnerVertical = 16, BorderInnerHorizontal = 32,
};

// The border edges of one cell (BorderLeft/Top/Right/Bottom only).
struct CellBorders {
    unsigned edges = 0;
    QColor color;
};

// A rectangle of cells, inclusive.
struct CellRange {
    int row1 = 0, col1 = 0, row2 = 0, col2 = 0;
    bool operator==(const CellRange&) const = default;
};

// Display of a number held as text under a format such as "#,###.##",
// "#,##0.00" or "0.00": the places after the point are always shown, ","
// groups thousands. Text that is no number is shown as it is.
QString formatCellText(const QString& text, const QString& format);
// Whether a cell text is a plain number ("-1,234.5", ".5", "007").
bool looksNumeric(QStringView text);
// Whether a cell text is a figure: a number, a date or a time, written with
// digits and , . - + / : % ( ) and blanks only ("-19,723.83", "2026-12-31",
// "12:30", "5%"). A figure is shown whole or as "###", never in part.
bool looksLikeFigure(QStringView text);
// How a display format shows a number: the places after the point, and
// whether "," groups thousands.
struct NumberFormat {
    int places = 0;
    bool grouped = false;
};
NumberFormat numberFormat(const QString& format);
// What a number shows under a (non-empty) format, counted the way
// formatCellText writes it: digits, thousands separators, the point and the
// minus sign. Empty when the text is no number (it shows as it is). For
// measuring a column without writing out its cells.
struct ShownNumber {
    int digits = 0;
    int separators = 0;
    bool point = false;
    bool minus = false;
};
std::optional<ShownNumber> shownNumber(QStringView text, const NumberFormat& format);
// The format of quantity columns: "#,###" and, with decimals above 0, "."
// and that many "#".
QString quantityFormat(int decimals);

class GridData {
public:
    static constexpr int kDefaultColWidth = 1000;  // twips
    static constexpr int kDefaultRowHeight = 300;  // twips

    GridData();

    // Shape. Rows include the fixed rows; setRows keeps at least the fixed rows.
    int rows() const { return int(rows_.size()); }
    int cols() const { return int(cols_.size()); }
    int fixedRows() const { return fixedRows_; }
    int dataRows() const { return rows() - fixedRows_; }
    void setRows(int n);
    void setCols(int n);
    void setFixedRows(int n);
    // Removes a data row with its texts and colours; the rows below move up.
    // A fixed row or a row out of range is left alone.
    void removeRow(int row);

    // Cell texts. Out-of-range cells read as empty text; writes to them are ignored.
    QString text(int row, int col) const;
    QStringView textView(int row, int col) const;
    void setText(int row, int col, const QString& text);
    // Appends one row from a line of cell texts separated by tab characters;
    // fields beyond the column count are dropped.
    void addItem(const QString& line);
    // The text as shown: format and blank zeros applied to data rows.
    QString displayText(int row, int col) const;

    // Columns. Widths are in twips.
    int colWidth(int col) const;
    void setColWidth(int col, int twips);
    bool colHidden(int col) const;
    void setColHidden(int col, bool hidden);
    Align colAlignment(int col) const;
    void setColAlignment(int col, Align a);
    Align fixedAlignment(int col) const;
    void setFixedAlignment(int col, Align a);
    QString colFormat(int col) const;
    void setColFormat(int col, const QString& format);
    // Data cells holding exactly "0" shown blank.
    bool colZeroBlank(int col) const;
    void setColZeroBlank(int col, bool blank);
    // Column names (field names) for look-up, compared ignoring case.
    QString colKey(int col) const;
    void setColKey(int col, const QString& key);
    int colIndex(const QString& key) const;

    // Row heights in twips: each fixed row its own, data rows one height.
    int rowHeight(int row) const;
    void setRowHeight(int row, int twips);
    int dataRowHeight() const { return dataRowHeight_; }

    // Colours and borders over a range; an invalid colour resets to the default.
    void setCellForeColor(const CellRange& r, const QColor& c);
    void setCellBackColor(const CellRange& r, const QColor& c);
    void setCellBorder(const CellRange& r, const QColor& color, unsigned edges);
    void setRowForeColor(int row, const QColor& c) { setCellForeColor({row, 0, row, cols() - 1}, c); }
    void setRowBackColor(int row, const QColor& c) { setCellBackColor({row, 0, row, cols() - 1}, c); }
    QColor foreColor(int row, int col) const; // invalid: the default
    QColor backColor(int row, int col) const; // invalid: the default
    CellBorders borders(int row, int col) const;
    QColor fixedBackColor() const { return fixedBack_; }
    void setFixedBackColor(const QColor& c) { fixedBack_ = c; }
    QColor backColor() const { return back_; }
    void setBackColor(const QColor& c) { back_ = c; }

    // Merging, for the fixed rows only: a row flagged merges equal
    // neighbours across; a column flagged merges equal cells down.
    void setMergeRow(int row, bool merge);
    bool mergeRow(int row) const;
    void setMergeCol(int col, bool merge);
    bool mergeCol(int col) const;
    // The merged range a cell belongs to (the cell alone outside the fixed rows).
    CellRange mergedRange(int row, int col) const;

    QFont font() const { return font_; }
    void setFont(const QFont& f) { font_ = f; }

private:
    struct Style {
        qint16 col1, col2;
        quint8 what;  // 1 fore, 2 back, 4 border
        quint8 edges; // BorderLeft.. plus BorderInnerVertical for border spans
        QRgb fore, back, border;
        bool foreSet, backSet;
    };
    struct Row {
        QString s;               // cell texts, one separator between cells
        QVector<quint32> ends;   // end offset of each cell, exclusive
        QVector<Style> styles;   // later spans win
    };
    struct Column {
        int width = kDefaultColWidth;
        bool hidden = false;
        Align align = Align::General;
        Align fixedAlign = Align::CenterCenter;
        QString format;
        bool zeroBlank = false;
        QString key;
        bool mergeCol = false;
    };
    static QStringView cell(const Row& r, int col);
    void addStyle(int row, Style s);
    void computeMerges() const;
    bool validCell(int row, int col) const { return row >= 0 && row < rows() && col >= 0 && col < cols(); }

    QVector<Row> rows_;
    QVector<Column> cols_;
    int fixedRows_ = 1;
    QVector<int> fixedHeights_;
    int dataRowHeight_ = kDefaultRowHeight;
    QVector<bool> mergeRows_;
    QColor fixedBack_ = QColor(228, 228, 228);
    QColor back_;
    QFont font_;
    mutable bool mergesValid_ = false;
    mutable QVector<CellRange> merges_; // fixedRows * cols, row major
};

class ListGridModel;
class ListGridView;
class ListGridHeader;

class ListGrid : public QWidget {
    Q_OBJECT
public:
    explicit ListGrid(QWidget* parent = nullptr);
    ~ListGrid() override;

    // Everything the grid shows, read-only; copy it for a snapshot.
    const GridData& data() const { return data_; }

    int rows() const { return data_.rows(); }
    int cols() const { return data_.cols(); }
    int fixedRows() const { return data_.fixedRows(); }
    void setRows(int n);
    void setCols(int n);
    void setFixedRows(int n);
    // Removes a data row (GridData::removeRow); the current row stays on the
    // row that moved into its place, or on the new last row.
    void removeRow(int row);

    QString text(int row, int col) const { return data_.text(row, col); }
    void setText(int row, int col, const QString& text);
    QString displayText(int row, int col) const { return data_.displayText(row, col); }
    void addItem(const QString& line);
    // Empties every cell of a column in the data rows whose text is exactly `text`.
    void clearExact(int col, const QString& text);

    int colWidth(int col) const { return data_.colWidth(col); } // twips
    // A shown column takes at least the width its figures need (0 stays 0).
    void setColWidth(int col, int twips);
    // The width (twips) that shows a column's header and data texts whole,
    // as the grid draws them: the header rows, the first kFitRows data rows
    // and the last row (a totals row) are measured.
    static constexpr int kFitRows = 2000;
    int fittedColWidth(int col) const;
    // Widens a column to fittedColWidth; a wider column keeps its width.
    void widenToFit(int col);
    bool colHidden(int col) const { return data_.colHidden(col); }
    void setColHidden(int col, bool hidden);
    Align colAlignment(int col) const { return data_.colAlignment(col); }
    void setColAlignment(int col, Align a);
    void setFixedAlignment(int col, Align a);
    void setColFormat(int col, const QString& format);
    void setColZeroBlank(int col, bool blank);
    QString colKey(int col) const { return data_.colKey(col); }
    void setColKey(int col, const QString& key) { data_.setColKey(col, key); }
    int colIndex(const QString& key) const { return data_.colIndex(key); }
    void setRowHeight(int row, int twips);

    // Columns that stay in place when the grid scrolls sideways.
    int frozenCols() const { return frozen_; }
    void setFrozenCols(int n);

    void setCellForeColor(const CellRange& r, const QColor& c);
    void setCellBackColor(const CellRange& r, const QColor& c);
    void setRowForeColor(int row, const QColor& c) { setCellForeColor({row, 0, row, cols() - 1}, c); }
    void setCellBorder(const CellRange& r, const QColor& color, unsigned edges);
    void setFixedBackColor(const QColor& c);
    QColor fixedBackColor() const { return data_.fixedBackColor(); }
    void setBackColor(const QColor& c);
    void setMergeRow(int row, bool merge);
    void setMergeCol(int col, bool merge);
    void setGridFont(const QFont& f);

    // Current and selected rows, in grid rows; -1 when there is no current data row.
    int row() const;
    void setRow(int row);
    bool isSelected(int row) const;
    QVector<int> selectedRows() const;
    void selectRows(int first, int last);
    // First data row in view; setTopRow scrolls it to the top.
    int topRow() const;
    void setTopRow(int row);

    QTableView* view() const;
    int dpi() const;

signals:
    void doubleClicked(int row);
    void enterPressed(int row);
    void contextMenuRequested(const QPoint& globalPos, int row);
    void currentRowChanged(int row);

protected:
    void resizeEvent(QResizeEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    friend class ListGridView;
    void flush() const;
    void schedule();
    void resetModel();
    void applyColumn(int col);
    void applyColumns();
    void applyRowHeights();
    void updateFrozen();
    void repaintCells();
    // The widest figures of the data rows, per column, in pixels.
    void measureCells(int row, int firstCol, int lastCol);
    void measureColumn(int col);
    void measureAll();
    // The width of a cell's text as shown when it is a figure, else 0; adv:
    // advances().
    double figureAdvance(QStringView text, int col, const double* adv) const;
    // The advances of the ASCII characters in the grid's font, pixels.
    const double* advances() const;
    // The width (twips) the column's widest figure needs; 0 without figures.
    int figureWidth(int col) const;
    // A shown column narrower than figureWidth takes that width.
    void widenForFigures(int col);

    GridData data_;
    ListGridModel* model_;
    ListGridView* view_;
    ListGridView* frozenView_;
    QTimer* flushTimer_;
    int frozen_ = 0;
    bool applying_ = false;
    QVector<double> figurePixels_;                     // per column
    QVector<std::optional<NumberFormat>> numberFormats_; // per column; none: no format
    mutable QVector<double> advances_; // ASCII advances of the grid font; empty: not measured yet
};

} // namespace qz::ui
