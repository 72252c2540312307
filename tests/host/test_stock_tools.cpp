// The composition root's wiring of the bill screen's tools: the stock-in panel of mode
// "purchase" and the Voice toggle, on a real app state.

#include "app/app.h"
#include "app/billing/bill/bill_mode_bar.h"
#include "app/billing/bill/bill_screen.h"
#include "app/billing/bill/product_entry_card.h"
#include "app/billing/stock_in/stock_in_panel.h"
#include "app/billing/voice/voice_toggle.h"
#include "app/core/shell/app_fonts.h"
#include "app/core/shell/theme.h"

#include "billing/stock_in/stock_in_fixture.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTest>

using namespace quillet;

namespace {

QString shotPath(const QString& name) {
    QDir().mkpath(QStringLiteral(QUILLET_BINARY_DIR "/screens"));
    return QStringLiteral(QUILLET_BINARY_DIR "/screens/") + name;
}

}  // namespace

class TestStockTools : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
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
        installStockTools(screen, services);
        screen.resize(1280, 800);
        screen.show();
        QVERIFY(QTest::qWaitForWindowExposed(&screen));
        QVERIFY(screen.entryCard()->findChild<VoiceToggleButton*>());
        auto* panel = qobject_cast<StockInPanel*>(screen.stockInPanel());
        QVERIFY(panel);
        QVERIFY(!panel->isVisible());
        QTest::mouseClick(screen.modeBar()->segment(QStringLiteral("purchase")), Qt::LeftButton);
        QTRY_VERIFY(panel->isVisible());
        QTRY_COMPARE(panel->listedRows().size(), 1);
        QTest::qWait(50);  // the layout settles before the picture (grab does not lay out)
        QCOMPARE(panel->countLabel()->width(), panel->countLabel()->sizeHint().width());
        QVERIFY(screen.grab().save(shotPath(QStringLiteral("bill_screen_stock_in.png"))));
        QTest::mouseClick(screen.modeBar()->segment(QStringLiteral("sale")), Qt::LeftButton);
        QTRY_VERIFY(!panel->isVisible());
        QTest::qWait(50);
        QVERIFY(screen.grab().save(shotPath(QStringLiteral("bill_screen_sale_voice.png"))));
    }
};

QTEST_MAIN(TestStockTools)
#include "test_stock_tools.moc"
