#pragma once

// Platform services for tests: scripted answers, and a record of every call.

#include "app/core/shell/platform_services.h"

#include <QFile>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace quillet::testing {

struct SaveCall {
    QString title;
    QString suggestedName;
    QByteArray bytes;
};

// Answers each save with `answer` (none: cancelled); writes the bytes there when it is a path.
class FakeFileDialogs : public FileDialogs {
public:
    std::optional<QString> answer;
    QList<SaveCall> saves;

    QCoro::Task<std::optional<QString>> openFile(QWidget*, QString, FileFilter) override { co_return std::nullopt; }
    QCoro::Task<std::optional<QString>> saveBytes(QWidget*, QString title, QString suggestedName, QByteArray bytes) override {
        saves.append({title, suggestedName, bytes});
        if (answer && !answer->contains(QStringLiteral("://"))) {
            QFile f(*answer);
            if (f.open(QIODevice::WriteOnly)) f.write(bytes);
        }
        // QCoro 0.8 moves from a non-const lvalue given to co_return: hand it a copy.
        const std::optional<QString> given = answer;
        co_return given;
    }
};

struct ShareCall {
    QString path, mimeType, caption, subject;
    QByteArray fileBytes;  // what the file held when it was offered
};

class FakeShareService : public ShareService {
public:
    bool answer = true;
    bool throws = false;
    QList<ShareCall> shares;

    QCoro::Task<bool> shareFile(QString path, QString mimeType, QString caption, QString subject) override {
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        shares.append({path, mimeType, caption, subject, f.readAll()});
        if (throws) throw std::runtime_error("no share target");
        const bool given = answer;
        co_return given;
    }
};

struct PrintCall {
    QByteArray pdf;
    QString jobName;
};

class FakePrintService : public PrintService {
public:
    QList<PrintCall> prints;
    QCoro::Task<bool> printPdf(QWidget*, QByteArray pdf, QString jobName) override {
        prints.append({pdf, jobName});
        co_return true;
    }
};

class RecordingMessages : public MessageSink {
public:
    QStringList texts;
    void showMessage(const QString& text, Tone) override { texts.append(text); }
};

}  // namespace quillet::testing
