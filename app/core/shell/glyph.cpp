/*
 * Renders each Glyph as a pixmap from SVG element fragments, through the icon service. shapeOf
 * gives a glyph's body and details. glyphPixmap wraps each of them with icons::gridSvg in the
 * requested colour and stroke width and paints them with icons::renderSvg, first the body and then
 * the details. The pixmap is requested under a key made of the glyph, the colour and a form
 * number, which is built from the filled flag and the stroke width. glyphIcon builds a QIcon from
 * pixmaps that icons::atOneAndTwo requests at each device pixel ratio.
 */
#include "app/core/shell/glyph.h"

#include "app/core/shell/icon_service.h"

#include <QPainter>

#include <cmath>

namespace quillet {

namespace {

// A glyph is a body (stroked when outlined, filled when filled) and details (stroked when
// outlined, cut out of the body when filled). Line-only glyphs look the same in both forms.
struct GlyphShape {
    QString body;
    QString details;
    // When true, the filled flag is ignored and the body is only stroked, as with the plus or
    // check marks.
    bool lineOnly = false;
};

QString gearBody() {
    // Eight teeth around a ring, as one closed path.
    QString d;
    const int teeth = 8;
    const double rOuter = 9.6, rInner = 7.4;
    // 32 points, four per tooth: phases 1 and 2 lie on the outer radius and form the tooth's top,
    // while phases 0 and 3 lie on the inner radius, so each tooth is a trapezoid.
    for (int i = 0; i < teeth * 4; ++i) {
        // Angles start at -π/2, the top of the grid, and step by 2π/32 = 11.25°; point 0 is at
        // (12, 12 − 7.4) = (12, 4.60).
        const double a = (i / double(teeth * 4)) * 2 * M_PI - M_PI / 2;
        const int phase = i % 4;
        const double r = (phase == 1 || phase == 2) ? rOuter : rInner;
        const double x = 12 + r * std::cos(a), y = 12 + r * std::sin(a);
        // Each coordinate is written with two decimals. Point 0 starts the subpath with M, and
        // every later point draws a line to it with L.
        d += QStringLiteral("%1%2 %3 ").arg(i == 0 ? QStringLiteral("M") : QStringLiteral("L")).arg(x, 0, 'f', 2).arg(y, 0, 'f', 2);
    }
    // The hub is a hole of the same path, so the filled form shows it too.
    d += QStringLiteral("Z M15 12a3 3 0 1 0-6 0a3 3 0 1 0 6 0z");
    // The evenodd rule is what makes the hub circle inside the outline a hole when the path is
    // filled.
    return QStringLiteral("<path fill-rule=\"evenodd\" d=\"%1\"/>").arg(d);
}

// Only pointOfSale, receipt and inventory have details, so only these three show cut-out lines in
// their filled form; the rest are drawn from their body alone.
GlyphShape shapeOf(Glyph g) {
    switch (g) {
    case Glyph::dashboard:
        return {QStringLiteral("<rect x='3' y='3' width='7.5' height='7.5' rx='2'/><rect x='13.5' y='3' width='7.5' "
                               "height='7.5' rx='2'/><rect x='3' y='13.5' width='7.5' height='7.5' rx='2'/><rect "
                               "x='13.5' y='13.5' width='7.5' height='7.5' rx='2'/>"),
                {}};
    case Glyph::pointOfSale:
        return {QStringLiteral("<path d='M6 3h12a1.5 1.5 0 0 1 1.5 1.5V10h-15V4.5A1.5 1.5 0 0 1 6 3z'/><path d='M4 "
                               "12.5h16a1 1 0 0 1 1 1V20a1 1 0 0 1-1 1H4a1 1 0 0 1-1-1v-6.5a1 1 0 0 1 1-1z'/>"),
                QStringLiteral("<path d='M8.5 6.6h7M7 15.6h2M11 15.6h2M15 15.6h2M7 18.2h2M11 18.2h2M15 18.2h2'/>")};
    case Glyph::receipt:
        return {QStringLiteral("<path d='M5.5 2.5h13v19l-2.2-1.5-2.1 1.5-2.2-1.5-2.2 1.5-2.1-1.5-2.2 1.5z'/>"),
                QStringLiteral("<path d='M9 7.2h6M9 10.7h6M9 14.2h3.5'/>")};
    case Glyph::inventory:
        return {QStringLiteral("<path d='M3.5 7.5 12 3l8.5 4.5v9L12 21l-8.5-4.5z'/>"),
                QStringLiteral("<path d='M3.8 7.6 12 12l8.2-4.4M12 12v8.6M7.8 5.3l8.4 4.5'/>")};
    case Glyph::people:
        return {QStringLiteral("<circle cx='9' cy='8' r='3.3'/><path d='M2.8 19.5c0-3.5 2.8-6 6.2-6s6.2 2.5 6.2 "
                               "6z'/><circle cx='16.8' cy='8.8' r='2.6'/><path d='M17 13.6c2.6.2 4.4 2.3 4.4 "
                               "5.9h-4.2'/>"),
                {}};
    case Glyph::barChart:
        return {QStringLiteral("<rect x='4' y='12' width='4' height='8.5' rx='1'/><rect x='10' y='5' width='4' "
                               "height='15.5' rx='1'/><rect x='16' y='9' width='4' height='11.5' rx='1'/>"),
                {}};
    case Glyph::settings:
        // The gear is computed rather than written out, so its teeth stay evenly spaced.
        return {gearBody(), {}};
    case Glyph::add: return {QStringLiteral("<path d='M12 5v14M5 12h14'/>"), {}, true};
    case Glyph::addCart:
        return {QStringLiteral("<path d='M2.5 4h2.6l2.3 10.5h10.4L20.5 7.5H12'/><circle cx='9.5' cy='19' "
                               "r='1.5'/><circle cx='16.5' cy='19' r='1.5'/><path d='M8 8.5h4M10 6.5v4'/>"),
                {},
                true};
    case Glyph::bolt: return {QStringLiteral("<path d='M13.5 2 4.5 13.5H11L10 22l9-11.5h-6.5z'/>"), {}};
    case Glyph::moon:
        return {QStringLiteral("<path d='M20 14.6A8.2 8.2 0 1 1 9.4 4a6.6 6.6 0 0 0 10.6 10.6z'/>"), {}};
    case Glyph::sun:
        return {QStringLiteral("<circle cx='12' cy='12' r='4'/><path d='M12 2v2.4M12 19.6V22M2 12h2.4M19.6 "
                               "12H22M4.9 4.9l1.7 1.7M17.4 17.4l1.7 1.7M4.9 19.1l1.7-1.7M17.4 6.6l1.7-1.7'/>"),
                {},
                true};
    case Glyph::upload:
        return {QStringLiteral("<path d='M12 15V4M7.5 8.5 12 4l4.5 4.5M4 14.5v4A1.5 1.5 0 0 0 5.5 20h13a1.5 1.5 "
                               "0 0 0 1.5-1.5v-4'/>"),
                {},
                true};
    case Glyph::trash:
        return {QStringLiteral("<path d='M4 7h16M9 7V4.5h6V7M6 7l1 13.5h10L18 7M10 11v5.5M14 11v5.5'/>"), {}, true};
    case Glyph::store:
        return {QStringLiteral("<path d='M3 9.5 4.6 4h14.8L21 9.5zM3 9.5c0 1.7 1.3 3 3 3s3-1.3 3-3c0 1.7 1.3 3 3 "
                               "3s3-1.3 3-3c0 1.7 1.3 3 3 3s3-1.3 3-3M5 12.5V20h14v-7.5M10 20v-4.5h4V20'/>"),
                {},
                true};
    case Glyph::qrCode:
        return {QStringLiteral("<rect x='3' y='3' width='7' height='7' rx='1'/><rect x='14' y='3' width='7' "
                               "height='7' rx='1'/><rect x='3' y='14' width='7' height='7' rx='1'/><path d='M14 "
                               "14h3v3h-3zM18 18h3v3h-3zM14 20.5h2M20.5 14v2'/>"),
                {},
                true};
    case Glyph::business:
        return {QStringLiteral("<path d='M4.5 21V5.5L12 3v18M12 8.5l7.5 2.5v10M3 21h18M7.5 8h2M7.5 11.5h2M7.5 "
                               "15h2M15 13.5h2M15 17h2'/>"),
                {},
                true};
    case Glyph::rocket:
        return {QStringLiteral("<path d='M12.2 15.6 8.4 11.8C10.2 6.9 13.5 3.9 20 3.5c-.4 6.5-3.1 9.9-7.8 "
                               "12.1z'/><circle cx='15' cy='9' r='1.6'/><path d='M8.4 11.8 4.8 11.4l2.6-3.1 3.4-.2M12.2 "
                               "15.6l.4 3.6 3.1-2.6.2-3.4M6.6 16.9c-1.1 1-1.6 3.1-1.6 3.1s2.1-.5 3.1-1.6'/>"),
                {},
                true};
    case Glyph::phone:
        return {QStringLiteral("<path d='M6.5 3.5h3l1.5 4-2 1.3a11 11 0 0 0 6.2 6.2l1.3-2 4 1.5v3a2 2 0 0 1-2 "
                               "2A16 16 0 0 1 4.5 5.5a2 2 0 0 1 2-2z'/>"),
                {},
                true};
    case Glyph::badge:
        return {QStringLiteral("<rect x='3' y='5' width='18' height='14' rx='2.2'/><path d='M6.8 9.5h4.2v5H6.8zM14 "
                               "10h3.6M14 13.6h3.6'/>"),
                {},
                true};
    case Glyph::location:
        return {QStringLiteral("<path d='M12 21.2s-6.6-6-6.6-11.2a6.6 6.6 0 0 1 13.2 0c0 5.2-6.6 11.2-6.6 "
                               "11.2z'/><circle cx='12' cy='10' r='2.4'/>"),
                {},
                true};
    case Glyph::globe:
        return {QStringLiteral("<circle cx='12' cy='12' r='9'/><path d='M3 12h18M12 3c2.5 2.6 3.8 5.6 3.8 9s-1.3 "
                               "6.4-3.8 9c-2.5-2.6-3.8-5.6-3.8-9S9.5 5.6 12 3z'/>"),
                {},
                true};
    case Glyph::image:
        return {QStringLiteral("<rect x='3' y='4' width='18' height='16' rx='2.2'/><circle cx='8.6' cy='9.4' "
                               "r='1.8'/><path d='M3.6 17.6l5-5 4 4 3-3 4.8 4.8'/>"),
                {},
                true};
    case Glyph::search:
        return {QStringLiteral("<circle cx='10' cy='10' r='6'/><path d='M14.5 14.5 20 20'/>"), {}, true};
    case Glyph::check: return {QStringLiteral("<path d='M5 12.5l4.5 4.5L19 7.5'/>"), {}, true};
    case Glyph::chevronDown: return {QStringLiteral("<path d='M6 9.5l6 6 6-6'/>"), {}, true};
    case Glyph::approvalStamp:
        return {QStringLiteral("<circle cx='12' cy='6' r='3'/><path d='M10.6 9v3.6H5.5A1.5 1.5 0 0 0 4 14.1v2.6h16v-2.6a1.5 "
                               "1.5 0 0 0-1.5-1.5h-5.1V9M5 20.5h14'/>"),
                {},
                true};
    case Glyph::pen:
        return {QStringLiteral("<path d='M4 20l1.1-4.6L15.6 4.9a2.1 2.1 0 0 1 3 3L8.1 18.4zM13.7 6.8l3 3'/>"), {}, true};
    case Glyph::newPage:
        return {QStringLiteral("<path d='M6 3h8l4 4v14H6zM14 3v4h4M12 10.5v6.5M8.8 13.8h6.4'/>"), {}, true};
    case Glyph::pdfFile:
        return {QStringLiteral("<path d='M6 3h8l4 4v14H6zM14 3v4h4M9 11.5h6M9 14.5h6M9 17.5h3.5'/>"), {}, true};
    }
    // Reached only for a value outside the enum's cases; it gives an empty shape.
    return {};
}

}  // namespace

QPixmap glyphPixmap(Glyph glyph, const QColor& color, int logicalSize, bool filled, qreal dpr, double strokeWidth) {
    // The form is the filled flag and the line width in hundredths of a unit.
    const int form = int(filled) | (qRound(strokeWidth * 100) << 1);
    const IconKey key{"glyph", int(glyph), color, form};
    return icons::rendered(key, logicalSize, dpr, [&](QPainter& p, const QRectF& target) {
        const GlyphShape shape = shapeOf(glyph);
        const QString c = color.name(QColor::HexRgb);
        // A line-only glyph is stroked even when the filled form is asked for.
        const bool fill = filled && !shape.lineOnly;
        icons::renderSvg(p, icons::gridSvg(shape.body, fill ? c : QStringLiteral("none"), c, strokeWidth), target);
        if (shape.details.isEmpty()) return;
        if (fill) {
            // Cut the details out of the filled body.
            p.setCompositionMode(QPainter::CompositionMode_DestinationOut);
            icons::renderSvg(p, icons::gridSvg(shape.details, QStringLiteral("none"), QStringLiteral("#000000"), strokeWidth),
                             target);
        } else {
            // Outlined, the details are stroked in the same colour over the outlined body.
            icons::renderSvg(p, icons::gridSvg(shape.details, QStringLiteral("none"), c, strokeWidth), target);
        }
    });
}

QIcon glyphIcon(Glyph glyph, const QColor& color, bool filled, int logicalSize) {
    // glyphIcon takes filled before the size while glyphPixmap takes the size first; the stroke
    // width is left at glyphPixmap's default.
    return icons::atOneAndTwo([&](qreal dpr) { return glyphPixmap(glyph, color, logicalSize, filled, dpr); });
}

}  // namespace quillet
