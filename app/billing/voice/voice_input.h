#pragma once

#include "app/billing/voice/process_runner.h"

#include <QPointer>
#include <QWidget>

#include <qcoro/qcorotask.h>

namespace quillet {

class BillScreenField;
class BillScreenState;

// One voice input of the bill screen: shows the listening dialog over `screen`, captures once and
// puts the recognised text into `target`. For the product field (`isProductField`) a match fills
// the entry's price, unit and tax and the result is reported; for the stock search the text only
// fills the field. Errors are shown as messages; a cancel changes nothing. Does nothing while a
// capture runs. Safe when the screen goes away meanwhile: the result is then dropped.
QCoro::Task<> runVoiceInput(QPointer<BillScreenState> state, QPointer<BillScreenField> target, bool isProductField,
                            QPointer<QWidget> screen, ProcessRunner& runner = desktopProcessRunner());

}  // namespace quillet
