// The parties page driven as a user drives it, against a real ledger: the cards and their buttons,
// cards built as they are scrolled to, the form, the delete confirmation, the statement, the
// settlement, the reminder on the clipboard, "Bill Party" in the real shell with the bill screen,
// failures reported, and pictures of the page and its dialogs in both themes, widths and the
// three languages.

#include "parties_fixture.h"

#include "app/core/shell/dialog_overlay.h"
#include "app/backoffice/parties/parties_rules.h"
#include "app/backoffice/parties/parties_screen.h"
#include "app/backoffice/parties/parties_screen_state.h"
#include "app/backoffice/parties/party_card.h"
#include "app/backoffice/parties/party_form_dialog.h"
#include "app/backoffice/parties/party_segmented_control.h"
#include "app/backoffice/parties/party_settlement_dialog.h"
#include "app/core/shell/record_dialogs.h"
#include "app/backoffice/parties/party_statement_dialog.h"
#include "app/billing/bill/bill_screen.h"
#include "app/billing/bill/bill_screen_state.h"
#include "app/core/ledger/ledger_statement.h"
#include "app/core/shell/app_fonts.h"
#include "app/core/shell/elided_label.h"
#include "app/core/shell/home_shell.h"
#include "app/core/shell/image_picker_tile.h"
#include "app/core/shell/root_app.h"
#include "app/core/shell/theme.h"
#include "support/contrast.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QtTest>

using namespace quillet;
using namespace quillet::partiestest;

namespace {

// Records every message and its tone in the order shown, so tests can count failures and check
// their tone.
class Messages : public MessageSink {
public:
    void showMessage(const QString& text, Tone tone) override {
        texts.append(text);
        tones.append(tone);
    }
    QStringList texts;
    QList<Tone> tones;
};

class OneFileDialogs : public FileDialogs {
public:
    // Whatever the title and filter, the picker answers with the preset path, or nothing when none
    // is set.
    QCoro::Task<std::optional<QString>> openFile(QWidget*, QString, FileFilter) override { co_return answer; }
    // Saving always comes back declined.
    QCoro::Task<std::optional<QString>> saveBytes(QWidget*, QString, QString, QByteArray) override {
        co_return std::nullopt;
    }
    std::optional<QString> answer;
};

// Returns the first open dialog that casts to T. With T = QDialog any kind matches, so those
// lookups find the confirmation only while it is the one dialog open. Null when none matches,
// which is what the QTRY checks wait on.
template <typename T>
T* visibleTopLevel() {
    for (QDialog* w : openDialogs())
        if (auto* d = qobject_cast<T*>(w)) return d;
    return nullptr;
}

// Only a visible button with exactly this text matches. Returns null when none does.
QPushButton* buttonNamed(QWidget* parent, const QString& text) {
    for (QPushButton* b : parent->findChildren<QPushButton*>())
        if (b->text() == text && b->isVisible()) return b;
    return nullptr;
}

// Pictures go under the system temporary folder, which is created on each call; the tests check
// only that each picture saved.
QString shotsFolder() {
    const QString dir = QDir::tempPath() + QStringLiteral("/quillet_parties_shots");
    QDir().mkpath(dir);
    return dir;
}

// A fixed three passes of the event loop, so queued work and what it queues in turn can run.
// Anything that needs longer is waited on with QTRY instead.
void settle() {
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
}

// Runs one job on the app state's ledger worker and waits for it.
template <typename F>
void onLedger(AppState& app, F job) {
    auto future = app.worker().run(std::move(job));
    // awaitTask takes a task, so the future is awaited inside a coroutine lambda.
    test::awaitTask([](QFuture<void> f) -> QCoro::Task<> { co_await f; }(future));
}

// A parties page wired to the fake message sink and file dialogs, with the shop's folder as data
// folder. The constructor only sizes the page; it is not shown until show().
struct Page {
    explicit Page(Shop& shop, QSize size = {900, 700}) {
        services.messages = &messages;
        services.fileDialogs = &files;
        services.dataFolder = shop.dir.path();
        // The bill callback only counts how often the page asked for the bill page.
        screen = std::make_unique<PartiesScreen>(*shop.app, services, [this] { ++billPages; });
        screen->resize(size);
    }
    void show() {
        screen->show();
        // qFatal stops the whole run, since nothing after this can work without a shown window.
        if (!QTest::qWaitForWindowExposed(screen.get())) qFatal("page not shown");
        settle();
    }
    // Null when no stored party has this name, or when the screen holds no card for its id.
    PartyCard* card(const Shop& shop, const QString& name) const {
        const std::optional<Party> p = shop.named(name);
        return p ? screen->cardFor(*p->id) : nullptr;
    }
    Messages messages;
    OneFileDialogs files;
    PlatformServices services;
    int billPages = 0;
    // Declared last, so the screen is destroyed before the message sink, file dialogs and services
    // it was given.
    std::unique_ptr<PartiesScreen> screen;
};

}  // namespace

class TestPartiesScreen : public QObject {
    Q_OBJECT

private slots:
    // Fonts are registered and the light theme applied once; cleanup restores the light theme
    // after each test so a dark one does not carry over.
    void initTestCase() {
        registerAppFonts();
        applyTheme(*qApp, lightTheme());
    }
    void cleanup() { applyTheme(*qApp, lightTheme()); }

