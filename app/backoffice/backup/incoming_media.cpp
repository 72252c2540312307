#include "app/backoffice/backup/incoming_media.h"

#include "app/core/state/app_state.h"
#include "app/core/ledger/side_by_side.h"
#include "app/core/shell/whole_file_writer.h"
#include "app/core/state/app_paths.h"
#include "app/core/state/pending_image_names.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#ifdef Q_OS_LINUX
#include <fcntl.h>
#endif

#include <algorithm>
#include <stdexcept>

namespace quillet {

IncomingMedia::IncomingMedia(QString folder) : folder_(std::move(folder)) {}

IncomingMedia::~IncomingMedia() {
    current_.reset();
    // After the commit the files that did not take their names stay with their record.
    if (placed_) return;
    for (const Entry& e : entries_) QFile::remove(e.temp);
    if (recorded_) dropPendingImageNames(folder_);
    // A media folder made for this restore goes again when it failed (rmdir keeps a folder
    // that holds anything).
    if (createdFolder_) QDir().rmdir(folder_);
}

void IncomingMedia::open(const QString& finalName) {
    if (!folderReady_) {
        if (!QFileInfo(folder_).isDir()) {
            if (!QDir().mkpath(folder_))
                throw std::runtime_error(QStringLiteral("Could not create the media folder %1").arg(folder_).toStdString());
            createdFolder_ = true;
        }
        folderReady_ = true;
    }
    const QString temp = QDir(folder_).filePath(QString::fromLatin1(kTemporaryFilePrefix) +
                                                QStringLiteral("%1_%2").arg(QRandomGenerator::global()->generate64(), 0, 16).arg(serial_++));
    const QString final = QDir(folder_).filePath(finalName);
    auto same = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.final == final; });
    if (same != entries_.end()) {
        QFile::remove(same->temp);
        same->temp = temp;
    } else {
        entries_.push_back({temp, final});
    }
    // A temporary name of its own already: the file is written in place, and synced with
    // the others before the ledger commits.
    current_ = std::make_unique<QFile>(temp);
    if (!current_->open(QIODevice::WriteOnly | QIODevice::Unbuffered | QIODevice::NewOnly))
        throwWriteFailure(temp, current_->errorString());
    currentBytes_ = 0;
}

void IncomingMedia::write(const char* data, qint64 n) {
    if (!writeFully(*current_, data, n)) throwWriteFailure(current_->fileName(), current_->errorString());
    currentBytes_ += n;
}

void IncomingMedia::close() {
    const QString path = current_->fileName();
#ifdef Q_OS_LINUX
    // The image starts on its way to the disk now, while the rest is read: the syncs
    // before the commit then mostly find it there.
    sync_file_range(current_->handle(), 0, 0, SYNC_FILE_RANGE_WRITE);
#endif
    current_->close();
    current_.reset();
    if (QFileInfo(path).size() != currentBytes_)
        throwWriteFailure(path, QStringLiteral("%1 of %2 bytes reached the disk").arg(QFileInfo(path).size()).arg(currentBytes_));
}

void IncomingMedia::syncAll() const {
    runSideBySide(entries_.size(), 16, [&](size_t i, int) {
        if (const int err = syncPathToDisk(entries_[i].temp, false)) throwWriteFailure(entries_[i].final, err);
    });
}

void IncomingMedia::checkPlaces() const {
    for (const Entry& e : entries_) {
        const QFileInfo info(e.final);
        if (info.exists() && (info.isDir() || !info.isFile()))
            throw std::runtime_error(
                QStringLiteral("The image %1 cannot be written: something that is not a file has that name").arg(e.final).toStdString());
    }
}

void IncomingMedia::record(QSqlDatabase& db) {
    if (entries_.empty()) return forgetImageNamesToken(db);
    // The folder's own entry too, when this restore made it.
    if (createdFolder_) syncFolderOf(folder_);
    recorded_ = true;
    storeImageNamesToken(db, recordPendingImageNames(folder_, names()));
}

void IncomingMedia::place() {
    placed_ = true;
    if (entries_.empty()) return;
    const QStringList failed = placePendingImages(folder_, names());
    if (!failed.isEmpty())
        throw LedgerReplacedError(QStringLiteral("The ledger was restored, but these images could not be put in place: %1")
                                     .arg(failed.join(QStringLiteral(", ")))
                                     .toStdString());
}

std::vector<PendingImageName> IncomingMedia::names() const {
    std::vector<PendingImageName> out;
    for (const Entry& e : entries_) out.push_back({QFileInfo(e.temp).fileName(), QFileInfo(e.final).fileName()});
    return out;
}

void IncomingMedia::syncFolderOf(const QString& folder) {
    const QString parent = QFileInfo(folder).absolutePath();
    if (const int err = syncPathToDisk(parent, true)) throwWriteFailure(parent, err);
}

}  // namespace quillet
