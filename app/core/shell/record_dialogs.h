#pragma once

#include <QtGlobal>

class QDialog;

namespace quillet {

// Marks an open dialog that holds a record's id (an item being edited, a payment for a
// document, a confirmation to delete one). When the whole ledger is replaced while it is open (a
// restored backup, a received sync), that id may name another record or none, so the dialog is
// cancelled instead of letting it save, and awaitDialogTrue gives false for it even when its
// answer was already on its way.
void markHoldsRecord(QDialog* dialog);
bool holdsRecord(const QDialog* dialog);

// Called when the ledger was replaced: cancels every open dialog so marked, as its cancel button
// would; gives how many dialogs there were. (RecordHolds end when the replacement commits.)
int cancelRecordDialogs();

// Taken by a coroutine that keeps a record's id across an await: held() is false once the ledger
// was replaced meanwhile (from the moment the replacement committed, before its reload), and the
// id must then be dropped.
class RecordHold {
public:
    RecordHold();
    bool held() const;

private:
    quint64 replacements_;
};

}  // namespace quillet
