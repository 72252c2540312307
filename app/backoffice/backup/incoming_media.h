#pragma once

#include <QString>

#include <memory>
#include <vector>

class QFile;
class QSqlDatabase;

namespace quillet {

struct PendingImageName;

// Images written under temporary names as they are decoded, moved into place only once the
// ledger has committed, and removed when anything fails first. The renames are recorded before
// the commit (pending_image_names.h), so that a start after a kill between the commit and the
// renames finishes them. Used on one thread at a time.
class IncomingMedia {
public:
    explicit IncomingMedia(QString folder);
    ~IncomingMedia();
    IncomingMedia(const IncomingMedia&) = delete;
    IncomingMedia& operator=(const IncomingMedia&) = delete;

    // Starts the temporary file of the image that becomes `finalName`; an earlier image of that
    // name in this payload (the same path twice) is replaced.
    void open(const QString& finalName);
    void write(const char* data, qint64 n);
    void close();

    // Before the commit: every image on the disk. The syncs run side by side: the file system
    // then commits its journal once for a group of them instead of once per image (200 photos:
    // a second one by one, a few hundredths together).
    void syncAll() const;
    // Before the commit: every image can take its name (a folder of that name could not be
    // replaced), so that nothing fails once the ledger is replaced.
    void checkPlaces() const;
    // Inside the transaction, once the images are synced: the renames recorded and the record's
    // token stored with the new rows.
    void record(QSqlDatabase& db);
    // After the commit: every file under its name, replacing an older file of that name.
    void place();

private:
    struct Entry {
        QString temp;
        QString final;
    };
    std::vector<PendingImageName> names() const;
    static void syncFolderOf(const QString& folder);

    QString folder_;
    std::vector<Entry> entries_;
    std::unique_ptr<QFile> current_;
    qint64 currentBytes_ = 0;
    quint64 serial_ = 0;
    bool folderReady_ = false;
    bool createdFolder_ = false;
    bool recorded_ = false;
    bool placed_ = false;
};

}  // namespace quillet
