/*
 * Draws the inventory page's extra outline icons with QPainter on a 24-unit grid and hands them
 * out as pixmaps and icons. inventoryIconPixmap passes icons::painted a key made of the
 * "inventory" set name, the kind and the colour, together with a callback that paints the shape.
 * inventoryIcon builds its QIcon from the pixmaps that icons::atOneAndTwo requests for each device
 * pixel ratio it passes in.
 */
#include "app/backoffice/inventory/inventory_icons.h"

#include "app/core/shell/icon_service.h"

#include <QPainter>
#include <QPainterPath>

namespace quillet {

namespace {

// Drawn on a 24 × 24 grid.
void paint(QPainter& painter, InventoryIcon kind, const QColor& color) {
    QPen pen(color, 1.9, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    // The pen is round-capped and the brush is off, so every shape is drawn as an outline only.
    switch (kind) {
    case InventoryIcon::tools: {
        // A spanner across a screwdriver.
        painter.drawLine(QPointF(5, 19), QPointF(13.5, 10.5));
        // Qt arc angles are in sixteenths of a degree. The arc starts at 200° and sweeps 270°,
        // which leaves a 90° gap in the ring.
        painter.drawArc(QRectF(12, 3.5, 8.5, 8.5), 200 * 16, 270 * 16);
        painter.drawLine(QPointF(19, 19), QPointF(11, 11));
        painter.drawLine(QPointF(6, 4), QPointF(4, 6));
        painter.drawLine(QPointF(5, 5), QPointF(9, 9));
        break;
    }
    // Both circles share the ring and the horizontal bar; only the plus adds the vertical bar.
    case InventoryIcon::minusCircle:
    case InventoryIcon::plusCircle:
        painter.drawEllipse(QPointF(12, 12), 9, 9);
        painter.drawLine(QPointF(8, 12), QPointF(16, 12));
        if (kind == InventoryIcon::plusCircle) painter.drawLine(QPointF(12, 8), QPointF(12, 16));
        break;
    case InventoryIcon::camera: {
        // The body is one closed outline whose raised step between x 9 and 15 forms the top bump;
        // the lens is a separate circle.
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
}

}  // namespace

QPixmap inventoryIconPixmap(InventoryIcon kind, const QColor& color, int size, qreal dpr) {
    return icons::painted({"inventory", int(kind), color}, size, dpr, [&](QPainter& p) { paint(p, kind, color); });
}

QIcon inventoryIcon(InventoryIcon kind, const QColor& color, int size) {
    return icons::atOneAndTwo([&](qreal dpr) { return inventoryIconPixmap(kind, color, size, dpr); });
}

}  // namespace quillet
