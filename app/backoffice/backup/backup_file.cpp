#include "app/backoffice/backup/backup_file.h"

#include "app/backoffice/backup/json_events.h"

#include "app/core/ledger/ledger_cursor.h"
#include "app/core/ledger/ledger_repository.h"
#include "app/core/ledger/side_by_side.h"
#include "app/core/records/local_date_time.h"
#include "app/core/shell/whole_file_writer.h"
#include "app/core/state/app_paths.h"
#include "app/core/state/app_state.h"
#include "app/core/state/pending_image_names.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSet>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <unistd.h>
#endif
#ifdef Q_OS_LINUX
#include <sys/mman.h>
#endif

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <cerrno>
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <thread>
#include <utility>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <limits>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

namespace quillet {

using nlohmann::ordered_json;

namespace {

// ---- strict UTF-8 ----

// Checks UTF-8 as Unicode defines it (no overlong forms, no surrogates, nothing past U+10FFFF),
// fed in pieces.
class Utf8Check {
public:
    bool feed(const unsigned char* p, size_t n) {
        for (size_t i = 0; i < n; ++i) {
            if (need_ == 0) {
                // Runs of ASCII, eight bytes at a time.
                while (i + 8 <= n) {
                    quint64 word;
                    std::memcpy(&word, p + i, 8);
                    if (word & 0x8080808080808080ull) break;
                    i += 8;
                }
                if (i == n) break;
            }
            const unsigned char c = p[i];
            if (need_ == 0) {
                if (c < 0x80) continue;
                if (c >= 0xC2 && c <= 0xDF) { need_ = 1; lo_ = 0x80; hi_ = 0xBF; }
                else if (c == 0xE0) { need_ = 2; lo_ = 0xA0; hi_ = 0xBF; }
                else if ((c >= 0xE1 && c <= 0xEC) || c == 0xEE || c == 0xEF) { need_ = 2; lo_ = 0x80; hi_ = 0xBF; }
                else if (c == 0xED) { need_ = 2; lo_ = 0x80; hi_ = 0x9F; }
                else if (c == 0xF0) { need_ = 3; lo_ = 0x90; hi_ = 0xBF; }
                else if (c >= 0xF1 && c <= 0xF3) { need_ = 3; lo_ = 0x80; hi_ = 0xBF; }
                else if (c == 0xF4) { need_ = 3; lo_ = 0x80; hi_ = 0x8F; }
                else return ok_ = false;
            } else {
                if (c < lo_ || c > hi_) return ok_ = false;
                lo_ = 0x80;
                hi_ = 0xBF;
                --need_;
            }
        }
        return ok_;
    }
    bool finish() const { return ok_ && need_ == 0; }

private:
    int need_ = 0;
    unsigned char lo_ = 0x80, hi_ = 0xBF;
    bool ok_ = true;
};

bool isUtf8(std::string_view s) {
    Utf8Check check;
    return check.feed(reinterpret_cast<const unsigned char*>(s.data()), s.size()) && check.finish();
}

// ---- memory for a payload's text ----

// One piece of memory a payload's text is written into; it never moves or grows.
struct TextBlock {
    char* data = nullptr;
    qsizetype size = 0;
    qsizetype used = 0;
    bool mapped = false;

    explicit TextBlock(qsizetype atLeast) {
        constexpr qsizetype kHuge = qsizetype(2) << 20;
        size = (std::max(atLeast, kHuge) + kHuge - 1) / kHuge * kHuge;
#ifdef Q_OS_LINUX
        // Aligned to 2 MiB and marked for huge pages: a payload's hundred MiB are then mapped
        // in a few dozen faults rather than tens of thousands, when it is written and again
        // when the system copies it into the socket.
        void* p = mmap(nullptr, size_t(size + kHuge), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (p != MAP_FAILED) {
            const auto start = reinterpret_cast<std::uintptr_t>(p);
            const std::uintptr_t aligned = (start + std::uintptr_t(kHuge) - 1) & ~(std::uintptr_t(kHuge) - 1);
            if (aligned > start) munmap(p, aligned - start);
            const std::uintptr_t end = aligned + std::uintptr_t(size);
            if (start + std::uintptr_t(size + kHuge) > end) munmap(reinterpret_cast<void*>(end), start + std::uintptr_t(size + kHuge) - end);
            data = reinterpret_cast<char*>(aligned);
            madvise(data, size_t(size), MADV_HUGEPAGE);
            mapped = true;
            return;
        }
#endif
        data = static_cast<char*>(std::malloc(size_t(size)));
        if (!data) throw std::bad_alloc();
    }
    ~TextBlock() {
#ifdef Q_OS_LINUX
        if (mapped) {
            munmap(data, size_t(size));
            return;
        }
#endif
        std::free(data);
    }
    TextBlock(const TextBlock&) = delete;
    TextBlock& operator=(const TextBlock&) = delete;
};

// The blocks one thread writes text into, one after another; cut() hands out what was written
// since the last cut as pieces.
class TextBlocks {
public:
    // The block being written, with room for `n` more bytes (a new one when it lacks them).
    TextBlock& current(qsizetype n) {
        if (blocks_.empty() || blocks_.back()->used + n > blocks_.back()->size) blocks_.push_back(std::make_shared<TextBlock>(n));
        return *blocks_.back();
    }
    TextBlock* last() { return blocks_.empty() ? nullptr : blocks_.back().get(); }
    std::vector<std::string_view> cut() {
        std::vector<std::string_view> pieces;
        for (size_t b = cutBlock_; b < blocks_.size(); ++b) {
            const qsizetype from = b == cutBlock_ ? cutOffset_ : 0;
            if (blocks_[b]->used > from) pieces.emplace_back(blocks_[b]->data + from, size_t(blocks_[b]->used - from));
        }
        if (!blocks_.empty()) {
            cutBlock_ = blocks_.size() - 1;
            cutOffset_ = blocks_.back()->used;
        }
        return pieces;
    }
    std::vector<std::shared_ptr<TextBlock>>& blocks() { return blocks_; }

private:
    std::vector<std::shared_ptr<TextBlock>> blocks_;
    size_t cutBlock_ = 0;
    qsizetype cutOffset_ = 0;
};

// ---- JSON text, written as it is produced ----

// Writes JSON exactly as nlohmann's dump does (same indentation, separators, escapes and number
// forms), without building the document first: a backup is mostly Base64 that need not sit in
// memory twice.
class JsonTextWriter {
public:
    // The text is written straight into `out`'s bytes, grown by doubling; finish() sets its size.
    JsonTextWriter(QByteArray& out, int indent) : out_(&out), indent_(indent) { out_->clear(); }
    // The text goes on in `blocks` where the last writer left it, and is never copied as it
    // grows: a new block starts when one is full (a value may span two). cut() gives the pieces.
    JsonTextWriter(TextBlocks& blocks, int indent) : blocks_(&blocks), indent_(indent) { load(blocks.current(0)); }

