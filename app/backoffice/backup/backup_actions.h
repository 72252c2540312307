#pragma once

#include "app/core/shell/platform_services.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <optional>

namespace quillet {

class AppState;

// Asks where to save the backup of the whole ledger (suggesting
// "quillet_backup_<yyyyMMdd_HHmm>.quillet"), then writes it there off the UI thread and off the
// ledger worker. Gives the saved path, or none when cancelled.
QCoro::Task<std::optional<QString>> writeBackupFile(AppState& state, FileDialogs& dialogs, QWidget* parent);

// The "backup_export" action: "Backup saved: " and the path once written; nothing when cancelled.
QCoro::Task<> exportBackup(AppState& state, PlatformServices& services, QPointer<QWidget> page);

// Lets the user choose a backup file and replaces the whole ledger with it (read, parsed and
// restored on the ledger worker), then reloads. False when the dialog was cancelled.
QCoro::Task<bool> importBackupFile(AppState& state, FileDialogs& dialogs, QWidget* parent);

// The "backup_restore" action: "Backup restored successfully" once restored and reloaded.
QCoro::Task<> restoreBackup(AppState& state, PlatformServices& services, QPointer<QWidget> page);

// The name suggested for a backup written at `now`.
QString suggestedBackupName(const QDateTime& now);

}  // namespace quillet
