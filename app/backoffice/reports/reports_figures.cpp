/*
 * Turns a period's invoices and expenses into the sums the reports show, and orders those sums
 * into labelled tiles. Both compute functions skip anything isSaleInvoice rejects and sort each
 * sale's money by its exact payment method text, so an unmatched method counts as cash.
 * PeriodSales keeps the whole document list and records the positions of its sales.
 */
#include "app/backoffice/reports/reports_figures.h"

#include "app/billing/invoice_history/invoice_history_rules.h"
#include "app/core/records/ledger_words.h"
#include "app/core/text/translator.h"

namespace quillet {

ReportFigures computeReportFigures(const QList<Invoice>& documents, const QList<Expense>& expenses) {
    ReportFigures f;
    for (const Invoice& inv : documents) {
        if (!isSaleInvoice(inv)) continue;
        ++f.saleCount;
        (inv.taxApplied && inv.taxTotal > 0 ? f.withGst : f.withoutGst) += inv.grandTotal;
        // Methods compare exactly: "UPI" in capitals is not "upi" and counts as cash.
        const QString& m = inv.paymentMethod;
        // A credit sale adds its unpaid balance, not its paid amount.
        const bool credit = m == PaymentMethod::credit;
        if (m == PaymentMethod::upi) f.upi += inv.paidAmount;
        else if (m == PaymentMethod::card) f.card += inv.paidAmount;
        else if (m == PaymentMethod::bank) f.bank += inv.paidAmount;
        else if (credit) f.credit += inv.balanceDue;
        else f.cash += inv.paidAmount;
        // Any other sale left partly unpaid also adds to credit: a cash sale of 1000 with 600 paid
        // adds 600 to cash and 400 to credit. A credit sale is skipped here so its balance counts
        // once.
        if (!credit && inv.balanceDue > 0) f.credit += inv.balanceDue;
        f.sales += inv.grandTotal;
        f.taxable += inv.subtotal;
        f.tax += inv.taxTotal;
        f.cgst += inv.cgstTotal;
        f.sgst += inv.sgstTotal;
        f.igst += inv.igstTotal;
    }
    // Expenses are summed as given, with no filtering by date or kind.
    for (const Expense& e : expenses) f.expenses += e.amount;
    return f;
}

TodayFigures computeTodayFigures(const QList<Invoice>& documents, const QDate& today) {
    TodayFigures f;
    for (const Invoice& inv : documents) {
        // Only the date part of issueDate is compared, so any time on that day counts.
        if (!isSaleInvoice(inv) || inv.issueDate.date() != today) continue;
        f.sales += inv.grandTotal;
        const QString& m = inv.paymentMethod;
        const bool credit = m == PaymentMethod::credit;
        // There is no bank branch here, so bank payments fall through to cash.
        if (m == PaymentMethod::upi) f.upi += inv.paidAmount;
        else if (m == PaymentMethod::card) f.card += inv.paidAmount;
        else if (credit) f.creditDue += inv.balanceDue;
        else f.cash += inv.paidAmount;
        if (!credit && inv.balanceDue > 0) f.creditDue += inv.balanceDue;
    }
    return f;
}

PeriodSales::PeriodSales(QList<Invoice> documents) : documents_(std::move(documents)) {
    // rows_ holds indices into documents_: for [sale, estimate, sale] it is {0, 2}, and at(1)
    // returns documents_[2].
    for (qsizetype i = 0; i < documents_.size(); ++i)
        if (isSaleInvoice(documents_.at(i))) rows_.append(i);
}

QList<StatTileSpec> periodTiles(const ReportFigures& f, const QString& periodLabel, TaxRegime regime,
                                const Translator& tr) {
    QList<StatTileSpec> tiles{
        {QStringLiteral("Sales Income (") + periodLabel + QLatin1Char(')'), f.sales, true},
        {QStringLiteral("Cash + UPI + Card Collected"), f.collected()},
        {QStringLiteral("UPI"), f.upi},
        {QStringLiteral("Cash"), f.cash},
        {QStringLiteral("Card"), f.card},
        {QStringLiteral("Credit / Due"), f.credit},
        {QStringLiteral("With GST Bills"), f.withGst},
        {QStringLiteral("Without GST Bills"), f.withoutGst},
        {QStringLiteral("Taxable Value"), f.taxable},
    };
    // GST splits tax into three tiles; any other regime gets one tile under the translated "tax"
    // label.
    if (regime == TaxRegime::indiaGst) {
        tiles.append({QStringLiteral("CGST"), f.cgst});
        tiles.append({QStringLiteral("SGST"), f.sgst});
        tiles.append({QStringLiteral("IGST"), f.igst});
    } else {
        tiles.append({tr.translate(QStringLiteral("tax")), f.tax});
    }
    tiles.append({QStringLiteral("Period Expenses"), f.expenses});
    // Sales minus expenses, e.g. 50000 in sales with 12000 in expenses shows 38000.
    tiles.append({QStringLiteral("Sales - Expenses"), f.salesLessExpenses()});
    return tiles;
}

QList<StatTileSpec> todayTiles(const TodayFigures& f) {
    // Only the first tile is highlighted; the rest take the default false.
    return {
        {QStringLiteral("Today's Sales"), f.sales, true},
        {QStringLiteral("Today's UPI"), f.upi},
        {QStringLiteral("Today's Cash"), f.cash},
        {QStringLiteral("Today's Card"), f.card},
        {QStringLiteral("Today's Credit Due"), f.creditDue},
        {QStringLiteral("Today Collected"), f.collected()},
    };
}

}  // namespace quillet
