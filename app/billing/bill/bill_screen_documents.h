#pragma once

#include "app/billing/bill/bill_screen_state.h"
#include "app/core/shell/platform_services.h"

#include <QPointer>
#include <QWidget>

namespace quillet {

class AppState;

// The document step of the bill screen's save, through the documents module: the print
// preview (completes when it closes), the save dialog and sharing. The coroutines copy what they
// need before their first wait, so they stay sound when the screen goes away meanwhile.
class BillScreenDocuments : public BillDocumentSteps {
public:
    BillScreenDocuments(QWidget* context, AppState& app, PlatformServices services)
        : context_(context), app_(&app), services_(std::move(services)) {}

    QCoro::Task<> printInvoice(Invoice stored) override;
    QCoro::Task<> downloadInvoice(Invoice stored) override;
    QCoro::Task<> shareInvoice(Invoice stored) override;

private:
    QPointer<QWidget> context_;
    AppState* app_;
    PlatformServices services_;
};

}  // namespace quillet
