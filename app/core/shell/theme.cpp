/*
 * Defines the light and dark Themes and applies one to the whole application. makeLight and
 * makeDark fill every colour role once, into function-local statics. applyTheme records the chosen
 * theme in g_active, sets the Fusion style and the fonts, then installs the palette from
 * buildPalette and the style sheet from buildStyleSheet. Self-painting widgets read activeTheme(),
 * which falls back to the light theme before any applyTheme. appFont and fontFor build sized
 * fonts, and setStyleRole sets the "role" property that the style sheet's selectors match.
 */
#include "app/core/shell/theme.h"

#include "app/core/shell/app_fonts.h"
#include "app/core/shell/glyph.h"
#include "app/core/shell/whole_file_writer.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStyle>
#include <QStyleFactory>
#include <QWidget>

namespace quillet {

namespace {

// QColor parses the "#RRGGBB" text; text it cannot parse gives an invalid colour.
QColor hex(const char* text) { return QColor(QString::fromLatin1(text)); }

Theme makeLight() {
    Theme t;
    t.dark = false;
    t.primary = colors::navy;
    t.secondary = colors::accent;
    t.onSecondary = colors::navyDeep;
    t.error = colors::red;
    t.background = hex("#F5F7FC");
    t.surface = Qt::white;
    t.text = hex("#0B1633");
    t.textSecondary = hex("#52607A");
    t.border = hex("#E2E8F0");
    t.fieldFill = Qt::white;
    t.focusBorder = colors::blue;
    t.filledButton = colors::navy;
    t.filledButtonText = Qt::white;
    t.filledButtonWeight = 600;
    t.outlinedText = colors::navy;
    t.outlinedBorder = hex("#E2E8F0");
    t.appBar = hex("#F5F7FC");
    t.appBarText = hex("#0B1633");
    t.switchFill = hex("#EAF0FF");
    t.switchBorder = hex("#E2E8F0");
    t.switchChip = colors::navy;
    t.switchChipText = Qt::white;
    t.switchIdleText = colors::navy;
    return t;
}

Theme makeDark() {
    Theme t;
    t.dark = true;
    t.primary = hex("#4F7CFF");
    t.secondary = colors::accent;
    t.onSecondary = colors::navyDeep;
    t.error = hex("#F87171");
    t.background = hex("#060E24");
    t.surface = hex("#0E1B3D");
    t.text = hex("#F8FAFC");
    t.textSecondary = hex("#94A3B8");
    t.border = hex("#20346A");
    t.fieldFill = hex("#15254F");
    t.focusBorder = colors::accent;
    t.filledButton = colors::accent;
    t.filledButtonText = colors::navyDeep;
    t.filledButtonWeight = 700;
    t.outlinedText = hex("#F8FAFC");
    t.outlinedBorder = hex("#20346A");
    t.appBar = hex("#060E24");
    t.appBarText = hex("#F8FAFC");
    t.switchFill = hex("#15254F");
    t.switchBorder = hex("#20346A");
    t.switchChip = colors::accent;
    t.switchChipText = colors::navyDeep;
    t.switchIdleText = hex("#94A3B8");
    return t;
}

// Points at one of the two static themes once applyTheme has run; it is null before that.
const Theme* g_active = nullptr;

// Style sheets take the drop-down arrow only as an image file: the chevron is drawn once per
// colour into the user's cache folder.
QString chevronImage(const QColor& color) {
    // The folder sits under the generic cache location. The file name uses the colour's hex digits
    // without the '#', so each colour has its own file, and it is reused on later starts.
    const QString dir =
        QDir(QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation)).filePath(QStringLiteral("quillet-ui"));
    const QString path = QDir(dir).filePath(QStringLiteral("chevron_%1.png").arg(color.name(QColor::HexRgb).mid(1)));
    // An existing file is used as it stands; its contents are not checked.
    if (!QFileInfo::exists(path)) {
        QDir().mkpath(dir);
        // Written whole or not at all: a cut file would stay and never be drawn again.
        QByteArray png;
        QBuffer out(&png);
        out.open(QIODevice::WriteOnly);
        // Bolder lines than the screens' chevron: the arrow is drawn small.
        glyphPixmap(Glyph::chevronDown, color, 14, false, 2.0, 2.4).save(&out, "PNG");
        // writeWholeFile reports failure by throwing. The error is logged and the path is still
        // returned.
        try {
            writeWholeFile(path, png);
        } catch (const std::exception& e) {
            qWarning("%s", e.what());  // the drop-downs show no arrow until a later start
        }
    }
    return path;
}

// Opaque colours become "#rrggbb". Translucent ones become rgba() with alpha from 0 to 255, so
// withOpacity(c, 0.5) comes out near 128.
QString css(const QColor& c) {
    if (c.alpha() == 255) return c.name(QColor::HexRgb);
    return QStringLiteral("rgba(%1,%2,%3,%4)").arg(c.red()).arg(c.green()).arg(c.blue()).arg(c.alpha());
}

}  // namespace

