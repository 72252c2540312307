#include "app/documents/desktop_share_service.h"

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <qcoro/qcoroprocess.h>

namespace quillet {

DesktopShareService::DesktopShareService(QString program) : program_(std::move(program)) {}

QCoro::Task<bool> DesktopShareService::shareFile(QString path, QString mimeType, QString caption, QString subject) {
    Q_UNUSED(mimeType);  // the mail program attaches the file as it is
    // A missing program would only show as a start that times out.
    const QString program = QStandardPaths::findExecutable(program_).isEmpty() && !QFileInfo(program_).isExecutable()
                                ? QString()
                                : program_;
    if (program.isEmpty()) co_return false;
    QProcess process;
    // Every value is one argument of its own: no shell sees the invoice texts.
    process.setProgram(program);
    process.setArguments({QStringLiteral("--subject"), subject, QStringLiteral("--body"), caption,
                          QStringLiteral("--attach"), path});
    auto proc = qCoro(process);
    if (!co_await proc.start(QIODevice::ReadWrite, std::chrono::seconds(10))) co_return false;
    // xdg-email returns once the mail program has the message; waiting costs the UI nothing.
    // (A false answer here may also mean that it had already finished.)
    co_await proc.waitForFinished(-1);
    co_return process.state() == QProcess::NotRunning && process.exitStatus() == QProcess::NormalExit &&
        process.exitCode() == 0;
}

}  // namespace quillet
