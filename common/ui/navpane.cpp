/*
 * Draws the parts of a navigation panel and turns mouse activity on them into signals that carry
 * the pane index or the entry itself. The labels inside PaneHeader and NavEntry lie over their
 * parents and receive the mouse first, so both classes install themselves as event filters on
 * those labels. A click does not change selection or highlight here; whoever receives the signal
 * does that through setSelected, setTitleCurrent or setHighlighted. The two picture functions are
 * independent of the widgets and return transparent pixmaps of the requested size.
 */
#include "common/ui/navpane.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace qz::common {

namespace {

// The preferred families come first and the two Noto CJK families last, so Chinese text still
// finds a fitting face where the preferred fonts are not installed. The size is set as a real
// number because callers pass values such as 10.5 and 14.25.
QFont cjkFont(const QStringList& families, double pointSize, bool bold = false)
{
    QFont f;
    f.setFamilies(families + QStringList{QStringLiteral("Noto Sans CJK SC"), QStringLiteral("Noto Serif CJK SC")});
    f.setPointSizeF(pointSize);
    f.setBold(bold);
    return f;
}

} // namespace

QPixmap entryPicture(const QString& sign, const QColor& colour, int size)
{
    QPixmap pm(size, size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // The margin of 2 pixels keeps the outline and its smoothed edge inside the pixmap. A size of
    // 48 gives a 44 by 44 tile whose corners have a radius of 8.64.
    const QRectF r(2, 2, size - 4, size - 4);
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, colour.lighter(130));
    g.setColorAt(1, colour.darker(115));
    QPainterPath path;
    path.addRoundedRect(r, size * 0.18, size * 0.18);
    p.fillPath(path, g);
    p.setPen(QPen(colour.darker(140), 1));
    p.drawPath(path);
    // A light band across the top gives the tile some depth.
    QPainterPath band;
    band.addRoundedRect(QRectF(r.left() + 3, r.top() + 3, r.width() - 6, r.height() * 0.35), size * 0.12, size * 0.12);
    p.fillPath(band, QColor(255, 255, 255, 45));
    QFont f = cjkFont({QStringLiteral("SimHei"), QStringLiteral("黑体")}, 10, true);
    // Replaces the point size given just above, so the sign grows with the tile and not with the
    // screen's resolution: a 48 pixel tile gets int(22.08) = 22 pixels.
    f.setPixelSize(int(size * 0.46));
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(r, Qt::AlignCenter, sign);
    return pm;
}

QPixmap groupPicture(const QColor& colour, int size)
{
    QPixmap pm(size, size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    const double s = size;
    // A small folder: tab and body.
    p.drawRoundedRect(QRectF(s * 0.08, s * 0.22, s * 0.4, s * 0.2), 2, 2);
    // The body starts at 0.32 of the height while the tab reaches down to 0.42. The overlap hides
    // the tab's lower rounded corners, and the two read as one shape.
    p.drawRoundedRect(QRectF(s * 0.08, s * 0.32, s * 0.84, s * 0.5), 3, 3);
    p.setBrush(QColor(255, 255, 255, 90));
    p.drawRect(QRectF(s * 0.16, s * 0.44, s * 0.68, s * 0.06));
    return pm;
}

Banner::Banner(const QString& title, QWidget* parent) : QWidget(parent)
{
    setFixedHeight(64);
    lblTitle = new QLabel(title, this);
    lblTitle->setFont(cjkFont({QStringLiteral("NSimSun"), QStringLiteral("新宋体")}, 18, true));
    lblTitle->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    lblBrand = new QLabel(QStringLiteral("Q z 软 件"), this);
    QFont brand = cjkFont({QStringLiteral("KaiTi_GB2312"), QStringLiteral("楷体_GB2312"), QStringLiteral("KaiTi"),
                           QStringLiteral("AR PL UKai CN")},
                          14.25);
    brand.setLetterSpacing(QFont::AbsoluteSpacing, 3);
    lblBrand->setFont(brand);
    lblBrand->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    lblBrand->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lblContact = new QLabel(QStringLiteral("服务与支持：请与本单位系统管理员联系"), this);
    lblContact->setStyleSheet(QStringLiteral("color: #dce6f5; background: transparent;"));
    lblContact->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The hand cursor goes to the three labels in one pass, and the title is then set back to the
    // arrow.
    for (QLabel* l : {lblTitle, lblBrand, lblContact})
        l->setCursor(Qt::PointingHandCursor);
    lblTitle->setCursor(Qt::ArrowCursor);

    auto* lay = new QHBoxLayout(this);
    lay->setContentsMargins(20, 4, 20, 4);
    lay->addWidget(lblTitle);
    // The stretch takes up the spare width, which keeps the title at the left edge and the two
    // right-hand labels at the right one when the window is resized.
    lay->addStretch(1);
    auto* right = new QVBoxLayout;
    right->setSpacing(0);
    right->addWidget(lblBrand);
    right->addWidget(lblContact);
    lay->addLayout(right);
}

void Banner::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // The gradient spans the current width, so it is recomputed on each paint: in a banner 1000
    // pixels wide the middle colour lies at x = 600.
    QLinearGradient g(0, 0, width(), 0);
    g.setColorAt(0, QColor(28, 72, 140));
    g.setColorAt(0.6, QColor(61, 114, 189));
    g.setColorAt(1, QColor(120, 164, 222));
    p.fillRect(rect(), g);
    p.setPen(QColor(255, 255, 255, 60));
    p.drawLine(0, height() - 1, width(), height() - 1);
}

