#include "app/billing/bill/bill_suggestion_list.h"

#include "app/core/shell/display_text.h"
#include "app/core/shell/theme.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QStringListModel>
#include <QVBoxLayout>

namespace quillet {

BillSuggestionList::BillSuggestionList(QLineEdit* anchor, QWidget* overlayHost)
    : QFrame(overlayHost), anchor_(anchor), anchorObject_(anchor), host_(overlayHost) {
    setObjectName(QStringLiteral("billSuggestions"));
    setFocusPolicy(Qt::NoFocus);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    view_ = new QListView(this);
    model_ = new QStringListModel(this);
    view_->setModel(model_);
    view_->setFocusPolicy(Qt::NoFocus);
    view_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view_->setUniformItemSizes(true);
    view_->setFrameShape(QFrame::NoFrame);
    view_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    layout->addWidget(view_);
    connect(view_, &QListView::clicked, this, [this](const QModelIndex& index) { choose(index.row()); });
    anchor->installEventFilter(this);
    hide();
}

void BillSuggestionList::setSuggestions(const QStringList& entries) {
    if (entries != entries_) {
        entries_ = entries;
        // Shown cut (a stored name may be megabytes long); a choice gives the whole entry.
        QStringList shown;
        shown.reserve(entries_.size());
        for (const QString& entry : entries_) shown.append(cutForDisplay(entry));
        model_->setStringList(shown);
        view_->setCurrentIndex({});
    }
    if (entries_.isEmpty() || !anchor_ || !anchor_->hasFocus() || !anchor_->isVisible()) {
        hide();
        return;
    }
    place();
    show();
    raise();
}

void BillSuggestionList::dismiss() { hide(); }

void BillSuggestionList::hideEvent(QHideEvent* event) {
    QFrame::hideEvent(event);
    // A row marked in a list that was closed must not be chosen by the Enter of a later text
    // whose entries happen to be the same (a scan after a chosen name): it is forgotten here.
    view_->setCurrentIndex({});
}

void BillSuggestionList::place() {
    if (!anchor_) return;
    const Theme& t = activeTheme();
    setStyleSheet(QStringLiteral("#billSuggestions { background-color: %1; border: 1px solid %2; border-radius: 12px; }"
                                 "QListView { background: transparent; color: %3; }"
                                 "QListView::item { padding: 7px 10px; border-radius: 8px; }"
                                 "QListView::item:selected, QListView::item:hover { background-color: %4; color: %3; }")
                      .arg(t.surface.name(), t.border.name(), t.text.name(),
                           withOpacity(t.primary, t.dark ? 0.28 : 0.10).name(QColor::HexArgb)));
    const QPoint topLeft = anchor_->mapTo(host_, QPoint(0, anchor_->height() + 2));
    const int rowHeight = qMax(view_->sizeHintForRow(0), 30);
    const int wanted = qMin(200, int(entries_.size()) * rowHeight + 10);
    int height = wanted;
    // Keep the list inside the host; above the field when there is no room below.
    int y = topLeft.y();
    if (y + height > host_->height()) {
        const int above = anchor_->mapTo(host_, QPoint(0, 0)).y() - 2;
        if (above >= height || above > host_->height() - y) {
            y = qMax(0, above - height);
            height = qMin(height, above);
        } else {
            height = host_->height() - y;
        }
    }
    setGeometry(topLeft.x(), y, anchor_->width(), qMax(height, 0));
}

void BillSuggestionList::choose(int row) {
    if (row < 0 || row >= entries_.size()) return;
    const QString entry = entries_.at(row);
    hide();
    emit chosen(entry);
}

bool BillSuggestionList::eventFilter(QObject* watched, QEvent* event) {
    // Compared as a QObject: the field sends events while it is being destroyed, and reading the
    // QPointer<QLineEdit> then would treat the half-destroyed widget as a QLineEdit.
    if (watched != anchorObject_) return false;
    switch (event->type()) {
    case QEvent::FocusIn:
        if (showOnFocus_ || !anchor_->text().trimmed().isEmpty()) emit wanted();
        break;
    case QEvent::FocusOut: hide(); break;
    case QEvent::Hide: hide(); break;
    case QEvent::Move:
    case QEvent::Resize:
        if (isVisible()) place();
        break;
    case QEvent::KeyPress: {
        if (!isVisible()) break;
        auto* key = static_cast<QKeyEvent*>(event);
        const int rows = int(entries_.size());
        const int current = view_->currentIndex().isValid() ? view_->currentIndex().row() : -1;
        switch (key->key()) {
        case Qt::Key_Down:
            view_->setCurrentIndex(model_->index(qMin(current + 1, rows - 1)));
            return true;
        case Qt::Key_Up:
            if (current <= 0)
                view_->setCurrentIndex({});
            else
                view_->setCurrentIndex(model_->index(current - 1));
            return true;
        case Qt::Key_Escape: hide(); return true;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            if (current >= 0) {
                choose(current);
                return true;
            }
            hide();
            break;
        default: break;
        }
        break;
    }
    default: break;
    }
    return false;
}

}  // namespace quillet
