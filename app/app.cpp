#include "app/app.h"

#include "app/backoffice/backup/backup_buttons.h"
#include "app/backoffice/dashboard/dashboard_screen.h"
#include "app/backoffice/inventory/inventory_screen.h"
#include "app/backoffice/onboarding/onboarding_screen.h"
#include "app/backoffice/parties/parties_screen.h"
#include "app/backoffice/reports/reports_screen.h"
#include "app/backoffice/settings/settings_screen.h"
#include "app/backoffice/sync/sync_card.h"
#include "app/billing/bill/bill_screen.h"
#include "app/billing/invoice_history/invoice_history_screen.h"
#include "app/billing/bill/bill_screen_state.h"
#include "app/billing/stock_in/stock_in_panel.h"
#include "app/billing/voice/voice_input.h"
#include "app/billing/voice/voice_toggle.h"
#include "app/core/records/local_time_zone.h"
#include "app/core/shell/app_fonts.h"
#include "app/core/shell/desktop_file_dialogs.h"
#include "app/core/shell/guarded_task.h"
#include "app/core/shell/main_window.h"
#include "app/core/shell/message_bar.h"
#include "app/core/shell/root_app.h"
#include "app/core/shell/theme.h"
#include "app/core/ledger/ledger_error.h"
#include "app/core/state/app_paths.h"
#include "app/core/state/app_state.h"
#include "app/documents/desktop_print_service.h"
#include "app/documents/desktop_share_service.h"

#include <QApplication>
#include <QDir>
#include <QLayout>
#include <QLockFile>
#include <QMessageBox>
#include <QPointer>

#include <qcoro/qcorosignal.h>

#include <cstdio>
#include <exception>
#include <memory>

