// Times a backup's export and restore on a shop-sized ledger (50000 documents, 250000 lines,
// 1000 items of which 200 have a 100 KiB photo) beside a floor measured in the same run, which
// does the same work in the plainest way: the sqlite3 C API, a streaming JSON writer that appends
// to a buffer written out in pieces (then synced and renamed into place, as the program's file
// is), nlohmann's SAX reader binding each value straight into the inserts of one transaction (and,
// since the program reads on one thread while it inserts on another, the same reader handing its
// rows to a second thread that inserts them; the faster of the two floors is the bound), and
// the images written as files. Each step runs in a child process of its own, which reports its
// time and how far its memory grew above what it held before the step (VmHWM less VmRSS), so
// that the program's peak while restoring can be set beside the file's size. Runs are
// interleaved; min / median / max are printed. Run by hand: bench_backup [runs] [documents].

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
#include <charconv>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <utility>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

using namespace quillet;

namespace {

int kDocuments = 50000;
constexpr int kLinesPerDocument = 5;
constexpr int kItems = 1000;
constexpr int kImages = 200;
constexpr int kImageBytes = 100 * 1024;
constexpr int kParties = 300;

const char* const kTables[] = {"business_profiles", "parties", "items", "invoices", "invoice_items", "payments", "expenses"};

void check(int rc, sqlite3* db, int want = SQLITE_OK) {
    if (rc != want) {
        std::fprintf(stderr, "sqlite: %s\n", sqlite3_errmsg(db));
        std::exit(2);
    }
}


std::string mediaOf(const std::string& data) { return data + "/quillet_media"; }
std::string ledgerOf(const std::string& data) { return data + "/quillet_ledger.db"; }

// ---- the shop ----

void seed(const std::string& data) {
    { LedgerRepository repo(QString::fromStdString(ledgerOf(data))); repo.database(); }
    QDir().mkpath(QString::fromStdString(mediaOf(data)));
    std::string bytes(kImageBytes, '\0');
    for (int i = 0; i < kImages; ++i) {
        for (int b = 0; b < kImageBytes; ++b) bytes[size_t(b)] = char((b * 31 + i * 7) & 0xFF);
        std::ofstream(mediaOf(data) + "/item_" + std::to_string(i) + ".jpg", std::ios::binary) << bytes;
    }
    sqlite3* db = nullptr;
    check(sqlite3_open(ledgerOf(data).c_str(), &db), db);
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
    for (int d = 0; d < kDocuments; ++d) {
        const std::string number = "INV-" + std::to_string(1001 + d);
        const std::string party = "Customer " + std::to_string(d % kParties);
        char date[32];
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
    check(sqlite3_exec(db, "INSERT INTO expenses (category, title, amount, expense_date) SELECT 'Rent', 'Shop rent ' || id, "
                           "1500.5, '2026-01-01T00:00:00.000' FROM invoices LIMIT 150; COMMIT", nullptr, nullptr, nullptr), db);
    sqlite3_close(db);
}

// ---- the floor ----

const char kB64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// JSON text appended to a buffer that goes to the file every MiB.
struct Writer {
    FILE* f;
    std::string buf;
    // With a second thread, full pieces go to it to be written while the next is made (at most
    // eight under way).
    bool threaded = false;
    std::thread writing;
    std::mutex m;
    std::condition_variable cv;
    std::deque<std::string> pieces;
    bool ended = false;

    void start() {
        threaded = true;
        writing = std::thread([this] {
            for (;;) {
                std::string piece;
                {
                    std::unique_lock lock(m);
                    cv.wait(lock, [&] { return !pieces.empty() || ended; });
                    if (pieces.empty()) return;
                    piece = std::move(pieces.front());
                    pieces.pop_front();
                    cv.notify_all();
                }
                std::fwrite(piece.data(), 1, piece.size(), f);
            }
        });
    }
    void flush(bool all = false) {
        if (!all && buf.size() < (1 << 20)) return;
        if (!threaded) {
            std::fwrite(buf.data(), 1, buf.size(), f);
            buf.clear();
            return;
        }
        std::unique_lock lock(m);
        cv.wait(lock, [&] { return pieces.size() < 8; });
        pieces.push_back(std::exchange(buf, {}));
        buf.reserve(1 << 20);
        cv.notify_all();
    }
    void finish() {
        flush(true);
        if (!threaded) return;
        {
            std::lock_guard lock(m);
            ended = true;
            cv.notify_all();
        }
        writing.join();
    }
    void text(const char* p, size_t n) {
        buf += '"';
        for (size_t i = 0; i < n; ++i) {
            const unsigned char c = (unsigned char)p[i];
            if (c == '"' || c == '\\') { buf += '\\'; buf += char(c); }
            else if (c == '\n') buf += "\\n";
            else if (c == '\t') buf += "\\t";
            else if (c < 0x20) { char u[8]; std::snprintf(u, sizeof u, "\\u%04x", c); buf += u; }
            else buf += char(c);
        }
        buf += '"';
    }
};

void floorMediaAndClose(Writer& w, std::vector<std::string>& paths, const std::string& temp, const std::string& out) {
    w.buf += "\n  },\n  \"media_b64\": {";
    std::sort(paths.begin(), paths.end());
    paths.erase(std::unique(paths.begin(), paths.end()), paths.end());
    std::vector<unsigned char> chunk(3 * 65536);
    bool first = true;
    for (const std::string& p : paths) {
        FILE* in = std::fopen(p.c_str(), "rb");
        if (!in) continue;
        w.buf += first ? "\n    " : ",\n    ";
        first = false;
        w.text(p.data(), p.size());
        w.buf += ": \"";
        size_t got;
        while ((got = std::fread(chunk.data(), 1, chunk.size(), in)) > 0) {
            size_t i = 0;
            for (; i + 2 < got; i += 3) {
                const unsigned v = chunk[i] << 16 | chunk[i + 1] << 8 | chunk[i + 2];
                const char q[4] = {kB64[v >> 18], kB64[(v >> 12) & 63], kB64[(v >> 6) & 63], kB64[v & 63]};
                w.buf.append(q, 4);
            }
            if (i < got) {
                unsigned v = chunk[i] << 16;
                if (i + 1 < got) v |= chunk[i + 1] << 8;
                const char q[4] = {kB64[v >> 18], kB64[(v >> 12) & 63], i + 1 < got ? kB64[(v >> 6) & 63] : '=', '='};
                w.buf.append(q, 4);
            }
            w.flush();
        }
        std::fclose(in);
        w.buf += '"';
    }
    w.buf += "\n  }\n}";
    w.finish();
    std::fflush(w.f);
    fsync(fileno(w.f));
    std::fclose(w.f);
    std::rename(temp.c_str(), out.c_str());
}

void floorExport(const std::string& data, const std::string& out, bool twoThreads) {
    sqlite3* db = nullptr;
    check(sqlite3_open(ledgerOf(data).c_str(), &db), db);
    const std::string temp = out + ".part";
    Writer w;
    w.f = std::fopen(temp.c_str(), "wb");
    if (twoThreads) w.start();
    w.buf += "{\n  \"format\": \"quillet_sync_v1\",\n  \"snapshot\": {\n    \"format\": \"quillet_backup_v1\",\n"
             "    \"exported_at\": \"2026-03-04T09:05:00.000\"";
    std::vector<std::string> paths;
    check(sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr), db);
    for (const char* table : kTables) {
        w.buf += ",\n    \"";
        w.buf += table;
        w.buf += "\": [";
        sqlite3_stmt* st = nullptr;
        check(sqlite3_prepare_v2(db, (std::string("SELECT * FROM ") + table).c_str(), -1, &st, nullptr), db);
        const int n = sqlite3_column_count(st);
        bool firstRow = true;
        while (sqlite3_step(st) == SQLITE_ROW) {
            w.buf += firstRow ? "\n      {" : ",\n      {";
            firstRow = false;
            for (int i = 0; i < n; ++i) {
                const char* name = sqlite3_column_name(st, i);
                w.buf += i ? ",\n        \"" : "\n        \"";
                w.buf += name;
                w.buf += "\": ";
                char num[64];
                switch (sqlite3_column_type(st, i)) {
                case SQLITE_INTEGER: w.buf.append(num, std::to_chars(num, num + 64, sqlite3_column_int64(st, i)).ptr - num); break;
                case SQLITE_FLOAT: w.buf.append(num, std::to_chars(num, num + 64, sqlite3_column_double(st, i)).ptr - num); break;
                case SQLITE_NULL: w.buf += "null"; break;
                default: {
                    const char* t = reinterpret_cast<const char*>(sqlite3_column_text(st, i));
                    const size_t len = size_t(sqlite3_column_bytes(st, i));
                    if (std::strstr(name, "_path") && len) paths.emplace_back(t, len);
                    w.text(t, len);
                }
                }
            }
            w.buf += "\n      }";
            w.flush();
        }
        w.buf += firstRow ? "]" : "\n    ]";
        sqlite3_finalize(st);
    }
    check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db);
    sqlite3_close(db);
    floorMediaAndClose(w, paths, temp, out);
}

