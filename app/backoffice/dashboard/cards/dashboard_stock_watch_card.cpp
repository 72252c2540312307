/*
 * Shows the stock watch card: a title with a view-all button, Create Bill and Stock In buttons,
 * one painted row per item, and an empty state with a check icon when there are no items. setData
 * fills the texts, reuses the row widgets and toggles the empty state. Each row paints itself from
 * its Item and uses a red tint and warning glyph when DashboardScreenState::isLow reports the item
 * low. Button clicks call the matching action only if it is set. Icons are rebuilt only when the
 * theme's darkness changes.
 */
#include "app/backoffice/dashboard/cards/dashboard_stock_watch_card.h"

#include "app/backoffice/dashboard/cards/dashboard_card_parts.h"
#include "app/backoffice/dashboard/dashboard_glyphs.h"
#include "app/backoffice/dashboard/dashboard_screen_state.h"
#include "app/core/shell/display_text.h"
#include "app/core/shell/elided_label.h"
#include "app/core/shell/theme.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

namespace quillet {

using namespace dashboardparts;

// ---- StockWatchRow -------------------------------------------------------------------------

StockWatchRow::StockWatchRow(QWidget* parent) : QWidget(parent) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(44);
}

void StockWatchRow::setItem(const Item& item) {
    item_ = item;
    // The painted name is elided to fit, so the tooltip carries the full name.
    setToolTip(cutForDisplay(item.name));
    update();
}

bool StockWatchRow::isLow() const { return DashboardScreenState::isLow(item_); }

QString StockWatchRow::quantityText() const {
    // Through a whole number, so that -0.4 shows 0 and not -0.
    return QString::number(qRound64(item_.stockQty)) + QLatin1Char(' ') + item_.unit;
}

QColor StockWatchRow::quantityColour() const { return isLow() ? colors::red : brandBlue(); }

void StockWatchRow::paintEvent(QPaintEvent*) {
    const Theme& theme = activeTheme();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(Qt::NoPen);
    // Low rows get a red tint, stronger in the dark theme; other rows use the palette's alternate
    // base colour.
    p.setBrush(isLow() ? withOpacity(colors::red, theme.dark ? 0.12 : 0.06) : palette().color(QPalette::AlternateBase));
    p.drawRoundedRect(r, 10, 10);

    const int pad = 12;
    // A 20 px glyph, 12 px from the left and centred vertically.
    const QRectF icon(pad, (height() - 20) / 2.0, 20, 20);
    paintDashboardGlyph(p, isLow() ? DashboardGlyph::warning : DashboardGlyph::box, isLow() ? colors::red : colors::blue,
                        icon);

    // The quantity is measured first and right-aligned; the name gets whatever width remains.
    QFont qtyFont = appFont(14, 700);
    const QString qty = quantityText();
    const int qtyWidth = QFontMetrics(qtyFont).horizontalAdvance(qty);
    p.setFont(qtyFont);
    p.setPen(quantityColour());
    p.drawText(QRect(width() - pad - qtyWidth, 0, qtyWidth, height()), Qt::AlignRight | Qt::AlignVCenter, qty);

    p.setFont(appFont(14, 600));
    p.setPen(theme.text);
    // The name starts after the pad, the icon and a 10 px gap (42 px) and stops 12 px before the
    // quantity: at 300 px wide with a 50 px quantity it gets 300 - 12 - 50 - 12 - 42 = 184 px.
    const int nameX = pad + 20 + 10;
    const int nameWidth = width() - pad - qtyWidth - 12 - nameX;
    p.drawText(QRect(nameX, 0, qMax(0, nameWidth), height()), Qt::AlignLeft | Qt::AlignVCenter,
               elideToWidth(QFontMetrics(p.font()), item_.name, nameWidth));
}

// ---- StockWatchCard ------------------------------------------------------------------------

