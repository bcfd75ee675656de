#pragma once
// The printout of one tab page of a workbook, with the workbook's print
// settings: the paper (A4 unless a printer's paper is given) in the
// settings' orientation, the margins, the header at the top and the footer
// at the bottom of every page (code texts, headercodes.h, the placeholders
// filled inside their literal texts), and the cells of the printed extent
// cut into pages that fit between them, numbered down the rows first, then
// across the columns.
//
// The extent is the selected block for a block range, else the cells up to
// the last row and column holding data (仅打印数据), else the page's whole
// row and column count. The switches print column headers (A, B, ..., or
// the column's title), row headers (1, 2, ...), the grid lines, a frame round the printed cells, the
// cells' colours (else black on white) and the headers' shading. The range
// keeps the pages printed: all, the current page, or pages from-to (cut to
// the pages there are; none when the first follows the last). A column (row)
// of no width (height) prints nothing.
#include "platform/report/printdocument.h"
#include "platform/sheet/workbook.h"

#include <QFont>
#include <QPageSize>
#include <QVector>

namespace qz::sheet {

// The cells one page prints.
struct PrintedCells {
    int number = 0; // the page's number among all pages of the extent, from 1
    int firstRow = 0, lastRow = 0;
    int firstColumn = 0, lastColumn = 0;
    bool operator==(const PrintedCells&) const = default;
};

class SheetPrintout : public report::PrintDocument {
public:
    // Lays out the active tab page of the workbook as its print settings
    // stand now; `paper` is the paper of the chosen printer (A4 when none),
    // `currentPage` the page a current-page range prints.
    explicit SheetPrintout(const Workbook& book, const QPageSize& paper = QPageSize(QPageSize::A4),
                           int currentPage = 1);

    // ---- PrintDocument ----
    // The pages the range prints.
    int pageCount() const override { return int(printed_.size()); }
    report::PageSetup pageSetup() const override { return setup_; }
    void paintPage(QPainter& painter, int page) const override;
    QString documentName() const override { return name_; }

    // All pages of the extent, whatever the range.
    int totalPages() const { return int(rowBands_.size() * colBands_.size()); }
    // The cells of printed page `page` (from 0).
    PrintedCells cells(int page) const { return printed_.value(page); }
    // Heights of the header and footer blocks, twips.
    double headerHeight() const { return headerHeight_; }
    double footerHeight() const { return footerHeight_; }

private:
    struct Band {
        int first = 0, last = 0;
    };
    void layout(int currentPage);
    int rowHeight(int row) const;
    int columnWidth(int column) const;
    QFont cellFont(const CellFormat& f) const;

    const Workbook& book_;
    int tab_ = 0;
    PrintSettings settings_;
    report::PageSetup setup_;
    QString name_;
    QFont defaultFont_;
    double headerHeight_ = 0;
    double footerHeight_ = 0;
    QVector<Band> rowBands_;
    QVector<Band> colBands_;
    QVector<PrintedCells> printed_;
};

} // namespace qz::sheet
