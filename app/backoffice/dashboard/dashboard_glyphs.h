#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>

class QPainter;
class QRectF;

namespace quillet {

// The dashboard's line icons that the shell's set does not have, drawn the same way (24-unit
// grid, 1.8 strokes).
enum class DashboardGlyph {
    calendarDay,
    trendingUp,
    wallet,
    box,
    warning,
    checkCircle,
    plus,
    stockIn,
    chevronRight,
    arrowForward,
    edit,
    openInNew,
};

QPixmap dashboardGlyphPixmap(DashboardGlyph glyph, const QColor& color, int logicalSize, qreal dpr = 1.0);
QIcon dashboardGlyphIcon(DashboardGlyph glyph, const QColor& color, int logicalSize = 24);
// Paints the glyph into `target` at the painter's device pixel ratio (sharp on high-DPI screens).
void paintDashboardGlyph(QPainter& painter, DashboardGlyph glyph, const QColor& color, const QRectF& target);

}  // namespace quillet
