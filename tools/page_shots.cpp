// Pictures of every built page, for checking that a change moved no pixel.
//
//   page_shots shoot OUTDIR        writes OUTDIR/<page>_<language>_<theme>_<width>.png
//   page_shots compare DIR_A DIR_B lists the pictures that differ (or exist on one side only);
//                                  exits 1 when any does
//
// The pages are the real ones of the composition root over a ledger with the sample data, the
// clock pinned so that dates and day groups come out the same on every run. Run it under
// QT_QPA_PLATFORM=offscreen (scripts/page_shots.sh does).

#include "app/app.h"
#include "app/backoffice/inventory/inventory_item_dialog.h"
#include "app/backoffice/parties/parties_rules.h"
#include "app/backoffice/parties/party_form_dialog.h"
#include "app/backoffice/parties/party_settlement_dialog.h"
#include "app/backoffice/reports/expense_dialog.h"
#include "app/billing/invoice_history/invoice_history_payment_dialog.h"
#include "app/backoffice/inventory/inventory_rules.h"
#include "app/billing/stock_in/stock_in_edit_dialog.h"
#include "app/billing/stock_in/stock_in_rules.h"
#include "app/core/records/local_date_time.h"
#include "app/core/shell/app_fonts.h"
#include "app/core/shell/home_shell.h"
#include "app/core/shell/root_app.h"
#include "app/core/shell/theme.h"
#include "app/core/state/app_state.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QImage>
#include <QTemporaryDir>
#include <QTimer>

#include <qcoro/qcorotask.h>

#include <cstdio>
#include <exception>
#include <optional>

using namespace quillet;

