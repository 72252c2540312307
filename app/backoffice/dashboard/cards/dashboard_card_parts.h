#pragma once

#include <QColor>
#include <QFont>
#include <QString>

class QFontMetrics;
class QFrame;
class QLabel;
class QPainter;
class QPushButton;
class QRect;
class QVBoxLayout;
class QWidget;

namespace quillet {

enum class DashboardGlyph;

// Small building blocks shared by the dashboard's cards.
namespace dashboardparts {

// A card of the theme ("card" role) with a vertical layout of the given inner space.
QFrame* makeCard(QWidget* parent, int padding, int spacing);
QVBoxLayout* cardLayout(QFrame* card);

// The card title (16, bold).
QLabel* makeTitle(QWidget* parent, const QString& text = {});
// A text button in the primary colour with a glyph before its text.
QPushButton* makeTextButton(QWidget* parent, DashboardGlyph glyph, const QString& text = {});
void setTextButtonGlyph(QPushButton* button, DashboardGlyph glyph);

// The brand blue of texts and badges: #112B75 on light surfaces; the dark theme's primary on
// dark ones, where the navy would not read.
QColor brandBlue();
// The flat fill of empty bars and the chip tray.
QColor neutralFill();

// `font` made smaller, step by step down to `minPixelSize`, until `text` fits in `width`.
QFont fittedFont(QFont font, const QString& text, int width, double minPixelSize = 7);

// Texts whose digits must line up in columns: every digit takes the width of the widest one.
int tabularWidth(const QFontMetrics& metrics, const QString& text);
void drawTabularText(QPainter& painter, const QRect& rect, int alignment, const QString& text);

}  // namespace dashboardparts
}  // namespace quillet
