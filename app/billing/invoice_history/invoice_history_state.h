#pragma once

#include "app/billing/invoice_history/invoice_history_rules.h"
#include "app/core/records/invoice.h"
#include "app/core/rules/period_choice.h"
#include "app/core/state/app_state.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QFuture>
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

namespace quillet {

class MessageSink;

// The invoice history's fields and rules, without widgets. The period (year, month, week, custom
// range: a PeriodChoice, whose rules the reports share) is only ever replaced whole, then the
// period's documents are fetched; status chip, search text and collapsed days only filter what
// is held.
//
// With no period the source is the app state's newest documents. With a period it is the list
// fetched for it. That list is fetched again, quietly, whenever the app state notifies, so a
// document saved, paid, converted or deleted shows in it once the fetch lands (the app state's own
// lists are reloaded on every change; the period list would otherwise go stale and offer actions
// on documents that no longer exist).
//
// What the list shows (the documents passing the chip and the search, their day groups, the
// badge) is worked out on the ledger's worker, never on this thread: a new source or filter sends
// one job over the held source, and the listing it gives replaces the shown one (a later job's
// listing wins; an earlier one that ends later is dropped). A period's listing comes with its
// fetch, in the same state update.
class InvoiceHistoryState : public QObject {
    Q_OBJECT
public:
    // `messages` receives the error of a failed fetch (may be null).
    explicit InvoiceHistoryState(AppState& app, MessageSink* messages = nullptr, QObject* parent = nullptr);

    AppState& app() const { return *app_; }

    const QString& statusFilter() const { return statusFilter_; }
    void setStatusFilter(const QString& filter);
    const QString& searchText() const { return searchText_; }
    void setSearchText(const QString& text);

    bool isDayCollapsed(const QString& dayLabel) const { return collapsedDays_.contains(dayLabel); }
    void toggleDayCollapsed(const QString& dayLabel);

    const PeriodChoice& period() const { return period_; }
    bool loading() const { return loading_; }
    const std::optional<QList<Invoice>>& rangeInvoices() const { return rangeInvoices_; }

    // Sets all four period filters at once (a missing one is none), then fetches the period.
    // A custom range given with its days reversed is put in order.
    QCoro::Task<> setHistoryFilters(std::optional<int> year = std::nullopt, std::optional<int> month = std::nullopt,
                                    std::optional<int> week = std::nullopt,
                                    std::optional<CustomDayRange> customRange = std::nullopt);
    // Fetches the documents of the chosen period (or drops the period list when there is none).
    QCoro::Task<> reloadHistoryRange();

    // The drop-downs' handlers. A month or week chosen without a year takes the current year.
    QCoro::Task<> onHistoryYearChanged(std::optional<int> year);
    QCoro::Task<> onHistoryMonthChanged(std::optional<int> month);
    QCoro::Task<> onHistoryWeekChanged(std::optional<int> week);
    // A range picked in the date-range picker: the custom range alone.
    QCoro::Task<> applyPickedRange(CustomDayRange range);

    // The period text of the current filters.
    QString periodLabel() const { return period_.label(); }

    // The documents before filtering: the app state's list, the period list, or empty while the
    // first fetch of a period runs.
    const QList<Invoice>& source() const;
    // The listing shown: the source passed through the status chip and the search text, in its
    // order, grouped by day, and its badge. It follows the source and the filters one worker job
    // later (at once for an empty source).
    const QList<Invoice>& filteredInvoices() const { return listing_.invoices; }
    const QList<HistoryDayGroup>& dayGroups() const { return listing_.groups; }
    const HistoryBadge& badge() const { return listing_.badge; }
    // The listing is worked out from the current source and filters, and no fetch of the period
    // (a first one or a refresh after a ledger change) is on its way.
    bool listingCurrent() const;
    // Resolves once listingCurrent() holds (or the state is gone).
    QCoro::Task<> listingSettled();

    // The ledger generation (LedgerWorker::generation) that the shown listing's documents were
    // read in; the tiles' actions carry it, so that none lands on another ledger's document of
    // the same id. None while it is not known (a fetch that a replacement overtook).
    std::optional<quint64> shownLedger() const;

    // How many period fetches have been started (the view and tests watch it).
    int fetchCount() const { return fetchCount_; }

signals:
    // Any field changed; the view re-reads what it shows.
    void changed();

private:
    // What a listing is worked out from. The source is held, so that its data cannot be freed and
    // reused by another list while it names the listing.
    struct ListedFrom {
        QList<Invoice> source;
        QString status;
        QString search;
        std::optional<quint64> ledger;  // the source's ledger generation
    };
    std::optional<quint64> sourceLedger() const;
    bool isCurrent(const ListedFrom& from) const;
    QCoro::Task<> choosePeriod(PeriodChoice period);
    QCoro::Task<> fetchPeriod(bool refresh);
    void onAppChanged();
    // Starts the listing of the current source and filters, unless it is shown or on its way.
    void relist();
    QCoro::Task<> runListing(ListedFrom from, quint64 generation);
    QFuture<HistoryListing> listOnWorker(AppState& app, const ListedFrom& from) const;
    void storeListing(ListedFrom from, HistoryListing listing);

    QPointer<AppState> app_;
    MessageSink* messages_;
    QString statusFilter_ = QStringLiteral("all");
    QString searchText_;
    QSet<QString> collapsedDays_;
    PeriodChoice period_;
    bool loading_ = false;
    bool fetchRunning_ = false;
    std::optional<QList<Invoice>> rangeInvoices_;
    std::optional<DateTimeRange> heldRange_;  // the period that rangeInvoices_ was fetched for
    std::optional<quint64> rangeLedger_;      // the ledger generation it was read in
    // Only the newest fetch may set the period list; an earlier one that ends later is dropped.
    quint64 fetchGeneration_ = 0;
    int fetchCount_ = 0;
    HistoryListing listing_;
    std::optional<ListedFrom> listedFrom_;  // what listing_ was worked out from
    std::optional<ListedFrom> sentListing_;  // what the listing job on its way works out
    quint64 listGeneration_ = 0;
};

}  // namespace quillet
