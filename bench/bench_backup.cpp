// Times a backup's export and restore on a shop-sized ledger (50000 documents, 250000 lines,
// 1000 items of which 200 have a 100 KiB photo) beside a floor measured in the same run, which
// does the same work in the plainest way on the sqlite3 C API: the export writes the same bytes
// as the program's file (checked) through a buffer written out a MiB at a time, synced and
// renamed into place; the restore reads the file with a plain JSON reader made for its one shape,
// binds each value into the inserts of one transaction, and decodes each image straight into its
// file. Each floor runs on one thread, and again with the threads the program has (the export:
// the file written beside, and the rows read beside too; the restore: the rows inserted beside);
// the fastest is the bound. Floors open the ledger as the program does. Each step runs in
// a child process of its own, which reports its time and how far its memory grew above what it
// held before the step (VmHWM less VmRSS), so that the program's peak while restoring can be set
// beside the file's size. Runs are interleaved; min / median / max are printed.
// Run by hand: bench_backup [runs] [documents].

#include "bench/bench_sqlite.h"
#include "bench/bench_start.h"
#include "app/backoffice/backup/backup_file.h"
#include "app/core/ledger/ledger_repository.h"
#include "app/core/state/app_paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <nlohmann/json.hpp>
#include <sqlite3.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <set>
#include <thread>
#include <utility>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

using namespace quillet;