const Theme& lightTheme() {
    // Built on first call and kept for the program's life, so the address stored in g_active stays
    // valid.
    static const Theme t = makeLight();
    return t;
}

const Theme& darkTheme() {
    static const Theme t = makeDark();
    return t;
}

const Theme& activeTheme() { return g_active ? *g_active : lightTheme(); }

// setAlphaF replaces the alpha rather than scaling it, so an already translucent colour gets
// exactly the given opacity.
QColor withOpacity(QColor color, double opacity) {
    color.setAlphaF(static_cast<float>(opacity));
    return color;
}

QString buildStyleSheet(const Theme& t) {
    // Placeholders %N are filled from the theme's roles below; the text is the one place that
    // decides shapes (radii, borders, paddings) for both themes.
    QString s = QStringLiteral(R"(
QToolTip { color: @text; background-color: @surface; border: 1px solid @border; padding: 4px 6px; }
QDialog, QMessageBox { background-color: @background; }
QLineEdit, QPlainTextEdit, QTextEdit, QComboBox, QSpinBox, QDoubleSpinBox, QDateEdit {
  background-color: @field; color: @text; border: 1px solid @border; border-radius: 12px;
  padding: 7px 11px; selection-background-color: @primary; selection-color: #FFFFFF; }
QLineEdit:focus, QPlainTextEdit:focus, QTextEdit:focus, QComboBox:focus, QSpinBox:focus,
QDoubleSpinBox:focus, QDateEdit:focus { border: 2px solid @focus; padding: 6px 10px; }
QLineEdit:disabled, QComboBox:disabled { color: @textSecondary; }
QLineEdit[invalid="true"] { border: 2px solid @error; padding: 6px 10px; }
QComboBox { combobox-popup: 0; }
QComboBox QAbstractItemView::item { min-height: 26px; padding: 0px 8px; }
QComboBox::drop-down { border: none; background: transparent; width: 30px; subcontrol-origin: padding;
  subcontrol-position: center right; }
QComboBox::down-arrow { image: url(@chevron); width: 14px; height: 14px; }
QComboBox QAbstractItemView { background-color: @surface; color: @text; border: 1px solid @border;
  selection-background-color: @selection; selection-color: @text; outline: none; }
QPushButton { background-color: @surface; color: @text; border: 1px solid @border; border-radius: 12px;
  padding: 9px 18px; }
QPushButton:hover { border-color: @primary; }
QPushButton:disabled { color: @textSecondary; }
QPushButton[role="filled"] { background-color: @filled; color: @filledText; border: none; font-weight: @filledWeight; }
QPushButton[role="filled"]:hover { background-color: @filledHover; }
QPushButton[role="filled"]:disabled { background-color: @filledDisabled; color: @filledDisabledText; }
QPushButton[role="outlined"] { background-color: transparent; color: @outlinedText; border: 1px solid @outlinedBorder; }
QPushButton[role="outlined"]:hover { border-color: @primary; }
QPushButton[role="outlined"]:disabled { color: @textSecondary; border-color: @outlinedBorder; }
QPushButton[role="danger"] { background-color: transparent; color: #DC2626; border: 1px solid rgba(220,38,38,90); }
QPushButton[role="text"] { background-color: transparent; color: @primary; border: none; padding: 6px 10px; }
QPushButton:focus { border: 2px solid @focus; padding: 8px 17px; }
QPushButton[role="filled"]:focus { border: 2px solid @focusOnFilled; padding: 7px 16px; }
QPushButton[role="text"]:focus { border: 2px solid @focus; padding: 4px 8px; }
QToolButton { background-color: transparent; border: none; border-radius: 10px; padding: 6px; color: @text; }
QToolButton:hover { background-color: @hover; }
QToolButton:focus { border: 2px solid @focus; padding: 4px; }
QCheckBox:focus, QRadioButton:focus { border: 2px solid @focus; border-radius: 6px; }
QSlider:focus { border: 2px solid @focus; border-radius: 6px; }
QDialog[overlayCard="true"] { border: 1px solid @border; border-radius: 16px; }
QFrame[role="card"] { background-color: @surface; border: 1px solid @border; border-radius: 16px; }
QFrame[role="divider"] { background-color: @border; border: none; }
QLabel { color: @text; background: transparent; }
QLabel[role="secondary"] { color: @textSecondary; }
QLabel[role="error"] { color: @error; }
QCheckBox, QRadioButton { color: @text; background: transparent; }
QScrollArea { background: transparent; border: none; }
QScrollArea > QWidget > QWidget { background: transparent; }
QMenu { background-color: @surface; color: @text; border: 1px solid @border; padding: 4px; }
QMenu::item { padding: 6px 18px; border-radius: 6px; }
QMenu::item:selected { background-color: @selection; }
QScrollBar:vertical { background: transparent; width: 10px; margin: 2px; }
QScrollBar::handle:vertical { background: @scroll; border-radius: 3px; min-height: 28px; }
QScrollBar:horizontal { background: transparent; height: 10px; margin: 2px; }
QScrollBar::handle:horizontal { background: @scroll; border-radius: 3px; min-width: 28px; }
QScrollBar::add-line, QScrollBar::sub-line { width: 0; height: 0; }
QScrollBar::add-page, QScrollBar::sub-page { background: transparent; }
)");
    // Selection, hover and filled-hover colours are derived here because Theme has no roles for
    // them.
    const QColor selection = t.dark ? withOpacity(QColor(0x4F, 0x7C, 0xFF), 0.25) : QColor(0xEA, 0xF0, 0xFF);
    const QColor hover = t.dark ? withOpacity(Qt::white, 0.08) : withOpacity(colors::navy, 0.06);
    const QColor filledHover = t.dark ? QColor(0xF7, 0xC5, 0x52) : QColor(0x1A, 0x3A, 0x93);
    // Prefix example: if "@filled" were replaced before "@filledHover", the latter would become
    // the filled colour followed by "Hover". The same holds for @focus and @focusOnFilled.
    // chevronImage may write its cache file on this call.
    const std::pair<const char*, QString> values[] = {
        {"@textSecondary", css(t.textSecondary)},
        {"@text", css(t.text)},
        {"@surface", css(t.surface)},
        {"@border", css(t.border)},
        {"@background", css(t.background)},
        {"@field", css(t.fieldFill)},
        {"@primary", css(t.primary)},
        {"@focusOnFilled", css(t.filledButtonText)},
        {"@focus", css(t.focusBorder)},
        {"@error", css(t.error)},
        {"@selection", css(selection)},
        {"@filledText", css(t.filledButtonText)},
        {"@filledWeight", QString::number(t.filledButtonWeight)},
        {"@filledHover", css(filledHover)},
        // A disabled button must read as disabled: a faint fill and faint text.
        {"@filledDisabledText", css(withOpacity(t.filledButtonText, 0.75))},
        {"@filledDisabled", css(withOpacity(t.filledButton, 0.32))},
        {"@filled", css(t.filledButton)},
        {"@outlinedText", css(t.outlinedText)},
        {"@outlinedBorder", css(t.outlinedBorder)},
        {"@hover", css(hover)},
        {"@scroll", css(withOpacity(t.textSecondary, 0.45))},
        {"@chevron", chevronImage(t.textSecondary)},
    };
    // Longer names first where one is the prefix of another (@textSecondary before @text).
    for (const auto& [key, value] : values) s.replace(QLatin1String(key), value);
    // The returned sheet is applied by applyTheme; each call builds it again from the given theme.
    return s;
}

QPalette buildPalette(const Theme& t) {
    QPalette p;
    // Disabled text, window text and button text share the theme text colour at 45 % opacity.
    const QColor disabledText = withOpacity(t.text, 0.45);
    p.setColor(QPalette::Window, t.background);
    p.setColor(QPalette::WindowText, t.text);
    p.setColor(QPalette::Base, t.fieldFill);
    p.setColor(QPalette::AlternateBase, t.dark ? QColor(0x12, 0x22, 0x4A) : QColor(0xF8, 0xFA, 0xFD));
    p.setColor(QPalette::Text, t.text);
    p.setColor(QPalette::PlaceholderText, withOpacity(t.textSecondary, 0.85));
    p.setColor(QPalette::Button, t.surface);
    p.setColor(QPalette::ButtonText, t.text);
    p.setColor(QPalette::BrightText, t.error);
    p.setColor(QPalette::Highlight, t.primary);
    p.setColor(QPalette::HighlightedText, Qt::white);
    p.setColor(QPalette::Link, t.primary);
    p.setColor(QPalette::LinkVisited, t.primary);
    p.setColor(QPalette::ToolTipBase, t.surface);
    p.setColor(QPalette::ToolTipText, t.text);
    p.setColor(QPalette::Light, t.surface);
    p.setColor(QPalette::Midlight, t.border);
    p.setColor(QPalette::Mid, t.border);
    p.setColor(QPalette::Dark, t.textSecondary);
    p.setColor(QPalette::Shadow, t.dark ? Qt::black : QColor(0x0B, 0x16, 0x33));
    // Only these three roles get separate Disabled values; every other role keeps the same colour
    // when disabled.
    p.setColor(QPalette::Disabled, QPalette::Text, disabledText);
    p.setColor(QPalette::Disabled, QPalette::WindowText, disabledText);
    p.setColor(QPalette::Disabled, QPalette::ButtonText, disabledText);
    return p;
}

void applyTheme(QApplication& app, const Theme& theme) {
    // Set first, so widgets that repaint during the palette and sheet changes already read the new
    // theme.
    g_active = &theme;
    // Once per application: with a style sheet set, style() is Qt's sheet wrapper, not Fusion.
    static QApplication* styled = nullptr;
    // Compares the application's address, so a different QApplication object gets Fusion set
    // again.
    if (styled != &app) {
        app.setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
        styled = &app;
    }
    // Every widget gets the 14 px base font; push buttons get weight 600 with 0.1 px letter
    // spacing.
    QFont base = appFont(14);
    app.setFont(base);
    QFont buttons = appFont(14, 600, 0.1);
    app.setFont(buttons, "QPushButton");
    // The palette covers what the sheet does not style; the sheet is installed last.
    app.setPalette(buildPalette(theme));
    app.setStyleSheet(buildStyleSheet(theme));
}

QFont appFont(double pixelSize, int weight, double letterSpacing) {
    QFont f;
    f.setFamilies(appFontFamilies());
    // Point sizes keep the fractional pixel sizes of the design (13.8, 11.5) at 96 dpi.
    f.setPointSizeF(pixelSize * 0.75);
    f.setWeight(static_cast<QFont::Weight>(weight));
    // Zero spacing leaves the font's default letter spacing untouched.
    if (letterSpacing != 0) f.setLetterSpacing(QFont::AbsoluteSpacing, letterSpacing);
    return f;
}

QFont fontFor(TextStyle style) {
    // One size, weight and spacing for each TextStyle. A value outside the enum reaches the 14 px
    // fallback.
    switch (style) {
    case TextStyle::headlineLarge: return appFont(32, 700, -0.6);
    case TextStyle::headlineMedium: return appFont(28, 700, -0.4);
    case TextStyle::headlineSmall: return appFont(24, 700, -0.3);
    case TextStyle::titleLarge: return appFont(22, 700);
    case TextStyle::titleMedium: return appFont(16, 600);
    case TextStyle::titleSmall: return appFont(14, 600);
    case TextStyle::bodyLarge: return appFont(16);
    case TextStyle::bodyMedium: return appFont(14);
    case TextStyle::bodySmall: return appFont(12);
    case TextStyle::label: return appFont(14, 600, 0.1);
    }
    return appFont(14);
}

void setTextStyle(QWidget* widget, TextStyle style, bool secondary) {
    widget->setFont(fontFor(style));
    // Passing false adds nothing and leaves any role already set in place.
    if (secondary) setStyleRole(widget, "secondary");
}

void setStyleRole(QWidget* widget, const char* role) {
    // The style sheet matches on this dynamic property, as in [role="secondary"].
    widget->setProperty("role", QString::fromLatin1(role));
    if (widget->style()) {
        // Unpolish and polish make the style apply the sheet again; without them a role changed
        // after the widget is shown would not update its look.
        widget->style()->unpolish(widget);
        widget->style()->polish(widget);
    }
}

}  // namespace quillet
