/*
 * Draws the invoice history's extra icons with QPainter as round-capped 1.8-wide strokes without
 * fill, on the 24-unit grid. historyIconPixmap hands the drawing to icons::painted with a key of
 * "history", the enum value and the colour, and historyIcon passes a pixmap maker per device pixel
 * ratio to icons::atOneAndTwo.
 */
#include "app/billing/invoice_history/invoice_history_icons.h"

#include "app/core/shell/icon_service.h"

#include <QPainter>
#include <QPainterPath>

namespace quillet {

namespace {

// Every shape is stroked only (NoBrush); the switch draws nothing for a value it does not list.
void paint(QPainter& p, HistoryIcon icon, const QColor& color) {
    p.setPen(QPen(color, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    switch (icon) {
    case HistoryIcon::swap:
        // Two arrows passing each other.
        p.drawLine(QPointF(4, 8), QPointF(19, 8));
        p.drawPolyline(QPolygonF{{15.5, 4.5}, {19, 8}, {15.5, 11.5}});
        p.drawLine(QPointF(20, 16), QPointF(5, 16));
        p.drawPolyline(QPolygonF{{8.5, 12.5}, {5, 16}, {8.5, 19.5}});
        break;
    // A calendar outline with a header rule at 9.5 and two binding posts at x 8 and 16, then a
    // double-headed arrow across its middle.
    case HistoryIcon::dateRange:
        p.drawRoundedRect(QRectF(3.5, 5, 17, 15.5), 2, 2);
        p.drawLine(QPointF(3.5, 9.5), QPointF(20.5, 9.5));
        p.drawLine(QPointF(8, 3), QPointF(8, 6.5));
        p.drawLine(QPointF(16, 3), QPointF(16, 6.5));
        p.drawLine(QPointF(7, 14.5), QPointF(17, 14.5));
        p.drawPolyline(QPolygonF{{9, 12.5}, {7, 14.5}, {9, 16.5}});
        p.drawPolyline(QPolygonF{{15, 12.5}, {17, 14.5}, {15, 16.5}});
        break;
    // The two chevrons mirror each other: a 6-unit-deep V spanning y 6 to 18.
    case HistoryIcon::chevronLeft: p.drawPolyline(QPolygonF{{14.5, 6}, {8.5, 12}, {14.5, 18}}); break;
    case HistoryIcon::chevronRight: p.drawPolyline(QPolygonF{{9.5, 6}, {15.5, 12}, {9.5, 18}}); break;
    // The braces scope the local path, which a case label cannot jump over otherwise.
    case HistoryIcon::thermalReceipt: {
        // A short till slip with a torn lower edge.
        QPainterPath slip;
        slip.moveTo(6, 3);
        slip.lineTo(18, 3);
        slip.lineTo(18, 20.5);
        slip.lineTo(16, 19);
        slip.lineTo(14, 20.5);
        slip.lineTo(12, 19);
        slip.lineTo(10, 20.5);
        slip.lineTo(8, 19);
        slip.lineTo(6, 20.5);
        slip.closeSubpath();
        p.drawPath(slip);
        p.drawLine(QPointF(9, 7.5), QPointF(15, 7.5));
        p.drawLine(QPointF(9, 11), QPointF(15, 11));
        p.drawLine(QPointF(9, 14.5), QPointF(12.5, 14.5));
        break;
    }
    }
}

}  // namespace

// The colour is part of the key, so the same icon in two colours makes two distinct pixmaps.
QPixmap historyIconPixmap(HistoryIcon icon, const QColor& color, int logicalSize, qreal dpr) {
    return icons::painted({"history", int(icon), color}, logicalSize, dpr, [&](QPainter& p) { paint(p, icon, color); });
}

QIcon historyIcon(HistoryIcon icon, const QColor& color, int logicalSize) {
    return icons::atOneAndTwo([&](qreal dpr) { return historyIconPixmap(icon, color, logicalSize, dpr); });
}

}  // namespace quillet
