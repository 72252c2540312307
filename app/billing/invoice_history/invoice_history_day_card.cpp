/*
 * Shows one day of the invoice history: a clickable header with the day's label, document count
 * and sales total, above the tiles of that day's documents. A header click emits toggleRequested
 * with the label, and the card's owner decides whether it collapses. setGroup then rebuilds the
 * body, keeping tiles by document id, reusing spare ones, parking a few in an idle pool and
 * deleting the rest later. A tile's action request is emitted again together with the document
 * that tile shows at that moment. Theme colours are reapplied only when the theme's dark flag
 * changes.
 */
#include "app/billing/invoice_history/invoice_history_day_card.h"

#include "app/billing/invoice_history/invoice_history_icons.h"
#include "app/core/shell/elided_label.h"
#include "app/core/shell/glyph.h"
#include "app/core/shell/theme.h"
#include "app/core/state/app_state.h"

#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QPainter>
#include <QSet>
#include <QVBoxLayout>

#include <utility>

namespace quillet {

InvoiceHistoryDayHeader::InvoiceHistoryDayHeader(QWidget* parent) : QAbstractButton(parent) {
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(14, 12, 16, 12);
    row->setSpacing(8);
    arrow_ = new QLabel(this);
    arrow_->setFixedSize(20, 20);
    day_ = new ElidedLabel(this);
    day_->setObjectName(QStringLiteral("dayName"));
    day_->setFont(appFont(15, 700));
    count_ = new QLabel(this);
    count_->setObjectName(QStringLiteral("dayCount"));
    count_->setFont(appFont(11.5, 700));
    count_->setAlignment(Qt::AlignCenter);
    total_ = new QLabel(this);
    total_->setObjectName(QStringLiteral("dayTotal"));
    total_->setFont(appFont(14.5, 700));
    total_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    row->addWidget(arrow_);
    row->addWidget(day_, 1);
    row->addWidget(count_);
    row->addSpacing(8);
    row->addWidget(total_);
    // The labels let clicks through to the header.
    for (QWidget* w : {static_cast<QWidget*>(arrow_), static_cast<QWidget*>(day_), static_cast<QWidget*>(count_),
                       static_cast<QWidget*>(total_)})
        w->setAttribute(Qt::WA_TransparentForMouseEvents);
    applyLook();
}

void InvoiceHistoryDayHeader::setDay(const QString& label, int count, const QString& salesTotal, bool collapsed) {
    setAccessibleName(label);  // the day it opens and closes, for screen readers
    day_->setFullText(label);
    count_->setText(QString::number(count));
    total_->setText(salesTotal);
    // The look is rebuilt only on a new collapsed state or on the first call (the arrow pixmap is
    // still null); setting lookDark_ to -1 gets past applyLook's theme check.
    if (collapsed != collapsed_ || arrow_->pixmap().isNull()) {
        collapsed_ = collapsed;
        lookDark_ = -1;
        applyLook();
    }
}

void InvoiceHistoryDayHeader::applyLook() {
    const Theme& t = activeTheme();
    // Nothing is redone while the theme's darkness is unchanged.
    if (lookDark_ == int(t.dark)) return;
    lookDark_ = int(t.dark);
    // The collapsed state uses a right chevron from the history icons, and the open state a down
    // chevron from the common glyphs.
    arrow_->setPixmap(collapsed_ ? historyIconPixmap(HistoryIcon::chevronRight, t.textSecondary, 20, devicePixelRatioF())
                                 : glyphPixmap(Glyph::chevronDown, t.textSecondary, 20, false, devicePixelRatioF()));
    const QColor accent = t.dark ? t.secondary : t.primary;
    count_->setStyleSheet(QStringLiteral("QLabel { background-color: %1; color: %2; border-radius: 9px;"
                                         " padding: 1px 8px; }")
                              .arg(withOpacity(accent, t.dark ? 0.18 : 0.10).name(QColor::HexArgb),
                                   (t.dark ? t.secondary : colors::navy).name()));
    total_->setStyleSheet(QStringLiteral("QLabel { color: %1; }").arg((t.dark ? t.text : colors::navy).name()));
}

// The width hint is a fixed 200 because the Expanding policy widens the header anyway; the height
// follows the row layout.
QSize InvoiceHistoryDayHeader::sizeHint() const { return {200, layout()->sizeHint().height()}; }

void InvoiceHistoryDayHeader::paintEvent(QPaintEvent*) {
    const Theme& t = activeTheme();
    // Nothing is painted at rest: hover gives a faint fill, and focus adds a 1.5-pixel border.
    if (!underMouse() && !hasFocus()) return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(hasFocus() ? QPen(t.focusBorder, 1.5) : Qt::NoPen);
    p.setBrush(withOpacity(t.dark ? QColor(Qt::white) : colors::navy, t.dark ? 0.05 : 0.03));
    // The 1.5-pixel inset keeps the antialiased border inside the widget.
    p.drawRoundedRect(QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5), 14, 14);
}