    // Once set, the text gathered so far goes to `spill` at each row and each piece of an image,
    // so that a file export holds no more than a piece at a time.
    void setSpill(std::function<void(const char*, qint64)> spill) { spill_ = std::move(spill); }
    void maybeSpill() {
        if (spill_ && used_ >= kSpillBytes) {
            spill_(base_, used_);
            used_ = 0;  // keeps its room for the next piece
        }
    }
    // With blocks: the pieces written since the last cut.
    std::vector<std::string_view> cut() {
        block_->used = used_;
        return blocks_->cut();
    }
    void finish() {
        if (blocks_) {
            block_->used = used_;
            return;
        }
        if (spill_) {
            if (used_ > 0) spill_(base_, used_);
            out_->clear();
        } else {
            out_->resize(used_);
        }
        base_ = nullptr;
        used_ = 0;
        room_ = 0;
    }
    // Room for `more` bytes beyond what is written, at once.
    void reserve(qsizetype more) {
        if (used_ + more <= room_) return;
        if (blocks_) {
            grow(more);
            return;
        }
        out_->resize(used_ + more);  // exactly: the doubling is for room() as the text grows
        base_ = out_->data();
        room_ = out_->size();
    }
    // Continues a text cut out of a larger one: as if `depth` containers were open, each with
    // a member already, the innermost an array when `array`. Every value or key written next
    // therefore starts with its comma, which the one that comes first in the whole text drops.
    void resumeInside(size_t depth, bool array) {
        stack_.assign(depth, Level{false, false});
        if (depth > 0) stack_.back().array = array;
    }
    // The container now open holds members written elsewhere (cut into this text later).
    void markFilled() { stack_.back().empty = false; }
    // The bytes written so far.
    qsizetype size() const { return used_; }  // (without blocks)
    // Room for exactly `n` bytes at the end of the text, which the caller fills.
    char* room(qsizetype n) {
        if (used_ + n > room_) grow(n);
        char* p = base_ + used_;
        used_ += n;
        return p;
    }

    void beginObject() { open('{', false); }
    void endObject() { close('}'); }
    void beginArray() { open('[', true); }
    void endArray() { close(']'); }

    void key(std::string_view k) {
        Level& level = stack_.back();
        if (!level.empty) put(',');
        level.empty = false;
        newline(stack_.size());
        quoted(k);
        put(indent_ >= 0 ? std::string_view(": ") : std::string_view(":"));
        afterKey_ = true;
    }
    // What key() writes for `k` as the first or a later member of an object one level below
    // the current one, made once for keys written many times; empty for a key that needs
    // escaping (key() is then the way).
    std::string keyText(std::string_view k, bool first) const {
        if (!isPlainAscii(k)) return {};
        std::string t = first ? "" : ",";
        if (indent_ >= 0) t += '\n' + std::string((stack_.size() + 1) * size_t(indent_), ' ');
        t += '"';
        t += k;
        t += indent_ >= 0 ? "\": " : "\":";
        return t;
    }
    // Writes a key made by keyText for the object now open.
    void preparedKey(std::string_view text) {
        stack_.back().empty = false;
        put(text);
        afterKey_ = true;
    }

    void string(std::string_view s) {
        beforeValue();
        quoted(s);
    }
    void quoted(std::string_view s) {
        put('"');
        if (isPlainAscii(s)) {
            put(s);  // most texts: nothing to escape or check
        } else if (isUtf8(s)) {
            escape(s);
        } else {
            // A stored text that is not UTF-8 is written with replacement characters.
            const QByteArray fixed = QString::fromUtf8(s.data(), qsizetype(s.size())).toUtf8();
            escape(std::string_view(fixed.constData(), size_t(fixed.size())));
        }
        put('"');
    }
    // A text that needs no escaping (Base64), written with room() between these two.
    void openPlainString() {
        beforeValue();
        put('"');
    }
    void closePlainString() { put('"'); }
    void integer(qint64 v) {
        beforeValue();
        char buf[32];
        const auto r = std::to_chars(buf, buf + sizeof buf, v);
        put(buf, r.ptr - buf);
    }
    void real(double v) {
        beforeValue();
        if (!std::isfinite(v)) {
            put(std::string_view("null"));
            return;
        }
        // nlohmann's own shortest form that reads back as the same double ("0.09", "115.0").
        char buf[64];
        char* end = nlohmann::detail::to_chars(buf, buf + sizeof buf, v);
        put(buf, end - buf);
    }
    void null() {
        beforeValue();
        put(std::string_view("null"));
    }

private:
    struct Level {
        bool array;
        bool empty;
    };

    void open(char c, bool array) {
        beforeValue();
        put(c);
        stack_.push_back({array, true});
    }
    void close(char c) {
        const bool wasEmpty = stack_.back().empty;
        stack_.pop_back();
        if (!wasEmpty) newline(stack_.size());
        put(c);
    }
    void beforeValue() {
        if (afterKey_) {
            afterKey_ = false;
            return;
        }
        if (stack_.empty()) return;
        Level& level = stack_.back();
        if (!level.empty) put(',');
        level.empty = false;
        newline(stack_.size());
    }
    void newline(size_t depth) {
        if (indent_ < 0) return;
        // One append of a ready run: this is called for every key of every row.
        static const std::string blanks = '\n' + std::string(64, ' ');
        const size_t n = 1 + depth * size_t(indent_);
        if (n <= blanks.size()) {
            put(blanks.data(), qsizetype(n));
        } else {
            put('\n');
            std::memset(room(qsizetype(n - 1)), ' ', n - 1);
        }
    }
    void escape(std::string_view s) {
        static const char hex[] = "0123456789abcdef";
        size_t run = 0;  // start of the bytes not yet copied
        for (size_t i = 0; i < s.size(); ++i) {
            const unsigned char c = static_cast<unsigned char>(s[i]);
            if (c >= 0x20 && c != '"' && c != '\\') continue;
            put(s.data() + run, qsizetype(i - run));
            run = i + 1;
            switch (c) {
            case '"': put(std::string_view("\\\"")); break;
            case '\\': put(std::string_view("\\\\")); break;
            case '\b': put(std::string_view("\\b")); break;
            case '\f': put(std::string_view("\\f")); break;
            case '\n': put(std::string_view("\\n")); break;
            case '\r': put(std::string_view("\\r")); break;
            case '\t': put(std::string_view("\\t")); break;
            default: {
                const char u[6] = {'\\', 'u', '0', '0', hex[c >> 4], hex[c & 15]};
                put(u, 6);
            }
            }
        }
        put(s.data() + run, qsizetype(s.size() - run));
    }

    static bool isPlainAscii(std::string_view s) {
        for (const char ch : s) {
            const auto c = static_cast<unsigned char>(ch);
            if (c < 0x20 || c >= 0x80 || c == '"' || c == '\\') return false;
        }
        return true;
    }

    static constexpr qsizetype kSpillBytes = 1 << 20;
    void put(char c) { *room(1) = c; }
    void put(const char* p, qsizetype n) { std::memcpy(room(n), p, size_t(n)); }
    void put(std::string_view v) { put(v.data(), qsizetype(v.size())); }
    void grow(qsizetype n) {
        if (blocks_) {
            block_->used = used_;
            load(blocks_->current(n));
            return;
        }
        out_->resize(std::max<qsizetype>(2 * out_->size(), used_ + n + 4096));
        base_ = out_->data();
        room_ = out_->size();
    }
    void load(TextBlock& b) {
        block_ = &b;
        base_ = b.data;
        used_ = b.used;
        room_ = b.size;
    }

