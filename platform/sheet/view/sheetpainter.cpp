// Drawing the page a sheet view shows: cells with their formats and types,
// spans, grid lines, borders, the selection and the headers. Only the cells
// in view are visited.
#include "platform/sheet/view/sheetpainter_p.h"

#include "platform/sheet/view/cellentry.h"
#include "platform/sheet/view/cellstyle.h"
#include "platform/sheet/view/sheetview.h"

#include <QApplication>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>

namespace qz::sheet {

namespace {

const QColor kGridColour(208, 215, 229);
const QColor kHeaderBack(240, 240, 240);
const QColor kHeaderActive(214, 222, 236);
const QColor kHeaderLine(176, 176, 176);
const QColor kLockedBack(244, 244, 244);
// Mostly transparent, so the contents stay readable beneath it; where selected ranges overlap the
// tint is laid twice and looks stronger.
const QColor kSelectionFill(51, 153, 255, 48);
const QColor kActiveFrame(32, 32, 32);

} // namespace

// Paints in layers, each over the last: background, contents, grid lines, borders, selection and
// active frame, all clipped to the cell area, and then the headers. It first gathers the positions
// and formats of the cells in view, which the later passes share by view index (i for rows, j for
// columns) rather than by sheet row and column.
void SheetPainter::paint(const SheetView& v, QPainter& p)
{
    const Workbook& b = v.book_;
    const int page = b.activePage();
    const int rowCount = b.rowCount(page);
    const int columnCount = b.columnCount(page);
    const int width = v.viewport()->width();
    const int height = v.viewport()->height();
    const int hw = v.headerWidth();
    const int hh = v.headerHeight();

    p.fillRect(QRect(0, 0, width, height), v.palette().base());

    // Columns and rows in view, with one more beyond each for the
    // neighbours' facing sides.
    QVector<int> cols, xs, ws, rows, ys, hs;
    // Stops at the first column that starts at or beyond the right edge, so the last one may be
    // cut off. With a header of 40, columns of 100 and a view of 230, those at 40 and 140 are
    // taken and the one at 240 is not. A column of width 0 stays in the lists and is skipped when
    // drawing.
    for (int c = v.leftCol_, x = hw; c <= columnCount && x < width; ++c) {
        const int w = v.columnPixels(c);
        cols << c;
        xs << x;
        ws << w;
        x += w;
    }
    for (int r = v.topRow_, y = hh; r <= rowCount && y < height; ++r) {
        const int h = v.rowPixels(r);
        rows << r;
        ys << y;
        hs << h;
        y += h;
    }
    const int nc = int(cols.size());
    const int nr = int(rows.size());
    const int rightEdge = nc ? xs.back() + ws.back() : hw;
    const int bottomEdge = nr ? ys.back() + hs.back() : hh;

    // Formats of the cells in view and of one more row and column.
    const int fc = nc + 1;
    // Stored row by row with a stride of one more than the columns in view: with three columns,
    // row 1, column 2 is at 1 * 4 + 2 = 6. The extra row and column let the grid pass ask for a
    // right or lower neighbour without a bounds check.
    QVector<CellFormat> formats(size_t(fc) * size_t(nr + 1));
    for (int i = 0; i <= nr; ++i)
        for (int j = 0; j <= nc; ++j) {
            const int r = i < nr ? rows[i] : (nr ? rows.back() + 1 : v.topRow_);
            const int c = j < nc ? cols[j] : (nc ? cols.back() + 1 : v.leftCol_);
            // Places past the end of the sheet keep a default format.
            if (r <= rowCount && c <= columnCount)
                formats[i * fc + j] = b.format(CellAddress{page, r, c});
        }
    auto formatAt = [&](int i, int j) -> const CellFormat& { return formats[i * fc + j]; };

    // Spans touching the view, and which cell in view each covers.
    QVector<Span> spans;
    // The first and last entries are read below, which needs both lists to have one.
    if (nc && nr) {
        for (const Span& s : b.spans(page))
            if (s.row <= rows.back() && s.row + s.rowCount - 1 >= rows.front() && s.column <= cols.back()
                && s.column + s.columnCount - 1 >= cols.front())
                spans << s;
    }
    // Holds an index into spans, or -1 for a cell outside them. Its stride is nc, without the
    // extra column that formats has.
    QVector<int> cover(size_t(nc) * size_t(nr), -1);
    for (int k = 0; k < spans.size(); ++k) {
        const Span& s = spans[k];
        for (int i = 0; i < nr; ++i)
            if (s.row <= rows[i] && rows[i] < s.row + s.rowCount)
                for (int j = 0; j < nc; ++j)
                    if (s.column <= cols[j] && cols[j] < s.column + s.columnCount)
                        cover[i * nc + j] = k;
    }
    auto sameSpan = [&](int i1, int j1, int i2, int j2) {
        // A neighbour beyond the view counts as not in the span, which also keeps the lookup below
        // inside cover. Only the second cell is checked, so the first must be in view and callers
        // guard against negative indices.
        if (i2 >= nr || j2 >= nc)
            return false;
        const int k = cover[i1 * nc + j1];
        return k >= 0 && k == cover[i2 * nc + j2];
    };

    p.save();
    // Keeps the passes up to the matching restore out of the header strips.
    p.setClipRect(QRect(hw, hh, width - hw, height - hh));

    // Cell contents: each cell outside spans, then each span once.
    auto drawContent = [&](const QRect& rect, const CellAddress& at, const CellFormat& f) {
        // Locked cells are tinted only in normal mode, and a back colour of the cell's own takes
        // precedence.
        const bool lockedTint = f.locked && v.mode_ == SheetView::OperationMode::Normal;
        if (f.backColor != kColorDefault)
            p.fillRect(rect, colourOf(f.backColor));
        else if (lockedTint)
            p.fillRect(rect, kLockedBack);
        const CellValue value = b.value(at);
        const QColor fore = f.foreColor != kColorDefault ? colourOf(f.foreColor) : v.palette().text().color();
        const QRect inner = rect.adjusted(2, 1, -2, -1);
        switch (f.type) {
        case celltype::CheckBox: {
            QStyleOptionButton o;
            // The box is at most 13 pixels and leaves 2 free in the shorter direction: a cell of
            // 40 by 12 gets a box of 10.
            const int side = qMin(13, qMin(rect.width(), rect.height()) - 2);
            const Qt::Alignment a = alignmentOf(f, value);
            // Only the horizontal alignment counts for the box; it is centred vertically in each
            // case.
            int x = inner.left();
            if (a & Qt::AlignRight)
                x = inner.right() - side;
            else if (a & Qt::AlignHCenter)
                x = inner.center().x() - side / 2;
            o.rect = QRect(x, rect.center().y() - side / 2, side, side);
            o.state = QStyle::State_Enabled | (isTicked(value) ? QStyle::State_On : QStyle::State_Off);
            v.style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &o, &p, &v);
            return;
        }
        case celltype::Button: {
            QStyleOptionButton o;
            o.rect = rect.adjusted(1, 1, -1, -1);
            o.state = QStyle::State_Enabled | QStyle::State_Raised;
            o.text = formatValue(value, f);
            o.palette = v.palette();
            p.setFont(v.fontOf(f));
            v.style()->drawControl(QStyle::CE_PushButton, &o, &p, &v);
            return;
        }
        default: break;
        }
        QRect textRect = inner;
        // The arrow shows only on the active cell, and only in normal mode. The text then ends 14
        // pixels before the cell's right edge, so that it does not run under the arrow.
        if (f.type == celltype::ComboBox && at.row == v.activeRow_ && at.column == v.activeCol_
            && v.mode_ == SheetView::OperationMode::Normal) {
            QStyleOption o;
            o.rect = QRect(rect.right() - 12, rect.center().y() - 4, 9, 9);
            o.palette = v.palette();
            v.style()->drawPrimitive(QStyle::PE_IndicatorArrowDown, &o, &p, &v);
            textRect.setRight(rect.right() - 14);
        }
        const QString text = formatValue(value, f);
        if (text.isEmpty())
            return;
        p.setFont(v.fontOf(f));
        p.setPen(fore);
        // Drawn as a single line, so line breaks in the text appear as spaces and rows need no
        // room for wrapping.
        p.drawText(textRect, int(alignmentOf(f, value)) | Qt::TextSingleLine, text);
    };
    for (int i = 0; i < nr; ++i)
        for (int j = 0; j < nc; ++j) {
            // Cells under a span are left to the span pass below, and hidden rows and columns have
            // no area to draw.
            if (cover[i * nc + j] >= 0 || ws[j] <= 0 || hs[i] <= 0)
                continue;
            const QRect rect(xs[j], ys[i], ws[j], hs[i]);
            p.save();
            // Intersecting keeps the clip of the cell area and stops long text from running into
            // the next cell; the restore lifts it again for the following cell.
            p.setClipRect(rect, Qt::IntersectClip);
            drawContent(rect, CellAddress{page, rows[i], cols[j]}, formatAt(i, j));
            p.restore();
        }
    for (const Span& s : spans) {
        // This call takes the column first, while CellAddress takes the row first.
        const QRect rect = v.cellRect(s.column, s.row);
        if (rect.isEmpty())
            continue;
        p.save();
        p.setClipRect(rect, Qt::IntersectClip);
        const CellAddress at{page, s.row, s.column};
        // The format is asked of the workbook and not of the table above, because the span's first
        // cell may be scrolled out of view while the rest still shows.
        drawContent(rect, at, b.format(at));
        p.restore();
    }