    void cardsShowTheBalanceTheirButtonsAndCutLongNames() {
        Shop shop;
        QImage logo(60, 40, QImage::Format_RGB32);
        logo.fill(Qt::darkCyan);
        const QString logoPath = shop.dir.filePath("logo.png");
        // Two real image files. The second is deleted after being stored as a logo, so that
        // party's stored path points nowhere.
        QVERIFY(logo.save(logoPath));
        const QString gonePath = shop.dir.filePath("gone.png");
        QVERIFY(logo.save(gonePath));
        shop.addParty({.name = "Asha", .company = "Asha Traders", .phone = "98300", .balance = 1250.5});
        shop.addParty({.name = "Bina", .balance = 0});
        shop.addParty({.name = "Chand", .type = "supplier", .balance = -300});
        const QString longName = QString(300, QLatin1Char('W'));
        shop.addParty({.name = "Dev", .company = longName});
        for (const QString& name : {QStringLiteral("Asha"), QStringLiteral("Bina")}) {
            Party p = *shop.named(name);
            p.logoPath = name == "Asha" ? logoPath : gonePath;
            test::awaitTask(shop.app->saveParty(p));
            test::awaitTask(shop.app->settled());
        }
        QVERIFY(QFile::remove(gonePath));

        // At 420 wide the add button reads "Add"; after widening to 900 it reads "Add Party".
        Page page(shop, {420, 700});
        page.show();
        QCOMPARE(page.screen->cards().size(), 4);
        QCOMPARE(page.screen->findChild<QPushButton*>(QStringLiteral("addParty"))->text(), QStringLiteral("Add"));

        struct Want { QString name, amount, word; QColor color; bool payment, reminder; };
        // A due balance shows both the payment and reminder buttons; a settled one shows neither;
        // one to pay shows payment only.
        const QList<Want> wants{{"Asha", "₹1,250.50", "Due", colors::red, true, true},
                                {"Bina", "₹0.00", "Settled", colors::green, false, false},
                                {"Chand", "₹300.00", "To Pay", colors::amber, true, false}};
        for (const Want& w : wants) {
            PartyCard* card = page.card(shop, w.name);
            QVERIFY(card);
            QCOMPARE(card->findChild<QLabel*>(QStringLiteral("partyBalance"))->text(), w.amount);
            QCOMPARE(card->findChild<QLabel*>(QStringLiteral("partyBalanceWord"))->text(), w.word);
            // The colour is checked by its name inside the amount label's style sheet.
            QVERIFY(card->findChild<QLabel*>(QStringLiteral("partyBalance"))->styleSheet().contains(w.color.name()));
            QCOMPARE(card->button(PartyCardAction::recordPayment)->isVisible(), w.payment);
            QCOMPARE(card->button(PartyCardAction::copyReminder)->isVisible(), w.reminder);
            // Bill, edit and delete stay visible whatever the balance.
            for (PartyCardAction always : {PartyCardAction::bill, PartyCardAction::edit, PartyCardAction::remove})
                QVERIFY(card->button(always)->isVisible());
        }
        QCOMPARE(page.card(shop, "Asha")->findChild<ElidedLabel*>(QStringLiteral("partyTitle"))->fullText(), QStringLiteral("Asha Traders"));
        QCOMPARE(page.card(shop, "Asha")->findChild<ElidedLabel*>(QStringLiteral("partySubtitle"))->fullText(), QStringLiteral("Asha \u2022 Customer \u2022 98300"));
        QVERIFY(page.card(shop, "Asha")->showsLogo());
        QVERIFY(!page.card(shop, "Bina")->showsLogo());  // its file is gone: the letter badge

        // A 300-character company is cut and the page stays as wide as the window.
        PartyCard* dev = page.card(shop, "Dev");
        // The title label keeps the full text, but what it paints ends with an ellipsis.
        QVERIFY(dev->findChild<ElidedLabel*>(QStringLiteral("partyTitle"))->text().endsWith(QStringLiteral("…")));
        QVERIFY(dev->width() <= page.screen->findChild<QScrollArea*>(QStringLiteral("partiesScroll"))->viewport()->width());
        // A horizontal scroll range of 0 means nothing sticks out past the viewport.
        QCOMPARE(page.screen->findChild<QScrollArea*>(QStringLiteral("partiesScroll"))->horizontalScrollBar()->maximum(), 0);

        page.screen->resize(900, 700);
        settle();
        QCOMPARE(page.screen->findChild<QPushButton*>(QStringLiteral("addParty"))->text(), QStringLiteral("Add Party"));
        // Search: only the matching cards, the others go.
        QTest::keyClicks(page.screen->findChild<QLineEdit*>(QStringLiteral("partiesSearch")), "CHA");
        QCOMPARE(page.screen->cards().size(), 1);
        QCOMPARE(page.screen->cards().first()->party().name, QStringLiteral("Chand"));
    }

