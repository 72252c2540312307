#pragma once

#include "app/core/records/invoice.h"
#include "app/core/rules/period_choice.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace quillet {

class AppState;
class Translator;

// The status and search rules of the invoice history. The reports list documents by the same
// rules, so these stay free of any widget. The period and its texts (englishMonthName,
// historyDayLabel, weekOfMonthLabel, historyPeriodLabel) are in period_choice.h.

// The status chips, in their order: "all", "paid", "partial", "unpaid", "estimate".
const QStringList& historyStatusFilters();

// True for a sale (doc_type "sale"); estimates and purchases are not sales.
bool isSaleInvoice(const Invoice& invoice);

// The status chip test and the search test: the chip "estimate" passes estimates only, "all"
// every document, any other chip the documents whose stored status equals it (whatever their
// type). The search text is trimmed and lower-cased; empty passes everything, otherwise the
// lower-cased invoice number or party name must contain it.
bool matchesHistoryFilter(const Invoice& invoice, const QString& statusFilter, const QString& searchText);

// The documents of one day, in the order listed.
struct HistoryDayGroup {
    QString label;  // historyDayLabel of the issue date
    QList<Invoice> invoices;
    double salesTotal = 0;  // grand totals of the day's sales only
};

// Groups the documents by their day label, groups in the order of their first document.
QList<HistoryDayGroup> groupInvoicesByDay(const QList<Invoice>& invoices);

// The badge: the count of listed documents (every type) and the total of the sales among them.
struct HistoryBadge {
    int count = 0;
    double salesTotal = 0;
};
HistoryBadge historyBadgeFor(const QList<Invoice>& invoices);
// What the list shows for a source and its filters: the documents that pass, their day groups
// and the badge, worked out in one go (off the UI thread: a year of a busy shop is thousands).
struct HistoryListing {
    QList<Invoice> invoices;
    QList<HistoryDayGroup> groups;
    HistoryBadge badge;
};
HistoryListing listHistory(const QList<Invoice>& source, const QString& statusFilter, const QString& searchText);

// "3 bills • ₹200.00".
QString historyBadgeText(const HistoryBadge& badge, const AppState& app);

// The tile's two text lines: "INV-1001 — Asha" and "09:05 PM • 2 item(s) • With GST • Cash".
QString invoiceTileTitle(const Invoice& invoice);
QString invoiceTileSubtitle(const Invoice& invoice, const Translator& tr);

// The record-payment dialog's first amount: the balance with exactly two decimals, no grouping
// and no symbol (1250.5 gives "1250.50").
QString paymentAmountText(double balanceDue);

}  // namespace quillet
