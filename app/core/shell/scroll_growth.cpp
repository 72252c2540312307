#include "app/core/shell/scroll_growth.h"

#include <QEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>

#include <algorithm>

namespace quillet {

ScrollGrowth::ScrollGrowth(QScrollArea* scroll, int step, std::function<void()> grow, QObject* parent)
    : QObject(parent), scroll_(scroll), step_(step), grow_(std::move(grow)), budget_(step) {
    QScrollBar* bar = scroll_->verticalScrollBar();
    connect(bar, &QScrollBar::valueChanged, this, &ScrollGrowth::maybeGrow);
    connect(bar, &QScrollBar::rangeChanged, this, &ScrollGrowth::maybeGrow);
    // A step skipped while hidden is taken once shown, even when the range comes back unchanged.
    scroll_->installEventFilter(this);
}

bool ScrollGrowth::eventFilter(QObject* watched, QEvent* event) {
    if (watched == scroll_ && event->type() == QEvent::Show) maybeGrow();
    return QObject::eventFilter(watched, event);
}

void ScrollGrowth::resetFor(const QString& listKey) {
    if (listKey == key_) return;
    key_ = listKey;
    budget_ = step_;
}

void ScrollGrowth::setMoreToBuild(bool more) {
    more_ = more;
    if (more_) maybeGrow();
}

void ScrollGrowth::maybeGrow() {
    if (!more_ || queued_) return;
    queued_ = true;
    QTimer::singleShot(0, this, [this] {
        queued_ = false;
        // A hidden list grows when it is shown and scrolled, not before.
        if (!more_ || !scroll_->isVisible()) return;
        const QScrollBar* bar = scroll_->verticalScrollBar();
        const int reserve = 2 * std::max(400, scroll_->viewport()->height());
        if (bar->maximum() - bar->value() > reserve) return;
        budget_ += step_;
        more_ = false;  // until the list says again
        grow_();
    });
}

}  // namespace quillet
