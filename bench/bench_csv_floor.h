#pragma once

// The floor of the stock CSV benchmarks: the same import (read the file, parse its rows, merge
// them into the catalogue in one transaction) written directly on the sqlite3 C API with byte
// strings, giving the same rows as the program's import. It parses what these benchmarks write:
// unquoted cells (the program's quoting rules are not needed for them); it refuses a file with
// a quote rather than give other rows than the program would.

#include "bench/bench_sqlite.h"
#include "app/core/records/item.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>

#include <sqlite3.h>

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace quillet::bench {

namespace csvfloor {

inline void check(int rc, sqlite3* db, int want = SQLITE_OK) {
    if (rc != want) throw std::runtime_error(sqlite3_errmsg(db));
}

inline bool blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

inline std::string_view trimmed(std::string_view s) {
    // The program trims white space and a byte-order mark.
    if (s.size() >= 3 && s.substr(0, 3) == "\xEF\xBB\xBF") s.remove_prefix(3);
    while (!s.empty() && blank(s.front())) s.remove_prefix(1);
    while (!s.empty() && blank(s.back())) s.remove_suffix(1);
    return s;
}

inline std::string lowerAscii(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = char(c + 32);
    return out;
}

inline double number(std::string_view cell, double fallback, bool allowNegative) {
    double v = 0;
    const auto [end, ec] = std::from_chars(cell.data(), cell.data() + cell.size(), v);
    if (ec != std::errc() || end != cell.data() + cell.size() || cell.empty()) return fallback;
    return !allowNegative && v < 0 ? fallback : v;
}

struct Added {
    std::string name, unit;
    qint64 index = 0;
    double qty = 0, price = 0, tax = 0;
};

struct Merged {
    qint64 id = 0;           // a stored item; 0 for one this import adds
    qsizetype added = -1;
    double stock = 0;
    bool touched = false, hasPrice = false, hasUnit = false;
    double price = 0;
    std::string unit;
};

inline void bindText(sqlite3_stmt* st, int i, std::string_view s) {
    sqlite3_bind_text(st, i, s.data(), int(s.size()), SQLITE_TRANSIENT);
}

}  // namespace csvfloor

// Imports the CSV file at `csvPath` into the open ledger `db`: one read of the catalogue, the
// rows folded per name, then one UPDATE per topped-up item and one INSERT per new name, all in
// one transaction, stamped `now`. Returns the number of rows taken in.
inline int floorImportCsv(sqlite3* db, const QString& csvPath, const QByteArray& now) {
    using namespace csvfloor;
    std::FILE* file = std::fopen(QFile::encodeName(csvPath).constData(), "rb");
    if (!file) throw std::runtime_error("the CSV file cannot be opened");

    check(sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), db);
    std::unordered_map<std::string, Merged> byName;
    {
        sqlite3_stmt* read = nullptr;
        check(sqlite3_prepare_v2(db, "SELECT id, name, stock_qty FROM items ORDER BY id", -1, &read, nullptr), db);
        while (sqlite3_step(read) == SQLITE_ROW) {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(read, 1));
            std::string_view name(text ? text : "", size_t(sqlite3_column_bytes(read, 1)));
            while (!name.empty() && name.front() == ' ') name.remove_prefix(1);
            while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
            Merged m;
            m.id = sqlite3_column_int64(read, 0);
            m.stock = sqlite3_column_double(read, 2);
            byName.try_emplace(lowerAscii(name), std::move(m));
        }
        sqlite3_finalize(read);
    }

    std::vector<Added> added;
    std::vector<const std::string*> touchedOrder;
    int processed = 0;
    qint64 index = 0;
    const auto takeLine = [&](std::string_view line) {
        if (trimmed(line).empty()) return;
        const qint64 at = index++;
        if (line.find('"') != std::string_view::npos) throw std::runtime_error("the floor reads unquoted cells only");
        std::string_view cells[5];
        int count = 0;
        for (;;) {
            const size_t comma = line.find(',');
            if (count < 5) cells[count] = trimmed(line.substr(0, comma));
            ++count;
            if (comma == std::string_view::npos) break;
            line.remove_prefix(comma + 1);
        }
        const std::string_view name = cells[0];
        if (name.empty()) return;
        if (at == 0 && lowerAscii(name).find("name") != std::string::npos) return;
        const double qty = count >= 2 ? number(cells[1], 0, true) : 0;
        const std::string_view unit = count >= 3 && !cells[2].empty() ? cells[2] : std::string_view("pcs");
        const double price = count >= 4 ? number(cells[3], 0, false) : 0;
        const double tax = count >= 5 ? number(cells[4], 5, false) : 5;
        ++processed;
        auto [it, isNew] = byName.try_emplace(lowerAscii(name));
        Merged& m = it->second;
        if (isNew) {
            m.added = qsizetype(added.size());
            added.push_back({std::string(name), std::string(unit), at, qty, price, tax});
        } else if (m.id) {
            if (!m.touched) touchedOrder.push_back(&it->first);
            m.touched = true;
            m.stock += qty;
            if (price > 0) {
                m.hasPrice = true;
                m.price = price;
            }
            m.hasUnit = true;  // a cell without a unit reads "pcs"
            m.unit = unit;
        } else {
            Added& first = added[size_t(m.added)];
            first.qty += qty;
            if (price > 0) first.price = price;
            first.unit = unit;
        }
    };

    std::vector<char> chunk(1 << 20);
    std::string carry;
    for (;;) {
        const size_t got = std::fread(chunk.data(), 1, chunk.size(), file);
        if (got == 0) break;
        std::string_view data(chunk.data(), got);
        size_t start = 0;
        for (size_t i = 0; i < data.size(); ++i) {
            if (data[i] != '\n' && data[i] != '\r') continue;
            std::string_view piece = data.substr(start, i - start);
            if (!carry.empty()) {
                carry.append(piece);
                takeLine(carry);
                carry.clear();
            } else {
                takeLine(piece);
            }
            start = i + 1;
        }
        carry.append(data.substr(start));
    }
    if (!carry.empty()) takeLine(carry);
    std::fclose(file);

    sqlite3_stmt* update = nullptr;
    check(sqlite3_prepare_v2(db,
                             "UPDATE items SET stock_qty = ?1, sale_price = COALESCE(?2, sale_price), "
                             "unit = COALESCE(?3, unit), updated_at = ?4 WHERE id = ?5",
                             -1, &update, nullptr),
          db);
    for (const std::string* key : touchedOrder) {
        const Merged& m = byName.at(*key);
        sqlite3_bind_double(update, 1, m.stock);
        if (m.hasPrice) sqlite3_bind_double(update, 2, m.price);
        else sqlite3_bind_null(update, 2);
        if (m.hasUnit) bindText(update, 3, m.unit);
        else sqlite3_bind_null(update, 3);
        bindText(update, 4, std::string_view(now.constData(), size_t(now.size())));
        sqlite3_bind_int64(update, 5, m.id);
        check(sqlite3_step(update), db, SQLITE_DONE);
        sqlite3_reset(update);
    }
    sqlite3_finalize(update);

    // The columns a CSV row sets; the others as a new item has them.
    sqlite3_stmt* insert = nullptr;
    check(sqlite3_prepare_v2(db,
                             "INSERT INTO items (name, sku, barcode, hsn_sac, is_service, unit, sale_price, "
                             "purchase_price, tax_rate, tax_inclusive, stock_qty, low_stock_alert, image_path, "
                             "updated_at) VALUES (?1, ?2, '', '', 0, ?3, ?4, 0, ?5, 0, ?6, 5, '', ?7)",
                             -1, &insert, nullptr),
          db);
    char sku[32];
    for (const Added& a : added) {
        bindText(insert, 1, a.name);
        const int skuLength = std::snprintf(sku, sizeof sku, "CSV-%lld", static_cast<long long>(a.index + 100));
        bindText(insert, 2, std::string_view(sku, size_t(skuLength)));
        bindText(insert, 3, a.unit);
        sqlite3_bind_double(insert, 4, a.price);
        sqlite3_bind_double(insert, 5, a.tax);
        sqlite3_bind_double(insert, 6, a.qty);
        bindText(insert, 7, std::string_view(now.constData(), size_t(now.size())));
        check(sqlite3_step(insert), db, SQLITE_DONE);
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db);
    return processed;
}

// Every column of every item but its time stamp, in id order: two imports that give the same
// rows give the same text.
inline QByteArray itemRowsOf(const QString& ledgerPath) {
    sqlite3* db = nullptr;
    QByteArray out;
    if (bench::openForFloor(QFile::encodeName(ledgerPath).constData(), &db, SQLITE_OPEN_READONLY) != SQLITE_OK)
        return out;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT * FROM items ORDER BY id", -1, &st, nullptr) == SQLITE_OK) {
        while (sqlite3_step(st) == SQLITE_ROW) {
            for (int c = 0; c < sqlite3_column_count(st); ++c) {
                if (qstrcmp(sqlite3_column_name(st, c), "updated_at") == 0) continue;
                const int type = sqlite3_column_type(st, c);
                out += type == SQLITE_NULL ? QByteArray("NULL")
                                           : QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(st, c)));
                out += '|';
            }
            out += '\n';
        }
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    return out;
}

}  // namespace quillet::bench
