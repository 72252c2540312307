// The stock CSV import at the size of a large shop: a file of 10000 rows over a catalogue of 1000
// items, half of the rows naming stored items (topped up) and half new names (inserted once,
// then topped up). Prints each stage beside a floor measured in the same run: the same merge
// written directly on the sqlite3 C API (one read of the catalogue, two prepared statements, one
// transaction).
//
//   bench_csv_import [runs]      (default 5; the best run of each stage is shown)

#include "bench/bench_fixtures.h"
#include "app/billing/stock_in/stock_csv_import.h"
#include "app/core/ledger/ledger_repository.h"
#include "app/core/records/item.h"
#include "app/core/state/app_state.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QTemporaryDir>

#include <qcoro/qcorotask.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <stdexcept>

using namespace quillet;

namespace {

constexpr int kCatalogue = 1000;
constexpr int kRows = 10000;

QByteArray buildCsv() {
    QByteArray csv = "Name,Qty,Unit,SalePrice,GST\n";
    for (int i = 0; i < kRows; ++i)
        csv += "  product " + QByteArray::number(i % (2 * kCatalogue)) + " ,2,kg," + QByteArray::number(10 + i % 7) + ",5\n";
    return csv;
}

void seed(const QString& path) {
    LedgerRepository repo(path);
    bench::seedCsvCatalogue(repo, kCatalogue);
}

void check(int rc, sqlite3* db, int want = SQLITE_OK) {
    if (rc != want) throw std::runtime_error(sqlite3_errmsg(db));
}

void bindValue(sqlite3_stmt* st, int index, const RowValue& v) {
    switch (v.kind()) {
    case RowValue::Kind::Null: sqlite3_bind_null(st, index); break;
    case RowValue::Kind::Integer: sqlite3_bind_int64(st, index, v.integer()); break;
    case RowValue::Kind::Real: sqlite3_bind_double(st, index, v.real()); break;
    case RowValue::Kind::Text: {
        const QByteArray t = v.text().toUtf8();
        sqlite3_bind_text(st, index, t.constData(), int(t.size()), SQLITE_TRANSIENT);
        break;
    }
    }
}

QString sqliteKey(const QString& name) {
    // SQLite's TRIM takes spaces only and its LOWER folds ASCII letters only.
    qsizetype b = 0, e = name.size();
    while (b < e && name.at(b) == QLatin1Char(' ')) ++b;
    while (e > b && name.at(e - 1) == QLatin1Char(' ')) --e;
    QString key = name.mid(b, e - b);
    for (QChar& c : key)
        if (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) c = QChar(c.unicode() + 32);
    return key;
}

// The floor: the merge on the bare C API.
int floorMerge(const QString& path, const QList<Item>& items) {
    sqlite3* db = nullptr;
    check(sqlite3_open(path.toUtf8().constData(), &db), db);
    QHash<QString, qint64> byName;
    sqlite3_stmt* read = nullptr;
    check(sqlite3_prepare_v2(db, "SELECT id, name FROM items ORDER BY id", -1, &read, nullptr), db);
    while (sqlite3_step(read) == SQLITE_ROW) {
        const QString key = sqliteKey(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(read, 1))));
        if (!byName.contains(key)) byName.insert(key, sqlite3_column_int64(read, 0));
    }
    sqlite3_finalize(read);

    const QStringList& columns = Item::columns();
    QStringList marks;
    for (qsizetype i = 0; i < columns.size(); ++i) marks.append(QStringLiteral("?"));
    const QByteArray insertSql =
        QStringLiteral("INSERT INTO items (%1) VALUES (%2)").arg(columns.join(','), marks.join(',')).toUtf8();
    sqlite3_stmt* insert = nullptr;
    sqlite3_stmt* update = nullptr;
    check(sqlite3_prepare_v2(db, insertSql.constData(), -1, &insert, nullptr), db);
    check(sqlite3_prepare_v2(db,
                             "UPDATE items SET stock_qty = stock_qty + ?1, "
                             "sale_price = CASE WHEN ?2 > 0 THEN ?2 ELSE sale_price END, "
                             "unit = CASE WHEN ?3 <> '' THEN ?3 ELSE unit END, updated_at = ?4 WHERE id = ?5",
                             -1, &update, nullptr),
          db);
    check(sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), db);
    int processed = 0;
    for (const Item& item : items) {
        const QString key = sqliteKey(item.name.trimmed());
        auto found = byName.find(key);
        if (found == byName.end()) {
            const RowMap row = item.toMap();
            int index = 1;
            for (const QString& column : columns) bindValue(insert, index++, row.value(column));
            check(sqlite3_step(insert), db, SQLITE_DONE);
            sqlite3_reset(insert);
            byName.insert(sqliteKey(item.name), sqlite3_last_insert_rowid(db));
        } else {
            sqlite3_bind_double(update, 1, item.stockQty);
            sqlite3_bind_double(update, 2, item.salePrice);
            const QByteArray unit = item.unit.toUtf8();
            sqlite3_bind_text(update, 3, unit.constData(), int(unit.size()), SQLITE_TRANSIENT);
            const QByteArray now = clock::now().toIsoText().toUtf8();
            sqlite3_bind_text(update, 4, now.constData(), int(now.size()), SQLITE_TRANSIENT);
            sqlite3_bind_int64(update, 5, found.value());
            check(sqlite3_step(update), db, SQLITE_DONE);
            sqlite3_reset(update);
        }
        ++processed;
    }
    check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db);
    sqlite3_finalize(insert);
    sqlite3_finalize(update);
    sqlite3_close(db);
    return processed;
}