    // Grid lines on the right and bottom of each cell, except inside a span
    // and where either cell's facing side erases them.
    if (v.gridLines_) {
        p.setPen(kGridColour);
        for (int i = 0; i < nr; ++i)
            for (int j = 0; j < nc; ++j) {
                // The line lies on the last pixel inside the cell: a column at 40 with a width of
                // 100 has its line at 139.
                const int x2 = xs[j] + ws[j] - 1;
                const int y2 = ys[i] + hs[i] - 1;
                const CellFormat& f = formatAt(i, j);
                // Style 6 is the one that erases: set on either of the two facing sides, it
                // removes the grid line between them.
                if (!sameSpan(i, j, i, j + 1) && f.border(Side::Right).style != 6
                    && formatAt(i, j + 1).border(Side::Left).style != 6 && ws[j] > 0)
                    p.drawLine(x2, ys[i], x2, y2);
                if (!sameSpan(i, j, i + 1, j) && f.border(Side::Bottom).style != 6
                    && formatAt(i + 1, j).border(Side::Top).style != 6 && hs[i] > 0)
                    p.drawLine(xs[j], y2, x2, y2);
            }
    }

    // Borders of each cell on its own sides, except inside a span.
    for (int i = 0; i < nr; ++i)
        for (int j = 0; j < nc; ++j) {
            const CellFormat& f = formatAt(i, j);
            // The left and top lines lie one pixel before the cell, exactly where the neighbour's
            // right and bottom lines fall. When both cells set a border there, the right or lower
            // one is drawn later and covers the other.
            const int x1 = xs[j] - 1, x2 = xs[j] + ws[j] - 1;
            const int y1 = ys[i] - 1, y2 = ys[i] + hs[i] - 1;
            // A side counts as interior when the cell across it belongs to the same span. Each
            // covered cell draws its own outer sides, so a span's outline comes from the formats
            // of the cells along its edge and not from its first cell alone.
            auto line = [&](Side side, int ax, int ay, int bx, int by, bool interior) {
                const BorderLine& l = f.border(side);
                if (!drawsLine(l) || interior)
                    return;
                p.setPen(borderPen(l));
                p.drawLine(ax, ay, bx, by);
            };
            // The test on j keeps the lookup from reaching a column before the view.
            line(Side::Left, x1, y1, x1, y2, j > 0 && sameSpan(i, j - 1, i, j));
            line(Side::Right, x2, y1, x2, y2, sameSpan(i, j, i, j + 1));
            line(Side::Top, x1, y1, x2, y1, i > 0 && sameSpan(i - 1, j, i, j));
            line(Side::Bottom, x1, y2, x2, y2, sameSpan(i, j, i + 1, j));
        }

