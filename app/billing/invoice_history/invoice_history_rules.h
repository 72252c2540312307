#pragma once

#include "app/core/records/invoice.h"
#include "app/core/rules/period_range.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace quillet {

class AppState;
class Translator;

// The period, status and search rules of the invoice history. The reports list documents by the
// same rules and labels, so these stay free of any widget.

// The status chips, in their order: "all", "paid", "partial", "unpaid", "estimate".
const QStringList& historyStatusFilters();

// True for a sale (doc_type "sale"); estimates and purchases are not sales.
bool isSaleInvoice(const Invoice& invoice);

// The status chip test and the search test: the chip "estimate" passes estimates only, "all"
// every document, any other chip the documents whose stored status equals it (whatever their
// type). The search text is trimmed and lower-cased; empty passes everything, otherwise the
// lower-cased invoice number or party name must contain it.
bool matchesHistoryFilter(const Invoice& invoice, const QString& statusFilter, const QString& searchText);

// The English name of a month, "January" to "December" (or "Jan" to "Dec" when short); a month
// outside 1..12 is taken as the nearest of them.
QString englishMonthName(int month, bool shortForm = false);

// A day written "dd MMM yyyy" with English month names (05 Mar 2025): the day groups' label
// and the custom range's ends.
QString historyDayLabel(const QDate& day);

// One week of a month: "Week 2 (8–14)" or, short, "W2 (8–14)"; week 4 runs to the month's last
// day ("Last Week (22–29)" in February 2024), which is 31 unless both month and year are given.
QString weekOfMonthLabel(int week, std::optional<int> month, std::optional<int> year, bool shortForm = false);

// The period text of the filters: a custom range "01 Mar 2025 – 15 Mar 2025"; no year
// "All Time History"; a year "Full Year 2025"; a month "March 2025"; a week
// "March 2025 • Week 2 (8–14)".
QString historyPeriodLabel(const std::optional<CustomDayRange>& customRange, std::optional<int> month,
                           std::optional<int> week, std::optional<int> year);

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
