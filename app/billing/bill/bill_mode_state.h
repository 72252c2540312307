#pragma once

#include "app/core/records/invoice.h"
#include "app/core/records/ledger_words.h"

#include <QString>

#include <optional>

namespace quillet {

// The mode of the bill screen: sale, estimate or purchase (a bill is saved as its mode), the
// stored invoice being edited, if any, and the last bill request taken. Plain state: the bill
// screen's state emits changed() for it.
class BillModeState {
public:
    const QString& mode() const { return mode_; }
    bool estimate() const { return mode_ == BillMode::estimate; }
    const std::optional<Invoice>& editingInvoice() const { return editing_; }
    qint64 lastRequestSerial() const { return lastRequestSerial_; }

    void setMode(const QString& mode) { mode_ = mode; }
    // The edit of a stored invoice takes its kind as the mode.
    void startEdit(const Invoice& invoice);
    void endEdit() { editing_.reset(); }
    // False for the serial already taken; a new one is taken.
    bool takeRequest(qint64 serial);

    // The kind a saved bill records and, for an edit, the stored id, number and date it keeps.
    void fillInvoice(Invoice& invoice) const;

private:
    QString mode_ = BillMode::sale;
    std::optional<Invoice> editing_;
    qint64 lastRequestSerial_ = -1;
};

}  // namespace quillet