    // Selection and the active cell.
    for (int k = 0; k < v.ranges_.size(); ++k) {
        const SelectionRange s = v.selectionBounds(k);
        if (s.col1 < 1 || s.row1 < 1)
            continue;
        // A range that starts before the view is filled from the first row and column shown.
        const int x1 = v.columnX(qMax(s.col1, v.leftCol_));
        const int y1 = v.rowY(qMax(s.row1, v.topRow_));
        // The -1 marks a range that ends before the view, and the comparison below then drops it.
        const int x2 = s.col2 >= v.leftCol_ ? v.columnX(s.col2) + v.columnPixels(s.col2) : -1;
        const int y2 = s.row2 >= v.topRow_ ? v.rowY(s.row2) + v.rowPixels(s.row2) : -1;
        // x2 and y2 lie one past the range, while a QRect built from two points includes both,
        // hence the point taken off: 40 to 140 fills pixels 40 to 139.
        if (x2 > x1 && y2 > y1)
            p.fillRect(QRect(QPoint(x1, y1), QPoint(qMin(x2, width), qMin(y2, height)) - QPoint(1, 1)),
                       kSelectionFill);
    }
    const QRect active = v.cellRect(v.activeCol_, v.activeRow_);
    if (!active.isEmpty()) {
        p.setPen(QPen(kActiveFrame, 2));
        p.setBrush(Qt::NoBrush);
        // Qt draws a rectangle's outline one pixel beyond its width and height, so it is shrunk by
        // one to stay with the cell.
        p.drawRect(active.adjusted(0, 0, -1, -1));
    }
    // Lifts the clip, without which nothing drawn in the header strips would appear.
    p.restore();