    QByteArray* out_ = nullptr;
    TextBlocks* blocks_ = nullptr;
    TextBlock* block_ = nullptr;
    char* base_ = nullptr;
    qsizetype used_ = 0;
    qsizetype room_ = 0;  // bytes at base_
    std::function<void(const char*, qint64)> spill_;
    int indent_;
    std::vector<Level> stack_;
    bool afterKey_ = false;
};

// ---- the path columns ----

struct PathColumns {
    const char* table;
    std::vector<const char*> columns;
};

// The columns that name image files (the letterhead is media like the logo), in the order a
// payload gathers their files.
const std::vector<PathColumns>& pathColumns() {
    static const std::vector<PathColumns> p = {
        {"business_profiles", {"logo_path", "seal_path", "signature_path", "custom_page_path"}},
        {"parties", {"logo_path"}},
        {"items", {"image_path"}},
        {"invoices", {"party_logo_path"}},
    };
    return p;
}

const PathColumns* pathColumnsOf(const QString& table) {
    for (const PathColumns& p : pathColumns())
        if (table == QLatin1String(p.table)) return &p;
    return nullptr;
}

Qt::CaseSensitivity fileNameCase() {
#ifdef Q_OS_WIN
    return Qt::CaseInsensitive;
#else
    return Qt::CaseSensitive;
#endif
}

// Rows pass from one thread to another in batches, so that reading the ledger or a file and
// what is done with the rows go on at the same time. A few batches at most are under way
// (memory stays bounded whatever the ledger's size), and emptied ones come back with their room.
template <class Row>
class RowPipe {
public:
    struct Batch {
        std::vector<Row> rows;
        size_t used = 0;
    };
    // Thrown on the sending side once the taking side has failed.
    struct Cancelled {};

    RowPipe() {
        for (Batch& b : batches_) free_.push_back(&b);
    }

    // ---- the sending side ----

    // The row to fill next; it keeps its room from an earlier use.
    Row& beginRow() {
        if (!filling_) filling_ = takeFree();
        if (filling_->used == filling_->rows.size()) filling_->rows.emplace_back();
        rowOpen_ = true;
        return filling_->rows[filling_->used++];
    }
    void endRow() {
        rowOpen_ = false;
        if (filling_->used == kBatchRows) send();
    }
    void finish() {
        if (filling_) send();
        std::lock_guard lock(mutex_);
        ended_ = true;
        changed_.notify_all();
    }
    // The rows sent before the fault are still taken first, so that the first fault in the
    // rows' order is the one told; the row in progress is not.
    void fail(std::exception_ptr error) {
        if (filling_ && rowOpen_) --filling_->used;
        std::lock_guard lock(mutex_);
        if (filling_) full_.push_back(std::exchange(filling_, nullptr));
        error_ = std::move(error);
        ended_ = true;
        changed_.notify_all();
    }

    // ---- the taking side ----

    // The next batch of rows, or null once every row has come; rethrows the sending side's
    // fault after the rows sent before it.
    Batch* next() {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return !full_.empty() || ended_; });
        if (!full_.empty()) {
            Batch* b = full_.front();
            full_.pop_front();
            return b;
        }
        if (error_) std::rethrow_exception(error_);
        return nullptr;
    }
    void giveBack(Batch* b) {
        b->used = 0;
        std::lock_guard lock(mutex_);
        free_.push_back(b);
        changed_.notify_all();
    }
    // The taking side failed: the sending side stops at its next batch.
    void cancel() {
        std::lock_guard lock(mutex_);
        cancelled_ = true;
        changed_.notify_all();
    }

private:
    static constexpr size_t kBatchRows = 256;

    Batch* takeFree() {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return !free_.empty() || cancelled_; });
        if (cancelled_) throw Cancelled();
        Batch* b = free_.front();
        free_.pop_front();
        return b;
    }
    void send() {
        std::lock_guard lock(mutex_);
        if (cancelled_) throw Cancelled();
        full_.push_back(std::exchange(filling_, nullptr));
        changed_.notify_all();
    }

    std::array<Batch, 8> batches_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Batch*> free_, full_;
    Batch* filling_ = nullptr;  // the sending side's alone
    bool rowOpen_ = false;
    bool ended_ = false, cancelled_ = false;
    std::exception_ptr error_;
};

// ---- export ----

// One row of the ledger copied out of its cursor, or the start or end of a table, on its way to
// the thread that writes the payload's text.
struct ExportRow {
    enum class What { BeginTable, Row, EndTable } what = What::Row;
    QString table;
    QStringList columns;
    std::vector<SnapshotCell> cells;
};

// Copies the ledger's rows, as the repository reads them, into the pipe.
class PipedSink : public SnapshotSink {
public:
    explicit PipedSink(RowPipe<ExportRow>& rows) : rows_(rows) {}

    void beginTable(const QString& table, const QStringList& columns) override {
        ExportRow& r = rows_.beginRow();
        r.what = ExportRow::What::BeginTable;
        r.table = table;
        r.columns = columns;
        rows_.endRow();
        columns_ = int(columns.size());
    }
    void addRow(const LedgerCursor& row) override {
        ExportRow& r = rows_.beginRow();
        r.what = ExportRow::What::Row;
        if (r.cells.size() < size_t(columns_)) r.cells.resize(size_t(columns_));
        for (int i = 0; i < columns_; ++i) {
            SnapshotCell& c = r.cells[size_t(i)];
            c.kind = row.kind(i);
            switch (c.kind) {
            case RowValue::Kind::Null: break;
            case RowValue::Kind::Integer: c.integer = row.integer(i); break;
            case RowValue::Kind::Real: c.real = row.real(i); break;
            case RowValue::Kind::Text: c.text.assign(row.utf8(i)); break;
            }
        }
        rows_.endRow();
    }
    void endTable() override {
        rows_.beginRow().what = ExportRow::What::EndTable;
        rows_.endRow();
    }

private:
    RowPipe<ExportRow>& rows_;
    int columns_ = 0;
};

// A row as the export's pipe carries it, read as a cursor's row is.
struct CellsRow {
    const std::vector<SnapshotCell>& cells;
    RowValue::Kind kind(int i) const { return cells[size_t(i)].kind; }
    qint64 integer(int i) const { return cells[size_t(i)].integer; }
    double real(int i) const { return cells[size_t(i)].real; }
    std::string_view utf8(int i) const { return cells[size_t(i)].text; }
};

// Writes rows of one table at a time into an open array of the payload text, and gathers the
// paths their images are under.
class RowText {
public:
    explicit RowText(JsonTextWriter& w) : w_(w) {}

    // The table whose rows come next; its array is open.
    void prepare(const QString& table, const QStringList& columns) {
        keys_.clear();
        keyTexts_.clear();
        for (const QString& c : columns) {
            keys_.push_back(c.toStdString());
            keyTexts_.push_back(w_.keyText(keys_.back(), keyTexts_.empty()));
        }
        paths_.clear();
        if (const PathColumns* p = pathColumnsOf(table))
            for (const char* c : p->columns) paths_.push_back(int(columns.indexOf(QLatin1String(c))));
    }
    // `row` gives kind(i), integer(i), real(i) and utf8(i) for each column, in table order.
    template <class Row>
    void add(const Row& row) {
        w_.beginObject();
        for (size_t i = 0, n = keys_.size(); i < n; ++i) {
            if (keyTexts_[i].empty()) w_.key(keys_[i]);
            else w_.preparedKey(keyTexts_[i]);
            const int at = int(i);
            switch (row.kind(at)) {
            case RowValue::Kind::Null: w_.null(); break;
            case RowValue::Kind::Integer: w_.integer(row.integer(at)); break;
            case RowValue::Kind::Real: w_.real(row.real(at)); break;
            case RowValue::Kind::Text: w_.string(row.utf8(at)); break;
            }
        }
        w_.endObject();
        w_.maybeSpill();
        for (int i : paths_) {
            // A none counts as the empty text, which names no file.
            if (i < 0 || row.kind(i) != RowValue::Kind::Text) continue;
            const std::string_view text = row.utf8(i);
            const QString path = QString::fromUtf8(text.data(), qsizetype(text.size())).trimmed();
            if (!path.isEmpty() && !seen_.contains(path)) {
                seen_.insert(path);
                mediaPaths.append(path);
            }
        }
    }

