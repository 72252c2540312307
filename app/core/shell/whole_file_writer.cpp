/*
 * Writes one file whole or not at all through QSaveFile. The constructor opens the file, append()
 * writes straight through and commit() syncs, renames and checks the size on disk. Each failure
 * goes through fail() or throwWriteFailure and throws.
 */
#include "app/core/shell/whole_file_writer.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace quillet {

WholeFileWriter::WholeFileWriter(const QString& path) : path_(path), file_(path) {
    // A failed open throws from the constructor, so the destructor never runs for it.
    if (!file_.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) fail(file_.errorString());
}

WholeFileWriter::~WholeFileWriter() {
    if (!committed_ && file_.isOpen()) file_.cancelWriting();
}

void WholeFileWriter::fail(const QString& why) {
    if (file_.isOpen()) file_.cancelWriting();
    throwWriteFailure(path_, why);
}

void WholeFileWriter::append(const char* data, qint64 size) {
    // After a commit or a cancelled write, every further call throws.
    if (committed_ || !file_.isOpen()) fail(QStringLiteral("the file is already closed"));
    if (!writeFully(file_, data, size)) fail(file_.errorString());
    // Counted only after a full write, for the size check in commit().
    written_ += size;
}

void WholeFileWriter::commit() {
    if (committed_ || !file_.isOpen()) fail(QStringLiteral("the file is already closed"));
    // QSaveFile syncs on commit but ignores a failed sync; a file that did not reach the disk is
    // a failed write.
    if (const int err = syncToDisk(file_.handle())) fail(QString::fromLocal8Bit(std::strerror(err)));
    if (!file_.commit()) {
        // Also keeps the destructor from cancelling a second time.
        committed_ = true;  // QSaveFile has removed its temporary file
        throwWriteFailure(path_, file_.errorString());
    }
    committed_ = true;
    // For example, 4096 bytes written but 0 on disk removes the target and throws "0 of 4096 bytes
    // reached the disk".
    const qint64 onDisk = QFileInfo(path_).size();
    if (onDisk != written_) {
        QFile::remove(path_);
        throwWriteFailure(path_, QStringLiteral("%1 of %2 bytes reached the disk").arg(onDisk).arg(written_));
    }
}

// If any step throws, the writer's destructor discards the temporary file.
void writeWholeFile(const QString& path, const QByteArray& bytes) {
    WholeFileWriter writer(path);
    writer.append(bytes);
    writer.commit();
}

}  // namespace quillet
