// The stock CSV import of a 64 MB file (about 1.6 million rows over 10000 distinct names, half of
// them stored items) through the real "Bulk CSV" action, each run in a child process on a fresh
// copy of a ledger of 1000 items. Prints beside their floors:
//   - the peak memory the import adds, beside the file's size (the goal: within 4x);
//   - the longest the UI thread went without running its timer while the import ran (a 10 ms
//     timer; the goal: the window stays responsive);
//   - the import's time, beside the floor: the same file read, parsed and merged into the same
//     rows on the sqlite3 C API (bench_csv_floor.h) in this process, on its own fresh copy of the
//     ledger, taking turns with the children, and checked to leave the same rows.
// Run by hand: bench_csv_stream [runs]   (default 3; min, median and max of each)

#include "bench/bench_sqlite.h"
#include "bench/bench_start.h"
#include "bench/bench_csv_floor.h"
#include "bench/bench_stats.h"
#include "bench/bench_fixtures.h"
#include "app/billing/bill/bill_screen_state.h"
#include "app/billing/stock_in/stock_csv_import.h"
#include "app/core/ledger/ledger_repository.h"
#include "app/core/records/local_date_time.h"
#include "app/core/records/local_time_zone.h"
#include "app/core/shell/platform_services.h"
#include "app/core/state/app_paths.h"
#include "app/core/state/app_state.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <qcoro/qcorotask.h>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace quillet;

namespace {

constexpr qint64 kFileBytes = 64'000'000;
constexpr int kNames = 10000;
constexpr int kStored = 1000;

class Answer : public FileDialogs {
public:
    explicit Answer(QString path) : path_(std::move(path)) {}
    QCoro::Task<std::optional<QString>> openFile(QWidget*, QString, FileFilter) override { co_return path_; }
    QCoro::Task<std::optional<QString>> saveBytes(QWidget*, QString, QString, QByteArray) override {
        co_return std::nullopt;
    }

private:
    QString path_;
};

class Messages : public MessageSink {
public:
    void showMessage(const QString& text, Tone) override { last = text; }
    QString last;
};

double rssMb() {
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly)) return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toDouble() * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0) : 0;
}

double peakMb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

int child(int argc, char** argv) {
    bench::ProgramStart app(argc, argv);
    const QString folder = QString::fromLocal8Bit(argv[2]);
    const QString csv = QString::fromLocal8Bit(argv[3]);
    AppState state(folder);
    QCoro::waitFor(state.initialize());
    Messages messages;
    BillScreenState screen(state, &messages);
    Answer dialogs(csv);

    // The UI thread's pulse: the longest gap between two ticks of a 10 ms timer.
    QElapsedTimer pulse;
    qint64 longestGap = 0;
    QTimer tick;
    tick.setInterval(10);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        longestGap = std::max(longestGap, pulse.restart());
    });

    const double before = rssMb();
    QElapsedTimer timer;
    timer.start();
    pulse.start();
    tick.start();
    QCoro::waitFor(importStockCsv(&screen, &dialogs, nullptr));
    tick.stop();
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    std::printf("RUN %.1f %.1f %.1f %lld %zu\n", ms, before, peakMb(), longestGap, size_t(state.items().size()));
    std::printf("MSG %s\n", messages.last.toUtf8().constData());
    return 0;
}

struct Run {
    double ms = 0, before = 0, peak = 0, gap = 0;
    QString message;
};