    QStringList mediaPaths;  // trimmed, each once, in the order met

private:
    JsonTextWriter& w_;
    std::vector<std::string> keys_;
    std::vector<std::string> keyTexts_;  // each key's text, made once per table
    std::vector<int> paths_;
    QSet<QString> seen_;
};

// Writes the export's rows, as the pipe brings them, into the payload text.
class PayloadRows {
public:
    explicit PayloadRows(JsonTextWriter& w) : w_(w), text_(w) {}

    void take(const ExportRow& r) {
        switch (r.what) {
        case ExportRow::What::BeginTable:
            w_.key(r.table.toStdString());
            w_.beginArray();
            text_.prepare(r.table, r.columns);
            break;
        case ExportRow::What::Row: text_.add(CellsRow{r.cells}); break;
        case ExportRow::What::EndTable: w_.endArray(); break;
        }
    }
    QStringList& mediaPaths() { return text_.mediaPaths; }

private:
    JsonTextWriter& w_;
    RowText text_;
};

// Every row of the ledger into the payload text: the repository reads them on this thread while
// another writes their text.
QStringList writeRows(JsonTextWriter& w, LedgerRepository& repo) {
    RowPipe<ExportRow> rows;
    PayloadRows text(w);
    std::exception_ptr textFault;
    std::thread writing([&] {
        try {
            while (RowPipe<ExportRow>::Batch* batch = rows.next()) {
                for (size_t i = 0; i < batch->used; ++i) text.take(batch->rows[i]);
                rows.giveBack(batch);
            }
        } catch (...) {
            textFault = std::current_exception();
            rows.cancel();
        }
    });
    try {
        PipedSink sink(rows);
        repo.exportSnapshot(sink);
        rows.finish();
    } catch (const RowPipe<ExportRow>::Cancelled&) {
        // The writing side's fault is the one to tell.
    } catch (...) {
        rows.fail(std::current_exception());
        writing.join();
        throw;
    }
    writing.join();
    if (textFault) std::rethrow_exception(textFault);
    return std::move(text.mediaPaths());
}

// Base64 of `n` bytes into the (n + 2) / 3 * 4 bytes at `out`, padded as the standard has it.
void encodeBase64(const char* in, qint64 n, char* out) {
    static constexpr char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    const auto* p = reinterpret_cast<const unsigned char*>(in);
    qint64 i = 0;
    for (; i + 3 <= n; i += 3, out += 4) {
        const quint32 v = (quint32(p[i]) << 16) | (quint32(p[i + 1]) << 8) | p[i + 2];
        out[0] = alphabet[v >> 18];
        out[1] = alphabet[(v >> 12) & 63];
        out[2] = alphabet[(v >> 6) & 63];
        out[3] = alphabet[v & 63];
    }
    if (i < n) {
        const quint32 v = (quint32(p[i]) << 16) | (i + 1 < n ? quint32(p[i + 1]) << 8 : 0);
        out[0] = alphabet[v >> 18];
        out[1] = alphabet[(v >> 12) & 63];
        out[2] = i + 1 < n ? alphabet[(v >> 6) & 63] : '=';
        out[3] = '=';
    }
}

// Whether addMediaFile would read the file: one inside the media folder that exists.
bool isExportedMedia(const QString& path, const QString& mediaFolder) {
    return isInsideFolder(path, mediaFolder) && QFileInfo(path).isFile();
}

// Adds one image to media_b64, its Base64 text made piece by piece straight into the payload:
// only a file inside the media folder is read; a path that names no file is skipped; a file that
// cannot be read fails the export.
void addMediaFile(JsonTextWriter& w, const QString& path, const QString& mediaFolder) {
    if (!isExportedMedia(path, mediaFolder)) return;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error(QStringLiteral("Could not read %1: %2").arg(path, f.errorString()).toStdString());
    w.key(path.toStdString());
    w.openPlainString();
    constexpr qint64 kPiece = 3 * 64 * 1024;  // a multiple of 3: no padding inside the text
    QByteArray piece(kPiece, Qt::Uninitialized);
    for (;;) {
        const qint64 n = f.read(piece.data(), kPiece);
        if (n < 0)
            throw std::runtime_error(QStringLiteral("Could not read %1: %2").arg(path, f.errorString()).toStdString());
        if (n == 0) break;
        encodeBase64(piece.constData(), n, w.room((n + 2) / 3 * 4));
        w.maybeSpill();
    }
    w.closePlainString();
}

// The payload's text up to its first table: the snapshot object is open.
void beginPayload(JsonTextWriter& w) {
    w.beginObject();
    w.key("format");
    w.string(kSyncPayloadFormat);
    w.key("snapshot");
    w.beginObject();
    w.key("format");
    w.string(kSnapshotFormat);
    w.key("exported_at");
    w.string(clock::now().toIsoText().toStdString());
}

// The whole payload: the rows as the ledger gives them, then the images they name, written in
// the order of the text (a backup file, piece by piece).
void writePayload(JsonTextWriter& w, LedgerRepository& repo, const QString& mediaFolder) {
    beginPayload(w);
    const QStringList mediaPaths = writeRows(w, repo);
    w.endObject();
    w.key("media_b64");
    w.beginObject();
    for (const QString& path : mediaPaths) addMediaFile(w, path, mediaFolder);
    w.endObject();
    w.endObject();
    w.finish();
}

// How many threads a payload is made on.
int buildingThreads() { return std::clamp(int(std::thread::hardware_concurrency()), 2, 8); }

// One part's text: its rows, each after its comma, as pieces of its thread's blocks, and the
// image paths they name.
struct PartText {
    std::vector<std::string_view> pieces;
    QStringList paths;
};

// ---- restore ----

// The longest file name the file systems we run on allow, in bytes of its encoded form.
constexpr qsizetype kNameMax = 255;

// Images written under temporary names as they are decoded, moved into place only once the
// ledger has committed, and removed when anything fails first. The renames are recorded before
// the commit (pending_image_names.h), so that a start after a kill between the commit and the
// renames finishes them.
class IncomingMedia {
public:
    explicit IncomingMedia(QString folder) : folder_(std::move(folder)) {}
    ~IncomingMedia() {
        current_.reset();
        // After the commit the files that did not take their names stay with their record.
        if (placed_) return;
        for (const Entry& e : entries_) QFile::remove(e.temp);
        if (recorded_) dropPendingImageNames(folder_);
        // A media folder made for this restore goes again when it failed (rmdir keeps a folder
        // that holds anything).
        if (createdFolder_) QDir().rmdir(folder_);
    }

