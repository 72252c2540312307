// The real shell (offscreen) on shop-sized ledgers of 5000 invoices and an empty catalogue, 1000
// and 10000 items, each figure beside its floor measured in the same run, with min / median / max:
//   - a saved bill: AppState::saveNewInvoice until control returns (the posted events it leaves),
//     with the pages a day's work has opened listening, beside a bare insert and commit of the
//     same rows through the sqlite3 C API on a copy of the same ledger (no reload in it); the
//     longest UI-thread stall during the save and until the reload that follows has been shown
//     (its posted layouts and repaints done); the first window of the process (1000 items) is
//     timed as the second one is, and each window's first save is given on its own;
//   - start to the main window's first paint, and the peak memory of that start, each measured
//     in a child process running the program's own runApplication, beside the same start with an
//     empty catalogue.
// Run by hand: bench_shell [runs]   (default 5)

#include "bench/bench_bare_save.h"
#include "bench/bench_start.h"
#include "bench/bench_fixtures.h"
#include "bench/bench_stall.h"
#include "bench/bench_stats.h"
#include "app/app.h"
#include "app/core/ledger/ledger_repository.h"
#include "app/core/records/business_profile.h"
#include "app/core/records/local_time_zone.h"
#include "app/core/shell/app_fonts.h"
#include "app/core/shell/home_shell.h"
#include "app/core/shell/main_window.h"
#include "app/core/shell/message_bar.h"
#include "app/core/shell/root_app.h"
#include "app/core/shell/shell_navigator.h"
#include "app/core/shell/theme.h"
#include "app/core/state/app_paths.h"
#include "app/core/state/app_state.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <qcoro/qcorotask.h>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace quillet;

namespace {

QElapsedTimer sinceStart;

// ---- the ledgers ----

LocalDateTime dayTime(int dayOffset, int minute) {
    return LocalDateTime(QDateTime(QDate::currentDate().addDays(-dayOffset), QTime(9, 0).addSecs(minute * 60)));
}

Invoice saleOf(int n, const QList<qint64>& items, int dayOffset) {
    return bench::sale(n, items, QDate::currentDate().addDays(-dayOffset));
}

void buildLedger(const QString& dataFolder, int itemCount) {
    QDir().mkpath(dataFolder);
    LedgerRepository repo(ledgerPathIn(dataFolder));
    repo.inTransaction([&] {
        BusinessProfile profile = defaultBusinessProfile();
        profile.onboardingDone = true;
        repo.upsertBusinessProfile(profile);
        QList<qint64> items;
        for (int i = 0; i < itemCount; ++i) {
            Item it;
            it.name = QStringLiteral("Product %1").arg(i);
            it.sku = QStringLiteral("SKU-%1").arg(i);
            it.barcode = QString::number(890100000000LL + i);
            it.hsnSac = QStringLiteral("8471");
            it.salePrice = 25.5 + i % 500;
            it.taxRate = 18;
            it.stockQty = i % 9 ? 1000 : 2;  // some run low
            it.updatedAt = dayTime(i % 300, i % 600);
            items << repo.upsertItem(it);
        }
        for (int n = 0; n < 5000; ++n) repo.insertInvoice(saleOf(n, items, (5000 - n) / 14));
    });
}

// ---- the child: one start of the program ----

int childStart(int argc, char** argv) {
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Quillet"));
    QCoreApplication::setApplicationName(QStringLiteral("Quillet"));
    HostHooks hooks;
    struct FirstPaint : QObject {
        QWidget* window = nullptr;
        bool seen = false;
        bool eventFilter(QObject* watched, QEvent* event) override {
            if (watched == window && event->type() == QEvent::Paint && !seen) {
                seen = true;
                // The whole frame is painted in this one event: report once it has returned.
                QTimer::singleShot(0, window, [this] {
                    const double ms = double(sinceStart.nsecsElapsed()) / 1e6;
                    rusage usage{};
                    getrusage(RUSAGE_SELF, &usage);
                    std::printf("START %.3f %ld\n", ms, usage.ru_maxrss);
                    std::fflush(stdout);
                    window->close();
                });
            }
            return false;
        }
    } firstPaint;
    hooks.prepareWindow = [&firstPaint](QWidget& window) {
        firstPaint.window = &window;
        window.installEventFilter(&firstPaint);
    };
    return runApplication(app, hooks);
}

struct Start {
    double ms = 0;
    double peakMb = 0;
};

Start runChild(const QString& dataHome) {
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_DATA_HOME"), dataHome);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--start")});
    if (!child.waitForFinished(600000) || child.exitCode() != 0) {
        std::fprintf(stderr, "the child start failed: %s\n", child.readAllStandardOutput().constData());
        std::exit(1);
    }
    for (const QByteArray& line : child.readAllStandardOutput().split('\n')) {
        const QList<QByteArray> parts = line.split(' ');
        if (parts.size() == 3 && parts[0] == "START") return {parts[1].toDouble(), parts[2].toDouble() / 1024};
    }
    std::fprintf(stderr, "the child reported no first paint\n");
    std::exit(1);
}

