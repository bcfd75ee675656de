#pragma once
// The designer's drawing surface: the report headers, the detail grid and
// the report footers one under the other, each under a caption bar, drawn
// as they print. With the mouse: a click selects a section, a control or a
// column; dragging moves a control, its corner handle resizes it, a column's
// right edge sets its width and a section's lower edge its height. Delete
// removes the selection; the arrow keys move a control by 10 twips.
#include "platform/report/designerstate.h"

#include <QWidget>

namespace qz::report {

class DesignCanvas : public QWidget {
    Q_OBJECT
public:
    explicit DesignCanvas(DesignState* state, QWidget* parent = nullptr);

    // Pixels per twip.
    double scale() const;
    // Where a part of the template lies on the canvas, in pixels (for tests
    // and for the mouse): a section's body, a control, a grid column's title cell.
    QRectF sectionRect(bool footer, int section) const;
    QRectF controlRect(bool footer, int section, int control) const;
    QRectF columnRect(int column) const;
    QRectF gridRect() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
    void keyPressEvent(QKeyEvent*) override;

private:
    struct Band {
        DesignSelection::Kind kind; // Header, Footer or Grid
        int index;
        QRectF caption, body;
    };
    enum class Drag { None, Move, Resize, ColumnWidth, SectionHeight };
    QVector<Band> bands() const;
    double bodyWidth() const; // twips
    double snap(double twips) const;

    DesignState* state_;
    Drag drag_ = Drag::None;
    QPointF pressPos_;
    QRectF startRect_;   // the control's rectangle when the drag began, twips
    double startValue_ = 0;
};

} // namespace qz::report
