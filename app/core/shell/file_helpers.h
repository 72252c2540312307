#pragma once

#include "app/core/shell/platform_services.h"

#include <QByteArray>
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

class QWidget;

namespace quillet {

// A file the user picked: its name (the last part of its path) and its path; the bytes are read
// on demand.
struct PickedFile {
    QString name;
    QString path;
};

// The open-file dialog for one file; none when the user cancelled.
QCoro::Task<std::optional<PickedFile>> pickSingleFile(FileDialogs& dialogs, QWidget* parent, QString title,
                                                      FileFilter filter);

// The picked file's whole content, read off the UI thread. A read error is thrown.
QCoro::Task<QByteArray> readPickedFileBytes(PickedFile file);

// The extension of the name without the dot, in its own letter case; none when the name has no
// dot after its first character ("notes", ".profile"). "shot." gives an empty text.
std::optional<QString> fileExtensionOf(const PickedFile& file);

// The media file name: kind, "_", the milliseconds, ".", the extension.
QString mediaFileName(const QString& kind, qint64 msSinceEpoch, const QString& extension);

// Lets the user pick an image and copies it into the media folder of `dataFolder` as
// kind_<milliseconds>.<extension> (png when the picked name has none), flushed to disk before
// it completes. Gives the copy's absolute path, or none when cancelled (nothing written).
// `kind` is one of the program's own kinds ("logo", "item_photo", ...): lower-case letters and
// underscores only, anything else is refused.
QCoro::Task<std::optional<QString>> pickImageIntoMedia(FileDialogs& dialogs, QWidget* parent, QString dataFolder,
                                                       QString kind);

// Writes `bytes` into the media folder of `dataFolder` (created with its parents when missing)
// under `fileName`, flushed to disk, off the UI thread. Gives the file's absolute path.
QCoro::Task<QString> writeIntoMedia(QString dataFolder, QString fileName, QByteArray bytes);

// The filter as a name-filter text of Qt's file dialogs.
QStringList nameFiltersFor(const FileFilter& filter);

}  // namespace quillet
