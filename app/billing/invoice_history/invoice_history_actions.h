#pragma once

#include "app/core/records/invoice.h"
#include "app/core/shell/platform_services.h"

#include <QPointer>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace quillet {

class AppState;
class InvoiceHistoryPrompts;

// The actions of a history tile. Each coroutine copies what it needs before its first wait, so
// it stays sound when the screen goes away meanwhile; a message is shown only while the screen
// (the context widget) still exists. Errors are not caught here: the screen starts the actions
// through the guarded task helper, which reports them.
class InvoiceHistoryActions {
public:
    // `onNewBill` selects the bill page. `prompts` must outlive every action it answers.
    InvoiceHistoryActions(AppState& app, PlatformServices services, QWidget* context, std::function<void()> onNewBill,
                          InvoiceHistoryPrompts* prompts = nullptr);

    // `chosenIn` below: the ledger generation that the tile's document was read in (the
    // history's shownLedger; kUnknownLedger when it is not known). A write then carries it, and
    // is refused when the ledger was replaced since; none: the app state's generation.

    // An estimate becomes a sale; the message names the estimate's number: "EST-3 converted!".
    QCoro::Task<> convertEstimateFromHistory(Invoice invoice, std::optional<quint64> chosenIn = std::nullopt) const;
    // Asks for the amount (the balance due) and the method (UPI); records an amount above 0.
    QCoro::Task<> recordPaymentFromHistory(Invoice invoice, std::optional<quint64> chosenIn = std::nullopt) const;
    // Places the document on the bill page for editing and selects that page (not a document of
    // a replaced ledger: a message says so).
    void editInvoiceFromHistory(const Invoice& invoice, std::optional<quint64> chosenIn = std::nullopt) const;
    // The A4 PDF through the save dialog; a saved file shows "PDF saved: " and its path.
    QCoro::Task<> downloadInvoiceFromHistory(Invoice invoice) const;
    // The A4 PDF offered to another program.
    QCoro::Task<> shareInvoiceFromHistory(Invoice invoice) const;
    // thermal false: the preview (printing happens there); true: the 80 mm receipt to the printer.
    QCoro::Task<> printInvoiceFromHistory(Invoice invoice, bool thermal = false) const;
    // After confirmation, deletes the document (its stock and balance effects are undone).
    QCoro::Task<> deleteInvoiceFromHistory(Invoice invoice, std::optional<quint64> chosenIn = std::nullopt) const;

private:
    AppState* app_;
    PlatformServices services_;
    QPointer<QWidget> context_;
    std::function<void()> onNewBill_;
    InvoiceHistoryPrompts* prompts_;
};

}  // namespace quillet
