/*
 * Saves and restores whole-ledger backups through the platform's file dialogs. A save asks for a
 * path, has the ledger worker copy the ledger into a temporary file in the data folder, then
 * writes the backup from that copy on a separate thread and deletes the copy. A restore asks for a
 * file and hands it to the state's ledger replacement, which reads it on the worker. exportBackup
 * and restoreBackup wrap these two steps and add the success message.
 */
#include "app/backoffice/backup/backup_actions.h"

#include "app/backoffice/backup/backup_file.h"
#include "app/core/shell/off_ui_thread.h"
#include "app/core/state/app_paths.h"
#include "app/core/state/app_state.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QUrl>
#include <QScopeGuard>

#include <qcoro/qcorofuture.h>

namespace quillet {

QString suggestedBackupName(const QDateTime& now) {
    // Minutes are the finest unit, so two backups saved in the same minute are offered the same
    // name.
    return QStringLiteral("quillet_backup_") + now.toString(QStringLiteral("yyyyMMdd_HHmm")) + QStringLiteral(".quillet");
}

QCoro::Task<std::optional<QString>> writeBackupFile(AppState& state, FileDialogs& dialogs, QWidget* parent) {
    QPointer<QWidget> guard(parent);
    auto choose = dialogs.chooseSavePath(guard, QStringLiteral("Save Quillet Backup"),
                                         suggestedBackupName(clock::now().dateTime()));
    const std::optional<QString> answer = co_await std::move(choose);
    if (!answer) co_return std::nullopt;
    // The dialog may answer with a "file:" URL rather than a path; that is turned into a local
    // path, and anything else is used as given.
    const QString path = answer->startsWith(QLatin1String("file:")) ? QUrl(*answer).toLocalFile() : *answer;
    // One short job takes a consistent copy of the ledger; the long write of the file runs on a
    // thread of its own from that copy, so that neither the counter's screens nor its saves wait.
    const QString media = mediaFolderIn(state.dataFolder());
    // The random 64-bit hex part keeps two backups running at once from sharing one copy file.
    const QString copy = QDir(state.dataFolder())
                             .filePath(QString::fromLatin1(kTemporaryFilePrefix) +
                                       QStringLiteral("backup_%1.db").arg(QRandomGenerator::global()->generate64(), 0, 16));
    // The copy is made as one job on the ledger worker and awaited, so it is complete before the
    // write starts.
    auto snapshot = state.worker().run([copy](LedgerRepository& r) { r.copyTo(copy); });
    co_await snapshot;
    QFuture<void> write = runOffUiThread([copy, media, path] {
        // The copy is deleted whether the export succeeds or throws, so a failed backup leaves no
        // copy in the data folder.
        const auto removeCopy = qScopeGuard([&copy] { QFile::remove(copy); });
        exportBackupFile(copy, media, path);
    });
    co_await write;
    co_return path;
}

QCoro::Task<> exportBackup(AppState& state, PlatformServices& services, QPointer<QWidget> page) {
    // Without file dialogs nothing is asked and nothing is written.
    if (!services.fileDialogs) co_return;
    auto write = writeBackupFile(state, *services.fileDialogs, page);
    const std::optional<QString> path = co_await std::move(write);
    // The page may have closed while the file was written; the message then stays unshown, and a
    // cancelled dialog gives no path and no message.
    if (path && page && services.messages)
        services.messages->showMessage(QStringLiteral("Backup saved: ") + *path, MessageSink::Tone::success);
}

QCoro::Task<bool> importBackupFile(AppState& state, FileDialogs& dialogs, QWidget* parent) {
    auto open = dialogs.openFile(parent, QStringLiteral("Select .quillet Backup File"), FileFilter::any());
    const std::optional<QString> path = co_await std::move(open);
    if (!path) co_return false;
    const QString media = mediaFolderIn(state.dataFolder());
    const QString file = *path;
    // The file and media paths are captured by value and read inside the replacement job; a thrown
    // restore error passes out through the await, so false means only a cancelled dialog.
    auto replace = state.replaceLedger([file, media](LedgerRepository& r) {
        restoreBackupFile(r, file, media);
    });
    co_await std::move(replace);
    co_return true;
}

QCoro::Task<> restoreBackup(AppState& state, PlatformServices& services, QPointer<QWidget> page) {
    if (!services.fileDialogs) co_return;
    auto import = importBackupFile(state, *services.fileDialogs, page);
    const bool restored = co_await std::move(import);
    if (restored && page && services.messages)
        services.messages->showMessage(QStringLiteral("Backup restored successfully"), MessageSink::Tone::success);
}

}  // namespace quillet