    // Starts the temporary file of the image that becomes `finalName`; an earlier image of that
    // name in this payload (the same path twice) is replaced.
    void open(const QString& finalName) {
        if (!folderReady_) {
            if (!QFileInfo(folder_).isDir()) {
                if (!QDir().mkpath(folder_))
                    throw std::runtime_error(QStringLiteral("Could not create the media folder %1").arg(folder_).toStdString());
                createdFolder_ = true;
            }
            folderReady_ = true;
        }
        const QString temp = QDir(folder_).filePath(QString::fromLatin1(kTemporaryFilePrefix) +
                                                    QStringLiteral("%1_%2").arg(QRandomGenerator::global()->generate64(), 0, 16).arg(serial_++));
        const QString final = QDir(folder_).filePath(finalName);
        auto same = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.final == final; });
        if (same != entries_.end()) {
            QFile::remove(same->temp);
            same->temp = temp;
        } else {
            entries_.push_back({temp, final});
        }
        // A temporary name of its own already: the file is written in place, and synced with
        // the others before the ledger commits.
        current_ = std::make_unique<QFile>(temp);
        if (!current_->open(QIODevice::WriteOnly | QIODevice::Unbuffered | QIODevice::NewOnly))
            fail(temp, current_->errorString());
        currentBytes_ = 0;
    }
    void write(const char* data, qint64 n) {
        if (!writeFully(*current_, data, n)) fail(current_->fileName(), current_->errorString());
        currentBytes_ += n;
    }
    void close() {
        const QString path = current_->fileName();
#ifdef Q_OS_LINUX
        // The image starts on its way to the disk now, while the rest is read: the syncs
        // before the commit then mostly find it there.
        sync_file_range(current_->handle(), 0, 0, SYNC_FILE_RANGE_WRITE);
#endif
        current_->close();
        current_.reset();
        if (QFileInfo(path).size() != currentBytes_)
            fail(path, QStringLiteral("%1 of %2 bytes reached the disk").arg(QFileInfo(path).size()).arg(currentBytes_));
    }

    // Before the commit: every image on the disk. The syncs run side by side: the file system
    // then commits its journal once for a group of them instead of once per image (200 photos:
    // a second one by one, a few hundredths together).
    void syncAll() const {
#ifdef Q_OS_UNIX
        runSideBySide(entries_.size(), 16, [&](size_t i, int) {
            const QByteArray path = QFile::encodeName(entries_[i].temp);
            int err = 0;
            const int fd = ::open(path.constData(), O_RDWR | O_CLOEXEC);
            if (fd < 0) {
                err = errno;
            } else {
                err = syncToDisk(fd);
                ::close(fd);
            }
            if (err != 0)
                throw std::runtime_error(
                    QStringLiteral("Could not write %1: %2").arg(entries_[i].final, QString::fromLocal8Bit(std::strerror(err))).toStdString());
        });
#endif
    }

    // Before the commit: every image can take its name (a folder of that name could not be
    // replaced), so that nothing fails once the ledger is replaced.
    void checkPlaces() const {
        for (const Entry& e : entries_) {
            const QFileInfo info(e.final);
            if (info.exists() && (info.isDir() || !info.isFile()))
                throw std::runtime_error(
                    QStringLiteral("The image %1 cannot be written: something that is not a file has that name").arg(e.final).toStdString());
        }
    }

    // Inside the transaction, once the images are synced: the renames recorded and the record's
    // token stored with the new rows.
    void record(QSqlDatabase& db) {
        if (entries_.empty()) return forgetImageNamesToken(db);
        // The folder's own entry too, when this restore made it.
        if (createdFolder_) syncFolderOf(folder_);
        recorded_ = true;
        storeImageNamesToken(db, recordPendingImageNames(folder_, names()));
    }

    // After the commit: every file under its name, replacing an older file of that name.
    void place() {
        placed_ = true;
        if (entries_.empty()) return;
        const QStringList failed = placePendingImages(folder_, names());
        if (!failed.isEmpty())
            throw LedgerReplacedError(QStringLiteral("The ledger was restored, but these images could not be put in place: %1")
                                         .arg(failed.join(QStringLiteral(", ")))
                                         .toStdString());
    }

