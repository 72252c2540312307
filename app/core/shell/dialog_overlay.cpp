#include "app/core/shell/dialog_overlay.h"

#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QShortcut>
#include <QStyle>
#include <QTextEdit>

namespace quillet {

namespace {

constexpr int kWindowMargin = 16;  // the least room left between the card and the window's edge

QList<QPointer<QDialog>>& shownDialogs() {
    static QList<QPointer<QDialog>> dialogs;
    return dialogs;
}

QDialog* topDialog() {
    QList<QPointer<QDialog>>& dialogs = shownDialogs();
    dialogs.removeAll(nullptr);
    return dialogs.isEmpty() ? nullptr : dialogs.last().data();
}

bool inside(const QWidget* card, const QWidget* w) { return w && (w == card || card->isAncestorOf(w)); }

bool takesTab(const QWidget* card, const QWidget* w) {
    return w != card && card->isAncestorOf(w) && (w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus &&
           !w->focusProxy() && w->isEnabled() && w->isVisibleTo(card);
}

// The card's widgets that Tab reaches, in the window's focus order.
QList<QWidget*> tabChain(QDialog* card) {
    QList<QWidget*> chain;
    int guard = 0;
    for (QWidget* w = card->nextInFocusChain(); w && w != card && guard < 200000; w = w->nextInFocusChain(), ++guard)
        if (takesTab(card, w)) chain.append(w);
    return chain;
}

bool isField(QWidget* w) {
    if (auto* line = qobject_cast<QLineEdit*>(w)) return !line->isReadOnly();
    if (auto* text = qobject_cast<QTextEdit*>(w)) return !text->isReadOnly();
    if (auto* plain = qobject_cast<QPlainTextEdit*>(w)) return !plain->isReadOnly();
    if (auto* spin = qobject_cast<QAbstractSpinBox*>(w)) return !spin->isReadOnly();
    return qobject_cast<QComboBox*>(w) != nullptr;
}

// Where the focus goes when the card opens: the widget the dialog focused itself, else its first
// field (a text, a number or a choice), else its default button, else the first widget Tab reaches.
QWidget* initialFocus(QDialog* card, QWidget* chosen) {
    if (chosen && takesTab(card, chosen)) return chosen;
    const QList<QWidget*> chain = tabChain(card);
    for (QWidget* w : chain)
        if (isField(w)) return w;
    for (QWidget* w : chain)
        if (auto* button = qobject_cast<QPushButton*>(w); button && button->isDefault()) return w;
    return chain.isEmpty() ? nullptr : chain.first();
}

// Holds back the window's shortcuts (F2, Ctrl+S, a button's mnemonic) while a card is open over
// it, and brings the focus back into the card when something outside takes it.
class OverlayGuard : public QObject {
public:
    static OverlayGuard& instance() {
        static auto* guard = new OverlayGuard;
        return *guard;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Shortcut) return false;
        QDialog* top = topDialog();
        if (!top) return false;
        QList<QWidget*> owners;
        if (auto* shortcut = qobject_cast<QShortcut*>(watched)) {
            if (auto* w = qobject_cast<QWidget*>(shortcut->parent())) owners.append(w);
        } else if (auto* w = qobject_cast<QWidget*>(watched)) {
            owners.append(w);
        } else if (auto* action = qobject_cast<QAction*>(watched)) {
            for (QObject* o : action->associatedObjects())
                if (auto* w = qobject_cast<QWidget*>(o)) owners.append(w);
        }
        bool outside = false;
        for (QWidget* w : owners) {
            if (inside(top, w)) return false;
            if (w->window() == top->window()) outside = true;
        }
        return outside;
    }

private:
    OverlayGuard() {
        qApp->installEventFilter(this);
        connect(qApp, &QApplication::focusChanged, this, [](QWidget*, QWidget* now) {
            QDialog* top = topDialog();
            if (!top || !now || now->window() != top->window() || inside(top, now)) return;
            if (QWidget* w = initialFocus(top, nullptr)) w->setFocus(Qt::OtherFocusReason);
        });
    }
};

class DialogScrim : public QWidget {
public:
    DialogScrim(QWidget* window, QDialog* card, QWidget* formerParent)
        : QWidget(window), card_(card), cardObject_(card), explicitSize_(card->testAttribute(Qt::WA_Resized)) {
        setObjectName(QStringLiteral("dialogScrim"));
        setFocusPolicy(Qt::NoFocus);
        setGeometry(window->rect());
        window->installEventFilter(this);
        card->installEventFilter(this);
        connect(card, &QObject::destroyed, this, &QObject::deleteLater);
        // The dialog went with the widget it was opened from; so it still does.
        if (formerParent && formerParent != window)
            connect(formerParent, &QObject::destroyed, this, &QObject::deleteLater);
        hide();
    }

