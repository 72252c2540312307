#include "app/billing/invoice_history/invoice_history_state.h"

#include "app/core/records/local_date_time.h"
#include "app/core/shell/guarded_task.h"
#include "app/core/state/app_state.h"

#include <exception>
#include <utility>

namespace quillet {

namespace {
int currentYear() { return clock::now().date().year(); }

bool sameRange(const std::optional<DateTimeRange>& a, const std::optional<DateTimeRange>& b) {
    if (a.has_value() != b.has_value()) return false;
    return !a || (a->start == b->start && a->end == b->end);
}
}  // namespace

InvoiceHistoryState::InvoiceHistoryState(AppState& app, MessageSink* messages, QObject* parent)
    : QObject(parent), app_(&app), messages_(messages) {
    connect(&app, &AppState::changed, this, &InvoiceHistoryState::onAppChanged);
}

void InvoiceHistoryState::setStatusFilter(const QString& filter) {
    if (filter == statusFilter_ || !historyStatusFilters().contains(filter)) return;
    statusFilter_ = filter;
    emit changed();
}

void InvoiceHistoryState::setSearchText(const QString& text) {
    if (text == searchText_) return;
    searchText_ = text;
    emit changed();
}

void InvoiceHistoryState::toggleDayCollapsed(const QString& dayLabel) {
    if (!collapsedDays_.remove(dayLabel)) collapsedDays_.insert(dayLabel);
    emit changed();
}

QCoro::Task<> InvoiceHistoryState::setHistoryFilters(std::optional<int> year, std::optional<int> month,
                                                     std::optional<int> week,
                                                     std::optional<CustomDayRange> customRange) {
    if (customRange && customRange->second < customRange->first) std::swap(customRange->first, customRange->second);
    year_ = year;
    month_ = month;
    week_ = week;
    customRange_ = customRange;
    // The fetch announces the new filters itself (loading, or the dropped period list).
    auto reload = reloadHistoryRange();
    co_await reload;
}

QCoro::Task<> InvoiceHistoryState::reloadHistoryRange() {
    auto fetch = fetchPeriod(false);
    co_await fetch;
}

QCoro::Task<> InvoiceHistoryState::onHistoryYearChanged(std::optional<int> year) {
    const std::optional<int> month = year ? month_ : std::nullopt;
    const std::optional<int> week = (year && month_) ? week_ : std::nullopt;
    auto set = setHistoryFilters(year, month, week, std::nullopt);
    co_await set;
}

QCoro::Task<> InvoiceHistoryState::onHistoryMonthChanged(std::optional<int> month) {
    std::optional<int> year = year_;
    if (!year && month) year = currentYear();
    const std::optional<int> week = month ? week_ : std::nullopt;
    auto set = setHistoryFilters(year, month, week, std::nullopt);
    co_await set;
}

QCoro::Task<> InvoiceHistoryState::onHistoryWeekChanged(std::optional<int> week) {
    const std::optional<int> year = year_ ? year_ : std::optional<int>(currentYear());
    auto set = setHistoryFilters(year, month_, week, std::nullopt);
    co_await set;
}

QCoro::Task<> InvoiceHistoryState::applyPickedRange(CustomDayRange range) {
    auto set = setHistoryFilters(std::nullopt, std::nullopt, std::nullopt, range);
    co_await set;
}

QCoro::Task<> InvoiceHistoryState::fetchPeriod(bool refresh) {
    const quint64 generation = ++fetchGeneration_;
    const std::optional<DateTimeRange> range = periodToDateRange(customRange_, month_, week_, year_);
    if (!range) {
        rangeInvoices_.reset();
        heldRange_.reset();
        loading_ = false;
        emit changed();
        co_return;
    }
    QPointer<AppState> app = app_;
    if (!app) co_return;
    if (!refresh) {
        loading_ = true;
        emit changed();
    }
    ++fetchCount_;

    QPointer<InvoiceHistoryState> self(this);
    auto job = app->fetchInvoicesBetween(LocalDateTime(range->start), LocalDateTime(range->end));
    std::optional<QList<Invoice>> result;
    std::exception_ptr failure;
    try {
        result = co_await job;
    } catch (...) {
        failure = std::current_exception();
    }
    // A screen that went away, or a newer fetch, decides what is shown.
    if (!self || generation != self->fetchGeneration_) co_return;
    self->loading_ = false;
    if (failure) {
        // Keep a list only when it belongs to the period that is chosen now.
        if (!sameRange(self->heldRange_, range)) {
            self->rangeInvoices_.reset();
            self->heldRange_.reset();
        }
        emit self->changed();
        std::rethrow_exception(failure);
    }
    // The replaced list is freed on the ledger's worker, not here.
    if (app) app->worker().dispose(std::exchange(self->rangeInvoices_, std::move(result)));
    else self->rangeInvoices_ = std::move(*result);
    self->heldRange_ = range;
    emit self->changed();
}

void InvoiceHistoryState::onAppChanged() {
    emit changed();
    if (hasPeriod()) startGuarded(fetchPeriod(true), messages_);
}

const QList<Invoice>& InvoiceHistoryState::source() const {
    static const QList<Invoice> kNone;
    if (!hasPeriod()) return app_ ? app_->invoices() : kNone;
    return rangeInvoices_ ? *rangeInvoices_ : kNone;
}

bool InvoiceHistoryState::matchesHistoryFilter(const Invoice& invoice) const {
    return quillet::matchesHistoryFilter(invoice, statusFilter_, searchText_);
}

const QList<Invoice>& InvoiceHistoryState::filteredInvoices() const {
    // The held lists are replaced, never changed in place, so their data names them.
    const QList<Invoice>& from = source();
    if (filtered_.source && filtered_.source->constData() == from.constData() &&
        filtered_.source->size() == from.size() && filtered_.status == statusFilter_ && filtered_.search == searchText_)
        return filtered_.invoices;
    QList<Invoice> out;
    for (const Invoice& inv : from)
        if (matchesHistoryFilter(inv)) out.append(inv);
    // What is let go of is freed on the ledger's worker, not here.
    if (app_) {
        app_->worker().dispose(std::exchange(filtered_.invoices, std::move(out)));
        app_->worker().dispose(std::exchange(filtered_.source, from));
    } else {
        filtered_.invoices = std::move(out);
        filtered_.source = from;
    }
    filtered_.status = statusFilter_;
    filtered_.search = searchText_;
    return filtered_.invoices;
}

}  // namespace quillet
