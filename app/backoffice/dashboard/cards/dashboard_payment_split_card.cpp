/*
 * Draws the payment-split card. On setData, PaymentSplitCard reuses one PaymentSplitBlock per row
 * through keepRows, gets each row's share from dashboardchart::paymentShares, and hands every
 * block its label, formatted amount and share. A block paints its label on the left and the amount
 * with its percentage on the right in tabular digits. Below them it draws a rounded track, filled
 * to the share in the colour paymentMethodColour gives the method.
 */
#include "app/backoffice/dashboard/cards/dashboard_payment_split_card.h"

#include "app/backoffice/dashboard/cards/dashboard_card_parts.h"
#include "app/core/records/ledger_words.h"
#include "app/core/shell/elided_label.h"
#include "app/core/shell/theme.h"

#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace quillet {

using namespace dashboardparts;

namespace {
QFont methodFont() { return appFont(14, 600); }
QFont figureFont() { return appFont(13.5, 700); }
constexpr int kBarHeight = 8;
}  // namespace

QColor paymentMethodColour(const QString& method) {
    if (method == PaymentMethod::upi) return colors::green;
    if (method == PaymentMethod::cash) return colors::blue;
    if (method == PaymentMethod::card) return colors::wordMarkAmber;
    return colors::navy;
}

PaymentSplitBlock::PaymentSplitBlock(QWidget* parent) : QWidget(parent) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The height comes from sizeHint, which depends only on the fonts, so a block never grows or
    // shrinks vertically.
    setFixedHeight(sizeHint().height());
}

QSize PaymentSplitBlock::sizeHint() const {
    const int line = std::max(QFontMetrics(methodFont()).height(), QFontMetrics(figureFont()).height());
    // 6 above, the taller of the two text lines, a gap of 5, the 8-high bar and 6 below.
    return {300, 6 + line + 5 + kBarHeight + 6};
}

void PaymentSplitBlock::setRow(const QString& label, const QString& method, const QString& amountText,
                               dashboardchart::PaymentShare share) {
    label_ = label;
    method_ = method;
    amount_ = amountText;
    share_ = share;
    update();
}

QString PaymentSplitBlock::figureText() const {
    return amount_ + QStringLiteral(" (") + QString::number(share_.percent) + QStringLiteral("%)");
}

void PaymentSplitBlock::paintEvent(QPaintEvent*) {
    const Theme& theme = activeTheme();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const int line = std::max(QFontMetrics(methodFont()).height(), QFontMetrics(figureFont()).height());
    const QString figure = figureText();
    p.setFont(figureFont());
    // The figure is measured first; the label gets what is left, 10 px short of it.
    const int figureWidth = tabularWidth(QFontMetrics(p.font()), figure);
    p.setPen(theme.text);
    drawTabularText(p, QRect(width() - figureWidth, 6, figureWidth, line), Qt::AlignRight | Qt::AlignVCenter, figure);
    p.setFont(methodFont());
    const int labelWidth = width() - figureWidth - 10;
    // On a very narrow block labelWidth can be negative; the rect is clamped to zero width.
    p.drawText(QRect(0, 6, qMax(0, labelWidth), line), Qt::AlignLeft | Qt::AlignVCenter,
               elideToWidth(QFontMetrics(p.font()), label_, labelWidth));

    const QColor c = colour();
    // On the dark theme navy is swapped for the theme's primary, so the bar stays visible.
    const QColor shown = theme.dark && c == colors::navy ? theme.primary : c;
    const QRectF track(0, 6 + line + 5, width(), kBarHeight);
    p.setPen(Qt::NoPen);
    p.setBrush(withOpacity(shown, 0.14));
    p.drawRoundedRect(track, kBarHeight / 2.0, kBarHeight / 2.0);
    // A zero share draws only the faint track.
    if (share_.share > 0) {
        // The fill is at least one bar height wide, so a tiny share still shows as a round dot.
        // For example, a 300 px track at 0.01 would be 3 px and is drawn 8 px wide.
        const QRectF fill(track.left(), track.top(), std::max(double(kBarHeight), track.width() * share_.share),
                          kBarHeight);
        p.setBrush(shown);
        p.drawRoundedRect(fill, kBarHeight / 2.0, kBarHeight / 2.0);
    }
}

PaymentSplitCard::PaymentSplitCard(QWidget* parent) : QFrame(parent) {
    const ListCardParts parts = buildListCard(this, QStringLiteral("No payments recorded yet."));
    title_ = parts.title;
    title_->setObjectName(QStringLiteral("cardTitle"));
    blocksColumn_ = parts.rows;
    parts.empty->setObjectName(QStringLiteral("cardEmpty"));
    emptyBox_ = parts.emptyBox;
}

void PaymentSplitCard::setData(const QString& title, const QList<PaymentSplitRow>& items,
                               dashboardchart::MoneyFormatter formatMoney, MethodLabel methodLabel) {
    if (title_->text() != title) title_->setText(title);
    setAccessibleName(title);  // the card's name for screen readers
    // Runs before the loop so blocks_ holds exactly items.size() blocks and blocks_[i] is valid
    // for every row.
    keepRows(blocks_, blocksColumn_, items.size(), this);
    const QList<dashboardchart::PaymentShare> shares = dashboardchart::paymentShares(items);
    for (qsizetype i = 0; i < items.size(); ++i) {
        const PaymentSplitRow& row = items[i];
        // Without a methodLabel the raw method key is shown; without a formatMoney the amount is
        // empty.
        blocks_[i]->setRow(methodLabel ? methodLabel(row.method) : row.method, row.method,
                           formatMoney ? formatMoney(row.total) : QString(), shares[i]);
    }
    // The empty message shows only when there are no rows.
    emptyBox_->setVisible(items.isEmpty());
}

}  // namespace quillet
