/*
 * Tracks the bill mode, the invoice being edited and the last request serial. takeRequest refuses
 * a serial equal to the last one, and fillInvoice keeps an edited invoice's id, number and date.
 */
#include "app/billing/bill/bill_mode_state.h"

namespace quillet {

void BillModeState::startEdit(const Invoice& invoice) {
    editing_ = invoice;
    mode_ = invoice.docType;
}

bool BillModeState::takeRequest(qint64 serial) {
    if (serial == lastRequestSerial_) return false;
    lastRequestSerial_ = serial;
    return true;
}

void BillModeState::fillInvoice(Invoice& inv) const {
    if (editing_) {
        inv.id = editing_->id;
        inv.invoiceNumber = editing_->invoiceNumber;
        inv.issueDate = editing_->issueDate;
    }
    inv.docType = mode_;
}

}  // namespace quillet
