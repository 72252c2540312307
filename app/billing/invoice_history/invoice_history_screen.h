#pragma once

#include "app/billing/invoice_history/invoice_history_actions.h"
#include "app/billing/invoice_history/invoice_history_tile.h"
#include "app/core/shell/platform_services.h"

#include <QHash>
#include <QList>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>

class QLabel;
class QPushButton;
class QScrollArea;
class QStackedWidget;
class QVBoxLayout;

namespace quillet {

class AppState;
class InvoiceHistoryDayCard;
class InvoiceHistoryFilterBar;
class InvoiceHistoryState;
class ScrollGrowth;

// Page 2 of the shell: every document of the ledger grouped by day, newest first, under the
// filter bar. A thin view over InvoiceHistoryState: on every change of the state (and so of the
// app state) it updates its cards and tiles in place, keeping the scroll position, focus and the
// typed search text.
//
// The list builds tiles as they are scrolled to (ScrollGrowth: a first screenful and more near
// the bottom), so five thousand documents do not become fifty thousand widgets at once. It grows
// by a dozen tiles per turn of the event loop, so that a new period or search never holds the
// window for the whole first screenful at once. A hidden page does no widget work on a change
// and catches up when shown.
class InvoiceHistoryScreen : public QWidget {
    Q_OBJECT
public:
    static constexpr int kTilesPerStep = 12;
    // How many tiles (a card counting as one) the cards of days no longer listed may keep for
    // the days that come in: a new period or search then fills a screenful without building.
    static constexpr int kLaidByTiles = 4 * kTilesPerStep;

    // `onNewBill` selects the bill page (the empty state's button and the edit action use it).
    InvoiceHistoryScreen(AppState& app, const PlatformServices& services, std::function<void()> onNewBill,
                         QWidget* parent = nullptr);
    ~InvoiceHistoryScreen() override;

    InvoiceHistoryState& state() { return *state_; }

    // Starts a tile's action for a document, through the guarded task helper.
    void runAction(HistoryTileAction action, const Invoice& invoice);
    // Opens the custom-dates picker; a picked range becomes the period.
    QCoro::Task<> pickHistoryDateRange();

    bool isEmptyStateShown() const;
    // The day cards in the order shown, and the tile of a document when it is built.
    QList<InvoiceHistoryDayCard*> dayCards() const { return cards_; }
    InvoiceHistoryTile* tileFor(qint64 invoiceId) const;
    int builtTileCount() const;
    // More tiles are on their way in a later turn (the list is not yet filled to below the view).
    bool isGrowing() const;

    QSize minimumSizeHint() const override { return {340, 320}; }

protected:
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void showState();
    void showList();
    // Takes a card of a day no longer in reach out of the list, hidden, to be given to another.
    void layBy(InvoiceHistoryDayCard* card);
    void applyLookIfChanged();
    void fitEmptyText();

    AppState& app_;
    PlatformServices services_;
    std::function<void()> onNewBill_;
    InvoiceHistoryState* state_;
    InvoiceHistoryActions actions_;
    InvoiceHistoryFilterBar* filterBar_;
    QStackedWidget* body_;
    QScrollArea* scroll_;
    QWidget* listHost_;
    QVBoxLayout* listColumn_;
    QWidget* empty_;
    QLabel* emptyIcon_;
    QLabel* emptyText_;
    QPushButton* emptyNewBill_;
    QList<InvoiceHistoryDayCard*> cards_;
    QList<InvoiceHistoryDayCard*> laidBy_;  // cards of days no longer in reach: hidden, out of the list
    ScrollGrowth* growth_;
    bool stale_ = true;  // changed while hidden: shown again when shown
    int lookDark_ = -1;
    bool lookCheckQueued_ = false;
};

}  // namespace quillet