namespace {

// Not const: --seed and the second argument replace it before seeding, and every count taken from
// it is read after that.
int kDocuments = 50000;
constexpr int kLinesPerDocument = 5;
constexpr int kItems = 1000;
constexpr int kImages = 200;
// 200 of the 1000 items each get a file of 100 KiB, so the media folder holds 20 000 KiB.
constexpr int kImageBytes = 100 * 1024;
constexpr int kParties = 300;

// The order of this list is the order of the tables in both exports and the index each batch
// carries. Readers find a table by its position here.
const char* const kTables[] = {"business_profiles", "parties", "items", "invoices", "invoice_items", "payments", "expenses"};

// Any result other than the one wanted prints SQLite's message and exits with status 2. The parent
// sees the non-zero exit in runChild and stops the whole run.
void check(int rc, sqlite3* db, int want = SQLITE_OK) {
    if (rc != want) {
        std::fprintf(stderr, "sqlite: %s\n", sqlite3_errmsg(db));
        std::exit(2);
    }
}


// Seeding, the floors and the row check all find the images and the ledger at these paths inside a
// data folder.
std::string mediaOf(const std::string& data) { return data + "/quillet_media"; }
std::string ledgerOf(const std::string& data) { return data + "/quillet_ledger.db"; }

// ---- the shop ----

void seed(const std::string& data) {
    { LedgerRepository repo(QString::fromStdString(ledgerOf(data))); repo.database(); }
    // The repository opened just above has created the ledger's tables, which the raw inserts
    // below rely on.
    QDir().mkpath(QString::fromStdString(mediaOf(data)));
    std::string bytes(kImageBytes, '\0');
    for (int i = 0; i < kImages; ++i) {
        // Each file's bytes follow a pattern of its index, (b * 31 + i * 7) masked to a byte, so
        // every file differs and every run seeds the same data.
        for (int b = 0; b < kImageBytes; ++b) bytes[size_t(b)] = char((b * 31 + i * 7) & 0xFF);
        std::ofstream(mediaOf(data) + "/item_" + std::to_string(i) + ".jpg", std::ios::binary) << bytes;
    }
    sqlite3* db = nullptr;
    check(sqlite3_open(ledgerOf(data).c_str(), &db), db);
    // All seeding is one transaction; the COMMIT comes at the end of the expenses statement below.
    check(sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr), db);
    sqlite3_stmt* st = nullptr;
    check(sqlite3_prepare_v2(db, "INSERT INTO parties (name, phone, balance, created_at) VALUES (?, ?, ?, ?)", -1, &st, nullptr), db);
    for (int i = 0; i < kParties; ++i) {
        const std::string name = "Customer " + std::to_string(i);
        sqlite3_bind_text(st, 1, name.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 2, "+919876543210", -1, SQLITE_STATIC);
        sqlite3_bind_double(st, 3, i * 10.25);
        sqlite3_bind_text(st, 4, "2026-01-01T10:00:00.000", -1, SQLITE_STATIC);
        check(sqlite3_step(st), db, SQLITE_DONE);
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    check(sqlite3_prepare_v2(db, "INSERT INTO items (name, sku, hsn_sac, sale_price, purchase_price, stock_qty, image_path, "
                                 "updated_at) VALUES (?, ?, '1006', ?, ?, ?, ?, ?)", -1, &st, nullptr), db);
    for (int i = 0; i < kItems; ++i) {
        const std::string name = "Product " + std::to_string(i), sku = "P-" + std::to_string(i);
        // Only the first kImages items name an image; the rest get an empty path, which FloorText
        // does not collect.
        const std::string image = i < kImages ? mediaOf(data) + "/item_" + std::to_string(i) + ".jpg" : "";
        sqlite3_bind_text(st, 1, name.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 2, sku.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_double(st, 3, 20 + i * 0.1);
        sqlite3_bind_double(st, 4, 15 + i * 0.07);
        sqlite3_bind_double(st, 5, 100 - i * 0.01);
        sqlite3_bind_text(st, 6, image.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 7, "2026-01-01T10:00:00.000", -1, SQLITE_STATIC);
        check(sqlite3_step(st), db, SQLITE_DONE);
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    sqlite3_stmt* inv = nullptr;
    sqlite3_stmt* line = nullptr;
    sqlite3_stmt* pay = nullptr;
    check(sqlite3_prepare_v2(db, "INSERT INTO invoices (invoice_number, party_id, party_name, party_phone, issue_date, subtotal, "
                                 "tax_total, cgst_total, sgst_total, grand_total, paid_amount, status, payment_method) "
                                 "VALUES (?, ?, ?, '+919876543210', ?, ?, ?, ?, ?, ?, ?, 'paid', 'upi')", -1, &inv, nullptr), db);
    check(sqlite3_prepare_v2(db, "INSERT INTO invoice_items (invoice_id, item_id, item_name, hsn_sac, qty, unit, unit_price, "
                                 "tax_rate, cgst_amount, sgst_amount, tax_amount, line_total) VALUES (?, ?, ?, '1006', ?, 'pcs', ?, "
                                 "18, ?, ?, ?, ?)", -1, &line, nullptr), db);
    check(sqlite3_prepare_v2(db, "INSERT INTO payments (party_id, invoice_id, amount, method, paid_at, notes) VALUES (?, ?, ?, "
                                 "'upi', ?, ?)", -1, &pay, nullptr), db);
    // Each document adds one invoice, kLinesPerDocument lines and one payment. Party ids cycle
    // through 1 to kParties.
    for (int d = 0; d < kDocuments; ++d) {
        const std::string number = "INV-" + std::to_string(1001 + d);
        const std::string party = "Customer " + std::to_string(d % kParties);
        char date[32];
        // Month d % 12 + 1 and day d % 28 + 1 always stay valid: d 13 gives month 2, day 14, hour
        // 13, minute 13.
        std::snprintf(date, sizeof date, "2026-%02d-%02dT%02d:%02d:00.000", 1 + d % 12, 1 + d % 28, d % 24, d % 60);
        const double subtotal = 100 + d * 0.37, tax = subtotal * 0.18;
        sqlite3_bind_text(inv, 1, number.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int64(inv, 2, 1 + d % kParties);
        sqlite3_bind_text(inv, 3, party.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(inv, 4, date, -1, SQLITE_TRANSIENT);
        sqlite3_bind_double(inv, 5, subtotal);
        sqlite3_bind_double(inv, 6, tax);
        sqlite3_bind_double(inv, 7, tax / 2);
        sqlite3_bind_double(inv, 8, tax / 2);
        sqlite3_bind_double(inv, 9, subtotal + tax);
        sqlite3_bind_double(inv, 10, subtotal + tax);
        check(sqlite3_step(inv), db, SQLITE_DONE);
        sqlite3_reset(inv);
        // The invoice's rowid ties its lines and its payment to it.
        const sqlite3_int64 id = sqlite3_last_insert_rowid(db);
        for (int l = 0; l < kLinesPerDocument; ++l) {
            const int item = (d * kLinesPerDocument + l) % kItems;
            const std::string name = "Product " + std::to_string(item);
            const double price = 20 + item * 0.1, qty = 1 + l;
            sqlite3_bind_int64(line, 1, id);
            sqlite3_bind_int64(line, 2, item + 1);
            sqlite3_bind_text(line, 3, name.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_double(line, 4, qty);
            sqlite3_bind_double(line, 5, price);
            // CGST and SGST are each 9% of price times quantity, tax 18%, and the line total
            // includes the tax.
            sqlite3_bind_double(line, 6, price * qty * 0.09);
            sqlite3_bind_double(line, 7, price * qty * 0.09);
            sqlite3_bind_double(line, 8, price * qty * 0.18);
            sqlite3_bind_double(line, 9, price * qty * 1.18);
            check(sqlite3_step(line), db, SQLITE_DONE);
            sqlite3_reset(line);
        }
        const std::string note = "Payment for " + number;
        sqlite3_bind_int64(pay, 1, 1 + d % kParties);
        sqlite3_bind_int64(pay, 2, id);
        sqlite3_bind_double(pay, 3, subtotal + tax);
        sqlite3_bind_text(pay, 4, date, -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(pay, 5, note.c_str(), -1, SQLITE_TRANSIENT);
        check(sqlite3_step(pay), db, SQLITE_DONE);
        sqlite3_reset(pay);
    }
    sqlite3_finalize(inv);
    sqlite3_finalize(line);
    sqlite3_finalize(pay);
    // At most 150 expenses, one per invoice id, fewer when there are fewer invoices. The same call
    // commits the transaction.
    check(sqlite3_exec(db, "INSERT INTO expenses (category, title, amount, expense_date) SELECT 'Rent', 'Shop rent ' || id, "
                           "1500.5, '2026-01-01T00:00:00.000' FROM invoices LIMIT 150; COMMIT", nullptr, nullptr, nullptr), db);
    sqlite3_close(db);
}

// ---- the floor ----

const char kB64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Floor failures exit with status 3, apart from SQLite's 2; either stops the parent.
[[noreturn]] void fail(const std::string& what) {
    std::fprintf(stderr, "floor: %s\n", what.c_str());
    std::exit(3);
}

// The file made in pieces of a MiB, each written with write(2). Beside: full pieces go to a
// second thread that writes them while the next is filled (four pieces in turn, none made after
// the start).
class FloorOut {
public:
    // One MiB per piece. Four pieces are allocated up front and reused, so the output buffers
    // never exceed 4 MiB.
    static constexpr size_t kPiece = 1 << 20;

    // Without beside, only store_[0] is used and each full piece is written at once. With beside,
    // pieces 1 to 3 start as spares and a writer thread runs until finish.
    FloorOut(const std::string& path, bool beside) : fd_(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644)) {
        if (fd_ < 0) fail("cannot create " + path);
        for (int i = 0; i < 4; ++i) store_.emplace_back(new char[kPiece]);
        cur_ = store_[0].get();
        if (!beside) return;
        for (int i = 1; i < 4; ++i) spare_.push_back(store_[size_t(i)].get());
        writer_ = std::thread([this] { writing(); });
    }
    void put(char c) {
        // A full piece is handed on only when another byte arrives, so finish must hand the last,
        // possibly partial, piece.
        if (used_ == kPiece) hand();
        cur_[used_++] = c;
    }
    void put(const char* p, size_t n) {
        while (n > 0) {
            if (used_ == kPiece) hand();
            // A copy can span pieces: 1.5 MiB put into an empty piece fills it, hands it on, and
            // writes the remaining 0.5 MiB into the next.
            const size_t k = std::min(n, kPiece - used_);
            std::memcpy(cur_ + used_, p, k);
            used_ += k;
            p += k;
            n -= k;
        }
    }
    void put(std::string_view s) { put(s.data(), s.size()); }
    // A JSON string: runs of plain bytes copied whole.
    void text(const char* p, size_t n) {
        put('"');
        const char* run = p;
        for (const char* end = p + n; p != end; ++p) {
            const unsigned char c = static_cast<unsigned char>(*p);
            // Bytes at or above 0x20, other than quote and backslash, pass through unescaped; this
            // includes every byte of multi-byte UTF-8.
            if (c >= 0x20 && c != '"' && c != '\\') continue;
            // The pending run is flushed before the escape is written, and a new run starts after
            // the escaped byte.
            put(run, size_t(p - run));
            run = p + 1;
            if (c == '"' || c == '\\') {
                const char e[2] = {'\\', char(c)};
                put(e, 2);
            } else if (c == '\n') {
                put("\\n");
            } else if (c == '\t') {
                put("\\t");
            } else if (c == '\r') {
                put("\\r");
            } else {
                char u[8];
                std::snprintf(u, sizeof u, "\\u%04x", c);
                put(u, 6);
            }
        }
        put(run, size_t(p - run));
        put('"');
    }
    void finish() {
        // hand flushes the last piece first. Setting ended_ then lets the writer empty full_ and
        // return before the file is synced and closed.
        hand();
        if (writer_.joinable()) {
            {
                std::lock_guard lock(m_);
                ended_ = true;
                cv_.notify_all();
            }
            writer_.join();
        }
        // fsync before close makes the timed export include getting the bytes to disk.
        if (fsync(fd_) != 0 || ::close(fd_) != 0) fail("cannot finish the file");
    }

private:
    void writeAll(const char* p, size_t n) {
        while (n > 0) {
            const ssize_t k = ::write(fd_, p, n);
            if (k <= 0) fail("cannot write the file");
            p += k;
            n -= size_t(k);
        }
    }
    void hand() {
        // With no writer thread, the piece is written in place and the same buffer is filled
        // again.
        if (!writer_.joinable()) {
            writeAll(cur_, used_);
            used_ = 0;
            return;
        }
        std::unique_lock lock(m_);
        // The full piece is queued with its used length, and the filler then waits for a spare. It
        // only blocks while the writer still holds all three other pieces.
        full_.emplace_back(cur_, used_);
        cv_.notify_all();
        cv_.wait(lock, [&] { return !spare_.empty(); });
        cur_ = spare_.front();
        spare_.pop_front();
        used_ = 0;
    }
    void writing() {
        for (;;) {
            std::pair<char*, size_t> piece;
            {
                std::unique_lock lock(m_);
                // The writer returns only once ended_ is set and full_ is empty, so every handed
                // piece is written before join returns.
                cv_.wait(lock, [&] { return !full_.empty() || ended_; });
                if (full_.empty()) return;
                piece = full_.front();
                full_.pop_front();
            }
            // The write happens outside the lock, so the filler can keep filling the next piece
            // meanwhile.
            writeAll(piece.first, piece.second);
            std::lock_guard lock(m_);
            // The written buffer goes back to spare_, and the waiting filler is woken.
            spare_.push_back(piece.first);
            cv_.notify_all();
        }
    }

    int fd_;
    std::vector<std::unique_ptr<char[]>> store_;
    char* cur_ = nullptr;
    size_t used_ = 0;
    std::thread writer_;
    std::mutex m_;
    std::condition_variable cv_;
    // Pieces wait here in the order they were filled, each with its used length, so the file keeps
    // its byte order.
    std::deque<std::pair<char*, size_t>> full_;
    std::deque<char*> spare_;
    bool ended_ = false;
};

// Rows on their way between two threads (read from the ledger and written as text, or read
// from the file and inserted): each cell's text lies in `text`.
struct FloorCell {
    int kind;  // 0 null, 1 integer, 2 number, 3 text
    sqlite3_int64 i;
    double d;
    // at and len give a text cell's place in its batch's text. They are offsets, not pointers,
    // because appending to text can move its storage.
    size_t at, len;
};
struct FloorBatch {
    int table = -1;
    std::string text;
    std::vector<FloorCell> cells;
    std::vector<size_t> rowEnds;  // one past each row's last cell
    // Clears the rows but leaves table as it was; pop relies on that to tell a batch in use from a
    // default one.
    void clear() {
        text.clear();
        cells.clear();
        rowEnds.clear();
    }
};

// Batches of 256 rows, at most eight full ones under way, the emptied ones handed back.
struct FloorQueue {
    std::mutex m;
    std::condition_variable cv;
    std::deque<FloorBatch> full, spare;
    bool ended = false;
    void push(FloorBatch& batch) {
        std::unique_lock lock(m);
        // push blocks while eight batches wait. It then gives the caller a spare batch, or a fresh
        // one, to fill next in place of the one moved away.
        cv.wait(lock, [&] { return full.size() < 8; });
        full.push_back(std::move(batch));
        if (spare.empty()) {
            batch = FloorBatch();
        } else {
            batch = std::move(spare.front());
            spare.pop_front();
        }
        cv.notify_all();
    }
    bool pop(FloorBatch& batch) {
        std::unique_lock lock(m);
        // A batch the consumer already holds (table 0 or more) is emptied and kept as a spare
        // before the next is taken. The first call passes a default batch with table -1, so
        // nothing is kept then.
        if (batch.table >= 0) {
            batch.clear();
            spare.push_back(std::move(batch));
        }
        cv.wait(lock, [&] { return !full.empty() || ended; });
        // Returns false only after end() and once every queued batch has been taken.
        if (full.empty()) return false;
        batch = std::move(full.front());
        full.pop_front();
        cv.notify_all();
        return true;
    }
    void end() {
        std::lock_guard lock(m);
        ended = true;
        cv.notify_all();
    }
};

// The ledger's rows, a batch of 256 at a time, each table's column names in `columns`.
template <typename Full>
void floorReadRows(sqlite3* db, std::vector<std::string>* columns, FloorBatch& batch, Full&& full) {
    // One read transaction, so all seven tables are read from the same state of the ledger.
    check(sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr), db);
    for (int t = 0; t < int(std::size(kTables)); ++t) {
        sqlite3_stmt* st = nullptr;
        check(sqlite3_prepare_v2(db, (std::string("SELECT * FROM ") + kTables[t]).c_str(), -1, &st, nullptr), db);
        const int n = sqlite3_column_count(st);
        // Column names come from the statement, once per table; columns[t] must start empty, or
        // the names would repeat.
        for (int i = 0; i < n; ++i) columns[t].emplace_back(sqlite3_column_name(st, i));
        // The table is set before the first row, so one table's rows never share a batch with
        // another's.
        batch.table = t;
        while (sqlite3_step(st) == SQLITE_ROW) {
            for (int i = 0; i < n; ++i) {
                FloorCell& c = batch.cells.emplace_back();
                // SQLite's type codes are mapped to FloorCell kinds. Any other type, text or blob,
                // falls to the text case and is copied as bytes.
                c.kind = sqlite3_column_type(st, i);
                if (c.kind == SQLITE_INTEGER) {
                    c.kind = 1;
                    c.i = sqlite3_column_int64(st, i);
                } else if (c.kind == SQLITE_FLOAT) {
                    c.kind = 2;
                    c.d = sqlite3_column_double(st, i);
                } else if (c.kind == SQLITE_NULL) {
                    c.kind = 0;
                } else {
                    c.kind = 3;
                    c.at = batch.text.size();
                    // The length is asked after sqlite3_column_text, so it is the byte count of
                    // that text form.
                    batch.text.append(reinterpret_cast<const char*>(sqlite3_column_text(st, i)), size_t(sqlite3_column_bytes(st, i)));
                    c.len = batch.text.size() - c.at;
                }
            }
            batch.rowEnds.push_back(batch.cells.size());
            if (batch.rowEnds.size() == 256) {
                // full may swap in a cleared or recycled batch, so its table is set again for the
                // rows that follow.
                full(batch);
                batch.table = t;
            }
        }
        // A partial batch is handed on before the next table. An empty table hands nothing, and
        // FloorText still writes an empty array for it.
        if (!batch.rowEnds.empty()) full(batch);
        sqlite3_finalize(st);
    }
    check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db);
}

// The text of the rows as the program's file gives them, table after table (an empty one too).
struct FloorText {
    FloorOut& w;
    const std::vector<std::string>* columns;
    int table = -1;
    bool firstRow = true;
    std::vector<std::string> keys;  // each column's text up to its value
    std::vector<bool> isPath;
    std::vector<std::string> paths;  // the images, in the order the rows first name them
    // named keeps each image path once, so an image is encoded only once however many rows name
    // it.
    std::set<std::string> named;

    // Closes the open array and opens each table up to t, so tables with no rows still appear.
    // Every key starts with a comma because the header has already written exported_at.
    void advanceTo(int t) {
        while (table < t) {
            // An array that got no row closes on its own line as "[]".
            if (table >= 0) w.put(firstRow ? "]" : "\n    ]");
            ++table;
            w.put(",\n    \"");
            w.put(kTables[table]);
            w.put("\": [");
            firstRow = true;
            keys.clear();
            isPath.clear();
        }
    }
    void add(const FloorBatch& b) {
        advanceTo(b.table);
        // Keys are built once per table from its first batch, with the indentation and separator
        // each position needs.
        if (keys.empty()) {
            for (const std::string& name : columns[b.table]) {
                keys.push_back((keys.empty() ? "\n        \"" : ",\n        \"") + name + "\": ");
                // Any column whose name contains "_path" is taken to name an image file.
                isPath.push_back(name.find("_path") != std::string::npos);
            }
        }
        size_t cell = 0;
        for (const size_t end : b.rowEnds) {
            w.put(firstRow ? std::string_view("\n      {") : std::string_view(",\n      {"));
            firstRow = false;
            for (size_t i = 0; cell < end; ++cell, ++i) {
                w.put(keys[i]);
                const FloorCell& c = b.cells[cell];
                char num[64];
                switch (c.kind) {
                case 0: w.put("null"); break;
                case 1: w.put(num, size_t(std::to_chars(num, num + 64, c.i).ptr - num)); break;
                // Doubles are written by the same number routine that nlohmann::json uses when it
                // dumps a double.
                case 2: w.put(num, size_t(nlohmann::detail::to_chars(num, num + 64, c.d) - num)); break;
                default: {
                    const char* t = b.text.data() + c.at;
                    // A path is collected only from a non-empty text cell and only the first time
                    // it appears.
                    if (isPath[i] && c.len && named.emplace(t, c.len).second) paths.emplace_back(t, c.len);
                    w.text(t, c.len);
                }
                }
            }
            w.put("\n      }");
        }
    }
    void finish() {
        // Opens any trailing tables that had no rows, then closes the last array.
        advanceTo(int(std::size(kTables)) - 1);
        w.put(firstRow ? "]" : "\n    ]");
    }
};

// The program's file, but for the time of the export: the rows of the seven tables, then each
// image they name in Base64. On one thread; with the file written beside; or with the rows also
// read beside, as the program splits its export.
void floorExport(const std::string& data, const std::string& out, int threads) {
    sqlite3* db = nullptr;
    check(bench::openForFloor(ledgerOf(data).c_str(), &db), db);
    // The file is written as .part and renamed at the end, so the output path gets it only once it
    // is complete.
    const std::string temp = out + ".part";
    // Two or more threads switch on the background writer.
    FloorOut w(temp, threads >= 2);
    // A fixed header whose time line is the one difference sameButTheTime allows.
    w.put("{\n  \"format\": \"quillet_sync_v1\",\n  \"snapshot\": {\n    \"format\": \"quillet_backup_v1\",\n"
          "    \"exported_at\": \"2026-03-04T09:05:00.000\"");
    // One list of column names per table, filled by the row reader and read by FloorText.
    std::vector<std::string> columns[std::size(kTables)];
    FloorText text{w, columns};
    FloorBatch batch;
    // With fewer than three threads, rows become text as they are read and each batch is cleared
    // for reuse. With three, a reading thread fills the queue while this thread writes the text.
    if (threads < 3) {
        floorReadRows(db, columns, batch, [&](FloorBatch& b) {
            text.add(b);
            b.clear();
        });
    } else {
        FloorQueue queue;
        std::thread reading([&] {
            // The reading thread alone uses batch; this thread takes its batches through rows.
            floorReadRows(db, columns, batch, [&](FloorBatch& b) { queue.push(b); });
            // Ending the queue after the last push makes pop return false once everything has been
            // taken.
            queue.end();
        });
        FloorBatch rows;
        while (queue.pop(rows)) text.add(rows);
        reading.join();
    }
    text.finish();
    // The ledger is closed before the images, which come from their files.
    sqlite3_close(db);

    w.put("\n  },\n  \"media_b64\": {");
    // Every 3 input bytes give 4 characters, so a full chunk of 49152 bytes fills the 65536-byte
    // code buffer exactly.
    std::vector<unsigned char> chunk(3 * 16384);
    std::vector<char> code(4 * 16384);
    bool first = true;
    for (const std::string& p : text.paths) {
        const int in = ::open(p.c_str(), O_RDONLY);
        // An image that cannot be opened is left out of media_b64 entirely, key included.
        if (in < 0) continue;
        w.put(first ? "\n    " : ",\n    ");
        first = false;
        w.text(p.data(), p.size());
        w.put(": \"");
        // Whole groups of three bytes are encoded as they come; only the file's end pads.
        size_t have = 0;
        for (;;) {
            // Each read appends after the bytes carried over from the previous round.
            const ssize_t got = ::read(in, chunk.data() + have, chunk.size() - have);
            if (got < 0) fail("cannot read " + p);
            have += size_t(got);
            const bool end = got == 0;
            // Mid-file only whole triples are encoded: with 10 bytes held, 9 are encoded and 1 is
            // carried. At the end every held byte is encoded.
            const size_t whole = end ? have : have / 3 * 3;
            char* q = code.data();
            size_t i = 0;
            for (; i + 2 < whole; i += 3) {
                const unsigned v = unsigned(chunk[i]) << 16 | unsigned(chunk[i + 1]) << 8 | chunk[i + 2];
                *q++ = kB64[v >> 18];
                *q++ = kB64[(v >> 12) & 63];
                *q++ = kB64[(v >> 6) & 63];
                *q++ = kB64[v & 63];
            }
            // At the end a last 1 or 2 bytes are padded: 1 byte gives two characters and "==", 2
            // bytes give three characters and "=".
            if (end && i < whole) {
                unsigned v = unsigned(chunk[i]) << 16;
                if (i + 1 < whole) v |= unsigned(chunk[i + 1]) << 8;
                *q++ = kB64[v >> 18];
                *q++ = kB64[(v >> 12) & 63];
                *q++ = i + 1 < whole ? kB64[(v >> 6) & 63] : '=';
                *q++ = '=';
                i = whole;
            }
            w.put(code.data(), size_t(q - code.data()));
            // The leftover bytes, at most two, move to the front for the next read.
            std::memmove(chunk.data(), chunk.data() + i, have - i);
            have -= i;
            if (end) break;
        }
        ::close(in);
        w.put('"');
    }
    // Closes media_b64 and the top object; with no images media_b64 is "{}".
    w.put(first ? "}\n}" : "\n  }\n}");
    w.finish();
    std::rename(temp.c_str(), out.c_str());
}

// Each batch's rows bound into the insert of its table, prepared from the columns its first row
// gave.
struct FloorInserts {
    sqlite3* db;
    const std::vector<std::string>* columns;  // per table
    sqlite3_stmt* insert = nullptr;
    int table = -1;

    void add(const FloorBatch& b) {
        // A new insert is prepared whenever the batch's table differs from the last. That relies
        // on each table's batches arriving together, as both the row reader and the file reader
        // hand them.
        if (b.table != table) {
            if (insert) sqlite3_finalize(insert);
            std::string cols, marks;
            // Columns are named as the source gave them, so the insert does not depend on the
            // target table's column order.
            for (const std::string& c : columns[b.table]) {
                cols += (cols.empty() ? "" : ", ") + c;
                marks += marks.empty() ? "?" : ", ?";
            }
            check(sqlite3_prepare_v2(db, ("INSERT INTO " + std::string(kTables[b.table]) + " (" + cols + ") VALUES (" + marks + ")").c_str(),
                                     -1, &insert, nullptr), db);
            table = b.table;
        }
        size_t cell = 0;
        for (const size_t end : b.rowEnds) {
            // Parameters are 1-based, and cells bind in the order of the column list.
            for (int at = 1; cell < end; ++cell, ++at) {
                const FloorCell& c = b.cells[cell];
                switch (c.kind) {
                case 0: sqlite3_bind_null(insert, at); break;
                case 1: sqlite3_bind_int64(insert, at, c.i); break;
                case 2: sqlite3_bind_double(insert, at, c.d); break;
                // SQLITE_STATIC points the parameter into the batch's text, which must not change
                // before the step below runs.
                default: sqlite3_bind_text(insert, at, b.text.data() + c.at, int(c.len), SQLITE_STATIC);
                }
            }
            check(sqlite3_step(insert), db, SQLITE_DONE);
            sqlite3_reset(insert);
        }
    }
    ~FloorInserts() {
        if (insert) sqlite3_finalize(insert);
    }
};

// A plain JSON reader for the file's one shape, a MiB at a time: the top object, the snapshot's
// table arrays of flat rows, then the images' Base64 texts, each decoded straight into its file.
class FloorReader {
public:
    // A 1 MiB read buffer; p_ and end_ stay null until the first fill.
    FloorReader(const std::string& path, const std::string& media) : fd_(::open(path.c_str(), O_RDONLY)), media_(media), buf_(1 << 20) {
        if (fd_ < 0) fail("cannot open " + path);
    }
    ~FloorReader() { ::close(fd_); }

    // Reads the whole file; each full batch goes to `full`.
    template <typename Full>
    void read(std::vector<std::string>* columns, FloorBatch& batch, Full&& full) {
        // At the top level, snapshot holds the tables and media_b64 the images; any other value
        // must be a string and is skipped.
        expect('{');
        for (;;) {
            expect('"');
            std::string key;
            string(key);
            expect(':');
            if (key == "snapshot") snapshot(columns, batch, full);
            else if (key == "media_b64") images();
            else skipString();
            const int c = next();
            if (c == '}') break;
            if (c != ',') fail("bad top object");
        }
        // The last partial batch of the last table is handed on here.
        if (batch.table >= 0 && !batch.rowEnds.empty()) full(batch);
    }

private:
    bool fill() {
        // Each fill replaces the whole buffer. At end of file it returns false and leaves p_ equal
        // to end_.
        const ssize_t n = ::read(fd_, buf_.data(), buf_.size());
        if (n < 0) fail("cannot read the file");
        p_ = buf_.data();
        end_ = p_ + n;
        return n > 0;
    }
    int get() {
        // -1 marks the end of the file; callers treat it as an unexpected character.
        if (p_ == end_ && !fill()) return -1;
        return static_cast<unsigned char>(*p_++);
    }
    int peek() {
        if (p_ == end_ && !fill()) return -1;
        return static_cast<unsigned char>(*p_);
    }
    int next() {
        for (;;) {
            const int c = get();
            if (c != ' ' && c != '\n' && c != '\r' && c != '\t') return c;
        }
    }
    void expect(int want) {
        if (next() != want) fail(std::string("expected ") + char(want));
    }
    // Writes a code point as UTF-8: U+00E9 gives 0xC3 0xA9.
    static void utf8(std::string& out, unsigned cp) {
        if (cp < 0x80) {
            out += char(cp);
        } else if (cp < 0x800) {
            out += char(0xC0 | cp >> 6);
            out += char(0x80 | (cp & 63));
        } else if (cp < 0x10000) {
            out += char(0xE0 | cp >> 12);
            out += char(0x80 | ((cp >> 6) & 63));
            out += char(0x80 | (cp & 63));
        } else {
            out += char(0xF0 | cp >> 18);
            out += char(0x80 | ((cp >> 12) & 63));
            out += char(0x80 | ((cp >> 6) & 63));
            out += char(0x80 | (cp & 63));
        }
    }
    unsigned hex4() {
        unsigned v = 0;
        // Four hex digits of either case; any other character fails the read.
        for (int k = 0; k < 4; ++k) {
            const int c = get();
            v <<= 4;
            if (c >= '0' && c <= '9') v |= unsigned(c - '0');
            else if (c >= 'a' && c <= 'f') v |= unsigned(c - 'a' + 10);
            else if (c >= 'A' && c <= 'F') v |= unsigned(c - 'A' + 10);
            else fail("bad \\u escape");
        }
        return v;
    }
    // The rest of a string after its opening quote, unescaped onto `out`.
    void string(std::string& out) {
        for (;;) {
            if (p_ == end_ && !fill()) fail("the file ends in a string");
            const char* run = p_;
            while (p_ != end_ && *p_ != '"' && *p_ != '\\') ++p_;
            out.append(run, size_t(p_ - run));
            if (p_ == end_) continue;
            if (*p_++ == '"') return;
            const int e = get();
            switch (e) {
            case 'n': out += '\n'; break;
            case 't': out += '\t'; break;
            case 'r': out += '\r'; break;
            case 'b': out += '\b'; break;
            case 'f': out += '\f'; break;
            case 'u': {
                unsigned cp = hex4();
                if (cp >= 0xD800 && cp < 0xDC00) {
                    if (get() != '\\' || get() != 'u') fail("lone surrogate");
                    cp = 0x10000 + ((cp - 0xD800) << 10) + (hex4() - 0xDC00);
                }
                utf8(out, cp);
                break;
            }
            default: out += char(e);
            }
        }
    }
    void skipString() {
        if (next() != '"') fail("expected a text");
        std::string ignored;
        string(ignored);
    }
    template <typename Full>
    void snapshot(std::vector<std::string>* columns, FloorBatch& batch, Full& full) {
        expect('{');
        for (;;) {
            expect('"');
            std::string key;
            string(key);
            expect(':');
            const int c = next();
            // String values, such as the snapshot's format and time, are read and dropped.
            if (c == '"') {
                std::string ignored;
                string(ignored);
            } else if (c == '[') {
                // An array must be named after a known table, whose index picks its column list
                // and batch tag.
                int t = 0;
                while (t < int(std::size(kTables)) && key != kTables[t]) ++t;
                if (t == int(std::size(kTables))) fail("unknown table " + key);
                rows(t, columns[t], batch, full);
            } else {
                fail("bad snapshot");
            }
            const int after = next();
            if (after == '}') return;
            if (after != ',') fail("bad snapshot");
        }
    }
    template <typename Full>
    void rows(int table, std::vector<std::string>& columns, FloorBatch& batch, Full& full) {
        // A batch holding another table's rows is handed on before this table's rows are added.
        if (batch.table != table && !batch.rowEnds.empty()) full(batch);
        batch.table = table;
        int c = next();
        if (c == ']') return;
        // Names are taken from the first row only, and only if no earlier array has named this
        // table. Cells are bound by position, so later rows must give the same keys in the same
        // order.
        const bool named = !columns.empty();  // the table came before
        bool firstRow = true;
        std::string key;
        for (;;) {
            if (c != '{') fail("expected a row");
            for (;;) {
                if (next() != '"') fail("expected a column");
                key.clear();
                string(key);
                if (!named && firstRow) columns.push_back(key);
                expect(':');
                value(batch);
                c = next();
                if (c == '}') break;
                if (c != ',') fail("bad row");
            }
            batch.rowEnds.push_back(batch.cells.size());
            firstRow = false;
            if (batch.rowEnds.size() == 256) {
                full(batch);
                batch.table = table;
            }
            c = next();
            if (c == ']') return;
            if (c != ',') fail("bad rows");
            c = next();
        }
    }
    // true and false become integers 1 and 0 and null a null cell; the rest of the word is
    // consumed.
    void value(FloorBatch& batch) {
        const int c = next();
        FloorCell& cell = batch.cells.emplace_back();
        if (c == '"') {
            cell.kind = 3;
            cell.at = batch.text.size();
            string(batch.text);
            cell.len = batch.text.size() - cell.at;
        } else if (c == 'n' || c == 't' || c == 'f') {
            cell.kind = c == 'n' ? 0 : 1;
            cell.i = c == 't';
            for (int k = c == 'f' ? 4 : 3; k > 0; --k) get();
        } else {
            char num[64];
            size_t n = 0;
            bool real = false;
            num[n++] = char(c);
            // Number characters are gathered up to 64 bytes. A ".", "e" or "E" makes the number a
            // double; otherwise it is parsed as a 64-bit integer.
            for (int d = peek(); n < sizeof num && ((d >= '0' && d <= '9') || d == '.' || d == 'e' || d == 'E' || d == '-' || d == '+');
                 d = peek()) {
                real = real || d == '.' || d == 'e' || d == 'E';
                num[n++] = char(get());
            }
            if (real) {
                cell.kind = 2;
                if (std::from_chars(num, num + n, cell.d).ec != std::errc()) fail("bad number");
            } else {
                cell.kind = 1;
                if (std::from_chars(num, num + n, cell.i).ec != std::errc()) fail("bad number");
            }
        }
    }
    // Each image's text decoded as it is read and written to a file of its own.
    void images() {
        expect('{');
        int c = next();
        if (c == '}') return;
        std::string name, bytes;
        for (;;) {
            if (c != '"') fail("expected an image name");
            name.clear();
            string(name);
            expect(':');
            expect('"');
            // Each image is written as sync_ plus the last part of its path, so "/x/item_7.jpg"
            // becomes sync_item_7.jpg. A name with no slash is used whole, since npos + 1 is 0.
            const std::string path = media_ + "/sync_" + name.substr(name.find_last_of('/') + 1);
            const int out = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (out < 0) fail("cannot create " + path);
            unsigned acc = 0;
            int have = 0;
            for (bool done = false; !done;) {
                if (p_ == end_ && !fill()) fail("the file ends in an image");
                bytes.clear();
                for (; p_ != end_; ++p_) {
                    const char ch = *p_;
                    if (ch == '"') {
                        ++p_;
                        done = true;
                        break;
                    }
                    // Padding characters are skipped; the count of leftover digits decides the
                    // last bytes.
                    if (ch == '=') continue;
                    acc = acc << 6 | unsigned(digit(ch));
                    // Four digits make 24 bits, written out as three bytes.
                    if (++have == 4) {
                        const char three[3] = {char(acc >> 16), char(acc >> 8), char(acc)};
                        bytes.append(three, 3);
                        acc = 0;
                        have = 0;
                    }
                }
                // Two leftover digits carry 12 bits, which is one byte; three carry 18 bits, which
                // is two bytes.
                if (done && have == 2) bytes += char(acc >> 4);
                if (done && have == 3) {
                    bytes += char(acc >> 10);
                    bytes += char(acc >> 2);
                }
                // The bytes decoded from each buffer fill are written in one call.
                if (::write(out, bytes.data(), bytes.size()) != ssize_t(bytes.size())) fail("cannot write " + path);
            }
            ::close(out);
            c = next();
            if (c == '}') return;
            if (c != ',') fail("bad images");
            c = next();
        }
    }
    static int digit(char c) {
        // The table is built on first use from the alphabet; characters outside it map to 0.
        static const std::array<int, 256> table = [] {
            std::array<int, 256> t{};
            for (int k = 0; k < 64; ++k) t[static_cast<unsigned char>(kB64[k])] = k;
            return t;
        }();
        return table[static_cast<unsigned char>(c)];
    }

    int fd_;
    std::string media_;
    std::vector<char> buf_;
    const char* p_ = nullptr;
    const char* end_ = nullptr;
};

// The file's rows put back in one transaction and its images written as files: one thread, or
// the rows inserted on a second thread while the next are read, as the program does.
void floorRestore(const std::string& data, const std::string& file, bool twoThreads) {
    sqlite3* db = nullptr;
    check(bench::openForFloor(ledgerOf(data).c_str(), &db), db);
    // Children are deleted before their parents so the deletes pass with foreign keys on. BEGIN
    // IMMEDIATE takes the write lock at once, and everything up to COMMIT is one transaction.
    check(sqlite3_exec(db, "PRAGMA foreign_keys = ON; BEGIN IMMEDIATE; DELETE FROM invoice_items; DELETE FROM payments; "
                           "DELETE FROM invoices; DELETE FROM expenses; DELETE FROM items; DELETE FROM parties; "
                           "DELETE FROM business_profiles", nullptr, nullptr, nullptr), db);
    QDir().mkpath(QString::fromStdString(mediaOf(data)));
    std::vector<std::string> columns[std::size(kTables)];
    // The reader fills each table's column names while it reads the first row, before any batch of
    // that table can reach the insert.
    FloorInserts inserts{db, columns};
    FloorReader reader(file, mediaOf(data));
    FloorBatch batch;
    if (!twoThreads) {
        reader.read(columns, batch, [&](FloorBatch& b) {
            inserts.add(b);
            b.clear();
        });
    } else {
        FloorQueue queue;
        std::thread inserting([&] {
            FloorBatch rows;
            while (queue.pop(rows)) inserts.add(rows);
        });
        // The reader stays on this thread while the second thread inserts; ending the queue lets
        // it finish the last batches and stop.
        reader.read(columns, batch, [&](FloorBatch& b) { queue.push(b); });
        queue.end();
        inserting.join();
    }
    // A single commit for the deletes, every row and, with two threads, only after the inserting
    // thread has joined.
    check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db);
    sqlite3_close(db);
}

// ---- the program's own ----

double copyMs = 0;  // the part of the export that holds the ledger worker

void ownExport(const std::string& data, const std::string& out) {
    // What the export button does: a copy of the ledger taken on the ledger worker, then the
    // file written from it.
    const QString copy = QString::fromStdString(data + "/.incoming_bench.db");
    {
        LedgerRepository repo(QString::fromStdString(ledgerOf(data)));
        repo.database();
        // Only the copy is timed on its own; the child's total time still includes it.
        const auto start = std::chrono::steady_clock::now();
        repo.copyTo(copy);
        copyMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    }
    // The file is written from the copy, which is removed afterwards.
    exportBackupFile(copy, QString::fromStdString(mediaOf(data)), QString::fromStdString(out));
    QFile::remove(copy);
}

void ownRestore(const std::string& data, const std::string& file) {
    LedgerRepository repo(QString::fromStdString(ledgerOf(data)));
    restoreBackupFile(repo, QString::fromStdString(file), QString::fromStdString(mediaOf(data)));
}

long statusKb(const char* field) {
    // Reads a kB field from this process's status file: a line "VmRSS:   51234 kB" gives 51234. A
    // field not found gives -1.
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(field, 0) == 0) return std::stol(line.substr(std::strlen(field)));
    return -1;
}

int child(const QStringList& args) {
    // Arguments are the program, --child, the mode, the data folder and the file.
    const std::string mode = args[2].toStdString(), data = args[3].toStdString(), file = args[4].toStdString();
    // Libraries loaded and the connection code warmed before the baseline.
    { LedgerRepository warm(QString::fromStdString(ledgerOf(data))); warm.database(); }
    // The baseline is taken after warming, so the growth reported is the step's own.
    const long before = statusKb("VmRSS:");
    const auto start = std::chrono::steady_clock::now();
    // An unknown mode does no work and still reports a time.
    if (mode == "floor-export") floorExport(data, file, 1);
    else if (mode == "floor-export-2") floorExport(data, file, 2);
    else if (mode == "floor-export-3") floorExport(data, file, 3);
    else if (mode == "floor-restore") floorRestore(data, file, false);
    else if (mode == "floor-restore-2") floorRestore(data, file, true);
    else if (mode == "export") ownExport(data, file);
    else if (mode == "restore") ownRestore(data, file);
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    // Prints the time in ms, the growth in kB (peak less the baseline) and the copy time, which is
    // 0 for every mode but export.
    std::printf("%.1f %ld %.1f\n", ms, statusKb("VmHWM:") - before, copyMs);
    return 0;
}

long long countRows(const std::string& ledger, const char* table) {
    sqlite3* db = nullptr;
    check(sqlite3_open(ledger.c_str(), &db), db);
    sqlite3_stmt* st = nullptr;
    check(sqlite3_prepare_v2(db, (std::string("SELECT COUNT(*) FROM ") + table).c_str(), -1, &st, nullptr), db);
    check(sqlite3_step(st), db, SQLITE_ROW);
    const long long n = sqlite3_column_int64(st, 0);
    sqlite3_finalize(st);
    sqlite3_close(db);
    return n;
}

// Whether two exports are the same bytes but for the line that gives their time.
bool sameButTheTime(const std::string& a, const std::string& b) {
    std::ifstream fa(a, std::ios::binary), fb(b, std::ios::binary);
    std::string la, lb;
    for (;;) {
        // Lines are compared in order: a pair may differ only if both contain "exported_at", and a
        // different number of lines fails.
        const bool ga = bool(std::getline(fa, la)), gb = bool(std::getline(fb, lb));
        if (ga != gb) return false;
        if (!ga) return true;
        if (la != lb && (la.find("\"exported_at\"") == std::string::npos || lb.find("\"exported_at\"") == std::string::npos))
            return false;
    }
}

struct Figure {
    double ms;
    long growthKb;
    double copyMs;
};

Figure runChild(const QString& mode, const QString& data, const QString& file) {
    QProcess p;
    // Runs this same binary with --child and waits without a time limit.
    p.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--child"), mode, data, file});
    p.waitForFinished(-1);
    const QStringList parts = QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char(' '));
    // A non-zero exit or fewer than two fields ends the whole run with status 1; the copy time may
    // be missing and then reads 0.
    if (p.exitCode() != 0 || parts.size() < 2) {
        std::fprintf(stderr, "%s failed: %s\n", qPrintable(mode), p.readAllStandardError().constData());
        std::exit(1);
    }
    return {parts[0].toDouble(), parts[1].trimmed().toLong(), parts.value(2).trimmed().toDouble()};
}

struct Spread {
    double min, median, max;
};
template <typename F>
Spread spread(const std::vector<Figure>& v, F value) {
    std::vector<double> x;
    for (const Figure& f : v) x.push_back(value(f));
    std::sort(x.begin(), x.end());
    return {x.front(), x[x.size() / 2], x.back()};
}

}  // namespace

