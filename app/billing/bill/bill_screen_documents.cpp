/*
 * Makes the saved invoice's documents for the bill screen's save: a preview to print, a PDF to
 * save, a PDF to share. Each coroutine first copies the context, app and services into locals, so
 * nothing after a wait reads the object's members.
 */
#include "app/billing/bill/bill_screen_documents.h"

#include "app/core/state/app_state.h"
#include "app/documents/invoice_pdf.h"
#include "app/documents/invoice_preview_window.h"
#include "app/documents/pdf_file_actions.h"

namespace quillet {

QCoro::Task<> BillScreenDocuments::printInvoice(Invoice stored) {
    const QPointer<QWidget> context = context_;
    AppState* app = app_;
    const PlatformServices services = services_;
    if (!context) co_return;
    co_await openInvoicePreview(context, std::move(stored), app, services);
}

QCoro::Task<> BillScreenDocuments::downloadInvoice(Invoice stored) {
    const QPointer<QWidget> context = context_;
    AppState* app = app_;
    const PlatformServices services = services_;
    const QString name = invoicePdfFileName(stored.invoiceNumber);
    const QByteArray bytes = co_await buildInvoicePdf(stored, app->profile());
    // Building the PDF may outlast the screen; a context gone by then shows no dialog.
    if (!context) co_return;
    co_await showSavePdfDialog(services.fileDialogs, context, bytes, name);
}

QCoro::Task<> BillScreenDocuments::shareInvoice(Invoice stored) {
    const QPointer<QWidget> context = context_;
    AppState* app = app_;
    const PlatformServices services = services_;
    // The profile is read once, so the share texts and the PDF come from the same copy.
    const BusinessProfile profile = app->profile();
    const InvoiceShareTexts texts = invoiceShareTexts(stored, profile);
    const QByteArray bytes = co_await buildInvoicePdf(stored, profile);
    if (!context) co_return;
    co_await sharePdfFile(services, context, bytes, texts.fileName, texts.subject, texts.caption);
}

}  // namespace quillet