// The same export with the ledger's rows read on a thread of their own while this one writes
// their text and the file, as the program splits its export.
void floorExportSplit(const std::string& data, const std::string& out) {
    struct Cell {
        int type;
        sqlite3_int64 i;
        double d;
        std::string s;
    };
    struct Piece {
        int table = -1;  // a table begins (its names given), or -1: rows of the table under way
        std::vector<std::string> names;
        std::vector<std::vector<Cell>> rows;
    };
    std::mutex m;
    std::condition_variable cv;
    std::deque<Piece> pieces;
    bool ended = false;
    const auto push = [&](Piece&& p) {
        std::unique_lock lock(m);
        cv.wait(lock, [&] { return pieces.size() < 8; });
        pieces.push_back(std::move(p));
        cv.notify_all();
    };
    std::thread reading([&] {
        sqlite3* db = nullptr;
        check(sqlite3_open(ledgerOf(data).c_str(), &db), db);
        check(sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr), db);
        for (int t = 0; t < int(std::size(kTables)); ++t) {
            sqlite3_stmt* st = nullptr;
            check(sqlite3_prepare_v2(db, (std::string("SELECT * FROM ") + kTables[t]).c_str(), -1, &st, nullptr), db);
            const int n = sqlite3_column_count(st);
            Piece head;
            head.table = t;
            for (int i = 0; i < n; ++i) head.names.emplace_back(sqlite3_column_name(st, i));
            push(std::move(head));
            Piece rows;
            while (sqlite3_step(st) == SQLITE_ROW) {
                std::vector<Cell>& row = rows.rows.emplace_back(size_t(n));
                for (int i = 0; i < n; ++i) {
                    Cell& c = row[size_t(i)];
                    c.type = sqlite3_column_type(st, i);
                    if (c.type == SQLITE_INTEGER) c.i = sqlite3_column_int64(st, i);
                    else if (c.type == SQLITE_FLOAT) c.d = sqlite3_column_double(st, i);
                    else if (c.type != SQLITE_NULL)
                        c.s.assign(reinterpret_cast<const char*>(sqlite3_column_text(st, i)), size_t(sqlite3_column_bytes(st, i)));
                }
                if (rows.rows.size() == 256) push(std::exchange(rows, {}));
            }
            if (!rows.rows.empty()) push(std::move(rows));
            sqlite3_finalize(st);
        }
        check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db);
        sqlite3_close(db);
        std::lock_guard lock(m);
        ended = true;
        cv.notify_all();
    });

    const std::string temp = out + ".part";
    Writer w;
    w.f = std::fopen(temp.c_str(), "wb");
    w.buf += "{\n  \"format\": \"quillet_sync_v1\",\n  \"snapshot\": {\n    \"format\": \"quillet_backup_v1\",\n"
             "    \"exported_at\": \"2026-03-04T09:05:00.000\"";
    std::vector<std::string> paths, names;
    bool open = false, firstRow = true;
    for (;;) {
        Piece p;
        {
            std::unique_lock lock(m);
            cv.wait(lock, [&] { return !pieces.empty() || ended; });
            if (pieces.empty()) break;
            p = std::move(pieces.front());
            pieces.pop_front();
            cv.notify_all();
        }
        if (p.table >= 0) {
            if (open) w.buf += firstRow ? "]" : "\n    ]";
            w.buf += ",\n    \"";
            w.buf += kTables[p.table];
            w.buf += "\": [";
            names = std::move(p.names);
            open = true;
            firstRow = true;
            continue;
        }
        for (const std::vector<Cell>& row : p.rows) {
            w.buf += firstRow ? "\n      {" : ",\n      {";
            firstRow = false;
            for (size_t i = 0; i < row.size(); ++i) {
                w.buf += i ? ",\n        \"" : "\n        \"";
                w.buf += names[i];
                w.buf += "\": ";
                char num[64];
                const Cell& c = row[i];
                switch (c.type) {
                case SQLITE_INTEGER: w.buf.append(num, std::to_chars(num, num + 64, c.i).ptr - num); break;
                case SQLITE_FLOAT: w.buf.append(num, std::to_chars(num, num + 64, c.d).ptr - num); break;
                case SQLITE_NULL: w.buf += "null"; break;
                default:
                    if (names[i].find("_path") != std::string::npos && !c.s.empty()) paths.push_back(c.s);
                    w.text(c.s.data(), c.s.size());
                }
            }
            w.buf += "\n      }";
            w.flush();
        }
    }
    reading.join();
    if (open) w.buf += firstRow ? "]" : "\n    ]";
    floorMediaAndClose(w, paths, temp, out);
}

