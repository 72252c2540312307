/*
 * Shows short messages in a rounded bar coloured by tone, floating over the bottom of its parent.
 * showMessage sets the text and tone, places the bar and restarts a single-shot timer that hides
 * it. A filter on the parent places the bar again on resize.
 */
#include "app/core/shell/message_bar.h"

#include "app/core/shell/theme.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

namespace quillet {

MessageBar::MessageBar(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TranslucentBackground);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(18, 12, 18, 12);
    label_ = new QLabel(this);
    label_->setWordWrap(true);
    label_->setFont(appFont(14, 600));
    label_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    row->addWidget(label_);
    timer_.setSingleShot(true);
    timer_.setInterval(kShowMilliseconds);
    connect(&timer_, &QTimer::timeout, this, &QWidget::hide);
    if (parent) parent->installEventFilter(this);
    hide();
}

void MessageBar::showMessage(const QString& text, Tone tone) {
    tone_ = tone;
    label_->setText(text);
    label_->setStyleSheet(QStringLiteral("color: white;"));
    reposition();
    show();
    raise();
    update();
    timer_.start();
}

QString MessageBar::text() const { return label_->text(); }

void MessageBar::reposition() {
    QWidget* host = parentWidget();
    if (!host) return;
    // Width is the parent's minus 16 on each side, capped at 720. A 1000-wide parent gives 720 at
    // x 140, and a 500-wide one gives 468 at x 16. The label gets 36 less, for the side margins.
    const int width = qMin(host->width() - 32, 720);
    label_->setMaximumWidth(width - 36);
    // The layout's height for that width is used when it gives one, otherwise the size hint. The
    // result is at least 44, and the bar sits 16 above the parent's bottom.
    const int height = qMax(44, layout()->heightForWidth(width) > 0 ? layout()->heightForWidth(width)
                                                                   : sizeHint().height());
    setGeometry((host->width() - width) / 2, host->height() - height - 16, width, height);
}

bool MessageBar::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize && isVisible()) reposition();
    return QWidget::eventFilter(watched, event);
}

void MessageBar::paintEvent(QPaintEvent*) {
    QColor fill;
    switch (tone_) {
    case Tone::success: fill = colors::green; break;
    case Tone::error: fill = colors::red; break;
    case Tone::neutral: fill = activeTheme().dark ? QColor(0x20, 0x34, 0x6A) : colors::navyDeep; break;
    }
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawRoundedRect(QRectF(rect()), 12, 12);
}

}  // namespace quillet