    void cardsAreBuiltAsScrolledUpdatedInPlaceAndNotWhileHidden() {
        Shop shop;
        onLedger(*shop.app, [](LedgerRepository& r) {
            r.inTransaction([&] {
                // Names are zero-padded to four digits so name order matches the index. Every
                // third party, starting with index 0, has a zero balance, the others owe 10.
                for (int i = 0; i < 3000; ++i) {
                    Party p;
                    p.name = QStringLiteral("Customer %1").arg(i, 4, 10, QLatin1Char('0'));
                    p.balance = i % 3 == 0 ? 0 : 10;
                    r.upsertParty(p);
                }
            });
        });
        test::awaitTask(shop.app->reloadAll());
        Page page(shop);
        // Before the page is first shown it builds no cards, even after a reload.
        QVERIFY(page.screen->cards().isEmpty());  // not shown yet: no cards at all
        test::awaitTask(shop.app->reloadAll());
        QVERIFY(page.screen->cards().isEmpty());

        page.show();
        // The first build stops after one step of cards, starting with the first name.
        QCOMPARE(page.screen->cards().size(), PartiesScreen::kCardsPerStep);
        PartyCard* first = page.screen->cards().first();
        QCOMPARE(first->party().name, QStringLiteral("Customer 0000"));

        QScrollBar* bar = page.screen->findChild<QScrollArea*>(QStringLiteral("partiesScroll"))->verticalScrollBar();
        QTRY_VERIFY(bar->maximum() > 0);  // the first cards are laid out
        // Scrolling to the bottom builds more cards, but fewer than 400 of the 3000.
        bar->setValue(bar->maximum());
        QTRY_VERIFY(page.screen->cards().size() > PartiesScreen::kCardsPerStep);
        QVERIFY(page.screen->cards().size() < 400);
        const int scrolled = bar->value();

        // A settlement reloads everything: the same card shows the new balance, the list stays put.
        const Party p = first->party();
        // The first party had a zero balance; "out" on a customer raises it to 25, which reads as
        // due.
        QVERIFY(test::awaitTask(page.screen->state().settle(p, "out", "cash", "25")));
        test::awaitTask(shop.app->settled());
        settle();
        // The same card object is updated in place, not rebuilt, and the scroll position is kept.
        QCOMPARE(page.screen->cards().first(), first);
        QCOMPARE(first->findChild<QLabel*>(QStringLiteral("partyBalance"))->text(), QStringLiteral("₹25.00"));
        QCOMPARE(first->findChild<QLabel*>(QStringLiteral("partyBalanceWord"))->text(), QStringLiteral("Due"));
        QCOMPARE(bar->value(), scrolled);

        // Hidden again: reloads and searches wait until the page is shown.
        page.screen->hide();
        QTest::keyClicks(page.screen->findChild<QLineEdit*>(QStringLiteral("partiesSearch")), "2999");
        // While hidden the search is not applied yet: many cards remain.
        QVERIFY(page.screen->cards().size() > 1);
        page.screen->show();
        settle();
        // Showing the page again applies the waiting search.
        QCOMPARE(page.screen->cards().size(), 1);
        QCOMPARE(page.screen->cards().first()->party().name, QStringLiteral("Customer 2999"));
    }

    void formAddsAndEditsAndDeleteAsksFirst() {
        Shop shop;
        Page page(shop);
        page.show();
        QImage picture(30, 30, QImage::Format_RGB32);
        picture.fill(Qt::darkRed);
        const QString picked = shop.dir.filePath("pick.png");
        QVERIFY(picture.save(picked));
        // The fake picker will answer the upload button with this file.
        page.files.answer = picked;

        QTest::mouseClick(page.screen->findChild<QPushButton*>(QStringLiteral("addParty")), Qt::LeftButton);
        QTRY_VERIFY(visibleTopLevel<PartyFormDialog>());
        auto* form = visibleTopLevel<PartyFormDialog>();
        QCOMPARE(form->windowTitle(), QStringLiteral("Add Party"));
        QCOMPARE(form->findChild<PartySegmentedControl*>(QStringLiteral("partySegments"))->value(), QStringLiteral("customer"));
        QTest::keyClicks(form->findChild<QLineEdit*>(QStringLiteral("partyName")), "   ");
        QTest::mouseClick(form->findChild<QPushButton*>(QStringLiteral("saveParty")), Qt::LeftButton);
        // A blank name keeps the form open.
        QVERIFY(form->isVisible());  // a blank name saves nothing
        form->findChild<QLineEdit*>(QStringLiteral("partyName"))->clear();
        QTest::keyClicks(form->findChild<QLineEdit*>(QStringLiteral("partyName")), "Ravi");
        QTest::keyClicks(form->findChild<QLineEdit*>(QStringLiteral("partyCompany")), "Ganesh Mill");
        QTest::keyClicks(form->findChild<QLineEdit*>(QStringLiteral("partyPhone")), "90000 11111");
        QTest::mouseClick(form->findChild<PartySegmentedControl*>(QStringLiteral("partySegments"))->segment("supplier"), Qt::LeftButton);
        QTest::mouseClick(form->findChild<ImagePickerTile*>(QStringLiteral("imagePickerTile"))->findChild<QPushButton*>(QStringLiteral("uploadImage")), Qt::LeftButton);
        // The picked image is copied into a media folder under a new name, instead of keeping the
        // picked path.
        QTRY_VERIFY(form->findChild<ImagePickerTile*>(QStringLiteral("imagePickerTile"))->imagePath().contains("quillet_media"));
        QVERIFY(QFileInfo(form->findChild<ImagePickerTile*>(QStringLiteral("imagePickerTile"))->imagePath()).fileName().startsWith("party_logo_"));
        QTest::mouseClick(form->findChild<QPushButton*>(QStringLiteral("saveParty")), Qt::LeftButton);
        QTRY_VERIFY(shop.named("Ravi"));
        const Party ravi = *shop.named("Ravi");
        QCOMPARE(ravi.type, QStringLiteral("supplier"));
        QCOMPARE(ravi.companyName, QStringLiteral("Ganesh Mill"));
        QCOMPARE(ravi.balance, 0.0);
        // The card appears after the save and shows the stored logo.
        QTRY_VERIFY(page.card(shop, "Ravi") && page.card(shop, "Ravi")->showsLogo());

        // Edit: titled with the name, starting with the party's values; Cancel stores nothing.
        QTest::mouseClick(page.card(shop, "Ravi")->button(PartyCardAction::edit), Qt::LeftButton);
        QTRY_VERIFY(visibleTopLevel<PartyFormDialog>());
        form = visibleTopLevel<PartyFormDialog>();
        // An edit form is titled with the party's name and starts from its stored type and phone.
        QCOMPARE(form->windowTitle(), QStringLiteral("Ravi"));
        QCOMPARE(form->findChild<PartySegmentedControl*>(QStringLiteral("partySegments"))->value(), QStringLiteral("supplier"));
        QCOMPARE(form->findChild<QLineEdit*>(QStringLiteral("partyPhone"))->text(), QStringLiteral("90000 11111"));
        form->findChild<QLineEdit*>(QStringLiteral("partyPhone"))->setText("12345");
        QTest::mouseClick(form->findChild<QPushButton*>(QStringLiteral("cancelParty")), Qt::LeftButton);
        QTRY_VERIFY(!visibleTopLevel<PartyFormDialog>());
        settle();
        // The phone typed before Cancel was never stored.
        QCOMPARE(shop.named("Ravi")->phone, QStringLiteral("90000 11111"));

        // Delete: Cancel keeps the party; Delete removes it.
        QTest::mouseClick(page.card(shop, "Ravi")->button(PartyCardAction::remove), Qt::LeftButton);
        QTRY_VERIFY(visibleTopLevel<QDialog>());
        // Any dialog matches here; it is the delete confirmation, titled with the party's name.
        auto* confirm = visibleTopLevel<QDialog>();
        QCOMPARE(confirm->windowTitle(), QStringLiteral("Delete \u2022 Ravi"));
        QTest::mouseClick(buttonNamed(confirm, "Cancel"), Qt::LeftButton);
        QTRY_VERIFY(!visibleTopLevel<QDialog>());
        settle();
        QVERIFY(shop.named("Ravi"));
        QTest::mouseClick(page.card(shop, "Ravi")->button(PartyCardAction::remove), Qt::LeftButton);
        QTRY_VERIFY(visibleTopLevel<QDialog>());
        QTest::mouseClick(buttonNamed(visibleTopLevel<QDialog>(), "Delete"), Qt::LeftButton);
        QTRY_VERIFY(!shop.named("Ravi"));
        // Deleting removes the card, and a success posts no message.
        QTRY_VERIFY(page.screen->cards().isEmpty());
        QVERIFY(page.messages.texts.isEmpty());
    }

