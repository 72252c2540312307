/*
 * Builds confirmation dialogs and awaits them as QCoro tasks that resume on QDialog::finished,
 * with each dialog shown over its window through openInOverlay. awaitDialogTrue ties the answer to
 * a RecordHold taken when the wait begins, so a dialog marked as holding a record answers false
 * once that hold no longer holds. askConfirmation lays out the title, message and two buttons,
 * awaits through awaitDialogTrue, and deletes the dialog only afterwards.
 */
#include "app/core/shell/confirm_dialog.h"

#include "app/core/shell/dialog_overlay.h"
#include "app/core/shell/record_dialogs.h"
#include "app/core/shell/theme.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <qcoro/qcorosignal.h>

namespace quillet {

void popDialogTrue(QDialog* dialog) { dialog->done(QDialog::Accepted); }
void popDialogFalse(QDialog* dialog) { dialog->done(QDialog::Rejected); }

QCoro::Task<bool> awaitDialogTrue(QDialog* dialog) {
    QPointer<QDialog> guard(dialog);
    // The hold is taken before the dialog opens. An unmarked dialog ignores it, while a marked one
    // counts as confirmed only if the hold still holds at the end.
    const RecordHold hold;
    openInOverlay(dialog);
    const auto result = co_await qCoro(dialog, &QDialog::finished);
    // A dialog deleted during the wait answers false even if it was accepted.
    co_return guard && result == QDialog::Accepted && (hold.held() || !holdsRecord(guard));
}

QCoro::Task<bool> askConfirmation(QWidget* parent, std::optional<qint64> heldRecord, QString title, QString message,
                                  QString confirmLabel, QString cancelLabel, bool destructive) {
    auto* dialog = new QDialog(parent);
    // The dialog is marked before it opens, so the check in awaitDialogTrue sees the mark.
    if (heldRecord) markHoldsRecord(dialog);
    dialog->setWindowTitle(title);
    dialog->setMinimumWidth(380);
    auto* column = new QVBoxLayout(dialog);
    column->setContentsMargins(22, 20, 22, 18);
    column->setSpacing(12);
    auto* heading = new QLabel(title, dialog);
    setTextStyle(heading, TextStyle::titleMedium);
    column->addWidget(heading);
    auto* text = new QLabel(message, dialog);
    text->setWordWrap(true);
    setTextStyle(text, TextStyle::bodyMedium, true);
    column->addWidget(text);
    column->addSpacing(6);
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    auto* cancel = new QPushButton(cancelLabel, dialog);
    setStyleRole(cancel, "outlined");
    auto* confirm = new QPushButton(confirmLabel, dialog);
    setStyleRole(confirm, "filled");
    if (destructive) {
        // This per-button style sheet overrides the colours of the "filled" role.
        confirm->setStyleSheet(QStringLiteral("QPushButton { background-color: #DC2626; color: white; }"));
        // Return on a question about deleting keeps the record: Cancel is the default button (the
        // overlay focuses it), and the red button acts only when pressed itself.
        cancel->setDefault(true);
        confirm->setAutoDefault(false);
    } else {
        confirm->setDefault(true);
    }
    row->addWidget(cancel);
    row->addWidget(confirm);
    column->addLayout(row);
    QObject::connect(confirm, &QPushButton::clicked, dialog, [dialog] { popDialogTrue(dialog); });
    QObject::connect(cancel, &QPushButton::clicked, dialog, [dialog] { popDialogFalse(dialog); });

    QPointer<QDialog> guard(dialog);
    const bool answer = co_await awaitDialogTrue(dialog);
    // The dialog is deleted only after the await has returned, and the guard skips this when a
    // parent already deleted it.
    if (guard) guard->deleteLater();
    co_return answer;
}

}  // namespace quillet
