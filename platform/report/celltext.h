#pragma once
// The text of a printed cell, whole or plainly marked, never cut at the
// cell's edge. A text wider than its cell prints in a smaller font, down to
// kSmallestFont of the cell's font; below that a figure (a number or a date,
// ui::looksLikeFigure) prints as "###" across the cell, as a spreadsheet
// shows it, and words print at the smallest font ending in "…". Template
// printing and grid printing draw their cells through this.
#include <QFont>
#include <QRectF>
#include <QString>

class QPainter;
class QPaintDevice;

namespace qz::report {

inline constexpr double kSmallestFont = 0.6;

// What a cell prints of a text, and in which font.
struct CellText {
    QString text;
    QFont font;
};

// The text fitted into a cell whose text may take `width` (the units of the
// font's pixel size), measured as the device lays it out (null: the screen).
CellText fitCellText(const QString& text, const QFont& font, double width, const QPaintDevice* device = nullptr);

// Draws a text fitted into r (its padding already taken off) in the
// painter's font, aligned as asked horizontally and vertically, on one line.
void drawCellText(QPainter& p, const QRectF& r, Qt::Alignment align, const QString& text);

} // namespace qz::report
