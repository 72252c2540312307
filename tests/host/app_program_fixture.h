/*
 * Builds the whole program inside a test the way startUp does, with a temporary data folder, an
 * app state whose first-run setup has renamed the shop and loaded sample data, the composition
 * root's pages in a shown main window, and file dialogs that answer from fields instead of asking.
 * Program owns all of it; its show, topDialog, party and tapBeside calls, and the free helpers
 * below, reach pages, cards, tiles and buttons. Helpers that wait either poll until what they want
 * is visible or stop the whole run. dialogWays lists every dialog with the user's steps that open
 * it.
 */
#pragma once

// The program as startUp builds it (the composition root's pages in the main window) around a
// ledger set up with the first-run setup's sample shop, and the ways the tests reach its pages.

#include "answering_file_dialogs.h"

#include "app/app.h"
#include "app/billing/bill/bill_mode_bar.h"
#include "app/billing/bill/bill_screen.h"
#include "app/billing/invoice_history/invoice_history_day_card.h"
#include "app/billing/invoice_history/invoice_history_filter_bar.h"
#include "app/billing/invoice_history/invoice_history_screen.h"
#include "app/billing/invoice_history/invoice_history_tile.h"
#include "app/billing/stock_in/stock_in_panel.h"
#include "app/backoffice/inventory/inventory_screen.h"
#include "app/backoffice/parties/parties_screen.h"
#include "app/backoffice/parties/party_card.h"
#include "app/backoffice/reports/reports_screen.h"
#include "app/backoffice/settings/settings_screen.h"
#include "app/core/shell/dialog_overlay.h"
#include "app/core/shell/home_shell.h"
#include "app/core/shell/main_window.h"
#include "app/core/shell/message_bar.h"
#include "app/core/shell/root_app.h"
#include "app/core/shell/shell_navigator.h"
#include "app/core/state/app_state.h"

#include "support/await_task.h"
#include "support/settle_layouts.h"

#include <QDialog>
#include <QFile>
#include <QPushButton>
#include <QToolButton>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>
#include <memory>

namespace quillet::apptest {

// Opens what is asked for and writes what is saved, as the system's file dialogs would.
using FolderFileDialogs = test::AnsweringFileDialogs;

// Lets pending layout passes finish so sizes and visibility are final before the next check or
// click.
inline void settle() { test::settleLayouts(); }

// The program as startUp builds it, around a ledger set up with the sample shop.
struct Program {
    // With setUp false the onboarding step is skipped, so neither the renamed profile nor the
    // sample data reaches the ledger; sample false sets up the shop without sample data.
    explicit Program(QSize size = {1360, 840}, bool sample = true, bool setUp = true) {
        state = std::make_unique<AppState>(dir.path());
        test::awaitTask(state->initialize());
        // The profile comes from the freshly initialized state and only its name is changed before
        // it is handed to onboarding.
        BusinessProfile profile = state->profile();
        profile.name = QStringLiteral("Test Traders");
        if (setUp) test::awaitTask(state->completeOnboarding(profile, sample));
        // The services must be filled before RootApp is built, since applicationParts receives
        // them; messages can only be set once the window exists, because it is the window's
        // message bar.
        services.fileDialogs = &files;
        services.dataFolder = dir.path();
        services.tempFolder = dir.path();
        window = std::make_unique<MainWindow>();
        services.messages = window->messageBar();
        root = new RootApp(*state, applicationParts(services));
        window->setContent(root);
        window->resize(size);
        window->show();
        // qFatal ends the whole run, not just one test, since nothing can be checked without a
        // shown window.
        if (!QTest::qWaitForWindowExposed(window.get())) qFatal("window not shown");
        settle();
    }
    HomeShell* shell() const { return root->shell(); }
    template <typename Screen>
    Screen* show(int page) {
        shell()->switchTab(page);
        Screen* screen = nullptr;
        if (!QTest::qWaitFor([&] { return (screen = qobject_cast<Screen*>(shell()->currentPage())) && screen->isVisible(); },
                               quillet::test::kAwaitMs))
            qFatal("page %d not shown", page);
        settle();
        return screen;
    }
    // The last dialog openDialogs lists is taken as the topmost; null when none is open.
    QDialog* topDialog() const {
        const QList<QDialog*> open = openDialogs();
        return open.isEmpty() ? nullptr : open.last();
    }
    // Returns a copy of the first party whose name matches exactly, or nullopt.
    std::optional<Party> party(const QString& name) const {
        for (const Party& p : state->parties())
            if (p.name == name) return p;
        return std::nullopt;
    }
    // A tap on the window beside the open dialog, delivered to whatever lies at that point.
    void tapBeside(QPoint at = {6, 6}) const {
        // at is in window coordinates; childAt finds the deepest widget there, and mapFrom turns
        // the point into that widget's coordinates so the click lands on the same spot. If nothing
        // is there, QVERIFY fails the test and returns before any click.
        QWidget* under = window->childAt(at);
        QVERIFY(under);
        QTest::mouseClick(under, Qt::LeftButton, {}, under->mapFrom(window.get(), at));
    }

