// Start-up of the real program (host/main.cpp's steps, then runApplication) to its first frame,
// and the peak memory of that start, on a shop of 10000 items and 50000 invoices beside the same
// start on an empty ledger (setup done, nothing stored), both beside a floor: a bare QMainWindow
// in a bare QApplication. Every start is its own process; the three kinds take turns, so that the
// machine's load falls on all alike. The time is taken by the child from the entry of its main
// to the return of the main window's first paint event, with what that frame held: the loading
// view (the ledger open, its lists still being read) or the dashboard; and to the dashboard shown
// with the lists read.
//
// Run by hand: bench_startup [runs] [folder]   (default 7 runs; with a folder the two ledgers are
// kept there and reused by later runs, the shop's one also serves a start by hand:
// XDG_DATA_HOME=<folder>/shop quillet)

#include "bench/bench_start.h"
#include "bench/bench_fixtures.h"
#include "bench/bench_stats.h"
#include "app/app.h"
#include "app/core/shell/root_app.h"
#include "app/core/ledger/ledger_repository.h"
#include "app/core/state/app_paths.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEvent>
#include <QFileInfo>
#include <QMainWindow>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

using namespace quillet;

namespace {

QElapsedTimer sinceMain;

// Reports the first frame of `window` once its first paint event has returned, then closes it
// (with `untilLoaded`, once the program has also reported its lists read and shown).
class FirstFrame : public QObject {
public:
    void watch(QWidget& window, bool untilLoaded = false) {
        window_ = &window;
        waitForLoad_ = untilLoaded;
        window.installEventFilter(this);
    }
    // The lists have been read and notified: their pages update in this turn, shown by the next paint.
    void loaded() {
        QTimer::singleShot(0, window_, [this] {
            QCoreApplication::sendPostedEvents();
            window_->repaint();
            report("LOADED");
            loaded_ = true;
            if (seen_) window_->close();
        });
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == window_ && event->type() == QEvent::Paint && !seen_) {
            seen_ = true;
            held_ = frameContent();
            // Ahead of the events already queued (a quick ledger's lists, whose pages would be
            // built first): the time is the frame's, not that of the frame and the pages after it.
            QCoreApplication::postEvent(this, new QEvent(QEvent::User), Qt::HighEventPriority);
        }
        return false;
    }
    void customEvent(QEvent*) override {
        report("FRAME", held_);
        if (!waitForLoad_ || loaded_) window_->close();
    }

private:
    // What the window shows as it paints (one word, for the parent's parsing).
    const char* frameContent() const {
        const RootApp* root = window_->findChild<RootApp*>();
        if (!root) return "window";
        switch (root->homeChoice()) {
        case HomeChoice::loading: return "loading-view";
        case HomeChoice::setup: return "setup";
        case HomeChoice::shell: return "dashboard";
        }
        return "window";
    }
    static void report(const char* what, const char* held = "-") {
        const double ms = double(sinceMain.nsecsElapsed()) / 1e6;
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        std::printf("%s %.3f %ld %s\n", what, ms, usage.ru_maxrss, held);
        std::fflush(stdout);
    }

    QWidget* window_ = nullptr;
    bool waitForLoad_ = false;
    bool seen_ = false;
    bool loaded_ = false;
    const char* held_ = "-";
};

// The program, as host/main.cpp starts it.
int programChild(int& argc, char** argv) {
    QApplication app(argc, argv);
    nameTheProgram();
    FirstFrame frame;
    HostHooks hooks;
    hooks.prepareWindow = [&frame](QWidget& window) { frame.watch(window, true); };
    hooks.stateLoaded = [&frame] { frame.loaded(); };
    return runApplication(app, hooks);
}

// The floor: the toolkit alone, one empty main window of the program's size.
int bareChild(int& argc, char** argv) {
    QApplication app(argc, argv);
    QMainWindow window;
    FirstFrame frame;
    frame.watch(window);
    window.resize(kMainWindowSize);
    window.show();
    return app.exec();
}

struct Frame {
    double ms = 0;
    double peakMb = 0;
    std::string held;  // what the first frame showed
    double loadedMs = 0;  // the program's lists read and shown (the bare window has none: 0)
    double loadedMb = 0;
};

Frame runChild(const char* mode, const QString& dataHome) {
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_DATA_HOME"), dataHome);
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), QDir(dataHome).filePath(QStringLiteral("config")));
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(mode)});
    if (!child.waitForFinished(600000) || child.exitCode() != 0) {
        std::fprintf(stderr, "bench_startup: the %s start failed\n", mode);
        std::exit(1);
    }
    Frame f;
    bool framed = false;
    for (const QByteArray& line : child.readAllStandardOutput().split('\n')) {
        const QList<QByteArray> parts = line.split(' ');
        if (parts.size() != 4) continue;
        if (parts[0] == "FRAME") {
            f.ms = parts[1].toDouble();
            f.peakMb = parts[2].toDouble() / 1024;
            f.held = parts[3].toStdString();
            framed = true;
        } else if (parts[0] == "LOADED") {
            f.loadedMs = parts[1].toDouble();
            f.loadedMb = parts[2].toDouble() / 1024;
        }
    }
    if (!framed) {
        std::fprintf(stderr, "bench_startup: the %s start reported no frame\n", mode);
        std::exit(1);
    }
    return f;
}

