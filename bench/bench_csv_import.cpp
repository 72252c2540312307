// The stock CSV import at the size of a large shop: a file of 10000 rows over a catalogue of 1000
// items, half of the rows naming stored items (topped up) and half new names (inserted once,
// then topped up). Each run times, on fresh copies of the same ledger and taking turns:
//   - ours, the import's job: the file read and parsed by StockCsvReader inside
//     LedgerRepository::mergeImportedItems (what the "Bulk CSV" action runs on the ledger worker);
//   - ours through the app state (AppState::importItems: the same job, then the reload);
//   - the floor: the same file read, parsed and merged into the same rows on the sqlite3 C API
//     (bench_csv_floor.h), checked to leave the same rows as ours.
//
//   bench_csv_import [runs]      (default 7; min, median and max of each)

#include "bench/bench_sqlite.h"
#include "bench/bench_start.h"
#include "bench/bench_csv_floor.h"
#include "bench/bench_stats.h"
#include "bench/bench_fixtures.h"
#include "app/billing/stock_in/stock_csv_import.h"
#include "app/core/ledger/ledger_repository.h"
#include "app/core/records/item.h"
#include "app/core/state/app_paths.h"
#include "app/core/state/app_state.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <qcoro/qcorotask.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <stdexcept>
#include <vector>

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

// The import's job as the program runs it on the ledger worker: the file streamed through the
// reader inside the merge's transaction.
int ourImport(LedgerRepository& repo, const QString& csvPath) {
    QFile file(csvPath);
    if (!file.open(QIODevice::ReadOnly)) throw std::runtime_error("the CSV file cannot be opened");
    StockCsvReader reader(file, clock::now());
    return repo.mergeImportedItems([&reader] { return reader.next(); });
}

}  // namespace

int main(int argc, char** argv) {
    bench::ProgramStart app(argc, argv);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 7;
    QTemporaryDir dir;
    const QString seeded = dir.filePath(QStringLiteral("seed.db"));
    seed(seeded);
    const QString csv = dir.filePath(QStringLiteral("stock.csv"));
    {
        QFile out(csv);
        if (!out.open(QIODevice::WriteOnly) || out.write(buildCsv()) < 0) return 1;
    }

    auto freshCopy = [&](const QString& target) {
        QDir().mkpath(QFileInfo(target).path());
        QFile::remove(target);
        if (!QFile::copy(seeded, target)) throw std::runtime_error("copy failed");
    };

    std::vector<double> repoMs, stateMs, floorMs;
    bool sameRows = true;
    bool allRows = true;
    for (int run = 0; run < runs; ++run) {
        const QString repoPath = dir.filePath(QStringLiteral("repo/%1.db").arg(run));
        freshCopy(repoPath);
        int repoCount = 0;
        {
            LedgerRepository repo(repoPath);
            repo.fetchItems();  // opens the file outside the timing, as the running program has
            repoMs.push_back(bench::timeMs([&] { repoCount = ourImport(repo, csv); }));
        }

        const QString stateFolder = dir.filePath(QStringLiteral("state%1").arg(run));
        freshCopy(ledgerPathIn(stateFolder));
        int stateCount = 0;
        {
            AppState state(stateFolder);
            QCoro::waitFor(state.initialize());
            stateMs.push_back(bench::timeMs([&] {
                stateCount = QCoro::waitFor(state.importItems([reader = std::make_shared<QFile>(csv),
                                                               parse = std::shared_ptr<StockCsvReader>()]() mutable {
                    if (!parse) {
                        if (!reader->open(QIODevice::ReadOnly)) throw std::runtime_error("the CSV file cannot be opened");
                        parse = std::make_shared<StockCsvReader>(*reader, clock::now());
                    }
                    return parse->next();
                }));
            }));
        }

        const QString floorPath = dir.filePath(QStringLiteral("floor/%1.db").arg(run));
        freshCopy(floorPath);
        int floorCount = 0;
        {
            sqlite3* db = nullptr;
            if (bench::openForFloor(QFile::encodeName(floorPath).constData(), &db) != SQLITE_OK) return 1;
            sqlite3_exec(db, "PRAGMA foreign_keys = ON", nullptr, nullptr, nullptr);  // as the ledger opens it
            const QByteArray now = clock::now().toIsoText().toUtf8();
            floorMs.push_back(bench::timeMs([&] { floorCount = bench::floorImportCsv(db, csv, now); }));
            sqlite3_close(db);
        }
        sameRows = sameRows && bench::itemRowsOf(repoPath) == bench::itemRowsOf(floorPath) &&
                   bench::itemRowsOf(ledgerPathIn(stateFolder)) == bench::itemRowsOf(floorPath);
        allRows = allRows && repoCount == kRows && stateCount == kRows && floorCount == kRows;
    }

    std::printf("stock CSV import: %d rows over %d items, %d runs taking turns      min   median      max\n", kRows,
                kCatalogue, runs);
    bench::printSpread("ours: read, parse and merge (the import's job)", repoMs, "ms");
    bench::printSpread("ours through AppState::importItems (+ reload)", stateMs, "ms");
    bench::printSpread("floor: read, parse and merge on the sqlite3 C API", floorMs, "ms");
    bench::printSpread("ratio job / floor, run by run", bench::runRatios(repoMs, floorMs), "x");
    bench::printSpread("ratio app state / floor, run by run", bench::runRatios(stateMs, floorMs), "x");
    std::printf("  every run took in all %d rows: %s; the same rows as the floor: %s\n", kRows, allRows ? "yes" : "NO",
                sameRows ? "yes" : "NO");
    return sameRows && allRows ? 0 : 1;
}
