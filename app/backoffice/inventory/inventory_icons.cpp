#include "app/backoffice/inventory/inventory_icons.h"

#include <QPainter>
#include <QPainterPath>

namespace quillet {

QPixmap inventoryIconPixmap(InventoryIcon kind, const QColor& color, int size, qreal dpr) {
    QPixmap pixmap(QSize(size, size) * dpr);
    pixmap.setDevicePixelRatio(dpr);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(size / 24.0, size / 24.0);
    QPen pen(color, 1.9, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    switch (kind) {
    case InventoryIcon::tools: {
        // A spanner across a screwdriver.
        painter.drawLine(QPointF(5, 19), QPointF(13.5, 10.5));
        painter.drawArc(QRectF(12, 3.5, 8.5, 8.5), 200 * 16, 270 * 16);
        painter.drawLine(QPointF(19, 19), QPointF(11, 11));
        painter.drawLine(QPointF(6, 4), QPointF(4, 6));
        painter.drawLine(QPointF(5, 5), QPointF(9, 9));
        break;
    }
    case InventoryIcon::minusCircle:
    case InventoryIcon::plusCircle:
        painter.drawEllipse(QPointF(12, 12), 9, 9);
        painter.drawLine(QPointF(8, 12), QPointF(16, 12));
        if (kind == InventoryIcon::plusCircle) painter.drawLine(QPointF(12, 8), QPointF(12, 16));
        break;
    case InventoryIcon::camera: {
        QPainterPath body;
        body.moveTo(3, 8);
        body.lineTo(7.5, 8);
        body.lineTo(9, 5.5);
        body.lineTo(15, 5.5);
        body.lineTo(16.5, 8);
        body.lineTo(21, 8);
        body.lineTo(21, 19);
        body.lineTo(3, 19);
        body.closeSubpath();
        painter.drawPath(body);
        painter.drawEllipse(QPointF(12, 13.2), 3.4, 3.4);
        break;
    }
    }
    return pixmap;
}

QIcon inventoryIcon(InventoryIcon kind, const QColor& color, int size) {
    QIcon icon;
    icon.addPixmap(inventoryIconPixmap(kind, color, size, 1.0));
    icon.addPixmap(inventoryIconPixmap(kind, color, size, 2.0));
    return icon;
}

}  // namespace quillet
