#pragma once

// The images of a restore or a received sync are written under temporary names (".incoming_…")
// and take their own names only once the new ledger has committed, so that a failed restore
// leaves the old ledger's images as they were. A kill between the commit and the renames would
// leave a ledger naming images that are not there, and the next start would remove the
// temporary files as half-written. So, before the commit, the renames are recorded in the media
// folder together with a token that the replacing transaction stores in the ledger:
//
//   images synced → record written and synced → media folder synced → ledger (with the token)
//   committed → renames → media folder synced → record removed.
//
// At the next start a record whose token the ledger holds means the commit happened: the
// renames are finished. Any other record (the ledger still the old one, or a record cut short
// by the kill) is dropped, and its temporary files go with the other leftovers. Only temporary
// files are ever removed; a file under its own name is never touched.

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <vector>

namespace quillet {

class LedgerRepository;

struct PendingImageName {
    QString temp;   // file names inside the media folder
    QString final;
};

// The record's file in the media folder (not a temporary file: the leftovers' clean-up keeps it).
QString pendingImageNamesPathIn(const QString& mediaFolder);

// Before the commit, once the temporary files are synced: writes and syncs the record, then syncs
// the media folder (the record's and the temporary files' entries). Gives the token that
// storeImageNamesToken must write in the replacing transaction. Throws when the disk refuses.
QString recordPendingImageNames(const QString& mediaFolder, const std::vector<PendingImageName>& names);
// Inside the replacing transaction: the token of the record just written, or, for a replacement
// without images, no token (a record that an earlier replacement left then never renames over
// the files that the new rows name).
void storeImageNamesToken(QSqlDatabase& db, const QString& token);
void forgetImageNamesToken(QSqlDatabase& db);

// After the commit: each temporary file under its name (one already gone was renamed before),
// the folder synced, and the record removed once all are in place. Gives the renames that
// failed, as "<final path> (<reason>)"; their files and the record stay for the next start.
QStringList placePendingImages(const QString& mediaFolder, const std::vector<PendingImageName>& names);

// When the transaction did not commit: the record goes (the caller removes its files).
void dropPendingImageNames(const QString& mediaFolder);

// At start-up, before the leftovers are removed: finishes the renames of a record whose token
// the ledger holds and drops any other record. A ledger that cannot be read leaves the record
// for the next start (its files are kept meanwhile); nothing is thrown.
void finishPendingImageNames(LedgerRepository& repo, const QString& mediaFolder);

// The renames of a record still in the media folder (none for a record cut short).
std::vector<PendingImageName> pendingImageNames(const QString& mediaFolder);

}  // namespace quillet