    // Declared first so it exists before the constructor body uses dir.path(), and is destroyed
    // last, after the state and the window.
    QTemporaryDir dir;
    std::unique_ptr<AppState> state;
    FolderFileDialogs files;
    PlatformServices services;
    std::unique_ptr<MainWindow> window;
    RootApp* root = nullptr;
};

// Hidden buttons with the same text are skipped, so a button on a page that is not showing is
// never returned; null when no visible one matches.
inline QPushButton* buttonNamed(QWidget* parent, const QString& text) {
    for (QPushButton* b : parent->findChildren<QPushButton*>())
        if (b->text() == text && b->isVisible()) return b;
    return nullptr;
}

// Returns the first card that is visible, skipping cards filtered out of the list; null when none
// shows.
inline PartyCard* firstPartyCard(PartiesScreen* screen) {
    for (PartyCard* card : screen->cards())
        if (card->isVisible()) return card;
    return nullptr;
}

// Opens the bill page, taps the purchase segment of its mode bar, then waits until the stock-in
// panel is visible and lists at least one row, so callers can take listedRows().first() without
// checking.
inline StockInPanel* showStockIn(Program& p) {
    auto* bill = p.show<BillScreen>(kBillPage);
    QTest::mouseClick(bill->findChild<BillModeBar*>(QStringLiteral("billModeBar"))->segment(QStringLiteral("purchase")), Qt::LeftButton);
    auto* panel = qobject_cast<StockInPanel*>(bill->findChild<QWidget*>(QStringLiteral("stockInPanel")));
    if (!QTest::qWaitFor([&] { return panel && panel->isVisible() && !panel->listedRows().isEmpty(); },
                           quillet::test::kAwaitMs))
        qFatal("stock-in panel not shown");
    settle();
    return panel;
}

// Searches day cards and their tiles in order and returns the first tile whose button for that
// action exists and is visible; null when no tile offers it.
inline InvoiceHistoryTile* tileWith(InvoiceHistoryScreen* screen, HistoryTileAction action) {
    for (InvoiceHistoryDayCard* card : screen->dayCards())
        for (InvoiceHistoryTile* tile : card->tiles())
            if (QWidget* b = tile->actionButton(action); b && b->isVisible()) return tile;
    return nullptr;
}

// A null widget fails the test; QVERIFY returns from this function only, so the calling lambda
// goes on after the failure.
inline void click(QWidget* w) {
    QVERIFY(w);
    QTest::mouseClick(w, Qt::LeftButton);
}


// Each way a dialog of the program is opened, as the user opens it, with the dialog's class.
using Opener = std::function<void(Program&)>;
// kind is the class name the opened dialog is expected to have; plain confirmations are QDialog.
struct DialogWay {
    const char* name;
    QString kind;
    Opener open;
};

// The list is rebuilt on each call, and each opener starts by switching to its own page, so they
// can run in any order on one Program.
inline QList<DialogWay> dialogWays() {
    QList<DialogWay> ways;
    // Shared by the three card dialogs; a failed QVERIFY here returns from the lambda without
    // tapping anything.
    const auto partyCard = [](Program& p, PartyCardAction action) {
        auto* screen = p.show<PartiesScreen>(kPartiesPage);
        PartyCard* card = firstPartyCard(screen);
        QVERIFY(card);
        // The statement opens from a tap on the card beside its buttons.
        if (action == PartyCardAction::statement) QTest::mouseClick(card, Qt::LeftButton, {}, QPoint(8, 8));
        else click(card->button(action));
    };
    ways.append({"party form", QStringLiteral("PartyFormDialog"), Opener([](Program& p) {
        click(p.show<PartiesScreen>(kPartiesPage)->findChild<QPushButton*>(QStringLiteral("addParty")));
    })});
    ways.append({"party delete", QStringLiteral("QDialog"), Opener([partyCard](Program& p) { partyCard(p, PartyCardAction::remove); })});
    ways.append({"statement", QStringLiteral("PartyStatementDialog"), Opener([partyCard](Program& p) { partyCard(p, PartyCardAction::statement); })});
    ways.append({"settlement", QStringLiteral("PartySettlementDialog"), Opener([partyCard](Program& p) { partyCard(p, PartyCardAction::recordPayment); })});
    ways.append({"item", QStringLiteral("InventoryItemDialog"), Opener([](Program& p) {
        click(p.show<InventoryScreen>(kInventoryPage)->findChild<QPushButton*>(QStringLiteral("addItem")));
    })});
    ways.append({"stock-in edit", QStringLiteral("StockInEditDialog"), Opener([](Program& p) {
        click(showStockIn(p)->listedRows().first()->findChild<QToolButton*>(QStringLiteral("editStock")));
    })});
    ways.append({"stock-in delete", QStringLiteral("QDialog"), Opener([](Program& p) {
        click(showStockIn(p)->listedRows().first()->findChild<QToolButton*>(QStringLiteral("deleteStock")));
    })});
    ways.append({"expense", QStringLiteral("ExpenseDialog"), Opener([](Program& p) {
        click(p.show<ReportsScreen>(kReportsPage)->findChild<QPushButton*>(QStringLiteral("addExpense")));
    })});
    ways.append({"invoice payment", QStringLiteral("InvoicePaymentDialog"), Opener([](Program& p) {
        auto* screen = p.show<InvoiceHistoryScreen>(kInvoicesPage);
        // Retries until a tile with a payment button has appeared, then looks it up again, since
        // the check keeps no pointer.
        QTRY_VERIFY(tileWith(screen, HistoryTileAction::recordPayment));
        click(tileWith(screen, HistoryTileAction::recordPayment)->actionButton(HistoryTileAction::recordPayment));
    })});
    ways.append({"invoice delete", QStringLiteral("QDialog"), Opener([](Program& p) {
        auto* screen = p.show<InvoiceHistoryScreen>(kInvoicesPage);
        QTRY_VERIFY(tileWith(screen, HistoryTileAction::remove));
        click(tileWith(screen, HistoryTileAction::remove)->actionButton(HistoryTileAction::remove));
    })});
    ways.append({"date range", QStringLiteral("InvoiceHistoryRangePicker"), Opener([](Program& p) {
        // The custom-dates button on the history filter bar opens the range picker.
        click(p.show<InvoiceHistoryScreen>(kInvoicesPage)->findChild<InvoiceHistoryFilterBar*>(QStringLiteral("historyFilterBar"))->customDatesButton());
    })});
    // The preview is opened from the settings page, not from the invoice history.
    ways.append({"preview", QStringLiteral("InvoicePreviewWindow"), Opener([](Program& p) {
        click(p.show<SettingsScreen>(kSettingsPage)->findChild<QPushButton*>(QStringLiteral("settingsPreview")));
    })});
    return ways;
}

}  // namespace quillet::apptest
