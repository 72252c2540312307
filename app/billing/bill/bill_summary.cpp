/*
 * Keeps the bill screen's summary state and copies it into an Invoice on save. The amount received
 * follows the grand total through autoFillAmount until amountEdited or showStored marks it typed.
 * choosePaymentMethod, clearAmount and untypeAmount hand the amount back to autoFillAmount.
 * fillInvoice takes paid, balance and status from computeBillPayment, and the tax options and
 * notes from this state.
 */
#include "app/billing/bill/bill_summary.h"

#include "app/billing/bill/bill_summary_rules.h"
#include "app/core/rules/fixed_decimals.h"
#include "app/core/rules/number_input.h"

namespace quillet {

void BillSummary::start(const QString& defaultTerms, bool gstOn) {
    notes_.setControllerText(defaultTerms);
    gstOn_ = gstOn;
}

void BillSummary::choosePaymentMethod(const QString& method) {
    paymentMethod_ = method;
    amountTyped_ = false;
}

void BillSummary::amountEdited(const QString& text) {
    amountReceived_.setText(text);
    amountTyped_ = true;
}

void BillSummary::clearAmount() {
    amountReceived_.clear();
    amountTyped_ = false;
}

void BillSummary::autoFillAmount(const std::function<double()>& grandTotal) {
    // A typed or stored amount stays as it is, and grandTotal is then never called.
    if (amountTyped_) return;
    if (paymentMethod_ == PaymentMethod::credit)
        amountReceived_.setControllerText(QStringLiteral("0.00"));
    else
        amountReceived_.setControllerText(formatFixedDecimals(grandTotal(), 2));
}

void BillSummary::takeStoredOptions(const Invoice& invoice) {
    gstOn_ = invoice.taxApplied;
    interstate_ = invoice.isInterstate;
    // A stored estimate's quote method has no chip, so it shows as cash; fillInvoice writes quote
    // back for estimates.
    paymentMethod_ = invoice.paymentMethod == PaymentMethod::quote ? PaymentMethod::cash : invoice.paymentMethod;
}

void BillSummary::showStored(const Invoice& invoice) {
    notes_.setControllerText(invoice.notes);
    amountReceived_.setControllerText(formatFixedDecimals(invoice.paidAmount, 2));
    amountTyped_ = true;
}

bool BillSummary::amountUnreadable() const { return amountTextUnreadable(amountReceived_.text()); }

bool BillSummary::amountTooLarge() const { return readTypedNumber(amountReceived_.text()).isOutOfRange(); }

void BillSummary::fillInvoice(Invoice& inv, const CartTotals& totals, bool estimate) const {
    const double grand = totals.grandTotal;
    const BillPayment payment = computeBillPayment(estimate, amountReceived_.text(), paymentMethod_, grand);
    // Interstate is recorded only with GST on, so a bill without GST is never stored as
    // interstate.
    inv.isInterstate = gstOn_ ? interstate_ : false;
    inv.taxApplied = gstOn_;
    inv.subtotal = totals.subtotal;
    inv.discountTotal = totals.discountTotal;
    double taxTotal = 0;
    // The tax total is summed from the lines, not taken from totals; the card's single tax row
    // uses the same sum.
    for (const InvoiceLine& line : totals.lines) taxTotal += line.taxAmount;
    inv.taxTotal = taxTotal;
    inv.cgstTotal = totals.cgstTotal;
    inv.sgstTotal = totals.sgstTotal;
    inv.igstTotal = totals.igstTotal;
    inv.grandTotal = grand;
    inv.paidAmount = payment.paid;
    inv.balanceDue = payment.balance;
    inv.status = payment.status;
    inv.paymentMethod = estimate ? PaymentMethod::quote : paymentMethod_;
    inv.notes = notes_.trimmed();
    inv.lines = totals.lines;
}

}  // namespace quillet
