#pragma once

#include <QString>

namespace quillet {

// The per-user data folder: the ledger, the media folder and the preferences live here.
// Organisation and application "Quillet" (set by the executable) decide where it is.
QString defaultDataFolder();
QString ledgerPathIn(const QString& dataFolder);
QString preferencesPathIn(const QString& dataFolder);
QString mediaFolderIn(const QString& dataFolder);

}  // namespace quillet
