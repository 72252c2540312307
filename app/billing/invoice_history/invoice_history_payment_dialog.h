#pragma once

#include "app/core/records/invoice.h"
#include "app/core/text/translator.h"

#include <QDialog>
#include <QStringList>

class QComboBox;
class QLineEdit;

namespace quillet {

// The payment methods offered, in their order ("upi", "cash", "card", "bank").
const QStringList& historyPaymentMethods();

// The record-payment dialog of a document: titled "Record Payment • INV-1001", with the amount
// (starting at the balance due with two decimals) and the payment method (starting at UPI).
// Cancel closes it with false, Save with true.
class InvoicePaymentDialog : public QDialog {
    Q_OBJECT
public:
    InvoicePaymentDialog(const Invoice& invoice, const Translator& tr, QWidget* parent = nullptr);

    QString amountText() const;
    QString method() const;


private:
    QLineEdit* amount_;
    QComboBox* methods_;
};

// Makes the dialog for a document (not yet shown).
InvoicePaymentDialog* buildRecordPaymentDialog(QWidget* parent, const Invoice& invoice, const Translator& tr);

}  // namespace quillet
