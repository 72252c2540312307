#pragma once

#include "app/billing/invoice_history/invoice_history_rules.h"
#include "app/core/records/invoice.h"
#include "app/core/rules/period_range.h"
#include "app/core/state/app_state.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

namespace quillet {

class MessageSink;

// The invoice history's fields and rules, without widgets. The period filters (year, month,
// week, custom range) are only ever set together by setHistoryFilters, which then fetches the
// period's documents; status chip, search text and collapsed days only filter what is held.
//
// With no period the source is the app state's newest documents. With a period it is the list
// fetched for it. That list is fetched again, quietly, whenever the app state notifies, so a
// document saved, paid, converted or deleted shows in it at once (the app state's own lists are
// reloaded on every change; the period list would otherwise go stale and offer actions on
// documents that no longer exist).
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

    const QSet<QString>& collapsedDays() const { return collapsedDays_; }
    bool isDayCollapsed(const QString& dayLabel) const { return collapsedDays_.contains(dayLabel); }
    void toggleDayCollapsed(const QString& dayLabel);

    std::optional<int> year() const { return year_; }
    std::optional<int> month() const { return month_; }
    std::optional<int> week() const { return week_; }
    const std::optional<CustomDayRange>& customRange() const { return customRange_; }
    bool hasPeriod() const { return year_.has_value() || customRange_.has_value(); }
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
    QString periodLabel() const { return historyPeriodLabel(customRange_, month_, week_, year_); }

    // The documents before filtering: the app state's list, the period list, or empty while the
    // first fetch of a period runs.
    const QList<Invoice>& source() const;
    // The source passed through the status chip and the search text, in its order. Worked out
    // once for each source list and filter: the list, the badge and the day cards share it.
    const QList<Invoice>& filteredInvoices() const;
    bool matchesHistoryFilter(const Invoice& invoice) const;

    // How many period fetches have been started (the view and tests watch it).
    int fetchCount() const { return fetchCount_; }

signals:
    // Any field changed; the view re-reads what it shows.
    void changed();

private:
    QCoro::Task<> fetchPeriod(bool refresh);
    void onAppChanged();

    QPointer<AppState> app_;
    MessageSink* messages_;
    QString statusFilter_ = QStringLiteral("all");
    QString searchText_;
    QSet<QString> collapsedDays_;
    std::optional<int> year_;
    std::optional<int> month_;
    std::optional<int> week_;
    std::optional<CustomDayRange> customRange_;
    bool loading_ = false;
    std::optional<QList<Invoice>> rangeInvoices_;
    std::optional<DateTimeRange> heldRange_;  // the period that rangeInvoices_ was fetched for
    // Only the newest fetch may set the period list; an earlier one that ends later is dropped.
    quint64 fetchGeneration_ = 0;
    int fetchCount_ = 0;
    // The last filtered list, with what it was worked out from: the source list (held, so that its
    // data cannot be freed and reused by another list) and the filters.
    struct Filtered {
        std::optional<QList<Invoice>> source;
        QString status;
        QString search;
        QList<Invoice> invoices;
    };
    mutable Filtered filtered_;
};

}  // namespace quillet
