/*
 * Shows an invoice status as a rounded label. statusPillColor maps the stored status string to a
 * colour. StatusPill keeps the status and its translated label, sizes itself from the label text,
 * and paints a tinted fill with the label centred in the full colour.
 */
#include "app/core/shell/status_pill.h"

#include "app/core/records/ledger_words.h"
#include "app/core/shell/theme.h"

#include <QFontMetrics>
#include <QPainter>

namespace quillet {

namespace {
constexpr int kPadX = 10;
constexpr int kPadY = 4;
QFont pillFont() { return appFont(11.5, 700); }
}  // namespace

QColor statusPillColor(const QString& status) {
    // Exact comparisons against the InvoiceStatus words, so an empty or unknown status falls
    // through to red.
    if (status == InvoiceStatus::paid) return colors::green;
    if (status == InvoiceStatus::partial) return colors::amber;
    return colors::red;
}

StatusPill::StatusPill(QString status, QString label, QWidget* parent)
    : QWidget(parent), status_(std::move(status)), label_(std::move(label)) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void StatusPill::setStatus(const QString& status, const QString& label) {
    // An unchanged pair returns early, avoiding a relayout and repaint.
    if (status == status_ && label == label_) return;
    status_ = status;
    label_ = label;
    updateGeometry();
    update();
}

QSize StatusPill::sizeHint() const {
    const QFontMetrics fm(pillFont());
    // Label width plus 10 px on each side, and font height plus 4 px above and below. A 40 px
    // label gives a pill 60 px wide.
    return {fm.horizontalAdvance(label_) + 2 * kPadX, fm.height() + 2 * kPadY};
}

void StatusPill::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor c = color();
    const QRectF r = QRectF(rect());
    p.setPen(Qt::NoPen);
    p.setBrush(withOpacity(c, 0.13));
    // A corner radius of half the height gives fully round ends.
    p.drawRoundedRect(r, r.height() / 2, r.height() / 2);
    p.setPen(c);
    p.setFont(pillFont());
    p.drawText(r, Qt::AlignCenter, label_);
}

}  // namespace quillet
