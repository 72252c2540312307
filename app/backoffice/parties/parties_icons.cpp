/*
 * Draws the parties page's extra icons as stroked paths and hands the result to the shared icon
 * service. partiesIcon passes a callback to icons::atOneAndTwo, which calls it with a device pixel
 * ratio. Each call goes to icons::painted under a key built from "parties", the kind's integer
 * value and the colour, and the local paint function draws that kind's strokes.
 */
#include "app/backoffice/parties/parties_icons.h"

#include "app/core/shell/icon_service.h"

#include <QPainter>
#include <QPainterPath>

namespace quillet {

namespace {

// All three shapes share one 1.8-unit pen with round caps and joins and no brush, so each is an
// outline in the given colour; a kind outside the three cases leaves the painter untouched.
void paint(QPainter& p, PartiesIcon kind, const QColor& color) {
    p.setPen(QPen(color, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    switch (kind) {
    case PartiesIcon::personAdd: {
        p.drawEllipse(QPointF(9.5, 8), 3.6, 3.6);
        QPainterPath body;
        body.moveTo(3, 20);
        body.cubicTo(3, 14.5, 16, 14.5, 16, 20);
        p.drawPath(body);
        p.drawLine(QPointF(19, 7), QPointF(19, 13));
        p.drawLine(QPointF(16, 10), QPointF(22, 10));
        break;
    }
    case PartiesIcon::chat: {
        QPainterPath bubble;
        bubble.addRoundedRect(QRectF(3.5, 4, 17, 12.5), 3.5, 3.5);
        p.drawPath(bubble);
        QPainterPath tail;
        tail.moveTo(8, 16.5);
        tail.lineTo(6.5, 20.5);
        tail.lineTo(12, 16.5);
        p.drawPath(tail);
        p.drawLine(QPointF(8, 9), QPointF(16, 9));
        p.drawLine(QPointF(8, 12), QPointF(13.5, 12));
        break;
    }
    case PartiesIcon::edit: {
        QPainterPath pen;
        pen.moveTo(4, 20);
        pen.lineTo(4.8, 16.2);
        pen.lineTo(15.5, 5.5);
        pen.lineTo(18.5, 8.5);
        pen.lineTo(7.8, 19.2);
        pen.closeSubpath();
        p.drawPath(pen);
        p.drawLine(QPointF(13.5, 7.5), QPointF(16.5, 10.5));
        break;
    }
    }
}

}  // namespace

// The key holds int(kind), so reordering the enum changes which key each icon is stored under.
QIcon partiesIcon(PartiesIcon kind, const QColor& color, int size) {
    return icons::atOneAndTwo([&](qreal dpr) {
        return icons::painted({"parties", int(kind), color}, size, dpr, [&](QPainter& p) { paint(p, kind, color); });
    });
}

}  // namespace quillet
