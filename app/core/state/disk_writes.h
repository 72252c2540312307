#pragma once

// The steps every file the program writes is made of (WholeFileWriter, a restore's images and
// their record of names, a sync's outgoing payload).

#include <QIODevice>
#include <QString>

namespace quillet {

// All of `size` bytes into `file`, a short write retried until the system names its error;
// false then, with the reason in file.errorString().
bool writeFully(QIODevice& file, const char* data, qint64 size);

// The open file `fd` synced to disk: 0, or the errno of the failure. (Elsewhere than on Unix the
// system's own commit syncs, and this does nothing.)
int syncToDisk(int fd);
// The same for the file or the folder (its entries) at `path`, opened for the sync alone.
int syncPathToDisk(const QString& path, bool folder);

// Throws std::runtime_error "Could not write <path>: <why>", the words every failed write uses.
[[noreturn]] void throwWriteFailure(const QString& path, const QString& why);
// The same with the system's words for `err`.
[[noreturn]] void throwWriteFailure(const QString& path, int err);

}  // namespace quillet
