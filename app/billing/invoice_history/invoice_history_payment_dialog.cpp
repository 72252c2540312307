/*
 * Builds the record-payment dialog from the shared form helpers. The title joins the translated
 * "record_payment" and the document number, the amount starts from paymentAmountText of the
 * balance due, and the method box lists historyPaymentMethods. Fields and buttons get fixed object
 * names for lookup by name, and the accessors read back the typed amount and the chosen method's
 * item data.
 */
#include "app/billing/invoice_history/invoice_history_payment_dialog.h"

#include "app/billing/invoice_history/invoice_history_rules.h"
#include "app/core/records/ledger_words.h"
#include "app/core/shell/form_fields.h"
#include "app/core/shell/confirm_dialog.h"
#include "app/core/shell/theme.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace quillet {

// A function-local static, built once on first use. Its order is the order the method box offers.
const QStringList& historyPaymentMethods() {
    static const QStringList methods{PaymentMethod::upi, PaymentMethod::cash, PaymentMethod::card,
                                     PaymentMethod::bank};
    return methods;
}

InvoicePaymentDialog::InvoicePaymentDialog(const Invoice& invoice, const Translator& tr, QWidget* parent)
    : QDialog(parent) {
    const QString title =
        tr.translate(QStringLiteral("record_payment")) + QStringLiteral(" \u2022 ") + invoice.invoiceNumber;
    QVBoxLayout* column = form::beginColumn(this, title, 360, 6);
    column->addSpacing(8);

    const form::PaymentFields fields =
        form::addPaymentFields(this, column, tr, paymentAmountText(invoice.balanceDue), historyPaymentMethods());
    amount_ = fields.amount;
    amount_->setObjectName(QStringLiteral("paymentAmount"));
    methods_ = fields.method;
    methods_->setObjectName(QStringLiteral("paymentMethod"));
    column->addSpacing(14);

    const form::FrameButtons buttons = form::addAnswerButtons(this, column, tr);
    buttons.cancel->setObjectName(QStringLiteral("cancelPayment"));
    buttons.save->setObjectName(QStringLiteral("savePayment"));
    // Focus starts in the amount so the user can type at once.
    amount_->setFocus();
}

QString InvoicePaymentDialog::amountText() const { return amount_->text(); }

// Returns the current item's data, not its shown text.
QString InvoicePaymentDialog::method() const { return methods_->currentData().toString(); }

InvoicePaymentDialog* buildRecordPaymentDialog(QWidget* parent, const Invoice& invoice, const Translator& tr) {
    return new InvoicePaymentDialog(invoice, tr, parent);
}

}  // namespace quillet
