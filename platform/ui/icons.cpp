/*
 * Draws a magnifier in code on a transparent 32 by 32 pixmap; the handle starts at (19, 19), just
 * where the lens circle ends on its diagonal.
 */
#include "platform/ui/icons.h"

#include <QPainter>
#include <QPixmap>

namespace qz::ui {

QIcon magnifierIcon()
{
    QPixmap p(32, 32);
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    g.setPen(QPen(QColor(0x33, 0x55, 0x88), 3));
    g.setBrush(QColor(0xdd, 0xea, 0xf7));
    g.drawEllipse(QRectF(4, 4, 17, 17));
    g.setPen(QPen(QColor(0x33, 0x55, 0x88), 5, Qt::SolidLine, Qt::RoundCap));
    g.drawLine(QPointF(19, 19), QPointF(28, 28));
    return QIcon(p);
}

} // namespace qz::ui
