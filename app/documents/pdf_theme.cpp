/*
 * Builds fonts for the document text styles, and checks and registers the bundled font files
 * before handing out a theme. loadPdfTheme opens each asset from pdfFontAssets and rejects one
 * that cannot be read or does not start with a known font tag. It then registers them and takes
 * the first registered family as the base and the rest, in order, as fallbacks. font puts those
 * families into one list so Qt looks for missing characters in that order.
 */
#include "app/documents/pdf_theme.h"

#include "app/core/shell/app_fonts.h"

#include <QFile>

#include <stdexcept>

namespace quillet {

QFont PdfTheme::font(const PdfTextStyle& style) const {
    QFont f;
    QStringList families{baseFamily};
    families += fallbackFamilies;
    f.setFamilies(families);
    // At 72 dpi a point is one device unit; without hinting the advances are the fonts' own,
    // which keeps the measured and the drawn text the same width.
    f.setPointSizeF(style.size);
    f.setWeight(style.bold ? QFont::Bold : QFont::Normal);
    f.setHintingPreference(QFont::PreferNoHinting);
    f.setKerning(true);
    // Spacing is absolute, in points, and only set when it is non-zero, so a style that leaves it
    // at 0 keeps the font's own spacing.
    if (style.letterSpacing != 0) f.setLetterSpacing(QFont::AbsoluteSpacing, style.letterSpacing);
    return f;
}

const QStringList& pdfFontAssets() {
    static const QStringList files{
        QStringLiteral(":/fonts/PlusJakartaSans-Regular.ttf"),    QStringLiteral(":/fonts/PlusJakartaSans-Bold.ttf"),
        QStringLiteral(":/fonts/NotoSansBengali-Regular.ttf"),    QStringLiteral(":/fonts/NotoSansDevanagari-Regular.ttf"),
        QStringLiteral(":/fonts/NotoSansBengali-Bold.ttf"),       QStringLiteral(":/fonts/NotoSansDevanagari-Bold.ttf"),
    };
    return files;
}

namespace {

bool looksLikeTrueType(const QByteArray& bytes) {
    // Data shorter than 12 bytes is refused before its first four bytes are compared with the
    // three accepted tags.
    if (bytes.size() < 12) return false;
    const QByteArray tag = bytes.left(4);
    return tag == QByteArray("\x00\x01\x00\x00", 4) || tag == "true" || tag == "OTTO";
}

}  // namespace

QCoro::Task<PdfTheme> loadPdfTheme() {
    ensureCompiledAssets();
    for (const QString& asset : pdfFontAssets()) {
        QFile file(asset);
        if (!file.open(QIODevice::ReadOnly))
            throw std::runtime_error("The font asset " + asset.toStdString() + " cannot be read");
        if (!looksLikeTrueType(file.readAll()))
            throw std::runtime_error("The font asset " + asset.toStdString() + " is not a TrueType font");
    }
    // Registration runs only after every asset has passed the checks, so a bad file stops the load
    // before any font is registered.
    if (!registerAppFonts()) throw std::runtime_error("The document fonts could not be registered");

    const QStringList& families = appFontFamilies();
    PdfTheme theme;
    // value(0) gives an empty family name, rather than failing, when no family was registered.
    theme.baseFamily = families.value(0);
    theme.fallbackFamilies = families.mid(1);
    co_return theme;
}

}  // namespace quillet
