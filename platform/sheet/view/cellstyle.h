#pragma once
// How a cell's format draws, shared by the sheet view and the sheet's
// printout: colours, the pens of the border styles and the alignment of a
// value.
#include "platform/sheet/cellformat.h"

#include <QColor>
#include <QPen>

namespace qz::sheet {

// A stored colour (0x00BBGGRR).
inline QColor colourOf(qint32 bgr)
{
    return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF);
}

// Whether a side's line style draws a line (1..11 but 6).
inline bool drawsLine(const BorderLine& line)
{
    return line.style > 0 && line.style != 6 && line.style <= kMaxBorderStyle;
}

// The pen of a border style; fine styles are half as wide. `unit` is the
// width of one screen pixel in the painter's units.
inline QPen borderPen(const BorderLine& line, double unit = 1)
{
    const bool fine = line.style >= 7;
    QPen pen(colourOf(qint32(line.color & 0xFFFFFF)), (fine ? 1 : 2) * unit);
    pen.setCapStyle(Qt::FlatCap);
    switch (fine ? line.style - 6 : line.style) {
    case 2: pen.setStyle(Qt::DashLine); break;
    case 3: pen.setStyle(Qt::DotLine); break;
    case 4: pen.setStyle(Qt::DashDotLine); break;
    case 5: pen.setStyle(Qt::DashDotDotLine); break;
    default: pen.setStyle(Qt::SolidLine); break;
    }
    return pen;
}

// Where a value sits in its cell: the format's alignments, or numbers
// right and texts left, at the bottom.
inline Qt::Alignment alignmentOf(const CellFormat& f, const CellValue& v)
{
    Qt::Alignment a;
    switch (f.hAlign) {
    case 0: a = Qt::AlignLeft; break;
    case 1: a = Qt::AlignRight; break;
    case 2: a = Qt::AlignHCenter; break;
    default: a = v.isNumber() ? Qt::AlignRight : Qt::AlignLeft; break;
    }
    switch (f.vAlign) {
    case 0: a |= Qt::AlignTop; break;
    case 2: a |= Qt::AlignVCenter; break;
    default: a |= Qt::AlignBottom; break;
    }
    return a;
}

} // namespace qz::sheet
