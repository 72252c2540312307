/*
 * Desktop ProcessRunner that wraps QProcess in a ChildProcess and turns starting it into an
 * awaitable result. The child folds QProcess's started and FailedToStart reports into one start
 * outcome through settle. start() awaits that outcome when launch did not decide it synchronously.
 * Afterwards, output signals pass straight through and finished records the exit code. Destroying
 * a child kills a process that is still running.
 */
#include "app/billing/voice/process_runner.h"

#include <QProcess>

#include <qcoro/qcorosignal.h>

namespace quillet {

namespace {

class QProcessChild final : public ChildProcess {
    Q_OBJECT
public:
    // process_ is parented to the child, so it is deleted with it.
    QProcessChild(const QString& program, const QStringList& arguments) : process_(new QProcess(this)) {
        process_->setProgram(program);
        process_->setArguments(arguments);
        process_->setProcessChannelMode(QProcess::SeparateChannels);
        connect(process_, &QProcess::started, this, [this] { settle(true); });
        connect(process_, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
            // Only FailedToStart settles the start; errors after a successful start are left to
            // the finished handler.
            if (error == QProcess::FailedToStart) settle(false);
        });
        connect(process_, &QProcess::readyReadStandardOutput, this, &ChildProcess::outputReady);
        connect(process_, &QProcess::readyReadStandardError, this, &ChildProcess::errorOutputReady);
        connect(process_, &QProcess::finished, this, [this](int code, QProcess::ExitStatus status) {
            // A crash exit negates the code, so 9 becomes -9, as exitCode promises.
            code_ = status == QProcess::CrashExit ? -code : code;
            emit exited(*code_);
        });
    }

    ~QProcessChild() override {
        // Never leave a child behind; the kill makes the wait short. Nothing is reported any more.
        disconnect(process_, nullptr, this, nullptr);
        if (process_->state() != QProcess::NotRunning) {
            process_->kill();
            // The destructor blocks for at most 2000 ms.
            process_->waitForFinished(2000);
        }
    }

    void launch() {
        process_->start(QIODevice::ReadWrite);
        // Nothing is ever written: the child reads end-of-file at once instead of waiting on its input.
        process_->closeWriteChannel();
        // Some refusals are reported inside start() itself.
        if (process_->state() == QProcess::NotRunning && process_->error() == QProcess::FailedToStart)
            settle(false);
    }

    std::optional<bool> startOutcome() const { return started_; }
    QString errorString() const { return process_->errorString(); }

    std::optional<int> exitCode() const override { return code_; }
    QByteArray takeOutput() override { return process_->readAllStandardOutput(); }
    QByteArray takeErrorOutput() override { return process_->readAllStandardError(); }
    bool kill() override {
        if (process_->state() == QProcess::NotRunning) return false;
        process_->kill();
        return true;
    }

signals:
    void startSettled(bool started);

private:
    void settle(bool ok) {
        // The first outcome wins, so a later error or a repeated report can neither flip it nor
        // emit startSettled again.
        if (started_) return;
        started_ = ok;
        emit startSettled(ok);
    }

    QProcess* process_;
    std::optional<bool> started_;
    std::optional<int> code_;
};

}  // namespace

QCoro::Task<std::unique_ptr<ChildProcess>> QProcessRunner::start(QString program, QStringList arguments) {
    auto child = std::make_unique<QProcessChild>(program, arguments);
    child->launch();
    // The outcome is checked before awaiting because launch may already have settled it. Waiting
    // for a signal that was already emitted would never resume.
    if (!child->startOutcome()) co_await qCoro(child.get(), &QProcessChild::startSettled);
    // value_or(false) treats a missing outcome as a failure.
    if (!child->startOutcome().value_or(false))
        throw ProcessStartError(QStringLiteral("%1 could not be started: %2").arg(program, child->errorString()).toStdString());
    // Ownership passes to the caller as the base ChildProcess.
    co_return std::unique_ptr<ChildProcess>(std::move(child));
}

ProcessRunner& desktopProcessRunner() {
    // A function-local static: it is created once on the first call and shared afterwards.
    static QProcessRunner runner;
    return runner;
}

}  // namespace quillet

#include "process_runner.moc"
