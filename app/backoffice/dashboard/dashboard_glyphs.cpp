/*
 * Turns each DashboardGlyph into its SVG shapes and from there into a pixmap, an icon or painted
 * pixels through the shell's icon service. shapeOf holds only the inner shape markup, and
 * icons::strokedSvg wraps it with the requested colour. dashboardGlyphPixmap is the single entry
 * into icons::svg, handing it a key made of "dashboard", the glyph's enum number and the colour,
 * together with the size, the pixel ratio and a lambda that builds the markup. dashboardGlyphIcon
 * and paintDashboardGlyph both go through dashboardGlyphPixmap, so the three paths share the same
 * keys and markup.
 */
#include "app/backoffice/dashboard/dashboard_glyphs.h"

#include "app/core/shell/icon_service.h"

#include <QPainter>

namespace quillet {

namespace {

// Returns inner elements only: no svg root and no stroke attributes, which icons::strokedSvg adds.
QString shapeOf(DashboardGlyph g) {
    switch (g) {
    case DashboardGlyph::calendarDay:
        return QStringLiteral("<rect x='3.5' y='5' width='17' height='15.5' rx='2.5'/><path d='M3.5 9.5h17M8 "
                              "3v4M16 3v4'/><rect x='7.5' y='12.5' width='4' height='4' rx='0.8'/>");
    case DashboardGlyph::trendingUp:
        return QStringLiteral("<path d='M3 17l6-6 4 4 8-8'/><path d='M15 7h6v6'/>");
    case DashboardGlyph::wallet:
        return QStringLiteral("<path d='M4 7.5h15.5a1.5 1.5 0 0 1 1.5 1.5v10a1.5 1.5 0 0 1-1.5 1.5H5a2 2 0 0 "
                              "1-2-2V6a2 2 0 0 1 2-2h11.5v3.5'/><path d='M21 12h-4.5a2 2 0 0 0 0 4H21'/>"
                              "<path d='M16.8 14h.01'/>");
    case DashboardGlyph::box:
        return QStringLiteral("<path d='M3.5 7.5 12 3l8.5 4.5v9L12 21l-8.5-4.5z'/><path d='M3.8 7.6 12 12l8.2-4.4M12 "
                              "12v8.6M7.8 5.3l8.4 4.5'/>");
    case DashboardGlyph::warning:
        return QStringLiteral("<path d='M12 3.5 2.5 20h19z'/><path d='M12 10v4.5M12 17.3h.01'/>");
    case DashboardGlyph::checkCircle:
        return QStringLiteral("<circle cx='12' cy='12' r='9'/><path d='M8 12.3l2.7 2.7L16.2 9.5'/>");
    case DashboardGlyph::plus: return QStringLiteral("<path d='M12 5v14M5 12h14'/>");
    case DashboardGlyph::stockIn:
        return QStringLiteral("<path d='M3.5 13.5v5.5a1.5 1.5 0 0 0 1.5 1.5h14a1.5 1.5 0 0 0 1.5-1.5v-5.5'/><path "
                              "d='M3.5 13.5h4.5l1.5 2.5h5l1.5-2.5h4.5'/><path d='M12 3v8.5M8.5 8l3.5 3.5L15.5 8'/>");
    case DashboardGlyph::chevronRight: return QStringLiteral("<path d='M9.5 6l6 6-6 6'/>");
    case DashboardGlyph::arrowForward: return QStringLiteral("<path d='M4.5 12h15M13.5 6l6 6-6 6'/>");
    case DashboardGlyph::edit:
        return QStringLiteral("<path d='M4 20h4L19 9l-4-4L4 16z'/><path d='M13.5 6.5l4 4'/>");
    case DashboardGlyph::openInNew:
        return QStringLiteral("<path d='M19 13.5V19a1.5 1.5 0 0 1-1.5 1.5h-12A1.5 1.5 0 0 1 4 19V6.5A1.5 1.5 0 0 1 "
                              "5.5 5H11'/><path d='M14.5 3.5h6v6M20.5 3.5 11 13'/>");
    }
    // Reached only by a value outside the enumerators, such as a cast integer, and yields empty
    // shape markup.
    return {};
}

}  // namespace

QPixmap dashboardGlyphPixmap(DashboardGlyph glyph, const QColor& color, int logicalSize, qreal dpr) {
    // The glyph's enum number and the colour are both part of the key, so two glyphs, or one glyph
    // in two colours, never share an entry.
    return icons::svg({"dashboard", int(glyph), color}, logicalSize, dpr,
                      [&] { return icons::strokedSvg(shapeOf(glyph), color); });
}

QIcon dashboardGlyphIcon(DashboardGlyph glyph, const QColor& color, int logicalSize) {
    // The lambda builds a pixmap at whatever pixel ratio icons::atOneAndTwo asks for, all at the
    // same logical size.
    return icons::atOneAndTwo([&](qreal dpr) { return dashboardGlyphPixmap(glyph, color, logicalSize, dpr); });
}

void paintDashboardGlyph(QPainter& painter, DashboardGlyph glyph, const QColor& color, const QRectF& target) {
    // icons::draw chooses the size and ratio that the lambda renders at.
    icons::draw(painter, target, [&](int size, qreal dpr) { return dashboardGlyphPixmap(glyph, color, size, dpr); });
}

}  // namespace quillet
