// Times the bill screen at the counter: adding a line to a 50-line cart (state alone and with the
// screen rebuilding), and saveBill of a 10-line bill on a ledger of 5000 invoices, beside its
// floors measured in the same run: the store alone (insertInvoice on the worker) and the reload
// alone (reloadAll). Run by hand: bench_bill [runs].

#include "bench/bench_start.h"
#include "app/billing/bill/bill_screen.h"
#include "app/billing/bill/bill_screen_state.h"
#include "app/core/records/local_date_time.h"
#include "app/core/rules/cart_totals.h"
#include "app/core/shell/app_fonts.h"
#include "app/core/shell/theme.h"
#include "app/core/state/app_state.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <qcoro/qcorotask.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

using namespace quillet;

namespace {

// Median of `runs` timings of `measured`, in milliseconds; `setup` runs before each, untimed.
double medianMs(int runs, const std::function<void()>& measured, const std::function<void()>& setup = {}) {
    std::vector<double> t;
    for (int i = 0; i < runs; ++i) {
        if (setup) setup();
        QElapsedTimer timer;
        timer.start();
        measured();
        t.push_back(timer.nsecsElapsed() / 1e6);
    }
    std::sort(t.begin(), t.end());
    return t[t.size() / 2];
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

Invoice storedSale(int n, const QList<Item>& items) {
    Invoice inv;
    inv.invoiceNumber = QStringLiteral("OLD-%1").arg(n);
    inv.issueDate = clock::now().addMSecs(-qint64(n) * 60000);
    inv.partyName = QStringLiteral("Walk-in Cash Customer");
    double total = 0;
    for (int l = 0; l < 3; ++l) {
        const Item& it = items[(n * 3 + l) % items.size()];
        InvoiceLine line;
        line.itemId = it.id;
        line.itemName = it.name;
        line.qty = 1;
        line.unitPrice = it.salePrice;
        line.lineTotal = it.salePrice;
        total += it.salePrice;
        inv.lines << line;
    }
    inv.subtotal = inv.grandTotal = inv.paidAmount = total;
    return inv;
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    bench::ProgramStart app(argc, argv);
    const int runs = argc > 1 ? std::max(3, atoi(argv[1])) : 15;
    registerAppFonts();
    applyTheme(app, lightTheme());

    QTemporaryDir dir;
    AppState state(dir.path());
    QCoro::waitFor(state.initialize());

    // A shop-sized catalogue and 5000 stored invoices.
    QElapsedTimer seedTimer;
    seedTimer.start();
    state.worker()
        .run([](LedgerRepository& r) {
            r.inTransaction([&] {
                for (int i = 0; i < 1000; ++i) r.upsertItem(catalogueItem(i));
            });
        })
        .waitForFinished();
    QCoro::waitFor(state.reloadAll());
    const QList<Item> items = state.items();
    state.worker()
        .run([items](LedgerRepository& r) {
            for (int n = 0; n < 5000; ++n) r.insertInvoice(storedSale(n, items));
        })
        .waitForFinished();
    QCoro::waitFor(state.reloadAll());
    std::printf("ledger: %lld items, %lld invoices (seeded in %.0f ms)\n", qlonglong(state.items().size()),
                qlonglong(state.invoices().size()), seedTimer.nsecsElapsed() / 1e6);

    PlatformServices services;
    BillScreen screen(state, services, {});
    screen.resize(1280, 820);
    screen.show();
    QCoreApplication::processEvents();
    BillScreenState& s = screen.state();

    // ---- adding a line to a 50-line cart ----
    auto fillCart = [&](BillScreenState& target, int lines) {
        target.clearCart();
        for (int i = 0; i < lines; ++i) target.addScannedCode(items[i].barcode);
    };
    // The floor: the arithmetic of one rebuild, the cart totals of 51 lines.
    fillCart(s, 51);
    const QList<CartLine> cart51 = s.cart();
    const double totalsMs = medianMs(runs * 10, [&] {
        const CartTotals t = computeCartTotals(cart51, true, false, TaxRegime::indiaGst, {});
        if (t.lines.size() != 51) std::abort();
    });
    // The state alone (no view listening).
    BillScreenState bare(state, nullptr);
    bare.start();
    const double stateScanMs = medianMs(runs, [&] { bare.addScannedCode(items[60].barcode); }, [&] { fillCart(bare, 50); });
    const double stateTypedMs = medianMs(
        runs, [&] { bare.addTypedProduct(); },
        [&] {
            fillCart(bare, 50);
            bare.productTextEdited(items[61].name);
        });
    // With the screen rebuilding (the time until the screen shows the new line).
    int next = 100;
    const double screenScanMs = medianMs(
        runs,
        [&] {
            s.submitProductField(items[next++].barcode);
            QCoreApplication::processEvents();
        },
        [&] {
            fillCart(s, 50);
            QCoreApplication::processEvents();
        });
    const double screenTypedMs = medianMs(
        runs,
        [&] {
            s.addTypedProduct();
            QCoreApplication::processEvents();
        },
        [&] {
            fillCart(s, 50);
            s.productTextEdited(items[next++].name);
            QCoreApplication::processEvents();
        });
    // One keystroke of a scanner in the product field of that screen (suggestions included).
    const double keystrokeMs = medianMs(runs * 4, [&] {
        s.productTextEdited(QStringLiteral("8901"));
        QCoreApplication::processEvents();
    });

    std::printf("\nadd a line to a 50-line cart (median of %d)\n", runs);
    std::printf("  cart totals of 51 lines (floor)      %8.3f ms\n", totalsMs);
    std::printf("  state: scan adds line 51             %8.3f ms\n", stateScanMs);
    std::printf("  state: typed product adds line 51    %8.3f ms\n", stateTypedMs);
    std::printf("  screen: scan + Enter adds line 51    %8.3f ms\n", screenScanMs);
    std::printf("  screen: typed product adds line 51   %8.3f ms\n", screenTypedMs);
    std::printf("  screen: one scanner keystroke        %8.3f ms\n", keystrokeMs);

    // ---- saving a 10-line bill on 5000 invoices ----
    auto tenLines = [&] {
        s.clearCart();
        for (int i = 0; i < 10; ++i) s.addScannedCode(items[200 + i].barcode);
    };
    tenLines();
    const Invoice sample = s.buildInvoice(s.totals());
    int stored = 0;
    const double storeMs = medianMs(runs, [&] {
        Invoice inv = sample;
        inv.invoiceNumber = QStringLiteral("FLOOR-%1").arg(stored++);
        inv.issueDate = clock::now();
        state.worker().run([inv](LedgerRepository& r) { return r.insertInvoice(inv); }).waitForFinished();
    });
    const double reloadMs = medianMs(runs, [&] { QCoro::waitFor(state.reloadAll()); });
    const double saveMs = medianMs(
        runs,
        [&] {
            QCoro::waitFor(s.saveBill(SavePostAction::saveOnly));
            if (!s.cart().isEmpty()) std::abort();
        },
        tenLines);

    std::printf("\nsaveBill of a 10-line bill, ledger of %lld invoices (median of %d)\n",
                qlonglong(state.invoices().size()), runs);
    std::printf("  store alone (insertInvoice job)      %8.2f ms\n", storeMs);
    std::printf("  reload alone (reloadAll)             %8.2f ms\n", reloadMs);
    std::printf("  store + reload (floor)               %8.2f ms\n", storeMs + reloadMs);
    std::printf("  saveBill with the screen             %8.2f ms   (%.2f x the floor)\n", saveMs,
                saveMs / (storeMs + reloadMs));
    return 0;
}