private:
    struct Entry {
        QString temp;
        QString final;
    };
    std::vector<PendingImageName> names() const {
        std::vector<PendingImageName> out;
        for (const Entry& e : entries_) out.push_back({QFileInfo(e.temp).fileName(), QFileInfo(e.final).fileName()});
        return out;
    }
    static void syncFolderOf(const QString& folder) {
#ifdef Q_OS_UNIX
        const QString parent = QFileInfo(folder).absolutePath();
        const int fd = ::open(QFile::encodeName(parent).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        const int err = fd < 0 ? errno : syncToDisk(fd);
        if (fd >= 0) ::close(fd);
        if (err != 0) fail(parent, QString::fromLocal8Bit(std::strerror(err)));
#else
        Q_UNUSED(folder);
#endif
    }
    [[noreturn]] static void fail(const QString& path, const QString& why) {
        throw std::runtime_error(QStringLiteral("Could not write %1: %2").arg(path, why).toStdString());
    }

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

// The file's bytes for the JSON reader, read in large pieces and checked as strict UTF-8 on the
// way. An image's Base64 text does not pass through the reader: once told the key of an image,
// the input decodes the text that follows straight into the image's file and gives the reader
// an empty text in its place, so that no image is ever held whole.
class PayloadInput {
public:
    explicit PayloadInput(const QString& path) : file_(path), buffer_(size_t(1) << 20) {
        if (!file_.open(QIODevice::ReadOnly))
            throw std::runtime_error(QStringLiteral("Could not open %1: %2").arg(path, file_.errorString()).toStdString());
    }

    // The next character, or -1 at the end: in the plain case one comparison. `limit_` is 0
    // while an image is to be diverted or characters injected, which sends each call the slow
    // way.
    int get() {
        if (pos_ < limit_) return static_cast<unsigned char>(buffer_[pos_++]);
        return slowGet();
    }
    // The bytes that get() would give one by one in the plain case, to be taken at once.
    std::string_view plain() const { return {buffer_.data() + pos_, limit_ > pos_ ? limit_ - pos_ : 0}; }
    void skip(size_t n) { pos_ += n; }
    qint64 offset() const { return before_ + qint64(pos_); }
    // The value after the key just read is the Base64 text of the image that `media` has open.
    void divertImage(IncomingMedia& media, const QString& name) {
        image_ = &media;
        imageName_ = name;
        limit_ = 0;
    }

private:
    int slowGet() {
        if (image_) decodeImage();
        if (injected_ < inject_.size()) return static_cast<unsigned char>(inject_[injected_++]);
        if (pos_ == len_ && !fill()) return -1;
        limit_ = len_;
        return static_cast<unsigned char>(buffer_[pos_++]);
    }
    bool fill() {
        if (atEnd_) return false;
        const qint64 n = file_.read(buffer_.data(), qint64(buffer_.size()));
        if (n < 0)
            throw std::runtime_error(QStringLiteral("Could not read %1: %2").arg(file_.fileName(), file_.errorString()).toStdString());
        before_ += qint64(len_);
        pos_ = 0;
        len_ = size_t(n);
        if (n == 0) {
            atEnd_ = true;
            if (!utf8_.finish()) throw std::runtime_error("The backup is not valid UTF-8 text");
            return false;
        }
        if (!utf8_.feed(reinterpret_cast<const unsigned char*>(buffer_.data()), len_))
            throw std::runtime_error("The backup is not valid UTF-8 text");
        return true;
    }
    int rawGet() {
        if (pos_ == len_ && !fill()) return -1;
        return static_cast<unsigned char>(buffer_[pos_++]);
    }
    int skipBlanks() {
        int c = rawGet();
        while (c == ' ' || c == '\t' || c == '\n' || c == '\r') c = rawGet();
        return c;
    }
    [[noreturn]] void notBase64() const {
        throw std::runtime_error(QStringLiteral("The image %1 is not valid Base64").arg(imageName_).toStdString());
    }

    void decodeImage() {
        IncomingMedia& media = *image_;
        image_ = nullptr;
        if (skipBlanks() != ':') notBase64();
        if (skipBlanks() != '"')
            throw std::runtime_error(QStringLiteral("The image for %1 is not Base64 text").arg(imageName_).toStdString());
        static const std::array<signed char, 256> digit = [] {
            std::array<signed char, 256> t{};
            t.fill(-1);
            const char* alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
            for (int i = 0; i < 64; ++i) t[static_cast<unsigned char>(alphabet[i])] = static_cast<signed char>(i);
            return t;
        }();
        std::string out;
        out.reserve(kOutPiece + 3);
        quint32 acc = 0;
        int have = 0, pads = 0;
        const auto take = [&](quint32 d) {
            acc = (acc << 6) | d;
            if (++have < 4) return;
            out.push_back(char(acc >> 16));
            out.push_back(char(acc >> 8));
            out.push_back(char(acc));
            acc = 0;
            have = 0;
        };
        for (;;) {
            if (pos_ == len_ && !fill()) notBase64();  // the text never ends
            const char* p = buffer_.data() + pos_;
            const char* end = buffer_.data() + len_;
            // The common run: digits only.
            while (p != end && pads == 0) {
                const int d = digit[static_cast<unsigned char>(*p)];
                if (d < 0) break;
                take(quint32(d));
                if (out.size() >= kOutPiece) {
                    media.write(out.data(), qint64(out.size()));
                    out.clear();
                }
                ++p;
            }
            pos_ = size_t(p - buffer_.data());
            if (p == end) continue;
            const char c = *p;
            ++pos_;
            if (c == '"') break;
            if (c == '=' && pads < 2) {
                ++pads;
                continue;
            }
            if (c == '\\' && pads == 0 && rawGet() == '/') {  // JSON may escape the slash
                take(63u);
                continue;
            }
            notBase64();
        }
        // The last group: two or three digits give one or two bytes; padding, when present,
        // fills the group to four.
        if (have == 1 || (pads > 0 && (have == 0 || have + pads != 4))) notBase64();
        if (have == 2) out.push_back(char(acc >> 4));
        if (have == 3) {
            out.push_back(char(acc >> 10));
            out.push_back(char(acc >> 2));
        }
        media.write(out.data(), qint64(out.size()));
        media.close();
        // What the reader sees in place of the text.
        inject_ = ":\"\"";
        injected_ = 0;
    }

    static constexpr size_t kOutPiece = 256 * 1024;
    QFile file_;
    std::vector<char> buffer_;
    size_t pos_ = 0, len_ = 0;
    qint64 before_ = 0;  // bytes of the file before the buffer's
    bool atEnd_ = false;
    Utf8Check utf8_;
    std::string inject_;
    size_t injected_ = 0;
    IncomingMedia* image_ = nullptr;
    QString imageName_;
    size_t limit_ = 0;  // get() reads plainly up to here
};

// The date-time texts the records write ("2026-03-04T09:05:00.000") pass without the full
// parse; anything else must be a date the records can read.
bool isDateText(const std::string& s) {
    // A record saved without its date stores an empty text, which reads back as no date.
    if (s.empty()) return true;
    static constexpr char pattern[] = "dddd-dd-ddTdd:dd:dd.ddd";
    if (s.size() == sizeof pattern - 1) {
        bool plain = true;
        for (size_t i = 0; i < s.size() && plain; ++i)
            plain = pattern[i] == 'd' ? (s[i] >= '0' && s[i] <= '9') : s[i] == pattern[i];
        if (plain) return true;
    }
    return parseStoredDateOrNull(QString::fromStdString(s)).has_value();
}

// One row as read, on its way from the reading thread to the inserts: `present` lists the
// positions of the columns given, `cells` holds a value at each of them.
struct ReadRow {
    int table = -1;
    int row = 0;  // counted from 1 in its array
    std::vector<int> present;
    std::vector<SnapshotCell> cells;
};

// Reads a backup file or a sync payload as the JSON reader meets it and hands each row to the
// inserts. Every name and value is checked as it comes; the first fault throws, naming the
// table, the row (counted from 1 in its array) and the column.
class PayloadReader {
public:
    using Json = ordered_json;

    // `tables` is read only, by this thread, while the inserts run on the ledger's.
    PayloadReader(const std::vector<SnapshotTable>& tables, RowPipe<ReadRow>& rows, PayloadInput& input, IncomingMedia& media,
                  bool payloadOnly)
        : tables_(tables), rows_(rows), input_(input), media_(media), payloadOnly_(payloadOnly) {}

    // ---- the JSON reader's events ----
    bool null() { return scalar(Scalar::Null); }
    bool boolean(bool) { return scalar(Scalar::Bool); }
    bool number_integer(Json::number_integer_t v) {
        integer_ = v;
        return scalar(Scalar::Integer);
    }
    bool number_unsigned(Json::number_unsigned_t v) {
        if (v > Json::number_unsigned_t(std::numeric_limits<qint64>::max())) return scalar(Scalar::TooLarge);
        integer_ = qint64(v);
        return scalar(Scalar::Integer);
    }
    bool number_float(Json::number_float_t v, const Json::string_t&) {
        real_ = v;
        return scalar(Scalar::Real);
    }
    bool string(Json::string_t& v) {
        text_ = &v;
        return scalar(Scalar::Text);
    }

    bool start_object(std::size_t) {
        if (frames_.empty()) {
            frames_.push_back(Frame::Top);
            keys_.emplace_back();
            return true;
        }
        switch (frames_.back()) {
        case Frame::Top:
            if (slot_ == Slot::Snapshot) {
                snapshotSeen_ = true;
                frames_.push_back(Frame::Snapshot);
            } else if (slot_ == Slot::Media) {
                mediaSeen_ = true;
                frames_.push_back(Frame::Media);
            } else {
                misplaced("an object");
            }
            break;
        case Frame::Snapshot: misplaced("an object"); break;
        case Frame::Rows:
            ++row_;
            row_in_ = &rows_.beginRow();
            row_in_->table = table_;
            row_in_->row = row_;
            row_in_->present.clear();
            if (row_in_->cells.size() < tables_[size_t(table_)].columns.size())
                row_in_->cells.resize(tables_[size_t(table_)].columns.size());
            frames_.push_back(Frame::Row);
            break;
        case Frame::Row: cellFault("an object, which is not a number, a text or null"); break;
        case Frame::Media: throw std::runtime_error("The backup holds an image that is not Base64 text");
        }
        slot_ = Slot::None;
        keys_.emplace_back();
        return true;
    }
    bool end_object() {
        const Frame f = frames_.back();
        frames_.pop_back();
        keys_.pop_back();
        if (f == Frame::Row) {
            rows_.endRow();
            row_in_ = nullptr;
        }
        if (f == Frame::Snapshot && snapshotFormat_ != kSnapshotFormat) throw BackupFormatError();
        return true;
    }
    bool start_array(std::size_t) {
        if (frames_.empty()) throw std::runtime_error("The backup does not hold a JSON object");
        switch (frames_.back()) {
        case Frame::Top:
        case Frame::Snapshot:
            if (slot_ != Slot::Table) misplaced("an array");
            frames_.push_back(Frame::Rows);
            row_ = 0;
            givenTable_ = -1;  // the row counts start again
            break;
        case Frame::Rows:
            throw std::runtime_error(QStringLiteral("%1 row %2 is an array, not a row").arg(tableName(), QString::number(row_ + 1)).toStdString());
        case Frame::Row: cellFault("an array, which is not a number, a text or null"); break;
        case Frame::Media: throw std::runtime_error("The backup holds an image that is not Base64 text");
        }
        slot_ = Slot::None;
        return true;
    }
    bool end_array() {
        frames_.pop_back();
        return true;
    }
    bool key(Json::string_t& k) {
        const Frame f = frames_.back();
        if (f == Frame::Row) {
            columnKey(k);
            return true;
        }
        // Every key of the top object and the snapshot once: a second one would have to overrule
        // rows already written.
        if (!keys_.back().insert(k).second)
            throw std::runtime_error(QStringLiteral("The backup holds \"%1\" twice").arg(QString::fromStdString(k)).toStdString());
        if (f == Frame::Media) {
            imageKey(k);
            return true;
        }
        if (k == "format") {
            slot_ = Slot::Format;
        } else if (k == "exported_at") {
            slot_ = Slot::Ignored;
        } else if (f == Frame::Top && k == "snapshot") {
            slot_ = Slot::Snapshot;
        } else if (f == Frame::Top && k == "media_b64") {
            slot_ = Slot::Media;
        } else {
            table_ = tableIndex(k);
            if (table_ < 0)
                throw std::runtime_error(
                    QStringLiteral("The backup holds a table \"%1\" that the ledger does not have").arg(QString::fromStdString(k)).toStdString());
            if (f == Frame::Top) bareTables_ = true;
            slot_ = Slot::Table;
        }
        return true;
    }
    // After the last event: which of the two forms the file is.
    void finish() {
        if (topFormat_ == kSyncPayloadFormat || payloadOnly_) {
            if (!snapshotSeen_) throw std::runtime_error("The sync payload holds no snapshot object");
            if (bareTables_) throw std::runtime_error("The sync payload holds tables outside its snapshot");
        } else if (topFormat_ != kSnapshotFormat || snapshotSeen_ || mediaSeen_) {
            throw BackupFormatError();
        }
    }

    // Trimmed old path → the new file name of its image.
    const QHash<QString, QString>& newNames() const { return newNames_; }

private:
    enum class Frame { Top, Snapshot, Rows, Row, Media };
    // What the value after the last key of the top object or the snapshot is.
    enum class Slot { None, Format, Ignored, Snapshot, Media, Table };
    enum class Scalar { Null, Bool, Integer, TooLarge, Real, Text };

    bool scalar(Scalar kind) {
        if (frames_.empty()) throw std::runtime_error("The backup does not hold a JSON object");
        switch (frames_.back()) {
        case Frame::Top:
        case Frame::Snapshot:
            if (slot_ == Slot::Format) {
                std::string& format = frames_.back() == Frame::Top ? topFormat_ : snapshotFormat_;
                format = kind == Scalar::Text ? *text_ : std::string("\x01");  // a non-text never matches
            } else if (slot_ == Slot::Snapshot) {
                throw std::runtime_error("The sync payload holds no snapshot object");
            }
            // A table that is not an array stays empty; a media entry that is not an object
            // holds no image.
            slot_ = Slot::None;
            break;
        case Frame::Rows: ++row_; break;  // an element that is not an object is skipped
        case Frame::Row: cell(kind); break;
        case Frame::Media: break;  // the empty text in place of the image just written
        }
        return true;
    }

    void cell(Scalar kind) {
        const SnapshotColumn& column = tables_[size_t(table_)].columns[size_t(column_)];
        SnapshotCell& c = row_in_->cells[size_t(column_)];
        switch (kind) {
        case Scalar::Null:
            if (column.notNull) cellFault("null, but the column must hold a value");
            c.kind = RowValue::Kind::Null;
            return;
        case Scalar::Bool: cellFault("true or false, which is not a number, a text or null");
        case Scalar::TooLarge: cellFault("a number too large for the ledger");
        case Scalar::Integer:
            if (column.kind == ColumnKind::Text || column.kind == ColumnKind::DateText) cellFault("a number where a text belongs");
            if (column.kind == ColumnKind::Flag && integer_ != 0 && integer_ != 1)
                cellFault(QStringLiteral("%1 where a flag (0 or 1) belongs").arg(integer_));
            c.kind = RowValue::Kind::Integer;
            c.integer = integer_;
            return;
        case Scalar::Real:
            if (column.kind == ColumnKind::Text || column.kind == ColumnKind::DateText) cellFault("a number where a text belongs");
            if (column.kind != ColumnKind::Number) cellFault("a fraction where a whole number belongs");
            c.kind = RowValue::Kind::Real;
            c.real = real_;
            return;
        case Scalar::Text:
            if (column.kind != ColumnKind::Text && column.kind != ColumnKind::DateText) cellFault("a text where a number belongs");
            if (column.kind == ColumnKind::DateText && !isDateText(*text_))
                cellFault(QStringLiteral("\"%1\", which is not a date").arg(QString::fromStdString(text_->substr(0, 40))));
            c.kind = RowValue::Kind::Text;
            c.text.swap(*text_);
            return;
        }
    }

    void columnKey(const std::string& k) {
        const SnapshotTable& t = tables_[size_t(table_)];
        std::vector<int>& present = row_in_->present;
        // Rows list their columns in the table's order: the next one is the likely one.
        const size_t next = present.empty() ? 0 : size_t(present.back()) + 1;
        column_ = next < t.columns.size() && t.columns[next].utf8Name == k ? int(next) : t.columnIndex(k);
        if (column_ < 0)
            throw std::runtime_error(QStringLiteral("The table %1 has no column \"%2\" (row %3)")
                                         .arg(t.name, QString::fromStdString(k), QString::number(row_))
                                         .toStdString());
        if (givenTable_ != table_) {
            givenInRow_.assign(t.columns.size(), 0);
            givenTable_ = table_;
        }
        if (givenInRow_[size_t(column_)] == row_) cellFault("given twice");
        givenInRow_[size_t(column_)] = row_;
        present.push_back(column_);
    }

    void imageKey(const std::string& key) {
        const QString old = QString::fromStdString(key).trimmed();
        QString name = newNames_.value(old);
        if (name.isEmpty()) {
            const QString component = receivedMediaName(old).mid(5);  // without "sync_"
            name = QStringLiteral("sync_") + component;
            for (int n = 2; usedNames_.contains(name.toLower()); ++n) name = QStringLiteral("sync_%1_").arg(n) + component;
            if (QFile::encodeName(name).size() > kNameMax)
                throw std::runtime_error(
                    QStringLiteral("The backup holds an image whose name is longer than the file system allows: \"%1\"").arg(old).toStdString());
            usedNames_.insert(name.toLower());
            newNames_.insert(old, name);
        }
        media_.open(name);
        input_.divertImage(media_, name);
    }

    int tableIndex(std::string_view name) const {
        for (size_t i = 0; i < tables_.size(); ++i)
            if (tables_[i].utf8Name == name) return int(i);
        return -1;
    }
    QString tableName() const { return tables_[size_t(table_)].name; }

    [[noreturn]] void misplaced(const char* what) const {
        throw std::runtime_error(QStringLiteral("The backup holds %1 where its format has none").arg(QLatin1String(what)).toStdString());
    }
    [[noreturn]] void cellFault(const QString& what) const {
        const SnapshotTable& t = tables_[size_t(table_)];
        throw std::runtime_error(QStringLiteral("%1 row %2, column \"%3\": %4")
                                     .arg(t.name, QString::number(row_), t.columns[size_t(column_)].name, what)
                                     .toStdString());
    }
    [[noreturn]] void cellFault(const char* what) const { cellFault(QString::fromLatin1(what)); }

    const std::vector<SnapshotTable>& tables_;
    RowPipe<ReadRow>& rows_;
    PayloadInput& input_;
    IncomingMedia& media_;
    const bool payloadOnly_;

    std::vector<Frame> frames_;
    std::vector<std::set<std::string>> keys_;  // the keys met in each open object
    Slot slot_ = Slot::None;
    std::string topFormat_, snapshotFormat_;
    bool snapshotSeen_ = false, mediaSeen_ = false, bareTables_ = false;

    int table_ = -1;   // the table being read
    int row_ = 0;      // the row being read, from 1
    int column_ = -1;  // the column whose value comes next
    ReadRow* row_in_ = nullptr;  // the row being read
    int givenTable_ = -1;
    std::vector<int> givenInRow_;  // the row in which each column was last given

    qint64 integer_ = 0;
    double real_ = 0;
    std::string* text_ = nullptr;

    QHash<QString, QString> newNames_;  // trimmed old path → new file name
    QSet<QString> usedNames_;           // in lower case: Windows file names ignore case
};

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
                try {
                    JsonEvents<PayloadInput, PayloadReader>(input, reader).run();
                } catch (const JsonSyntaxError& e) {
                    throw std::runtime_error(std::string("The backup is not valid JSON: ") + e.what());
                }
                reader.finish();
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

}  // namespace

