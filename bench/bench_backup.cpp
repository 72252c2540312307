// Times a backup's export and restore on a shop-sized ledger (5000 documents, 25000 lines, 1000
// items of which 200 have a 100 KiB photo) beside a floor measured in the same run: the same
// tables read and written through the bare sqlite3 C API, the same JSON built and parsed with
// nlohmann, the same image files read and written, no Qt. Each step runs in a child process of
// its own, which reports its time and its peak memory (VmHWM). Run by hand: bench_backup [runs].

#include "bench/bench_start.h"
#include "app/backoffice/backup/backup_file.h"
#include "app/core/ledger/ledger_repository.h"
#include "app/core/state/app_paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSaveFile>
#include <QTemporaryDir>

#include <nlohmann/json.hpp>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

using namespace quillet;
using nlohmann::ordered_json;

namespace {

constexpr int kDocuments = 5000;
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

long peakKb() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
    return -1;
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

std::string base64(const std::string& in) {
    std::string out;
    out.reserve((in.size() + 2) / 3 * 4);
    size_t i = 0;
    for (; i + 2 < in.size(); i += 3) {
        const unsigned v = (unsigned char)in[i] << 16 | (unsigned char)in[i + 1] << 8 | (unsigned char)in[i + 2];
        out += kB64[v >> 18];
        out += kB64[(v >> 12) & 63];
        out += kB64[(v >> 6) & 63];
        out += kB64[v & 63];
    }
    if (i < in.size()) {
        unsigned v = (unsigned char)in[i] << 16;
        if (i + 1 < in.size()) v |= (unsigned char)in[i + 1] << 8;
        out += kB64[v >> 18];
        out += kB64[(v >> 12) & 63];
        out += i + 1 < in.size() ? kB64[(v >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

std::string unbase64(const std::string& in) {
    static int table[256];
    static bool ready = false;
    if (!ready) {
        std::fill(std::begin(table), std::end(table), -1);
        for (int i = 0; i < 64; ++i) table[(unsigned char)kB64[i]] = i;
        ready = true;
    }
    std::string out;
    out.reserve(in.size() / 4 * 3);
    unsigned v = 0;
    int bits = 0;
    for (char c : in) {
        if (c == '=') break;
        const int d = table[(unsigned char)c];
        if (d < 0) std::exit(3);
        v = (v << 6) | unsigned(d);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out += char((v >> bits) & 0xFF);
        }
    }
    return out;
}

std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void floorExport(const std::string& data, const std::string& out) {
    sqlite3* db = nullptr;
    check(sqlite3_open(ledgerOf(data).c_str(), &db), db);
    ordered_json payload;
    payload["format"] = "quillet_sync_v1";
    ordered_json& snap = payload["snapshot"];
    snap["format"] = "quillet_backup_v1";
    snap["exported_at"] = "2026-03-04T09:05:00.000";
    std::vector<std::string> paths;
    check(sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr), db);
    for (const char* table : kTables) {
        ordered_json rows = ordered_json::array();
        sqlite3_stmt* st = nullptr;
        check(sqlite3_prepare_v2(db, (std::string("SELECT * FROM ") + table).c_str(), -1, &st, nullptr), db);
        const int n = sqlite3_column_count(st);
        while (sqlite3_step(st) == SQLITE_ROW) {
            ordered_json row = ordered_json::object();
            for (int i = 0; i < n; ++i) {
                const char* name = sqlite3_column_name(st, i);
                switch (sqlite3_column_type(st, i)) {
                case SQLITE_INTEGER: row[name] = sqlite3_column_int64(st, i); break;
                case SQLITE_FLOAT: row[name] = sqlite3_column_double(st, i); break;
                case SQLITE_NULL: row[name] = nullptr; break;
                default: {
                    std::string text(reinterpret_cast<const char*>(sqlite3_column_text(st, i)), size_t(sqlite3_column_bytes(st, i)));
                    if (std::strstr(name, "_path") && !text.empty()) paths.push_back(text);
                    row[name] = std::move(text);
                }
                }
            }
            rows.push_back(std::move(row));
        }
        sqlite3_finalize(st);
        snap[table] = std::move(rows);
    }
    check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db);
    sqlite3_close(db);
    ordered_json& media = payload["media_b64"] = ordered_json::object();
    for (const std::string& p : paths)
        if (!media.contains(p)) media[p] = base64(readAll(p));
    const std::string text = payload.dump(2);
    FILE* f = std::fopen(out.c_str(), "wb");
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
}

void floorRestore(const std::string& data, const std::string& file) {
    ordered_json doc = ordered_json::parse(readAll(file));
    sqlite3* db = nullptr;
    check(sqlite3_open(ledgerOf(data).c_str(), &db), db);
    check(sqlite3_exec(db, "PRAGMA foreign_keys = ON; BEGIN IMMEDIATE; DELETE FROM invoice_items; DELETE FROM payments; "
                           "DELETE FROM invoices; DELETE FROM expenses; DELETE FROM items; DELETE FROM parties; "
                           "DELETE FROM business_profiles", nullptr, nullptr, nullptr), db);
    ordered_json& snap = doc["snapshot"];
    for (const char* table : kTables) {
        sqlite3_stmt* st = nullptr;
        for (const ordered_json& row : snap[table]) {
            if (!st) {
                std::string cols, marks;
                for (auto& [k, v] : row.items()) {
                    cols += (cols.empty() ? "" : ", ") + k;
                    marks += marks.empty() ? "?" : ", ?";
                }
                check(sqlite3_prepare_v2(db, ("INSERT INTO " + std::string(table) + " (" + cols + ") VALUES (" + marks + ")").c_str(),
                                         -1, &st, nullptr), db);
            }
            int i = 0;
            for (auto& [k, v] : row.items()) {
                ++i;
                if (v.is_null()) sqlite3_bind_null(st, i);
                else if (v.is_number_float()) sqlite3_bind_double(st, i, v.get<double>());
                else if (v.is_number()) sqlite3_bind_int64(st, i, v.get<std::int64_t>());
                else sqlite3_bind_text(st, i, v.get_ref<const std::string&>().c_str(), -1, SQLITE_STATIC);
            }
            check(sqlite3_step(st), db, SQLITE_DONE);
            sqlite3_reset(st);
        }
        sqlite3_finalize(st);
    }
    check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db);
    sqlite3_close(db);
    std::system(("mkdir -p '" + mediaOf(data) + "'").c_str());
    for (auto& [path, b64] : doc["media_b64"].items()) {
        const std::string name = path.substr(path.find_last_of('/') + 1);
        std::ofstream(mediaOf(data) + "/sync_" + name, std::ios::binary) << unbase64(b64.get<std::string>());
    }
}

// ---- the program's own ----

void ownExport(const std::string& data, const std::string& out) {
    LedgerRepository repo(QString::fromStdString(ledgerOf(data)));
    const QByteArray bytes = buildSyncPayload(repo, QString::fromStdString(mediaOf(data)), 2);
    QSaveFile f(QString::fromStdString(out));
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit()) std::exit(4);
}

