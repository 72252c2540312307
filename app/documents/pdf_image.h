#pragma once

#include <QImage>
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

namespace quillet {

// The image at `path` for a document, or none: an empty path, a missing file, a folder, an
// unreadable or empty file and bytes that are no image all give none. Never fails.
QCoro::Task<std::optional<QImage>> loadPdfImage(QString path);

}  // namespace quillet