// The rows a floor's reader has read, handed to its inserting thread in batches of 256, at
// most eight under way: the plainest form of the program's reading beside its inserts.
struct FloorRow {
    std::string table;
    std::vector<std::string> columns;  // given with the first row of each table
    std::vector<std::pair<int, std::string>> values;
    std::vector<sqlite3_int64> ints;
    std::vector<double> reals;
};
struct FloorQueue {
    std::mutex m;
    std::condition_variable cv;
    std::deque<std::vector<FloorRow>> full;
    bool ended = false;
    void push(std::vector<FloorRow>&& batch) {
        std::unique_lock lock(m);
        cv.wait(lock, [&] { return full.size() < 8; });
        full.push_back(std::move(batch));
        cv.notify_all();
    }
    bool pop(std::vector<FloorRow>& batch) {
        std::unique_lock lock(m);
        cv.wait(lock, [&] { return !full.empty() || ended; });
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

// Binds one row into the insert of its table, prepared from the first row's columns.
void floorInsert(sqlite3* db, sqlite3_stmt*& insert, std::string& insertTable, const FloorRow& row) {
    if (!insert || insertTable != row.table) {
        if (insert) sqlite3_finalize(insert);
        std::string cols, marks;
        for (const std::string& c : row.columns) {
            cols += (cols.empty() ? "" : ", ") + c;
            marks += marks.empty() ? "?" : ", ?";
        }
        check(sqlite3_prepare_v2(db, ("INSERT INTO " + row.table + " (" + cols + ") VALUES (" + marks + ")").c_str(), -1,
                                 &insert, nullptr), db);
        insertTable = row.table;
    }
    for (size_t i = 0; i < row.values.size(); ++i) {
        const int at = int(i) + 1;
        switch (row.values[i].first) {
        case 0: sqlite3_bind_null(insert, at); break;
        case 1: sqlite3_bind_int64(insert, at, row.ints[i]); break;
        case 2: sqlite3_bind_double(insert, at, row.reals[i]); break;
        default: sqlite3_bind_text(insert, at, row.values[i].second.data(), int(row.values[i].second.size()), SQLITE_STATIC);
        }
    }
    check(sqlite3_step(insert), db, SQLITE_DONE);
    sqlite3_reset(insert);
}

// Binds each value into the insert of its table as nlohmann's SAX reader meets it (or, with a
// queue, hands the rows to another thread that does); each image is decoded and written as a
// file. No checks: the floor of the same work.
struct FloorSax : nlohmann::json_sax<nlohmann::json> {
    sqlite3* db = nullptr;
    FloorQueue* queue = nullptr;
    std::vector<FloorRow> batch;
    bool firstOfTable = false;
    std::string media;
    int depth = 0;
    bool inSnapshot = false, inMedia = false, inRow = false;
    std::string table, lastKey, mediaKey;
    std::vector<std::string> columns;
    std::vector<std::pair<int, std::string>> values;  // kind (0 null, 1 int, 2 real, 3 text), text form
    std::vector<sqlite3_int64> ints;
    std::vector<double> reals;
    sqlite3_stmt* insert = nullptr;

    void endTable() {
        if (insert) sqlite3_finalize(insert);
        insert = nullptr;
    }
    void put(int kind, std::string text, sqlite3_int64 i = 0, double d = 0) {
        if (inRow) {
            columns.push_back(lastKey);
            values.emplace_back(kind, std::move(text));
            ints.push_back(i);
            reals.push_back(d);
        } else if (inMedia) {
            static int table[256];
            static bool ready = false;
            if (!ready) {
                std::fill(std::begin(table), std::end(table), -1);
                for (int k = 0; k < 64; ++k) table[(unsigned char)kB64[k]] = k;
                ready = true;
            }
            std::string out;
            out.reserve(text.size() / 4 * 3);
            unsigned v = 0;
            int bits = 0;
            for (char c : text) {
                if (c == '=') break;
                v = (v << 6) | unsigned(table[(unsigned char)c]);
                bits += 6;
                if (bits >= 8) {
                    bits -= 8;
                    out += char((v >> bits) & 0xFF);
                }
            }
            const std::string name = media + "/sync_" + mediaKey.substr(mediaKey.find_last_of('/') + 1);
            FILE* f = std::fopen(name.c_str(), "wb");
            std::fwrite(out.data(), 1, out.size(), f);
            std::fclose(f);
        }
    }
    bool null() override { put(0, {}); return true; }
    bool boolean(bool) override { return true; }
    bool number_integer(number_integer_t v) override { put(1, {}, v); return true; }
    bool number_unsigned(number_unsigned_t v) override { put(1, {}, sqlite3_int64(v)); return true; }
    bool number_float(number_float_t v, const string_t&) override { put(2, {}, 0, v); return true; }
    bool string(string_t& v) override { put(3, std::move(v)); return true; }
    bool binary(binary_t&) override { return true; }
    bool start_object(std::size_t) override {
        ++depth;
        if (depth == 2 && lastKey == "snapshot") inSnapshot = true;
        if (depth == 2 && lastKey == "media_b64") inMedia = true;
        if (depth == 3 && inSnapshot) {  // top, snapshot, row
            inRow = true;
            columns.clear();
            values.clear();
            ints.clear();
            reals.clear();
        }
        return true;
    }
    bool end_object() override {
        if (inRow && depth == 3 && queue) {
            inRow = false;
            FloorRow row;
            row.table = table;
            if (firstOfTable) row.columns = columns;
            firstOfTable = false;
            row.values = std::move(values);
            row.ints = std::move(ints);
            row.reals = std::move(reals);
            batch.push_back(std::move(row));
            if (batch.size() == 256) queue->push(std::exchange(batch, {}));
        } else if (inRow && depth == 3) {
            inRow = false;
            if (!insert) {
                std::string cols, marks;
                for (const std::string& c : columns) {
                    cols += (cols.empty() ? "" : ", ") + c;
                    marks += marks.empty() ? "?" : ", ?";
                }
                check(sqlite3_prepare_v2(db, ("INSERT INTO " + table + " (" + cols + ") VALUES (" + marks + ")").c_str(), -1,
                                         &insert, nullptr), db);
            }
            for (size_t i = 0; i < values.size(); ++i) {
                const int at = int(i) + 1;
                switch (values[i].first) {
                case 0: sqlite3_bind_null(insert, at); break;
                case 1: sqlite3_bind_int64(insert, at, ints[i]); break;
                case 2: sqlite3_bind_double(insert, at, reals[i]); break;
                default: sqlite3_bind_text(insert, at, values[i].second.data(), int(values[i].second.size()), SQLITE_STATIC);
                }
            }
            check(sqlite3_step(insert), db, SQLITE_DONE);
            sqlite3_reset(insert);
        }
        if (depth == 2) inSnapshot = inMedia = false;
        --depth;
        return true;
    }
    bool start_array(std::size_t) override {
        if (inSnapshot && depth == 2) {
            table = lastKey;
            firstOfTable = true;
        }
        return true;
    }
    bool end_array() override {
        if (inSnapshot && depth == 2) endTable();
        return true;
    }
    bool key(string_t& k) override {
        lastKey = k;
        if (inMedia) mediaKey = k;
        return true;
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& e) override {
        std::fprintf(stderr, "floor: %s\n", e.what());
        std::exit(3);
    }
};

void floorRestore(const std::string& data, const std::string& file, bool twoThreads) {
    sqlite3* db = nullptr;
    check(sqlite3_open(ledgerOf(data).c_str(), &db), db);
    check(sqlite3_exec(db, "PRAGMA foreign_keys = ON; BEGIN IMMEDIATE; DELETE FROM invoice_items; DELETE FROM payments; "
                           "DELETE FROM invoices; DELETE FROM expenses; DELETE FROM items; DELETE FROM parties; "
                           "DELETE FROM business_profiles", nullptr, nullptr, nullptr), db);
    QDir().mkpath(QString::fromStdString(mediaOf(data)));
    FloorSax sax;
    sax.db = db;
    sax.media = mediaOf(data);
    FloorQueue queue;
    std::thread inserting;
    if (twoThreads) {
        sax.queue = &queue;
        inserting = std::thread([&] {
            sqlite3_stmt* insert = nullptr;
            std::string insertTable;
            std::vector<FloorRow> rows;
            while (queue.pop(rows))
                for (const FloorRow& row : rows) floorInsert(db, insert, insertTable, row);
            if (insert) sqlite3_finalize(insert);
        });
    }
    std::ifstream in(file, std::ios::binary);
    nlohmann::json::sax_parse(in, &sax);
    if (twoThreads) {
        if (!sax.batch.empty()) queue.push(std::move(sax.batch));
        queue.end();
        inserting.join();
    }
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
        const auto start = std::chrono::steady_clock::now();
        repo.copyTo(copy);
        copyMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    }
    exportBackupFile(copy, QString::fromStdString(mediaOf(data)), QString::fromStdString(out));
    QFile::remove(copy);
}

void ownRestore(const std::string& data, const std::string& file) {
    LedgerRepository repo(QString::fromStdString(ledgerOf(data)));
    restoreBackupFile(repo, QString::fromStdString(file), QString::fromStdString(mediaOf(data)));
}

long statusKb(const char* field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(field, 0) == 0) return std::stol(line.substr(std::strlen(field)));
    return -1;
}

