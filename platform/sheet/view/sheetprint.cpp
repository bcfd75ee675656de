/*
 * Cuts one page of a workbook into printable pages and paints them, measuring everything in twips.
 * The constructor copies the print settings, then layout() measures the header and footer, picks
 * the cell extent, splits it into row and column bands and lists the cells each printed page
 * holds. paintPage() draws from that list, but it reads widths, spans, formats and values from the
 * workbook again. The workbook is held by reference, so it must outlive the printout, and its
 * shape has to stay as it was at layout for the pages to fit.
 */
#include "platform/sheet/view/sheetprint.h"

#include "platform/report/reportpaint.h"
#include "platform/sheet/cellref.h"
#include "platform/sheet/headercodes.h"
#include "platform/sheet/view/cellstyle.h"
#include "platform/sheet/view/sheetview.h"

#include <QApplication>
#include <QHash>
#include <QFontMetricsF>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace qz::sheet {

namespace {

// A twip is 1/1440 inch, so a pixel at 96 dpi is 1440 / 96 = 15 of them; grid lines, borders and
// the frame are based on this width.
constexpr double kPixel = 15;          // twips of one screen pixel at 96 dpi
constexpr double kHeaderGap = 120;     // twips between the header (footer) and the cells
constexpr double kCellPadding = 30;    // twips inside a cell
constexpr double kRowHeaderWidth = 600; // twips of the row-header column
constexpr double kDefaultPoints = 9;    // the sheet's own font size
constexpr double kHeaderPoints = 10;    // a header part without a size
const QColor kGridLine(192, 192, 192);
const QColor kShade(224, 224, 224);

// A font of a header part or a cell, at its size in twips (Noto CJK behind).
QFont printFontOf(const QString& name, double points, bool bold, bool italic, bool underline, bool strike)
{
    report::Font f;
    f.family = name;
    f.size = points;
    f.bold = bold;
    f.italic = italic;
    f.underline = underline;
    QFont font = report::printFont(f);
    // The report font is filled in without a strike-out, so it is set on the finished QFont.
    font.setStrikeOut(strike);
    return font;
}

QFont headerFont(const HeaderFont& f, const QString& family)
{
    // A header part with no font name takes the sheet's family, and a size of 0 or less becomes 10
    // points.
    return printFontOf(f.name.isEmpty() ? family : f.name, f.size > 0 ? f.size : kHeaderPoints, f.bold, f.italic,
                       f.underline, f.strike);
}

// Height of one header or footer line: its tallest part.
double lineHeight(const HeaderLine& line, const QString& family)
{
    // The height starts from the default header font, so a line whose parts are all empty still
    // takes up room and a line in small type is never lower than that.
    double h = QFontMetricsF(headerFont(HeaderFont{}, family)).height();
    for (const HeaderPart& p : line.parts)
        if (!p.isEmpty())
            h = std::max(h, QFontMetricsF(headerFont(p.font, family)).height());
    return h;
}

double blockHeight(const QVector<HeaderLine>& lines, const QString& family)
{
    // No lines give 0, which both layout() and paintPage() take to mean that there is no block and
    // no gap beside it.
    double h = 0;
    for (const HeaderLine& l : lines)
        h += lineHeight(l, family);
    return h;
}

// Paints the lines of a header or footer from y down, between the margins.
void paintHeaderLines(QPainter& p, const QVector<HeaderLine>& lines, const QString& family, double left, double right,
                      double y, int pageNumber)
{
    for (const HeaderLine& l : lines) {
        // This is the measure blockHeight() adds up, so the painted lines fill exactly the room
        // that layout() set aside.
        const double h = lineHeight(l, family);
        // The order has to match the parts of a line: 0 is left, 1 is centred, 2 is right.
        static const Qt::Alignment kAlign[] = {Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight};
        for (int k = 0; k < 3; ++k) {
            const HeaderPart& part = l.parts[size_t(k)];
            if (part.isEmpty())
                continue;
            p.setFont(headerFont(part.font, family));
            p.setPen(Qt::black);
            const QString text = part.printedText(pageNumber);
            // All three parts get the full width between the margins, so a long one runs on into
            // its neighbour's area instead of being cut at a third. Bottom alignment puts parts of
            // different sizes on a common lower edge.
            p.drawText(QRectF(left, y, right - left, h), int(kAlign[k] | Qt::AlignBottom) | Qt::TextSingleLine, text);
        }
        y += h;
    }
}

// Cuts the extents first..last into bands of at most `room` twips; an
// extent larger than the room has a band of its own. Extents of 0 ride along.
template <typename Extent>
QVector<std::pair<int, int>> bands(int first, int last, double room, Extent extent)
{
    // With room 700 and extents 300, 300 and 500, the first two add up to 600 and stay together;
    // the third would make 1100, so the bands are {1, 2} and {3, 3}.
    QVector<std::pair<int, int>> out;
    int start = first;
    double used = 0;
    for (int i = first; i <= last; ++i) {
        const double e = extent(i);
        // Without i > start, an oversized extent at the start of a band would close an empty band
        // {start, start - 1} before it.
        if (i > start && used + e > room) {
            out.append({start, i - 1});
            start = i;
            used = 0;
        }
        used += e;
    }
    // The last band is still open when the loop ends. Adding it here also means the result holds
    // at least one band, which the division by the band count in layout() relies on.
    out.append({start, last});
    return out;
}

} // namespace

