#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>

namespace quillet {

// The bill screen's line icons that the shell's set does not have, drawn the same way (24-unit
// grid, 1.8 strokes).
enum class BillGlyph {
    shoppingBag,
    calculator,
    scanner,
    microphone,
    soundWave,
    printer,
    download,
    share,
    close,
    minus,
    plus,
    person,
    phone,
    receiptLong,
    clearCart,
    edit,
};

QPixmap billGlyphPixmap(BillGlyph glyph, const QColor& color, int logicalSize, qreal dpr = 1.0);
QIcon billGlyphIcon(BillGlyph glyph, const QColor& color, int logicalSize = 24);

}  // namespace quillet