    void statementRowsComeFromTheLedgerAndAreBuiltAsScrolled() {
        Shop shop;
        const Party asha = shop.addParty({.name = "Asha", .company = "Asha Traders"});
        const Party bina = shop.addParty({.name = "Bina"});
        shop.bill("INV-1", asha, 500, 500, QDateTime(QDate(2025, 3, 5), QTime(10, 0)));
        shop.bill("INV-2", asha, 800, 200, QDateTime(QDate(2025, 3, 6), QTime(10, 0)));
        Page page(shop);
        page.show();

        // Tapping the card (not a button) opens the statement.
        QTest::mouseClick(page.card(shop, "Asha")->findChild<ElidedLabel*>(QStringLiteral("partyTitle")), Qt::LeftButton);
        QTRY_VERIFY(visibleTopLevel<PartyStatementDialog>());
        auto* statement = visibleTopLevel<PartyStatementDialog>();
        QCOMPARE(statement->windowTitle(), QStringLiteral("Asha \u2022 Statement"));
        // Rows are filled only after the ledger read finishes, so this waits for it.
        QTRY_VERIFY(statement->loaded());
        QCOMPARE(statement->builtRowCount(), 2);
        const auto texts = [](QWidget* row, const char* name) {
            QLabel* label = row->findChild<QLabel*>(QString::fromLatin1(name));
            return label ? label->text() : QString();
        };
        // Newest first. The part-paid sale shows 800 - 200 = 600 due.
        QCOMPARE(texts(statement->rows()[0], "statementTitle"), QStringLiteral("INV-2 (SALE)"));
        QCOMPARE(texts(statement->rows()[0], "statementDue"), QStringLiteral("Due: ₹600.00"));
        QCOMPARE(texts(statement->rows()[1], "statementTotal"), QStringLiteral("₹500.00"));
        // A fully paid row has no due label at all.
        QVERIFY(!statement->rows()[1]->findChild<QLabel*>("statementDue"));  // paid: no Due line
        QVERIFY(statement->grab().toImage().save(shotsFolder() + "/statement_en_light.png"));
        QTest::mouseClick(statement->findChild<QPushButton*>(QStringLiteral("closeStatement")), Qt::LeftButton);
        QTRY_VERIFY(!visibleTopLevel<PartyStatementDialog>());
        settle();

        QTest::mouseClick(page.card(shop, "Bina")->findChild<ElidedLabel*>(QStringLiteral("partyTitle")), Qt::LeftButton);
        QTRY_VERIFY(visibleTopLevel<PartyStatementDialog>());
        statement = visibleTopLevel<PartyStatementDialog>();
        QTRY_VERIFY(statement->loaded());
        // A party with no documents gets the empty text instead of rows.
        QVERIFY(statement->isEmptyTextShown());
        // Escape closes the statement as the close button does.
        QTest::keyClick(statement, Qt::Key_Escape);
        QTRY_VERIFY(!visibleTopLevel<PartyStatementDialog>());

        // Many documents: a screenful first, more as the list is scrolled.
        onLedger(*shop.app, [bina](LedgerRepository& r) {
            r.inTransaction([&] {
                for (int i = 0; i < 300; ++i)
                    r.insertInvoice(Shop::makeInvoice(QStringLiteral("B-%1").arg(i), bina, 10, 10,
                                                      QDateTime(QDate(2024, 1, 1), QTime(9, 0)).addSecs(i * 60)));
            });
        });
        test::awaitTask(shop.app->reloadAll());
        settle();
        QTest::mouseClick(page.card(shop, "Bina")->findChild<ElidedLabel*>(QStringLiteral("partyTitle")), Qt::LeftButton);
        QTRY_VERIFY(visibleTopLevel<PartyStatementDialog>());
        statement = visibleTopLevel<PartyStatementDialog>();
        QTRY_VERIFY(statement->loaded());
        // All 300 documents are loaded, but only one step of rows is built at first.
        QCOMPARE(statement->documentCount(), 300);
        QTRY_VERIFY(statement->builtRowCount() >= PartyStatementDialog::kRowsPerStep);
        QVERIFY(statement->builtRowCount() < 300);
        const int before = statement->builtRowCount();
        QScrollBar* bar = statement->findChild<QScrollArea*>(QStringLiteral("statementScroll"))->verticalScrollBar();
        QTRY_VERIFY(bar->maximum() > 0);  // the first rows are laid out
        bar->setValue(bar->maximum());
        // Scrolling to the bottom builds more rows.
        QTRY_VERIFY(statement->builtRowCount() > before);
        QTest::mouseClick(statement->findChild<QPushButton*>(QStringLiteral("closeStatement")), Qt::LeftButton);
        // Deleted, not just hidden: only the ended await deletes it, so the page keeps no
        // suspended task behind.
        QTRY_VERIFY(!page.screen->findChild<PartyStatementDialog*>());
    }

