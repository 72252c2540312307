#include "app/core/shell/whole_file_writer.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <stdexcept>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace quillet {

WholeFileWriter::WholeFileWriter(const QString& path) : path_(path), file_(path) {
    if (!file_.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) fail(file_.errorString());
}

WholeFileWriter::~WholeFileWriter() {
    if (!committed_ && file_.isOpen()) file_.cancelWriting();
}

void WholeFileWriter::fail(const QString& why) {
    if (file_.isOpen()) file_.cancelWriting();
    throw std::runtime_error(QStringLiteral("Could not write %1: %2").arg(path_, why).toStdString());
}

void WholeFileWriter::append(const char* data, qint64 size) {
    if (committed_ || !file_.isOpen()) fail(QStringLiteral("the file is already closed"));
    if (!writeFully(file_, data, size)) fail(file_.errorString());
    written_ += size;
}

void WholeFileWriter::commit() {
    if (committed_ || !file_.isOpen()) fail(QStringLiteral("the file is already closed"));
    // QSaveFile syncs on commit but ignores a failed sync; a file that did not reach the disk is
    // a failed write.
    if (const int err = syncToDisk(file_.handle())) fail(QString::fromLocal8Bit(std::strerror(err)));
    if (!file_.commit()) {
        committed_ = true;  // QSaveFile has removed its temporary file
        throw std::runtime_error(QStringLiteral("Could not write %1: %2").arg(path_, file_.errorString()).toStdString());
    }
    committed_ = true;
    const qint64 onDisk = QFileInfo(path_).size();
    if (onDisk != written_) {
        QFile::remove(path_);
        throw std::runtime_error(QStringLiteral("Could not write %1: %2 of %3 bytes reached the disk")
                                     .arg(path_)
                                     .arg(onDisk)
                                     .arg(written_)
                                     .toStdString());
    }
}

bool writeFully(QIODevice& file, const char* data, qint64 size) {
    qint64 done = 0;
    while (done < size) {
        // A write that stops short (the disk filled up during it) says nothing; the next one
        // fails with the system's reason.
        const qint64 n = file.write(data + done, size - done);
        if (n <= 0) return false;
        done += n;
    }
    return true;
}

int syncToDisk(int fd) {
#ifdef Q_OS_UNIX
    int rc;
    do {
        rc = ::fsync(fd);
    } while (rc != 0 && errno == EINTR);
    return rc == 0 ? 0 : errno;
#else
    Q_UNUSED(fd);
    return 0;
#endif
}

void writeWholeFile(const QString& path, const QByteArray& bytes) {
    WholeFileWriter writer(path);
    writer.append(bytes);
    writer.commit();
}

}  // namespace quillet
