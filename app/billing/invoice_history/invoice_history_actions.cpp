/*
 * Carries out a history tile's document actions. Each coroutine copies into locals what it needs
 * from its members (the app state, the prompts, the platform services, the context widget) and
 * then awaits its work: a prompt, a PDF build, a save, share or print step, or an app-state write.
 * After a wait, a method acts further only while the context widget still exists. Writes pass the
 * tile's ledger generation on to the app state, while editing checks the generation here itself.
 */
#include "app/billing/invoice_history/invoice_history_actions.h"

#include "app/billing/invoice_history/invoice_history_prompts.h"
#include "app/core/records/ledger_words.h"
#include "app/core/rules/number_input.h"
#include "app/core/state/app_state.h"
#include "app/documents/invoice_pdf.h"
#include "app/documents/invoice_preview_window.h"
#include "app/documents/pdf_file_actions.h"
#include "app/documents/thermal_receipt.h"

#include <stdexcept>

namespace quillet {

// Without a prompts object, the dialog-based shared instance answers.
InvoiceHistoryActions::InvoiceHistoryActions(AppState& app, PlatformServices services, QWidget* context,
                                             std::function<void()> onNewBill, InvoiceHistoryPrompts* prompts)
    : app_(&app),
      services_(std::move(services)),
      context_(context),
      onNewBill_(std::move(onNewBill)),
      prompts_(prompts ? prompts : &DialogHistoryPrompts::instance()) {}

// Every coroutine below reads its members before the first wait and only its locals after it.

QCoro::Task<> InvoiceHistoryActions::convertEstimateFromHistory(Invoice invoice, std::optional<quint64> chosenIn) const {
    AppState* app = app_;
    const QPointer<QWidget> context = context_;
    MessageSink* messages = services_.messages;
    // Only a stored estimate can be converted; any other document ends here without a message.
    if (!invoice.id || invoice.docType != DocKind::estimate) co_return;
    // The sale gets a new number; the message names the one the user pressed.
    const QString estimateNumber = invoice.invoiceNumber;
    auto job = app->convertEstimate(*invoice.id, chosenIn);
    const bool converted = co_await job;
    // The outcome is shown only while both the screen and a message sink remain.
    if (!context || !messages) co_return;
    if (converted)
        messages->showMessage(estimateNumber + QStringLiteral(" converted!"), MessageSink::Tone::success);
    else
        messages->showMessage(estimateNumber + QStringLiteral(" is no longer an estimate"), MessageSink::Tone::error);
}

QCoro::Task<> InvoiceHistoryActions::recordPaymentFromHistory(Invoice invoice, std::optional<quint64> chosenIn) const {
    AppState* app = app_;
    const QPointer<QWidget> context = context_;
    InvoiceHistoryPrompts* prompts = prompts_;
    const Translator tr = app->translator();
    auto ask = prompts->askPayment(context.data(), invoice, tr);
    const std::optional<PaymentAnswer> answer = co_await ask;
    // A cancelled prompt gives no answer, and then nothing is recorded.
    if (!answer || !invoice.id) co_return;
    const double amount = parseTypedMoney(answer->amountText, 0);
    // Writing this as !(amount > 0) also rejects NaN, which a plain amount <= 0 test would let
    // through.
    if (!(amount > 0)) co_return;
    auto job = app->recordPayment(*invoice.id, answer->method, amount, chosenIn);
    co_await job;
}

void InvoiceHistoryActions::editInvoiceFromHistory(const Invoice& invoice, std::optional<quint64> chosenIn) const {
    // The bill page edits against the app state's lists: a document read in another ledger
    // would be stored over whichever document has its id there.
    if (chosenIn && *chosenIn != app_->ledgerGeneration()) {
        if (services_.messages)
            services_.messages->showMessage(QString::fromUtf8(LedgerReplacedMeanwhileError().what()),
                                            MessageSink::Tone::error);
        return;
    }
    app_->requestEditInvoice(invoice);
    // The page switch is optional: without a callback the document is only placed on the bill
    // page.
    if (onNewBill_) onNewBill_();
}

QCoro::Task<> InvoiceHistoryActions::downloadInvoiceFromHistory(Invoice invoice) const {
    AppState* app = app_;
    const QPointer<QWidget> context = context_;
    const PlatformServices services = services_;
    const QString name = invoicePdfFileName(invoice.invoiceNumber);
    const BusinessProfile profile = app->profile();
    auto build = buildInvoicePdf(invoice, profile);
    const QByteArray bytes = co_await build;
    if (!context) co_return;
    // A missing dialog service throws; this class does not catch it, and the header leaves
    // reporting to the helper that starts the action.
    if (!services.fileDialogs) throw std::runtime_error("No save dialog is available to save the PDF.");
    auto save = showSavePdfDialog(services.fileDialogs, context.data(), bytes, name);
    const std::optional<QString> path = co_await save;
    // Without a path no message is shown; the context is checked again because a second wait has
    // passed.
    if (path && context && services.messages)
        services.messages->showMessage(QStringLiteral("PDF saved: ") + *path, MessageSink::Tone::success);
}

QCoro::Task<> InvoiceHistoryActions::shareInvoiceFromHistory(Invoice invoice) const {
    AppState* app = app_;
    const QPointer<QWidget> context = context_;
    const PlatformServices services = services_;
    const BusinessProfile profile = app->profile();
    const InvoiceShareTexts texts = invoiceShareTexts(invoice, profile);
    auto build = buildInvoicePdf(invoice, profile);
    const QByteArray bytes = co_await build;
    if (!context) co_return;
    auto share = sharePdfFile(services, context.data(), bytes, texts.fileName, texts.subject, texts.caption);
    co_await share;
}

QCoro::Task<> InvoiceHistoryActions::printInvoiceFromHistory(Invoice invoice, bool thermal) const {
    AppState* app = app_;
    const QPointer<QWidget> context = context_;
    const PlatformServices services = services_;
    // The A4 path only opens the preview, which does its own printing; only the thermal path
    // builds a PDF here.
    if (!thermal) {
        if (!context) co_return;
        auto preview = openInvoicePreview(context.data(), invoice, app, services, false);
        co_await preview;
        co_return;
    }
    const BusinessProfile profile = app->profile();
    const QString jobName = invoicePdfFileName(invoice.invoiceNumber);
    auto build = buildThermalReceiptPdf(invoice, profile);
    const QByteArray bytes = co_await build;
    if (!context) co_return;
    if (!services.print) throw std::runtime_error("No printer service is available to print the receipt.");
    auto print = services.print->printPdf(context.data(), bytes, jobName);
    co_await print;
}

QCoro::Task<> InvoiceHistoryActions::deleteInvoiceFromHistory(Invoice invoice, std::optional<quint64> chosenIn) const {
    AppState* app = app_;
    const QPointer<QWidget> context = context_;
    InvoiceHistoryPrompts* prompts = prompts_;
    // An unsaved document has nothing to delete, so no confirmation is asked for.
    if (!invoice.id) co_return;
    const Translator tr = app->translator();
    auto ask = prompts->askDelete(context.data(), invoice, tr);
    const bool confirmed = co_await ask;
    if (!confirmed) co_return;
    auto job = app->deleteInvoice(*invoice.id, chosenIn);
    co_await job;
}

}  // namespace quillet
