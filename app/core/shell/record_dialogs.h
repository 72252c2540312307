#pragma once

class QDialog;

namespace quillet {

// Marks an open dialog that holds a record's id (an item being edited, a payment for a
// document, a confirmation to delete one). When the whole ledger is replaced while it is open (a
// restored backup, a received sync), that id may name another record or none, so the dialog is
// cancelled instead of letting it save.
void markHoldsRecord(QDialog* dialog);

// Cancels every open dialog so marked, as its cancel button would; gives how many there were.
int cancelRecordDialogs();

}  // namespace quillet
