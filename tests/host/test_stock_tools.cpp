// The composition root's wiring, on a real app state: the bill screen's tools (the stock-in panel
// of mode "purchase" and the Voice toggle) and what the settings page hosts (the LAN sync card and
// the backup buttons).

#include "support/settle_layouts.h"
#include "app/app.h"
#include "app/backoffice/backup/backup_buttons.h"
#include "app/backoffice/sync/sync_card.h"
#include "app/billing/bill/bill_mode_bar.h"
#include "app/billing/bill/bill_screen.h"
#include "app/billing/bill/product_entry_card.h"
#include "app/billing/stock_in/stock_in_panel.h"
#include "app/billing/voice/voice_toggle.h"
#include "app/core/shell/app_fonts.h"
#include "app/core/shell/shell_navigator.h"
#include "app/core/shell/theme.h"

#include "billing/stock_in/stock_in_fixture.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <memory>

using namespace quillet;

namespace {

// Tests that installStockTools and applicationParts put the stock tools into the bill screen and
// the sync and backup parts into the settings page, each over a fixture state. The bill test shows
// the screen, switches between sale and purchase with the mode bar, checks that the stock-in panel
// appears and hides, and saves a screenshot of each mode through this helper, which creates the
// screens folder under the build directory first. The settings test builds the page straight from
// the parts' factory, with a navigator that only records tabs, and no shell or root.
QString shotPath(const QString& name) {
    QDir().mkpath(QStringLiteral(QUILLET_BINARY_DIR "/screens"));
    return QStringLiteral(QUILLET_BINARY_DIR "/screens/") + name;
}

// Records the requested tab and reports it back without switching anything, so makePage can be
// called without a shell.
class StayingNavigator : public ShellNavigator {
public:
    void switchTab(int index) override { tab = index; }
    int selectedTab() const override { return tab; }
    int tab = 0;
};

}  // namespace

class TestStockTools : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        // Program fonts and the light theme are set once, so the saved screenshots use the
        // program's look.
        registerAppFonts();
        applyTheme(*qApp, lightTheme());
    }

    void installsIntoTheBillScreen() {
        StockFixture f;
        f.addItem(QStringLiteral("Sugar"), 40, 45, 5, QStringLiteral("kg"));
        ScriptedFileDialogs dialogs;
        PlatformServices services;
        services.fileDialogs = &dialogs;
        services.messages = &f.messages;
        services.dataFolder = f.dir.path();
        BillScreen screen(*f.app, services, [] {});
        // The tools are added after the screen is made, with the same services it was given.
        installStockTools(screen, services);
        screen.resize(1280, 800);
        screen.show();
        QVERIFY(QTest::qWaitForWindowExposed(&screen));
        QVERIFY(screen.entryCard()->findChild<VoiceToggleButton*>());
        auto* panel = qobject_cast<StockInPanel*>(screen.findChild<QWidget*>(QStringLiteral("stockInPanel")));
        QVERIFY(panel);
        // The stock-in panel exists but stays hidden until purchase mode is chosen.
        QVERIFY(!panel->isVisible());
        QTest::mouseClick(screen.findChild<BillModeBar*>(QStringLiteral("billModeBar"))->segment(QStringLiteral("purchase")), Qt::LeftButton);
        QTRY_VERIFY(panel->isVisible());
        // The one item added to the fixture is the one row the panel lists.
        QTRY_COMPARE(panel->listedRows().size(), 1);
        test::settleLayouts();  // grab does not lay out
        // The stock count label is as wide as its size hint, so its text shows in full once layout
        // has run.
        QCOMPARE(panel->findChild<QLabel*>(QStringLiteral("stockCount"))->width(), panel->findChild<QLabel*>(QStringLiteral("stockCount"))->sizeHint().width());
        QVERIFY(screen.grab().save(shotPath(QStringLiteral("bill_screen_stock_in.png"))));
        // Back to sale hides the panel again; the second screenshot shows sale mode with the voice
        // toggle.
        QTest::mouseClick(screen.findChild<BillModeBar*>(QStringLiteral("billModeBar"))->segment(QStringLiteral("sale")), Qt::LeftButton);
        QTRY_VERIFY(!panel->isVisible());
        test::settleLayouts();
        QVERIFY(screen.grab().save(shotPath(QStringLiteral("bill_screen_sale_voice.png"))));
    }

    void settingsPageHostsSyncAndBackup() {
        StockFixture f;
        ScriptedFileDialogs dialogs;
        PlatformServices services;
        services.fileDialogs = &dialogs;
        services.messages = &f.messages;
        services.dataFolder = f.dir.path();
        StayingNavigator navigator;
        const ShellParts parts = applicationParts(services);
        // The unique_ptr owns the returned page and deletes it when the test ends.
        std::unique_ptr<QWidget> page(parts.makePage(kSettingsPage, *f.app, navigator));
        QVERIFY(page);
        QVERIFY(page->findChild<SyncCard*>());
        QVERIFY(page->findChild<BackupButtons*>());
    }
};

QTEST_MAIN(TestStockTools)
#include "test_stock_tools.moc"
