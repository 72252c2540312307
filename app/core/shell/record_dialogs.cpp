/*
 * Keeps one process-wide list of guarded pointers to marked dialogs. A deleted dialog turns into
 * null, and markHoldsRecord and cancelRecordDialogs remove those entries.
 */
#include "app/core/shell/record_dialogs.h"

#include "app/core/shell/confirm_dialog.h"
#include "app/core/state/app_state.h"

#include <QDialog>
#include <QList>
#include <QPointer>

namespace quillet {

namespace {

QList<QPointer<QDialog>>& recordDialogs() {
    static QList<QPointer<QDialog>> dialogs;
    return dialogs;
}

}  // namespace

void markHoldsRecord(QDialog* dialog) {
    if (!dialog) return;
    QList<QPointer<QDialog>>& dialogs = recordDialogs();
    dialogs.removeAll(nullptr);
    if (!dialogs.contains(dialog)) dialogs.append(dialog);
}

bool holdsRecord(const QDialog* dialog) {
    for (const QPointer<QDialog>& d : std::as_const(recordDialogs()))
        if (d == dialog) return dialog != nullptr;
    return false;
}

int cancelRecordDialogs() {
    QList<QPointer<QDialog>>& dialogs = recordDialogs();
    dialogs.removeAll(nullptr);
    QList<QPointer<QDialog>> open;
    for (const QPointer<QDialog>& d : std::as_const(dialogs))
        if (d->isVisible()) open.append(d);
    for (const QPointer<QDialog>& d : std::as_const(open))
        if (d) popDialogFalse(d);
    return int(open.size());
}

RecordHold::RecordHold() : replacements_(AppState::ledgerReplacements()) {}

// The count taken at construction is compared with the current one, so any ledger replacement in
// between makes held() false.
bool RecordHold::held() const { return replacements_ == AppState::ledgerReplacements(); }

}  // namespace quillet
