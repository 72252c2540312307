/*
 * Builds the per-user paths under a data folder, and clears temporary files left there by an
 * earlier run.
 */
#include "app/core/state/app_paths.h"

#include "app/core/ledger/ledger_database.h"
#include "app/core/state/pending_image_names.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

namespace quillet {

QString defaultDataFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}

QString ledgerPathIn(const QString& dataFolder) { return ledgerDatabasePathIn(dataFolder); }

QString preferencesPathIn(const QString& dataFolder) {
    return QDir(dataFolder).filePath(QStringLiteral("quillet_preferences.ini"));
}

QString mediaFolderIn(const QString& dataFolder) {
    return QDir(dataFolder).filePath(QStringLiteral("quillet_media"));
}

int removeLeftoverTemporaryFiles(const QString& dataFolder) {
    int removed = 0;
    // A wildcard on the prefix, so every file whose name starts with it matches.
    const QStringList pattern = {QString::fromLatin1(kTemporaryFilePrefix) + QLatin1Char('*')};
    const QString media = mediaFolderIn(dataFolder);
    // Images of a committed ledger that could not take their names yet.
    QStringList held;
    for (const PendingImageName& n : pendingImageNames(media)) held << n.temp;
    // Only these two folders are scanned, not their subfolders. QDir::Hidden is needed because the
    // prefix starts with a dot, and such names are hidden on Unix-like systems.
    for (const QString& folder : {dataFolder, media}) {
        const QDir dir(folder);
        for (const QString& name : dir.entryList(pattern, QDir::Files | QDir::Hidden | QDir::System))
            if (!(folder == media && held.contains(name)) && QFile::remove(dir.filePath(name))) ++removed;
    }
    return removed;
}

}  // namespace quillet
