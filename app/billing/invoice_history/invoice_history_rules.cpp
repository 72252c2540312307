/*
 * Filters, groups and totals the invoice-history documents without touching any widget.
 * listHistory lower-cases the search text once and runs each document through matchesPrepared. It
 * then builds the day groups and the badge from the documents that pass. matchesHistoryFilter is
 * the one-document form of the same test. The remaining functions format the badge, tile and
 * payment-amount texts.
 */
#include "app/billing/invoice_history/invoice_history_rules.h"

#include "app/core/records/ledger_words.h"
#include "app/core/rules/fixed_decimals.h"
#include "app/core/state/app_state.h"
#include "app/core/text/translator.h"

#include <QHash>
#include <QLocale>

namespace quillet {

namespace {
// Joins the parts of the tile subtitle, with a space on each side.
const QString kBullet = QStringLiteral(" \u2022 ");
}  // namespace

const QStringList& historyStatusFilters() {
    // "all" is a literal here, and the estimate chip is a document kind rather than a status.
    static const QStringList filters{QStringLiteral("all"), InvoiceStatus::paid, InvoiceStatus::partial,
                                     InvoiceStatus::unpaid, DocKind::estimate};
    return filters;
}

bool isSaleInvoice(const Invoice& invoice) { return invoice.docType == DocKind::sale; }

namespace {
// The test with the search text already trimmed and lower-cased.
bool matchesPrepared(const Invoice& invoice, const QString& statusFilter, const QString& query) {
    // Estimates are picked by docType; every other chip except "all" compares the stored status,
    // whatever the document type.
    if (statusFilter == DocKind::estimate) {
        if (invoice.docType != DocKind::estimate) return false;
    } else if (statusFilter != QLatin1String("all")) {
        if (invoice.status != statusFilter) return false;
    }
    if (query.isEmpty()) return true;
    // Both fields are lower-cased on each call, so the query "asha" matches the party "Asha".
    return invoice.invoiceNumber.toLower().contains(query) || invoice.partyName.toLower().contains(query);
}
}  // namespace

bool matchesHistoryFilter(const Invoice& invoice, const QString& statusFilter, const QString& searchText) {
    return matchesPrepared(invoice, statusFilter, searchText.trimmed().toLower());
}

HistoryListing listHistory(const QList<Invoice>& source, const QString& statusFilter, const QString& searchText) {
    // Prepared once for the whole list, rather than once per document as matchesHistoryFilter
    // would.
    const QString query = searchText.trimmed().toLower();
    HistoryListing out;
    out.invoices.reserve(source.size());
    for (const Invoice& inv : source)
        if (matchesPrepared(inv, statusFilter, query)) out.invoices.append(inv);
    // Capacity was reserved for every source document; squeeze gives back what a narrow filter
    // left unused.
    out.invoices.squeeze();
    out.groups = groupInvoicesByDay(out.invoices);
    out.badge = historyBadgeFor(out.invoices);
    return out;
}

QList<HistoryDayGroup> groupInvoicesByDay(const QList<Invoice>& invoices) {
    QList<HistoryDayGroup> groups;
    QHash<QString, qsizetype> indexOf;
    // Listed newest first, a day's documents come together: its label is made once for them.
    QDate lastDay;
    qsizetype index = -1;
    for (const Invoice& inv : invoices) {
        const QDate day = inv.issueDate.date();
        // The hash is consulted only when the day changes. A label that comes back later rejoins
        // its first group: days A, B, A give two groups, and the third document goes into A's.
        if (index < 0 || day != lastDay) {
            lastDay = day;
            const QString label = historyDayLabel(day);
            auto it = indexOf.constFind(label);
            if (it == indexOf.constEnd()) {
                index = groups.size();
                indexOf.insert(label, index);
                groups.append({label, {}, 0});
            } else {
                index = *it;
            }
        }
        HistoryDayGroup& group = groups[index];
        group.invoices.append(inv);
        // Estimates and purchases sit in the group but add nothing to its total.
        if (isSaleInvoice(inv)) group.salesTotal += inv.grandTotal;
    }
    return groups;
}

HistoryBadge historyBadgeFor(const QList<Invoice>& invoices) {
    HistoryBadge badge;
    // The count covers every listed type, while the total below covers sales only.
    badge.count = int(invoices.size());
    for (const Invoice& inv : invoices)
        if (isSaleInvoice(inv)) badge.salesTotal += inv.grandTotal;
    return badge;
}

QString historyBadgeText(const HistoryBadge& badge, const AppState& app) {
    return QString::number(badge.count) + QStringLiteral(" bills \u2022 ") + app.formatMoney(badge.salesTotal);
}

QString invoiceTileTitle(const Invoice& invoice) {
    return invoice.invoiceNumber + QStringLiteral(" \u2014 ") + invoice.partyName;
}

QString invoiceTileSubtitle(const Invoice& invoice, const Translator& tr) {
    // A fixed English locale keeps the AM/PM marker and Latin digits whatever the interface
    // language.
    const QString time = QLocale(QLocale::English).toString(invoice.issueDate.dateTime(), QStringLiteral("hh:mm AP"));
    const QString gst = tr.translate(invoice.taxApplied ? QStringLiteral("with_gst") : QStringLiteral("without_gst"));
    // An estimate shows the estimate-mode text where other documents show their payment method,
    // which is used as a translation key.
    const QString last = invoice.docType == DocKind::estimate ? tr.translate(QStringLiteral("estimate_mode"))
                                                                       : tr.translate(invoice.paymentMethod);
    // The item count is the number of invoice lines, not the sum of their quantities.
    return time + kBullet + QString::number(invoice.lines.size()) + QStringLiteral(" item(s)") + kBullet + gst +
           kBullet + last;
}

QString paymentAmountText(double balanceDue) { return formatFixedDecimals(balanceDue, 2); }

}  // namespace quillet
