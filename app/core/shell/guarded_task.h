#pragma once

#include "app/core/shell/platform_services.h"

#include <qcoro/qcorotask.h>

#include <QPointer>

namespace quillet {

// Starts a UI handler's task so that nothing it throws is lost: the error goes to standard error
// and to the message bar. Handlers call this instead of dropping a QCoro::Task on the floor.
void startGuarded(QCoro::Task<> task, MessageSink* messages);

// The text shown for an error caught by startGuarded.
QString errorText(std::exception_ptr error);

}  // namespace quillet
