/*
 * Puts the invoice history's questions behind the DialogHistoryPrompts singleton as coroutines:
 * record a payment, confirm a delete, or pick a custom date range. Each builds its dialog on the
 * window of the given widget, then co_awaits the answer through awaitDialogAnswer or
 * awaitDialogTrue. The delete dialog is built here, with translated button texts and an
 * untranslated question line. askDelete also deletes its dialog after the answer if it still
 * exists.
 */
#include "app/billing/invoice_history/invoice_history_prompts.h"

#include "app/billing/invoice_history/invoice_history_payment_dialog.h"
#include "app/billing/invoice_history/invoice_history_range_picker.h"
#include "app/core/shell/confirm_dialog.h"
#include "app/core/shell/theme.h"
#include "app/core/shell/record_dialogs.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWidget>

namespace quillet {

namespace {

// Dialogs are parented to the whole window rather than the widget; a null parent stays null,
// giving a top-level dialog.
QWidget* hostOf(QWidget* parent) { return parent ? parent->window() : nullptr; }

// The delete confirmation: Cancel as a text button and the default, Delete filled red.
QDialog* buildDeleteInvoiceDialog(QWidget* parent, const Invoice& invoice, const Translator& tr) {
    auto* dialog = new QDialog(parent);
    const QString title = deleteInvoiceTitle(invoice, tr);
    dialog->setWindowTitle(title);
    dialog->setMinimumWidth(360);
    auto* column = new QVBoxLayout(dialog);
    column->setContentsMargins(22, 20, 22, 18);
    column->setSpacing(12);
    auto* heading = new QLabel(title, dialog);
    setTextStyle(heading, TextStyle::titleMedium);
    column->addWidget(heading);
    auto* text = new QLabel(deleteInvoiceText(invoice), dialog);
    text->setWordWrap(true);
    setTextStyle(text, TextStyle::bodyMedium, true);
    column->addWidget(text);
    column->addSpacing(6);
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    auto* cancel = new QPushButton(tr.translate(QStringLiteral("cancel")), dialog);
    cancel->setObjectName(QStringLiteral("cancel"));
    setStyleRole(cancel, "text");
    auto* confirm = new QPushButton(tr.translate(QStringLiteral("delete")), dialog);
    confirm->setObjectName(QStringLiteral("delete"));
    setStyleRole(confirm, "filled");
    // The red background is set over the "filled" role so Delete stands out as destructive.
    confirm->setStyleSheet(QStringLiteral("QPushButton { background-color: #DC2626; color: white; }"));
    // Return keeps the document: Cancel is the default button, focused when the dialog opens.
    cancel->setDefault(true);
    // With autoDefault off, tabbing onto Delete does not make it the default, so Return keeps
    // going to Cancel.
    confirm->setAutoDefault(false);
    row->addWidget(cancel);
    row->addWidget(confirm);
    column->addLayout(row);
    // Delete answers true and Cancel false; askDelete waits on that answer through
    // awaitDialogTrue.
    QObject::connect(confirm, &QPushButton::clicked, dialog, [dialog] { popDialogTrue(dialog); });
    QObject::connect(cancel, &QPushButton::clicked, dialog, [dialog] { popDialogFalse(dialog); });
    return dialog;
}

}  // namespace

// Gives, for example, "Delete • INV-1001" from the translated "delete" word.
QString deleteInvoiceTitle(const Invoice& invoice, const Translator& tr) {
    return tr.translate(QStringLiteral("delete")) + QStringLiteral(" \u2022 ") + invoice.invoiceNumber;
}

QString deleteInvoiceText(const Invoice& invoice) {
    return QStringLiteral("Delete ") + invoice.invoiceNumber + QStringLiteral(" (") + invoice.partyName +
           QStringLiteral(")?");
}

// A function-local static, created on the first call and shared after that.
DialogHistoryPrompts& DialogHistoryPrompts::instance() {
    static DialogHistoryPrompts prompts;
    return prompts;
}

// invoice and tr are taken by value, so the coroutine frame keeps its own copies across the
// suspension.
QCoro::Task<std::optional<PaymentAnswer>> DialogHistoryPrompts::askPayment(QWidget* parent, Invoice invoice,
                                                                           Translator tr) {
    InvoicePaymentDialog* dialog = buildRecordPaymentDialog(hostOf(parent), invoice, tr);
    markHoldsRecord(dialog);
    // The answer is read off the dialog into a PaymentAnswer of the typed amount and the method
    // key.
    auto wait = awaitDialogAnswer(dialog, [](InvoicePaymentDialog& d) { return PaymentAnswer{d.amountText(), d.method()}; });
    co_return co_await wait;
}

QCoro::Task<bool> DialogHistoryPrompts::askDelete(QWidget* parent, Invoice invoice, Translator tr) {
    // The QPointer turns null if the dialog is destroyed during the wait, so deleteLater below
    // runs only on a live dialog.
    const QPointer<QDialog> dialog = buildDeleteInvoiceDialog(hostOf(parent), invoice, tr);
    markHoldsRecord(dialog.data());
    auto wait = awaitDialogTrue(dialog.data());
    const bool yes = co_await wait;
    if (dialog) dialog->deleteLater();
    co_return yes;
}

QCoro::Task<std::optional<CustomDayRange>> DialogHistoryPrompts::askDateRange(QWidget* parent, CustomDayRange initial,
                                                                              QDate firstDay, QDate lastDay,
                                                                              Translator tr) {
    // The picker is limited to firstDay through lastDay and uses a calendar locale derived from
    // the translator's locale.
    auto* dialog = new InvoiceHistoryRangePicker(initial, firstDay, lastDay, historyCalendarLocale(tr.locale()),
                                                 hostOf(parent));
    auto wait = awaitDialogAnswer(dialog, [](InvoiceHistoryRangePicker& d) { return d.range(); });
    // The outer optional is empty when the dialog gives no answer, and the inner one is the
    // picker's own range(). Either empty level yields nullopt.
    const std::optional<std::optional<CustomDayRange>> picked = co_await wait;
    co_return picked ? *picked : std::nullopt;
}

}  // namespace quillet