int child(const QStringList& args) {
    const std::string mode = args[2].toStdString(), data = args[3].toStdString(), file = args[4].toStdString();
    // Libraries loaded and the connection code warmed before the baseline.
    { LedgerRepository warm(QString::fromStdString(ledgerOf(data))); warm.database(); }
    const long before = statusKb("VmRSS:");
    const auto start = std::chrono::steady_clock::now();
    if (mode == "floor-export") floorExport(data, file, false);
    else if (mode == "floor-export-2") floorExport(data, file, true);
    else if (mode == "floor-export-split") floorExportSplit(data, file);
    else if (mode == "floor-restore") floorRestore(data, file, false);
    else if (mode == "floor-restore-2") floorRestore(data, file, true);
    else if (mode == "export") ownExport(data, file);
    else if (mode == "restore") ownRestore(data, file);
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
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

struct Figure {
    double ms;
    long growthKb;
    double copyMs;
};

Figure runChild(const QString& mode, const QString& data, const QString& file) {
    QProcess p;
    p.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--child"), mode, data, file});
    p.waitForFinished(-1);
    const QStringList parts = QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char(' '));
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
    if (args.size() >= 5 && args[1] == QLatin1String("--child")) return child(args);
    // A shop of its own for runs by hand (kill -9 rounds): bench_backup --seed <folder> <documents>.
    if (args.size() >= 4 && args[1] == QLatin1String("--seed")) {
        kDocuments = std::max(1, args[3].toInt());
        seed(args[2].toStdString());
        return 0;
    }
    const int runs = args.size() > 1 ? std::max(1, args[1].toInt()) : 5;
    if (args.size() > 2) kDocuments = std::max(1, args[2].toInt());

    QTemporaryDir dir;
    const QString shop = dir.filePath("shop");
    seed(shop.toStdString());
    const QString ownFile = dir.filePath("own.quillet"), floorFile = dir.filePath("floor.quillet");

    // Each step's floors: the plainest single thread, and the same with a second thread as the
    // program has one (for the export: the file written while the next piece is made, or the rows
    // read while their text is written; for the restore: the rows inserted while the next are
    // read); the fastest is the bound.
    const char* names[2] = {"export", "restore"};
    const std::vector<std::vector<QString>> floorModes = {{"floor-export", "floor-export-2", "floor-export-split"},
                                                          {"floor-restore", "floor-restore-2"}};
    const char* floorNames[2][3] = {{"floor, one thread", "floor, file written beside", "floor, rows read beside"},
                                    {"floor, one thread", "floor, two threads", ""}};
    std::vector<Figure> own[2];
    std::vector<Figure> floor[2][3];
    for (int r = 0; r < runs; ++r) {
        // Interleaved, and the order within a run rotates.
        for (int step = 0; step < 2; ++step) {
            const int n = int(floorModes[size_t(step)].size()) + 1;
            for (int k = 0; k < n; ++k) {
                const int which = (k + r) % n;  // 0: ours, else a floor
                QString target = shop;
                if (step == 1) {
                    // Each restore goes into a fresh installation.
                    target = dir.filePath(QStringLiteral("target_%1_%2").arg(r).arg(k));
                    LedgerRepository repo(ledgerPathIn(target));
                    repo.database();
                }
                const QString file = which == 0 ? ownFile : floorFile;
                if (which == 0) own[step].push_back(runChild(step == 0 ? "export" : "restore", target, file));
                else floor[step][which - 1].push_back(runChild(floorModes[size_t(step)][size_t(which - 1)], target, file));
                if (step == 1) {
                    // Every restore, ours or a floor's, must have put the whole ledger back.
                    const long long lines = countRows(ledgerOf(target.toStdString()), "invoice_items");
                    if (lines != (long long)kDocuments * kLinesPerDocument) {
                        std::fprintf(stderr, "a restore put back %lld of %d lines\n", lines, kDocuments * kLinesPerDocument);
                        return 1;
                    }
                    QDir(target).removeRecursively();
                }
            }
        }
    }
    const double mib = QFileInfo(ownFile).size() / 1048576.0;
    std::printf("%d documents, %d lines, %d items, %d photos of %d KiB; backup file %.1f MiB (floor's %.1f MiB); "
                "%d interleaved runs, each step in its own process; min / median / max\n",
                kDocuments, kDocuments * kLinesPerDocument, kItems, kImages, kImageBytes / 1024, mib,
                QFileInfo(floorFile).size() / 1048576.0, runs);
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
            bound = m == 0 ? f.median : std::min(bound, f.median);
        }
        std::printf("%-8s median time ratio own / the faster floor %.2f (goal <= 1.5)\n", "", o.median / bound);
        if (k == 0) {
            const Spread c = spread(own[0], [](const Figure& f) { return f.copyMs; });
            std::printf("%-8s of the export, the ledger copy (the only part on the ledger worker) %.1f / %.1f / %.1f ms\n", "",
                        c.min, c.median, c.max);
        }
    }
    return 0;
}
