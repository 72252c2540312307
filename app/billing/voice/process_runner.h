#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>
#include <stdexcept>

class QProcess;

namespace quillet {

// A started child program. Its output streams are pulled as bytes; `exited` fires once.
class ChildProcess : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~ChildProcess() override = default;

    // The exit code once the process has ended, none while it runs. A process ended by a signal
    // reports minus the signal number.
    virtual std::optional<int> exitCode() const = 0;
    // The bytes that arrived since the last take.
    virtual QByteArray takeOutput() = 0;
    virtual QByteArray takeErrorOutput() = 0;
    // Ends the process at once. Refused (false) once it has ended.
    virtual bool kill() = 0;

signals:
    void outputReady();
    void errorOutputReady();
    void exited(int exitCode);
};

// The program could not be started (not found, not executable, refused by the system).
class ProcessStartError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Starts programs for the voice capture. The desktop one runs them through QProcess.
class ProcessRunner {
public:
    virtual ~ProcessRunner() = default;
    // Starts `program` (found on the search path, run directly, not through a shell) with
    // `arguments`, in the application's own working folder and environment. Completes once the
    // process runs; throws ProcessStartError when it cannot be started.
    virtual QCoro::Task<std::unique_ptr<ChildProcess>> start(QString program, QStringList arguments) = 0;
};

class QProcessRunner final : public ProcessRunner {
public:
    QCoro::Task<std::unique_ptr<ChildProcess>> start(QString program, QStringList arguments) override;
};

// The runner the program uses (a QProcessRunner).
ProcessRunner& desktopProcessRunner();

}  // namespace quillet
