// The inventory page: its search and dialog rules, the save, nudge and delete flow against a real
// ledger, and the real view driven with QTest.

#include "support/settle_layouts.h"
#include "app/core/shell/dialog_overlay.h"
#include "app/backoffice/inventory/inventory_item_card.h"
#include "app/backoffice/inventory/inventory_item_dialog.h"
#include "app/backoffice/inventory/inventory_rules.h"
#include "app/backoffice/inventory/inventory_screen.h"
#include "app/backoffice/inventory/inventory_screen_state.h"
#include "app/core/shell/app_fonts.h"
#include "app/core/shell/image_picker_tile.h"
#include "app/core/shell/platform_services.h"
#include "app/core/shell/theme.h"
#include "app/core/shell/toggle_switch.h"
#include "app/core/state/app_state.h"
#include "support/await_task.h"
#include "support/contrast.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <cmath>
#include <memory>
#include <optional>

using namespace quillet;

namespace {

// Keeps every message text the page sends and drops its tone, so a test can check afterwards that
// nothing was reported (texts stays empty).
class NoMessages : public MessageSink {
public:
    void showMessage(const QString& text, Tone) override { texts.append(text); }
    QStringList texts;
};

// openFile hands back whatever answer holds, ignoring the parent, title and filter, so an unset
// answer behaves like a cancelled dialog; saveBytes always reports a cancel.
class OneFileDialogs : public FileDialogs {
public:
    QCoro::Task<std::optional<QString>> openFile(QWidget*, QString, FileFilter) override { co_return answer; }
    QCoro::Task<std::optional<QString>> saveBytes(QWidget*, QString, QString, QByteArray) override {
        co_return std::nullopt;
    }
    // Set before the click that opens the picker, so the dialog's upload receives this path.
    std::optional<QString> answer;
};

// Only the name and the three code fields are set; every other field keeps Item's defaults, which
// is enough for the filter and rule checks that need no ledger.
Item made(const QString& name, const QString& sku = {}, const QString& hsn = {}, const QString& barcode = {}) {
    Item item;
    item.name = name;
    item.sku = sku;
    item.hsnSac = hsn;
    item.barcode = barcode;
    return item;
}

// A real AppState stored in its own temporary folder, so each test works on a separate on-disk
// ledger.
struct Ledger {
    // Blocks until initialize finishes, so callers can read items at once. dir is declared before
    // app, so its path exists when app is built, and app is destroyed before the folder is
    // removed.
    Ledger() : app(std::make_unique<AppState>(dir.path())) { test::awaitTask(app->initialize()); }
    // Linear scan by exact name, returning a copy of the first match or nullopt. The copy is a
    // snapshot, so callers look again after each settle rather than keep an old result.
    std::optional<Item> find(const QString& name) const {
        for (const Item& item : app->items())
            if (item.name == name) return item;
        return std::nullopt;
    }
    // A stocked "Basmati Rice" at 120 and a service "Repair", saved through the page's own state.
    void addRiceAndRepair(const QString& stock, const QString& hsn) {
        // A separate page state on the same AppState, so both items pass through the same
        // draft-to-item rules the page uses.
        InventoryScreenState seed(*app);
        // Starts from the defaults of a new item: unit "pcs", tax "5", stock "10".
        ItemDraft rice = draftForItem(std::nullopt);
        rice.name = "Basmati Rice";
        rice.hsnSac = hsn;
        rice.stock = stock;
        rice.salePrice = "120";
        test::awaitTask(seed.saveDraft(rice, std::nullopt));
        // Copied from the rice draft, so it keeps the price "120" and the stock text; as a service
        // its stock is stored as 0 all the same.
        ItemDraft repair = rice;
        repair.name = "Repair";
        repair.hsnSac = "";
        repair.isService = true;
        test::awaitTask(seed.saveDraft(repair, std::nullopt));
        // Waits for both writes to land, so the screen built next sees two items.
        test::awaitTask(app->settled());
    }
    // Must stay declared above app: members are built in declaration order and destroyed in
    // reverse.
    QTemporaryDir dir;
    std::unique_ptr<AppState> app;
};

// What the inventory page is given: no message sink of note, a file dialog with one answer.
struct PageServices {
    // services points at this object's own members, so it must outlive any screen given services;
    // a copy would still point at the source's members.
    explicit PageServices(const Ledger& ledger) {
        services.messages = &messages;
        services.fileDialogs = &files;
        // The ledger's folder serves as the data folder, which is where uploaded pictures are
        // copied.
        services.dataFolder = ledger.dir.path();
    }
    NoMessages messages;
    OneFileDialogs files;
    PlatformServices services;
};

// Returns the first open dialog of type T, or nullptr. With T = QDialog it matches any open
// dialog. Dialogs open after the click returns, so callers wrap it in QTRY_VERIFY.
template <typename T>
T* visibleTopLevel() {
    for (QDialog* w : openDialogs())
        if (auto* d = qobject_cast<T*>(w)) return d;
    return nullptr;
}

// First descendant push button whose text matches exactly, or nullptr. Button texts come from the
// translator, so callers pass translated text.
QPushButton* buttonNamed(QWidget* parent, const QString& text) {
    for (QPushButton* b : parent->findChildren<QPushButton*>())
        if (b->text() == text) return b;
    return nullptr;
}

}  // namespace

