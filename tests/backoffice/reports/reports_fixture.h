#pragma once

// The reports over a real ledger in a temporary data folder (the invoice history's fixture),
// with a bulk writer for ledgers larger than what the app state holds.

#include "billing/invoice_history/invoice_history_fixture.h"

#include "app/backoffice/reports/reports_prompts.h"
#include "app/core/ledger/ledger_repository.h"

namespace quillet::reportstest {

using historytest::DocSpec;
using historytest::HistoryFixture;
using historytest::pinClock;
using historytest::pinnedNow;

inline QDateTime at(int y, int m, int d, int h = 10, int min = 0) { return QDateTime(QDate(y, m, d), QTime(h, min)); }

inline Expense expenseAt(const QDateTime& when, double amount, const QString& title = QStringLiteral("Tea")) {
    Expense e;
    e.category = QStringLiteral("Other");
    e.title = title;
    e.amount = amount;
    e.expenseDate = LocalDateTime(when);
    return e;
}

// Documents and expenses written in one transaction on the worker, then one reload.
inline void writeInBulk(HistoryFixture& f, const QList<DocSpec>& docs, const QList<Expense>& expenses) {
    QList<Invoice> invoices;
    for (const DocSpec& d : docs) invoices.append(HistoryFixture::makeInvoice(d));
    f.app->worker()
        .run([invoices, expenses](LedgerRepository& r) {
            r.inTransaction([&] {
                for (const Invoice& inv : invoices) r.insertInvoice(inv);
                for (const Expense& e : expenses) r.insertExpense(e);
            });
        })
        .waitForFinished();
    test::awaitTask(f.app->reloadAll());
}

// Answers the page's questions from a script.
class ScriptedReportsPrompts : public ReportsPrompts {
public:
    std::optional<CustomDayRange> range;      // none: cancelled
    std::optional<ExpenseFormAnswer> expense;  // none: cancelled
    int rangeAsked = 0;
    CustomDayRange lastInitial;

    QCoro::Task<std::optional<CustomDayRange>> askDateRange(QWidget*, CustomDayRange initial, QDate, QDate,
                                                            Translator) override {
        ++rangeAsked;
        lastInitial = initial;
        const std::optional<CustomDayRange> given = range;
        co_return given;
    }
    QCoro::Task<std::optional<ExpenseFormAnswer>> askExpense(QWidget*, Translator) override {
        const std::optional<ExpenseFormAnswer> given = expense;
        co_return given;
    }
};

}  // namespace quillet::reportstest
