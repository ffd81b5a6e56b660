/*
 * Paints a 16 by 16 icon for a button id with vector shapes, so no image resource is needed. A
 * shared dark pen is set first, and a case replaces it where the line itself carries the colour.
 */
#include "views/panes/PaneIcons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

QIcon PaneIcon(int id)
{
    QPixmap pixmap(16, 16);
    // A new pixmap has undefined content, so it is cleared before drawing.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    QPen pen(QColor(40, 40, 40), 1.5);
    p.setPen(pen);
    switch (id) {
    case 281: // gradient: a slope with its percentage
        p.setBrush(QColor(0, 128, 0));
        p.drawPolygon(QPolygonF({QPointF(1.5, 14.5), QPointF(14.5, 14.5), QPointF(14.5, 4.5)}));
        break;
    case 282: { // smooth: a wave
        QPainterPath path(QPointF(1, 10));
        path.cubicTo(QPointF(5, 2), QPointF(9, 16), QPointF(15, 6));
        p.setPen(QPen(QColor(200, 0, 0), 2));
        p.drawPath(path);
        break;
    }
    case 283: // ground model: a hill over ground
        p.setBrush(QColor(0, 0, 200));
        p.drawPolygon(
            QPolygonF({QPointF(1, 14.5), QPointF(6, 5), QPointF(9, 9), QPointF(11, 3), QPointF(15, 14.5)}));
        break;
    case 284: // ascent: steps up
        p.setPen(QPen(QColor(200, 0, 0), 2));
        p.drawPolyline(QPolygonF({QPointF(1, 14), QPointF(5, 14), QPointF(5, 10), QPointF(9, 10),
                                  QPointF(9, 6), QPointF(13, 6), QPointF(13, 2)}));
        break;
    // An unknown id draws nothing and yields a fully transparent icon.
    default:
        break;
    }
    return QIcon(pixmap);
}