void ownRestore(const std::string& data, const std::string& file) {
    LedgerRepository repo(QString::fromStdString(ledgerOf(data)));
    ordered_json doc = readBackupFile(QString::fromStdString(file));
    restoreBackupDocument(repo, doc, QString::fromStdString(mediaOf(data)));
}

int child(const QStringList& args) {
    const std::string mode = args[2].toStdString(), data = args[3].toStdString(), file = args[4].toStdString();
    const auto start = std::chrono::steady_clock::now();
    if (mode == "floor-export") floorExport(data, file);
    else if (mode == "floor-restore") floorRestore(data, file);
    else if (mode == "export") ownExport(data, file);
    else if (mode == "restore") ownRestore(data, file);
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    std::printf("%.1f %ld\n", ms, peakKb());
    return 0;
}

struct Figure {
    double ms;
    long peakKb;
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
    return {parts[0].toDouble(), parts[1].trimmed().toLong()};
}

}  // namespace

int main(int argc, char** argv) {
    bench::ProgramStart app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() >= 5 && args[1] == QLatin1String("--child")) return child(args);
    const int runs = args.size() > 1 ? std::max(1, args[1].toInt()) : 3;

    QTemporaryDir dir;
    const QString shop = dir.filePath("shop");
    seed(shop.toStdString());
    const QString ownFile = dir.filePath("own.quillet"), floorFile = dir.filePath("floor.quillet");

    std::vector<Figure> own[2], floor[2];
    for (int r = 0; r < runs; ++r) {
        floor[0].push_back(runChild("floor-export", shop, floorFile));
        own[0].push_back(runChild("export", shop, ownFile));
        for (int k = 0; k < 2; ++k) {
            // Each restore goes into a fresh installation.
            const QString target = dir.filePath(QStringLiteral("target_%1_%2").arg(r).arg(k));
            { LedgerRepository repo(ledgerPathIn(target)); repo.database(); }
            if (k == 0) floor[1].push_back(runChild("floor-restore", target, floorFile));
            else own[1].push_back(runChild("restore", target, ownFile));
        }
    }
    const auto best = [](const std::vector<Figure>& v) {
        return *std::min_element(v.begin(), v.end(), [](const Figure& a, const Figure& b) { return a.ms < b.ms; });
    };
    const double mb = QFileInfo(ownFile).size() / 1048576.0;
    std::printf("backup file: %.1f MiB (floor's file %.1f MiB), best of %d runs, each in its own process\n", mb,
                QFileInfo(floorFile).size() / 1048576.0, runs);
    const char* names[2] = {"export", "restore"};
    for (int k = 0; k < 2; ++k) {
        const Figure o = best(own[k]), f = best(floor[k]);
        std::printf("%-8s own %8.1f ms  peak %6.1f MiB (%.2fx file) | floor %8.1f ms  peak %6.1f MiB | time ratio %.2f\n",
                    names[k], o.ms, o.peakKb / 1024.0, o.peakKb / 1024.0 / mb, f.ms, f.peakKb / 1024.0, o.ms / f.ms);
    }
    return 0;
}
