#pragma once
// A paint device that keeps the texts painted on it, for tests of what a
// window or a printed page shows: each run of text with the box it takes on
// the device and the clip it was painted under. Widgets render onto it with
// QWidget::render, print documents with their own paintPage.
#include <QPaintDevice>
#include <QRectF>
#include <QSize>
#include <QString>
#include <QVector>
#include <memory>

class QWidget;

namespace qz::testkit {

struct PaintedText {
    QString text;
    QRectF box;      // from the pen position, the advance wide, ascent to descent; device pixels
    QRectF clip;     // the clip's bounding box in device pixels; null: none
    double fontSize; // the font's height on the device, pixels
    // The run lies inside its clip from end to end: no digit of it is cut away.
    bool whole() const;
};

class TextCapture : public QPaintDevice {
public:
    explicit TextCapture(QSize size, int dpi = 96);
    ~TextCapture() override;
    // What the widget paints as it is now, its children included.
    static std::unique_ptr<TextCapture> of(QWidget& widget);

    QPaintEngine* paintEngine() const override;
    const QVector<PaintedText>& texts() const;
    // The runs whose box centre lies in r.
    QVector<PaintedText> textsIn(const QRectF& r) const;
    // The runs of exactly this text.
    QVector<PaintedText> find(const QString& text) const;
    void clear();

protected:
    int metric(PaintDeviceMetric m) const override;

private:
    class Engine;
    std::unique_ptr<Engine> engine_;
    QSize size_;
    int dpi_;
};

} // namespace qz::testkit