// ---- the saves ----

Invoice saveSample(AppState& state, int n) {
    QList<qint64> items;
    for (const Item& it : state.items())
        if (it.id && items.size() < 50) items << *it.id;
    return saleOf(100000 + n, items, 0);
}

struct Saved {
    double ms = 0, stall = 0, stallCpu = 0;
};

// One turn of the event loop over the posted work (layouts, deferred deletes, repaints), folded
// into the longest turn seen.
void postedTurn(double& longest, double& longestCpu) {
    QElapsedTimer turn;
    turn.start();
    const double cpuStart = bench::threadCpuMs();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    longest = std::max(longest, double(turn.nsecsElapsed()) / 1e6);
    longestCpu = std::max(longestCpu, bench::threadCpuMs() - cpuStart);
}

// The save until control returns to the user, then (untimed) until the reload that follows has
// been shown and the pages' posted work for it is done; `stall` is the longest single turn of the
// event loop over all of it. The next save thus starts on an idle event loop, as at a counter,
// and the reload's work is counted where it happens, not in the next save's time.
Saved timedSave(AppState& state, int n) {
    const Invoice inv = saveSample(state, n);
    Saved out;
    QElapsedTimer timer;
    timer.start();
    auto save = state.saveNewInvoice(inv);
    out.stall = bench::spinUntil([&] { return save.isReady(); }, &out.stallCpu);
    // Control returns to the user once the posted work is done.
    postedTurn(out.stall, out.stallCpu);
    out.ms = double(timer.nsecsElapsed()) / 1e6;
    out.stall = std::max(out.stall, bench::spinUntil([&] { return !state.reloadPending(); }, &out.stallCpu));
    // The pages' layouts and repaints that the reload posted.
    for (int i = 0; i < 4; ++i) postedTurn(out.stall, out.stallCpu);
    QCoro::waitFor(std::move(save));
    return out;
}

double bareSave(bench::BareSave& bare, AppState& state, int n) {
    Invoice inv = saveSample(state, n);
    inv.invoiceNumber = QStringLiteral("FLOOR-%1").arg(n);
    QElapsedTimer timer;
    timer.start();
    bare.save(inv);
    return double(timer.nsecsElapsed()) / 1e6;
}

}  // namespace

