/*
 * Lays one or more grids out over pages and paints any page on request. The constructors copy the
 * grids and options and run the layout at once, which records for each section its visible
 * columns, scale and heights, and for each page its rows and footer position. Painting only reads
 * these records, so pages can be painted in any order and repeatedly. Texts with page codes are
 * filled through content, which paintPage uses too, so both show the same. All lengths are in
 * twips, which the painter must use as its logical unit.
 */
#include "platform/report/gridprint.h"

#include "platform/report/celltext.h"

#include <QFontMetricsF>
#include <QLocale>
#include <QPainter>

#include <cmath>

namespace qz::report {

QString fillPrintCodes(QString text, const PrintCodeValues& v)
{
    // The system's locale is used, not the application's default one, so dates look as the user
    // has set them in the system.
    const QLocale locale = QLocale::system();
    // The replacements run one after another over the same text, so a code inside an inserted
    // value is filled as well if its own turn comes later.
    text.replace(QStringLiteral("@fOperatorName"), QLatin1Char(' ') + v.operatorName);
    if (v.company)
        text.replace(QStringLiteral("&comp"), *v.company);
    text.replace(QStringLiteral("@fNow"), QLatin1Char(' ') + locale.toString(v.now, QLocale::ShortFormat));
    text.replace(QStringLiteral("@fDate"), QLatin1Char(' ') + locale.toString(v.now.date(), QLocale::ShortFormat));
    text.replace(QStringLiteral("@TitleTip"), v.titleTip);
    return text;
}

// On page 3 of 12, "%d / @Pages" becomes "3 / 12". The inserted texts are digits only, so neither
// replacement can create a code for the other.
QString fillPageCodes(QString text, int page, int pages)
{
    text.replace(QStringLiteral("@Pages"), QString::number(pages));
    text.replace(QStringLiteral("%d"), QString::number(page));
    return text;
}

namespace {

constexpr double kFooterGap = 100;  // twips between the grid and the last page's footers
constexpr double kHeaderGap = 60;   // twips between the page header and the top margin
constexpr double kCellPadding = 45; // twips inside a cell

// The height comes out in twips because font() sets its sizes in twips.
double lineHeight(const QFont& f)
{
    return QFontMetricsF(f).height();
}

} // namespace

GridPrintDocument::GridPrintDocument(const ui::GridData& grid, const GridPrintOptions& options) : options_(options)
{
    Section s;
    s.s = GridSection{grid, options.headerLeft, options.headerMiddle, options.headerRight};
    sections_.append(std::move(s));
    // Must come last: the layout reads both options_ and sections_.
    layout();
}

GridPrintDocument::GridPrintDocument(const QVector<GridSection>& sections, const GridPrintOptions& options)
    : options_(options)
{
    for (const GridSection& g : sections) {
        Section s;
        s.s = g;
        sections_.append(std::move(s));
    }
    layout();
}

// The pixel size is given in twips, 20 to a point, so 10 points become 200. The lower bound of 1
// is there because Qt does not accept a pixel size of 0.
QFont GridPrintDocument::font(const QString& name, double points, bool bold) const
{
    QFont f(name);
    f.setPixelSize(std::max(1, int(std::lround(points * 20))));
    f.setBold(bold);
    return f;
}

// Works because layout appends the pages section by section: pages of sections 0, 0, 1 give 2 and
// 3. The test for the last page comes first and guards the access to the page after it.
QVector<int> GridPrintDocument::sectionEnds() const
{
    QVector<int> ends;
    for (int i = 0; i < pages_.size(); ++i)
        if (i + 1 == pages_.size() || pages_[i + 1].section != pages_[i].section)
            ends << i + 1;
    return ends;
}

void GridPrintDocument::layout()
{
    pages_.clear();
    for (int i = 0; i < sections_.size(); ++i)
        layoutSection(i);
}

// Works out the section's geometry first, then cuts its rows into pages, then places the footers
// of its last page. Each step uses the results of the one before.
void GridPrintDocument::layoutSection(int index)
{
    Section& s = sections_[index];
    const ui::GridData& grid = s.s.grid;
    const PageSetup& ps = options_.page;
    const QSizeF paper = ps.paperTwips();
    const double bodyTop = ps.top, bodyBottom = paper.height() - ps.bottom;
    // At least 1, so that margins wider than the paper cannot make the scale zero or negative.
    const double bodyWidth = std::max(1.0, paper.width() - ps.left - ps.right);

    s.cols.clear();
    double gridWidth = 0;
    // Collects grid column numbers; from here on colX runs parallel to cols, not to the grid's own
    // columns.
    for (int c = 0; c < grid.cols(); ++c)
        if (!grid.colHidden(c) && grid.colWidth(c) > 0) {
            s.cols.append(c);
            gridWidth += grid.colWidth(c);
        }
    // The grid is shrunk but never enlarged: 12000 twips in a body of 9000 give 0.75. Row heights,
    // font, padding and border width take the same factor, so the proportions stay.
    s.scale = gridWidth > bodyWidth ? bodyWidth / gridWidth : 1.0;
    s.colX.clear();
    double x = ps.left;
    for (int c : s.cols) {
        s.colX.append(x);
        x += grid.colWidth(c) * s.scale;
    }
    // One more entry, the right edge of the last column, so that colX[i + 1] is valid for each
    // visible column.
    s.colX.append(x);
    s.fixedHeight = 0;
    for (int r = 0; r < grid.fixedRows(); ++r)
        s.fixedHeight += grid.rowHeight(r) * s.scale;
    s.rowHeight = grid.dataRowHeight() * s.scale;

    const int fr = grid.fixedRows(), dataRows = grid.dataRows();
    // Only whole rows count: a body of 14000 with 400 of header rows and rows of 300 holds 45. At
    // least one row per page keeps the loop below moving forward.
    const int perPage = std::max(1, int((bodyBottom - bodyTop - s.fixedHeight) / s.rowHeight));
    int row = fr;
    // Rows are grid rows, so data starts at fr. With 1 header row, 100 data rows and 45 per page,
    // the pages hold rows 1 to 45, 46 to 90 and 91 to 100. Without data the body still runs once
    // and gives a page with lastRow below firstRow, which carries the header rows alone;
    // pages_.last() below relies on that page.
    do {
        const int last = std::min(row + perPage, fr + dataRows) - 1;
        pages_.append(Page{index, row, last, true, true, paper.height() - ps.bottom});
        row = last + 1;
    } while (row < fr + dataRows);

    if (options_.footerPlacement == FooterPlacement::BelowGrid) {
        Page& lastPage = pages_.last();
        const double gridBottom = bodyTop + s.fixedHeight + (lastPage.lastRow - lastPage.firstRow + 1) * s.rowHeight;
        const double y = gridBottom + kFooterGap;
        const double h = lineHeight(font(options_.headerFontName, options_.headerFontSize));
        // When the footers fit, only the last page's position moves; earlier pages keep theirs at
        // the bottom margin. Otherwise the extra page counts in pageCount and so in "@Pages".
        if (y + h <= bodyBottom) {
            lastPage.footerY = y;
        } else {
            // no room left under the grid: the footers go on a page of their own
            pages_.append(Page{index, 0, -1, false, true, bodyTop});
        }
    }
}

// Page counts from 0, while the printed number is one higher. The total runs over all sections, so
// numbering does not restart with a section. A page out of range gives a default PageContent.
PageContent GridPrintDocument::content(int page) const
{
    PageContent c;
    if (page < 0 || page >= pageCount())
        return c;
    const Page& p = pages_[page];
    const GridSection& s = sections_[p.section].s;
    const int n = page + 1, total = pageCount();
    c.section = p.section;
    // A page without data rows keeps -1 for both rows.
    if (p.gridOnPage && p.lastRow >= p.firstRow) {
        c.firstRow = p.firstRow;
        c.lastRow = p.lastRow;
    }
    c.headerLeft = fillPageCodes(s.headerLeft, n, total);
    c.headerMiddle = fillPageCodes(s.headerMiddle, n, total);
    c.headerRight = fillPageCodes(s.headerRight, n, total);
    c.title = options_.title;
    if (p.footers) {
        c.footers = QStringList{fillPageCodes(options_.footerLeft, n, total), fillPageCodes(options_.footerMiddle, n, total),
                                fillPageCodes(options_.footerRight, n, total)};
        c.footerY = int(std::lround(p.footerY));
    }
    // Same order and count as options_.stamps; paintPage indexes both lists with one counter.
    for (const PageStamp& st : options_.stamps)
        c.stamps << fillPageCodes(st.text, n, total);
    return c;
}

// Paints from back to front: background, thin grid line, the cell's own borders, then text. A
// header cell takes the fixed colours and alignment, and for a merged one row and col name the
// cell whose content fills r.
void GridPrintDocument::paintCell(QPainter& p, const Section& s, const QRectF& r, int row, int col, bool fixed) const
{
    const ui::GridData& grid = s.s.grid;
    QColor back = fixed ? grid.fixedBackColor() : grid.backColor(row, col);
    if (back.isValid() && back != Qt::white)
        p.fillRect(r, back);
    // Width 0 is a cosmetic pen: one device pixel, whatever the painter's scaling.
    p.setPen(QPen(options_.lineColor, 0));
    p.drawRect(r);
    const ui::CellBorders b = grid.borders(row, col);
    if (b.edges) {
        p.setPen(QPen(b.color, 10 * s.scale));
        if (b.edges & ui::BorderLeft)
            p.drawLine(r.topLeft(), r.bottomLeft());
        if (b.edges & ui::BorderRight)
            p.drawLine(r.topRight(), r.bottomRight());
        if (b.edges & ui::BorderTop)
            p.drawLine(r.topLeft(), r.topRight());
        if (b.edges & ui::BorderBottom)
            p.drawLine(r.bottomLeft(), r.bottomRight());
    }
    const QString text = grid.displayText(row, col);
    if (text.isEmpty())
        return;
    const QColor fore = fixed ? QColor() : grid.foreColor(row, col);
    p.setPen(fore.isValid() ? fore : QColor(Qt::black));
    const Qt::Alignment a = fixed ? ui::qtAlignment(grid.fixedAlignment(col))
                                  : ui::qtAlignment(grid.colAlignment(col), text);
    const double pad = kCellPadding * s.scale;
    drawCellText(p, r.adjusted(pad, 0, -pad, 0), a, text);
}

void GridPrintDocument::paintGrid(QPainter& p, const Page& page) const
{
    const Section& s = sections_[page.section];
    const ui::GridData& grid = s.s.grid;
    if (s.cols.isEmpty())
        return;
    QFont f = grid.font();
    // A font set in pixels has no point size; its pixels are converted at 96 to the inch, so 16
    // become 12 points.
    const double points = f.pointSizeF() > 0 ? f.pointSizeF() : f.pixelSize() * 0.75;
    f.setPixelSize(std::max(1, int(std::lround(points * 20 * s.scale))));
    p.setFont(f);
    // Maps a grid column to its place in s.cols, or -1 when it is not printed; the merged ranges
    // below are given in grid columns.
    QVector<int> visibleIndex(grid.cols(), -1);
    for (int i = 0; i < s.cols.size(); ++i)
        visibleIndex[s.cols[i]] = i;

    // the header rows, merged as on screen, on top of every page
    QVector<double> rowTop(grid.fixedRows() + 1, options_.page.top);
    // rowTop has one entry more than there are header rows, so rowTop[m.row2 + 1] is the lower
    // edge of a range, as long as the range stays within the header rows.
    for (int r = 0; r < grid.fixedRows(); ++r)
        rowTop[r + 1] = rowTop[r] + grid.rowHeight(r) * s.scale;
    for (int r = 0; r < grid.fixedRows(); ++r) {
        for (int i = 0; i < s.cols.size(); ++i) {
            // Each merged range is met once per cell but must be painted once: at its first row
            // and its first visible column. If it spans columns 2 to 4 and 2 is hidden, column 3
            // paints it, still with the content of m.col1.
            const ui::CellRange m = grid.mergedRange(r, s.cols[i]);
            if (m.row1 != r)
                continue;
            int first = -1, last = -1;
            for (int c = m.col1; c <= m.col2; ++c)
                if (visibleIndex[c] >= 0) {
                    if (first < 0)
                        first = visibleIndex[c];
                    last = visibleIndex[c];
                }
            if (first != i)
                continue;
            // Hidden columns have no place in colX, so the range gets narrower by them.
            const QRectF rect(QPointF(s.colX[first], rowTop[m.row1]), QPointF(s.colX[last + 1], rowTop[m.row2 + 1]));
            paintCell(p, s, rect, m.row1, m.col1, true);
        }
    }
    double y = options_.page.top + s.fixedHeight;
    // Data rows share one height and are not merged. A page without data rows skips the loop.
    for (int r = page.firstRow; r <= page.lastRow; ++r, y += s.rowHeight)
        for (int i = 0; i < s.cols.size(); ++i)
            paintCell(p, s, QRectF(QPointF(s.colX[i], y), QPointF(s.colX[i + 1], y + s.rowHeight)), r, s.cols[i], false);
}

void GridPrintDocument::paintPage(QPainter& p, int page) const
{
    if (page < 0 || page >= pageCount())
        return;
    const PageContent c = content(page);
    const Page& pg = pages_[page];
    const PageSetup& ps = options_.page;
    const QSizeF paper = ps.paperTwips();
    const double left = ps.left, right = paper.width() - ps.right;
    p.save();
    p.setRenderHint(QPainter::TextAntialiasing);

    const QFont headerFont = font(options_.headerFontName, options_.headerFontSize);
    const double hh = lineHeight(headerFont);
    // The three texts share one full-width line and differ in alignment only. TextDontClip lets a
    // long text run on instead of being cut off.
    auto threeParts = [&](double y, const QString& l, const QString& m, const QString& r) {
        p.setFont(headerFont);
        p.setPen(Qt::black);
        const QRectF line(left, y, right - left, hh);
        p.drawText(line, int(Qt::AlignLeft | Qt::AlignVCenter | Qt::TextDontClip), l);
        p.drawText(line, int(Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextDontClip), m);
        p.drawText(line, int(Qt::AlignRight | Qt::AlignVCenter | Qt::TextDontClip), r);
    };
    // The line ends kHeaderGap above the top margin: a margin of 1000 and a line height of 240 put
    // it at 700. It is held at the paper's edge when the margin is too small.
    threeParts(std::max(0.0, ps.top - hh - kHeaderGap), c.headerLeft, c.headerMiddle, c.headerRight);

    if (!options_.title.isEmpty()) {
        const QFont tf = font(options_.titleFontName, options_.titleFontSize, true);
        p.setFont(tf);
        p.setPen(Qt::black);
        p.drawText(QRectF(left, std::max(0.0, double(ps.top - options_.titleTop)), right - left, lineHeight(tf)),
                   int(Qt::AlignHCenter | Qt::AlignTop | Qt::TextDontClip), options_.title);
    }

    if (pg.gridOnPage)
        paintGrid(p, pg);

    if (!c.footers.isEmpty())
        threeParts(c.footerY, c.footers[0], c.footers[1], c.footers[2]);

    // Set again because the title and the grid change the painter's font and pen.
    p.setFont(headerFont);
    p.setPen(Qt::black);
    for (int i = 0; i < options_.stamps.size(); ++i) {
        const PageStamp& s = options_.stamps[i];
        const double y = s.fromBottom ? paper.height() - s.y : s.y;
        const double w = paper.width();
        QRectF r;
        // The box is as wide as the paper and is shifted so that its right edge, left edge or
        // centre lies on x; the alignment then puts the text there. Centred at 6000 on paper 12000
        // wide, it starts at 0.
        if (s.align & Qt::AlignRight)
            r = QRectF(s.x - w, y, w, hh);
        else if (s.align & Qt::AlignLeft)
            r = QRectF(s.x, y, w, hh);
        else
            r = QRectF(s.x - w / 2, y, w, hh);
        // Only the horizontal part of the alignment is used, so y is the top of the text, also
        // when measured from the bottom edge.
        p.drawText(r, int((s.align & Qt::AlignHorizontal_Mask) | Qt::AlignTop | Qt::TextDontClip), c.stamps[i]);
    }
    p.restore();
}

} // namespace qz::report