int main(int argc, char** argv) {
    bench::ProgramStart app(argc, argv);
    const QStringList args = app.arguments();
    // Child runs are recognised first, so a step never seeds or loops.
    if (args.size() >= 5 && args[1] == QLatin1String("--child")) return child(args);
    // A shop of its own for runs by hand (kill -9 rounds): bench_backup --seed <folder> <documents>.
    if (args.size() >= 4 && args[1] == QLatin1String("--seed")) {
        // Seeding alone uses at least one document and exits without timing anything.
        kDocuments = std::max(1, args[3].toInt());
        seed(args[2].toStdString());
        return 0;
    }
    // Five runs by default; each count is at least 1.
    const int runs = args.size() > 1 ? std::max(1, args[1].toInt()) : 5;
    if (args.size() > 2) kDocuments = std::max(1, args[2].toInt());

    // The temporary folder and everything in it are removed when dir goes out of scope.
    QTemporaryDir dir;
    const QString shop = dir.filePath("shop");
    seed(shop.toStdString());
    const QString ownFile = dir.filePath("own.quillet"), floorFile = dir.filePath("floor.quillet");

    // Each step's floors: one thread, and the same with the program's threads (for the export:
    // the file written while the next piece is made, and the rows read while their text is made;
    // for the restore: the rows inserted while the next are read); the fastest is the bound.
    const char* names[2] = {"export", "restore"};
    const std::vector<std::vector<QString>> floorModes = {{"floor-export", "floor-export-2", "floor-export-3"},
                                                          {"floor-restore", "floor-restore-2"}};
    const char* floorNames[2][3] = {{"floor, one thread", "floor, file written beside", "floor, rows read beside too"},
                                    {"floor, one thread", "floor, two threads", ""}};
    std::vector<Figure> own[2];
    std::vector<Figure> floor[2][3];
    for (int r = 0; r < runs; ++r) {
        // Interleaved, and the order within a run rotates.
        for (int step = 0; step < 2; ++step) {
            // One slot per floor plus one for the program.
            const int n = int(floorModes[size_t(step)].size()) + 1;
            for (int k = 0; k < n; ++k) {
                // (k + r) % n rotates who goes first: with n 4, run 1 starts with floor 1 and ends
                // with the program.
                const int which = (k + r) % n;  // 0: ours, else a floor
                QString target = shop;
                // Exports always read the seeded shop; each restore gets a fresh installation to
                // write into.
                if (step == 1) {
                    // Each restore goes into a fresh installation.
                    target = dir.filePath(QStringLiteral("target_%1_%2").arg(r).arg(k));
                    LedgerRepository repo(ledgerPathIn(target));
                    repo.database();
                }
                // The program's restore reads the program's file and every floor restore reads
                // floorFile, which every floor export overwrites.
                const QString file = which == 0 ? ownFile : floorFile;
                if (which == 0) own[step].push_back(runChild(step == 0 ? "export" : "restore", target, file));
                else floor[step][which - 1].push_back(runChild(floorModes[size_t(step)][size_t(which - 1)], target, file));
                // Checked once, after the last step of the first run's exports, when both files
                // exist.
                if (step == 0 && r == 0 && k == n - 1 && !sameButTheTime(ownFile.toStdString(), floorFile.toStdString())) {
                    std::fprintf(stderr, "the floor's export differs from the program's\n");
                    return 1;
                }
                if (step == 1) {
                    // Every restore, ours or a floor's, must have put the whole ledger back.
                    const long long lines = countRows(ledgerOf(target.toStdString()), "invoice_items");
                    // A restore passes only if every line of every document is back.
                    if (lines != (long long)kDocuments * kLinesPerDocument) {
                        std::fprintf(stderr, "a restore put back %lld of %d lines\n", lines, kDocuments * kLinesPerDocument);
                        return 1;
                    }
                    QDir(target).removeRecursively();
                }
            }
        }
    }
    // File size in MiB, used for the memory-to-file ratio.
    const double mib = QFileInfo(ownFile).size() / 1048576.0;
    std::printf("%d documents, %d lines, %d items, %d photos of %d KiB; backup file %.1f MiB (the floor's: the same bytes); "
                "%d interleaved runs, each step in its own process; min / median / max\n",
                kDocuments, kDocuments * kLinesPerDocument, kItems, kImages, kImageBytes / 1024, mib, runs);
    for (int k = 0; k < 2; ++k) {
        const Spread o = spread(own[k], [](const Figure& f) { return f.ms; });
        const Spread og = spread(own[k], [](const Figure& f) { return f.growthKb / 1024.0; });
        std::printf("%-8s own   %8.1f / %8.1f / %8.1f ms   memory growth %6.1f / %6.1f / %6.1f MiB (%.2fx file)\n", names[k],
                    o.min, o.median, o.max, og.min, og.median, og.max, og.max / mib);
        double bound = 0;
        for (size_t m = 0; m < floorModes[size_t(k)].size(); ++m) {
            const Spread f = spread(floor[k][m], [](const Figure& f) { return f.ms; });
            const Spread fg = spread(floor[k][m], [](const Figure& f) { return f.growthKb / 1024.0; });
            std::printf("%-8s %s %8.1f / %8.1f / %8.1f ms   memory growth %6.1f / %6.1f / %6.1f MiB\n", "", floorNames[k][m], f.min,
                        f.median, f.max, fg.min, fg.median, fg.max);
            // The bound is the smallest median among the floors of a step.
            bound = m == 0 ? f.median : std::min(bound, f.median);
        }
        // The program's median over that bound; the printed goal is 1.5 or less.
        std::printf("%-8s median time ratio own / the fastest floor %.2f (goal <= 1.5)\n", "", o.median / bound);
        if (k == 0) {
            const Spread c = spread(own[0], [](const Figure& f) { return f.copyMs; });
            std::printf("%-8s of the export, the ledger copy (the only part on the ledger worker) %.1f / %.1f / %.1f ms\n", "",
                        c.min, c.median, c.max);
        }
    }
    return 0;
}
