#include "app/billing/invoice_history/invoice_history_payment_dialog.h"

#include "app/billing/invoice_history/invoice_history_rules.h"
#include "app/core/records/ledger_words.h"
#include "app/core/shell/confirm_dialog.h"
#include "app/core/shell/theme.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace quillet {

const QStringList& historyPaymentMethods() {
    static const QStringList methods{PaymentMethod::upi, PaymentMethod::cash, PaymentMethod::card,
                                     PaymentMethod::bank};
    return methods;
}

InvoicePaymentDialog::InvoicePaymentDialog(const Invoice& invoice, const Translator& tr, QWidget* parent)
    : QDialog(parent) {
    const QString title =
        tr.translate(QStringLiteral("record_payment")) + QStringLiteral(" \u2022 ") + invoice.invoiceNumber;
    setWindowTitle(title);
    setMinimumWidth(360);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(22, 20, 22, 18);
    column->setSpacing(6);

    auto* heading = new QLabel(title, this);
    setTextStyle(heading, TextStyle::titleMedium);
    column->addWidget(heading);
    column->addSpacing(8);

    auto* amountLabel = new QLabel(tr.translate(QStringLiteral("amount_received")), this);
    setTextStyle(amountLabel, TextStyle::bodySmall, true);
    column->addWidget(amountLabel);
    amount_ = new QLineEdit(paymentAmountText(invoice.balanceDue), this);
    amount_->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    amount_->selectAll();
    column->addWidget(amount_);
    column->addSpacing(12);

    auto* methodLabel = new QLabel(tr.translate(QStringLiteral("payment_method")), this);
    setTextStyle(methodLabel, TextStyle::bodySmall, true);
    column->addWidget(methodLabel);
    methods_ = new QComboBox(this);
    for (const QString& m : historyPaymentMethods()) methods_->addItem(tr.translate(m), m);
    methods_->setCurrentIndex(0);
    column->addWidget(methods_);
    column->addSpacing(14);

    auto* row = new QHBoxLayout;
    row->addStretch(1);
    cancel_ = new QPushButton(tr.translate(QStringLiteral("cancel")), this);
    setStyleRole(cancel_, "text");
    save_ = new QPushButton(tr.translate(QStringLiteral("save")), this);
    setStyleRole(save_, "filled");
    save_->setDefault(true);
    row->addWidget(cancel_);
    row->addWidget(save_);
    column->addLayout(row);
    connect(save_, &QPushButton::clicked, this, [this] { popDialogTrue(this); });
    connect(cancel_, &QPushButton::clicked, this, [this] { popDialogFalse(this); });
    amount_->setFocus();
}

QString InvoicePaymentDialog::amountText() const { return amount_->text(); }

QString InvoicePaymentDialog::method() const { return methods_->currentData().toString(); }

InvoicePaymentDialog* buildRecordPaymentDialog(QWidget* parent, const Invoice& invoice, const Translator& tr) {
    return new InvoicePaymentDialog(invoice, tr, parent);
}

}  // namespace quillet