    void realShellAddSettleCopyReminderAndBillParty() {
        Shop shop;
        BusinessProfile profile = shop.app->profile();
        profile.name = "Quillet Stores";
        profile.upiId = "quillet@upi";
        // Onboarding is completed with the business name and UPI id that the reminder later
        // quotes.
        test::awaitTask(shop.app->completeOnboarding(profile, false));
        Messages messages;
        OneFileDialogs files;
        PlatformServices services;
        services.messages = &messages;
        services.fileDialogs = &files;
        services.dataFolder = shop.dir.path();
        ShellParts parts;
        parts.messages = &messages;
        // Only the bill and parties pages are built; every other index gets no page.
        parts.makePage = [&services](int index, AppState& state, ShellNavigator& navigator) -> QWidget* {
            if (index == kBillPage) return new BillScreen(state, services, [] {});
            if (index == kPartiesPage)
                return new PartiesScreen(state, services, [&navigator] { navigator.switchTab(kBillPage); });
            return nullptr;
        };
        RootApp root(*shop.app, parts);
        root.resize(1200, 800);
        root.show();
        QVERIFY(QTest::qWaitForWindowExposed(&root));
        HomeShell* shell = root.shell();
        QVERIFY(shell);
        shell->switchTab(kPartiesPage);
        auto* page = qobject_cast<PartiesScreen*>(shell->page(kPartiesPage));
        QVERIFY(page);
        QVERIFY(page->cards().isEmpty());
        settle();

        // Add a customer through the form.
        QTest::mouseClick(page->findChild<QPushButton*>(QStringLiteral("addParty")), Qt::LeftButton);
        QTRY_VERIFY(visibleTopLevel<PartyFormDialog>());
        auto* form = visibleTopLevel<PartyFormDialog>();
        QTest::keyClicks(form->findChild<QLineEdit*>(QStringLiteral("partyName")), "Asha");
        QTest::keyClicks(form->findChild<QLineEdit*>(QStringLiteral("partyCompany")), "Asha Traders");
        QTest::keyClicks(form->findChild<QLineEdit*>(QStringLiteral("partyPhone")), "98300 12345");
        QTest::mouseClick(form->findChild<QPushButton*>(QStringLiteral("saveParty")), Qt::LeftButton);
        QTRY_VERIFY(shop.named("Asha"));
        const Party asha = *shop.named("Asha");
        shop.bill("INV-1001", asha, 500, 0, QDateTime(QDate(2025, 3, 5), QTime(10, 0)));
        // The card refreshes after a reload, so the check waits for it.
        QTRY_COMPARE(page->cardFor(*asha.id)->findChild<QLabel*>(QStringLiteral("partyBalanceWord"))->text(), QStringLiteral("Due"));

        // Settle 200 of the 500 in cash.
        QTest::mouseClick(page->cardFor(*asha.id)->button(PartyCardAction::recordPayment), Qt::LeftButton);
        QTRY_VERIFY(visibleTopLevel<PartySettlementDialog>());
        auto* settlement = visibleTopLevel<PartySettlementDialog>();
        QCOMPARE(settlement->windowTitle(), QStringLiteral("Record Payment \u2022 Asha"));
        // For a positive balance the dialog starts with money coming in, the full 500 as "500.00",
        // and the first method.
        QCOMPARE(settlement->direction(), QStringLiteral("in"));
        auto* settlementAmount = settlement->findChild<QLineEdit*>(QStringLiteral("settlementAmount"));
        QCOMPARE(settlementAmount->text(), QStringLiteral("500.00"));
        QCOMPARE(settlement->method(), QStringLiteral("upi"));
        QCOMPARE(settlement->findChild<QComboBox*>(QStringLiteral("settlementMethod"))->itemText(0), QStringLiteral("UPI / QR"));
        settlementAmount->selectAll();
        QTest::keyClicks(settlementAmount, "200");
        // Index 1 follows the order of settlementMethods(), so this picks cash.
        settlement->findChild<QComboBox*>(QStringLiteral("settlementMethod"))->setCurrentIndex(1);
        QTest::mouseClick(settlement->findChild<QPushButton*>(QStringLiteral("saveSettlement")), Qt::LeftButton);
        // 500 - 200 = 300.
        QTRY_COMPARE(shop.party(*asha.id).balance, 300.0);
        QTRY_COMPARE(page->cardFor(*asha.id)->findChild<QLabel*>(QStringLiteral("partyBalance"))->text(), QStringLiteral("₹300.00"));

        // Copy the reminder: the system clipboard holds it, the message bar says so.
        QGuiApplication::clipboard()->clear();
        QTest::mouseClick(page->cardFor(*asha.id)->button(PartyCardAction::copyReminder), Qt::LeftButton);
        // The UPI id is set, so the reminder has three lines.
        QCOMPARE(QGuiApplication::clipboard()->text(),
                 QStringLiteral("Hello Asha, friendly reminder from Quillet Stores: your pending invoice balance is "
                                "₹300.00.\nUPI ID: quillet@upi\nThank you!"));
        QCOMPARE(messages.texts.last(), QStringLiteral("Polite payment reminder copied! Paste in WhatsApp or SMS."));

        // Bill Party: the bill page shows, with the party recognised from its label.
        QTest::mouseClick(page->cardFor(*asha.id)->button(PartyCardAction::bill), Qt::LeftButton);
        // The tab switch happens on the click itself, so no wait is needed; the bill screen then
        // fills in the party.
        QCOMPARE(shell->selectedTab(), int(kBillPage));
        auto* bill = qobject_cast<BillScreen*>(shell->page(kBillPage));
        // The customer field gets the company with the name in brackets, and the bill screen
        // resolves it to the same stored party.
        QTRY_COMPARE(bill->state().customerField().text(), QStringLiteral("Asha Traders (Asha)"));
        QCOMPARE(bill->state().phoneField().text(), QStringLiteral("98300 12345"));
        QVERIFY(bill->state().selectedParty());
        QCOMPARE(bill->state().selectedParty()->id, asha.id);
        QCOMPARE(bill->state().mode(), QStringLiteral("sale"));
    }

