#include "app/backoffice/backup/payload_restore.h"

#include "app/backoffice/backup/incoming_media.h"
#include "app/backoffice/backup/media_paths.h"
#include "app/backoffice/backup/payload_input.h"
#include "app/backoffice/backup/payload_reader.h"
#include "app/backoffice/backup/row_pipe.h"
#include "app/core/ledger/ledger_repository.h"
#include "app/core/state/pending_image_names.h"

#include <QDir>
#include <QHash>

#include <exception>
#include <stdexcept>
#include <thread>

namespace quillet {

namespace {

// Sets every path column to the new path of its image, keeps a path that lies inside this
// media folder, and empties any other: a path from elsewhere must not decide what this
// program opens or what its next backup reads.
void rewritePaths(SnapshotRestore& restore, const QHash<QString, QString>& newNames, const QString& mediaFolder) {
    QHash<QString, bool> inside;
    const auto newPath = [&](const QString& value) {
        const QString old = value.trimmed();
        if (const auto found = newNames.constFind(old); found != newNames.constEnd())
            return QDir(mediaFolder).filePath(found.value());
        if (old.isEmpty()) return QString();
        auto it = inside.constFind(old);
        if (it == inside.constEnd()) it = inside.insert(old, isInsideFolder(old, mediaFolder));
        return it.value() ? old : QString();
    };
    for (const PathColumns& p : pathColumns()) {
        const int table = int(snapshotTables().indexOf(QLatin1String(p.table)));
        for (const char* column : p.columns) {
            const int c = restore.tables()[size_t(table)].columnIndex(column);
            if (c >= 0) restore.rewriteColumn(table, c, newPath);
        }
    }
}

void insertRead(SnapshotRestore& restore, const ReadRow& r) {
    try {
        restore.insert(r.table, r.present, r.cells);
    } catch (const LedgerError& e) {
        throw std::runtime_error(QStringLiteral("%1 row %2 cannot be restored: %3")
                                     .arg(restore.tables()[size_t(r.table)].name, QString::number(r.row), e.databaseText())
                                     .toStdString());
    }
}

}  // namespace

RestoreSeams& restoreSeams() {
    static RestoreSeams seams;
    return seams;
}

void readPayloadFile(LedgerRepository& repo, const QString& path, const QString& mediaFolder, bool payloadOnly) {
    // A record an earlier restore left (its renames failed) is settled before this one writes its own.
    finishPendingImageNames(repo, mediaFolder);
    PayloadInput input(path);
    IncomingMedia incoming(mediaFolder);
    repo.replaceAllTables([&](SnapshotRestore& restore) {
        // The file is read and checked (and its images written) on a thread of its own while
        // this one, the ledger's, inserts the rows already read.
        RowPipe<ReadRow> rows;
        PayloadReader reader(restore.tables(), rows, input, incoming, payloadOnly);
        std::thread reading([&] {
            try {
                reader.run();
                rows.finish();
            } catch (const RowPipe<ReadRow>::Cancelled&) {
            } catch (...) {
                rows.fail(std::current_exception());
            }
        });
        try {
            while (RowPipe<ReadRow>::Batch* batch = rows.next()) {
                for (size_t i = 0; i < batch->used; ++i) insertRead(restore, batch->rows[i]);
                rows.giveBack(batch);
            }
        } catch (...) {
            rows.cancel();
            reading.join();
            throw;
        }
        reading.join();
        rewritePaths(restore, reader.newNames(), mediaFolder);
        incoming.checkPlaces();
        incoming.syncAll();
        incoming.record(repo.database());
        if (restoreSeams().beforeCommit) restoreSeams().beforeCommit();
    });
    if (restoreSeams().afterCommit) restoreSeams().afterCommit();
    incoming.place();
}

}  // namespace quillet