namespace {

// Runs the task to its end, keeps what it threw for await to rethrow, and quits the loop. The done
// flag records that it finished, because a quit sent before the loop is entered would be lost.
QCoro::Task<> drive(QCoro::Task<> task, std::exception_ptr& error, bool& done, QEventLoop& loop) {
    try {
        co_await std::move(task);
    } catch (...) {
        error = std::current_exception();
    }
    done = true;
    loop.quit();
}

void await(QCoro::Task<> task) {
    QEventLoop loop;
    std::exception_ptr error;
    bool done = false;
    // The driver coroutine stays in this local for as long as the loop runs, so it is not
    // destroyed while the wrapped task is still pending.
    auto driver = drive(std::move(task), error, done, loop);
    // A task that never suspends has already set done and called quit during the drive call.
    // Entering exec then would wait forever, so the loop runs only while the task is still
    // pending.
    if (!done) loop.exec();
    if (error) std::rethrow_exception(error);
}

// Unlike settleLayouts, this lets real time pass in a nested loop, so single-shot timers, deferred
// pictures and animations get to fire.
void pause(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// Lets layouts, deferred pictures and animations finish: the picture is taken once two grabs a
// moment apart agree.
QImage settledGrab(QWidget& w) {
    // Waits at most 250 + 19 × 120 = 2530 ms. The first grab that equals the one before it is
    // returned, so a page that is steady at once costs two grabs: about 370 ms.
    QImage last;
    for (int i = 0; i < 20; ++i) {
        pause(i == 0 ? 250 : 120);
        QImage now = w.grab().toImage();
        if (!last.isNull() && now == last) return now;
        last = now;
    }
    // A page that never settles is still returned as its last grab and saved. Only the message on
    // stderr tells the run apart.
    std::fprintf(stderr, "page_shots: %s did not settle\n", qPrintable(w.objectName()));
    return last;
}

// Counts the pictures it saves for the summary line in main. A picture that cannot be written ends
// the whole process with exit code 2.
struct Shooter {
    QDir out;
    int written = 0;
    void save(const QImage& image, const QString& name) {
        if (!image.save(out.filePath(name + QStringLiteral(".png")))) {
            std::fprintf(stderr, "page_shots: cannot write %s\n", qPrintable(name));
            std::exit(2);
        }
        ++written;
    }
};

// Each language is shot in both themes at both widths. That gives 3 × 2 × 2 = 12 pictures for the
// setup screen alone.
const QStringList kLanguages{QStringLiteral("en"), QStringLiteral("bn"), QStringLiteral("hi")};
struct Width {
    const char* name;
    QSize size;
};
const Width kWidths[] = {{"wide", QSize(1360, 840)}, {"narrow", QSize(640, 900)}};
// The index into this array is the tab index passed to switchTab in shootShell, so the order must
// follow the shell's tabs.
const char* const kPageNames[] = {"dashboard", "bill", "invoices", "inventory", "parties", "reports", "settings"};

// Language and theme as the user picks them: the profile's ui_locale, the dark flag. The window
// is hidden meanwhile, so that the theme change does not cross-fade.
void choose(AppState& state, QWidget& window, const QString& language, bool dark) {
    // Hiding first and letting the caller show the window again means the theme is already applied
    // when the next grab is taken.
    window.hide();
    await(state.setUiLanguage(language));
    await(state.setDarkMode(dark));
}

// Uses a fresh data folder whose onboarding is never completed. The root is pictured as it opens
// there, as setup_<language>_<theme>_<width>, twelve times.
void shootSetup(Shooter& shooter, PlatformServices& services) {
    QTemporaryDir folder;
    AppState state(folder.path());
    await(state.initialize());
    RootApp root(state, applicationParts(services));
    for (const QString& language : kLanguages) {
        for (const bool dark : {false, true}) {
            choose(state, root, language, dark);
            for (const Width& width : kWidths) {
                root.resize(width.size);
                root.show();
                shooter.save(settledGrab(root), QStringLiteral("setup_%1_%2_%3")
                                                    .arg(language, dark ? "dark" : "light", width.name));
            }
        }
    }
}

// Completes onboarding first so that the root holds a shell. For each language and theme it saves
// 2 widths × (7 pages + the purchase bill) plus 6 dialogs, which is 22 pictures. Over the 6
// combinations that makes 132.
void shootShell(Shooter& shooter, PlatformServices& services) {
    QTemporaryDir folder;
    AppState state(folder.path());
    await(state.initialize());
    BusinessProfile profile = state.profile();
    profile.name = QStringLiteral("Page Shot Traders");
    profile.countryCode = QStringLiteral("IN");
    await(state.completeOnboarding(profile, true));

    RootApp root(state, applicationParts(services));
    HomeShell* shell = root.shell();
    // Without a shell there is nothing to shoot, so the run stops with the same exit code as other
    // failures.
    if (!shell) {
        std::fprintf(stderr, "page_shots: the shell did not open after the setup\n");
        std::exit(2);
    }
    for (const QString& language : kLanguages) {
        for (const bool dark : {false, true}) {
            choose(state, root, language, dark);
            const QString theme = dark ? QStringLiteral("dark") : QStringLiteral("light");
            for (const Width& width : kWidths) {
                root.resize(width.size);
                root.show();
                const QString suffix = QStringLiteral("_%1_%2_%3").arg(language, theme, width.name);
                for (int page = 0; page < 7; ++page) {
                    shell->switchTab(page);
                    shooter.save(settledGrab(root), QString::fromLatin1(kPageNames[page]) + suffix);
                }
                // The bill page in mode "purchase" shows the stock-in panel.
                state.requestNewBill(QStringLiteral("purchase"));
                shell->switchTab(1);
                shooter.save(settledGrab(root), QStringLiteral("bill-purchase") + suffix);
                // Puts the bill back in sale mode and lets that settle without saving it. The next
                // width and the dialogs then start from the ordinary bill page.
                state.requestNewBill(QStringLiteral("sale"));
                shell->switchTab(1);
                settledGrab(root);
            }
            // The two item forms, at their own size.
            {
                // The dialogs are grabbed on their own, at the size they open with, so their
                // pictures carry no width suffix.
                InventoryItemDialog dialog(&root, state.translator().translate(QStringLiteral("add_item")),
                                           draftForItem(std::nullopt), state.translator(), nullptr,
                                           state.dataFolder(), nullptr);
                dialog.show();
                shooter.save(settledGrab(dialog), QStringLiteral("item-dialog_%1_%2").arg(language, theme));
            }
            {
                // Needs at least one item in the ledger, since first() is taken without a check.
                StockInEditDialog dialog(&root, stockEditFromItem(state.items().first()), QStringLiteral("₹"));
                dialog.show();
                shooter.save(settledGrab(dialog), QStringLiteral("stock-edit-dialog_%1_%2").arg(language, theme));
            }
            // The party form, the settlement, the payment and the expense dialogs.
            {
                // value(0) gives a default-constructed party when the list is empty, so this form
                // opens even on a ledger without parties.
                PartyFormDialog dialog(&root, state.translator().translate(QStringLiteral("add_party")),
                                       draftForParty(state.parties().value(0)), state.translator(), nullptr,
                                       state.dataFolder(), nullptr);
                dialog.show();
                shooter.save(settledGrab(dialog), QStringLiteral("party-dialog_%1_%2").arg(language, theme));
            }
            {
                PartySettlementDialog dialog(state.parties().value(0), state.translator(), &root);
                dialog.show();
                shooter.save(settledGrab(dialog), QStringLiteral("settle-dialog_%1_%2").arg(language, theme));
            }
            {
                InvoicePaymentDialog dialog(state.invoices().value(0), state.translator(), &root);
                dialog.show();
                shooter.save(settledGrab(dialog), QStringLiteral("payment-dialog_%1_%2").arg(language, theme));
            }
            {
                ExpenseDialog dialog(state.translator(), &root);
                dialog.show();
                shooter.save(settledGrab(dialog), QStringLiteral("expense-dialog_%1_%2").arg(language, theme));
            }
        }
    }
}

// Takes the union of the PNG names in both folders. A name that loads on one side only counts as
// differing, and so does a size mismatch. Both pictures are converted to ARGB32 before comparing,
// so a difference in stored format alone is not reported.
int compare(const QDir& a, const QDir& b) {
    const QStringList filter{QStringLiteral("*.png")};
    QStringList names = a.entryList(filter, QDir::Files, QDir::Name);
    for (const QString& n : b.entryList(filter, QDir::Files, QDir::Name))
        if (!names.contains(n)) names.append(n);
    names.sort();
    int differing = 0;
    for (const QString& name : names) {
        const QImage left(a.filePath(name));
        const QImage right(b.filePath(name));
        if (left.isNull() || right.isNull()) {
            std::printf("%s: only in %s\n", qPrintable(name), qPrintable(left.isNull() ? b.path() : a.path()));
            ++differing;
            continue;
        }
        if (left.size() != right.size()) {
            std::printf("%s: size %dx%d against %dx%d\n", qPrintable(name), left.width(), left.height(),
                        right.width(), right.height());
            ++differing;
            continue;
        }
        const QImage l = left.convertToFormat(QImage::Format_ARGB32);
        const QImage r = right.convertToFormat(QImage::Format_ARGB32);
        qint64 pixels = 0;
        // Starts as a null rectangle, and united() with a null rectangle gives the other one. For
        // example, differing pixels at (3,4) and (10,6) give the box 8x3+3+4.
        QRect box;
        for (int y = 0; y < l.height(); ++y) {
            const auto* lp = reinterpret_cast<const QRgb*>(l.constScanLine(y));
            const auto* rp = reinterpret_cast<const QRgb*>(r.constScanLine(y));
            for (int x = 0; x < l.width(); ++x) {
                if (lp[x] == rp[x]) continue;
                ++pixels;
                box = box.united(QRect(x, y, 1, 1));
            }
        }
        if (pixels == 0) continue;
        ++differing;
        std::printf("%s: %lld pixels differ, within %dx%d+%d+%d\n", qPrintable(name), static_cast<long long>(pixels),
                    box.width(), box.height(), box.x(), box.y());
    }
    std::printf("%d of %lld pictures differ\n", differing, static_cast<long long>(names.size()));
    // Exit code 1 means at least one picture differs. Main uses 2 for usage errors and failed
    // runs.
    return differing == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Quillet"));
    QCoreApplication::setApplicationName(QStringLiteral("Quillet"));
    const QStringList args = QCoreApplication::arguments();
    // Compare needs exactly two folders after the word, and shoot exactly one. Anything else
    // prints the usage and returns 2.
    if (args.size() == 4 && args[1] == QLatin1String("compare")) return compare(QDir(args[2]), QDir(args[3]));
    if (args.size() != 3 || args[1] != QLatin1String("shoot")) {
        std::fprintf(stderr, "usage: page_shots shoot OUTDIR | page_shots compare DIR_A DIR_B\n");
        return 2;
    }
    // The output folder is created if missing. If it cannot be created, the run ends with 2 before
    // any page is built.
    if (!QDir().mkpath(args[2])) return 2;

    // A steady caret and a fixed "now": nothing on a page depends on when it was taken.
    QApplication::setCursorFlashTime(0);
    const LocalDateTime now(QDateTime(QDate(2026, 3, 18), QTime(11, 30)));
    // Every read of the app's clock now returns the same fixed local time, so dates and day groups
    // are identical between runs.
    clock::setNowForTesting([now] { return now; });
    registerAppFonts();
    // Both shoot passes then set the theme per picture through choose.
    applyTheme(app, lightTheme());

    PlatformServices services;
    // tempFolder is the only service field given a value here. The rest keep their defaults.
    services.tempFolder = QDir::tempPath();
    Shooter shooter{QDir(args[2])};
    // An exception thrown inside any awaited task is rethrown by await and reaches this handler,
    // ending the run with 2.
    try {
        shootSetup(shooter, services);
        shootShell(shooter, services);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "page_shots: %s\n", e.what());
        return 2;
    }
    // The count here is what the Shooter actually wrote: 144 pictures when every page settles and
    // saves.
    std::printf("%d pictures in %s\n", shooter.written, qPrintable(QDir(args[2]).absolutePath()));
    return 0;
}