// A data home whose Quillet folder holds a ledger of the given size (built unless already there).
QString dataHomeWith(const QString& home, int items, int invoices) {
    const QString folder = QDir(home).filePath(QStringLiteral("Quillet/Quillet"));
    if (QFileInfo::exists(ledgerPathIn(folder))) return home;
    QDir().mkpath(folder);
    LedgerRepository repo(ledgerPathIn(folder));
    bench::seedShop(repo, items, invoices);
    return home;
}

}  // namespace

int main(int argc, char** argv) {
    sinceMain.start();
    if (argc > 1 && qstrcmp(argv[1], "--program") == 0) return programChild(argc, argv);
    if (argc > 1 && qstrcmp(argv[1], "--bare") == 0) return bareChild(argc, argv);
    bench::ProgramStart app(argc, argv);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 7;

    QTemporaryDir scratch;
    const QString root = argc > 2 ? QString::fromLocal8Bit(argv[2]) : scratch.path();
    QElapsedTimer build;
    build.start();
    const QString empty = dataHomeWith(QDir(root).filePath(QStringLiteral("empty")), 0, 0);
    const QString shop = dataHomeWith(QDir(root).filePath(QStringLiteral("shop")), 10000, 50000);
    std::printf("ledgers ready in %.1f s (empty; 10000 items + 50000 invoices of 5 lines)\n", build.elapsed() / 1000.0);
    const QString bareHome = QDir(root).filePath(QStringLiteral("bare"));

    std::vector<double> bareMs, bareMb, emptyMs, emptyMb, shopMs, shopMb;
    std::vector<double> emptyLoadedMs, emptyLoadedMb, shopLoadedMs, shopLoadedMb;
    std::map<std::string, int> emptyHeld, shopHeld;
    runChild("--program", empty);  // the first start of each warms the file cache alike
    runChild("--program", shop);
    for (int r = 0; r < runs; ++r) {
        const Frame b = runChild("--bare", bareHome);
        const Frame e = runChild("--program", empty);
        const Frame s = runChild("--program", shop);
        bareMs.push_back(b.ms);
        bareMb.push_back(b.peakMb);
        emptyMs.push_back(e.ms);
        emptyMb.push_back(e.peakMb);
        shopMs.push_back(s.ms);
        shopMb.push_back(s.peakMb);
        emptyLoadedMs.push_back(e.loadedMs);
        emptyLoadedMb.push_back(e.loadedMb);
        shopLoadedMs.push_back(s.loadedMs);
        shopLoadedMb.push_back(s.loadedMb);
        ++emptyHeld[e.held];
        ++shopHeld[s.held];
    }

    std::printf("\n%d starts each, separate processes, interleaved        min   median      max\n", runs);
    const auto section = [](const char* title, const std::vector<double>& bare, const std::vector<double>& empty,
                            const std::vector<double>& shop, const char* unit) {
        std::printf("%s\n", title);
        bench::printSpread("floor: bare QMainWindow", bare, unit, 38);
        bench::printSpread("empty ledger", empty, unit, 38);
        bench::printSpread("10000 items + 50000 invoices", shop, unit, 38);
        bench::printSpread("shop / empty   (target <= 1.3)", bench::runRatios(shop, empty), "x", 38);
        bench::printSpread("empty / floor", bench::runRatios(empty, bare), "x", 38);
        bench::printSpread("shop / floor", bench::runRatios(shop, bare), "x", 38);
    };
    // What the program's first frame holds: the loading view (the lists still being read) or the
    // dashboard; the times below are to that frame.
    const auto held = [runs](const char* name, const std::map<std::string, int>& kinds) {
        std::printf("  %-38s", name);
        for (const auto& [kind, n] : kinds) std::printf(" %s %d of %d;", kind.c_str(), n, runs);
        std::printf("\n");
    };
    std::printf("what the first frame shows\n");
    held("empty ledger", emptyHeld);
    held("10000 items + 50000 invoices", shopHeld);
    section("first frame (from main)", bareMs, emptyMs, shopMs, "ms");
    section("peak RSS at the first frame", bareMb, emptyMb, shopMb, "MB");
    // What the window shows once every list is read: the whole ledger's start.
    const auto loadedSection = [](const char* title, const std::vector<double>& empty, const std::vector<double>& shop,
                                  const char* unit) {
        std::printf("%s\n", title);
        bench::printSpread("empty ledger", empty, unit, 38);
        bench::printSpread("10000 items + 50000 invoices", shop, unit, 38);
        bench::printSpread("shop / empty", bench::runRatios(shop, empty), "x", 38);
    };
    loadedSection("dashboard shown with the lists read (from main)", emptyLoadedMs, shopLoadedMs, "ms");
    loadedSection("peak RSS once the lists are shown", emptyLoadedMb, shopLoadedMb, "MB");
    return 0;
}
