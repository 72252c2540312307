#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

class QDialog;
class QWidget;

namespace quillet {

// The actions of a confirmation dialog's two buttons: close the dialog with true or false.
void popDialogTrue(QDialog* dialog);
void popDialogFalse(QDialog* dialog);

// Opens the dialog window-modal and waits until it closes. True only when it was closed by
// popDialogTrue (its confirming button); Escape, the close button and popDialogFalse give false.
// The dialog stays alive; the caller deletes it (deleteLater) when done.
QCoro::Task<bool> awaitDialogTrue(QDialog* dialog);

// A ready-made confirmation with a message and two buttons; `destructive` paints the confirming
// button red. Parent it to a widget that outlives the question (its window, usually).
QCoro::Task<bool> askConfirmation(QWidget* parent, QString title, QString message, QString confirmLabel,
                                  QString cancelLabel, bool destructive = false);

}  // namespace quillet