PaneHeader::PaneHeader(int index, const QString& text, QWidget* parent) : QWidget(parent), index_(index)
{
    setFixedHeight(44);
    setCursor(Qt::PointingHandCursor);
    title = new QLabel(text, this);
    title->setAlignment(Qt::AlignCenter);
    title->setCursor(Qt::PointingHandCursor);
    // The layout has no margins, so the label lies over the painted picture and gets its mouse
    // events. Without the filter no titleClicked would be emitted.
    title->installEventFilter(this);
    auto* lay = new QHBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->addWidget(title);
    setTitleCurrent(false);
}

// selected_ both picks the colours in paintEvent and blocks pictureClicked in mouseReleaseEvent.
// update() is needed because the look is painted, not held by a child widget.
void PaneHeader::setSelected(bool selected)
{
    selected_ = selected;
    update();
}

// Independent of setSelected: it touches the label only. A caller that wants black text on the
// light picture has to make both calls.
void PaneHeader::setTitleCurrent(bool current)
{
    QFont f = cjkFont({QStringLiteral("NSimSun"), QStringLiteral("新宋体")}, 10.5, current);
    title->setFont(f);
    title->setStyleSheet(current ? QStringLiteral("color: black; background: transparent;")
                                 : QStringLiteral("color: white; background: transparent;"));
}

void PaneHeader::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The inset leaves a gap between neighbouring headers; at the fixed height of 44 the picture
    // is 38 high.
    const QRectF r = QRectF(rect()).adjusted(4, 3, -4, -3);
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    if (selected_) {
        g.setColorAt(0, QColor(255, 255, 255));
        g.setColorAt(1, QColor(214, 228, 246));
    } else {
        g.setColorAt(0, QColor(88, 140, 210));
        g.setColorAt(1, QColor(44, 92, 164));
    }
    QPainterPath path;
    path.addRoundedRect(r, 5, 5);
    p.fillPath(path, g);
    p.setPen(selected_ ? QColor(61, 114, 189) : QColor(30, 66, 124));
    p.drawPath(path);
}

void PaneHeader::mouseReleaseEvent(QMouseEvent* e)
{
    // A click on the selected-look picture does nothing.
    if (e->button() == Qt::LeftButton && !selected_ && rect().contains(e->position().toPoint()))
        emit pictureClicked(index_);
}

bool PaneHeader::eventFilter(QObject* o, QEvent* e)
{
    // A release on the title is consumed whatever the button, so it does not travel on to
    // mouseReleaseEvent and raise pictureClicked as well. Unlike the picture, the title reports a
    // click even while the header is selected.
    if (o == title && e->type() == QEvent::MouseButtonRelease) {
        auto* me = static_cast<QMouseEvent*>(e);
        if (me->button() == Qt::LeftButton)
            emit titleClicked(index_);
        return true;
    }
    return QWidget::eventFilter(o, e);
}

// The picture label is made for a Large entry alone; a Text entry ignores pic and leaves the
// pointer null, which eventFilter allows for. applyLook() comes last because it works on the
// finished caption.
NavEntry::NavEntry(Kind kind, const QString& text, const QString& menu, const QPixmap& pic, QWidget* parent)
    : QWidget(parent), kind_(kind), menu_(menu)
{
    setCursor(Qt::PointingHandCursor);
    caption = new QLabel(text, this);
    caption->setCursor(Qt::PointingHandCursor);
    caption->installEventFilter(this);
    if (kind == Large) {
        picture = new QLabel(this);
        picture->setPixmap(pic);
        picture->setAlignment(Qt::AlignCenter);
        picture->setCursor(Qt::PointingHandCursor);
        picture->installEventFilter(this);
        caption->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        auto* lay = new QVBoxLayout(this);
        lay->setContentsMargins(6, 4, 6, 4);
        lay->setSpacing(4);
        lay->addWidget(picture);
        lay->addWidget(caption);
    } else {
        auto* lay = new QHBoxLayout(this);
        lay->setContentsMargins(0, 1, 0, 1);
        lay->addWidget(caption);
        lay->addStretch(1);
    }
    applyLook();
}

void NavEntry::setHighlighted(bool on)
{
    if (highlighted_ == on)
        return;
    highlighted_ = on;
    applyLook();
}

// The enabled test stands here and not in the filter, so a direct call from code obeys it as a
// mouse click does.
void NavEntry::click()
{
    if (isEnabled())
        emit clicked(this);
}

// Derives the caption's weight and colour from the two states, with disabled winning: a
// highlighted entry that is disabled is shown grey and not bold. The colours are read from the
// entry's palette and written to the caption's, for all its colour groups at once.
void NavEntry::applyLook()
{
    QFont f = caption->font();
    f.setBold(highlighted_ && isEnabled());
    caption->setFont(f);
    QPalette pal = caption->palette();
    QColor c = Qt::black;
    if (!isEnabled())
        c = palette().color(QPalette::Disabled, QPalette::WindowText);
    else if (highlighted_)
        c = palette().color(QPalette::Active, QPalette::ButtonText);
    pal.setColor(QPalette::WindowText, c);
    caption->setPalette(pal);
}

// highlighted_ is left alone when the entry is disabled, so enabling it again brings the highlight
// back.
void NavEntry::changeEvent(QEvent* e)
{
    if (e->type() == QEvent::EnabledChange)
        applyLook();
    QWidget::changeEvent(e);
}

bool NavEntry::eventFilter(QObject* o, QEvent* e)
{
    if (o == caption || (picture && o == picture)) {
        if (e->type() == QEvent::Enter) {
            // Enter is reported but not consumed; it falls through so that the label still handles
            // it. Releases below are consumed for every button, though just the left one counts as
            // a click.
            emit hovered(this);
        } else if (e->type() == QEvent::MouseButtonRelease) {
            auto* me = static_cast<QMouseEvent*>(e);
            if (me->button() == Qt::LeftButton)
                click();
            return true;
        }
    }
    return QWidget::eventFilter(o, e);
}

} // namespace qz::common
