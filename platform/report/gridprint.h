#pragma once
// The printout of a list grid: the grid as it shows itself (visible columns
// with their widths and alignments, merged header rows, colours, borders)
// laid over as many pages as its rows need inside the page margins, the
// header rows repeated on every page; a page header in three parts, three
// footers, a title stamped on every page and free texts at fixed places.
//
// A printout may hold several grids in sections: each section begins on a
// new page, carries its own page header and ends with its footers, as a
// one-grid printout ends.
//
// Placeholder codes in the texts: "@Pages" (page count) and "%d" (the page's
// number) are filled on each page; fillPrintCodes fills the others before.
#include "platform/report/printdocument.h"
#include "platform/ui/listgrid.h"

#include <QDateTime>
#include <QFont>
#include <QVector>
#include <optional>

namespace qz::report {

// Values of the codes filled before the layout.
struct PrintCodeValues {
    QString operatorName;           // "@fOperatorName": a blank, then the name
    std::optional<QString> company; // "&comp": the company name; not filled when absent
    QDateTime now = QDateTime::currentDateTime(); // "@fNow", "@fDate"
    QString titleTip;               // "@TitleTip": the report's subtitle line
};
// Fills "@fOperatorName", "&comp", "@fNow", "@fDate" and "@TitleTip", in that
// order, every occurrence, matched case-sensitively.
QString fillPrintCodes(QString text, const PrintCodeValues& values);
// Fills "@Pages" and "%d".
QString fillPageCodes(QString text, int page, int pages);

enum class FooterPlacement {
    // 100 twips below the grid on the last page, at the bottom margin of the others
    BelowGrid,
    // at the bottom margin of every page
    Bottom,
};

// A text at a fixed place of every page, in the header font.
struct PageStamp {
    QString text;
    int x = 0;                     // twips from the left edge of the paper
    int y = 0;                     // twips from the top edge (or the bottom one)
    bool fromBottom = false;
    Qt::Alignment align = Qt::AlignHCenter; // where x is: the text's left, centre or right
};

struct GridPrintOptions {
    PageSetup page;
    QString headerLeft, headerMiddle, headerRight;
    QString footerLeft, footerMiddle, footerRight;
    FooterPlacement footerPlacement = FooterPlacement::BelowGrid;
    QString headerFontName = QStringLiteral("宋体");
    double headerFontSize = 10; // points, also for the footers and stamps
    QString title;              // printed on every page; empty: none
    QString titleFontName = QStringLiteral("宋体");
    double titleFontSize = 15;
    int titleTop = 900;         // twips of the title above the top margin
    QVector<PageStamp> stamps;
    QColor lineColor = QColor(150, 150, 150); // the cell lines of the grid
};

// One grid of a printout in sections, with the page header of its pages.
struct GridSection {
    ui::GridData grid;
    QString headerLeft, headerMiddle, headerRight;
};

// What one page carries, with its codes filled (for checks and tests).
struct PageContent {
    int section = 0;
    int firstRow = -1, lastRow = -1; // data rows of the grid on the page; -1 when none
    QString headerLeft, headerMiddle, headerRight;
    QString title;
    QStringList footers;            // left, middle, right, when the page has footers
    int footerY = 0;                // twips from the top of the paper
    QStringList stamps;
};

class GridPrintDocument : public PrintDocument {
public:
    // Takes a snapshot of the grid; later changes of the grid do not reach it.
    // The page header is the options' one.
    GridPrintDocument(const ui::GridData& grid, const GridPrintOptions& options);
    // One section per grid, in this order; the options' header texts are not
    // used. No sections: no pages.
    GridPrintDocument(const QVector<GridSection>& sections, const GridPrintOptions& options);

    int pageCount() const override { return int(pages_.size()); }
    PageSetup pageSetup() const override { return options_.page; }
    void paintPage(QPainter& painter, int page) const override;
    PageContent content(int page) const;
    // The factor the (first) grid is shrunk by to fit between the margins
    // (1: not at all).
    double scale() const { return sections_.isEmpty() ? 1.0 : sections_.first().scale; }
    int sectionCount() const { return int(sections_.size()); }
    // The last page (from 1) of each section.
    QVector<int> sectionEnds() const;

private:
    struct Section {
        GridSection s;
        QVector<int> cols;    // visible columns
        QVector<double> colX; // left edge of each visible column, twips
        double scale = 1;
        double fixedHeight = 0;
        double rowHeight = 0;
    };
    struct Page {
        int section;
        int firstRow, lastRow; // grid rows; lastRow < firstRow when none
        bool gridOnPage;
        bool footers;
        double footerY;
    };
    void layout();
    void layoutSection(int index);
    QFont font(const QString& name, double points, bool bold = false) const;
    void paintGrid(QPainter& p, const Page& page) const;
    void paintCell(QPainter& p, const Section& s, const QRectF& r, int row, int col, bool fixed) const;

    QVector<Section> sections_;
    GridPrintOptions options_;
    QVector<Page> pages_;
};

} // namespace qz::report
