#include "app/core/state/app_paths.h"

#include "app/core/ledger/ledger_database.h"

#include <QDir>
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

}  // namespace quillet
