#pragma once

#include <QColor>
#include <QFont>
#include <QPalette>
#include <QString>

class QApplication;
class QWidget;

namespace quillet {

// Colours that carry the same meaning on every screen and in both themes.
namespace colors {
inline const QColor red{0xDC, 0x26, 0x26};     // owed to the business, low stock, destructive
inline const QColor green{0x05, 0x96, 0x69};   // settled, received, success
inline const QColor amber{0xD9, 0x77, 0x06};   // owed by the business, partly paid
inline const QColor navy{0x11, 0x2B, 0x75};    // brand, neutral emphasis
inline const QColor navyDeep{0x07, 0x14, 0x3B};
inline const QColor accent{0xF5, 0xB8, 0x2E};  // the brand's amber accent
inline const QColor blue{0x1E, 0x46, 0xB8};
inline const QColor wordMarkAmber{0xD9, 0x8A, 0x0B};
}  // namespace colors

// One theme's colours by role.
struct Theme {
    bool dark = false;
    QColor primary;
    QColor secondary;
    QColor onSecondary;
    QColor error;
    QColor background;
    QColor surface;
    QColor text;
    QColor textSecondary;
    QColor border;
    QColor fieldFill;
    QColor focusBorder;
    QColor filledButton;
    QColor filledButtonText;
    int filledButtonWeight = 600;
    QColor outlinedText;
    QColor outlinedBorder;
    QColor appBar;
    QColor appBarText;
    // The language switch's box.
    QColor switchFill;
    QColor switchBorder;
    QColor switchChip;
    QColor switchChipText;
    QColor switchIdleText;
};

const Theme& lightTheme();
const Theme& darkTheme();
inline const Theme& themeFor(bool dark) { return dark ? darkTheme() : lightTheme(); }

// The style sheet and the palette of a theme, generated from its table.
QString buildStyleSheet(const Theme& theme);
QPalette buildPalette(const Theme& theme);

// Fusion style, the theme's palette and style sheet on the whole application; every widget and
// open dialog repaints. Widgets that paint themselves read activeTheme().
void applyTheme(QApplication& app, const Theme& theme);
const Theme& activeTheme();

// The typographic styles of the screens (pixel sizes, weights, letter spacing).
enum class TextStyle {
    headlineLarge,
    headlineMedium,
    headlineSmall,
    titleLarge,
    titleMedium,
    titleSmall,
    bodyLarge,
    bodyMedium,
    bodySmall,
    label,
};

// The application font at a pixel size and weight; letter spacing in pixels.
QFont appFont(double pixelSize, int weight = 400, double letterSpacing = 0);
QFont fontFor(TextStyle style);
// Sets the style's font; `secondary` makes the text take the theme's secondary text colour.
void setTextStyle(QWidget* widget, TextStyle style, bool secondary = false);

// Tags a widget for a rule of the style sheet ("filled", "outlined", "card", "secondary", ...).
void setStyleRole(QWidget* widget, const char* role);

// `color` with the given opacity (0..1).
QColor withOpacity(QColor color, double opacity);

}  // namespace quillet
