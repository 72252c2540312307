/*
 * Paints the stock-in panel's own icons with QPainter on a 24 by 24 grid and returns them as
 * QIcons, built through the icon service's painted helper for each device pixel ratio that
 * atOneAndTwo asks for.
 */
#include "app/billing/stock_in/stock_in_icons.h"

#include "app/core/shell/icon_service.h"

#include <QPainter>
#include <QPainterPath>

namespace quillet {

namespace {

// Drawn on a 24 × 24 grid.
void paint(QPainter& p, StockInIcon kind, const QColor& color) {
    // Round caps and joins, and no fill: every shape is stroked as an outline in the given colour.
    p.setPen(QPen(color, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    switch (kind) {
    case StockInIcon::save: {
        // The save shape is a box with its top-right corner cut at 45 degrees, a small rectangle
        // against its top edge and a rounded one resting on its bottom edge.
        QPainterPath body;
        body.moveTo(4, 4);
        body.lineTo(16.5, 4);
        body.lineTo(20, 7.5);
        body.lineTo(20, 20);
        body.lineTo(4, 20);
        body.closeSubpath();
        p.drawPath(body);
        p.drawRect(QRectF(8, 4, 7, 4.5));
        p.drawRoundedRect(QRectF(7.5, 13, 9, 7), 1, 1);
        break;
    }
    }
}

}  // namespace

QIcon stockInIcon(StockInIcon kind, const QColor& color, int size) {
    return icons::atOneAndTwo([&](qreal dpr) {
        // The key carries the kind and the colour, and size and ratio are passed separately, so
        // icons of different colours are painted separately.
        return icons::painted({"stock_in", int(kind), color}, size, dpr, [&](QPainter& p) { paint(p, kind, color); });
    });
}

}  // namespace quillet
