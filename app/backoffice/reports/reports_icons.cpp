/*
 * Draws the reports page's line icons with QPainter and hands the drawing to the shared icon
 * service. paint strokes each shape with a 1.8-wide, round-capped pen in a single colour; only the
 * calendar also fills shapes. reportsIconPixmap passes icons::painted a key made of "reports", the
 * icon's number and the colour. reportsIcon gives icons::atOneAndTwo a builder that makes that
 * pixmap for any requested device pixel ratio.
 */
#include "app/backoffice/reports/reports_icons.h"

#include "app/core/shell/icon_service.h"

#include <QPainter>
#include <QPainterPath>

namespace quillet {

namespace {

void paint(QPainter& p, ReportsIcon icon, const QColor& color) {
    p.setPen(QPen(color, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    switch (icon) {
    case ReportsIcon::calendar:
        // The calendar is a rounded frame, a header rule and two binding posts.
        p.drawRoundedRect(QRectF(3.5, 5, 17, 15.5), 2, 2);
        p.drawLine(QPointF(3.5, 9.5), QPointF(20.5, 9.5));
        p.drawLine(QPointF(8, 3), QPointF(8, 6.5));
        p.drawLine(QPointF(16, 3), QPointF(16, 6.5));
        // With the brush set and the pen cleared, the day marks below fill solid without an
        // outline.
        p.setBrush(color);
        p.setPen(Qt::NoPen);
        // Three columns by two rows give six 2-by-2 day squares.
        for (double x : {7.0, 11.0, 15.0})
            for (double y : {12.5, 16.0}) p.drawRect(QRectF(x, y, 2, 2));
        break;
    case ReportsIcon::download:
        // The download arrow's shaft ends at y 15, where the arrowhead's tip meets it above the
        // open tray.
        p.drawLine(QPointF(12, 4), QPointF(12, 15));
        p.drawPolyline(QPolygonF{{7.5, 10.5}, {12, 15}, {16.5, 10.5}});
        p.drawPolyline(QPolygonF{{4.5, 15.5}, {4.5, 19.5}, {19.5, 19.5}, {19.5, 15.5}});
        break;
    // The braces give the path its own scope inside the switch.
    case ReportsIcon::filter: {
        QPainterPath funnel;
        funnel.moveTo(4, 5);
        funnel.lineTo(20, 5);
        funnel.lineTo(14, 12.5);
        funnel.lineTo(14, 19);
        funnel.lineTo(10, 17);
        funnel.lineTo(10, 12.5);
        // Closing the path joins the stem's top back to the funnel's starting corner.
        funnel.closeSubpath();
        p.drawPath(funnel);
        break;
    }
    case ReportsIcon::arrowUp: p.drawPolyline(QPolygonF{{6, 14.5}, {12, 8.5}, {18, 14.5}}); break;
    case ReportsIcon::pdf: {
        // A page with a folded corner and a band across it.
        QPainterPath page;
        page.moveTo(6, 3);
        page.lineTo(14.5, 3);
        page.lineTo(19, 7.5);
        page.lineTo(19, 21);
        page.lineTo(6, 21);
        page.closeSubpath();
        p.drawPath(page);
        // The fold is drawn separately over the page's diagonal corner.
        p.drawPolyline(QPolygonF{{14.5, 3}, {14.5, 7.5}, {19, 7.5}});
        p.drawLine(QPointF(9, 12.5), QPointF(16, 12.5));
        p.drawLine(QPointF(9, 16), QPointF(16, 16));
        break;
    }
    }
}

}  // namespace

QPixmap reportsIconPixmap(ReportsIcon icon, const QColor& color, int logicalSize, qreal dpr) {
    // The colour is part of the key, so the same icon in two colours yields two distinct pixmaps.
    return icons::painted({"reports", int(icon), color}, logicalSize, dpr, [&](QPainter& p) { paint(p, icon, color); });
}

QIcon reportsIcon(ReportsIcon icon, const QColor& color, int logicalSize) {
    return icons::atOneAndTwo([&](qreal dpr) { return reportsIconPixmap(icon, color, logicalSize, dpr); });
}

}  // namespace quillet
