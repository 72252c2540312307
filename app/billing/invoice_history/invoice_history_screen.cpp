#include "app/billing/invoice_history/invoice_history_screen.h"

#include "app/billing/invoice_history/invoice_history_day_card.h"
#include "app/billing/invoice_history/invoice_history_filter_bar.h"
#include "app/billing/invoice_history/invoice_history_prompts.h"
#include "app/billing/invoice_history/invoice_history_rules.h"
#include "app/billing/invoice_history/invoice_history_state.h"
#include "app/core/records/local_date_time.h"
#include "app/core/shell/glyph.h"
#include "app/core/shell/guarded_task.h"
#include "app/core/shell/scroll_growth.h"
#include "app/core/shell/theme.h"
#include "app/core/state/app_state.h"

#include <QEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QSet>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace quillet {

InvoiceHistoryScreen::InvoiceHistoryScreen(AppState& app, const PlatformServices& services,
                                           std::function<void()> onNewBill, QWidget* parent)
    : QWidget(parent),
      app_(app),
      services_(services),
      onNewBill_(std::move(onNewBill)),
      state_(new InvoiceHistoryState(app, services.messages, this)),
      actions_(app, services, this, onNewBill_) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    filterBar_ = new InvoiceHistoryFilterBar(*state_, services.messages, this);
    filterBar_->setObjectName(QStringLiteral("historyFilterBar"));
    auto* barHost = new QWidget(this);
    auto* barColumn = new QVBoxLayout(barHost);
    barColumn->setContentsMargins(18, 14, 18, 8);
    barColumn->addWidget(filterBar_);
    column->addWidget(barHost);

    body_ = new QStackedWidget(this);
    column->addWidget(body_, 1);

    scroll_ = new QScrollArea(body_);
    scroll_->setObjectName(QStringLiteral("historyScroll"));
    scroll_->setWidgetResizable(true);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    listHost_ = new QWidget;
    listColumn_ = new QVBoxLayout(listHost_);
    listColumn_->setContentsMargins(18, 6, 18, 84);
    listColumn_->setSpacing(12);
    listColumn_->addStretch(1);
    scroll_->setWidget(listHost_);
    body_->addWidget(scroll_);

    empty_ = new QWidget(body_);
    auto* emptyColumn = new QVBoxLayout(empty_);
    emptyColumn->setContentsMargins(24, 24, 24, 84);
    emptyColumn->setSpacing(14);
    emptyColumn->addStretch(1);
    emptyIcon_ = new QLabel(empty_);
    emptyIcon_->setAlignment(Qt::AlignCenter);
    emptyColumn->addWidget(emptyIcon_, 0, Qt::AlignHCenter);
    emptyText_ = new QLabel(empty_);
    emptyText_->setWordWrap(true);
    emptyText_->setAlignment(Qt::AlignCenter);
    setTextStyle(emptyText_, TextStyle::bodyMedium, true);
    emptyColumn->addWidget(emptyText_, 0, Qt::AlignHCenter);
    emptyNewBill_ = new QPushButton(empty_);
    emptyNewBill_->setObjectName(QStringLiteral("emptyNewBill"));
    setStyleRole(emptyNewBill_, "filled");
    emptyNewBill_->setCursor(Qt::PointingHandCursor);
    emptyColumn->addWidget(emptyNewBill_, 0, Qt::AlignHCenter);
    emptyColumn->addStretch(2);
    body_->addWidget(empty_);

    connect(emptyNewBill_, &QPushButton::clicked, this, [this] {
        if (onNewBill_) onNewBill_();
    });
    connect(state_, &InvoiceHistoryState::changed, this, &InvoiceHistoryScreen::showState);
    connect(filterBar_, &InvoiceHistoryFilterBar::pickRangeRequested, this,
            [this] { startGuarded(pickHistoryDateRange(), services_.messages); });
    growth_ = new ScrollGrowth(scroll_, kTilesPerStep, [this] { showList(); }, this);
    // Nothing is built until the page is first shown.
}

InvoiceHistoryScreen::~InvoiceHistoryScreen() = default;

