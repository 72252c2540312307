/*
 * Loads an image from a path for a document as a coroutine. It trims the path, then checks in turn
 * that it names an existing regular file, that the file opens, that it holds bytes and that Qt can
 * decode them. The first check that fails gives none, and so does any exception.
 */
#include "app/documents/pdf_image.h"

#include <QFile>
#include <QFileInfo>

namespace quillet {

QCoro::Task<std::optional<QImage>> loadPdfImage(QString path) {
    try {
        // Surrounding whitespace is dropped before every check, so " logo.png " opens logo.png.
        const QString trimmed = path.trimmed();
        if (trimmed.isEmpty()) co_return std::nullopt;
        const QFileInfo info(trimmed);
        if (!info.exists() || !info.isFile()) co_return std::nullopt;
        QFile file(trimmed);
        if (!file.open(QIODevice::ReadOnly)) co_return std::nullopt;
        const QByteArray bytes = file.readAll();
        if (bytes.isEmpty()) co_return std::nullopt;
        QImage image = QImage::fromData(bytes);
        if (image.isNull()) co_return std::nullopt;
        co_return image;
    } catch (...) {
        // An image is decoration: whatever went wrong, the document goes on without it.
        co_return std::nullopt;
    }
}

}  // namespace quillet
