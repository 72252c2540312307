#pragma once

// The backup file and the sync payload: one JSON format for both, written by one streaming
// writer (payload_parts.h) and read by one streaming reader (payload_restore.h). Everything here
// is synchronous: a restore runs inside one job on the ledger worker, a file export on a thread
// of its own from a copy of the ledger, so the UI thread stays free while a large backup is
// written or read.

#include "app/backoffice/backup/media_paths.h"
#include "app/backoffice/backup/payload_parts.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <stdexcept>

namespace quillet {

class LedgerRepository;

inline constexpr const char* kSyncPayloadFormat = "quillet_sync_v1";
inline constexpr const char* kSnapshotFormat = "quillet_backup_v1";

// A document whose format tags are neither of the two.
class BackupFormatError : public std::runtime_error {
public:
    BackupFormatError() : std::runtime_error("Invalid .quillet backup file") {}
};

// The whole ledger with the image files its rows name, as JSON text in UTF-8 given to `sink` in
// its order: `indent` 2 for a backup file, -1 for the compact form the LAN sync sends. Only files
// inside `mediaFolder` are read; a missing one is left out, an unreadable one fails the build.
// The memory held stays bounded whatever the payload's size (see writePayloadParts).
void buildSyncPayload(LedgerRepository& repo, const QString& mediaFolder, int indent, const PayloadSink& sink,
                      qint64 cellsPerPart = kPayloadCellsPerPart);
// The same text in one buffer.
QByteArray buildSyncPayload(LedgerRepository& repo, const QString& mediaFolder, int indent,
                            qint64 cellsPerPart = kPayloadCellsPerPart);
// The same as a backup file at `path` (indent 2), read from a copy of the ledger and written
// piece by piece through a temporary file that replaces `path` only when complete. Opens its own
// connection to the copy, so it runs on any thread; a failed write says why.
void exportBackupFile(const QString& ledgerCopy, const QString& mediaFolder, const QString& path);

// Replace the whole ledger by the file's content, read as a stream: a backup file (a sync
// payload, format "quillet_sync_v1", or a bare snapshot) and a received sync payload (format
// "quillet_sync_v1" only). Each row goes into the one restore transaction as it is read and each
// image into a temporary file as it is decoded; every table and column name, every value's kind
// and the nesting are checked on the way. A fault names the table, row and column and leaves the
// ledger and the media folder as they were. The images take their names once the ledger has
// committed.
void restoreBackupFile(LedgerRepository& repo, const QString& path, const QString& mediaFolder);
void applySyncPayloadFile(LedgerRepository& repo, const QString& path, const QString& mediaFolder);

// For tests of a restore stopped half-way: `beforeCommit` runs inside the restore's transaction
// once its images and the record of their names are on the disk, `afterCommit` once the ledger
// has committed and before the images take their names. Not for concurrent restores.
struct RestoreSeams {
    std::function<void()> beforeCommit;
    std::function<void()> afterCommit;
};
void setRestoreSeamsForTesting(RestoreSeams seams);

}  // namespace quillet
