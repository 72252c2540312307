#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>

namespace quillet {

// The program's own line icons, drawn from small vector shapes on a 24-unit grid with lines 1.8
// wide. Each has an outlined form and, where it makes sense, a filled one (the selected navigation
// entry). A glyph more than one screen shows lives here, not in a screen's own set.
enum class Glyph {
    dashboard,
    pointOfSale,
    receipt,
    inventory,
    people,
    barChart,
    settings,
    add,
    addCart,
    bolt,
    moon,
    sun,
    upload,
    trash,
    store,
    qrCode,
    business,
    rocket,
    phone,
    badge,
    location,
    globe,
    image,
    search,
    check,
    chevronDown,
    approvalStamp,
    pen,
    newPage,
    pdfFile,
};

// The glyph as a pixmap of `logicalSize` logical pixels at the given device pixel ratio, its lines
// `strokeWidth` grid units wide.
QPixmap glyphPixmap(Glyph glyph, const QColor& color, int logicalSize, bool filled = false, qreal dpr = 1.0,
                    double strokeWidth = 1.8);
// An icon holding the glyph at 1x and 2x.
QIcon glyphIcon(Glyph glyph, const QColor& color, bool filled = false, int logicalSize = 24);

}  // namespace quillet
