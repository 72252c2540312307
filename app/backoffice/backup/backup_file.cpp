#include "app/backoffice/backup/backup_file.h"

#include "app/backoffice/backup/payload_restore.h"

#include "app/core/ledger/ledger_repository.h"
#include "app/core/shell/whole_file_writer.h"

#include <algorithm>

namespace quillet {

void buildSyncPayload(LedgerRepository& repo, const QString& mediaFolder, int indent, const PayloadSink& sink, qint64 cellsPerPart) {
    writePayloadParts(repo, mediaFolder, indent, sink, cellsPerPart);
}

QByteArray buildSyncPayload(LedgerRepository& repo, const QString& mediaFolder, int indent, qint64 cellsPerPart) {
    QByteArray out;
    buildSyncPayload(repo, mediaFolder, indent, [&out](const char* piece, qint64 n) {
        // Doubled as it fills: append alone grows it by little more than each piece.
        if (out.size() + n > out.capacity()) out.reserve(std::max<qsizetype>(2 * out.capacity(), out.size() + qsizetype(n)));
        out.append(piece, qsizetype(n));
    }, cellsPerPart);
    return out;
}

void exportBackupFile(const QString& ledgerCopy, const QString& mediaFolder, const QString& path) {
    LedgerRepository repo(ledgerCopy);
    // Pieces go to the disk as they are made; a full disk fails the export with the system's words.
    WholeFileWriter file(path);
    buildSyncPayload(repo, mediaFolder, 2, [&file](const char* piece, qint64 n) { file.append(piece, n); });
    file.commit();
}

void restoreBackupFile(LedgerRepository& repo, const QString& path, const QString& mediaFolder) {
    readPayloadFile(repo, path, mediaFolder, false);
}

void applySyncPayloadFile(LedgerRepository& repo, const QString& path, const QString& mediaFolder) {
    readPayloadFile(repo, path, mediaFolder, true);
}

void setRestoreSeamsForTesting(RestoreSeams seams) { restoreSeams() = std::move(seams); }

}  // namespace quillet
