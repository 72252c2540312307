/*
 * Draws the bill screen's line icons from SVG markup: shapeOf gives each glyph's elements,
 * icons::strokedSvg wraps them with the color into a stroked drawing, and icons::svg turns that
 * into a pixmap at a logical size and device pixel ratio. billGlyphIcon gathers the pixmaps
 * billGlyphPixmap draws for the ratios icons::atOneAndTwo asks for into one icon. The word bill,
 * the glyph's number and the color form the key passed to icons::svg.
 */
#include "app/billing/bill/bill_screen_glyphs.h"

#include "app/core/shell/icon_service.h"

#include <QPainter>

namespace quillet {

namespace {

// The SVG elements of each glyph on the 24-unit grid, with no stroke or color of their own; those
// come from icons::strokedSvg.
QString shapeOf(BillGlyph g) {
    switch (g) {
    case BillGlyph::shoppingBag:
        return QStringLiteral("<path d='M5 8h14l-1 12.5H6z'/><path d='M9 10V6.5a3 3 0 0 1 6 0V10'/>");
    case BillGlyph::calculator:
        return QStringLiteral("<rect x='5' y='2.5' width='14' height='19' rx='2'/><rect x='8' y='5.5' width='8' "
                              "height='3.5' rx='0.6'/><path d='M8.5 12.5h.01M12 12.5h.01M15.5 12.5h.01M8.5 "
                              "15.5h.01M12 15.5h.01M15.5 15.5h.01M8.5 18.5h.01M12 18.5h.01M15.5 18.5h.01'/>");
    case BillGlyph::scanner:
        return QStringLiteral("<path d='M3 7V4.5A1.5 1.5 0 0 1 4.5 3H7M17 3h2.5A1.5 1.5 0 0 1 21 4.5V7M21 "
                              "17v2.5a1.5 1.5 0 0 1-1.5 1.5H17M7 21H4.5A1.5 1.5 0 0 1 3 19.5V17'/><path d='M7 "
                              "7.5v9M10 7.5v9M12.5 7.5v9M15 7.5v9M17.5 7.5v9'/>");
    case BillGlyph::microphone:
        return QStringLiteral("<rect x='9' y='2.5' width='6' height='11.5' rx='3'/><path d='M5.5 11a6.5 6.5 0 0 0 "
                              "13 0M12 17.5V21M8.5 21h7'/>");
    case BillGlyph::soundWave:
        return QStringLiteral("<path d='M3 10v4M7 6.5v11M11 3.5v17M15 7.5v9M19 10v4'/>");
    case BillGlyph::printer:
        return QStringLiteral("<path d='M7 8V3h10v5'/><rect x='3' y='8' width='18' height='9' rx='2'/><path "
                              "d='M7 14h10v7H7z'/><path d='M17.5 11h.01'/>");
    case BillGlyph::download:
        return QStringLiteral("<path d='M12 3.5v12M7 11l5 5 5-5M4.5 20.5h15'/>");
    case BillGlyph::share:
        return QStringLiteral("<circle cx='18' cy='5.5' r='2.5'/><circle cx='6' cy='12' r='2.5'/><circle cx='18' "
                              "cy='18.5' r='2.5'/><path d='M8.2 10.8l7.6-4M8.2 13.2l7.6 4'/>");
    case BillGlyph::close: return QStringLiteral("<path d='M6 6l12 12M18 6 6 18'/>");
    case BillGlyph::minus: return QStringLiteral("<path d='M5.5 12h13'/>");
    case BillGlyph::plus: return QStringLiteral("<path d='M12 5.5v13M5.5 12h13'/>");
    case BillGlyph::person:
        return QStringLiteral("<circle cx='12' cy='8' r='4'/><path d='M4.5 20.5c0-4 3.4-6.5 7.5-6.5s7.5 2.5 7.5 "
                              "6.5z'/>");
    case BillGlyph::phone:
        return QStringLiteral("<path d='M6.5 3.5h3l1.5 4.5-2.2 1.4a11 11 0 0 0 5.8 5.8l1.4-2.2 4.5 1.5v3a2 2 0 0 "
                              "1-2 2A16 16 0 0 1 4.5 5.5a2 2 0 0 1 2-2z'/>");
    case BillGlyph::receiptLong:
        return QStringLiteral("<path d='M5.5 2.5h13v19l-2.2-1.5-2.1 1.5-2.2-1.5-2.2 1.5-2.1-1.5-2.2 1.5z'/><path "
                              "d='M9 7.2h6M9 10.7h6M9 14.2h3.5'/>");
    case BillGlyph::clearCart:
        return QStringLiteral("<path d='M2.5 4h2.6l2.3 10.5h10.4L20.5 7.5H13'/><circle cx='9.5' cy='19' "
                              "r='1.5'/><circle cx='16.5' cy='19' r='1.5'/><path d='M8.5 6.5l3 3M11.5 6.5l-3 3'/>");
    case BillGlyph::edit:
        return QStringLiteral("<path d='M4 20h4L19 9l-4-4L4 16z'/><path d='M13.5 6.5l4 4'/>");
    }
    // Every enum member returns inside the switch, so this is reached only for a value outside
    // them and gives empty markup; it also keeps the function from ending without a return.
    return {};
}

}  // namespace

// The builder lambda captures the glyph and color by reference, so it may only be run while this
// call is still going.
QPixmap billGlyphPixmap(BillGlyph glyph, const QColor& color, int logicalSize, qreal dpr) {
    return icons::svg({"bill", int(glyph), color}, logicalSize, dpr,
                      [&] { return icons::strokedSvg(shapeOf(glyph), color); });
}

// Each pixmap has the same logical size; only the device pixel ratio changes.
QIcon billGlyphIcon(BillGlyph glyph, const QColor& color, int logicalSize) {
    return icons::atOneAndTwo([&](qreal dpr) { return billGlyphPixmap(glyph, color, logicalSize, dpr); });
}

}  // namespace quillet
