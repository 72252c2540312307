/*
 * Implements the file dialogs as QFileDialog instances opened with open() and awaited through
 * QCoro on finished, so the event loop keeps running. Each dialog is parented to the caller's
 * window and watched by a QPointer in case that window deletes it meanwhile; once its answer is
 * read, it is deleted. saveBytes chains chooseSavePath and writeWholeFile.
 */
#include "app/core/shell/desktop_file_dialogs.h"

#include "app/core/shell/file_helpers.h"
#include "app/core/shell/whole_file_writer.h"

#include <QDir>
#include <QFileDialog>
#include <QPointer>
#include <QStandardPaths>

#include <qcoro/qcorosignal.h>

#include <stdexcept>

namespace quillet {

QCoro::Task<std::optional<QString>> DesktopFileDialogs::openFile(QWidget* parent, QString title, FileFilter filter) {
    // Parenting to the top-level window rather than the calling widget keeps the dialog over the
    // whole window; a null parent gives a dialog without a parent.
    auto* dialog = new QFileDialog(parent ? parent->window() : nullptr, title);
    QPointer<QFileDialog> guard(dialog);
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setNameFilters(nameFiltersFor(filter));
    dialog->setDirectory(QStandardPaths::writableLocation(QStandardPaths::HomeLocation));
    dialog->open();
    const auto result = co_await qCoro(dialog, &QDialog::finished);
    // A dialog deleted while waiting gives none, the same as a cancel.
    if (!guard) co_return std::nullopt;
    std::optional<QString> path;
    // An accepted dialog with no selection still gives none; otherwise the first selected file is
    // used.
    if (result == QDialog::Accepted && !guard->selectedFiles().isEmpty())
        path = guard->selectedFiles().constFirst();
    guard->deleteLater();
    co_return path;
}

QCoro::Task<std::optional<QString>> DesktopFileDialogs::chooseSavePath(QWidget* parent, QString title,
                                                                      QString suggestedName) {
    auto* dialog = new QFileDialog(parent ? parent->window() : nullptr, title);
    QPointer<QFileDialog> guard(dialog);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->setDirectory(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
    // Pre-fills the suggested name in the Documents folder set just above.
    dialog->selectFile(suggestedName);
    dialog->open();
    const auto result = co_await qCoro(dialog, &QDialog::finished);
    if (!guard) co_return std::nullopt;
    std::optional<QString> path;
    if (result == QDialog::Accepted && !guard->selectedFiles().isEmpty())
        path = guard->selectedFiles().constFirst();
    guard->deleteLater();
    co_return path;
}

QCoro::Task<std::optional<QString>> DesktopFileDialogs::saveBytes(QWidget* parent, QString title,
                                                                 QString suggestedName, QByteArray bytes) {
    auto choose = chooseSavePath(parent, std::move(title), std::move(suggestedName));
    const std::optional<QString> path = co_await std::move(choose);
    if (!path) co_return std::nullopt;
    // The path is returned only after writeWholeFile returns.
    writeWholeFile(*path, bytes);
    co_return path;
}

}  // namespace quillet
