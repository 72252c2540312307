#include "app/billing/invoice_history/invoice_history_state.h"

#include "app/core/records/local_date_time.h"
#include "app/core/shell/guarded_task.h"
#include "app/core/state/app_state.h"

#include <qcoro/qcorofuture.h>
#include <qcoro/qcorosignal.h>

#include <exception>
#include <utility>

namespace quillet {

namespace {
bool sameRange(const std::optional<DateTimeRange>& a, const std::optional<DateTimeRange>& b) {
    if (a.has_value() != b.has_value()) return false;
    return !a || (a->start == b->start && a->end == b->end);
}
}  // namespace

InvoiceHistoryState::InvoiceHistoryState(AppState& app, MessageSink* messages, QObject* parent)
    : QObject(parent), app_(&app), messages_(messages) {
    connect(&app, &AppState::changed, this, &InvoiceHistoryState::onAppChanged);
    relist();
}

void InvoiceHistoryState::setStatusFilter(const QString& filter) {
    if (filter == statusFilter_ || !historyStatusFilters().contains(filter)) return;
    statusFilter_ = filter;
    relist();
    emit changed();
}

void InvoiceHistoryState::setSearchText(const QString& text) {
    if (text == searchText_) return;
    searchText_ = text;
    relist();
    emit changed();
}

void InvoiceHistoryState::toggleDayCollapsed(const QString& dayLabel) {
    if (!collapsedDays_.remove(dayLabel)) collapsedDays_.insert(dayLabel);
    emit changed();
}

QCoro::Task<> InvoiceHistoryState::setHistoryFilters(std::optional<int> year, std::optional<int> month,
                                                     std::optional<int> week,
                                                     std::optional<CustomDayRange> customRange) {
    auto set = choosePeriod(PeriodChoice(year, month, week, customRange));
    co_await set;
}

QCoro::Task<> InvoiceHistoryState::choosePeriod(PeriodChoice period) {
    period_ = period;
    // The fetch announces the new filters itself (loading, or the dropped period list).
    auto reload = reloadHistoryRange();
    co_await reload;
}

QCoro::Task<> InvoiceHistoryState::reloadHistoryRange() {
    auto fetch = fetchPeriod(false);
    co_await fetch;
}

QCoro::Task<> InvoiceHistoryState::onHistoryYearChanged(std::optional<int> year) {
    auto set = choosePeriod(period_.withYear(year));
    co_await set;
}

QCoro::Task<> InvoiceHistoryState::onHistoryMonthChanged(std::optional<int> month) {
    auto set = choosePeriod(period_.withMonth(month));
    co_await set;
}

QCoro::Task<> InvoiceHistoryState::onHistoryWeekChanged(std::optional<int> week) {
    auto set = choosePeriod(period_.withWeek(week));
    co_await set;
}

QCoro::Task<> InvoiceHistoryState::applyPickedRange(CustomDayRange range) {
    auto set = choosePeriod(PeriodChoice::days(range));
    co_await set;
}

QCoro::Task<> InvoiceHistoryState::fetchPeriod(bool refresh) {
    const quint64 generation = ++fetchGeneration_;
    const std::optional<DateTimeRange> range = period_.dateRange();
    if (!range) {
        rangeInvoices_.reset();
        heldRange_.reset();
        loading_ = false;
        fetchRunning_ = false;
        relist();
        emit changed();
        co_return;
    }
    QPointer<AppState> app = app_;
    if (!app) co_return;
    if (!refresh) {
        loading_ = true;
        relist();  // a first period's source is empty until its fetch lands
        emit changed();
    }
    ++fetchCount_;
    fetchRunning_ = true;

    QPointer<InvoiceHistoryState> self(this);
    // A replacement that commits while the fetch waits leaves its ledger unknown.
    const quint64 ledgerAtStart = app->worker().generation();
    auto job = app->fetchInvoicesBetween(LocalDateTime(range->start), LocalDateTime(range->end));
    std::optional<ListedFrom> from;
    std::optional<HistoryListing> listing;
    std::exception_ptr failure;
    try {
        QList<Invoice> fetched = co_await job;
        // The fetched list and its listing are taken in together.
        if (self && app && generation == self->fetchGeneration_) {
            std::optional<quint64> ledger;
            if (app->worker().generation() == ledgerAtStart) ledger = ledgerAtStart;
            from = ListedFrom{std::move(fetched), self->statusFilter_, self->searchText_, ledger};
            auto list = self->listOnWorker(*app, *from);
            listing = co_await list;
        }
    } catch (...) {
        failure = std::current_exception();
    }
    // A screen that went away, or a newer fetch, decides what is shown.
    if (!self || generation != self->fetchGeneration_) co_return;
    self->loading_ = false;
    self->fetchRunning_ = false;
    if (failure) {
        // Keep a list only when it belongs to the period that is chosen now.
        if (!sameRange(self->heldRange_, range)) {
            self->rangeInvoices_.reset();
            self->heldRange_.reset();
            self->rangeLedger_.reset();
        }
        self->relist();
        emit self->changed();
        std::rethrow_exception(failure);
    }
    if (!from) co_return;
    // The replaced list is freed on the ledger's worker, not here.
    if (app) app->worker().dispose(std::exchange(self->rangeInvoices_, from->source));
    else self->rangeInvoices_ = from->source;
    self->heldRange_ = range;
    self->rangeLedger_ = from->ledger;
    self->storeListing(std::move(*from), std::move(*listing));
    // The filters may have changed while the listing was worked out.
    self->relist();
}

void InvoiceHistoryState::onAppChanged() {
    emit changed();
    if (period_.hasPeriod()) startGuarded(fetchPeriod(true), messages_);
    else relist();
}

const QList<Invoice>& InvoiceHistoryState::source() const {
    static const QList<Invoice> kNone;
    if (!period_.hasPeriod()) return app_ ? app_->invoices() : kNone;
    return rangeInvoices_ ? *rangeInvoices_ : kNone;
}

bool InvoiceHistoryState::isCurrent(const ListedFrom& from) const {
    // The held lists are replaced, never changed in place, so their data names them.
    const QList<Invoice>& now = source();
    return from.source.constData() == now.constData() && from.source.size() == now.size() &&
           from.status == statusFilter_ && from.search == searchText_ && from.ledger == sourceLedger();
}

std::optional<quint64> InvoiceHistoryState::sourceLedger() const {
    if (!period_.hasPeriod()) return app_ ? std::optional<quint64>(app_->ledgerGeneration()) : std::nullopt;
    return rangeLedger_;
}

std::optional<quint64> InvoiceHistoryState::shownLedger() const {
    return listedFrom_ ? listedFrom_->ledger : std::nullopt;
}

bool InvoiceHistoryState::listingCurrent() const {
    return !fetchRunning_ && !sentListing_ && listedFrom_ && isCurrent(*listedFrom_);
}

QCoro::Task<> InvoiceHistoryState::listingSettled() {
    QPointer<InvoiceHistoryState> self(this);
    while (self && !self->listingCurrent()) co_await qCoro(self.data(), &InvoiceHistoryState::changed);
}

void InvoiceHistoryState::relist() {
    if (listedFrom_ && isCurrent(*listedFrom_)) {
        // Back to what is shown (a search typed and taken back): a job on its way is dropped.
        if (sentListing_) {
            ++listGeneration_;
            sentListing_.reset();
        }
        return;
    }
    if (sentListing_ && isCurrent(*sentListing_)) return;
    ListedFrom from{source(), statusFilter_, searchText_, sourceLedger()};
    const quint64 generation = ++listGeneration_;
    if (from.source.isEmpty() || !app_) {
        sentListing_.reset();
        HistoryListing listing;
        if (!from.source.isEmpty()) listing = listHistory(from.source, from.status, from.search);
        storeListing(std::move(from), std::move(listing));
        return;
    }
    sentListing_ = from;
    startGuarded(runListing(std::move(from), generation), messages_);
}

QFuture<HistoryListing> InvoiceHistoryState::listOnWorker(AppState& app, const ListedFrom& from) const {
    // On the read lane, behind the reloads and fetches sent before it: a save still goes first.
    return app.worker().read([source = from.source, status = from.status, search = from.search](LedgerRepository&) {
        return listHistory(source, status, search);
    });
}

QCoro::Task<> InvoiceHistoryState::runListing(ListedFrom from, quint64 generation) {
    QPointer<InvoiceHistoryState> self(this);
    QPointer<AppState> app = app_;
    if (!app) co_return;
    auto job = listOnWorker(*app, from);
    std::optional<HistoryListing> listing;
    try {
        listing = co_await job;
    } catch (...) {
        if (self && generation == self->listGeneration_) self->sentListing_.reset();
        throw;
    }
    if (!self || generation != self->listGeneration_) {
        if (app) app->worker().dispose(std::move(*listing));
        co_return;
    }
    self->storeListing(std::move(from), std::move(*listing));
}

void InvoiceHistoryState::storeListing(ListedFrom from, HistoryListing listing) {
    ++listGeneration_;  // a job on its way for older inputs is dropped
    sentListing_.reset();
    // What is let go of is freed on the ledger's worker, not here.
    if (app_) {
        app_->worker().dispose(std::exchange(listing_, std::move(listing)));
        app_->worker().dispose(std::exchange(listedFrom_, std::move(from)));
    } else {
        listing_ = std::move(listing);
        listedFrom_ = std::move(from);
    }
    emit changed();
}

}  // namespace quillet
