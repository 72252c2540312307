/*
 * Turns an exception escaping a UI task into text and reports it. startGuarded hands the task to a
 * coroutine that awaits it and catches everything. The text is printed to standard error and, when
 * a sink is given, also shown as an error message.
 */
#include "app/core/shell/guarded_task.h"

#include <QDebug>

#include <cstdio>
#include <exception>

namespace quillet {

QString errorText(std::exception_ptr error) {
    try {
        if (error) std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("Unknown error");
    }
    // Reached only for a null pointer, which gives an empty text.
    return {};
}

namespace {
QCoro::Task<> awaitAndReport(QCoro::Task<> task, MessageSink* messages) {
    try {
        co_await std::move(task);
    } catch (...) {
        const QString text = errorText(std::current_exception());
        std::fprintf(stderr, "Error: %s\n", text.toLocal8Bit().constData());
        if (messages) messages->showMessage(text, MessageSink::Tone::error);
    }
}
}  // namespace

void startGuarded(QCoro::Task<> task, MessageSink* messages) {
    // The wrapper catches everything, so dropping its task loses nothing.
    awaitAndReport(std::move(task), messages);
}

}  // namespace quillet
