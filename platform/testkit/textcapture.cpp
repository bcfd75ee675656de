/*
 * Records the text a widget paints, with its place and clip, instead of drawing pixels. The paint
 * device hands QPainter an engine that ignores shapes and images and appends each text item to a
 * list in painting order. The query methods read that list, which grows with further painting
 * until clear() empties it.
 */
#include "platform/testkit/textcapture.h"

#include <QPaintEngine>
#include <QPainter>
#include <QTextItem>
#include <QWidget>

namespace qz::testkit {

// Compares left and right edges only, so text cut at the top or bottom still counts as whole. Text
// painted without a clip is whole. With a clip ending at 100, a box ending at 100.4 passes and one
// ending at 100.6 does not.
bool PaintedText::whole() const
{
    constexpr double kSlack = 0.5; // antialiasing rounds at the edges
    return clip.isNull() || (box.left() >= clip.left() - kSlack && box.right() <= clip.right() + kSlack);
}

// Claiming all features makes QPainter pass its work on rather than emulate it, so text arrives in
// the painter's own coordinates and drawTextItem() has to apply the transform.
class TextCapture::Engine : public QPaintEngine {
public:
    Engine() : QPaintEngine(QPaintEngine::AllFeatures) {}
    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState&) override {}
    Type type() const override { return QPaintEngine::User; }

    void drawTextItem(const QPointF& p, const QTextItem& item) override
    {
        QPainter* painter = this->painter();
        const QTransform t = painter->deviceTransform();
        PaintedText run;
        run.text = item.text();
        // The point given is on the baseline, so the top is y less the ascent: baseline 20, ascent
        // 12 and descent 3 give a box from 8 to 23 before the transform.
        run.box = t.mapRect(QRectF(p.x(), p.y() - item.ascent(), item.width(), item.ascent() + item.descent()));
        if (painter->hasClipping())
            run.clip = t.mapRect(painter->clipBoundingRect());
        // Taken from the mapped box, so it is ascent plus descent in device units and follows the
        // painter's scaling; it is not a point size.
        run.fontSize = run.box.height();
        texts.append(run);
    }
    void drawRects(const QRect*, int) override {}
    void drawRects(const QRectF*, int) override {}
    void drawLines(const QLine*, int) override {}
    void drawLines(const QLineF*, int) override {}
    void drawEllipse(const QRectF&) override {}
    void drawEllipse(const QRect&) override {}
    void drawPath(const QPainterPath&) override {}
    void drawPoints(const QPointF*, int) override {}
    void drawPoints(const QPoint*, int) override {}
    void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
    void drawPolygon(const QPoint*, int, PolygonDrawMode) override {}
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
    void drawTiledPixmap(const QRectF&, const QPixmap&, const QPointF&) override {}
    void drawImage(const QRectF&, const QImage&, const QRectF&, Qt::ImageConversionFlags) override {}

    QVector<PaintedText> texts;
};

TextCapture::TextCapture(QSize size, int dpi) : engine_(std::make_unique<Engine>()), size_(size), dpi_(dpi) {}

TextCapture::~TextCapture() = default;

std::unique_ptr<TextCapture> TextCapture::of(QWidget& widget)
{
    auto dev = std::make_unique<TextCapture>(widget.size(), widget.logicalDpiX());
    widget.render(dev.get());
    return dev;
}

QPaintEngine* TextCapture::paintEngine() const
{
    return engine_.get();
}

const QVector<PaintedText>& TextCapture::texts() const
{
    return engine_->texts;
}

// A run belongs to the area that holds its centre, so text reaching slightly over the edge is
// still found.
QVector<PaintedText> TextCapture::textsIn(const QRectF& r) const
{
    QVector<PaintedText> out;
    for (const PaintedText& t : engine_->texts)
        if (r.contains(t.box.center()))
            out << t;
    return out;
}

QVector<PaintedText> TextCapture::find(const QString& text) const
{
    QVector<PaintedText> out;
    for (const PaintedText& t : engine_->texts)
        if (t.text == text)
            out << t;
    return out;
}

void TextCapture::clear()
{
    engine_->texts.clear();
}

// QPainter and font sizing ask here for the size and resolution. Millimetres are cut to whole
// numbers: 192 pixels at 96 dpi are 50.8 mm and give 50.
int TextCapture::metric(PaintDeviceMetric m) const
{
    switch (m) {
    case PdmWidth:
        return size_.width();
    case PdmHeight:
        return size_.height();
    case PdmWidthMM:
        return int(size_.width() * 25.4 / dpi_);
    case PdmHeightMM:
        return int(size_.height() * 25.4 / dpi_);
    case PdmNumColors:
        return 0x7fffffff;
    case PdmDepth:
        return 32;
    case PdmDpiX:
    case PdmDpiY:
    case PdmPhysicalDpiX:
    case PdmPhysicalDpiY:
        return dpi_;
    case PdmDevicePixelRatio:
        return 1;
    case PdmDevicePixelRatioScaled:
        return int(QPaintDevice::devicePixelRatioFScale());
    }
    return 0;
}

} // namespace qz::testkit