    // Headers: column letters, row numbers, the corner.
    p.setFont(v.font());
    // The point carries the column in x and the row in y, and picks the two headers shown as
    // active.
    const QPoint ac = v.anchorOf(v.activeCol_, v.activeRow_);
    p.fillRect(QRect(0, 0, width, hh), kHeaderBack);
    p.fillRect(QRect(0, 0, hw, height), kHeaderBack);
    for (int j = 0; j < nc; ++j) {
        const QRect r(xs[j], 0, ws[j], hh);
        if (cols[j] == ac.x())
            p.fillRect(r, kHeaderActive);
        p.setPen(kHeaderLine);
        // The same pixel as the grid line below it, so header and cell divisions line up.
        p.drawLine(r.right(), 0, r.right(), hh - 1);
        p.setPen(v.palette().text().color());
        p.drawText(r, Qt::AlignCenter, columnLetters(cols[j]));
    }
    for (int i = 0; i < nr; ++i) {
        const QRect r(0, ys[i], hw, hs[i]);
        if (rows[i] == ac.y())
            p.fillRect(r, kHeaderActive);
        p.setPen(kHeaderLine);
        p.drawLine(0, r.bottom(), hw - 1, r.bottom());
        p.setPen(v.palette().text().color());
        p.drawText(r, Qt::AlignCenter, QString::number(rows[i]));
    }
    // Drawn after the header fills, which would otherwise cover these edges. They stop with the
    // last row and column when the sheet ends inside the view.
    p.setPen(kHeaderLine);
    p.drawLine(0, hh - 1, qMin(width, rightEdge), hh - 1);
    p.drawLine(hw - 1, 0, hw - 1, qMin(height, bottomEdge));
}

} // namespace qz::sheet
