/*
 * Draws the template as a stack of bands and turns mouse and key input into changes of the
 * DesignState. bands() computes the layout afresh from the template on each call, and painting,
 * hit tests and the size hint all rest on it, so they agree without stored geometry. A press picks
 * the selection and the kind of drag and keeps the starting values; moves then write new values to
 * the selected object and call touch(); the release ends the drag. Positions in the template are
 * twips, on the widget pixels, with scale() between them.
 */
#include "platform/report/designercanvas.h"

#include "platform/report/reportpaint.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <cmath>

namespace qz::report {

namespace {

constexpr double kMargin = 20;  // pixels around the bands
constexpr double kCaption = 18; // pixels of a band's caption bar
constexpr double kGap = 6;      // pixels between bands
constexpr double kGrip = 4;     // pixels within which an edge is caught
constexpr double kHandle = 7;   // pixels of a control's resize handle

// What a control shows in the designer: its text, or the name of its value.
QString designText(const Control& c)
{
    switch (c.kind) {
    case ControlKind::StaticText:
        return c.text;
    case ControlKind::FieldBox:
        return boxText(c, QStringLiteral("[%1]").arg(c.field));
    case ControlKind::SystemBox:
        switch (c.system) {
        case SystemValue::PageNumber:
            return boxText(c, QStringLiteral("[页码]"));
        case SystemValue::PageCount:
            return boxText(c, QStringLiteral("[总页数]"));
        case SystemValue::PrintDate:
            return boxText(c, QStringLiteral("[打印日期]"));
        }
        break;
    case ControlKind::Line:
    case ControlKind::Box:
        break;
    }
    return {};
}

QRectF handleRect(const QRectF& r)
{
    // Centred on the lower right corner, so half of the 7 pixels lie outside the control.
    return QRectF(r.right() - kHandle / 2, r.bottom() - kHandle / 2, kHandle, kHandle);
}

} // namespace

DesignCanvas::DesignCanvas(DesignState* state, QWidget* parent) : QWidget(parent), state_(state)
{
    // Key presses for Delete and the arrows arrive only with the focus, and tracking reports moves
    // with no button down, which the hover cursor needs.
    setFocusPolicy(Qt::ClickFocus);
    setMouseTracking(true);
    setAutoFillBackground(false);
    auto refresh = [this] {
        // The scroll area leaves the widget at its own size, so a changed template must resize it
        // to keep all bands reachable.
        resize(sizeHint());
        update();
    };
    connect(state_, &DesignState::changed, this, refresh);
    connect(state_, &DesignState::selectionChanged, this, qOverload<>(&QWidget::update));
    resize(sizeHint());
}

double DesignCanvas::scale() const
{
    // A twip is 1/1440 inch: at 96 dpi this is 1/15, so 1440 twips take 96 pixels.
    return logicalDpiX() / 1440.0;
}

double DesignCanvas::bodyWidth() const
{
    // The wider of the space between the page margins and the sum of the columns, at least 1. With
    // 9000 twips between the margins and columns of 10000 in all, the body is 10000 wide, so
    // columns that overrun the paper stay visible. Negative widths count as 0.
    const Template& t = state_->tpl();
    double grid = 0;
    for (const DetailColumn& c : t.grid.columns)
        grid += std::max(0.0, c.width);
    return std::max({1.0, t.page.paperTwips().width() - t.page.left - t.page.right, grid});
}

double DesignCanvas::snap(double twips) const
{
    // Rounds to the nearest 10 twips: 1234 becomes 1230 and 1236 becomes 1240.
    return std::round(twips / 10) * 10;
}

QVector<DesignCanvas::Band> DesignCanvas::bands() const
{
    const Template& t = state_->tpl();
    const double s = scale(), w = bodyWidth() * s;
    QVector<Band> out;
    double y = kMargin;
    // Places one band at y and moves y past it. At 96 dpi a first header of 1440 twips has its
    // caption from 20 to 38 and its body from 38 to 134, and the next caption starts at 140.
    // Captions and gaps do not scale with the dpi.
    auto add = [&](DesignSelection::Kind kind, int index, double height) {
        const QRectF caption(kMargin, y, w, kCaption);
        y += kCaption;
        const QRectF body(kMargin, y, w, std::max(0.0, height) * s);
        y += body.height() + kGap;
        out.append(Band{kind, index, caption, body});
    };
    for (int i = 0; i < t.headers.size(); ++i)
        add(DesignSelection::Header, i, t.headers[i].height);
    add(DesignSelection::Grid, 0, t.grid.titleHeight + t.grid.rowHeight);
    for (int i = 0; i < t.footers.size(); ++i)
        add(DesignSelection::Footer, i, t.footers[i].height);
    return out;
}

QSize DesignCanvas::sizeHint() const
{
    const QVector<Band> b = bands();
    const double bottom = b.isEmpty() ? kMargin : b.last().body.bottom();
    return QSize(int(std::ceil(bodyWidth() * scale() + 2 * kMargin)), int(std::ceil(bottom + kMargin)));
}

QRectF DesignCanvas::sectionRect(bool footer, int section) const
{
    const DesignSelection::Kind kind = footer ? DesignSelection::Footer : DesignSelection::Header;
    for (const Band& b : bands())
        if (b.kind == kind && b.index == section)
            return b.body;
    return {};
}

QRectF DesignCanvas::controlRect(bool footer, int section, int control) const
{
    const QVector<Section>& list = footer ? state_->tpl().footers : state_->tpl().headers;
    // Indexes outside the lists give an empty rectangle.
    if (section < 0 || section >= list.size() || control < 0 || control >= list[section].controls.size())
        return {};
    const QRectF r = list[section].controls[control].rect;
    const double s = scale();
    // The control's rectangle counts from its section's corner in twips: at 96 dpi one at (300,
    // 150) lies 20 pixels right of and 10 below it.
    return QRectF(sectionRect(footer, section).topLeft() + r.topLeft() * s, r.size() * s);
}

QRectF DesignCanvas::gridRect() const
{
    for (const Band& b : bands())
        if (b.kind == DesignSelection::Grid)
            return b.body;
    return {};
}

QRectF DesignCanvas::columnRect(int column) const
{
    const DetailGrid& g = state_->tpl().grid;
    if (column < 0 || column >= g.columns.size())
        return {};
    const QRectF body = gridRect();
    // The right edge is read at column + 1, so there must be one more edge than columns. The
    // rectangle is only as high as the title row, but the mouse tests use just its left and right,
    // so the whole grid band reacts.
    const QVector<double> edges = columnEdges(g, 0, scale());
    return QRectF(body.left() + edges[column], body.top(), edges[column + 1] - edges[column], g.titleHeight * scale());
}

void DesignCanvas::paintEvent(QPaintEvent*)
{
    const Template& t = state_->tpl();
    const DesignSelection& sel = state_->selection();
    const double s = scale();
    QPainter p(this);
    p.fillRect(rect(), QColor(236, 236, 236));
    p.setRenderHint(QPainter::Antialiasing);
    for (const Band& b : bands()) {
        const bool grid = b.kind == DesignSelection::Grid;
        const Section* section = grid ? nullptr : &(b.kind == DesignSelection::Footer ? t.footers : t.headers)[b.index];
        // With a control or column selected no caption is marked, as the selection's kind then
        // differs from each band's.
        const bool selected = sel.kind == b.kind && (grid || sel.section == b.index);
        p.fillRect(b.caption, selected ? QColor(150, 175, 215) : QColor(205, 213, 226));
        QString caption = grid ? QStringLiteral("明细网格")
                               : QStringLiteral("%1%2").arg(b.kind == DesignSelection::Footer ? QStringLiteral("报表尾")
                                                                                              : QStringLiteral("报表头"))
                                     .arg(b.index + 1);
        if (section && section->repeatOnPage)
            caption += QStringLiteral("（每页重复）");
        p.setPen(Qt::black);
        p.drawText(b.caption.adjusted(4, 0, -4, 0), int(Qt::AlignLeft | Qt::AlignVCenter), caption);
        p.fillRect(b.body, Qt::white);

        p.save();
        // The clip is set in pixels before the painter moves; after that the painter's unit is the
        // twip and its origin the band's corner, so the drawing below uses template values
        // unscaled. restore() takes back both clip and scale.
        p.setClipRect(b.body);
        p.translate(b.body.topLeft());
        p.scale(s, s);
        if (grid) {
            const QVector<double> edges = columnEdges(t.grid, 0);
            paintGridTitles(p, t.grid, edges, 0, true);
            QStringList names;
            // A column without a field keeps its place with an empty name, so the names stay
            // matched to the columns.
            for (const DetailColumn& c : t.grid.columns)
                names << (c.field.isEmpty() ? QString() : QStringLiteral("[%1]").arg(c.field));
            paintGridRow(p, t.grid, edges, t.grid.titleHeight, names, true);
        } else {
            for (const Control& c : section->controls)
                paintControl(p, c, QPointF(0, 0), designText(c));
        }
        p.restore();

        p.setPen(QPen(QColor(160, 160, 160), 1, Qt::DashLine));
        p.setBrush(Qt::NoBrush);
        p.drawRect(b.body);
    }

    // the selection on top
    p.setPen(QPen(QColor(0, 90, 220), 1.5));
    p.setBrush(Qt::NoBrush);
    if (state_->selectedControl()) {
        const QRectF r = controlRect(sel.footer, sel.section, sel.index);
        p.drawRect(r.adjusted(-1, -1, 1, 1));
        p.fillRect(handleRect(r), QColor(0, 90, 220));
    } else if (sel.kind == DesignSelection::Column) {
        p.drawRect(columnRect(sel.index).adjusted(1, 1, -1, -1));
    } else if (sel.kind == DesignSelection::Grid) {
        p.drawRect(gridRect().adjusted(1, 1, -1, -1));
    }
}

void DesignCanvas::mousePressEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton)
        return;
    const QPointF pos = e->position();
    pressPos_ = pos;
    drag_ = Drag::None;
    Template& t = state_->edit();
    const DesignSelection sel = state_->selection();
    for (const Band& b : bands()) {
        const bool grid = b.kind == DesignSelection::Grid;
        const bool footer = b.kind == DesignSelection::Footer;
        if (b.caption.contains(pos)) {
            state_->select(DesignSelection{b.kind, grid ? -1 : b.index});
            return;
        }
        const bool withinX = pos.x() >= b.body.left() && pos.x() <= b.body.right();
        // The lower edge reacts 4 pixels to each side, so it has to be tested before the body
        // check below drops points under the band. The gap of 6 pixels keeps this strip off the
        // next caption. The grid has no such edge.
        if (!grid && withinX && std::fabs(pos.y() - b.body.bottom()) <= kGrip) {
            state_->select(DesignSelection{b.kind, b.index});
            drag_ = Drag::SectionHeight;
            startValue_ = (footer ? t.footers : t.headers)[b.index].height;
            return;
        }
        if (!b.body.contains(pos))
            continue;
        if (grid) {
            for (int c = 0; c < t.grid.columns.size(); ++c) {
                const QRectF r = columnRect(c);
                // The right edge comes before the column's own area, and columns go from left to
                // right: with an edge at 100, presses from 96 to 104 take hold of the width of the
                // column on its left, and beyond that the next column is selected.
                if (std::fabs(pos.x() - r.right()) <= kGrip) {
                    state_->select(DesignSelection{DesignSelection::Column, -1, false, c});
                    drag_ = Drag::ColumnWidth;
                    startValue_ = t.grid.columns[c].width;
                    return;
                }
                if (pos.x() >= r.left() && pos.x() < r.right()) {
                    state_->select(DesignSelection{DesignSelection::Column, -1, false, c});
                    return;
                }
            }
            // Right of the last column: the grid itself.
            state_->select(DesignSelection{DesignSelection::Grid});
            return;
        }
        const QVector<Control>& controls = (footer ? t.footers : t.headers)[b.index].controls;
        // The handle of the control already selected goes before the search for controls, so it
        // still works where another control lies over it.
        if (sel.kind == DesignSelection::Control && sel.footer == footer && sel.section == b.index
            && sel.index < controls.size() && handleRect(controlRect(footer, b.index, sel.index)).contains(pos)) {
            drag_ = Drag::Resize;
            startRect_ = controls[sel.index].rect;
            return;
        }
        // From the last control to the first, because later ones are painted over earlier ones.
        // The 2 extra pixels let a line without height or width be caught.
        for (int i = int(controls.size()) - 1; i >= 0; --i) {
            if (controlRect(footer, b.index, i).adjusted(-2, -2, 2, 2).contains(pos)) {
                state_->select(DesignSelection{DesignSelection::Control, b.index, footer, i});
                drag_ = Drag::Move;
                startRect_ = controls[i].rect;
                return;
            }
        }
        state_->select(DesignSelection{b.kind, b.index});
        return;
    }
    state_->select(DesignSelection());
}