class TestInventory : public QObject {
    Q_OBJECT

private slots:
    // Runs once before all slots. Tests that switch to the dark theme put the light one back
    // before they end.
    void initTestCase() {
        registerAppFonts();
        applyTheme(*qApp, lightTheme());
    }

    // Only rice carries barcode 890123, so that row shows the barcode is not searched; Repair's
    // HSN 9987 appears in no row. Listed names keep the input order.
    void searchMatchesNameSkuAndHsnButNotBarcode_data() {
        QTest::addColumn<QString>("search");
        QTest::addColumn<QStringList>("listed");
        QTest::newRow("empty lists all") << "" << QStringList{"Basmati Rice", "Repair", "Soap"};
        // Trimmed and compared without case, so "  RICE " finds "Basmati Rice", and "sp-9" finds
        // SKU "SP-9".
        QTest::newRow("name ignoring case, trimmed") << "  RICE " << QStringList{"Basmati Rice"};
        QTest::newRow("sku") << "sp-9" << QStringList{"Soap"};
        QTest::newRow("hsn code") << "1006" << QStringList{"Basmati Rice"};
        QTest::newRow("barcode alone finds nothing") << "890123" << QStringList{};
        QTest::newRow("no match") << "zzz" << QStringList{};
    }
    void searchMatchesNameSkuAndHsnButNotBarcode() {
        QFETCH(QString, search);
        QFETCH(QStringList, listed);
        const QList<Item> items{made("Basmati Rice", "BR-1", "1006", "890123"), made("Repair", "", "9987"),
                                made("Soap", "SP-9", "", "890124")};
        QStringList names;
        for (const Item& item : filterItems(items, search)) names.append(item.name);
        QCOMPARE(names, listed);
    }

    // Whole values keep a ".0" (120 gives "120.0") and large values stay in plain digits
    // (15000000.25, not an exponent form).
    void numberTextIsPlainDecimal_data() {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("whole") << 120.0 << "120.0";
        QTest::newRow("fraction") << 12.5 << "12.5";
        QTest::newRow("tenth") << 0.1 << "0.1";
        QTest::newRow("negative") << -1.0 << "-1.0";
        QTest::newRow("a lakh") << 100000.0 << "100000.0";
        QTest::newRow("a crore and a half") << 15000000.25 << "15000000.25";
        QTest::newRow("tiny") << 0.0001 << "0.0001";
        QTest::newRow("zero") << 0.0 << "0.0";
    }
    void numberTextIsPlainDecimal() {
        QFETCH(double, value);
        QFETCH(QString, text);
        QCOMPARE(itemNumberText(value), text);
        // The text reads back as the same number.
        QCOMPARE(text.toDouble(), value);
    }

