/*
 * Carries out the low-level steps of a durable write: writeFully loops until every byte is
 * accepted, syncToDisk and syncPathToDisk flush a descriptor or a path with fsync on Unix and do
 * nothing on other systems, and throwWriteFailure turns a path plus a reason or errno into the
 * shared error text.
 */
#include "app/core/state/disk_writes.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <stdexcept>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <unistd.h>
#endif

namespace quillet {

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
    // A sync interrupted by a signal (EINTR) is retried; any other failure ends the loop and its
    // errno is returned.
    do {
        rc = ::fsync(fd);
    } while (rc != 0 && errno == EINTR);
    return rc == 0 ? 0 : errno;
#else
    Q_UNUSED(fd);
    return 0;
#endif
}

int syncPathToDisk(const QString& path, bool folder) {
#ifdef Q_OS_UNIX
    // A folder is opened read-only as a directory so that its entries can be synced; O_CLOEXEC
    // keeps the descriptor out of any child process.
    const int fd = ::open(QFile::encodeName(path).constData(), (folder ? O_RDONLY | O_DIRECTORY : O_RDWR) | O_CLOEXEC);
    if (fd < 0) return errno;
    const int err = syncToDisk(fd);
    ::close(fd);
    return err;
#else
    Q_UNUSED(path);
    Q_UNUSED(folder);
    return 0;
#endif
}

void throwWriteFailure(const QString& path, const QString& why) {
    throw std::runtime_error(QStringLiteral("Could not write %1: %2").arg(path, why).toStdString());
}

void throwWriteFailure(const QString& path, int err) { throwWriteFailure(path, QString::fromLocal8Bit(std::strerror(err))); }

}  // namespace quillet