SheetPrintout::SheetPrintout(const Workbook& book, const QPageSize& paper, int currentPage)
    : book_(book), tab_(book.activePage()), settings_(book.printSettings())
{
    // Only the family of the application's font is used; the sizes come from the formats or the
    // defaults above.
    defaultFont_ = QFont(QApplication::font().family());
    name_ = book.pageName(tab_);
    setup_.left = settings_.marginLeft;
    setup_.right = settings_.marginRight;
    setup_.top = settings_.marginTop;
    setup_.bottom = settings_.marginBottom;
    setup_.orientation = settings_.portrait ? 0 : 1;
    setup_.paperSize = report::paperCode(paper);
    // This comes last because it reads the settings, the page setup and the default font filled in
    // above.
    layout(currentPage);
}

int SheetPrintout::rowHeight(int row) const
{
    // A negative height means the row has none of its own and gets the default. A height of 0 is
    // kept, so a hidden row stays hidden.
    const int h = book_.rowHeight(tab_, row);
    return h < 0 ? SheetView::kDefaultRowHeight : h;
}

int SheetPrintout::columnWidth(int column) const
{
    // As with rows, negative means the default width and 0 means hidden.
    const int w = book_.columnWidth(tab_, column);
    return w < 0 ? SheetView::kDefaultColumnWidth : w;
}

QFont SheetPrintout::cellFont(const CellFormat& f) const
{
    return printFontOf(f.fontName.isEmpty() ? defaultFont_.family() : f.fontName,
                       f.fontSize > 0 ? f.fontSize : kDefaultPoints, f.bold, f.italic, f.underline, f.strike);
}