    // A new draft starts with unit "pcs", tax "5", stock "10" and an empty price.
    void dialogTextsAndTheItemBuiltFromThem() {

        const ItemDraft fresh = draftForItem(std::nullopt);
        QCOMPARE(fresh.unit, QStringLiteral("pcs"));
        QCOMPARE(fresh.taxRate, QStringLiteral("5"));
        QCOMPARE(fresh.stock, QStringLiteral("10"));
        QVERIFY(fresh.salePrice.isEmpty());

        // Emptied tax and unit, an unreadable price: 0, "pcs", 0; a service stores no stock.
        ItemDraft draft = fresh;
        draft.name = "  Repair ";
        // The trimmed SKU is what ends up in the item's barcode, as the check on barcode "ABC1"
        // shows.
        draft.sku = " ABC1 ";
        draft.taxRate = "";
        draft.unit = "  ";
        draft.salePrice = "nan";
        draft.isService = true;
        // No existing item is passed, so the built item has no id until the ledger assigns one.
        const Item item = itemFromDraft(draft, std::nullopt, clock::now());
        QCOMPARE(item.name, QStringLiteral("Repair"));
        QCOMPARE(item.barcode, QStringLiteral("ABC1"));
        QCOMPARE(item.taxRate, 0.0);
        QCOMPARE(item.unit, QStringLiteral("pcs"));
        QCOMPARE(item.salePrice, 0.0);
        QCOMPARE(item.stockQty, 0.0);
        // The alert level comes from the draft's default, 5.
        QCOMPARE(item.lowStockAlert, 5.0);
        QVERIFY(!item.id);

        // Stock 5 counts as low while 5.5 does not, so the limit is inclusive; a service is not
        // reported low even at negative stock.
        Item low = made("Oil");
        low.stockQty = 5;
        QVERIFY(isLowStock(low));
        low.stockQty = 5.5;
        QVERIFY(!isLowStock(low));
        low.stockQty = -3;
        low.isService = true;
        QVERIFY(!isLowStock(low));
        // Tax 0 comes from Item's default; the parts are joined with a bullet and the HSN is shown
        // when set.
        QCOMPARE(itemSummaryLine(made("Rice", "", "1006"), "Sale Price", "₹1.00"),
                 QStringLiteral("Sale Price: ₹1.00 \u2022 Tax 0% \u2022 HSN 1006"));
    }

    void saveNudgeAndDeleteThroughTheLedger() {
        Ledger ledger;
        InventoryScreenState state(*ledger.app);

        ItemDraft draft = draftForItem(std::nullopt);
        draft.name = "Sugar";
        draft.sku = "ABC1";
        draft.salePrice = "42.5";
        draft.stock = "0";
        // Passing nullopt as the existing item adds a new item; settled waits for the write before
        // find reads it.
        test::awaitTask(state.saveDraft(draft, std::nullopt));
        test::awaitTask(ledger.app->settled());
        std::optional<Item> sugar = ledger.find("Sugar");
        QVERIFY(sugar && sugar->id);
        QCOMPARE(sugar->barcode, QStringLiteral("ABC1"));
        QCOMPARE(sugar->salePrice, 42.5);
        // Tax 5.0 comes from the draft's default "5".
        QCOMPARE(sugar->taxRate, 5.0);

        // Editing: a new SKU leaves the barcode, the purchase price and the alert level alone.
        Item withCost = *sugar;
        withCost.purchasePrice = 30;
        withCost.lowStockAlert = 2;
        // Purchase price and alert level are set directly through the ledger, so the following
        // draft edit has to carry them over from the existing item.
        test::awaitTask(ledger.app->saveItem(withCost));
        test::awaitTask(ledger.app->settled());
        sugar = ledger.find("Sugar");
        ItemDraft edit = draftForItem(sugar);
        // The stored 42.5 reads back into the draft as "42.5".
        QCOMPARE(edit.salePrice, QStringLiteral("42.5"));
        edit.sku = "XYZ9";
        // Passing the existing item makes this an update, so the count stays at 1.
        test::awaitTask(state.saveDraft(edit, sugar));
        test::awaitTask(ledger.app->settled());
        QCOMPARE(ledger.app->items().size(), 1);
        sugar = ledger.find("Sugar");
        QCOMPARE(sugar->sku, QStringLiteral("XYZ9"));
        QCOMPARE(sugar->barcode, QStringLiteral("ABC1"));
        QCOMPARE(sugar->purchasePrice, 30.0);
        QCOMPARE(sugar->lowStockAlert, 2.0);

        // Stock has no lower limit.
        test::awaitTask(state.nudgeStock(*sugar->id, -1));
        test::awaitTask(ledger.app->settled());
        QCOMPARE(ledger.find("Sugar")->stockQty, -1.0);
        test::awaitTask(state.nudgeStock(*sugar->id, 1));
        test::awaitTask(ledger.app->settled());
        test::awaitTask(state.nudgeStock(*sugar->id, 1));
        test::awaitTask(ledger.app->settled());
        QCOMPARE(ledger.find("Sugar")->stockQty, 1.0);

        test::awaitTask(state.deleteItem(*sugar->id));
        test::awaitTask(ledger.app->settled());
        QVERIFY(!ledger.find("Sugar"));
    }

