#include "app/backoffice/backup/payload_parts.h"

#include "app/backoffice/backup/json_text_writer.h"
#include "app/backoffice/backup/payload_export.h"
#include "app/core/ledger/ledger_cursor.h"
#include "app/core/ledger/ledger_repository.h"

#include <QByteArray>
#include <QSet>
#include <QStringList>

#include <algorithm>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <string_view>
#include <thread>
#include <vector>

namespace quillet {

namespace {

// How many threads read and write the rows' parts: past four a backup file comes no faster (the
// disk is the bound) and a sync's payload little faster, while each more holds a connection and
// memory of its own.
int buildingThreads() { return std::clamp(int(std::thread::hardware_concurrency()), 2, 4); }

// A thread that waited for room while another failed: that fault is the one to tell.
struct Stopped {};

// The parts' texts on their way to the sink: made side by side, given to it in order by one
// thread at a time (the one that finished the next part, or the one writing when it did).
class PartsInOrder {
public:
    PartsInOrder(const std::vector<SnapshotPart>& parts, size_t ahead, JsonTextWriter& around, const PayloadSink& sink)
        : parts_(parts), made_(parts.size()), ahead_(ahead), around_(around), sink_(sink) {}

    // Before part `i` is made: waits while `ahead` parts or more are made or being made before
    // it and not yet given to the sink. Parts are begun in order, so the one the sink waits
    // for is always under way.
    void waitForRoom(size_t i) {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return i < given_ + ahead_ || fault_; });
        if (fault_) throw Stopped();
    }
    // An empty buffer for a part's text, with the room of one given earlier: a part's text then
    // lands in memory already mapped rather than in fresh pages.
    QByteArray buffer() {
        std::lock_guard lock(mutex_);
        if (spare_.empty()) return {};
        QByteArray b = std::move(spare_.back());
        spare_.pop_back();
        return b;
    }
    // Part `i` is made: the parts ready from the next one on go to the sink.
    void made(size_t i, QByteArray text, QStringList paths) {
        std::unique_lock lock(mutex_);
        made_[i] = {std::move(text), std::move(paths), true};
        if (giving_) return;  // the giving thread takes it in turn
        giving_ = true;
        while (given_ < parts_.size() && made_[given_].ready) {
            Made part = std::move(made_[given_]);
            const size_t k = given_;
            lock.unlock();
            give(k, part);
            lock.lock();
            part.text.resize(0);  // keeps its room
            spare_.push_back(std::move(part.text));
            ++given_;
            changed_.notify_all();
        }
        giving_ = false;
    }
    void failed(std::exception_ptr e) {
        std::lock_guard lock(mutex_);
        if (!fault_) fault_ = std::move(e);
        changed_.notify_all();
    }
    std::exception_ptr fault() const { return fault_; }
    // Once every part is given: the last table's array closed.
    void finish() {
        if (table_ >= 0) closeTable();
    }
    // The image paths in the order the rows first name them, each once.
    QStringList images;

private:
    struct Made {
        QByteArray text;  // the part's rows, each after its comma
        QStringList paths;
        bool ready = false;
    };

    void give(size_t k, const Made& part) {
        // Every table has at least one part, in the tables' order: a part of the next table
        // closes this one's array and opens the next.
        if (parts_[k].table != table_) {
            if (table_ >= 0) closeTable();
            table_ = parts_[k].table;
            around_.key(snapshotTables().at(table_).toStdString());
            around_.beginArray();
            filled_ = false;
        }
        std::string_view text(part.text.constData(), size_t(part.text.size()));
        if (!text.empty()) {
            if (!filled_) text.remove_prefix(1);  // the first row of an array has no comma
            around_.flush();
            sink_(text.data(), qint64(text.size()));
            filled_ = true;
        }
        for (const QString& path : part.paths) {
            if (seen_.contains(path)) continue;
            seen_.insert(path);
            images << path;
        }
    }
    void closeTable() {
        if (filled_) around_.markFilled();
        around_.endArray();
    }

    const std::vector<SnapshotPart>& parts_;
    std::vector<Made> made_;
    const size_t ahead_;
    std::mutex mutex_;
    std::condition_variable changed_;
    size_t given_ = 0;
    bool giving_ = false;
    std::exception_ptr fault_;
    std::vector<QByteArray> spare_;  // buffers of parts given, for the parts to come
    // The giving thread's alone:
    JsonTextWriter& around_;
    const PayloadSink& sink_;
    int table_ = -1;
    bool filled_ = false;
    QSet<QString> seen_;
};

}  // namespace

void writePayloadParts(LedgerRepository& repo, const QString& mediaFolder, int indent, const PayloadSink& sink, qint64 cellsPerPart) {
    const int threads = buildingThreads();
    // The text around the parts, given to the sink before each part's text and at the end.
    QByteArray aroundText;
    JsonTextWriter around(aroundText, indent);
    around.setSpill(sink);
    beginPayload(around);

    const std::vector<SnapshotPart> parts = repo.planSnapshotParts(cellsPerPart);
    PartsInOrder order(parts, size_t(threads) + 2, around, sink);
    try {
        repo.exportSnapshot(parts, threads, [&](size_t i, int, LedgerCursor& rows) {
            order.waitForRoom(i);
            try {
                QByteArray text = order.buffer();
                JsonTextWriter w(text, indent);
                w.resumeInside(3, true);  // the top object, the snapshot, the table's array
                RowText rowText(w);
                QStringList columns;
                for (int c = 0, n = rows.columnCount(); c < n; ++c) columns << rows.columnName(c);
                rowText.prepare(snapshotTables().at(parts[i].table), columns);
                while (rows.next()) rowText.add(rows);
                w.finish();
                order.made(i, std::move(text), std::move(rowText.mediaPaths));
            } catch (...) {
                order.failed(std::current_exception());
                throw;
            }
        });
    } catch (...) {
        if (order.fault()) std::rethrow_exception(order.fault());
        throw;
    }
    order.finish();
    around.endObject();
    around.key("media_b64");
    around.beginObject();
    for (const QString& path : order.images) addMediaFile(around, path, mediaFolder);
    around.endObject();
    around.endObject();
    around.finish();
}

}  // namespace quillet