void InvoiceHistoryScreen::runAction(HistoryTileAction action, const Invoice& shown) {
    // A copy: the tile that holds `shown` may be updated by what the action notifies.
    const Invoice invoice = shown;
    MessageSink* messages = services_.messages;
    // The ledger the tile's document was read in: a write from it lands in that ledger or nowhere.
    const quint64 ledger = state_->shownLedger().value_or(kUnknownLedger);
    switch (action) {
    case HistoryTileAction::convert: startGuarded(actions_.convertEstimateFromHistory(invoice, ledger), messages); break;
    case HistoryTileAction::recordPayment:
        startGuarded(actions_.recordPaymentFromHistory(invoice, ledger), messages);
        break;
    case HistoryTileAction::edit: actions_.editInvoiceFromHistory(invoice, ledger); break;
    case HistoryTileAction::download: startGuarded(actions_.downloadInvoiceFromHistory(invoice), messages); break;
    case HistoryTileAction::share: startGuarded(actions_.shareInvoiceFromHistory(invoice), messages); break;
    case HistoryTileAction::print: startGuarded(actions_.printInvoiceFromHistory(invoice, false), messages); break;
    case HistoryTileAction::printThermal:
        startGuarded(actions_.printInvoiceFromHistory(invoice, true), messages);
        break;
    case HistoryTileAction::remove: startGuarded(actions_.deleteInvoiceFromHistory(invoice, ledger), messages); break;
    }
}

QCoro::Task<> InvoiceHistoryScreen::pickHistoryDateRange() {
    const QPointer<InvoiceHistoryScreen> self(this);
    InvoiceHistoryPrompts* prompts = &DialogHistoryPrompts::instance();
    const QDate today = clock::now().date();
    const CustomDayRange initial =
        state_->period().customRange().value_or(CustomDayRange{QDate(today.year(), today.month(), 1), today});
    const QDate firstDay(2015, 1, 1);
    const QDate lastDay(today.year() + 2, 12, 31);
    auto ask = prompts->askDateRange(this, initial, firstDay, lastDay, app_.translator());
    const std::optional<CustomDayRange> picked = co_await ask;
    if (!self || !picked) co_return;
    auto apply = self->state_->applyPickedRange(*picked);
    co_await apply;
}

bool InvoiceHistoryScreen::isEmptyStateShown() const { return body_->currentWidget() == empty_; }

InvoiceHistoryTile* InvoiceHistoryScreen::tileFor(qint64 invoiceId) const {
    for (InvoiceHistoryDayCard* card : cards_)
        for (InvoiceHistoryTile* tile : card->tiles())
            if (tile->invoice().id == invoiceId) return tile;
    return nullptr;
}

int InvoiceHistoryScreen::builtTileCount() const {
    int n = 0;
    for (InvoiceHistoryDayCard* card : cards_) n += int(card->tiles().size());
    return n;
}

bool InvoiceHistoryScreen::isGrowing() const { return growth_->isGrowing(); }

void InvoiceHistoryScreen::showState() {
    // A hidden page only remembers that it is behind (a save at the counter does not wait for
    // its cards); showing it catches up.
    if (!isVisible()) {
        stale_ = true;
        return;
    }
    stale_ = false;
    applyLookIfChanged();
    const Translator tr = app_.translator();
    emptyText_->setText(tr.translate(QStringLiteral("cart_empty")));
    fitEmptyText();
    emptyNewBill_->setText(tr.newBill());
    filterBar_->showState();
    showList();
}

