#include "app/backoffice/backup/backup_actions.h"

#include "app/backoffice/backup/backup_file.h"
#include "app/core/state/app_paths.h"
#include "app/core/state/app_state.h"

#include <QUrl>

#include <qcoro/qcorofuture.h>

namespace quillet {

QString suggestedBackupName(const QDateTime& now) {
    return QStringLiteral("quillet_backup_") + now.toString(QStringLiteral("yyyyMMdd_HHmm")) + QStringLiteral(".quillet");
}

QCoro::Task<std::optional<QString>> writeBackupFile(AppState& state, FileDialogs& dialogs, QWidget* parent) {
    QPointer<QWidget> guard(parent);
    const QString media = mediaFolderIn(state.dataFolder());
    auto build = state.worker().run([media](LedgerRepository& r) { return buildSyncPayload(r, media, 2); });
    QByteArray bytes = co_await build;
    if (parent && !guard) co_return std::nullopt;
    auto save = dialogs.saveBytes(guard, QStringLiteral("Save Quillet Backup"),
                                  suggestedBackupName(clock::now().dateTime()), std::move(bytes));
    std::optional<QString> answer = co_await std::move(save);
    if (!answer) co_return std::nullopt;
    if (answer->startsWith(QLatin1String("file:"))) co_return QUrl(*answer).toLocalFile();
    co_return answer;
}

QCoro::Task<> exportBackup(AppState& state, PlatformServices& services, QPointer<QWidget> page) {
    if (!services.fileDialogs) co_return;
    auto write = writeBackupFile(state, *services.fileDialogs, page);
    const std::optional<QString> path = co_await std::move(write);
    if (path && page && services.messages)
        services.messages->showMessage(QStringLiteral("Backup saved: ") + *path, MessageSink::Tone::success);
}

QCoro::Task<bool> importBackupFile(AppState& state, FileDialogs& dialogs, QWidget* parent) {
    auto open = dialogs.openFile(parent, QStringLiteral("Select .quillet Backup File"), FileFilter::any());
    const std::optional<QString> path = co_await std::move(open);
    if (!path) co_return false;
    const QString media = mediaFolderIn(state.dataFolder());
    const QString file = *path;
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
