#pragma once

#include <QString>

namespace quillet {

// The per-user data folder: the ledger, the media folder and the preferences live here.
// Organisation and application "Quillet" (set by the executable) decide where it is.
QString defaultDataFolder();
QString ledgerPathIn(const QString& dataFolder);
QString preferencesPathIn(const QString& dataFolder);
QString mediaFolderIn(const QString& dataFolder);

// The name prefix of the files that a restore, a received sync or an export writes before they
// are complete (a body being received, an image not yet in place, a copy of the ledger). Only
// such work creates them; one left behind by a killed program is garbage.
inline constexpr const char* kTemporaryFilePrefix = ".incoming_";
// Removes such files from the data folder and its media folder, except the images that a
// pending record of a committed restore still needs (pending_image_names.h); gives how many
// were removed.
int removeLeftoverTemporaryFiles(const QString& dataFolder);

}  // namespace quillet