// ---- public ----

void setRestoreSeamsForTesting(RestoreSeams seams) { restoreSeams() = std::move(seams); }

bool isInsideFolder(const QString& path, const QString& folder) {
    if (path.isEmpty() || folder.isEmpty() || !QDir::isAbsolutePath(path)) return false;
    const QString root = QDir::cleanPath(QDir(folder).absolutePath());
    const QString cleaned = QDir::cleanPath(path);
    if (!cleaned.startsWith(root + QLatin1Char('/'), fileNameCase())) return false;
    const QFileInfo info(cleaned);
    if (!info.exists()) return true;  // names nothing yet; nothing is opened through it
    // Symbolic links must not lead outside.
    const QString canonicalRoot = QFileInfo(root).canonicalFilePath();
    const QString canonical = info.canonicalFilePath();
    return !canonicalRoot.isEmpty() && canonical.startsWith(canonicalRoot + QLatin1Char('/'), fileNameCase());
}

QString receivedMediaName(const QString& oldPath) {
    // Both separators split, as on Windows, where the sending phone's or PC's paths come from.
    const qsizetype cut = std::max(oldPath.lastIndexOf(QLatin1Char('/')), oldPath.lastIndexOf(QLatin1Char('\\')));
    QString component = oldPath.mid(cut + 1);
    if (component.isEmpty() || component == QLatin1String(".") || component == QLatin1String(".."))
        throw std::runtime_error(QStringLiteral("The backup holds an image without a file name: \"%1\"").arg(oldPath).toStdString());
    for (QChar& c : component) {
        const char16_t u = c.unicode();
        if (u < 0x20 || u == '<' || u == '>' || u == ':' || u == '"' || u == '|' || u == '?' || u == '*')
            c = QLatin1Char('_');
    }
    // Windows drops trailing dots and blanks from a name.
    for (qsizetype i = component.size() - 1; i >= 0 && (component[i] == QLatin1Char('.') || component[i] == QLatin1Char(' ')); --i)
        component[i] = QLatin1Char('_');
    return QStringLiteral("sync_") + component;
}

