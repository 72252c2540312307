#pragma once

#include "app/backoffice/reports/reports_figures.h"
#include "app/core/records/expense.h"
#include "app/core/records/invoice.h"
#include "app/core/rules/period_choice.h"
#include "app/core/state/app_state.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

namespace quillet {

class MessageSink;

// The reports page's fields and rules, without widgets. The period (year, month, week, custom
// range: a PeriodChoice, whose rules the invoice history shares) is only ever replaced whole,
// then read.
//
// Every figure, list and count comes from the ledger, not from the app state's held lists (its
// newest 5000 documents and 150 expenses would make a busy shop's All Time and older expenses
// silently wrong): a chosen period reads its documents and its expenses; no period reads every
// document row (without lines) and every expense. The read is repeated after each change of the
// app state: always while a period is chosen, and for All Time only while the page is shown
// (a hidden page reads again when it is shown). A late result of an earlier read is dropped.
// The today card alone reads the app state, which always holds today's documents.
class ReportsScreenState : public QObject {
    Q_OBJECT
public:
    // `messages` receives the error of a failed repeated read (may be null).
    explicit ReportsScreenState(AppState& app, MessageSink* messages = nullptr, QObject* parent = nullptr);

    AppState& app() const { return *app_; }

    const PeriodChoice& period() const { return period_; }
    bool loading() const { return loading_; }
    bool showRows() const { return showRows_; }
    void toggleShowRows();

    // Sets all four filters at once (a missing one is none), then reads the period.
    QCoro::Task<> setReportFilters(std::optional<int> year = std::nullopt, std::optional<int> month = std::nullopt,
                                   std::optional<int> week = std::nullopt,
                                   std::optional<CustomDayRange> customRange = std::nullopt);
    // Reads the documents and expenses of the chosen period (the whole ledger without one).
    QCoro::Task<> reloadReportPeriod();

    // The explorer's controls. A month or week chosen without a year takes the current year.
    QCoro::Task<> onYearChosen(std::optional<int> year);
    QCoro::Task<> onMonthChosen(std::optional<int> month);
    QCoro::Task<> onWeekChosen(std::optional<int> week);
    QCoro::Task<> applyPickedRange(CustomDayRange range);

    // Whether the page is shown; showing it reads All Time again when the ledger changed meanwhile.
    void setShown(bool shown);

    QString periodLabel() const { return period_.label(); }
    // What was read for the period shown: every document (every type) and the expenses, empty
    // until the first read has come back.
    const QList<Invoice>& periodInvoices() const { return invoices_; }
    const QList<Expense>& periodExpenses() const { return expenses_; }
    // The ledger generation (LedgerWorker::generation) the period's lists were read in; none
    // when not known (a replacement overtook the read). A row's delete carries it.
    std::optional<quint64> periodLedger() const { return periodLedger_; }
    // The sales among the period's documents, in their order, and their figures.
    const PeriodSales& periodSales() const { return sales_; }
    const ReportFigures& figures() const { return figures_; }
    // Today's figures from the app state's documents, whatever the period.
    TodayFigures todayFigures() const;

    // The invoice with its lines, for its document (the All Time rows are read without lines).
    QCoro::Task<Invoice> invoiceWithLines(Invoice invoice);

    // How many reads have been started (tests watch it).
    int fetchCount() const { return fetchCount_; }

signals:
    // Any field changed; the view re-reads what it shows.
    void changed();

private:
    QCoro::Task<> choosePeriod(PeriodChoice period);
    QCoro::Task<> fetchPeriod(bool refresh);
    void onAppChanged();

    QPointer<AppState> app_;
    MessageSink* messages_;
    PeriodChoice period_;
    bool loading_ = false;
    bool showRows_ = false;
    bool shown_ = false;
    bool stale_ = true;  // the ledger changed since the All Time read (or there was none yet)
    QList<Invoice> invoices_;
    QList<Expense> expenses_;
    PeriodSales sales_;
    ReportFigures figures_;
    bool withLines_ = false;
    std::optional<std::optional<DateTimeRange>> heldPeriod_;  // what invoices_ was read for
    quint64 fetchGeneration_ = 0;
    std::optional<quint64> periodLedger_;
    int fetchCount_ = 0;
};

}  // namespace quillet
