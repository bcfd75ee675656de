/*
 * Draws controls and grid cells in twips on the painter it is given, leaving any scaling to the
 * caller. For the grid, columnEdges first turns column widths into x positions, and the title and
 * row painters then take each neighbouring pair of them as the sides of a cell. Each painter
 * offered to callers saves and restores the painter's state, so pens and fonts set here don't
 * reach later drawing.
 */
#include "platform/report/reportpaint.h"

#include "platform/report/celltext.h"

#include <QPainter>

#include <cmath>

namespace qz::report {

namespace {

constexpr double kPadding = 45; // twips between a cell's edge and its text

// Families of the serif (Song, Kai, Fang Song) kind; the rest fall back to sans.
bool serifFamily(const QString& family)
{
    // Matched as substrings, so 宋 alone covers both 宋体 and 仿宋.
    static const QStringList serif{QStringLiteral("宋"), QStringLiteral("楷"), QStringLiteral("仿"),
                                   QStringLiteral("SimSun"), QStringLiteral("NSimSun"), QStringLiteral("KaiTi"),
                                   QStringLiteral("FangSong"), QStringLiteral("Serif"), QStringLiteral("Times")};
    for (const QString& s : serif)
        if (family.contains(s, Qt::CaseInsensitive))
            return true;
    return false;
}

Qt::Alignment qtAlign(Align a)
{
    switch (a) {
    case Align::Center:
        return Qt::AlignHCenter;
    case Align::Right:
        return Qt::AlignRight;
    case Align::Left:
        break;
    }
    return Qt::AlignLeft;
}

QPen linePen(double width)
{
    // A negative width becomes 0, which Qt draws as a line one device pixel wide at any scale.
    QPen pen(Qt::black, std::max(0.0, width));
    // Flat caps end a line exactly at its end points; Qt's default square cap would add half the
    // pen width at both ends.
    pen.setCapStyle(Qt::FlatCap);
    return pen;
}

// Leaves its pen set and uses the font already on the painter, so the caller has to set the font
// and wrap the call in save and restore.
void paintCell(QPainter& p, const QRectF& r, const QString& text, Align align, bool ruled)
{
    if (ruled) {
        p.setPen(linePen(10));
        p.drawRect(r);
    }
    if (!text.isEmpty()) {
        p.setPen(Qt::black);
        drawCellText(p, r.adjusted(kPadding, 0, -kPadding, 0), qtAlign(align) | Qt::AlignVCenter, text);
    }
}

} // namespace

QFont printFont(const Font& font)
{
    QFont f;
    const QString cjk = serifFamily(font.family) ? QStringLiteral("Noto Serif CJK SC") : QStringLiteral("Noto Sans CJK SC");
    f.setFamilies({font.family, cjk, QStringLiteral("Noto Sans CJK SC")});
    // A point is 20 twips, so 10.5 points give 210. Qt takes only pixel sizes above zero, hence
    // the lower bound.
    f.setPixelSize(std::max(1, int(std::lround(font.size * 20))));
    f.setBold(font.bold);
    f.setItalic(font.italic);
    f.setUnderline(font.underline);
    return f;
}

QString boxText(const Control& control, const QString& value)
{
    // Works on a copy, because replace edits in place: "第%1页" with the value "3" gives "第3页".
    if (control.text.contains(QLatin1String("%1")))
        return QString(control.text).replace(QLatin1String("%1"), value);
    return control.text + value;
}

void paintControl(QPainter& p, const Control& c, const QPointF& origin, const QString& shown)
{
    const QRectF r = c.rect.translated(origin);
    p.save();
    switch (c.kind) {
    case ControlKind::Line:
        p.setPen(linePen(c.lineWidth));
        // A rectangle of height 0 gives a horizontal line, one of width 0 a vertical line.
        p.drawLine(r.topLeft(), r.bottomRight());
        break;
    case ControlKind::Box:
        p.setPen(linePen(c.lineWidth));
        p.setBrush(Qt::NoBrush);
        p.drawRect(r);
        break;
    case ControlKind::StaticText:
    case ControlKind::FieldBox:
    case ControlKind::SystemBox:
        // Empty text skips only the drawing of text; the border below is still drawn.
        if (!shown.isEmpty()) {
            p.setFont(printFont(c.font));
            p.setPen(Qt::black);
            p.drawText(r, int(qtAlign(c.align) | Qt::AlignVCenter | Qt::TextWordWrap), shown);
        }
        if (c.border) {
            p.setPen(linePen(c.lineWidth));
            // Edges are separate bits: a border of 9 is 1 + 8 and draws the left and bottom lines
            // only.
            if (c.border & BorderLeft)
                p.drawLine(r.topLeft(), r.bottomLeft());
            if (c.border & BorderTop)
                p.drawLine(r.topLeft(), r.topRight());
            if (c.border & BorderRight)
                p.drawLine(r.topRight(), r.bottomRight());
            if (c.border & BorderBottom)
                p.drawLine(r.bottomLeft(), r.bottomRight());
        }
        break;
    }
    p.restore();
}

// Gives one edge more than there are columns: widths 2000 and 1500 from x 100 at scale 0.5 give
// 100, 1100 and 1850. Negative widths count as 0, so with a positive scale the edges never run
// backwards.
QVector<double> columnEdges(const DetailGrid& grid, double x, double scale)
{
    QVector<double> edges;
    edges.reserve(grid.columns.size() + 1);
    for (const DetailColumn& c : grid.columns) {
        edges.append(x);
        x += std::max(0.0, c.width) * scale;
    }
    edges.append(x);
    return edges;
}

// Column i reads edges i and i + 1, so edges must come from a grid with at least as many columns.
void paintGridTitles(QPainter& p, const DetailGrid& grid, const QVector<double>& edges, double y, bool ruled)
{
    p.save();
    p.setFont(printFont(grid.titleFont));
    for (int i = 0; i < grid.columns.size(); ++i)
        paintCell(p, QRectF(QPointF(edges[i], y), QPointF(edges[i + 1], y + grid.titleHeight)), grid.columns[i].title,
                  Align::Center, ruled);
    p.restore();
}

void paintGridRow(QPainter& p, const DetailGrid& grid, const QVector<double>& edges, double y, const QStringList& texts,
                  bool ruled)
{
    p.save();
    p.setFont(printFont(grid.contentFont));
    // value(i) yields an empty string past the end of the list, so a row with too few texts still
    // gets all its cells, ruled if asked.
    for (int i = 0; i < grid.columns.size(); ++i)
        paintCell(p, QRectF(QPointF(edges[i], y), QPointF(edges[i + 1], y + grid.rowHeight)), texts.value(i),
                  grid.columns[i].align, ruled);
    p.restore();
}

} // namespace qz::report
