/*
 * Declares the desktop FileDialogs, whose awaitable methods give a chosen path, or none when the
 * dialog is cancelled.
 */
#pragma once

#include "app/core/shell/platform_services.h"

namespace quillet {

// FileDialogs through Qt's file dialog, opened window-modal and awaited.
class DesktopFileDialogs : public FileDialogs {
public:
    QCoro::Task<std::optional<QString>> openFile(QWidget* parent, QString title, FileFilter filter) override;
    // Gives the path the bytes were written to.
    QCoro::Task<std::optional<QString>> saveBytes(QWidget* parent, QString title, QString suggestedName,
                                                  QByteArray bytes) override;
    QCoro::Task<std::optional<QString>> chooseSavePath(QWidget* parent, QString title, QString suggestedName) override;
};

}  // namespace quillet
