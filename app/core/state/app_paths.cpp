#include "app/core/state/app_paths.h"

#include "app/core/ledger/ledger_database.h"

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
    const QStringList pattern = {QString::fromLatin1(kTemporaryFilePrefix) + QLatin1Char('*')};
    for (const QString& folder : {dataFolder, mediaFolderIn(dataFolder)}) {
        const QDir dir(folder);
        for (const QString& name : dir.entryList(pattern, QDir::Files | QDir::Hidden | QDir::System))
            if (QFile::remove(dir.filePath(name))) ++removed;
    }
    return removed;
}

}  // namespace quillet