    void failedWritesAreReportedAndTheListKeepsItsData() {
        Shop shop;
        const Party asha = shop.addParty({.name = "Asha", .balance = 100});
        Page page(shop);
        page.show();
        // The ledger refuses every party change (as a full disk or a locked file would).
        onLedger(*shop.app, [](LedgerRepository& r) {
            // The triggers abort every update and delete on parties, with a message the checks
            // below look for.
            for (const char* sql : {"CREATE TRIGGER t1 BEFORE UPDATE ON parties BEGIN SELECT RAISE(ABORT, 'parties are locked'); END",
                                    "CREATE TRIGGER t2 BEFORE DELETE ON parties BEGIN SELECT RAISE(ABORT, 'parties are locked'); END"})
                LedgerStatement::run(r.database(), QString::fromLatin1(sql));
        });

        QTest::mouseClick(page.card(shop, "Asha")->button(PartyCardAction::edit), Qt::LeftButton);
        QTRY_VERIFY(visibleTopLevel<PartyFormDialog>());
        visibleTopLevel<PartyFormDialog>()->findChild<QLineEdit*>(QStringLiteral("partyPhone"))->setText("1111");
        QTest::mouseClick(visibleTopLevel<PartyFormDialog>()->findChild<QPushButton*>(QStringLiteral("saveParty")), Qt::LeftButton);
        // Each refused write shows exactly one message.
        QTRY_COMPARE(page.messages.texts.size(), 1);

        QTest::mouseClick(page.card(shop, "Asha")->button(PartyCardAction::recordPayment), Qt::LeftButton);
        QTRY_VERIFY(visibleTopLevel<PartySettlementDialog>());
        // Saving with the pre-filled amount also fails.
        QTest::mouseClick(visibleTopLevel<PartySettlementDialog>()->findChild<QPushButton*>(QStringLiteral("saveSettlement")), Qt::LeftButton);
        QTRY_COMPARE(page.messages.texts.size(), 2);

        QTest::mouseClick(page.card(shop, "Asha")->button(PartyCardAction::remove), Qt::LeftButton);
        QTRY_VERIFY(visibleTopLevel<QDialog>());
        QTest::mouseClick(buttonNamed(visibleTopLevel<QDialog>(), "Delete"), Qt::LeftButton);
        QTRY_COMPARE(page.messages.texts.size(), 3);

        for (int i = 0; i < 3; ++i) {
            // Each message carries the ledger's error text and has the error tone.
            QVERIFY2(page.messages.texts[i].contains("parties are locked"), qPrintable(page.messages.texts[i]));
            QCOMPARE(page.messages.tones[i], MessageSink::Tone::error);
        }
        QCOMPARE(shop.party(*asha.id).balance, 100.0);
        QCOMPARE(page.card(shop, "Asha")->findChild<QLabel*>(QStringLiteral("partyBalance"))->text(), QStringLiteral("₹100.00"));
        // The party has no phone, so a subtitle still ending in "-" shows the refused "1111" never
        // reached the card.
        QVERIFY(page.card(shop, "Asha")->findChild<ElidedLabel*>(QStringLiteral("partySubtitle"))->fullText().endsWith("-"));
    }