    // Shows the scrim, then the card on it (a child shown under a hidden scrim would stay hidden).
    void open(OutsideTap tap, QWidget* chosenFocus) {
        tap_ = tap;
        QList<QPointer<QDialog>>& dialogs = shownDialogs();
        dialogs.removeAll(card_);
        QWidget* before = QApplication::focusWidget();
        focusBefore_ = inside(card_, before) ? nullptr : before;
        setGeometry(parentWidget()->rect());
        show();
        raise();
        place();  // before the card shows: QDialog would otherwise place itself as a window
        dialogs.append(card_);
        OverlayGuard::instance();
        card_->setResult(0);
        card_->show();
        place();
        if (QWidget* w = initialFocus(card_, chosenFocus)) w->setFocus(Qt::OtherFocusReason);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == parentWidget() && event->type() == QEvent::Resize) {
            setGeometry(parentWidget()->rect());
            place();
        } else if (watched == cardObject_ && qobject_cast<QDialog*>(watched)) {
            // Compared as a plain object: while the card is being destroyed its children's
            // removal still reaches this filter, and it is no longer a QDialog then.
            switch (event->type()) {
            case QEvent::Hide:
                if (card_->isHidden()) cardHidden();  // closed, not hidden with the window
                break;
            case QEvent::LayoutRequest:
                if (card_->isVisible()) QMetaObject::invokeMethod(this, [this] { place(); }, Qt::QueuedConnection);
                break;
            default: break;
            }
        }
        return QWidget::eventFilter(watched, event);
    }

    void resizeEvent(QResizeEvent* event) override {
        QWidget::resizeEvent(event);
        place();
    }

    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), QColor(15, 23, 42, 115));  // the window behind, dimmed
    }

    void mousePressEvent(QMouseEvent* event) override {
        event->accept();
        if (card_ && card_->isVisible() && tap_ == OutsideTap::cancels &&
            !card_->geometry().contains(event->position().toPoint()))
            card_->reject();
    }
    void mouseReleaseEvent(QMouseEvent* event) override { event->accept(); }
    void mouseDoubleClickEvent(QMouseEvent* event) override { event->accept(); }
    void wheelEvent(QWheelEvent* event) override { event->accept(); }
    // Keys the card leaves alone stop here instead of reaching the page under it.
    void keyPressEvent(QKeyEvent* event) override { event->accept(); }

    // Tab and Shift+Tab go round the card's own widgets.
    bool focusNextPrevChild(bool next) override {
        if (!card_ || !card_->isVisible()) return QWidget::focusNextPrevChild(next);
        const QList<QWidget*> chain = tabChain(card_);
        if (chain.isEmpty()) return true;
        const int at = int(chain.indexOf(QApplication::focusWidget()));
        const int n = int(chain.size());
        const int to = at < 0 ? (next ? 0 : n - 1) : (at + (next ? 1 : n - 1)) % n;
        chain[to]->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
        return true;
    }

private:
    void place() {
        if (!card_) return;
        const QSize room(std::max(0, width() - 2 * kWindowMargin), std::max(0, height() - 2 * kWindowMargin));
        card_->ensurePolished();
        QSize size = explicitSize_ ? card_->size() : card_->sizeHint();
        size = size.expandedTo(card_->minimumSize()).boundedTo(card_->maximumSize()).boundedTo(room);
        if (!explicitSize_ && card_->hasHeightForWidth())
            size.setHeight(std::min(room.height(), std::max(size.height(), card_->heightForWidth(size.width()))));
        size = size.expandedTo(card_->minimumSize());
        const QRect geometry(QPoint((width() - size.width()) / 2, (height() - size.height()) / 2), size);
        if (card_->geometry() != geometry) card_->setGeometry(geometry);
    }

    void cardHidden() {
        shownDialogs().removeAll(card_);
        shownDialogs().removeAll(nullptr);
        hide();
        if (focusBefore_ && focusBefore_->isVisible()) focusBefore_->setFocus(Qt::OtherFocusReason);
        focusBefore_ = nullptr;
    }

    QPointer<QDialog> card_;
    const QObject* const cardObject_;
    QPointer<QWidget> focusBefore_;
    OutsideTap tap_ = OutsideTap::cancels;
    const bool explicitSize_;  // the dialog was given a size of its own; else it takes its size hint
};

}  // namespace

void openInOverlay(QDialog* dialog, OutsideTap tap) {
    auto* scrim = dynamic_cast<DialogScrim*>(dialog->parentWidget());
    if (!scrim) {
        QWidget* former = dialog->parentWidget();
        if (!former) {
            dialog->open();
            return;
        }
        QWidget* chosen = dialog->focusWidget();
        scrim = new DialogScrim(former->window(), dialog, former);
        dialog->setParent(scrim);  // from now on a widget of the window, no window of its own
        dialog->setAttribute(Qt::WA_ShowWithoutActivating);  // the scrim gives the focus, not QDialog
        dialog->setAttribute(Qt::WA_StyledBackground);
        dialog->setProperty("overlayCard", true);
        dialog->style()->unpolish(dialog);
        dialog->style()->polish(dialog);
        scrim->open(tap, chosen);
    } else {
        scrim->open(tap, nullptr);
    }
}

QList<QDialog*> openDialogs() {
    QList<QDialog*> dialogs;
    for (const QPointer<QDialog>& d : std::as_const(shownDialogs()))
        if (d && d->isVisible()) dialogs.append(d);
    return dialogs;
}

QWidget* scrimOf(const QDialog* dialog) {
    return dialog ? dynamic_cast<DialogScrim*>(dialog->parentWidget()) : nullptr;
}

}  // namespace quillet
