/*
 * Fills the top-products card and paints each of its ranked rows. TopProductsCard takes its title,
 * row column and empty box from buildListCard, and setData asks keepRows to fit the row list to
 * the item count, hands each row its product with a 1-based rank, and shows the empty box only for
 * an empty list. Each TopProductRow keeps the product and its already formatted revenue from
 * setProduct, and paintEvent lays out the revenue, then the quantity, then the name from the right
 * edge leftwards, so the name gets whatever width is left.
 */
#include "app/backoffice/dashboard/cards/dashboard_top_products_card.h"

#include "app/backoffice/dashboard/cards/dashboard_card_parts.h"
#include "app/core/shell/elided_label.h"
#include "app/core/shell/theme.h"

#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace quillet {

using namespace dashboardparts;

TopProductRow::TopProductRow(QWidget* parent) : QWidget(parent) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(38);
}

void TopProductRow::setProduct(int rank, const TopProduct& product, const dashboardchart::MoneyFormatter& formatMoney) {
    rank_ = rank;
    product_ = product;
    // With no formatter the revenue text is empty, so paintEvent gives it zero width and the
    // quantity moves to the right edge.
    revenue_ = formatMoney ? formatMoney(product.revenue) : QString();
    setToolTip(product.name);
    update();
}

QString TopProductRow::quantityText() const {
    // qRound64 rounds halves away from zero, so 2.5 sold reads "3x  •  ".
    return QString::number(qRound64(product_.qtySold)) + QStringLiteral("x  •  ");
}

void TopProductRow::paintEvent(QPaintEvent*) {
    const Theme& theme = activeTheme();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The 26-px badge is centred vertically: in the fixed 38-px row its top sits at 6.
    const QRectF badge(0, (height() - 26) / 2.0, 26, 26);
    p.setPen(Qt::NoPen);
    p.setBrush(withOpacity(brandBlue(), theme.dark ? 0.2 : 0.12));
    p.drawEllipse(badge);
    p.setFont(appFont(12, 800));
    p.setPen(brandBlue());
    p.drawText(badge, Qt::AlignCenter, QString::number(rank_));

    const QFont revenueFont = appFont(14, 700);
    const QFont qtyFont = appFont(12);
    const int revenueWidth = tabularWidth(QFontMetrics(revenueFont), revenue_);
    const QString qty = quantityText();
    const int qtyWidth = QFontMetrics(qtyFont).horizontalAdvance(qty);
    const int right = width();
    p.setFont(revenueFont);
    p.setPen(colors::green);
    drawTabularText(p, QRect(right - revenueWidth, 0, revenueWidth, height()), Qt::AlignRight | Qt::AlignVCenter,
                    revenue_);
    p.setFont(qtyFont);
    p.setPen(theme.textSecondary);
    // Worked example: in a 300-px row with an 80-px revenue and a 50-px quantity, the quantity
    // starts at x = 170.
    const int qtyX = right - revenueWidth - qtyWidth;
    p.drawText(QRect(qtyX, 0, qtyWidth, height()), Qt::AlignLeft | Qt::AlignVCenter, qty);

    p.setFont(appFont(14, 600));
    p.setPen(theme.text);
    const int nameX = 26 + 10;
    // The name starts 10 px past the badge and stops 8 px short of the quantity: with qtyX = 170
    // it gets 126 px. In a very narrow row this goes negative, so the rectangle is clamped to 0.
    const int nameWidth = qtyX - 8 - nameX;
    p.drawText(QRect(nameX, 0, qMax(0, nameWidth), height()), Qt::AlignLeft | Qt::AlignVCenter,
               elideToWidth(QFontMetrics(p.font()), product_.name, nameWidth));
}

TopProductsCard::TopProductsCard(QWidget* parent) : QFrame(parent) {
    const ListCardParts parts = buildListCard(this, QStringLiteral("No product sales yet."));
    title_ = parts.title;
    title_->setObjectName(QStringLiteral("cardTitle"));
    rowsColumn_ = parts.rows;
    parts.empty->setObjectName(QStringLiteral("cardEmpty"));
    emptyBox_ = parts.emptyBox;
}

void TopProductsCard::setData(const QString& title, const QList<TopProduct>& items,
                              dashboardchart::MoneyFormatter formatMoney) {
    if (title_->text() != title) title_->setText(title);
    setAccessibleName(title);  // the card's name for screen readers
    keepRows(rows_, rowsColumn_, items.size(), this);
    // The rank is the list position plus one, so the caller's order alone decides the ranking.
    for (qsizetype i = 0; i < items.size(); ++i) rows_[i]->setProduct(int(i) + 1, items[i], formatMoney);
    emptyBox_->setVisible(items.isEmpty());
}

}  // namespace quillet