void SheetPrintout::layout(int currentPage)
{
    const PrintSettings& s = settings_;
    const QString family = defaultFont_.family();
    // The blocks are measured first because their heights reduce the room left for cells.
    headerHeight_ = blockHeight(printedHeaderLines(s.header, s.placeholders), family);
    footerHeight_ = blockHeight(printedHeaderLines(s.footer, s.placeholders), family);

    // The extent.
    int r1 = 1, c1 = 1, r2 = 1, c2 = 1;
    if (s.rangeType == PrintRangeType::Block) {
        // The corners of the block may come in either order and may lie outside the page: rows 8
        // and 3 become 3 to 8, cut to the rows there are.
        r1 = std::clamp(std::min(s.block.row1, s.block.row2), 1, book_.rowCount(tab_));
        r2 = std::clamp(std::max(s.block.row1, s.block.row2), 1, book_.rowCount(tab_));
        c1 = std::clamp(std::min(s.block.column1, s.block.column2), 1, book_.columnCount(tab_));
        c2 = std::clamp(std::max(s.block.column1, s.block.column2), 1, book_.columnCount(tab_));
    } else if (s.dataOnly) {
        // A page without data still prints its first cell, since the extent ends at 1 at the
        // least.
        r2 = std::max(1, book_.lastRow(tab_));
        c2 = std::max(1, book_.lastColumn(tab_));
        // A span that starts in the data reaches as far as it goes.
        for (const Span& sp : book_.spans(tab_)) {
            // With data down to row 5, a span starting in row 5 and three rows tall moves the end
            // to 5 + 3 - 1 = 7, so it is not cut off.
            if (sp.row <= r2 && sp.column <= c2) {
                r2 = std::max(r2, sp.row + sp.rowCount - 1);
                c2 = std::max(c2, sp.column + sp.columnCount - 1);
            }
        }
    } else {
        r2 = book_.rowCount(tab_);
        c2 = book_.columnCount(tab_);
    }

    // The room for cells on a page.
    const QSizeF paper = setup_.paperTwips();
    double width = paper.width() - s.marginLeft - s.marginRight - (s.rowHeaders ? kRowHeaderWidth : 0);
    // The gap counts only when its block has a height. On paper 16000 high with margins of 1000
    // each, a header of 240 and no footer or column headers, 16000 - 2000 - 360 = 13640 twips
    // remain.
    double height = paper.height() - s.marginTop - s.marginBottom - (s.columnHeaders ? SheetView::kDefaultRowHeight : 0)
        - (headerHeight_ > 0 ? headerHeight_ + kHeaderGap : 0) - (footerHeight_ > 0 ? footerHeight_ + kHeaderGap : 0);
    // Margins or blocks larger than the paper would leave a negative room; at least 1 twip is
    // kept, and a page then still gets at least one row and one column.
    width = std::max(width, 1.0);
    height = std::max(height, 1.0);

    rowBands_.clear();
    colBands_.clear();
    for (const auto& [a, b] : bands(r1, r2, height, [this](int r) { return double(rowHeight(r)); }))
        rowBands_.append({a, b});
    for (const auto& [a, b] : bands(c1, c2, width, [this](int c) { return double(columnWidth(c)); }))
        colBands_.append({a, b});

    const int total = totalPages();
    int from = 1, to = total;
    if (s.rangeType == PrintRangeType::CurrentPage) {
        from = to = std::clamp(currentPage, 1, total);
    } else if (s.rangeType == PrintRangeType::Pages) {
        // A first page beyond the last one leaves from greater than to, so the loop below adds
        // nothing and the printout has no pages.
        from = std::max(1, s.firstPage);
        to = std::min(total, s.lastPage);
    }
    printed_.clear();
    const int down = int(rowBands_.size());
    for (int n = from; n <= to; ++n) {
        // Pages run down the row bands before moving to the next column band. With 3 row bands and
        // 2 column bands, page 4 takes row band 3 % 3 = 0 and column band 3 / 3 = 1.
        const Band& rows = rowBands_[(n - 1) % down];
        const Band& cols = colBands_[(n - 1) / down];
        printed_.append({n, rows.first, rows.last, cols.first, cols.last});
    }
}

