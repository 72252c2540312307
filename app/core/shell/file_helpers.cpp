/*
 * Picks files through the FileDialogs service, reads and writes their bytes off the UI thread, and
 * builds the names and filter texts used for them. pickImageIntoMedia chains the steps in order:
 * it checks the kind, calls pickSingleFile, then readPickedFileBytes, chooses a plain extension,
 * and finally calls writeIntoMedia, which creates the media folder and writes the whole file. A
 * read failure, a folder that cannot be created, or a failed write is raised as an exception
 * inside the off-thread job.
 */
#include "app/core/shell/file_helpers.h"

#include "app/core/records/local_date_time.h"
#include "app/core/shell/off_ui_thread.h"
#include "app/core/shell/whole_file_writer.h"
#include "app/core/state/app_paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFuture>
#include <QPromise>
#include <QRegularExpression>
#include <QThread>

#include <qcoro/qcorofuture.h>

#include <memory>
#include <stdexcept>

namespace quillet {

namespace {

// Throws when the file cannot be opened and also when reading stops with an error; the message
// carries the path and Qt's error text.
QByteArray readAll(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error(QStringLiteral("Could not read %1: %2").arg(path, f.errorString()).toStdString());
    QByteArray bytes = f.readAll();
    if (f.error() != QFileDevice::NoError)
        throw std::runtime_error(QStringLiteral("Could not read %1: %2").arg(path, f.errorString()).toStdString());
    return bytes;
}

// Accepts 1 to 12 ASCII letters or digits only, so "JPG" and "webp" pass while an empty text,
// "tar.gz" or "../x" fail.
bool isPlainExtension(const QString& ext) {
    static const QRegularExpression re(QStringLiteral("^[A-Za-z0-9]{1,12}$"));
    return re.match(ext).hasMatch();
}

}  // namespace

// Each extension gives a lower-case pattern, plus an upper-case one when case changes it: {"csv",
// "123"} gives "CSV, 123 (*.csv *.CSV *.123)".
QStringList nameFiltersFor(const FileFilter& filter) {
    auto patterns = [](const QStringList& exts) {
        QStringList out;
        for (const QString& e : exts) {
            out << QStringLiteral("*.") + e.toLower();
            if (e.toLower() != e.toUpper()) out << QStringLiteral("*.") + e.toUpper();
        }
        return out.join(QLatin1Char(' '));
    };
    switch (filter.kind) {
    case FileFilter::Kind::anyFile: return {QStringLiteral("All files (*)")};
    case FileFilter::Kind::images:
        return {QStringLiteral("Images (%1)")
                    .arg(patterns({QStringLiteral("png"), QStringLiteral("jpg"), QStringLiteral("jpeg"),
                                   QStringLiteral("gif"), QStringLiteral("bmp"), QStringLiteral("webp")}))};
    case FileFilter::Kind::extensions:
        return {QStringLiteral("%1 (%2)").arg(filter.extensions.join(QStringLiteral(", ")).toUpper(),
                                              patterns(filter.extensions))};
    }
    // Reached only for a kind value outside the enum's cases; it gives no filter at all.
    return {};
}

QCoro::Task<std::optional<PickedFile>> pickSingleFile(FileDialogs& dialogs, QWidget* parent, QString title,
                                                      FileFilter filter) {
    const std::optional<QString> path = co_await dialogs.openFile(parent, title, filter);
    // An empty path counts as a cancel, just like no path.
    if (!path || path->isEmpty()) co_return std::nullopt;
    co_return PickedFile{QFileInfo(*path).fileName(), *path};
}

QCoro::Task<QByteArray> readPickedFileBytes(PickedFile file) {
    const QString path = file.path;
    // Named, not a temporary of the co_await expression: GCC 12 destroys a temporary argument
    // of a plain call inside co_await twice (the captured path lost a reference).
    QFuture<QByteArray> job = runOffUiThread([path] { return readAll(path); });
    co_return co_await job;
}

std::optional<QString> fileExtensionOf(const PickedFile& file) {
    const qsizetype dot = file.name.lastIndexOf(QLatin1Char('.'));
    // dot <= 0 covers both a name with no dot (-1) and a leading dot at index 0, as in ".profile".
    if (dot <= 0) return std::nullopt;
    return file.name.mid(dot + 1);
}

QString mediaFileName(const QString& kind, qint64 msSinceEpoch, const QString& extension) {
    return kind + QLatin1Char('_') + QString::number(msSinceEpoch) + QLatin1Char('.') + extension;
}

QCoro::Task<std::optional<QString>> pickImageIntoMedia(FileDialogs& dialogs, QWidget* parent, QString dataFolder,
                                                       QString kind) {
    // The kind is checked before any dialog opens, so a bad kind throws without showing one.
    static const QRegularExpression kindPattern(QStringLiteral("^[a-z_]{1,40}$"));
    if (!kindPattern.match(kind).hasMatch())
        throw std::invalid_argument("Unknown kind of image: " + kind.toStdString());
    const QString title = QStringLiteral("Select Image (") + kind + QLatin1Char(')');
    const FileFilter images = FileFilter::imagesOnly();
    const std::optional<PickedFile> picked = co_await pickSingleFile(dialogs, parent, title, images);
    if (!picked) co_return std::nullopt;
    QByteArray bytes = co_await readPickedFileBytes(*picked);

    // The extension keeps its case; one that is missing, empty or not plain letters and digits
    // (it comes from outside and becomes part of a path) gives png.
    QString extension = fileExtensionOf(*picked).value_or(QString());
    if (!isPlainExtension(extension)) extension = QStringLiteral("png");
    // dataFolder and bytes are moved into the write task; neither is used again here.
    auto write = writeIntoMedia(std::move(dataFolder),
                                mediaFileName(kind, clock::now().dateTime().toMSecsSinceEpoch(), extension),
                                std::move(bytes));
    co_return co_await write;
}

QCoro::Task<QString> writeIntoMedia(QString dataFolder, QString fileName, QByteArray bytes) {
    // Both paths are computed on the UI thread. The job gets its own copies of them and takes over
    // the bytes.
    const QString folder = mediaFolderIn(dataFolder);
    const QString target = QDir(folder).absoluteFilePath(fileName);
    QFuture<void> write = runOffUiThread([folder, target, bytes = std::move(bytes)] {
        // mkpath also returns true when the folder already exists, so only a failure to create it
        // throws.
        if (!QDir().mkpath(folder))
            throw std::runtime_error(QStringLiteral("Could not create the folder %1").arg(folder).toStdString());
        writeWholeFile(target, bytes);
    });
    co_await write;
    // The absolute path is given only after the write job has finished.
    co_return target;
}

}  // namespace quillet
