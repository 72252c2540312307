#pragma once

#include "app/backoffice/backup/backup_file.h"

#include <QString>

namespace quillet {

class LedgerRepository;

// Replaces the whole ledger by the payload or backup file at `path`, inside one job on the
// ledger's connection: the file is read and checked on a thread of its own (PayloadReader, its
// images decoded straight into temporary files by IncomingMedia) while this thread inserts the
// rows already read into the one restore transaction; the images take their names once the
// ledger has committed. `payloadOnly` accepts only the sync payload's form.
void readPayloadFile(LedgerRepository& repo, const QString& path, const QString& mediaFolder, bool payloadOnly);

// The seams a test sets (setRestoreSeamsForTesting).
RestoreSeams& restoreSeams();

}  // namespace quillet