void DesignCanvas::mouseMoveEvent(QMouseEvent* e)
{
    const QPointF pos = e->position();
    if (drag_ == Drag::None) {
        // show what a press would catch
        Qt::CursorShape shape = Qt::ArrowCursor;
        for (const Band& b : bands()) {
            if (b.kind == DesignSelection::Grid) {
                for (int c = 0; c < state_->tpl().grid.columns.size(); ++c)
                    if (b.body.contains(pos) && std::fabs(pos.x() - columnRect(c).right()) <= kGrip)
                        shape = Qt::SizeHorCursor;
            } else if (pos.x() >= b.body.left() && pos.x() <= b.body.right()
                       && std::fabs(pos.y() - b.body.bottom()) <= kGrip) {
                shape = Qt::SizeVerCursor;
            }
        }
        setCursor(shape);
        return;
    }
    const double s = scale();
    // The distance is taken from the press, not from the last move, so snapping errors do not add
    // up. A control that began at 303 and moves 8 pixels right at 96 dpi gets 303 + 120 = 423,
    // snapped to 420.
    const double dx = (pos.x() - pressPos_.x()) / s, dy = (pos.y() - pressPos_.y()) / s;
    switch (drag_) {
    case Drag::None:
        return;
    case Drag::Move:
    case Drag::Resize: {
        Control* c = state_->selectedControl();
        if (!c)
            return;
        if (drag_ == Drag::Move)
            c->rect.moveTopLeft(QPointF(std::clamp(snap(startRect_.left() + dx), 0.0, TemplateLimits::kLength),
                                        std::clamp(snap(startRect_.top() + dy), 0.0, TemplateLimits::kLength)));
        else
            c->rect.setSize(QSizeF(std::clamp(snap(startRect_.width() + dx), 0.0, TemplateLimits::kLength),
                                   std::clamp(snap(startRect_.height() + dy), 0.0, TemplateLimits::kLength)));
        break;
    }
    case Drag::ColumnWidth:
        if (DetailColumn* c = state_->selectedColumn())
            c->width = std::clamp(snap(startValue_ + dx), 0.0, TemplateLimits::kLength);
        break;
    case Drag::SectionHeight:
        if (Section* sec = state_->selectedSection())
            sec->height = std::clamp(snap(startValue_ + dy), 0.0, TemplateLimits::kLength);
        break;
    }
    state_->touch();
}

void DesignCanvas::mouseReleaseEvent(QMouseEvent*)
{
    drag_ = Drag::None;
}

void DesignCanvas::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Delete) {
        state_->removeSelected();
        return;
    }
    Control* c = state_->selectedControl();
    QPointF step;
    switch (e->key()) {
    case Qt::Key_Left:
        step = QPointF(-10, 0);
        break;
    case Qt::Key_Right:
        step = QPointF(10, 0);
        break;
    case Qt::Key_Up:
        step = QPointF(0, -10);
        break;
    case Qt::Key_Down:
        step = QPointF(0, 10);
        break;
    default:
        QWidget::keyPressEvent(e);
        return;
    }
    // Arrow keys without a selected control are used up here and not passed to the parent.
    if (!c)
        return;
    // The step is added without snapping: a control at 303 goes to 313.
    const QPointF to = c->rect.topLeft() + step;
    c->rect.moveTopLeft(QPointF(std::clamp(to.x(), 0.0, TemplateLimits::kLength),
                                std::clamp(to.y(), 0.0, TemplateLimits::kLength)));
    state_->touch();
}

} // namespace qz::report
