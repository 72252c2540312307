#include "app/backoffice/reports/reports_screen_state.h"

#include "app/core/records/local_date_time.h"
#include "app/core/shell/guarded_task.h"
#include "app/core/shell/record_dialogs.h"
#include "app/core/state/app_state.h"

#include <qcoro/qcorofuture.h>

#include <exception>
#include <utility>
#include <stdexcept>

namespace quillet {

namespace {
bool samePeriod(const std::optional<DateTimeRange>& a, const std::optional<DateTimeRange>& b) {
    if (a.has_value() != b.has_value()) return false;
    return !a || (a->start == b->start && a->end == b->end);
}
}  // namespace

ReportsScreenState::ReportsScreenState(AppState& app, MessageSink* messages, QObject* parent)
    : QObject(parent), app_(&app), messages_(messages) {
    connect(&app, &AppState::changed, this, &ReportsScreenState::onAppChanged);
}

void ReportsScreenState::toggleShowRows() {
    showRows_ = !showRows_;
    emit changed();
}

TodayFigures ReportsScreenState::todayFigures() const {
    static const QList<Invoice> kNone;
    return computeTodayFigures(app_ ? app_->invoices() : kNone, clock::now().date());
}

QCoro::Task<> ReportsScreenState::setReportFilters(std::optional<int> year, std::optional<int> month,
                                                   std::optional<int> week, std::optional<CustomDayRange> customRange) {
    auto set = choosePeriod(PeriodChoice(year, month, week, customRange));
    co_await set;
}

QCoro::Task<> ReportsScreenState::choosePeriod(PeriodChoice period) {
    period_ = period;
    auto reload = reloadReportPeriod();
    co_await reload;
}

QCoro::Task<> ReportsScreenState::reloadReportPeriod() {
    auto fetch = fetchPeriod(false);
    co_await fetch;
}

QCoro::Task<> ReportsScreenState::onYearChosen(std::optional<int> year) {
    auto set = choosePeriod(period_.withYear(year));
    co_await set;
}

QCoro::Task<> ReportsScreenState::onMonthChosen(std::optional<int> month) {
    auto set = choosePeriod(period_.withMonth(month));
    co_await set;
}

QCoro::Task<> ReportsScreenState::onWeekChosen(std::optional<int> week) {
    auto set = choosePeriod(period_.withWeek(week));
    co_await set;
}

QCoro::Task<> ReportsScreenState::applyPickedRange(CustomDayRange range) {
    auto set = choosePeriod(PeriodChoice::days(range));
    co_await set;
}

void ReportsScreenState::setShown(bool shown) {
    shown_ = shown;
    if (shown && !period_.hasPeriod() && stale_) startGuarded(fetchPeriod(heldPeriod_.has_value()), messages_);
}

QCoro::Task<> ReportsScreenState::fetchPeriod(bool refresh) {
    const quint64 generation = ++fetchGeneration_;
    const std::optional<DateTimeRange> range = period_.dateRange();
    QPointer<AppState> app = app_;
    if (!app) co_return;
    if (!range) stale_ = false;
    if (!refresh) {
        // Figures of another period never show under this period's label.
        if (!heldPeriod_ || !samePeriod(*heldPeriod_, range)) {
            // Freed on the ledger's worker: a year of documents takes a while to let go of.
            app->worker().dispose(std::exchange(invoices_, {}));
            app->worker().dispose(std::exchange(expenses_, {}));
            app->worker().dispose(std::exchange(sales_, {}));
            figures_ = {};
            heldPeriod_.reset();
            periodLedger_.reset();
        }
        loading_ = true;
        emit changed();
    }
    ++fetchCount_;

    QPointer<ReportsScreenState> self(this);
    std::optional<LocalDateTime> start, end;
    if (range) {
        start = LocalDateTime(range->start);
        end = LocalDateTime(range->end);
    }
    // The reads, the sales and the figures are one job on the ledger's worker: this thread only
    // takes the finished lists in (and hands the replaced ones back to be freed there).
    struct Digest {
        QList<Invoice> documents;
        QList<Expense> expenses;
        PeriodSales sales;
        ReportFigures figures;
    };
    // A replacement that commits while the read waits leaves its ledger unknown.
    const quint64 ledgerAtStart = app->worker().generation();
    auto job = app->digestPeriod(start, end, [](QList<Invoice> documents, QList<Expense> expenses) {
        Digest d;
        d.sales = PeriodSales(documents);
        d.figures = computeReportFigures(documents, expenses);
        d.documents = std::move(documents);
        d.expenses = std::move(expenses);
        return d;
    });
    std::optional<Digest> got;
    std::exception_ptr failure;
    try {
        got = co_await job;
    } catch (...) {
        failure = std::current_exception();
    }
    // A page that went away, or a newer read, decides what is shown.
    if (!self || generation != self->fetchGeneration_) co_return;
    self->loading_ = false;
    if (failure) {
        if (!range) self->stale_ = true;
        emit self->changed();
        std::rethrow_exception(failure);
    }
    self->figures_ = got->figures;
    if (app) {
        LedgerWorker& worker = app->worker();
        worker.dispose(std::exchange(self->invoices_, std::move(got->documents)));
        worker.dispose(std::exchange(self->expenses_, std::move(got->expenses)));
        worker.dispose(std::exchange(self->sales_, std::move(got->sales)));
    }
    self->withLines_ = range.has_value();
    self->heldPeriod_ = range;
    self->periodLedger_.reset();
    if (app && app->worker().generation() == ledgerAtStart) self->periodLedger_ = ledgerAtStart;
    emit self->changed();
}

void ReportsScreenState::onAppChanged() {
    // The today card follows the app state at once; the period's lists are read again.
    stale_ = true;
    emit changed();
    if (period_.hasPeriod() || shown_) startGuarded(fetchPeriod(true), messages_);
}

QCoro::Task<Invoice> ReportsScreenState::invoiceWithLines(Invoice invoice) {
    QPointer<AppState> app = app_;
    if (withLines_ || !invoice.id || !app) co_return invoice;
    for (const Invoice& held : app->invoices())
        if (held.id == invoice.id) co_return held;
    // Older than the held documents: read its days (a day either side, whatever the stored text's zone).
    const QDate day = invoice.issueDate.date();
    const RecordHold hold;
    auto read = app->fetchInvoicesBetween(LocalDateTime::fromDate(day.addDays(-1)), LocalDateTime::fromDate(day.addDays(2)));
    const QList<Invoice> around = co_await read;
    // A ledger replaced meanwhile may give this id to another bill.
    if (!hold.held()) throw std::runtime_error("This bill is no longer in the ledger.");
    for (const Invoice& stored : around)
        if (stored.id == invoice.id) co_return stored;
    throw std::runtime_error("This bill is no longer in the ledger.");
}

}  // namespace quillet