InvoiceHistoryDayCard::InvoiceHistoryDayCard(QWidget* parent) : QFrame(parent) {
    setStyleRole(this, "card");
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(1, 1, 1, 1);
    column->setSpacing(0);
    header_ = new InvoiceHistoryDayHeader(this);
    header_->setObjectName(QStringLiteral("dayHeader"));
    column->addWidget(header_);
    body_ = new QVBoxLayout;
    body_->setContentsMargins(0, 0, 0, 4);
    body_->setSpacing(0);
    column->addLayout(body_);
    // The card sends only its label; the receiver maps it back to the day.
    connect(header_, &QAbstractButton::clicked, this, [this] { emit toggleRequested(label_); });
}

// True when the focused widget of this widget's window is the widget itself or one of its
// descendants.
bool holdsFocus(const QWidget* widget) {
    const QWidget* focus = widget->window()->focusWidget();
    return focus && (focus == widget || widget->isAncestorOf(focus));
}

void InvoiceHistoryDayCard::setGroup(const HistoryDayGroup& group, bool collapsed, int tileLimit,
                                     const AppState& app) {
    label_ = group.label;
    header_->setDay(group.label, int(group.invoices.size()), app.formatMoney(group.salesTotal), collapsed);

    // Example: 25 documents with a limit of 10 give 10 tiles; a collapsed day gives none.
    const int shown = collapsed ? 0 : std::min<int>(tileLimit, int(group.invoices.size()));
    // Documents without an id never enter this set, so they always take a free or new tile.
    QSet<qint64> listed;
    for (int i = 0; i < shown; ++i)
        if (const std::optional<qint64>& id = group.invoices[i].id) listed.insert(*id);
    // A document shown keeps its tile. A tile whose document is no longer shown here takes one
    // that has none (a new period or search fills the card without building tiles), unless the
    // focus is in it: that one goes, as the focus must not land on another document's button.
    QHash<qint64, InvoiceHistoryTile*> own;
    // Idle tiles come first in `free` and are handed out first; released tiles join after them.
    QList<InvoiceHistoryTile*> free = std::exchange(idle_, {});
    QList<InvoiceHistoryTile*> gone;
    for (InvoiceHistoryTile* tile : std::as_const(tiles_)) {
        const std::optional<qint64>& id = tile->invoice().id;
        // The `own` check covers a repeated id: only the first tile keeps the document, and any
        // further tile is released.
        if (id && listed.contains(*id) && !own.contains(*id)) own.insert(*id, tile);
        else if (holdsFocus(tile)) gone.append(tile);
        else free.append(tile);
    }
    QList<InvoiceHistoryTile*> next;
    for (int i = 0; i < shown; ++i) {
        const Invoice& inv = group.invoices[i];
        // take() removes the entry, so no tile is handed to two documents.
        InvoiceHistoryTile* tile = inv.id ? own.take(*inv.id) : nullptr;
        if (!tile) tile = free.isEmpty() ? newTile() : free.takeFirst();
        tile->setInvoice(inv, app);
        next.append(tile);
    }
    // Tiles left over wait hidden for the card's next documents (the list grows as it is
    // scrolled), a few steps' worth; the rest go later: one may be emitting the click that led here.
    for (InvoiceHistoryTile* tile : std::as_const(free)) {
        // At most kIdleTiles tiles are kept hidden; any tile beyond that is deleted with the
        // others.
        if (idle_.size() < kIdleTiles) {
            body_->removeWidget(tile);
            tile->hide();
            idle_.append(tile);
        } else {
            gone.append(tile);
        }
    }
    for (InvoiceHistoryTile* tile : std::as_const(gone)) {
        body_->removeWidget(tile);
        tile->hide();
        tile->deleteLater();
    }
    for (int i = 0; i < next.size(); ++i) {
        // Only tiles out of place are moved, and each index is checked after the earlier moves.
        // show() follows because reused idle tiles were hidden.
        if (body_->indexOf(next[i]) != i) {
            body_->removeWidget(next[i]);
            body_->insertWidget(i, next[i]);
        }
        next[i]->show();
    }
    tiles_ = next;
}

InvoiceHistoryTile* InvoiceHistoryDayCard::newTile() {
    auto* tile = new InvoiceHistoryTile(this);
    connect(tile, &InvoiceHistoryTile::actionRequested, this,
            [this, tile](HistoryTileAction action) { emit actionRequested(action, tile->invoice()); });
    return tile;
}

void InvoiceHistoryDayCard::applyLook() {
    header_->applyLook();
    // Only the visible tiles are restyled; idle tiles keep the look they had.
    for (InvoiceHistoryTile* tile : std::as_const(tiles_)) tile->applyLook();
}

}  // namespace quillet