double stockSum(const QString& path) {
    sqlite3* db = nullptr;
    sqlite3_open(path.toUtf8().constData(), &db);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "SELECT COUNT(*), SUM(stock_qty) FROM items", -1, &st, nullptr);
    double sum = 0;
    if (sqlite3_step(st) == SQLITE_ROW) sum = sqlite3_column_int64(st, 0) * 1e6 + sqlite3_column_double(st, 1);
    sqlite3_finalize(st);
    sqlite3_close(db);
    return sum;
}

double timeMs(const std::function<void()>& fn) {
    QElapsedTimer t;
    t.start();
    fn();
    return double(t.nsecsElapsed()) / 1e6;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 5;
    QTemporaryDir dir;
    const QString seeded = dir.filePath(QStringLiteral("seed.db"));
    seed(seeded);
    const QByteArray csv = buildCsv();

    auto freshCopy = [&](const QString& target) {
        QDir().mkpath(QFileInfo(target).path());
        QFile::remove(target);
        if (!QFile::copy(seeded, target)) throw std::runtime_error("copy failed");
    };

    double parseBest = 1e18, repoBest = 1e18, stateBest = 1e18, floorBest = 1e18;
    int repoCount = 0, stateCount = 0, floorCount = 0;
    double repoSum = 0, floorSum = 0;
    QList<Item> items;
    for (int run = 0; run < runs; ++run) {
        parseBest = std::min(parseBest, timeMs([&] { items = parseStockCsv(csv, clock::now()); }));

        const QString repoPath = dir.filePath(QStringLiteral("repo/%1.db").arg(run));
        freshCopy(repoPath);
        {
            LedgerRepository repo(repoPath);
            repo.fetchItems();  // opens the file outside the timing, as the running program has
            repoBest = std::min(repoBest, timeMs([&] { repoCount = repo.mergeImportedItems(items); }));
        }
        repoSum = stockSum(repoPath);

        const QString stateFolder = dir.filePath(QStringLiteral("state%1").arg(run));
        freshCopy(QDir(stateFolder).filePath(QString::fromLatin1(kLedgerFileName)));
        {
            AppState state(stateFolder);
            QCoro::waitFor(state.initialize());
            stateBest = std::min(stateBest, timeMs([&] { stateCount = QCoro::waitFor(state.importItems(items)); }));
        }

        const QString floorPath = dir.filePath(QStringLiteral("floor/%1.db").arg(run));
        freshCopy(floorPath);
        floorBest = std::min(floorBest, timeMs([&] { floorCount = floorMerge(floorPath, items); }));
        floorSum = stockSum(floorPath);
    }

    std::printf("stock CSV import: %d rows over %d items, best of %d runs\n", kRows, kCatalogue, runs);
    std::printf("  %-44s %9.1f ms\n", "parse the file (parseStockCsv)", parseBest);
    std::printf("  %-44s %9.1f ms   %5.2fx floor\n", "merge (LedgerRepository::mergeImportedItems)", repoBest,
                repoBest / floorBest);
    std::printf("  %-44s %9.1f ms   %5.2fx floor\n", "merge and reload (AppState::importItems)", stateBest,
                stateBest / floorBest);
    std::printf("  %-44s %9.1f ms   1.00x\n", "floor: same merge on the sqlite3 C API", floorBest);
    std::printf("  rows merged: repository %d, app state %d, floor %d; same result as the floor: %s\n", repoCount,
                stateCount, floorCount, repoSum == floorSum ? "yes" : "NO");
    return repoSum == floorSum && repoCount == kRows && floorCount == kRows ? 0 : 1;
}