void SheetPrintout::paintPage(QPainter& p, int page) const
{
    if (page < 0 || page >= printed_.size())
        return;
    const PrintSettings& s = settings_;
    const PrintedCells& cells = printed_[page];
    const QSizeF paper = setup_.paperTwips();
    const QString family = defaultFont_.family();
    const double left = s.marginLeft;
    const double right = paper.width() - s.marginRight;

    p.save();
    // The number printed is the page's place in the whole extent, not its index in the print job,
    // so printing pages 3 to 5 still shows 3, 4 and 5.
    paintHeaderLines(p, printedHeaderLines(s.header, s.placeholders), family, left, right, s.marginTop, cells.number);
    // The footer starts its own height above the bottom margin, so its last line ends on the
    // margin.
    paintHeaderLines(p, printedHeaderLines(s.footer, s.placeholders), family, left, right,
                     paper.height() - s.marginBottom - footerHeight_, cells.number);

    // Edges of the printed rows and columns.
    const double top = s.marginTop + (headerHeight_ > 0 ? headerHeight_ + kHeaderGap : 0);
    const double x0 = left + (s.rowHeaders ? kRowHeaderWidth : 0);
    const double y0 = top + (s.columnHeaders ? SheetView::kDefaultRowHeight : 0);
    // These hold one more entry than there are columns or rows: entry i is the near edge of cell
    // i, and entry i + 1 is its far edge.
    QVector<double> xs{x0}, ys{y0};
    for (int c = cells.firstColumn; c <= cells.lastColumn; ++c)
        xs.append(xs.back() + columnWidth(c));
    for (int r = cells.firstRow; r <= cells.lastRow; ++r)
        ys.append(ys.back() + rowHeight(r));
    // Gives the left edge of a column even when it lies off this page, so that a span begun on
    // another page keeps its true position. If the page starts with column 5 at 1000 and column 4
    // is 900 wide, column 4 is at 100.
    auto colX = [&](int c) {
        if (c >= cells.firstColumn && c <= cells.lastColumn + 1)
            return xs[c - cells.firstColumn];
        double x = x0;
        for (int k = c; k < cells.firstColumn; ++k)
            x -= columnWidth(k);
        for (int k = cells.lastColumn + 1; k < c; ++k)
            x += columnWidth(k);
        return c > cells.lastColumn ? xs.back() + (x - x0) : x;
    };
    // The same for the top edge of a row, counting up from the first row or down from the last.
    auto rowY = [&](int r) {
        if (r >= cells.firstRow && r <= cells.lastRow + 1)
            return ys[r - cells.firstRow];
        double y = y0;
        for (int k = r; k < cells.firstRow; ++k)
            y -= rowHeight(k);
        for (int k = cells.lastRow + 1; k < r; ++k)
            y += rowHeight(k);
        return r > cells.lastRow ? ys.back() + (y - y0) : y;
    };
    const QRectF body(x0, y0, xs.back() - x0, ys.back() - y0);

    // Headers of the columns and rows.
    p.setFont(cellFont(CellFormat{}));
    QPen thin(kGridLine, kPixel);
    if (s.columnHeaders) {
        for (int c = cells.firstColumn; c <= cells.lastColumn; ++c) {
            const QRectF r(colX(c), top, colX(c + 1) - colX(c), y0 - top);
            if (r.width() <= 0)
                continue; // a hidden column
            if (s.shadow)
                p.fillRect(r, kShade);
            p.setPen(thin);
            p.drawRect(r);
            p.setPen(Qt::black);
            const QString title = book_.columnTitle(tab_, c);
            p.drawText(r, Qt::AlignCenter | Qt::TextSingleLine, title.isEmpty() ? columnLetters(c) : title);
        }
    }
    if (s.rowHeaders) {
        for (int r = cells.firstRow; r <= cells.lastRow; ++r) {
            const QRectF rect(left, rowY(r), x0 - left, rowY(r + 1) - rowY(r));
            if (s.shadow)
                p.fillRect(rect, kShade);
            p.setPen(thin);
            p.drawRect(rect);
            p.setPen(Qt::black);
            p.drawText(rect, Qt::AlignCenter | Qt::TextSingleLine, QString::number(r));
        }
    }

    // Cells: each outside spans, then each span touching the page once.
    p.setClipRect(body);
    p.setFont(cellFont(CellFormat{}));
    QVector<Span> spans;
    // A span counts when its rows and columns both overlap the page's: rows 10 to 14 touch a page
    // of rows 12 to 40, although the span starts on an earlier page.
    for (const Span& sp : book_.spans(tab_))
        if (sp.row <= cells.lastRow && sp.row + sp.rowCount - 1 >= cells.firstRow && sp.column <= cells.lastColumn
            && sp.column + sp.columnCount - 1 >= cells.firstColumn)
            spans.append(sp);
    auto spanned = [&](int r, int c) {
        return std::any_of(spans.cbegin(), spans.cend(), [&](const Span& sp) { return sp.contains(r, c); });
    };
    // Fonts by format: building one is dear, a page uses few.
    QHash<QString, QFont> fonts;
    // The key of the font set last. It starts empty, which no built key can be, so the first cell
    // with text sets its font.
    QString fontKey;
    auto useFont = [&](const CellFormat& f) {
        // The four switches are packed into one number, so bold with underline gives 1 + 4 = 5.
        const QString k = f.fontName + QLatin1Char('\n') + QString::number(f.fontSize) + QLatin1Char('\n')
            + QString::number(int(f.bold) | int(f.italic) << 1 | int(f.underline) << 2 | int(f.strike) << 3);
        if (k == fontKey)
            return;
        auto it = fonts.find(k);
        if (it == fonts.end())
            it = fonts.insert(k, cellFont(f));
        p.setFont(*it);
        fontKey = k;
    };
    // The grid lines of the page at once; a span paints over the ones inside it.
    if (s.gridLines) {
        p.setPen(thin);
        QVector<QLineF> lines;
        lines.reserve(xs.size() + ys.size());
        for (double x : xs)
            lines.append(QLineF(x, ys.front(), x, ys.back()));
        for (double y : ys)
            lines.append(QLineF(xs.front(), y, xs.back(), y));
        p.drawLines(lines);
    }
    // True only while a span is drawn. Plain cells already have their grid lines from the loop
    // above, while a span has to draw its own outline again after its white fill.
    bool spanCell = false;
    // Lines are grouped by style in the upper 32 bits and colour in the lower 32, so the pen is
    // set once per group and not for each side of each cell.
    QHash<quint64, QVector<QLineF>> borders;
    auto drawCell = [&](const QRectF& rect, int r, int c) {
        if (rect.width() <= 0 || rect.height() <= 0)
            return; // a hidden row or column prints nothing
        const CellAddress at{tab_, r, c};
        const CellFormat f = book_.format(at);
        if (s.color && f.backColor != kColorDefault)
            p.fillRect(rect, colourOf(f.backColor));
        if (s.gridLines && spanCell) {
            p.setPen(thin);
            p.drawRect(rect);
        }
        const CellValue value = book_.value(at);
        const QString text = formatValue(value, f);
        if (!text.isEmpty()) {
            useFont(f);
            p.setPen(s.color && f.foreColor != kColorDefault ? colourOf(f.foreColor) : QColor(Qt::black));
            p.drawText(rect.adjusted(kCellPadding, 0, -kCellPadding, 0), int(alignmentOf(f, value)) | Qt::TextSingleLine,
                       text);
        }
        // The cell's own lines, drawn together by style at the end.
        const QPointF tl = rect.topLeft(), tr = rect.topRight(), bl = rect.bottomLeft(), br = rect.bottomRight();
        // The order must match the format's borders: left, right, top, bottom.
        const std::pair<QPointF, QPointF> sides[] = {{tl, bl}, {tr, br}, {tl, tr}, {bl, br}};
        for (int k = 0; k < 4; ++k) {
            const BorderLine& line = f.borders[size_t(k)];
            // When colours are off, the colour half of the key is 0, so lines of one style fall
            // into one group whatever their colour.
            if (drawsLine(line))
                borders[quint64(line.style) << 32 | (s.color ? line.color : 0)].append(QLineF(sides[k].first, sides[k].second));
        }
    };
    for (int r = cells.firstRow; r <= cells.lastRow; ++r)
        for (int c = cells.firstColumn; c <= cells.lastColumn; ++c)
            if (!spanned(r, c))
                drawCell(QRectF(xs[c - cells.firstColumn], ys[r - cells.firstRow], xs[c - cells.firstColumn + 1] - xs[c - cells.firstColumn],
                                ys[r - cells.firstRow + 1] - ys[r - cells.firstRow]),
                         r, c);
    for (const Span& sp : spans) {
        const QRectF rect(colX(sp.column), rowY(sp.row), colX(sp.column + sp.columnCount) - colX(sp.column),
                          rowY(sp.row + sp.rowCount) - rowY(sp.row));
        // White covers the grid lines running through the span, which is why spans are drawn after
        // the plain cells.
        p.fillRect(rect.intersected(body), Qt::white);
        spanCell = true;
        // Format and text come from the span's top left cell, even when that cell is on another
        // page. The text is aligned in the whole span, and this page shows the part that falls
        // within the clip.
        drawCell(rect, sp.row, sp.column);
        spanCell = false;
    }
    // Borders go on last, so that neither a neighbour's fill nor a span's white can cover half of
    // a shared line.
    for (auto it = borders.cbegin(); it != borders.cend(); ++it) {
        p.setPen(borderPen(BorderLine{int(it.key() >> 32), quint32(it.key() & 0xFFFFFFFF)}, kPixel));
        p.drawLines(it.value());
    }
    // The frame lies on the edge of the cells and round the header strips, so the clip would cut
    // away part of it.
    p.setClipping(false);

    if (s.border) {
        QRectF frame = body;
        frame.setTop(top);
        frame.setLeft(left);
        if (!s.columnHeaders)
            frame.setTop(y0);
        if (!s.rowHeaders)
            frame.setLeft(x0);
        p.setPen(QPen(Qt::black, kPixel));
        p.setBrush(Qt::NoBrush);
        p.drawRect(frame);
    }
    p.restore();
}

} // namespace qz::sheet
