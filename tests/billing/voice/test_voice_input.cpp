/*
 * Tests runVoiceInput and its UI. VoiceFixture extends StockFixture with a shown host widget and a
 * SpeechStandIn, and runs voice input into either the product field or the stock-search field.
 * Tests check how recognised text fills the bill entry and that errors turn into messages. They
 * also cover the lifecycle: cancelling before start and while listening, one capture at a time,
 * the screen being destroyed mid-capture, and the toggle when no program can start. The last test
 * saves screenshots of the listening dialog in both states.
 */
#include "app/billing/bill/bill_screen_state.h"
#include "app/billing/voice/voice_capture.h"
#include "app/billing/voice/voice_input.h"
#include "app/billing/voice/voice_listening_dialog.h"
#include "app/billing/voice/voice_toggle.h"
#include "app/core/shell/app_fonts.h"
#include "app/core/shell/theme.h"

#include "billing/stock_in/stock_in_fixture.h"
#include "voice_standin_fixture.h"

#include <QApplication>
#include <QDir>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <qcoro/qcorotask.h>

using namespace quillet;

namespace {

struct VoiceFixture : StockFixture {
    VoiceFixture() {
        screenWidget.resize(900, 600);
        screenWidget.show();
    }
    // One flag picks both the target field and the mode passed to runVoiceInput. In product mode
    // an item lookup fills price, unit and tax and posts a message; stock search only receives the
    // text.
    QCoro::Task<> run(bool productField) {
        BillScreenField* target = productField ? &screen->productField() : &screen->stockSearchField();
        return runVoiceInput(screen.get(), target, productField, &screenWidget);
    }
    // Searches every descendant of screenWidget for the dialog. It returns null once the dialog
    // has been deleted, which the QTRY_VERIFY checks wait for.
    VoiceListeningDialog* dialog() const { return screenWidget.findChild<VoiceListeningDialog*>(); }
    QWidget screenWidget;
    SpeechStandIn standIn;
};

// Asserts that the dialog has exactly one button and that it reads Cancel, then clicks it as a
// user would.
void clickCancel(VoiceListeningDialog* dialog) {
    const QList<QPushButton*> buttons = dialog->findChildren<QPushButton*>();
    QCOMPARE(buttons.size(), 1);
    QCOMPARE(buttons.first()->text(), QStringLiteral("Cancel"));
    QTest::mouseClick(buttons.first(), Qt::LeftButton);
}

// Screenshots go under the build directory given by QUILLET_BINARY_DIR. mkpath creates the screens
// folder if it is missing.
QString shotPath(const QString& name) {
    QDir().mkpath(QStringLiteral(QUILLET_BINARY_DIR "/screens"));
    return QStringLiteral(QUILLET_BINARY_DIR "/screens/") + name;
}

}  // namespace

class TestVoiceInput : public QObject {
    Q_OBJECT

private slots:
    // Loads fonts and applies the light theme once for the whole run, so the screenshots render
    // with the app's look.
    void initTestCase() {
        registerAppFonts();
        applyTheme(*qApp, lightTheme());
    }

    // The spoken "basmati rice" matches the item "Basmati Rice", so matching ignores case. The
    // field keeps the spoken text, while price 120, unit kg and tax 0 come from the item.
    void spokenNameOfAnItemFillsTheEntry() {
        VoiceFixture f;
        f.addItem(QStringLiteral("Basmati Rice"), 20, 120, 0, QStringLiteral("kg"));
        f.standIn.setMode("text", QStringLiteral("basmati rice"));
        QCoro::waitFor(f.run(true));
        QCOMPARE(f.screen->productField().text(), QStringLiteral("basmati rice"));
        QCOMPARE(f.screen->priceField().text(), QStringLiteral("120"));
        QCOMPARE(f.screen->entryUnit(), QStringLiteral("kg"));
        QCOMPARE(f.screen->entryTaxRate(), 0.0);
        QCOMPARE(f.messages.texts, QStringList{QStringLiteral("Voice matched \"Basmati Rice\" (₹120.00)")});
        QVERIFY(!f.screen->listening());
        QTRY_VERIFY(!f.dialog());  // closed and gone once the capture ended
        // The hint reached the script.
        QVERIFY(!f.standIn.recordedArguments().isEmpty());
    }

    // The price of 50 typed earlier is cleared because no item matched. The message asks for price
    // and quantity instead.
    void unknownSpokenNameClearsThePrice() {
        VoiceFixture f;
        f.addItem(QStringLiteral("Sugar"), 5, 45);
        f.screen->priceField().setText(QStringLiteral("50"));
        f.standIn.setMode("text", QStringLiteral("Jaggery"));
        QCoro::waitFor(f.run(true));
        QCOMPARE(f.screen->productField().text(), QStringLiteral("Jaggery"));
        QCOMPARE(f.screen->priceField().text(), QString());
        QCOMPARE(f.messages.texts,
                 QStringList{QStringLiteral("New item \"Jaggery\" — enter Price & Qty, then tap Add Item")});
    }

    // Only the stock-search field changes. The product field stays empty and the typed price 50
    // survives.
    void stockSearchTakesTheTextWithoutMessage() {
        VoiceFixture f;
        f.addItem(QStringLiteral("Sugar"), 5, 45);
        f.screen->priceField().setText(QStringLiteral("50"));
        f.standIn.setMode("text", QStringLiteral("Sugar"));
        QCoro::waitFor(f.run(false));
        QCOMPARE(f.screen->stockSearchField().text(), QStringLiteral("Sugar"));
        QCOMPARE(f.screen->productField().text(), QString());
        QCOMPARE(f.screen->priceField().text(), QStringLiteral("50"));
        QVERIFY(f.messages.texts.isEmpty());
    }

