#include "app/backoffice/dashboard/cards/dashboard_kpi_card.h"

#include "app/backoffice/dashboard/cards/dashboard_card_parts.h"
#include "app/core/shell/elided_label.h"
#include "app/core/shell/theme.h"

#include <QPainter>

namespace quillet {

namespace {
constexpr int kPad = 16;
constexpr int kSquare = 36;
QFont labelFont() { return appFont(13, 600); }
QFont baseValueFont() { return appFont(26, 800, -0.4); }
QFont captionFont() { return appFont(12); }
}  // namespace

KpiCard::KpiCard(DashboardGlyph icon, QColor colour, QWidget* parent)
    : QFrame(parent), icon_(icon), colour_(std::move(colour)) {
    setStyleRole(this, "card");
    setFixedHeight(kHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void KpiCard::setTexts(const QString& label, const QString& value, const QString& caption) {
    if (label == label_ && value == value_ && caption == caption_) return;
    label_ = label;
    setAccessibleName(label);  // the card's name for screen readers; the tooltip adds the figure
    value_ = value;
    caption_ = caption;
    setToolTip(label + QStringLiteral(": ") + value);
    update();
}

QFont KpiCard::valueFont() const { return dashboardparts::fittedFont(baseValueFont(), value_, width() - 2 * kPad, 12); }

void KpiCard::paintEvent(QPaintEvent* event) {
    QFrame::paintEvent(event);
    const Theme& theme = activeTheme();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const int inner = width() - 2 * kPad;

    // The tinted square with the icon, then the label on the same line.
    const QRectF square(kPad, kPad, kSquare, kSquare);
    p.setPen(Qt::NoPen);
    // The navy would not read on the dark surface: there the theme's primary stands for it.
    const QColor accent = theme.dark && colour_ == colors::navy ? theme.primary : colour_;
    p.setBrush(withOpacity(accent, theme.dark ? 0.22 : 0.12));
    p.drawRoundedRect(square, 10, 10);
    paintDashboardGlyph(p, icon_, accent, square.adjusted(8, 8, -8, -8));

    p.setFont(labelFont());
    p.setPen(theme.textSecondary);
    const int labelX = kPad + kSquare + 10;
    const QRect labelRect(labelX, kPad, width() - kPad - labelX, kSquare);
    p.drawText(labelRect, Qt::AlignLeft | Qt::AlignVCenter,
               elideToWidth(QFontMetrics(p.font()), label_, labelRect.width()));

    // The value, shrunk to one line.
    const QFont vf = valueFont();
    p.setFont(vf);
    p.setPen(theme.text);
    const QFontMetrics vm(vf);
    const int valueTop = kPad + kSquare + 8;
    p.drawText(QRect(kPad, valueTop, inner, vm.height()), Qt::AlignLeft | Qt::AlignVCenter, value_);

    // The caption at the foot.
    p.setFont(captionFont());
    p.setPen(theme.textSecondary);
    const QFontMetrics cm(p.font());
    const QRect captionRect(kPad, height() - kPad - cm.height(), inner, cm.height());
    p.drawText(captionRect, Qt::AlignLeft | Qt::AlignVCenter, elideToWidth(cm, caption_, inner));
}

}  // namespace quillet