StockWatchCard::StockWatchCard(Actions actions, QWidget* parent) : QFrame(parent), actions_(std::move(actions)) {
    setStyleRole(this, "card");
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(18, 18, 18, 18);
    column->setSpacing(12);

    auto* header = new QHBoxLayout;
    header->setSpacing(8);
    title_ = new ElidedLabel(this);
    title_->setObjectName(QStringLiteral("cardTitle"));
    title_->setFont(appFont(16, 700, -0.2));
    header->addWidget(title_, 1);
    viewAll_ = new QPushButton(this);
    viewAll_->setObjectName(QStringLiteral("viewAll"));
    setStyleRole(viewAll_, "text");
    viewAll_->setCursor(Qt::PointingHandCursor);
    viewAll_->setFont(appFont(13, 600, 0.1));
    header->addWidget(viewAll_);
    column->addLayout(header);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(10);
    // These two labels are fixed English text; setData does not change them.
    createBill_ = new QPushButton(QStringLiteral("Create Bill"), this);
    createBill_->setObjectName(QStringLiteral("createBill"));
    setStyleRole(createBill_, "filled");
    createBill_->setCursor(Qt::PointingHandCursor);
    stockIn_ = new QPushButton(QStringLiteral("Stock In"), this);
    stockIn_->setObjectName(QStringLiteral("stockIn"));
    setStyleRole(stockIn_, "outlined");
    stockIn_->setCursor(Qt::PointingHandCursor);
    for (QPushButton* b : {createBill_, stockIn_}) {
        b->setIconSize(QSize(18, 18));
        b->setMinimumWidth(0);
        // Ignored width with a zero minimum and equal stretch splits the row evenly whatever the
        // label lengths.
        b->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        buttons->addWidget(b, 1);
    }
    column->addLayout(buttons);

    rowsColumn_ = new QVBoxLayout;
    rowsColumn_->setSpacing(8);
    column->addLayout(rowsColumn_);

    empty_ = new QWidget(this);
    empty_->setObjectName(QStringLiteral("stockWatchEmpty"));
    auto* emptyColumn = new QVBoxLayout(empty_);
    emptyColumn->setContentsMargins(0, 16, 0, 16);
    emptyColumn->setSpacing(8);
    emptyIcon_ = new QLabel(empty_);
    emptyIcon_->setAlignment(Qt::AlignCenter);
    emptyText_ = new QLabel(empty_);
    emptyText_->setObjectName(QStringLiteral("cardEmpty"));
    emptyText_->setAlignment(Qt::AlignCenter);
    emptyText_->setWordWrap(true);
    emptyText_->setFont(appFont(13.5, 500));
    setStyleRole(emptyText_, "secondary");
    emptyColumn->addWidget(emptyIcon_);
    emptyColumn->addWidget(emptyText_);
    column->addWidget(empty_);
    column->addStretch(1);

    // Each action is optional, so each handler checks it before calling.
    connect(viewAll_, &QPushButton::clicked, this, [this] {
        if (actions_.onViewAll) actions_.onViewAll();
    });
    connect(createBill_, &QPushButton::clicked, this, [this] {
        if (actions_.onCreateBill) actions_.onCreateBill();
    });
    connect(stockIn_, &QPushButton::clicked, this, [this] {
        if (actions_.onStockIn) actions_.onStockIn();
    });
    // Runs once every widget exists; the early return inside covers style events that arrive
    // before this point.
    applyIcons();
}

void StockWatchCard::setData(const QString& title, const QString& viewAllLabel, const QString& emptyText,
                             const QList<Item>& items) {
    title_->setFullText(title);
    setAccessibleName(title);  // the card's name for screen readers
    viewAll_->setText(viewAllLabel + QStringLiteral(" →"));
    if (emptyText_->text() != emptyText) emptyText_->setText(emptyText);
    // Rows are reused: a click that led here may still be running in one of this card's widgets.
    keepRows(rows_, rowsColumn_, items.size(), this);
    // This loop relies on keepRows leaving at least one row per item in rows_.
    for (qsizetype i = 0; i < items.size(); ++i) rows_[i]->setItem(items[i]);
    empty_->setVisible(items.isEmpty());
    // Cheap on a repeated call: applyIcons returns early unless the icons are unset or the theme's
    // darkness changed.
    applyIcons();
}

QList<StockWatchRow*> StockWatchCard::rows() const { return rows_; }

void StockWatchCard::changeEvent(QEvent* event) {
    QFrame::changeEvent(event);
    // Theme switches arrive as palette or style changes, which recolour the icons.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange) applyIcons();
}

void StockWatchCard::applyIcons() {
    if (!emptyIcon_) return;  // style events arrive while the constructor is still building
    const Theme& theme = activeTheme();
    // themeDark_ caches the darkness the icons were drawn for; the first call always draws because
    // the Create Bill icon starts null.
    if (!createBill_->icon().isNull() && themeDark_ == theme.dark) return;
    themeDark_ = theme.dark;
    // Icon colours follow each button style's text colour, so icon and label match.
    createBill_->setIcon(dashboardGlyphIcon(DashboardGlyph::plus, theme.filledButtonText, 18));
    stockIn_->setIcon(dashboardGlyphIcon(DashboardGlyph::stockIn, theme.outlinedText, 18));
    emptyIcon_->setPixmap(dashboardGlyphPixmap(DashboardGlyph::checkCircle, colors::green, 36, devicePixelRatioF()));
}

}  // namespace quillet