    void errorsAreShownForEitherTarget_data() {
        QTest::addColumn<bool>("productField");
        QTest::newRow("product field") << true;
        QTest::newRow("stock search") << false;
    }
    void errorsAreShownForEitherTarget() {
        QFETCH(bool, productField);
        VoiceFixture f;
        f.standIn.setMode("error");
        QCoro::waitFor(f.run(productField));
        QCOMPARE(f.messages.texts,
                 QStringList{QStringLiteral(
                     "No speech heard on mic. Speak right after \"Speak NOW!\" appears, or tap box & press Win + H.")});
        QVERIFY(f.screen->productField().isEmpty() && f.screen->stockSearchField().isEmpty());
    }

    // The click sets listening and the active state synchronously. The start failure arrives
    // through the event loop, hence QTRY_COMPARE. Both states reset once the message has appeared.
    void withoutPowerShellTheToggleSaysSoAtOnce() {
        VoiceFixture f;
        f.standIn.hideFromPath();
        VoiceToggleButton toggle(*f.screen);
        toggle.setParent(&f.screenWidget);
        toggle.show();
        QTest::mouseClick(&toggle, Qt::LeftButton);
        QVERIFY(f.screen->listening());
        QVERIFY(toggle.isActive());
        QTRY_COMPARE(f.messages.texts, QStringList{QString::fromUtf8(kSpeechStartFailedText)});
        QVERIFY(!f.screen->listening());
        QVERIFY(!toggle.isActive());
        QTRY_VERIFY(!f.dialog());
    }

    // A cancel pressed before PowerShell runs must still stop the microphone and drop the text.
    void cancelBeforeTheProcessStarts() {
        VoiceFixture f;
        f.standIn.setMode("very-late-text", QStringLiteral("Sugar"));
        QCoro::Task<> task = f.run(true);
        // No event has been handled since the run began, so the program's start has not been
        // reported and there is no session to cancel yet.
        QVERIFY(f.dialog());
        // The dialog exists but is not yet in its listening state, because no session has been
        // reported.
        QVERIFY(!f.dialog()->isListening());
        clickCancel(f.dialog());
        // After the cancel, the late text never reaches the product field and no message is
        // posted.
        QCoro::waitFor(std::move(task));
        QCOMPARE(f.screen->productField().text(), QString());
        QVERIFY(f.messages.texts.isEmpty());
        QVERIFY(!f.screen->listening());
        // Killed as soon as it ran: often before it could even note its process id.
        QVERIFY(!SpeechStandIn::processAlive(f.standIn.recordedPid()));
    }

    void cancelWhileListening() {
        VoiceFixture f;
        f.standIn.setMode("silent");
        QCoro::Task<> task = f.run(false);
        // A QPointer is used because the dialog may be deleted after it closes. Its visibility is
        // checked right after the click, before the task is awaited.
        QPointer<VoiceListeningDialog> dialog = f.dialog();
        QVERIFY(dialog);
        QTRY_VERIFY(dialog->isListening());
        clickCancel(dialog);
        QVERIFY(!dialog->isVisible());
        QCoro::waitFor(std::move(task));
        QVERIFY(f.screen->stockSearchField().isEmpty());
        QVERIFY(f.messages.texts.isEmpty());
        QVERIFY(!SpeechStandIn::processAlive(f.standIn.recordedPid()));
    }

    void oneCaptureAtATime() {
        VoiceFixture f;
        f.standIn.setMode("late-text", QStringLiteral("Sugar"));
        QCoro::Task<> first = f.run(true);
        // While the first capture is running, the second run returns without opening its own
        // dialog. The first capture's text goes only to the product field.
        QCoro::Task<> second = f.run(false);  // ignored while the first listens
        QCoro::waitFor(std::move(second));
        QCOMPARE(f.screenWidget.findChildren<VoiceListeningDialog*>().size(), 1);
        QCoro::waitFor(std::move(first));
        QCOMPARE(f.screen->productField().text(), QStringLiteral("Sugar"));
        QVERIFY(f.screen->stockSearchField().isEmpty());
    }

    void screenGoneDropsTheResult() {
        VoiceFixture f;
        f.standIn.setMode("late-text", QStringLiteral("Sugar"));
        QCoro::Task<> task = f.run(true);
        QTRY_VERIFY(f.dialog() && f.dialog()->isListening());
        // The screen is destroyed while the process is still listening. The run must then finish
        // without posting any message.
        f.screen.reset();
        QCoro::waitFor(std::move(task));
        QVERIFY(f.messages.texts.isEmpty());
    }

    void listeningDialogLooks() {
        QWidget host;
        host.resize(700, 500);
        host.show();
        // Builds the dialog on its own host, without runVoiceInput, so both states can be captured
        // directly.
        VoiceListeningDialog dialog(&host, QStringLiteral("Cancel"));
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QVERIFY(dialog.grab().save(shotPath(QStringLiteral("voice_dialog_starting.png"))));
        dialog.setListening(true);
        // Handles pending events after setListening before the second grab is taken.
        QCoreApplication::processEvents();
        QVERIFY(dialog.isListening());
        QVERIFY(dialog.grab().save(shotPath(QStringLiteral("voice_dialog_listening.png"))));
        // Escape counts as the cancel action.
        QSignalSpy cancels(&dialog, &VoiceListeningDialog::cancelPressed);
        QTest::keyClick(&dialog, Qt::Key_Escape);
        QCOMPARE(cancels.size(), 1);
        QVERIFY(!dialog.isVisible());
    }
};

QTEST_MAIN(TestVoiceInput)
#include "test_voice_input.moc"