void InvoiceHistoryScreen::showList() {
    // Other filters list other documents: build from a first screenful again.
    growth_->resetFor(state_->statusFilter() + QLatin1Char('\n') + state_->searchText().trimmed().toLower() +
                      QLatin1Char('\n') + state_->periodLabel());
    const int tileBudget = growth_->budget();
    // The listing was worked out on the ledger's worker: only the tiles in reach are built here.
    body_->setCurrentWidget(state_->filteredInvoices().isEmpty() ? empty_ : static_cast<QWidget*>(scroll_));
    const QList<HistoryDayGroup> groups = state_->dayGroups();

    // The days in reach: each card costs one of the budget, each tile built one more.
    struct InReach {
        qsizetype group;
        bool collapsed;
        int limit;
    };
    QList<InReach> inReach;
    QSet<QString> labels;
    int used = 0;
    bool more = false;
    for (qsizetype g = 0; g < groups.size(); ++g) {
        const HistoryDayGroup& group = groups[g];
        if (used >= tileBudget) {
            more = true;
            break;
        }
        const bool collapsed = state_->isDayCollapsed(group.label);
        const int limit = std::max(1, tileBudget - used - 1);
        const int built = collapsed ? 0 : std::min<int>(limit, int(group.invoices.size()));
        if (!collapsed && group.invoices.size() > limit) more = true;
        used += 1 + built;
        inReach.append({g, collapsed, limit});
        labels.insert(group.label);
    }

    // A day that stays keeps its card; the others' cards are laid by for the days coming in.
    QHash<QString, InvoiceHistoryDayCard*> kept;
    for (InvoiceHistoryDayCard* card : std::as_const(cards_)) {
        if (labels.contains(card->dayLabel())) kept.insert(card->dayLabel(), card);
        else layBy(card);
    }
    QList<InvoiceHistoryDayCard*> next;
    for (const InReach& place : std::as_const(inReach)) {
        const HistoryDayGroup& group = groups[place.group];
        InvoiceHistoryDayCard* card = kept.take(group.label);
        if (!card && !laidBy_.isEmpty()) {
            card = laidBy_.takeFirst();
            card->applyLook();  // the theme may have changed while it was laid by
        }
        if (!card) {
            card = new InvoiceHistoryDayCard(listHost_);
            connect(card, &InvoiceHistoryDayCard::toggleRequested, state_, &InvoiceHistoryState::toggleDayCollapsed);
            connect(card, &InvoiceHistoryDayCard::actionRequested, this, &InvoiceHistoryScreen::runAction);
        }
        card->setGroup(group, place.collapsed, place.limit, app_);
        next.append(card);
    }
    // What is laid by stays within a few steps' tiles; the rest goes.
    int laidByCost = 0;
    for (qsizetype i = 0; i < laidBy_.size();) {
        laidByCost += 1 + laidBy_[i]->builtTileCount();
        if (laidByCost <= kLaidByTiles) {
            ++i;
            continue;
        }
        laidBy_.takeAt(i)->deleteLater();
    }
    for (int i = 0; i < next.size(); ++i) {
        if (listColumn_->indexOf(next[i]) != i) {
            listColumn_->removeWidget(next[i]);
            listColumn_->insertWidget(i, next[i]);
        }
        next[i]->show();
    }
    cards_ = next;
    growth_->setMoreToBuild(more);
}

void InvoiceHistoryScreen::layBy(InvoiceHistoryDayCard* card) {
    listColumn_->removeWidget(card);
    // A card with the focus in it goes (later: a tile of it may be emitting the click that led
    // here), so that the focus never lands on another document's button.
    const bool focused = holdsFocus(card);
    card->hide();
    if (focused) card->deleteLater();
    else laidBy_.append(card);
}

void InvoiceHistoryScreen::applyLookIfChanged() {
    const Theme& t = activeTheme();
    if (lookDark_ == int(t.dark)) return;
    lookDark_ = int(t.dark);
    emptyIcon_->setPixmap(glyphPixmap(Glyph::receipt, withOpacity(t.textSecondary, 0.55), 84, false, devicePixelRatioF()));
    emptyNewBill_->setIcon(glyphIcon(Glyph::add, t.filledButtonText, false, 20));
    for (InvoiceHistoryDayCard* card : std::as_const(cards_)) card->applyLook();
    filterBar_->showState();
}

void InvoiceHistoryScreen::fitEmptyText() {
    // A wrapped label placed by alignment is given its one-line height: size it for its lines
    // (once it has them: the page is resized before it is first shown and filled).
    if (emptyText_->text().isEmpty()) return;
    const int w = std::clamp(width() - 48, 200, 440);
    emptyText_->setFixedSize(w, emptyText_->heightForWidth(w));
}

void InvoiceHistoryScreen::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (stale_) showState();
}

void InvoiceHistoryScreen::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    fitEmptyText();
}

void InvoiceHistoryScreen::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // The root application may apply a new theme after this screen has already re-read the state.
    if ((event->type() == QEvent::StyleChange || event->type() == QEvent::PaletteChange) && !lookCheckQueued_) {
        lookCheckQueued_ = true;
        QTimer::singleShot(0, this, [this] {
            lookCheckQueued_ = false;
            if (isVisible()) applyLookIfChanged();
            else stale_ = true;
        });
    }
}

}  // namespace quillet
