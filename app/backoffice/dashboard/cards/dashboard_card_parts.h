#pragma once

#include <QColor>
#include <QFont>
#include <QList>
#include <QString>
#include <QVBoxLayout>
#include <QWidget>

class QFontMetrics;
class QFrame;
class QLabel;
class QPainter;
class QPushButton;
class QRect;

namespace quillet {

enum class DashboardGlyph;

// Small building blocks shared by the dashboard's cards.
namespace dashboardparts {

// The card title (16, bold).
QLabel* makeTitle(QWidget* parent, const QString& text = {});
// A text button in the primary colour with a glyph before its text.
QPushButton* makeTextButton(QWidget* parent, DashboardGlyph glyph, const QString& text = {});
void setTextButtonGlyph(QPushButton* button, DashboardGlyph glyph);

// The centred message of an empty list card (13.5, secondary, wrapped) in a box with `margin`
// above and below; `label` is set to the message's label.
QWidget* makeEmptyBox(QWidget* parent, const QString& text, int margin, QLabel*& label);

// The parts of a simple list card (top products, payment split): a titled card, the rows'
// column and the empty box below it.
struct ListCardParts {
    QLabel* title = nullptr;
    QVBoxLayout* rows = nullptr;
    QLabel* empty = nullptr;
    QWidget* emptyBox = nullptr;
};
// Lays `card` out as a list card (the theme's "card" role, 18 inside) with the given empty text.
ListCardParts buildListCard(QFrame* card, const QString& emptyText);

// The rows of a list card, reused by position: rows are added up to `count` and the rest
// removed, hidden at once and deleted later (a click that led here may still run in one).
template <typename Row>
void keepRows(QList<Row*>& rows, QVBoxLayout* column, qsizetype count, QWidget* parent) {
    while (rows.size() < count) {
        auto* row = new Row(parent);
        column->addWidget(row);
        rows.append(row);
    }
    while (rows.size() > count) {
        Row* row = rows.takeLast();
        column->removeWidget(row);
        row->hide();
        row->deleteLater();
    }
}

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
