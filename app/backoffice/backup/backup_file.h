#pragma once

// The backup file and the sync payload: one JSON format for both. Everything here is
// synchronous and runs inside one job on the ledger worker (reading, encoding, Base64 and file
// work included), so the UI thread stays free while a large backup is written or read.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <nlohmann/json.hpp>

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

// The whole ledger with the image files its rows name, as JSON text in UTF-8: `indent` 2 for a
// backup file, -1 for the compact form the LAN sync sends. Only files inside `mediaFolder` are
// read; a missing one is left out, an unreadable one fails the export.
QByteArray buildSyncPayload(LedgerRepository& repo, const QString& mediaFolder, int indent);

// Strict UTF-8, then JSON, which must be one object.
nlohmann::ordered_json parseBackupDocument(QByteArrayView bytes);
// The same, reading the file without holding its bytes and the parsed document at once.
nlohmann::ordered_json readBackupFile(const QString& path);

// Replaces the whole ledger by a parsed document: a sync payload (format "quillet_sync_v1") or a
// bare snapshot. On any failure the ledger and the media folder are as they were.
void restoreBackupDocument(LedgerRepository& repo, nlohmann::ordered_json& document, const QString& mediaFolder);
// A sync payload: its images go into the media folder once the ledger's transaction commits.
void applySyncPayload(LedgerRepository& repo, nlohmann::ordered_json& payload, const QString& mediaFolder);
// The same two, read from a file: a backup file (either format), and a received sync payload
// (format "quillet_sync_v1" only).
void restoreBackupFile(LedgerRepository& repo, const QString& path, const QString& mediaFolder);
void applySyncPayloadFile(LedgerRepository& repo, const QString& path, const QString& mediaFolder);
// A snapshot without images.
void restoreSnapshot(LedgerRepository& repo, nlohmann::ordered_json& snapshot, const QString& mediaFolder);

// Whether `path` names a place inside `folder` (symbolic links resolved where the path exists).
bool isInsideFolder(const QString& path, const QString& folder);
// The name a received image gets in the media folder for the last component of its old path:
// "sync_" and the component with characters that Windows forbids in names replaced by "_".
// Throws for an empty component, "." and "..".
QString receivedMediaName(const QString& oldPath);

}  // namespace quillet
