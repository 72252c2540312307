// Times the bill screen at the counter on ledgers of 10000 items and 1000, 5000 and 50000
// invoices (five lines each), each figure beside a floor measured in the same run, interleaved,
// with min / median / max:
//   - adding a line to a 50-line cart (state alone and with the screen), beside the cart totals;
//   - Ctrl+S on a 10-line bill until the bill page is reset and ready for the next scan, at 1000
//     and at 50000 invoices, beside a bare insert and commit of the same rows through the sqlite3
//     C API on the same file (no reload in it), with the longest UI-thread stall during the save
//     and until the reload that follows has been shown;
//   - reloadAll at 5000 and at 50000 invoices;
//   - a save sent while a reload runs, beside the same save with nothing else queued.
// Run by hand: bench_bill [runs]   (default 9)

#include "bench/bench_bare_save.h"
#include "bench/bench_fixtures.h"
#include "bench/bench_stall.h"
#include "bench/bench_start.h"
#include "app/billing/bill/bill_screen.h"
#include "app/billing/bill/bill_screen_state.h"
#include "app/billing/bill/product_entry_card.h"
#include "app/core/records/business_profile.h"
#include "app/core/records/local_date_time.h"
#include "app/core/records/local_time_zone.h"
#include "app/core/rules/cart_totals.h"
#include "app/core/shell/app_fonts.h"
#include "app/core/shell/theme.h"
#include "app/core/state/app_paths.h"
#include "app/core/state/app_state.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

#include <qcoro/qcorotask.h>

#include <algorithm>
#include <ctime>
#include <cstdio>
#include <functional>
#include <vector>

using namespace quillet;
using bench::spinUntil;

