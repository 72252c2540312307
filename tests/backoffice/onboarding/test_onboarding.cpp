// The first-run setup: the profile it builds from its fields, and the real screen driven with
// QTest over a real ledger: validation, the language chips, finishing into the shell, and a
// failed finish that leaves the setup ready for another try.

#include "core/shell/shell_fixture.h"

#include "app/backoffice/onboarding/onboarding_screen.h"
#include "app/core/ledger/sample_data.h"
#include "app/core/ledger/ledger_statement.h"
#include "app/core/shell/choice_chip.h"
#include "app/core/shell/home_shell.h"
#include "app/core/shell/image_picker_tile.h"
#include "app/core/shell/root_app.h"
#include "app/core/shell/toggle_switch.h"
#include "app/core/text/translator.h"

#include "support/settle_layouts.h"

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>

using namespace quillet;
using namespace quillet::testing;

namespace {

// Index of the country preset with this code, or -1 if no preset has it; used with setPresetIndex
// and the region box.
int presetIndexOf(const char* code) {
    for (int i = 0; i < countryPresets().size(); ++i)
        if (countryPresets()[i].code == QLatin1String(code)) return i;
    return -1;
}

// Runs raw SQL on the ledger's worker and blocks until the job ends; used to add and drop a
// trigger.
void runOnLedger(AppState& state, const QString& sql) {
    auto job = state.worker().run([sql](LedgerRepository& r) { LedgerStatement::run(r.database(), sql); });
    job.waitForFinished();
}

// The root with the real setup screen, as the composition root builds it.
ShellParts setupParts(PlatformServices& services) {
    ShellParts parts;
    parts.messages = services.messages;
    // The factory captures services by reference, so services must outlive the root that holds
    // these parts.
    parts.makeSetupScreen = [&services](AppState& state) -> QWidget* { return new OnboardingScreen(state, services); };
    return parts;
}

// A finish that succeeded ends once it has seen the reload it asked for end; that news comes
// queued. Run it before the state goes, which would leave the finish waiting for ever.
void finishEnds(StateFixture& f) {
    // Waits for the ledger work, then lets the queued events, including the finished reload, be
    // handled.
    test::awaitTask(f.state->settled());
    test::settleLayouts();
}

}  // namespace

class TestOnboarding : public QObject {
    Q_OBJECT

private slots:
    // Set once for all slots; the sample writer is what a finish with demo data calls to fill the
    // ledger.
    void initTestCase() {
        useProgramTheme();
        AppState::setSampleDataWriter(&seedSampleData);
    }

