#pragma once
// The printout of a list grid: the grid as it shows itself (visible columns
// with their widths and alignments, merged header rows, colours, borders)
// laid over as many pages as its rows need inside the page margins, the
// header rows repeated on every page; a page header in three parts, three
// footers, a title stamped on every page and free texts at fixed places.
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
};

// What one page carries, with its codes filled (for checks and tests).
struct PageContent {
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
    GridPrintDocument(const ui::GridData& grid, const GridPrintOptions& options);

    int pageCount() const override { return int(pages_.size()); }
    PageSetup pageSetup() const override { return options_.page; }
    void paintPage(QPainter& painter, int page) const override;
    PageContent content(int page) const;
    // The factor the grid is shrunk by to fit between the margins (1: not at all).
    double scale() const { return scale_; }

private:
    struct Page {
        int firstRow, lastRow; // grid rows; lastRow < firstRow when none
        bool gridOnPage;
        bool footers;
        double footerY;
    };
    void layout();
    QFont font(const QString& name, double points, bool bold = false) const;
    void paintGrid(QPainter& p, const Page& page) const;
    void paintCell(QPainter& p, const QRectF& r, int row, int col, bool fixed) const;

    ui::GridData grid_;
    GridPrintOptions options_;
    QVector<int> cols_;       // visible columns
    QVector<double> colX_;    // left edge of each visible column, twips
    double gridWidth_ = 0;
    double scale_ = 1;
    double fixedHeight_ = 0;
    double rowHeight_ = 0;
    QVector<Page> pages_;
};

} // namespace qz::report
