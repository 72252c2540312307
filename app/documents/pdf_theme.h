#pragma once

#include <QColor>
#include <QFont>
#include <QStringList>

#include <qcoro/qcorotask.h>

namespace quillet {

// One text style of a document: size in points, weight, colour, letter spacing in points.
struct PdfTextStyle {
    double size = 9.5;
    bool bold = false;
    QColor color = Qt::black;
    double letterSpacing = 0;
};

// The fonts of every document: the base family in its regular and bold faces, and the fallback
// families that supply the characters it lacks (Bengali, then Devanagari).
struct PdfTheme {
    QString baseFamily;
    QStringList fallbackFamilies;

    // The font of a style, for a PDF writer at 72 dots per inch (one unit is one point).
    QFont font(const PdfTextStyle& style) const;
};

// The resource paths of the six font files, base and bold first, then the fallbacks in order.
const QStringList& pdfFontAssets();

// Reads the six font assets, registers them with Qt (once per process) and gives the theme.
// Throws when an asset cannot be read or is not a font.
QCoro::Task<PdfTheme> loadPdfTheme();

// The resolution every document is written at: one device unit is one point.
inline constexpr int kPdfResolution = 72;

}  // namespace quillet
