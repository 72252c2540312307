#pragma once

#include "app/core/state/disk_writes.h"

#include <QByteArray>
#include <QIODevice>
#include <QSaveFile>
#include <QString>

namespace quillet {

// Writes one file whole or not at all, for every file the program writes (exports, backups, PDFs,
// pictures copied into the media folder; a restore's images use the steps of disk_writes.h). The bytes go into a temporary file beside the target,
// handed to the system unbuffered so that no error is lost in a buffer that QSaveFile flushes
// only on commit (which then reported success for a 0-byte file on a full disk), and a short
// write is retried until the system names its error. On commit the file is synced to disk,
// renamed over the target and its size on disk checked.
//
// Every failure throws std::runtime_error "Could not write <path>: <the system's words>"
// ("No space left on device") and leaves neither the temporary file nor a short target; an
// older file at the path stays as it was. A writer destroyed without commit() discards its bytes.
//
// Streaming writers (the backup file) open one, append() their pieces and commit() once.
class WholeFileWriter {
public:
    explicit WholeFileWriter(const QString& path);
    ~WholeFileWriter();
    WholeFileWriter(const WholeFileWriter&) = delete;
    WholeFileWriter& operator=(const WholeFileWriter&) = delete;

    void append(const char* data, qint64 size);
    void append(const QByteArray& bytes) { append(bytes.constData(), bytes.size()); }
    void commit();

private:
    [[noreturn]] void fail(const QString& why);

    QString path_;
    QSaveFile file_;
    qint64 written_ = 0;
    bool committed_ = false;
};

// The whole of `bytes` into `path`, as WholeFileWriter writes it.
void writeWholeFile(const QString& path, const QByteArray& bytes);

}  // namespace quillet
