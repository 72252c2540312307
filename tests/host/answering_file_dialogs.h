#pragma once

#include "app/core/shell/platform_services.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <optional>

namespace quillet::test {

// Open dialogs answer with a set path (none: cancelled); save dialogs write the bytes to a set path.
class AnsweringFileDialogs : public FileDialogs {
public:
    QCoro::Task<std::optional<QString>> openFile(QWidget*, QString, FileFilter) override { co_return openAnswer; }
    QCoro::Task<std::optional<QString>> saveBytes(QWidget*, QString, QString, QByteArray bytes) override {
        if (!saveAnswer) co_return std::nullopt;
        QFile file(*saveAnswer);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) co_return std::nullopt;
        co_return std::optional<QString>(*saveAnswer);  // a copy: the answer stays for the next save
    }
    std::optional<QString> openAnswer;
    std::optional<QString> saveAnswer;
};

}  // namespace quillet::test