namespace {

double msSince(const QElapsedTimer& t) { return double(t.nsecsElapsed()) / 1e6; }

struct Spread {
    double min = 0, median = 0, max = 0;
};
Spread spread(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return {v.front(), v[v.size() / 2], v.back()};
}
void line(const char* name, const std::vector<double>& v, const char* unit = "ms") {
    const Spread s = spread(v);
    std::printf("  %-44s %9.2f %9.2f %9.2f %s\n", name, s.min, s.median, s.max, unit);
}
void ratio(const char* name, const std::vector<double>& ours, const std::vector<double>& floor) {
    std::vector<double> r;
    for (size_t i = 0; i < ours.size(); ++i) r.push_back(ours[i] / floor[i]);
    line(name, r, "x");
}


Item catalogueItem(int i) {
    Item it;
    it.name = QStringLiteral("Product %1").arg(i);
    it.sku = QStringLiteral("SKU-%1").arg(i);
    it.barcode = QString::number(890100000000LL + i);
    it.unit = QStringLiteral("pcs");
    it.salePrice = 10 + i % 90;
    it.taxRate = (i % 4) * 6.0;
    it.stockQty = 1000;
    it.updatedAt = clock::now();
    return it;
}

// A ledger of 10000 items and `invoices` five-line sales over the past days, onboarded.
void buildLedger(const QString& folder, int invoices) {
    QDir().mkpath(folder);
    LedgerRepository repo(ledgerPathIn(folder));
    repo.inTransaction([&] {
        BusinessProfile profile = defaultBusinessProfile();
        profile.onboardingDone = true;
        repo.upsertBusinessProfile(profile);
        QList<qint64> ids;
        for (int i = 0; i < 10000; ++i) ids << repo.upsertItem(catalogueItem(i));
        const QDate today = QDate::currentDate();
        for (int n = 0; n < invoices; ++n) repo.insertInvoice(bench::sale(n, ids, today.addDays(-(invoices - n) / 140)));
    });
}

// A copy of the ledger file for the floor's writes: written behind the app state's back, the
// ledger itself would make the state read its all-time totals anew.
QString floorCopy(const QString& folder) {
    const QString copy = QDir(folder).filePath(QStringLiteral("floor.db"));
    QFile::copy(ledgerPathIn(folder), copy);
    return copy;
}

// One shown bill screen on one ledger.
struct Counter {
    explicit Counter(const QString& folder) : state(folder), bare(floorCopy(folder)) {
        QCoro::waitFor(state.initialize());
        screen = std::make_unique<BillScreen>(state, services, std::function<void()>{});
        screen->resize(1280, 820);
        screen->show();
        QApplication::setActiveWindow(screen.get());
        QCoreApplication::processEvents();
        items = state.items();
    }
    void tenLines() {
        BillScreenState& s = screen->state();
        s.clearCart();
        for (int i = 0; i < 10; ++i) s.addScannedCode(items[200 + (next++ % 5000)].barcode);
        QCoreApplication::processEvents();
    }
    AppState state;
    PlatformServices services;
    std::unique_ptr<BillScreen> screen;
    bench::BareSave bare;
    QList<Item> items;
    int next = 0;
    int floorNumber = 0;
};

struct SaveRun {
    double ms = 0, stall = 0, settledStall = 0, stallCpu = 0, settledCpu = 0;
};

// Ctrl+S on the shown bill screen until it is reset and ready for the next scan; then, untimed
// but watched for stalls, until the reload that follows has been shown.
SaveRun saveByKey(Counter& c) {
    c.tenLines();
    BillScreenState& s = c.screen->state();
    QApplication::setActiveWindow(c.screen.get());
    c.screen->entryCard()->productEdit()->setFocus();
    QWidget* focus = c.screen->entryCard()->productEdit();
    SaveRun run;
    QElapsedTimer timer;
    timer.start();
    QTest::keyClick(focus, Qt::Key_S, Qt::ControlModifier);
    run.stall = spinUntil([&] { return s.cart().isEmpty() && !s.busy(); }, &run.stallCpu);
    run.ms = msSince(timer);
    run.settledCpu = run.stallCpu;
    run.settledStall = std::max(run.stall, spinUntil([&] { return !c.state.reloadPending(); }, &run.settledCpu));
    QCoreApplication::processEvents();
    return run;
}

double bareSave(Counter& c) {
    const Invoice sample = c.screen->state().buildInvoice(c.screen->state().totals());
    Invoice inv = sample;
    inv.invoiceNumber = QStringLiteral("FLOOR-%1").arg(c.floorNumber++);
    inv.issueDate = clock::now();
    QElapsedTimer timer;
    timer.start();
    c.bare.save(inv);
    return msSince(timer);
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    bench::ProgramStart app(argc, argv);
    const int runs = argc > 1 ? std::max(3, atoi(argv[1])) : 9;
    registerAppFonts();
    applyTheme(app, lightTheme());

    QTemporaryDir root;
    const auto folder = [&](int n) { return QDir(root.path()).filePath(QStringLiteral("ledger%1").arg(n)); };
    QElapsedTimer seed;
    seed.start();
    for (int n : {1000, 5000, 50000}) buildLedger(folder(n), n);
    std::printf("built ledgers of 10000 items and 1000, 5000, 50000 five-line sales in %.1f s\n", seed.elapsed() / 1000.0);

    Counter small(folder(1000));
    Counter mid(folder(5000));
    Counter large(folder(50000));
    std::printf("%-46s %9s %9s %9s\n", "", "min", "median", "max");

    // ---- adding a line to a 50-line cart (5000 invoices) ----
    {
        BillScreenState& s = mid.screen->state();
        const QList<Item>& items = mid.items;
        auto fill = [&](BillScreenState& target, int lines) {
            target.clearCart();
            for (int i = 0; i < lines; ++i) target.addScannedCode(items[i].barcode);
        };
        BillScreenState bare(mid.state, nullptr);
        bare.start();
        fill(s, 51);
        const QList<CartLine> cart51 = s.cart();
        std::vector<double> totals, state, screen;
        int next = 100;
        for (int r = 0; r < runs; ++r) {
            QElapsedTimer t;
            t.start();
            if (computeCartTotals(cart51, true, false, TaxRegime::indiaGst, {}).lines.size() != 51) std::abort();
            totals.push_back(msSince(t));
            fill(bare, 50);
            t.restart();
            bare.addScannedCode(items[60].barcode);
            state.push_back(msSince(t));
            fill(s, 50);
            QCoreApplication::processEvents();
            t.restart();
            s.submitProductField(items[next++].barcode);
            QCoreApplication::processEvents();
            screen.push_back(msSince(t));
        }
        std::printf("\nadd a line to a 50-line cart\n");
        line("cart totals of 51 lines (floor)", totals);
        line("state: scan adds line 51", state);
        line("screen: scan + Enter adds line 51", screen);
    }

    // ---- Ctrl+S until the bill page is ready again ----
    {
        std::vector<double> floorSmall, floorLarge, oursSmall, oursLarge, stallSmall, stallLarge, settledSmall,
            settledLarge, cpuSmall, cpuLarge, settledCpuSmall, settledCpuLarge;
        saveByKey(small);  // warm
        saveByKey(large);
        for (int r = 0; r < runs; ++r) {
            floorSmall.push_back(bareSave(small));
            const SaveRun a = saveByKey(small);
            floorLarge.push_back(bareSave(large));
            const SaveRun b = saveByKey(large);
            oursSmall.push_back(a.ms);
            oursLarge.push_back(b.ms);
            stallSmall.push_back(a.stall);
            stallLarge.push_back(b.stall);
            settledSmall.push_back(a.settledStall);
            settledLarge.push_back(b.settledStall);
            cpuSmall.push_back(a.stallCpu);
            cpuLarge.push_back(b.stallCpu);
            settledCpuSmall.push_back(a.settledCpu);
            settledCpuLarge.push_back(b.settledCpu);
        }
        std::printf("\nCtrl+S on a 10-line bill until the page is reset and ready for the next scan\n");
        line("bare insert + commit, 1000 invoices (floor)", floorSmall);
        line("bare insert + commit, 50000 invoices (floor)", floorLarge);
        line("Ctrl+S to ready, 1000 invoices", oursSmall);
        line("Ctrl+S to ready, 50000 invoices", oursLarge);
        ratio("50000 / 1000 invoices", oursLarge, oursSmall);
        ratio("50000 invoices / bare insert (floor)", oursLarge, floorLarge);
        line("longest UI stall to ready, 1000", stallSmall);
        line("longest UI stall to ready, 50000", stallLarge);
        line("longest UI stall until reload shown, 1000", settledSmall);
        line("longest UI stall until reload shown, 50000", settledLarge);
        line("  the same in UI-thread CPU: to ready, 1000", cpuSmall);
        line("  the same in UI-thread CPU: to ready, 50000", cpuLarge);
        line("  the same in UI-thread CPU: shown, 1000", settledCpuSmall);
        line("  the same in UI-thread CPU: shown, 50000", settledCpuLarge);
    }

    // ---- reloadAll, and a save sent while a reload runs ----
    {
        std::vector<double> reloadMid, reloadLarge, alone, during;
        const Invoice sample = large.screen->state().buildInvoice(large.screen->state().totals());
        int number = 0;
        const auto insertNow = [&](Counter& c) {
            Invoice inv = c.screen->state().buildInvoice(c.screen->state().totals());
            inv.invoiceNumber = QStringLiteral("DURING-%1").arg(number++);
            inv.issueDate = clock::now();
            QElapsedTimer t;
            t.start();
            c.state.worker().run([inv](LedgerRepository& r) { r.insertInvoice(inv); }).waitForFinished();
            return msSince(t);
        };
        large.tenLines();
        QCoro::waitFor(mid.state.reloadAll());
        QCoro::waitFor(large.state.reloadAll());
        for (int r = 0; r < runs; ++r) {
            QElapsedTimer t;
            t.start();
            QCoro::waitFor(mid.state.reloadAll());
            reloadMid.push_back(msSince(t));
            t.restart();
            QCoro::waitFor(large.state.reloadAll());
            reloadLarge.push_back(msSince(t));
            alone.push_back(insertNow(large));
            QCoro::waitFor(large.state.settled());
            auto reload = large.state.reloadAll();  // its reads are queued now
            during.push_back(insertNow(large));
            QCoro::waitFor(std::move(reload));
            QCoro::waitFor(large.state.settled());
        }
        (void)sample;
        std::printf("\nreloadAll (10000 items, the newest 5000 invoices held, the dashboard's figures)\n");
        line("reloadAll, 5000 invoices", reloadMid);
        line("reloadAll, 50000 invoices", reloadLarge);
        ratio("50000 / 5000 invoices", reloadLarge, reloadMid);
        std::printf("\na 10-line save job on 50000 invoices\n");
        line("with nothing queued (floor)", alone);
        line("sent while a reload runs", during);
        ratio("during a reload / alone", during, alone);
    }
    return 0;
}
