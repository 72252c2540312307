#include "app/core/shell/record_dialogs.h"

#include "app/core/shell/confirm_dialog.h"

#include <QApplication>
#include <QDialog>
#include <QPointer>

namespace quillet {

namespace {
constexpr const char* kHoldsRecord = "quillet_holds_record";
}

void markHoldsRecord(QDialog* dialog) {
    if (dialog) dialog->setProperty(kHoldsRecord, true);
}

int cancelRecordDialogs() {
    QList<QPointer<QDialog>> open;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<QDialog*>(w); d && d->isVisible() && d->property(kHoldsRecord).toBool()) open << d;
    for (const QPointer<QDialog>& d : open)
        if (d) popDialogFalse(d);
    return int(open.size());
}

}  // namespace quillet