Run runChild(const QString& folder, const QString& csv) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--child"), folder, csv});
    if (!p.waitForFinished(1800000) || p.exitCode() != 0) {
        std::fprintf(stderr, "the child failed\n");
        std::exit(1);
    }
    Run run;
    for (const QByteArray& line : p.readAllStandardOutput().split('\n')) {
        const QList<QByteArray> f = line.split(' ');
        if (f.size() == 6 && f[0] == "RUN") run = {f[1].toDouble(), f[2].toDouble(), f[3].toDouble(), f[4].toDouble(), {}};
        if (line.startsWith("MSG ")) run.message = QString::fromUtf8(line.mid(4));
    }
    return run;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 3 && qstrcmp(argv[1], "--child") == 0) return child(argc, argv);
    bench::ProgramStart app(argc, argv);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 3;

    QTemporaryDir dir;
    const QString seedFolder = dir.filePath(QStringLiteral("seed"));
    QDir().mkpath(seedFolder);
    {
        LedgerRepository repo(ledgerPathIn(seedFolder));
        bench::seedCsvCatalogue(repo, kStored);
    }
    const QString csv = dir.filePath(QStringLiteral("stock.csv"));
    qint64 rows = 0;
    {
        QFile out(csv);
        if (!out.open(QIODevice::WriteOnly)) return 1;
        out.write("Name,Qty,Unit,SalePrice,GST\n");
        QByteArray chunk;
        // Every other name is a stored item (written in another letter case, with blanks around).
        while (out.size() + chunk.size() < kFileBytes) {
            const int n = int(rows % kNames);
            chunk += (n % 2 ? QByteArray("  product ") + QByteArray::number(n / 2 % kStored) + " "
                            : QByteArray("New Product ") + QByteArray::number(n)) +
                     "," + QByteArray::number(1 + rows % 5) + ",kg," + QByteArray::number(10 + rows % 90) + ".5,5\n";
            ++rows;
            if (chunk.size() > (1 << 20)) {
                out.write(chunk);
                chunk.clear();
            }
        }
        out.write(chunk);
    }
    const double fileMb = double(QFileInfo(csv).size()) / (1024.0 * 1024.0);
    std::printf("a stock CSV of %.1f MB, %lld rows over %d names, into a ledger of %d items\n\n", fileMb, rows, kNames,
                kStored);

    std::vector<double> ms, added, peak, gap, floorMs;
    bool sameRows = true;
    for (int r = 0; r < runs; ++r) {
        const QString folder = dir.filePath(QStringLiteral("run%1").arg(r));
        QDir().mkpath(folder);
        QFile::copy(ledgerPathIn(seedFolder), ledgerPathIn(folder));
        const Run run = runChild(folder, csv);
        ms.push_back(run.ms);
        added.push_back(run.peak - run.before);
        peak.push_back(run.peak);
        gap.push_back(run.gap);
        std::printf("run %d: %.0f ms, peak %.0f MB (%.0f MB before the import), longest UI gap %.0f ms: %s\n", r + 1,
                    run.ms, run.peak, run.before, run.gap, run.message.toUtf8().constData());
        const QString floorFolder = dir.filePath(QStringLiteral("floor%1").arg(r));
        QDir().mkpath(floorFolder);
        QFile::copy(ledgerPathIn(seedFolder), ledgerPathIn(floorFolder));
        {
            sqlite3* db = nullptr;
            if (bench::openForFloor(QFile::encodeName(ledgerPathIn(floorFolder)).constData(), &db) != SQLITE_OK) return 1;
            sqlite3_exec(db, "PRAGMA foreign_keys = ON", nullptr, nullptr, nullptr);  // as the ledger opens it
            const QByteArray now = clock::now().toIsoText().toUtf8();
            QElapsedTimer t;
            t.start();
            bench::floorImportCsv(db, csv, now);
            floorMs.push_back(double(t.nsecsElapsed()) / 1e6);
            sqlite3_close(db);
        }
        sameRows = sameRows && bench::itemRowsOf(ledgerPathIn(folder)) == bench::itemRowsOf(ledgerPathIn(floorFolder));
        QDir(floorFolder).removeRecursively();
        QDir(folder).removeRecursively();
    }
    std::vector<double> share;
    for (double a : added) share.push_back(a / fileMb);
    std::printf("\n%d runs                                              min   median      max\n", runs);
    const auto row = [](const char* name, const std::vector<double>& v, const char* unit) {
        bench::printSpread(name, v, unit, 44);
    };
    row("memory the import adds", added, "MB");
    row("  / the file's size (goal: within 4x)", share, "x");
    row("whole process peak", peak, "MB");
    row("longest UI thread gap (a 10 ms timer)", gap, "ms");
    row("ours: the import (read, parse, merge)", ms, "ms");
    row("floor: read, parse, merge on sqlite3", floorMs, "ms");
    row("ratio ours / floor, run by run", bench::runRatios(ms, floorMs), "x");
    std::printf("  the same rows as the floor: %s\n", sameRows ? "yes" : "NO");
    if (!sameRows) return 1;
    return 0;
}