    // A balance paid off in odd instalments through the settlement dialog, a fraction of a paisa
    // typed into it, and a residue that a file already holds: each card shows "Settled" with no
    // payment or reminder button, and the ledger holds exactly 0.
    void balancesPaidOffToThePaisaShowSettled() {
        Shop shop;
        const Party asha = shop.addParty({.name = "Asha"});
        const Party mira = shop.addParty({.name = "Mira"});
        const Party ravi = shop.addParty({.name = "Ravi"});
        shop.bill("INV-1", asha, 380, 0, QDateTime(QDate(2025, 3, 5), QTime(10, 0)));
        shop.bill("INV-2", mira, 100, 0, QDateTime(QDate(2025, 3, 5), QTime(11, 0)));
        Page page(shop);
        page.show();

        // Reads the balance column directly from the ledger, past the app state. It stays -1 if no
        // row is found.
        auto stored = [&shop](qint64 id) {
            double balance = -1;
            onLedger(*shop.app, [id, &balance](LedgerRepository& r) {
                LedgerStatement st(r.database(), QStringLiteral("SELECT balance FROM parties WHERE id = ?"));
                st.bind(id).exec();
                if (st.next()) balance = st.value(0).toDouble();
            });
            return balance;
        };
        // Types an amount into the payment dialog and saves it. It waits until the stored balance
        // changes and the dialog has closed.
        auto settleTyped = [&](const Party& party, const QString& typed) {
            const double before = shop.party(*party.id).balance;
            QTest::mouseClick(page.card(shop, party.name)->button(PartyCardAction::recordPayment), Qt::LeftButton);
            QTRY_VERIFY(visibleTopLevel<PartySettlementDialog>());
            auto* dialog = visibleTopLevel<PartySettlementDialog>();
            dialog->findChild<QLineEdit*>(QStringLiteral("settlementAmount"))->selectAll();
            QTest::keyClicks(dialog->findChild<QLineEdit*>(QStringLiteral("settlementAmount")), typed);
            QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("saveSettlement")), Qt::LeftButton);
            QTRY_VERIFY(shop.party(*party.id).balance != before);
            QTRY_VERIFY(!visibleTopLevel<PartySettlementDialog>());
        };
        auto checkSettled = [&](const Party& party) {
            PartyCard* card = page.card(shop, party.name);
            QTRY_COMPARE(card->findChild<QLabel*>(QStringLiteral("partyBalanceWord"))->text(), QStringLiteral("Settled"));
            QCOMPARE(card->findChild<QLabel*>(QStringLiteral("partyBalance"))->text(), QStringLiteral("₹0.00"));
            QVERIFY(!card->button(PartyCardAction::recordPayment)->isVisible());
            QVERIFY(!card->button(PartyCardAction::copyReminder)->isVisible());
            QVERIFY(shop.party(*party.id).balance == 0.0);  // exactly: QCOMPARE takes 1e-14 for 0
        };

        // The helpers' checks end only themselves: stop here once one failed.
        for (const char* part : {"190.01", "100.33", "89.66"}) {
            // The three parts add up to 380.00 in decimal; the ledger must end at exactly 0, not a
            // binary remainder.
            settleTyped(asha, QString::fromLatin1(part));
            if (QTest::currentTestFailed()) return;
        }
        checkSettled(asha);
        if (QTest::currentTestFailed()) return;
        QVERIFY(stored(*asha.id) == 0.0);

        settleTyped(mira, QStringLiteral("99.995"));  // read as 100.00
        if (QTest::currentTestFailed()) return;
        checkSettled(mira);
        if (QTest::currentTestFailed()) return;
        QVERIFY(stored(*mira.id) == 0.0);
        double paid = 0;
        onLedger(*shop.app, [&paid](LedgerRepository& r) {
            LedgerStatement st(r.database(), QStringLiteral("SELECT amount FROM payments ORDER BY id DESC LIMIT 1"));
            st.exec();
            if (st.next()) paid = st.value(0).toDouble();
        });
        // The payment row holds the rounded 100, not the 99.995 typed.
        QVERIFY(paid == 100.0);

        // A file written before balances were kept to the paisa.
        onLedger(*shop.app, [id = *ravi.id](LedgerRepository& r) {
            LedgerStatement st(r.database(), QStringLiteral("UPDATE parties SET balance = ? WHERE id = ?"));
            // The subtraction is done in double, as the instalments above would be, and the result
            // is stored as it comes out.
            st.bind(380 - 190.01 - 100.33 - 89.66).bind(id).exec();
        });
        test::awaitTask(shop.app->reloadAll());
        // Once the balance is read back through a reload, the app state holds exactly 0 and the
        // card reads "Settled".
        checkSettled(ravi);
        // Nobody owes anything: the residue is no receivable on the dashboard either.
        QVERIFY(shop.app->dashboard().receivables == 0.0);
    }

    // A replaced ledger (a restore, a received sync) cancels an open edit form and settlement:
    // the id they hold may now name another party.
    void openFormsAreCancelledWhenTheLedgerIsReplaced() {
        Shop shop;
        const Party asha = shop.addParty({.name = "Asha", .phone = "2222", .balance = 100});
        Page page(shop);
        page.show();

        QTest::mouseClick(page.card(shop, "Asha")->button(PartyCardAction::edit), Qt::LeftButton);
        QTRY_VERIFY(visibleTopLevel<PartyFormDialog>());
        visibleTopLevel<PartyFormDialog>()->findChild<QLineEdit*>(QStringLiteral("partyPhone"))->setText("1111");
        // Exactly one record dialog is open, so one is cancelled.
        QCOMPARE(cancelRecordDialogs(), 1);
        QTRY_VERIFY(!visibleTopLevel<PartyFormDialog>());
        settle();  // the form's coroutine resumes and lets the page open the next dialog

        QTest::mouseClick(page.card(shop, "Asha")->button(PartyCardAction::recordPayment), Qt::LeftButton);
        QTRY_VERIFY(visibleTopLevel<PartySettlementDialog>());
        QCOMPARE(cancelRecordDialogs(), 1);
        QTRY_VERIFY(!visibleTopLevel<PartySettlementDialog>());

        settle();
        QCOMPARE(shop.party(*asha.id).phone, QStringLiteral("2222"));
        QCOMPARE(shop.party(*asha.id).balance, 100.0);
        // The phone and balance are unchanged, and a cancel shows no message.
        QVERIFY(page.messages.texts.isEmpty());
    }

    // The letter badge of a party without a logo stays readable on the card in both themes,
    // also after the theme changes while the page shows.
    void letterBadgesStandOutInBothThemes() {
        Shop shop;
        shop.addParty({.name = "Asha", .phone = "2222"});
        Page page(shop);
        page.show();
        // Dark, light, then dark again, so a change in each direction is checked while the page
        // stays open.
        for (const bool dark : {true, false, true}) {
            const Theme& theme = dark ? darkTheme() : lightTheme();
            applyTheme(*qApp, theme);
            settle();
            const double contrast = test::strongestContrast(page.card(shop, "Asha")->findChild<QLabel*>(QStringLiteral("partyPicture"))->grab().toImage(), theme.surface);
            // The strongest contrast between the badge picture and the theme's surface colour must
            // be at least 3.
            QVERIFY2(contrast >= 3.0, qPrintable(QStringLiteral("%1: %2").arg(dark ? "dark" : "light").arg(contrast)));
        }
        applyTheme(*qApp, lightTheme());
    }

    void picturesInBothThemesWidthsAndLanguages() {
        Shop shop;
        shop.addParty({.name = "Asha", .company = "Asha Traders", .phone = "98300 12345", .balance = 1250.5});
        shop.addParty({.name = "Bina Devi", .phone = "90000 22222"});
        shop.addParty({.name = "Ravi", .company = "Ganesh Flour Mill", .type = "supplier", .balance = -4200});
        // A 120-character name and a 300-character company check cutting in every language and
        // width.
        shop.addParty({.name = QString(120, QLatin1Char('M')), .company = QString(300, QLatin1Char('W'))});
        const Party asha = *shop.named("Asha");
        shop.bill("INV-1001", asha, 1250.5, 0, QDateTime(QDate(2025, 3, 5), QTime(10, 0)));
        Page page(shop);
        page.show();
        // 3 languages × 2 themes × 2 widths give 12 page pictures, plus the form, settlement and
        // statement dialogs for each language and theme.
        for (const char* lang : {"en", "bn", "hi"}) {
            test::awaitTask(shop.app->setUiLanguage(QString::fromLatin1(lang)));
            for (bool dark : {false, true}) {
                applyTheme(*qApp, dark ? darkTheme() : lightTheme());
                settle();
                for (int width : {1000, 400}) {
                    page.screen->resize(width, 720);
                    settle();
                    const QString stem = shotsFolder() + QStringLiteral("/page_%1_%2_%3").arg(lang).arg(dark ? "dark" : "light").arg(width);
                    QVERIFY(page.screen->grab().toImage().save(stem + ".png"));
                    // At each width the page must not scroll sideways.
                    QCOMPARE(page.screen->findChild<QScrollArea*>(QStringLiteral("partiesScroll"))->horizontalScrollBar()->maximum(), 0);
                }
                const QString tag = QStringLiteral("%1_%2").arg(lang).arg(dark ? "dark" : "light");
                // The form is built directly for its picture.
                PartyFormDialog form(page.screen.get(), "Asha", draftForParty(asha), shop.app->translator(), nullptr, {},
                                     nullptr);
                form.show();
                settle();
                QVERIFY(form.grab().toImage().save(shotsFolder() + "/form_" + tag + ".png"));
                PartySettlementDialog settlement(*shop.named("Ravi"), shop.app->translator(), page.screen.get());
                settlement.show();
                settle();
                QVERIFY(settlement.grab().toImage().save(shotsFolder() + "/settlement_" + tag + ".png"));
                PartyStatementDialog statement("Asha", page.screen.get());
                // The statement gets its documents directly from fetchPartyInvoices rather than
                // through the page.
                statement.setDocuments(test::awaitTask(shop.app->fetchPartyInvoices(*asha.id)), *shop.app);
                statement.show();
                settle();
                QVERIFY(statement.grab().toImage().save(shotsFolder() + "/statement_" + tag + ".png"));
            }
        }
    }
};

QTEST_MAIN(TestPartiesScreen)
#include "test_parties_screen.moc"
