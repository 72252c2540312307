#pragma once

// A real full disk for one test: a small tmpfs mounted on a temporary folder (the suite runs as
// root here; where mounting is not permitted, `unavailable()` says why and the test skips),
// filled with one file until the system answers "No space left on device", then given back as
// many bytes as the test wants free.

#include <QDir>
#include <QFile>
#include <QStringList>
#include <QString>
#include <QTemporaryDir>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

namespace quillet::test {

class SmallDisk {
public:
    explicit SmallDisk(qint64 sizeBytes) {
        const QByteArray where = QFile::encodeName(dir_.path());
        const QByteArray options = "size=" + QByteArray::number(sizeBytes);
        if (::mount("tmpfs", where.constData(), "tmpfs", 0, options.constData()) != 0) {
            why_ = QStringLiteral("a tmpfs cannot be mounted here (%1)").arg(QString::fromLocal8Bit(std::strerror(errno)));
            return;
        }
        mounted_ = true;
    }
    ~SmallDisk() {
        if (mounted_) ::umount2(QFile::encodeName(dir_.path()).constData(), MNT_DETACH);
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    // Empty when the disk is mounted; else the reason, for QSKIP.
    const QString& unavailable() const { return why_; }
    QString path() const { return dir_.path(); }
    QString filePath(const QString& name) const { return QDir(dir_.path()).filePath(name); }

    // Fills the disk to the last byte, then frees `freeBytes` (whole pages) again. Gives false
    // when the system did not end the fill with ENOSPC.
    bool fillLeaving(qint64 freeBytes) {
        const QByteArray filler = QFile::encodeName(filePath(QStringLiteral(".filler")));
        const int fd = ::open(filler.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd < 0) return false;
        static const QByteArray block(4096, 'x');
        qint64 size = 0;
        int lastErrno = 0;
        for (;;) {
            const ssize_t n = ::write(fd, block.constData(), size_t(block.size()));
            if (n <= 0) {
                lastErrno = errno;
                break;
            }
            size += n;
        }
        const bool full = lastErrno == ENOSPC;
        if (full && freeBytes > 0) ::ftruncate(fd, std::max<qint64>(0, size - freeBytes));
        ::close(fd);
        return full;
    }

    // The names in the folder other than the filler.
    QStringList files() const {
        QStringList names = QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
        names.removeAll(QStringLiteral(".filler"));
        return names;
    }

private:
    QTemporaryDir dir_;
    bool mounted_ = false;
    QString why_;
};

}  // namespace quillet::test
