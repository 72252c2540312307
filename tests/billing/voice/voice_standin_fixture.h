#pragma once

// Puts our stand-in for PowerShell (speech_standin.sh) first on the search path as "powershell",
// so that the real process runner starts it exactly as it would start PowerShell.

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <signal.h>

#include <cerrno>

class SpeechStandIn {
public:
    SpeechStandIn() : oldPath_(qgetenv("PATH")) {
        const QString target = dir_.filePath(QStringLiteral("powershell"));
        QFile::copy(QStringLiteral(QUILLET_SOURCE_DIR "/tests/billing/voice/speech_standin.sh"), target);
        QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("PATH", dir_.path().toLocal8Bit() + ':' + oldPath_);
        qputenv("QUILLET_STANDIN_ARGS", dir_.filePath(QStringLiteral("args.txt")).toLocal8Bit());
        qputenv("QUILLET_STANDIN_PID", dir_.filePath(QStringLiteral("pid.txt")).toLocal8Bit());
    }
    ~SpeechStandIn() {
        qputenv("PATH", oldPath_);
        for (const char* name : {"QUILLET_STANDIN_MODE", "QUILLET_STANDIN_TEXT", "QUILLET_STANDIN_ARGS",
                                 "QUILLET_STANDIN_PID"})
            qunsetenv(name);
    }
    SpeechStandIn(const SpeechStandIn&) = delete;
    SpeechStandIn& operator=(const SpeechStandIn&) = delete;

    void setMode(const QByteArray& mode, const QString& text = QString()) {
        QFile::remove(dir_.filePath(QStringLiteral("args.txt")));
        QFile::remove(dir_.filePath(QStringLiteral("pid.txt")));
        qputenv("QUILLET_STANDIN_MODE", mode);
        if (text.isNull())
            qunsetenv("QUILLET_STANDIN_TEXT");
        else
            qputenv("QUILLET_STANDIN_TEXT", text.toUtf8());
    }

    // A machine without PowerShell: the search path holds only an empty folder.
    void hideFromPath() { qputenv("PATH", empty_.path().toLocal8Bit()); }
    // A "powershell" that is found but may not be run.
    void makeNotExecutable() {
        QFile::setPermissions(dir_.filePath(QStringLiteral("powershell")), QFile::ReadOwner | QFile::WriteOwner);
    }

    // The arguments of the last start, one per line as the stand-in wrote them.
    QStringList recordedArguments() const {
        QFile f(dir_.filePath(QStringLiteral("args.txt")));
        if (!f.open(QIODevice::ReadOnly)) return {};
        QStringList lines = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
        if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
        return lines;
    }
    // The process id of the last start, 0 when it never ran.
    qint64 recordedPid() const {
        QFile f(dir_.filePath(QStringLiteral("pid.txt")));
        if (!f.open(QIODevice::ReadOnly)) return 0;
        return f.readAll().trimmed().toLongLong();
    }
    static bool processAlive(qint64 pid) { return pid > 0 && (::kill(pid_t(pid), 0) == 0 || errno != ESRCH); }

private:
    QTemporaryDir dir_;
    QTemporaryDir empty_;
    QByteArray oldPath_;
};
