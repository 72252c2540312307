#pragma once

#include <QPointer>
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>
#include <type_traits>

class QDialog;
class QWidget;

namespace quillet {

// The actions of a confirmation dialog's two buttons: close the dialog with true or false.
void popDialogTrue(QDialog* dialog);
void popDialogFalse(QDialog* dialog);

// Opens the dialog over its window (openInOverlay) and waits until it closes. True only when it
// was closed by popDialogTrue (its confirming button); Escape, a tap outside it, the close button
// and popDialogFalse give false, and so does a dialog marked by markHoldsRecord when the ledger
// was replaced while it was open. The dialog stays alive; the caller deletes it (deleteLater).
QCoro::Task<bool> awaitDialogTrue(QDialog* dialog);

// Waits as awaitDialogTrue does, then deletes the dialog (only now that the await has returned:
// a delete while it is pending would never resume the caller). Gives `read(dialog)` when it was
// confirmed, none when it was cancelled or went meanwhile.
template <class Dialog, class Read>
auto awaitDialogAnswer(Dialog* dialog, Read read) -> QCoro::Task<std::optional<std::invoke_result_t<Read&, Dialog&>>> {
    const QPointer<Dialog> guard(dialog);
    auto wait = awaitDialogTrue(dialog);
    const bool confirmed = co_await wait;
    std::optional<std::invoke_result_t<Read&, Dialog&>> answer;
    if (guard) {
        if (confirmed) answer = read(*guard);
        guard->deleteLater();
    }
    co_return answer;
}

// A ready-made confirmation with a message and two buttons; `destructive` paints the confirming
// button red and makes Cancel the default (Return cancels), else the confirming button is it. Parent it to a widget that outlives the question (its window, usually). A question
// about a stored record names the record's id in `heldRecord`: it is then cancelled, and answers
// false, when the ledger is replaced while it is open (the id may name another record by then).
QCoro::Task<bool> askConfirmation(QWidget* parent, std::optional<qint64> heldRecord, QString title, QString message,
                                  QString confirmLabel, QString cancelLabel, bool destructive = false);

}  // namespace quillet