QByteArray SyncPayload::joined() const {
    QByteArray out;
    out.reserve(qsizetype(size));
    for (const std::string_view piece : pieces) out.append(piece.data(), qsizetype(piece.size()));
    return out;
}

SyncPayload buildSyncPayloadPieces(LedgerRepository& repo, const QString& mediaFolder, int indent, qint64 cellsPerPart) {
    // The rows are read in parts side by side, each part written on the thread that reads it
    // into that thread's blocks; the images likewise. The pieces then go out in the text's
    // order, never joined: a payload is a hundred MiB and more.
    const int threads = buildingThreads();
    std::vector<TextBlocks> blocks(static_cast<size_t>(threads));
    const std::vector<SnapshotPart> parts = repo.planSnapshotParts(cellsPerPart);
    std::vector<PartText> partTexts(parts.size());
    repo.readSnapshotParts(parts, threads, [&](size_t i, int helper, LedgerCursor& rows) {
        JsonTextWriter w(blocks[size_t(helper)], indent);
        w.resumeInside(3, true);  // the top object, the snapshot, the table's array
        RowText text(w);
        QStringList columns;
        for (int c = 0, n = rows.columnCount(); c < n; ++c) columns << rows.columnName(c);
        text.prepare(snapshotTables().at(parts[i].table), columns);
        while (rows.next()) text.add(rows);
        partTexts[i].pieces = w.cut();
        partTexts[i].paths = std::move(text.mediaPaths);
    });

    // Each image once, in the order the rows first name them.
    QStringList images;
    {
        QSet<QString> seen;
        for (const PartText& part : partTexts)
            for (const QString& path : part.paths)
                if (!seen.contains(path)) {
                    seen.insert(path);
                    if (isExportedMedia(path, mediaFolder)) images << path;
                }
    }
    std::vector<std::vector<std::string_view>> imageTexts(size_t(images.size()));
    runSideBySide(imageTexts.size(), threads, [&](size_t i, int t) {
        JsonTextWriter w(blocks[size_t(t)], indent);
        w.resumeInside(2, false);  // the top object, media_b64
        addMediaFile(w, images[qsizetype(i)], mediaFolder);
        imageTexts[i] = w.cut();
    });

    // The text around them, and where in it each table's parts and the images go.
    QByteArray head;
    JsonTextWriter w(head, indent);
    beginPayload(w);
    std::vector<std::pair<qsizetype, std::vector<std::string_view>>> places;
    size_t p = 0;
    for (int t = 0; t < int(snapshotTables().size()); ++t) {
        w.key(snapshotTables().at(t).toStdString());
        w.beginArray();
        std::vector<std::string_view> mine;
        for (; p < parts.size() && parts[p].table == t; ++p) mine.insert(mine.end(), partTexts[p].pieces.begin(), partTexts[p].pieces.end());
        if (!mine.empty()) w.markFilled();
        places.emplace_back(w.size(), std::move(mine));
        w.endArray();
    }
    w.endObject();
    w.key("media_b64");
    w.beginObject();
    {
        std::vector<std::string_view> mine;
        for (const auto& pieces : imageTexts) mine.insert(mine.end(), pieces.begin(), pieces.end());
        if (!mine.empty()) w.markFilled();
        places.emplace_back(w.size(), std::move(mine));
    }
    w.endObject();
    w.endObject();
    w.finish();

    SyncPayload out;
    const auto add = [&](std::string_view piece) {
        if (piece.empty()) return;
        out.pieces.push_back(piece);
        out.size += qint64(piece.size());
    };
    qsizetype done = 0;
    for (auto& [at, mine] : places) {
        add(std::string_view(head.constData() + done, size_t(at - done)));
        done = at;
        // The first text in an array or object drops the comma it begins with.
        if (!mine.empty()) mine.front().remove_prefix(1);
        for (const std::string_view piece : mine) add(piece);
    }
    add(std::string_view(head.constData() + done, size_t(head.size() - done)));
    // What the pieces point at (a QByteArray keeps its bytes where they are when moved).
    out.storage.push_back(std::make_shared<const QByteArray>(std::move(head)));
    for (TextBlocks& b : blocks)
        for (std::shared_ptr<TextBlock>& block : b.blocks()) out.storage.push_back(std::move(block));
    return out;
}

QByteArray buildSyncPayload(LedgerRepository& repo, const QString& mediaFolder, int indent) {
    return buildSyncPayloadPieces(repo, mediaFolder, indent).joined();
}

void exportBackupFile(const QString& ledgerCopy, const QString& mediaFolder, const QString& path) {
    LedgerRepository repo(ledgerCopy);
    // Pieces go to the disk as they are made; a full disk fails the export with the system's words.
    WholeFileWriter file(path);
    QByteArray out;
    JsonTextWriter w(out, 2);
    w.setSpill([&](const char* piece, qint64 n) { file.append(piece, n); });
    writePayload(w, repo, mediaFolder);
    file.commit();
}

void restoreBackupFile(LedgerRepository& repo, const QString& path, const QString& mediaFolder) {
    readPayloadFile(repo, path, mediaFolder, false);
}

void applySyncPayloadFile(LedgerRepository& repo, const QString& path, const QString& mediaFolder) {
    readPayloadFile(repo, path, mediaFolder, true);
}

}  // namespace quillet