int main(int argc, char** argv) {
    sinceStart.start();
    if (argc > 1 && qstrcmp(argv[1], "--start") == 0) return childStart(argc, argv);

    qputenv("QT_QPA_PLATFORM", "offscreen");
    bench::ProgramStart app(argc, argv);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 5;
    QCoreApplication::setOrganizationName(QStringLiteral("Quillet"));
    QCoreApplication::setApplicationName(QStringLiteral("Quillet"));
    registerAppFonts();
    applyTheme(app, lightTheme());

    QTemporaryDir root;
    const std::vector<int> sizes = {0, 1000, 10000};
    std::vector<QString> homes;
    QElapsedTimer build;
    build.start();
    for (int size : sizes) {
        const QString home = QDir(root.path()).filePath(QStringLiteral("items%1").arg(size));
        buildLedger(QDir(home).filePath(QStringLiteral("Quillet/Quillet")), size);
        homes.push_back(home);
    }
    std::printf("built three ledgers of 5000 invoices (0, 1000, 10000 items) in %.1f s\n\n", build.elapsed() / 1000.0);
    std::printf("%-52s %8s %8s %8s\n", "", "min", "median", "max");

    // Starts, interleaved so that the machine's load falls on all three alike.
    std::vector<std::vector<Start>> starts(sizes.size());
    for (int r = 0; r < runs; ++r)
        for (size_t s = 0; s < sizes.size(); ++s) starts[s].push_back(runChild(homes[s]));
    const auto column = [&](size_t s, bool memory) {
        std::vector<double> v;
        for (const Start& st : starts[s]) v.push_back(memory ? st.peakMb : st.ms);
        return v;
    };
    std::printf("start to first paint (a child process each)\n");
    bench::printSpread("empty catalogue (floor)", column(0, false), "ms");
    bench::printSpread("1000 items", column(1, false), "ms");
    bench::printSpread("10000 items", column(2, false), "ms");
    bench::printSpread("1000 items / empty catalogue", bench::runRatios(column(1, false), column(0, false)), "x");
    bench::printSpread("10000 items / empty catalogue", bench::runRatios(column(2, false), column(0, false)), "x");
    std::printf("peak memory of a start\n");
    bench::printSpread("empty catalogue (floor)", column(0, true), "MB");
    bench::printSpread("1000 items", column(1, true), "MB");
    bench::printSpread("10000 items", column(2, true), "MB");
    bench::printSpread("1000 items / empty catalogue", bench::runRatios(column(1, true), column(0, true)), "x");
    bench::printSpread("10000 items / empty catalogue", bench::runRatios(column(2, true), column(0, true)), "x");

    // Saves: the shell, and the bare insert on a copy of the same ledger, taking turns.
    for (size_t s = 1; s < sizes.size(); ++s) {
        // The floor writes to a copy of the same ledger.
        const QString folder = QDir(homes[s]).filePath(QStringLiteral("Quillet/Quillet"));
        const QString floorFile = QDir(homes[s]).filePath(QStringLiteral("floor.db"));
        QFile::copy(ledgerPathIn(folder), floorFile);
        bench::BareSave bare(floorFile);
        AppState shown(folder);
        QCoro::waitFor(shown.initialize());
        PlatformServices services;
        services.dataFolder = folder;
        services.tempFolder = QDir::tempPath();
        MainWindow window;
        services.messages = window.messageBar();
        window.setContent(new RootApp(shown, applicationParts(services)));
        window.resize(kMainWindowSize);
        window.show();
        QCoreApplication::processEvents();
        if (auto* shell = window.findChild<HomeShell*>()) shell->switchTab(kBillPage);
        QCoreApplication::processEvents();
        // Each page seen once, as a user does in a day's work, then back to the bill.
        if (auto* shell = window.findChild<HomeShell*>()) {
            for (int page : {kInvoicesPage, kInventoryPage, kDashboardPage, kBillPage}) {
                shell->switchTab(page);
                QCoreApplication::processEvents();
            }
        }
        std::vector<double> withScreens, floor, stalls, stallsCpu;
        const Saved first = timedSave(shown, -1);  // the window's first save: its one-time work
        bareSave(bare, shown, -2);
        for (int r = 0; r < std::max(runs, 5); ++r) {
            floor.push_back(bareSave(bare, shown, 2 * r));
            const Saved saved = timedSave(shown, 2 * r + 1);
            withScreens.push_back(saved.ms);
            stalls.push_back(saved.stall);
            stallsCpu.push_back(saved.stallCpu);
        }
        std::printf("a saved bill, %d items (%s window of the process)\n", sizes[s], s == 1 ? "first" : "second");
        bench::printSpread("bare insert + commit (floor)", floor, "ms");
        bench::printSpread("saved bill returns", withScreens, "ms");
        bench::printSpread("saved bill / bare insert", bench::runRatios(withScreens, floor), "x");
        bench::printSpread("longest UI stall, save until reload shown", stalls, "ms");
        bench::printSpread("  the same in UI-thread CPU", stallsCpu, "ms");
        bench::printSpread("the window's first save returns (one run)", {first.ms}, "ms");
        bench::printSpread("  its longest UI stall until reload shown", {first.stall}, "ms");
    }
    return 0;
}
