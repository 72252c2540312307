#pragma once

#include "app/billing/bill/bill_screen_field.h"
#include "app/core/records/invoice.h"
#include "app/core/records/ledger_words.h"
#include "app/core/rules/cart_totals.h"

#include <QString>

#include <functional>

namespace quillet {

// The summary of the bill screen: the tax options, the payment method, the amount received
// (and whether the user typed it) and the notes. Plain state: the bill screen's state emits
// changed() for it.
class BillSummary {
public:
    BillScreenField& amountReceivedField() { return amountReceived_; }
    BillScreenField& notesField() { return notes_; }
    bool gstOn() const { return gstOn_; }
    bool interstate() const { return interstate_; }
    const QString& paymentMethod() const { return paymentMethod_; }
    bool amountTyped() const { return amountTyped_; }

    // When the screen is placed: the default terms in the notes, GST as the tax regime has it.
    void start(const QString& defaultTerms, bool gstOn);
    void setGstOn(bool on) { gstOn_ = on; }
    void setInterstate(bool on) { interstate_ = on; }
    // A new method fills the amount anew, so the typed amount is dropped.
    void choosePaymentMethod(const QString& method);
    // The user's typing, which the amount keeps until the bill changes hands.
    void amountEdited(const QString& text);
    // The amount follows the bill again.
    void untypeAmount() { amountTyped_ = false; }
    // An empty amount that follows the bill.
    void clearAmount();

    // Unless the user typed an amount: 0.00 for credit, else the grand total (asked only then).
    void autoFillAmount(const std::function<double()>& grandTotal);

    // An edited invoice's tax options and payment method (an estimate's "quote" shows as cash).
    void takeStoredOptions(const Invoice& invoice);
    // An edited invoice's notes and paid amount, kept as typed.
    void showStored(const Invoice& invoice);

    // The typed amount is no number (a save refuses it).
    bool amountUnreadable() const;
    // The typed (or filled-in) amount is a number beyond the largest a form takes: a save refuses
    // it too, as too large (a cash bill whose total passes the bound).
    bool amountTooLarge() const;
    // The tax options, totals, payment and notes a saved bill records.
    void fillInvoice(Invoice& invoice, const CartTotals& totals, bool estimate) const;

private:
    BillScreenField amountReceived_;
    BillScreenField notes_;
    bool gstOn_ = true;
    bool interstate_ = false;
    QString paymentMethod_ = PaymentMethod::cash;
    bool amountTyped_ = false;
};

}  // namespace quillet