    // Hostile numbers typed into the item dialog's price, tax and stock: each is read or refused
    // (then the field's default 0 applies) as a whole, and the ledger stores nothing unbounded.
    void hostileTypedNumbersInTheItemDialog_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<double>("stored");
        // 1e307 and 1e10 are refused and fall back to 0, as is NaN; "-0" is stored as +0; 1e5 is
        // accepted in all three fields, tax included.
        QTest::newRow("1e307") << "1e307" << 0.0;
        QTest::newRow("-1e307") << "-1e307" << 0.0;
        QTest::newRow("1e10") << "1e10" << 0.0;
        QTest::newRow("-0") << "-0" << 0.0;
        QTest::newRow("NaN") << "NaN" << 0.0;
        QTest::newRow("1e5") << "1e5" << 100000.0;
    }
    void hostileTypedNumbersInTheItemDialog() {
        QFETCH(QString, typed);
        QFETCH(double, stored);
        Ledger ledger;
        InventoryScreenState state(*ledger.app);
        ItemDraft draft = draftForItem(std::nullopt);
        draft.name = "Widget";
        draft.salePrice = typed;
        draft.taxRate = typed;
        draft.stock = typed;
        test::awaitTask(state.saveDraft(draft, std::nullopt));
        test::awaitTask(ledger.app->settled());

        // Read back after a fresh start, as the next session would see it.
        ledger.app.reset();
        AppState again(ledger.dir.path());
        test::awaitTask(again.initialize());
        QCOMPARE(again.items().size(), 1);
        const Item item = again.items()[0];
        // A plain comparison treats -0 and 0 as equal, so signbit checks the sign separately.
        for (double value : {item.salePrice, item.taxRate, item.stockQty}) {
            QCOMPARE(value, stored);
            QVERIFY(!std::signbit(value));
        }
    }

    void viewSearchesNudgesAddsAndDeletes() {
        Ledger ledger;
        PageServices page(ledger);
        NoMessages& messages = page.messages;
        OneFileDialogs& files = page.files;

        // Stock 6 is one above the alert level 5, so one minus click makes the item low.
        ledger.addRiceAndRepair("6", "1006");

        InventoryScreen screen(*ledger.app, page.services);
        screen.resize(900, 700);
        screen.show();
        QVERIFY(QTest::qWaitForWindowExposed(&screen));
        // Cards are listed rice first, then Repair, which is why the service card is taken at
        // index 1.
        QCOMPARE(screen.cards().size(), 2);
        auto* addItem = screen.findChild<QPushButton*>(QStringLiteral("addItem"));
        // At full width the button shows the translated "add_item" text; at narrow width it
        // becomes "Add".
        QCOMPARE(addItem->text(), ledger.app->translator().translate("add_item"));

        // A service has no stock controls.
        InventoryItemCard* service = screen.cards().at(1);
        QCOMPARE(service->item().name, QStringLiteral("Repair"));
        // A service card has no plus button and no stock label; both come back null.
        QVERIFY(!service->plusButton() && !service->stockLabel());

        auto* inventorySearch = screen.findChild<QLineEdit*>(QStringLiteral("inventorySearch"));
        // The filter applies as each key is typed, so the count can be checked without waiting.
        QTest::keyClicks(inventorySearch, "1006");
        QCOMPARE(screen.cards().size(), 1);
        InventoryItemCard* card = screen.cards().first();
        QCOMPARE(card->stockLabel()->text(), QStringLiteral("6 pcs"));
        QVERIFY(!card->stockLabel()->styleSheet().contains(colors::red.name()));

        // -1: the ledger reloads, the card is updated in place, the search text stays, the stock
        // turns red.
        QTest::mouseClick(card->minusButton(), Qt::LeftButton);
        // The nudge goes through the ledger asynchronously, hence QTRY; once stock is 5 the label
        // matches the inclusive low-stock rule and turns red.
        QTRY_COMPARE(ledger.find("Basmati Rice")->stockQty, 5.0);
        QTRY_COMPARE(screen.cards().first()->stockLabel()->text(), QStringLiteral("5 pcs"));
        // The same card pointer proves the card was updated in place and not rebuilt.
        QCOMPARE(screen.cards(), QList<InventoryItemCard*>{card});
        QCOMPARE(inventorySearch->text(), QStringLiteral("1006"));
        QVERIFY(screen.cards().first()->stockLabel()->styleSheet().contains(colors::red.name()));

        // Screenshots go to the build folder; a failed save fails the test.
        QImage light = screen.grab().toImage();
        QVERIFY(light.save(QDir(QUILLET_BINARY_DIR).filePath("inventory_light.png")));
        // At 420 px the cards switch to their narrow form and the button label shortens.
        // settleLayouts lets the layout finish before the grab.
        screen.resize(420, 700);
        QTRY_VERIFY(screen.cards().first()->isNarrow());
        QCOMPARE(addItem->text(), QStringLiteral("Add"));
        test::settleLayouts();
        QVERIFY(screen.grab().toImage().save(QDir(QUILLET_BINARY_DIR).filePath("inventory_narrow.png")));
        screen.resize(900, 700);

        // Add through the dialog with a photo.
        inventorySearch->clear();
        QImage photo(40, 30, QImage::Format_RGB32);
        photo.fill(Qt::darkGreen);
        const QString picked = ledger.dir.filePath("pick.png");
        QVERIFY(photo.save(picked));
        // The picture must be saved and set as the answer before the dialog's upload asks for a
        // file.
        files.answer = picked;
        QTest::mouseClick(addItem, Qt::LeftButton);
        QTRY_VERIFY(visibleTopLevel<InventoryItemDialog>());
        auto* dialog = visibleTopLevel<InventoryItemDialog>();
        // The stock row is shown because a new draft is not a service.
        QVERIFY(dialog->findChild<QWidget*>(QStringLiteral("itemStockRow"))->isVisible());
        QTest::mouseClick(buttonNamed(dialog, ledger.app->translator().translate("save")), Qt::LeftButton);
        QVERIFY(dialog->isVisible());  // no name, no save
        QTest::keyClicks(dialog->findChild<QLineEdit*>(QStringLiteral("itemNameField")), "Sugar");
        QTest::keyClicks(dialog->findChild<QLineEdit*>(QStringLiteral("itemSkuField")), "ABC1");
        // The upload copies the picture into the media folder; QTRY waits until the tile's path
        // points at the copy.
        QTest::mouseClick(dialog->findChild<ImagePickerTile*>(QStringLiteral("imagePickerTile"))->findChild<QPushButton*>(QStringLiteral("uploadImage")), Qt::LeftButton);
        QTRY_VERIFY(dialog->findChild<ImagePickerTile*>(QStringLiteral("imagePickerTile"))->imagePath().contains("quillet_media"));
        QTest::mouseClick(buttonNamed(dialog, ledger.app->translator().translate("save")), Qt::LeftButton);
        QTRY_VERIFY(ledger.find("Sugar"));
        const Item sugar = *ledger.find("Sugar");
        QCOMPARE(sugar.barcode, QStringLiteral("ABC1"));
        // No stock was typed, so the draft's default 10 is stored.
        QCOMPARE(sugar.stockQty, 10.0);
        QVERIFY(QFileInfo::exists(sugar.imagePath));
        QTRY_COMPARE(screen.cards().size(), 3);
        InventoryItemCard* sugarCard = nullptr;
        // Looked up by name because the card order after adding is not asserted here.
        for (InventoryItemCard* c : screen.cards())
            if (c->item().name == "Sugar") sugarCard = c;
        QVERIFY(sugarCard && sugarCard->showsPhoto());

        // The theme switch must leave all three cards shown, the empty search, and the wide form
        // at 900 px.
        applyTheme(*qApp, darkTheme());
        QTRY_VERIFY(screen.cards().size() == 3 && screen.cards().first()->isVisible());
        QCOMPARE(inventorySearch->text(), QString());
        QVERIFY(!screen.cards().first()->isNarrow());
        test::settleLayouts();
        QImage dark = screen.grab().toImage();
        QVERIFY(dark.save(QDir(QUILLET_BINARY_DIR).filePath("inventory_dark.png")));
        applyTheme(*qApp, lightTheme());

        // Delete removes the item at once, without asking.
        QCoreApplication::processEvents();
        QVERIFY(screen.cards().contains(sugarCard));
        QTest::mouseClick(sugarCard->findChild<QToolButton*>(QStringLiteral("deleteItem")), Qt::LeftButton);
        // No confirmation dialog opens; the item goes straight to the ledger.
        QVERIFY(!visibleTopLevel<QDialog>());
        QTRY_VERIFY(!ledger.find("Sugar"));
        QTRY_COMPARE(screen.cards().size(), 2);
        // The whole run reported no message through the sink.
        QVERIFY(messages.texts.isEmpty());
    }

    // The item dialog shows the stock it was opened with; a sale that lands while it is open stays
    // counted unless the user types a stock of their own.
    void anEditKeepsStockThatMovedWhileTheDialogWasOpen() {
        Ledger ledger;
        PageServices page(ledger);
        ledger.addRiceAndRepair("12", "1006");
        // Rice's id is taken before the screen opens, for the sale made while the dialog is open.
        const qint64 rice = *ledger.find("Basmati Rice")->id;
        InventoryScreen screen(*ledger.app, page.services);
        screen.resize(900, 700);
        screen.show();
        QVERIFY(QTest::qWaitForWindowExposed(&screen));

        // Opens the first card's (rice's) edit dialog, records a sale of 2 through the ledger
        // while it is open, applies the given change, saves, and waits for the dialog to close.
        const auto editRice = [&](const std::function<void(InventoryItemDialog*)>& change) {
            QTRY_VERIFY(!screen.cards().isEmpty());
            QTest::mouseClick(screen.cards().first()->findChild<QToolButton*>(QStringLiteral("editItem")), Qt::LeftButton);
            QTRY_VERIFY(visibleTopLevel<InventoryItemDialog>());
            InventoryItemDialog* dialog = visibleTopLevel<InventoryItemDialog>();
            test::awaitTask(ledger.app->addStock(rice, -2));  // a sale made meanwhile
            change(dialog);
            QTest::mouseClick(buttonNamed(dialog, ledger.app->translator().translate("save")), Qt::LeftButton);
            QTRY_VERIFY(!visibleTopLevel<InventoryItemDialog>());
        };
        editRice([](InventoryItemDialog* d) {
            // The dialog shows the 12 it opened with; only the price changes, so the saved stock
            // is 12 - 2 = 10, not the 12 on screen.
            QCOMPARE(d->findChild<QLineEdit*>(QStringLiteral("itemStockField"))->text(), QStringLiteral("12.0"));
            d->findChild<QLineEdit*>(QStringLiteral("itemPriceField"))->setText("125");
        });
        QTRY_COMPARE(ledger.find("Basmati Rice")->salePrice, 125.0);
        QCOMPARE(ledger.find("Basmati Rice")->stockQty, 10.0);
        // Here the user types 30, which replaces the 8 left after the second sale.
        editRice([](InventoryItemDialog* d) { d->findChild<QLineEdit*>(QStringLiteral("itemStockField"))->setText("30"); });
        QTRY_COMPARE(ledger.find("Basmati Rice")->stockQty, 30.0);
    }

    // The card's badge and its action icons stand out from the card in both themes, and follow a
    // theme switch made while the page shows.
    void cardIconsStandOutInBothThemes() {
        Ledger ledger;
        // Default services with only the data folder set: no message sink and no file dialogs.
        PlatformServices services;
        services.dataFolder = ledger.dir.path();
        ledger.addRiceAndRepair("60", "");

        InventoryScreen screen(*ledger.app, services);
        screen.resize(900, 700);
        screen.show();
        QVERIFY(QTest::qWaitForWindowExposed(&screen));
        QCOMPARE(screen.cards().size(), 2);
        // Dark, light, dark again, so the switch is checked in both directions.
        for (const bool dark : {true, false, true}) {
            const Theme& theme = dark ? darkTheme() : lightTheme();
            applyTheme(*qApp, theme);
            QCoreApplication::sendPostedEvents();  // the page redraws its icons once the sweep is done
            for (InventoryItemCard* card : screen.cards()) {
                const QString where = card->item().name + (dark ? QStringLiteral(" dark: ") : QStringLiteral(" light: "));
                QList<QPair<QString, QWidget*>> parts{{"badge", card->findChild<QLabel*>(QStringLiteral("itemPicture"))},
                                                      {"edit", card->findChild<QToolButton*>(QStringLiteral("editItem"))},
                                                      {"delete", card->findChild<QToolButton*>(QStringLiteral("deleteItem"))}};
                // Only the stocked item has a minus button; the service card skips it.
                if (card->minusButton()) parts << QPair<QString, QWidget*>{"minus", card->minusButton()};
                for (const auto& [name, widget] : parts) {
                    // The strongest contrast between the widget's pixels and the theme's surface
                    // colour must reach 3; a failure names the card, the theme, the part and the
                    // measured value.
                    const double contrast = test::strongestContrast(widget->grab().toImage(), theme.surface);
                    QVERIFY2(contrast >= 3.0, qPrintable(where + name + QStringLiteral(" %1").arg(contrast)));
                }
            }
        }
        // Light is restored for the tests that follow.
        applyTheme(*qApp, lightTheme());
    }

    // A shop-sized catalogue: cards are built as they are scrolled to, updated in place by a
    // reload and by the search, and none are built while the page is hidden.
    void aLargeCatalogueBuildsCardsAsTheyScrollIntoView() {
        Ledger ledger;
        QList<Item> rows;
        // Names are zero-padded ("Product 000" to "Product 299"), so sorting by name follows the
        // index.
        for (int i = 0; i < 300; ++i) {
            Item item = made(QStringLiteral("Product %1").arg(i, 3, 10, QLatin1Char('0')));
            item.stockQty = 50;
            item.updatedAt = clock::now();
            rows.append(item);
        }
        Item huge = made(QString(2'000'000, QLatin1Char('W')));  // sorts after "Product …"
        huge.updatedAt = clock::now();
        rows.append(huge);
        // All 301 items are written in one import.
        test::awaitTask(ledger.app->importItems(rows));
        test::awaitTask(ledger.app->settled());
        NoMessages messages;
        PlatformServices services;
        services.messages = &messages;
        services.dataFolder = ledger.dir.path();

        // The screen sits in a layout inside a window, so resizing the window resizes the screen;
        // it is hidden before being added, so it starts hidden.
        QWidget window;
        window.resize(1360, 840);
        auto* column = new QVBoxLayout(&window);
        column->setContentsMargins(0, 0, 0, 0);
        auto* screen = new InventoryScreen(*ledger.app, services);
        screen->hide();
        column->addWidget(screen);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        // Hidden: a reload builds nothing.
        const qint64 firstId = *ledger.app->items().first().id;
        // Raises the first item's stock from 50 to 51 while hidden; the page must take the reload
        // without building any card.
        test::awaitTask(ledger.app->addStock(firstId, 1));
        test::awaitTask(ledger.app->settled());
        QVERIFY(screen->findChildren<InventoryItemCard*>().isEmpty());

        // Shown at 1360 px wide: one step of cards, in their wide form from the first frame.
        struct FirstPaint : QObject {
            std::optional<bool> narrow;
            // Records the narrow flag at the card's first paint only, and returns false so the
            // paint still happens.
            bool eventFilter(QObject* watched, QEvent* event) override {
                if (event->type() == QEvent::Paint && !narrow)
                    narrow = static_cast<InventoryItemCard*>(watched)->isNarrow();
                return false;
            }
        } firstPaint;
        screen->show();
        // Showing builds exactly one step of cards at once, with no waiting.
        QCOMPARE(screen->cards().size(), InventoryScreen::kCardsPerStep);
        // Installed right after show, before the first paint event is processed.
        screen->cards().first()->installEventFilter(&firstPaint);
        QTRY_VERIFY(firstPaint.narrow.has_value());
        QCOMPARE(*firstPaint.narrow, false);
        // 51 shows that the reload received while hidden is reflected in the built cards.
        QCOMPARE(screen->cards().first()->stockLabel()->text(), QStringLiteral("51 pcs"));
        const QList<InventoryItemCard*> firstCards = screen->cards();
        QCoreApplication::processEvents();  // the queued restyle of the first show rebuilds nothing
        QCOMPARE(screen->cards(), firstCards);

        // A reload updates the same cards.
        test::awaitTask(ledger.app->addStock(firstId, 1));
        test::awaitTask(ledger.app->settled());
        QCOMPARE(screen->cards(), firstCards);
        QCOMPARE(firstCards.first()->stockLabel()->text(), QStringLiteral("52 pcs"));

        // The search filters the built cards; cleared, it shows the same cards again.
        QTest::keyClicks(screen->findChild<QLineEdit*>(QStringLiteral("inventorySearch")), "product 01");
        QCOMPARE(screen->cards().size(), 10);
        QCOMPARE(screen->cards().first(), firstCards.at(10));
        screen->findChild<QLineEdit*>(QStringLiteral("inventorySearch"))->clear();
        QCOMPARE(screen->cards(), firstCards);

        // Scrolled to the end, the rest is built step by step; the megabyte name is shown cut.
        QTRY_VERIFY_WITH_TIMEOUT(([&] {
                                     screen->findChild<QScrollArea*>(QStringLiteral("inventoryScroll"))->verticalScrollBar()->setValue(
                                         screen->findChild<QScrollArea*>(QStringLiteral("inventoryScroll"))->verticalScrollBar()->maximum());
                                     return screen->cards().size() == 301;
                                 }()),
                                 quillet::test::kAwaitMs);
        // Cards built earlier stay at the front, unchanged.
        QCOMPARE(screen->cards().mid(0, firstCards.size()), firstCards);
        const QString shown = screen->cards().last()->findChild<QLabel*>(QStringLiteral("itemName"))->text();
        // The label shows 500 characters followed by an ellipsis (501 in all), while the ledger
        // keeps the full 2,000,000-character name.
        QCOMPARE(shown.size(), 501);
        QVERIFY(shown.endsWith(QChar(0x2026)));
        QCOMPARE(ledger.app->items().last().name.size(), 2'000'000);

        // Narrow: the form follows the width.
        window.resize(520, 840);
        QTRY_VERIFY(screen->cards().first()->isNarrow());
    }
};

QTEST_MAIN(TestInventory)
#include "test_inventory.moc"
