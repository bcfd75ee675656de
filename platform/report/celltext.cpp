#include "platform/report/celltext.h"

#include "platform/ui/listgrid.h"

#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPainter>

#include <cmath>

namespace qz::report {

namespace {

double advance(const QFont& f, const QString& text, const QPaintDevice* device)
{
    return device ? QFontMetricsF(f, device).horizontalAdvance(text) : QFontMetricsF(f).horizontalAdvance(text);
}

double fontSize(const QFont& f)
{
    return f.pixelSize() > 0 ? f.pixelSize() : f.pointSizeF();
}

// The font at a size of the same unit as fontSize; pixel sizes go down to
// whole pixels.
QFont sized(QFont f, double size, bool pixels)
{
    if (pixels)
        f.setPixelSize(std::max(1, int(std::floor(size))));
    else
        f.setPointSizeF(std::max(0.1, size));
    return f;
}

} // namespace

CellText fitCellText(const QString& text, const QFont& font, double width, const QPaintDevice* device)
{
    if (text.isEmpty() || width <= 0)
        return {};
    const double whole = advance(font, text, device);
    if (whole <= width)
        return {text, font};

    const bool pixels = font.pixelSize() > 0;
    const double size = fontSize(font), smallest = size * kSmallestFont;
    // The advance is near enough proportional to the size: start from the
    // proportional size and step down while hinting keeps the text too wide.
    double tried = size * width / whole;
    for (int step = 0; step < 8; ++step) {
        const QFont f = sized(font, tried, pixels);
        if (fontSize(f) < smallest)
            break;
        const double w = advance(f, text, device);
        if (w <= width)
            return {text, f};
        tried = std::min(fontSize(f) - (pixels ? 1 : 0.1), fontSize(f) * width / w);
    }

    if (ui::looksLikeFigure(text)) {
        const double hash = std::max(1.0, advance(font, QStringLiteral("#"), device));
        return {QString(std::max(1, int(width / hash)), QLatin1Char('#')), font};
    }
    const QFont f = sized(font, std::ceil(smallest), pixels);
    const QFontMetricsF fm = device ? QFontMetricsF(f, device) : QFontMetricsF(f);
    return {fm.elidedText(text, Qt::ElideRight, width), f};
}

void drawCellText(QPainter& p, const QRectF& r, Qt::Alignment align, const QString& text)
{
    const CellText t = fitCellText(text, p.font(), r.width(), p.device());
    if (t.text.isEmpty())
        return;
    p.save();
    p.setFont(t.font);
    // measured to fit: nothing to clip
    p.drawText(r, int(align) | Qt::TextSingleLine | Qt::TextDontClip, t.text);
    p.restore();
}

} // namespace qz::report