    void requiredValidator_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("missing");
        QTest::newRow("empty") << QString() << true;
        QTest::newRow("blank") << QStringLiteral("  \t ") << true;
        QTest::newRow("name") << QStringLiteral(" Ravi Traders ") << false;
    }

    void requiredValidator() {
        QFETCH(QString, text);
        QFETCH(bool, missing);
        // Blank text counts as missing after trimming, so "  \t " gives "Required" while " Ravi
        // Traders " gives none.
        const auto error = OnboardingScreenState::requiredValidator(text);
        QCOMPARE(error.has_value(), missing);
        if (missing) QCOMPARE(*error, QStringLiteral("Required"));
        QCOMPARE(OnboardingScreenState::requiredValidator(std::nullopt), std::optional<QString>(QStringLiteral("Required")));
    }

    // Defaults: business name "Quillet Enterprise", the "IN" preset, demo data on, logo off.
    void profileFromTheFields() {
        StateFixture f;
        OnboardingScreenState s(*f.state, PlatformServices{});
        QCOMPARE(s.businessName, QStringLiteral("Quillet Enterprise"));
        QCOMPARE(s.preset().code, QStringLiteral("IN"));
        QVERIFY(s.loadDemo());
        QVERIFY(!s.showLogo());

        // Each field is padded with spaces to show that the profile stores the trimmed text.
        s.businessName = QStringLiteral("  Ravi Traders  ");
        s.phone = QStringLiteral(" +91 9830012345 ");
        s.upiId = QStringLiteral(" ravi@okaxis ");
        s.website = QStringLiteral(" https://ravi.example ");
        // Bengali sets both the screen and invoice locale to "bn"; with the India preset the state
        // comes out as "WB".
        s.setLanguage(QuilletLocale::bn);
        BusinessProfile in = s.buildProfile();
        QCOMPARE(in.name, QStringLiteral("Ravi Traders"));
        QCOMPARE(in.countryCode, QStringLiteral("IN"));
        QCOMPARE(in.stateCode, QStringLiteral("WB"));
        QCOMPARE(in.currencySymbol, QStringLiteral("₹"));
        QCOMPARE(in.taxRegime, TaxRegime::indiaGst);
        QCOMPARE(in.phone, QStringLiteral("+91 9830012345"));
        QCOMPARE(in.uiLocale, QStringLiteral("bn"));
        QCOMPARE(in.invoiceLocale, QStringLiteral("bn"));
        QVERIFY(in.onboardingDone);
        // The remaining fields are fixed values of a new profile: numbering from INV-1001, the
        // "wave" template, brand colour, watermark, signature and seal.
        QCOMPARE(in.invoicePrefix, QStringLiteral("INV-"));
        QCOMPARE(in.nextInvoiceNo, qint64(1001));
        QCOMPARE(in.invoiceTemplate, QStringLiteral("wave"));
        QCOMPARE(in.brandColorHex, QStringLiteral("#112B75"));
        QVERIFY(in.showWatermark && in.showSignature && in.showSeal);
        QCOMPARE(in.watermarkOpacity, 0.09);
        QCOMPARE(in.customPageTopMargin, 115.0);

        // Another region hides the UPI field but keeps what was typed there.
        s.setPresetIndex(presetIndexOf("EU"));
        QVERIFY(!s.showsUpiField());
        // For the EU preset the state code is "EU" itself and the regime is VAT; the UPI text
        // typed earlier is still stored.
        BusinessProfile eu = s.buildProfile();
        QCOMPARE(eu.countryCode, QStringLiteral("EU"));
        QCOMPARE(eu.stateCode, QStringLiteral("EU"));
        QCOMPARE(eu.currencyCode, QStringLiteral("EUR"));
        QCOMPARE(eu.taxRegime, TaxRegime::globalVat);
        QCOMPARE(eu.upiId, QStringLiteral("ravi@okaxis"));
        s.setPresetIndex(presetIndexOf("AE"));
        // The AED symbol carries a trailing space.
        QCOMPARE(s.buildProfile().currencySymbol, QStringLiteral("AED "));

        // Logo chosen, picked, then the no-logo chip: no logo stored.
        s.setShowLogo(true);
        // The path is set directly, without a file behind it.
        s.setLogoPath(QStringLiteral("/media/logo_1.png"));
        QCOMPARE(s.buildProfile().logoPath, QStringLiteral("/media/logo_1.png"));
        QVERIFY(s.buildProfile().showHeaderLogo);
        // Turning the logo off clears both the stored path and the header-logo flag in the built
        // profile.
        s.setShowLogo(false);
        QVERIFY(s.buildProfile().logoPath.isEmpty());
        QVERIFY(!s.buildProfile().showHeaderLogo);
    }

    void screenLanguageAndRegionAndLogo() {
        StateFixture f;
        QTemporaryDir pictures;
        ScriptedFileDialogs dialogs;
        PlatformServices services;
        services.fileDialogs = &dialogs;
        services.messages = &f.messages;
        OnboardingScreen screen(*f.state, services);
        screen.resize(900, 1400);
        screen.show();
        QVERIFY(QTest::qWaitForWindowExposed(&screen));

        QCOMPARE(screen.findChild<QLabel*>(QStringLiteral("welcomeTitle"))->text(), QStringLiteral("Set up your business in 30 seconds"));
        QVERIFY(screen.languageChip(QuilletLocale::en)->isChecked());
        // The title switches to the Hindi translation at once and the chips behave as one choice,
        // yet the profile keeps "en" until the setup is finished.
        QTest::mouseClick(screen.languageChip(QuilletLocale::hi), Qt::LeftButton);
        QCOMPARE(screen.findChild<QLabel*>(QStringLiteral("welcomeTitle"))->text(), Translator(QuilletLocale::hi).translate(QStringLiteral("welcome_title")));
        QVERIFY(screen.languageChip(QuilletLocale::hi)->isChecked());
        QVERIFY(!screen.languageChip(QuilletLocale::en)->isChecked());
        QCOMPARE(f.state->profile().uiLocale, QStringLiteral("en"));  // nothing stored yet

        QVERIFY(screen.findChild<QLineEdit*>(QStringLiteral("businessUpi"))->isVisible());
        // setCurrentIndex alone does not emit activated, which Qt sends only for user choices, so
        // the signal is emitted by hand.
        screen.findChild<QComboBox*>(QStringLiteral("regionBox"))->setCurrentIndex(presetIndexOf("GB"));
        emit screen.findChild<QComboBox*>(QStringLiteral("regionBox"))->activated(presetIndexOf("GB"));
        QVERIFY(!screen.findChild<QLineEdit*>(QStringLiteral("businessUpi"))->isVisible());
        QCOMPARE(screen.screenState().preset().code, QStringLiteral("GB"));

        // The logo tile appears with the logo chip; upload copies the picture as logo_….
        auto* logoTile = screen.findChild<ImagePickerTile*>(QStringLiteral("imagePickerTile"));
        // The tile stays hidden until the logo chip is clicked.
        QVERIFY(!logoTile->isVisible());
        QTest::mouseClick(screen.findChild<ChoiceChip*>(QStringLiteral("showLogoChip")), Qt::LeftButton);
        QVERIFY(logoTile->isVisible());
        const QString picture = pictures.filePath(QStringLiteral("shop.png"));
        QImage(8, 8, QImage::Format_ARGB32).save(picture);
        // The scripted dialog answers the next open request with this picture and records the
        // title it was asked with.
        dialogs.openAnswers = {picture};
        QTest::mouseClick(logoTile->findChild<QPushButton*>(QStringLiteral("uploadImage")), Qt::LeftButton);
        QTRY_VERIFY(!screen.screenState().logoPath().isEmpty());
        // The picture is copied under a name starting "logo_", and the copy exists on disk.
        QVERIFY(QFileInfo(screen.screenState().logoPath()).fileName().startsWith(QStringLiteral("logo_")));
        QVERIFY(QFile::exists(screen.screenState().logoPath()));
        QCOMPARE(dialogs.openTitles, QStringList{QStringLiteral("Select Image (logo)")});
        QVERIFY(logoTile->findChild<QPushButton*>(QStringLiteral("removeImage"))->isVisible());
        const QString copied = screen.screenState().logoPath();
        QTest::mouseClick(logoTile->findChild<QPushButton*>(QStringLiteral("removeImage")), Qt::LeftButton);
        QVERIFY(screen.screenState().logoPath().isEmpty());
        QVERIFY(QFile::exists(copied));  // the copy stays in the media folder
        // Nothing was reported through the message sink.
        QVERIFY(f.messages.shown.isEmpty());
    }

    void blankNameShowsRequiredAndStoresNothing() {
        StateFixture f;
        PlatformServices services;
        services.messages = &f.messages;
        OnboardingScreen screen(*f.state, services);
        screen.resize(900, 1400);
        screen.show();
        QVERIFY(QTest::qWaitForWindowExposed(&screen));
        auto* nameError = screen.findChild<QLabel*>(QStringLiteral("nameError"));
        QVERIFY(!nameError->isVisible());
        auto* businessName = screen.findChild<QLineEdit*>(QStringLiteral("businessName"));
        // selectAll makes the typed blanks replace the default name.
        businessName->selectAll();
        QTest::keyClicks(businessName, QStringLiteral("   "));
        // With a blank name the click shows the error and keeps the button enabled, since no save
        // starts.
        QTest::mouseClick(screen.findChild<QPushButton*>(QStringLiteral("startButton")), Qt::LeftButton);
        QVERIFY(nameError->isVisible());
        QCOMPARE(nameError->text(), QStringLiteral("Required"));
        QVERIFY(screen.findChild<QPushButton*>(QStringLiteral("startButton"))->isEnabled());
        test::awaitTask(f.state->settled());  // a save the click sent would be awaited here
        test::awaitTask(f.state->reloadAll());
        QVERIFY(!f.state->profile().onboardingDone);
        QVERIFY(f.state->items().isEmpty());

        // Blanks keep the error; the first letter of a name takes it away, and the field's red.
        QTest::keyClicks(businessName, QStringLiteral(" "));
        QVERIFY(nameError->isVisible());
        QTest::keyClicks(businessName, QStringLiteral("R"));
        QVERIFY(!nameError->isVisible());
        QCOMPARE(businessName->property("invalid").toBool(), false);
        // The field keeps the leading spaces exactly as typed; trimming happens only when the
        // profile is built.
        QCOMPARE(businessName->text(), QStringLiteral("    R"));
    }

    void finishingShowsTheShellWithoutSampleData() {
        StateFixture f;
        PlatformServices services;
        services.messages = &f.messages;
        RootApp root(*f.state, setupParts(services));
        root.resize(1360, 1500);
        root.show();
        QVERIFY(QTest::qWaitForWindowExposed(&root));
        // The QPointer turns null once the root deletes the setup screen, which the later check
        // waits for.
        QPointer<OnboardingScreen> screen = qobject_cast<OnboardingScreen*>(root.home());
        QVERIFY(screen);

        screen->findChild<QLineEdit*>(QStringLiteral("businessName"))->selectAll();
        QTest::keyClicks(screen->findChild<QLineEdit*>(QStringLiteral("businessName")), QStringLiteral("Corner Bean Cafe"));
        screen->findChild<QComboBox*>(QStringLiteral("regionBox"))->setCurrentIndex(presetIndexOf("US"));
        emit screen->findChild<QComboBox*>(QStringLiteral("regionBox"))->activated(presetIndexOf("US"));
        QTest::keyClicks(screen->findChild<QLineEdit*>(QStringLiteral("businessPhone")), QStringLiteral("+1 512 555 0142"));
        // Demo data starts on, so this click turns it off.
        QTest::mouseClick(screen->findChild<ToggleSwitch*>(QStringLiteral("demoSwitch")), Qt::LeftButton);
        QVERIFY(!screen->screenState().loadDemo());
        QTest::mouseClick(screen->findChild<QPushButton*>(QStringLiteral("startButton")), Qt::LeftButton);
        QVERIFY(!screen->findChild<QPushButton*>(QStringLiteral("startButton"))->isEnabled());  // busy while the setup is stored

        // The root switches to the shell only after the profile has been stored; the shell opens
        // on its first tab.
        QTRY_COMPARE(root.homeChoice(), HomeChoice::shell);
        QVERIFY(root.shell());
        QCOMPARE(root.shell()->selectedTab(), 0);
        QTRY_VERIFY(!screen);
        const BusinessProfile& p = f.state->profile();
        QVERIFY(p.onboardingDone);
        QCOMPARE(p.name, QStringLiteral("Corner Bean Cafe"));
        QCOMPARE(p.countryCode, QStringLiteral("US"));
        QCOMPARE(p.phone, QStringLiteral("+1 512 555 0142"));
        // "$" comes from the US preset; numbering still starts at 1001 because no sample invoices
        // were written.
        QCOMPARE(p.currencySymbol, QStringLiteral("$"));
        QCOMPARE(p.nextInvoiceNo, qint64(1001));
        QVERIFY(f.state->items().isEmpty());
        QVERIFY(f.state->invoices().isEmpty());
        QVERIFY(f.messages.shown.isEmpty());
        // Must run while f is alive, or the finish would keep waiting.
        finishEnds(f);
    }

    void finishingWithSampleDataLoadsTheIndiaSamples() {
        StateFixture f;
        PlatformServices services;
        services.messages = &f.messages;
        OnboardingScreen screen(*f.state, services);
        // Awaits the finish directly with the default fields: demo on and the India preset.
        test::awaitTask(screen.screenState().finishOnboarding());
        QVERIFY(f.state->profile().onboardingDone);
        QCOMPARE(f.state->items().size(), 4);
        QCOMPARE(f.state->invoices().size(), 2);
        // Two sample invoices take 1001 and 1002, so the next number is 1003.
        QCOMPARE(f.state->profile().nextInvoiceNo, qint64(1003));
        QCOMPARE(f.state->formatMoney(f.state->invoices().first().grandTotal), QStringLiteral("₹4,598.46"));
    }

    void aFailedFinishIsReportedAndCanBeTriedAgain() {
        StateFixture f;
        PlatformServices services;
        services.messages = &f.messages;
        RootApp root(*f.state, setupParts(services));
        root.resize(1360, 1500);
        root.show();
        QVERIFY(QTest::qWaitForWindowExposed(&root));
        auto* screen = qobject_cast<OnboardingScreen*>(root.home());
        QVERIFY(screen);
        // The ledger refuses the profile write.
        runOnLedger(*f.state, QStringLiteral("CREATE TRIGGER refuse_profile BEFORE INSERT ON business_profiles "
                                             "BEGIN SELECT RAISE(ABORT, 'profile is locked'); END"));
        auto* startButton = screen->findChild<QPushButton*>(QStringLiteral("startButton"));
        // The click keeps the default name and demo on, so only the trigger can make this finish
        // fail.
        QTest::mouseClick(startButton, Qt::LeftButton);
        // Exactly one error, made of "Setup failed: " followed by the database's abort text.
        QTRY_COMPARE(f.messages.shown.size(), 1);
        QCOMPARE(f.messages.last(), QStringLiteral("Setup failed: profile is locked"));
        QCOMPARE(f.messages.shown.last().tone, MessageSink::Tone::error);
        // The button is re-enabled after the failure, and the root keeps the same setup screen.
        QTRY_VERIFY(startButton->isEnabled());
        QCOMPARE(root.homeChoice(), HomeChoice::setup);
        QCOMPARE(root.home(), screen);
        QVERIFY(!f.state->profile().onboardingDone);
        // No sample items are present after the failed finish.
        QVERIFY(f.state->items().isEmpty());

        // With the trigger gone, the same button finishes, and demo data brings in the 4 sample
        // items.
        runOnLedger(*f.state, QStringLiteral("DROP TRIGGER refuse_profile"));
        QTest::mouseClick(startButton, Qt::LeftButton);
        QTRY_COMPARE(root.homeChoice(), HomeChoice::shell);
        QCOMPARE(f.state->items().size(), 4);
        finishEnds(f);
    }
};

QTEST_MAIN(TestOnboarding)
#include "test_onboarding.moc"