namespace quillet {

void installStockTools(BillScreen& screen, const PlatformServices& services, ProcessRunner& runner) {
    BillScreenState& state = screen.state();
    // Not a coroutine: it hands its values to runVoiceInput, which guards them across its awaits.
    auto voiceSearch = [&state, &runner](QWidget* window) {
        return runVoiceInput(&state, &state.stockSearchField(), false, window, runner);
    };
    screen.setStockInPanel(new StockInPanel(state, services.fileDialogs, voiceSearch));
    screen.setVoiceButton(new VoiceToggleButton(state, runner));
}

ShellParts applicationParts(PlatformServices& services) {
    ShellParts parts;
    parts.messages = services.messages;
    parts.makeSetupScreen = [&services](AppState& state) -> QWidget* {
        return new OnboardingScreen(state, services);
    };
    parts.makePage = [&services](int index, AppState& state, ShellNavigator& navigator) -> QWidget* {
        switch (index) {
        case kDashboardPage:
            return new DashboardScreen(state, [&navigator](int page) { navigator.switchTab(page); });
        case kBillPage: {
            // After a save the shell shows the invoice history.
            auto* bill = new BillScreen(state, services, [&navigator] { navigator.switchTab(kInvoicesPage); });
            // The stock-in panel of mode "purchase" and the Voice toggle before Scan.
            installStockTools(*bill, services);
            return bill;
        }
        case kInvoicesPage:
            // Editing a document and the empty list's new-bill button open the bill page.
            return new InvoiceHistoryScreen(state, services, [&navigator] { navigator.switchTab(kBillPage); });
        case kInventoryPage:
            return new InventoryScreen(state, services);
        case kPartiesPage:
            // "Bill Party" places its bill request, then shows the bill page.
            return new PartiesScreen(state, services, [&navigator] { navigator.switchTab(kBillPage); });
        case kReportsPage:
            return new ReportsScreen(state, services);
        case kSettingsPage: {
            // The page hosts the LAN sync card and the backup buttons without including them.
            SettingsExtras extras;
            AppState* app = &state;
            PlatformServices* platform = &services;
            extras.makeSyncCard = [app, platform](QWidget* parent) -> QWidget* {
                const quint16 port = platform->syncPort.value_or(kSyncPort);
                return new SyncCard(*app, *platform, parent, port, port);
            };
            extras.makeBackupButtons = [app, platform](QWidget* parent) -> QWidget* {
                return new BackupButtons(*app, *platform, parent);
            };
            auto* settings = new SettingsScreen(state, services, std::move(extras));
            // A restored backup or a received sync brought another profile: the business fields
            // show it, so that their Save does not write the old profile's texts over it.
            QObject::connect(&state, &AppState::ledgerReplaced, settings, &SettingsScreen::refillBusinessFields);
            return settings;
        }
        default:
            // Pages whose screens are not built yet stay placeholders titled with their label.
            return nullptr;
        }
    };
    return parts;
}

namespace {

struct Program {
    AppState* state = nullptr;
    MainWindow* window = nullptr;
    PlatformServices* services = nullptr;
    const HostHooks* hooks = nullptr;
};

// The one start-up error dialog (English: the language lives in the ledger), then the exit code 1.
QCoro::Task<> reportStartUpFailure(QString stderrText, QString dialogText) {
    std::fprintf(stderr, "%s\n", stderrText.toLocal8Bit().constData());
    std::fflush(stderr);
    auto* box = new QMessageBox(QMessageBox::Critical, QStringLiteral("Quillet"), dialogText, QMessageBox::Close);
    // The margins of the program's other dialogs: a long folder path would otherwise run to the edge.
    if (QLayout* layout = box->layout()) layout->setContentsMargins(22, 20, 22, 18);
    QPointer<QMessageBox> guard(box);
    box->open();
    co_await qCoro(box, &QDialog::finished);
    if (guard) guard->deleteLater();
    QCoreApplication::exit(1);
}

QCoro::Task<> reportLedgerFailure(const AppState& state, QString error) {
    const QString path = QDir::toNativeSeparators(state.ledgerPath());
    return reportStartUpFailure(QStringLiteral("Quillet could not start.\nLedger: %1\nError: %2").arg(path, error),
                                QStringLiteral("Quillet could not open its ledger.\n\n%1\n\n%2").arg(path, error));
}

// Until the lists have been read once the window shows its loading view; a failure of that read
// ends the start as a ledger that cannot be opened does (the logo alone, for good, tells nothing).
void endStartIfListsFail(AppState& state, QWidget& window) {
    if (state.loaded()) return;
    auto* watch = new QObject(&window);
    QObject::connect(&state, &AppState::changed, watch, [&state, watch] {
        if (state.loaded()) watch->deleteLater();
    });
    QObject::connect(&state, &AppState::reloadFailed, watch, [&state, &window, watch](const QString& text) {
        if (state.loaded()) return;
        QObject::disconnect(&state, nullptr, watch, nullptr);
        watch->deleteLater();
        // The dialog alone, as when the open fails: its Close ends the program with 1.
        QApplication::setQuitOnLastWindowClosed(false);
        window.hide();
        reportLedgerFailure(state, text);
    });
}

QCoro::Task<> startUp(Program program) {
    std::exception_ptr failure;
    try {
        // The window shows once the ledger is open and its profile read (its loading view, or the
        // first-run setup); the lists follow, and the pages come with them.
        co_await program.state->initialize(AppState::StartLoad::profileFirst);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        QString error = errorText(failure);
        try {
            std::rethrow_exception(failure);
        } catch (const LedgerError& e) {
            if (e.isBusy()) error = QStringLiteral("The ledger is in use by another program.");
        } catch (...) {
        }
        auto report = reportLedgerFailure(*program.state, error);
        co_await report;
        co_return;
    }

    MainWindow& window = *program.window;
    window.setContent(new RootApp(*program.state, applicationParts(*program.services)));
    window.move(kMainWindowOrigin);
    window.resize(kMainWindowSize);
    if (program.hooks && program.hooks->prepareWindow) program.hooks->prepareWindow(window);
    if (program.hooks && program.hooks->stateLoaded) {
        const std::function<void()> loaded = program.hooks->stateLoaded;
        AppState* state = program.state;
        auto* once = new QObject(&window);
        QObject::connect(state, &AppState::changed, once, [state, once, loaded] {
            if (!state->loaded()) return;
            once->deleteLater();
            QObject::disconnect(state, nullptr, once, nullptr);
            loaded();
        });
    }
    endStartIfListsFail(*program.state, window);
    window.show();
    // From now on closing the window ends the program.
    QApplication::setQuitOnLastWindowClosed(true);
}

}  // namespace

void nameTheProgram() {
    QCoreApplication::setOrganizationName(QStringLiteral("Quillet"));
    QCoreApplication::setApplicationName(QStringLiteral("Quillet"));
}

void prepareApplication(QApplication& app) {
    settleLocalTimeZone();
    registerAppFonts();
    applyTheme(app, lightTheme());
}

int runApplication(QApplication& app, const HostHooks& hooks) {
    prepareApplication(app);
    // The start-up error dialog must not end the loop on its own: the exit code decides.
    QApplication::setQuitOnLastWindowClosed(false);

    // One program per data folder: a second one would show stale lists and write them back over
    // the first one's changes. The lock is held for the whole run; one left by a killed process
    // is recognised by its process id and taken over, a live one never is, however old.
    const QString dataFolder = defaultDataFolder();
    QDir().mkpath(dataFolder);
    QLockFile folderLock(ledgerPathIn(dataFolder) + QStringLiteral(".lock"));
    folderLock.setStaleLockTime(0);
    if (!folderLock.tryLock()) {
        const QString folder = QDir::toNativeSeparators(dataFolder);
        const QString reason = folderLock.error() == QLockFile::LockFailedError
                                   ? QStringLiteral("Quillet is already running for this data folder.")
                                   : QStringLiteral("Quillet could not lock its data folder.");
        reportStartUpFailure(QStringLiteral("Quillet could not start.\n%1\nData folder: %2").arg(reason, folder),
                             QStringLiteral("%1\n\n%2").arg(reason, folder));
        return app.exec();
    }

    // Destroyed in reverse order: the window (and every screen) before the state they use.
    AppState state(dataFolder);
    DesktopFileDialogs fileDialogs;
    DesktopShareService share;
    DesktopPrintService print;
    MainWindow window;
    PlatformServices services;
    services.fileDialogs = &fileDialogs;
    services.share = &share;
    services.print = &print;
    services.messages = window.messageBar();
    services.dataFolder = state.dataFolder();
    services.tempFolder = QDir::tempPath();

    // A reload that follows a committed write runs on its own; its failure is shown here.
    QObject::connect(&state, &AppState::reloadFailed, &window, [&window](const QString& text) {
        window.messageBar()->showMessage(QStringLiteral("Could not reload the ledger: ") + text, MessageSink::Tone::error);
    });

    startUp(Program{&state, &window, &services, &hooks});
    return app.exec();
}

}  // namespace quillet
