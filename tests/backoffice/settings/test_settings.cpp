// The settings page: the business form's save rules, the controls saved at once, the custom page
// import (real PDFs rastered, real pictures), the coalesced slider saves against a real ledger,
// and the real page inside the real shell driven with QTest.

#include "app/backoffice/settings/settings_color_swatch.h"
#include "app/backoffice/settings/settings_rules.h"
#include "app/backoffice/settings/settings_screen.h"
#include "app/backoffice/settings/settings_screen_state.h"
#include "app/core/shell/app_fonts.h"
#include "app/core/shell/choice_chip.h"
#include "app/core/shell/home_shell.h"
#include "app/core/shell/image_picker_tile.h"
#include "app/core/shell/platform_services.h"
#include "app/core/shell/root_app.h"
#include "app/core/shell/theme.h"
#include "app/core/shell/toggle_switch.h"
#include "app/core/state/app_paths.h"
#include "app/core/state/app_state.h"
#include "app/core/text/translator.h"
#include "app/documents/custom_page_raster.h"
#include "app/documents/invoice_preview_window.h"
#include "support/await_task.h"

#include <QApplication>
#include <QBuffer>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPdfWriter>
#include <QPushButton>
#include <QSemaphore>
#include <QSignalSpy>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QWheelEvent>

#include <functional>
#include <memory>

using namespace quillet;

namespace {

// Keeps every shown message text in arrival order, ignoring the tone, so tests can assert exactly
// which messages appeared.
class RecordedMessages : public MessageSink {
public:
    void showMessage(const QString& text, Tone) override { texts.append(text); }
    QStringList texts;
};

// Answers every open request with the current answer, where an empty optional acts as a cancelled
// dialog, and records each title and filter; saveBytes always reports a cancel.
class ScriptedDialogs : public FileDialogs {
public:
    QCoro::Task<std::optional<QString>> openFile(QWidget*, QString title, FileFilter filter) override {
        titles.append(title);
        filters.append(filter);
        co_return std::optional<QString>(answer);  // a copy: the answer stays for the next call
    }
    QCoro::Task<std::optional<QString>> saveBytes(QWidget*, QString, QString, QByteArray) override {
        co_return std::nullopt;
    }
    std::optional<QString> answer;
    QStringList titles;
    QList<FileFilter> filters;
};

// Each Ledger is a fresh state over its own temporary folder; dir is declared before app, so the
// folder exists when the initializer passes its path, and initialize is awaited before any use.
struct Ledger {
    Ledger() : app(std::make_unique<AppState>(dir.path())) {
        test::awaitTask(app->initialize());
        services.fileDialogs = &dialogs;
        services.messages = &messages;
        services.dataFolder = dir.path();
        services.tempFolder = dir.path();
    }
    // The profile as stored, read back through a second state on the same file.
    BusinessProfile stored() const {
        // A second AppState opened on the same folder reads only what was written to disk, so
        // checks against it prove persistence rather than in-memory state.
        AppState other(dir.path());
        test::awaitTask(other.initialize());
        return other.profile();
    }
    // Applies the changes on top of the current profile and waits for the save to finish.
    void setProfile(const ProfileChanges& ch) { test::awaitTask(app->saveProfile(app->profile().copyWith(ch))); }
    QString file(const QString& name, const QByteArray& bytes) const {
        const QString path = QDir(dir.path()).filePath(name);
        QFile f(path);
        // Stops the whole test run if the fixture file cannot be written completely.
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size()) qFatal("cannot write fixture");
        return path;
    }
    // Lists the media folder's files, so tests can show a refused import copied nothing.
    QStringList mediaFiles() const { return QDir(mediaFolderIn(dir.path())).entryList(QDir::Files); }
    QTemporaryDir dir;
    std::unique_ptr<AppState> app;
    ScriptedDialogs dialogs;
    RecordedMessages messages;
    PlatformServices services;
};

// A real PDF of `pages` pages of the given size in points, with a coloured band at the top.
QByteArray makePdf(QSizeF points, int pages = 1) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setPageSize(QPageSize(points, QPageSize::Point));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    // At 72 dpi with zero margins one painter unit is one point, so the band covers exactly the
    // top 60 points of each page.
    writer.setResolution(72);
    QPainter p(&writer);
    for (int i = 0; i < pages; ++i) {
        // newPage runs only before the second and later pages, so the painter's first page is not
        // left blank.
        if (i) writer.newPage();
        p.fillRect(QRectF(0, 0, points.width(), 60), QColor(0x11, 0x2B, 0x75));
    }
    p.end();
    return bytes;
}

// A PDF whose page tree is empty: readable, without a page.
QByteArray pagelessPdf() {
    QByteArray body = "%PDF-1.4\n";
    QList<int> offsets;
    // Each object's start offset is recorded before its text is appended, so the xref entries
    // point at the object headers.
    auto obj = [&](const QByteArray& text) {
        offsets.append(int(body.size()));
        body += text;
    };
    obj("1 0 obj\n<< /Type /Catalog /Pages 2 0 R >>\nendobj\n");
    obj("2 0 obj\n<< /Type /Pages /Kids [] /Count 0 >>\nendobj\n");
    const int xref = int(body.size());
    body += "xref\n0 3\n0000000000 65535 f \n";
    // Xref entries need ten-digit, zero-padded byte offsets; entry 0 is the free head written
    // above, so /Size is 3.
    for (int off : offsets) body += QByteArray::number(off).rightJustified(10, '0') + " 00000 n \n";
    body += "trailer\n<< /Size 3 /Root 1 0 R >>\nstartxref\n" + QByteArray::number(xref) + "\n%%EOF\n";
    return body;
}

QByteArray pictureBytes(const char* format) {
    // A plain 40 by 20 teal picture, saved in whichever format is named.
    QImage image(40, 20, QImage::Format_RGB32);
    image.fill(QColor(0x0F, 0x76, 0x6E));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// Holds the ledger worker until released, so saves queue up behind it in a known order.
struct WorkerGate {
    explicit WorkerGate(AppState& app) {
        auto* s = &semaphore;
        // The semaphore starts at zero, so this job blocks the worker until release; jobs
        // submitted later wait behind it.
        job = app.worker().run([s](LedgerRepository&) { s->acquire(); });
    }
    void release() { semaphore.release(); }
    QSemaphore semaphore;
    QFuture<void> job;
};

// Each pass waits for the next changed signal, up to the shared timeout, while the state still
// reports a save in progress.
void waitUntilIdle(SettingsScreenState& state, AppState& app) {
    QSignalSpy changed(&app, &AppState::changed);
    while (state.saving()) QVERIFY(changed.wait(quillet::test::kAwaitMs));
}

}  // namespace

class SettingsTest : public QObject {
    Q_OBJECT
private slots:
    // The app fonts are registered once, before any widget is built.
    void initTestCase() { registerAppFonts(); }
    void businessFormSaveRules_data();
    void businessFormSaveRules();
    void atOnceControlsSaveOnlyTheirField();
    void customPageGroupAndRemoval();
    void sliderAndSwatchRules();
    void pdfLetterheadRastered_data();
    void pdfLetterheadRastered();
    void picturesCopiedAndBadFilesRefused();
    void sampleInvoice();
    void sliderMovesCoalesce();
    void pageInTheShell();
};

void SettingsTest::businessFormSaveRules_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<QString>("upi");
    QTest::addColumn<QString>("storedName");
    QTest::addColumn<QString>("storedPrefix");
    QTest::addColumn<QString>("storedUpi");
    // Empty or blank-only name and prefix fall back to "Quillet Store" and "INV-", while a blank
    // UPI is stored empty; the last row shows the texts trimmed.
    QTest::newRow("empty name and prefix") << "" << "" << "" << "Quillet Store" << "INV-" << "";
    QTest::newRow("blanks everywhere") << "   " << "   " << "   " << "Quillet Store" << "INV-" << "";
    QTest::newRow("trimmed texts") << "  Ram Stores " << " RS/ " << " ram@upi " << "Ram Stores" << "RS/"
                                   << "ram@upi";
}

void SettingsTest::businessFormSaveRules() {
    QFETCH(QString, name);
    QFETCH(QString, prefix);
    QFETCH(QString, upi);
    QFETCH(QString, storedName);
    QFETCH(QString, storedPrefix);
    QFETCH(QString, storedUpi);
    Ledger ledger;
    // A brand colour is stored first so the test can show the form save leaves it alone.
    ledger.setProfile({.brandColorHex = QString("#0F766E")});
    SettingsScreen screen(*ledger.app, ledger.services);
    screen.resize(1000, 900);
    screen.show();
    // Typed into the real fields, saved by the second button.
    auto type = [&](int index, const QString& text) {
        QLineEdit* f = screen.fields()[index];
        f->selectAll();
        f->del();
        QTest::keyClicks(f, text);
    };
    // Field indexes: 0 name, 6 prefix, 2 UPI, 4 address, 8 signatory, matching the assertions
    // below.
    type(0, name);
    type(6, prefix);
    type(2, upi);
    type(4, "  12 Park Street ");
    type(8, " A. Sen ");
    // Something saved at once in between is not overwritten by the form.
    test::awaitTask(screen.state().selectTemplate("royal"));
    test::awaitTask(screen.saveBusinessProfileForm());

    // Both the live profile and the profile read back from disk must match.
    for (const BusinessProfile& p : {ledger.app->profile(), ledger.stored()}) {
        QCOMPARE(p.name, storedName);
        QCOMPARE(p.invoicePrefix, storedPrefix);
        QCOMPARE(p.upiId, storedUpi);
        QCOMPARE(p.address, QStringLiteral("12 Park Street"));
        QCOMPARE(p.signatoryName, QStringLiteral("A. Sen"));
        QCOMPARE(p.invoiceTemplate, QStringLiteral("royal"));
        QCOMPARE(p.brandColorHex, QStringLiteral("#0F766E"));
    }
    // The fields keep what was typed, blanks included; the message is the text of "save".
    QCOMPARE(screen.fields()[0]->text(), name);
    QCOMPARE(screen.fields()[6]->text(), prefix);
    // The save reports exactly one message, the English text for "save".
    QCOMPARE(ledger.messages.texts, QStringList{"Save"});
}

void SettingsTest::atOnceControlsSaveOnlyTheirField() {
    // Each case drives one control through the state and edits a copy of the profile the way that
    // control should.
    struct Case {
        const char* what;
        std::function<QCoro::Task<>(SettingsScreenState&)> act;
        std::function<void(BusinessProfile&)> expect;
    };
    const QList<Case> cases = {
        {"tax regime", [](auto& s) { return s.selectTaxRegime(TaxRegime::globalVat); },
         [](auto& p) { p.taxRegime = TaxRegime::globalVat; }},
        {"template", [](auto& s) { return s.selectTemplate("nordic"); }, [](auto& p) { p.invoiceTemplate = "nordic"; }},
        {"custom template without a page", [](auto& s) { return s.selectTemplate("custom"); },
         [](auto& p) { p.invoiceTemplate = "custom"; }},
        {"brand colour", [](auto& s) { return s.selectBrandColor("#9F1239"); },
         [](auto& p) { p.brandColorHex = "#9F1239"; }},
        {"watermark off", [](auto& s) { return s.setDesignSwitch(DesignSwitch::watermark, false); },
         [](auto& p) { p.showWatermark = false; }},
        {"seal off", [](auto& s) { return s.setDesignSwitch(DesignSwitch::seal, false); },
         [](auto& p) { p.showSeal = false; }},
        {"top margin", [](auto& s) { return s.setTopMarginStep(36); }, [](auto& p) { p.customPageTopMargin = 240; }},
        {"opacity", [](auto& s) { return s.setOpacityStep(1); }, [](auto& p) { p.watermarkOpacity = 0.06; }},
        {"invoice language", [](auto& s) { return s.selectInvoiceLanguage(QuilletLocale::hi); },
         [](auto& p) { p.invoiceLocale = "hi"; }},
        {"remove logo", [](auto& s) { return s.removeProfileImage(ProfileImage::logo); },
         [](auto& p) { p.logoPath = ""; }},
        {"ui language", [](auto& s) { return s.selectUiLanguage(QuilletLocale::bn); },
         [](auto& p) { p.uiLocale = "bn"; }},
    };
    for (const Case& c : cases) {
        Ledger ledger;
        // A stored name and logo path give "remove logo" something to clear and show that the
        // unsaved name typed below never reaches disk.
        ledger.setProfile({.name = QString("Stored Name"), .logoPath = QString("/media/logo.png")});
        SettingsScreenState state(*ledger.app, ledger.services);
        state.editFields().name = "Typed, not saved";
        BusinessProfile expected = ledger.app->profile();
        c.expect(expected);
        test::awaitTask(c.act(state));
        // Comparing whole profiles proves no other field changed, including the unsaved name.
        QVERIFY2(ledger.stored() == expected, c.what);
        QVERIFY2(ledger.app->profile() == expected, c.what);
        // Controls that save at once leave the form's edit buffer untouched.
        QCOMPARE(state.fields().name, QStringLiteral("Typed, not saved"));
    }
}

void SettingsTest::customPageGroupAndRemoval() {
    Ledger ledger;
    SettingsScreen screen(*ledger.app, ledger.services);
    screen.resize(1000, 900);
    screen.show();
    SettingsScreenState& state = screen.state();
    // With the default design and no page stored, the custom page group starts hidden.
    QVERIFY(!screen.findChild<QWidget*>(QStringLiteral("settingsCustomPage"))->isVisible());
    // "custom" without a page shows the group with an empty tile; another chip hides it again.
    test::awaitTask(state.selectTemplate("custom"));
    QVERIFY(screen.findChild<QWidget*>(QStringLiteral("settingsCustomPage"))->isVisible());
    QVERIFY(!screen.findChild<QWidget*>(QStringLiteral("settingsCustomPage"))->findChild<ImagePickerTile*>()->showsImage());
    test::awaitTask(state.selectTemplate("gstpro"));
    QVERIFY(!screen.findChild<QWidget*>(QStringLiteral("settingsCustomPage"))->isVisible());
    // A stored page keeps the group shown under any design.
    const QString page = ledger.file("page.png", pictureBytes("PNG"));
    ledger.dialogs.answer = page;
    // Picking a file copies it into the app's folders and switches the design to "custom".
    test::awaitTask(state.chooseCustomPage(nullptr));
    QCOMPARE(ledger.app->profile().invoiceTemplate, QStringLiteral("custom"));
    const QString copied = ledger.app->profile().customPagePath;
    QVERIFY(QFile::exists(copied));
    test::awaitTask(state.selectTemplate("royal"));
    QVERIFY(screen.findChild<QWidget*>(QStringLiteral("settingsCustomPage"))->isVisible());
    // Removing under "royal" keeps "royal" and hides the group; the copied file stays.
    test::awaitTask(state.removeCustomPage());
    QCOMPARE(ledger.stored().invoiceTemplate, QStringLiteral("royal"));
    QCOMPARE(ledger.stored().customPagePath, QString());
    QVERIFY(!screen.findChild<QWidget*>(QStringLiteral("settingsCustomPage"))->isVisible());
    QVERIFY(QFile::exists(copied));
    // Removing under "custom" falls back to "wave".
    test::awaitTask(state.chooseCustomPage(nullptr));
    test::awaitTask(state.removeCustomPage());
    QCOMPARE(ledger.stored().invoiceTemplate, QStringLiteral("wave"));
    // A cancelled dialog changes nothing and says nothing.
    ledger.dialogs.answer.reset();
    const BusinessProfile before = ledger.stored();
    test::awaitTask(state.chooseCustomPage(nullptr));
    QVERIFY(ledger.stored() == before);
    QVERIFY(ledger.messages.texts.isEmpty());
    // The title and filter are recorded even when the dialog is cancelled.
    QCOMPARE(ledger.dialogs.titles.last(), QStringLiteral("Select Custom A4 Invoice Design (JPG, PNG, or PDF)"));
    QCOMPARE(ledger.dialogs.filters.last().extensions, (QStringList{"png", "jpg", "jpeg", "pdf"}));
}

void SettingsTest::sliderAndSwatchRules() {
    Ledger ledger;
    // Stored values outside the sliders' ranges: the sliders sit at their ends, the texts read
    // the stored values; a lower-case brand colour selects its swatch.
    ledger.setProfile({.brandColorHex = QString("#6d28d9"), .invoiceTemplate = QString("custom"),
                       .watermarkOpacity = 0.3, .customPageTopMargin = 300.0});
    SettingsScreen screen(*ledger.app, ledger.services);
    screen.resize(1000, 900);
    screen.show();
    QCOMPARE(screen.findChild<QSlider*>(QStringLiteral("topMarginSlider"))->value(), screen.findChild<QSlider*>(QStringLiteral("topMarginSlider"))->maximum());
    QCOMPARE(screen.findChild<QLabel*>(QStringLiteral("topMarginValue"))->text(), QStringLiteral("300 px"));
    QCOMPARE(screen.findChild<QSlider*>(QStringLiteral("opacitySlider"))->value(), screen.findChild<QSlider*>(QStringLiteral("opacitySlider"))->maximum());
    QCOMPARE(screen.findChild<QLabel*>(QStringLiteral("opacityValue"))->text(), QStringLiteral("30%"));
    QStringList selected;
    for (SettingsColorSwatch* s : screen.swatches())
        if (s->isSelected()) selected << s->hex();
    // The lower-case stored colour matches its swatch, which reports its hex in upper case.
    QCOMPARE(selected, QStringList{"#6D28D9"});
    QCOMPARE(screen.swatches().first()->color(), QColor(0x11, 0x2B, 0x75));
    // A colour outside the list selects none.
    test::awaitTask(screen.state().selectBrandColor("#123456"));
    for (SettingsColorSwatch* s : screen.swatches()) QVERIFY(!s->isSelected());

    // Each slider step stores its value; the watermark row follows the watermark switch.
    QCOMPARE(topMarginForStep(0), 24.0);
    QCOMPARE(topMarginForStep(15), 114.0);
    // A margin below the 24 px minimum clamps to step 0, and 114.5 px rounds to 115 px in the
    // label.
    QCOMPARE(topMarginStepFor(10), 0);
    QCOMPARE(opacityForStep(0), 0.04);
    QCOMPARE(opacityForStep(9), 0.22);
    QCOMPARE(opacityStepFor(0.0), 0);
    QCOMPARE(topMarginText(114.5), QStringLiteral("115 px"));
    QCOMPARE(opacityText(0.09), QStringLiteral("9%"));
    QVERIFY(screen.findChild<QWidget*>(QStringLiteral("opacityRow"))->isVisible());
    // Switch 1 is the watermark and switch 0 is the logo, as the checks that follow show; each
    // click saves in the background, so the test waits before reading disk.
    QTest::mouseClick(screen.designSwitches()[1], Qt::LeftButton);
    waitUntilIdle(screen.state(), *ledger.app);
    QCOMPARE(ledger.stored().showWatermark, false);
    QVERIFY(!screen.findChild<QWidget*>(QStringLiteral("opacityRow"))->isVisible());
    // The logo switch's subtitle follows it.
    QCOMPARE(screen.findChild<QLabel*>(QStringLiteral("headerLogoSubtitle"))->text(), QStringLiteral("Showing logo in invoice header & watermark"));
    QTest::mouseClick(screen.designSwitches()[0], Qt::LeftButton);
    waitUntilIdle(screen.state(), *ledger.app);
    QCOMPARE(screen.findChild<QLabel*>(QStringLiteral("headerLogoSubtitle"))->text(), QStringLiteral("No Logo (Business Name Only)"));
}

void SettingsTest::pdfLetterheadRastered_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QSizeF>("points");
    QTest::addColumn<QSize>("pixels");
    // The sizes match 150 pixels per inch: A4's 595.276 by 841.89 points give about 1240 by 1754,
    // and a 7200-point square is shrunk to fit the A3 width of 1754.
    QTest::newRow("A4 named in capitals") << "LETTERHEAD.PDF" << QSizeF(595.276, 841.89) << QSize(1240, 1754);
    QTest::newRow("A3 landscape, at its cap") << "wide.Pdf" << QSizeF(1190.55, 841.89) << QSize(2480, 1754);
    QTest::newRow("a huge page scaled to A3") << "poster.pdf" << QSizeF(7200, 7200) << QSize(1754, 1754);
}

void SettingsTest::pdfLetterheadRastered() {
    QFETCH(QString, name);
    QFETCH(QSizeF, points);
    QFETCH(QSize, pixels);
    Ledger ledger;
    SettingsScreenState state(*ledger.app, ledger.services);
    // The PDF has two pages, named with an upper-case or mixed-case extension.
    ledger.dialogs.answer = ledger.file(name, makePdf(points, 2));
    test::awaitTask(state.chooseCustomPage(nullptr));

    const BusinessProfile p = ledger.stored();
    QCOMPARE(p.invoiceTemplate, QStringLiteral("custom"));
    // Whatever the source name, the raster is stored in the media folder as custom_page_ plus a
    // .png name.
    QVERIFY(p.customPagePath.startsWith(mediaFolderIn(ledger.dir.path())));
    QVERIFY(QFileInfo(p.customPagePath).fileName().startsWith("custom_page_"));
    QVERIFY(p.customPagePath.endsWith(".png"));
    QImageReader reader(p.customPagePath);
    QCOMPARE(reader.format(), QByteArray("png"));
    const QImage image = reader.read();
    // Up to one pixel of difference is allowed for rounding in the point-to-pixel scaling.
    QVERIFY(qAbs(image.width() - pixels.width()) <= 1);
    QVERIFY(qAbs(image.height() - pixels.height()) <= 1);
    // The first page's navy band is at the top, the rest is white paper.
    QCOMPARE(image.pixelColor(image.width() / 2, 5), QColor(0x11, 0x2B, 0x75));
    QCOMPARE(image.pixelColor(image.width() / 2, image.height() - 5), QColor(Qt::white));
}

void SettingsTest::picturesCopiedAndBadFilesRefused() {
    Ledger ledger;
    SettingsScreen screen(*ledger.app, ledger.services);
    screen.resize(1000, 900);
    screen.show();
    SettingsScreenState& state = screen.state();
    // A JPEG is copied byte for byte under its own extension, lower-cased.
    const QByteArray jpeg = pictureBytes("JPEG");
    ledger.dialogs.answer = ledger.file("Shop.JPG", jpeg);
    test::awaitTask(state.chooseCustomPage(nullptr));
    const QString copied = ledger.stored().customPagePath;
    // The JPEG is copied byte for byte, with the upper-case .JPG extension lowered to .jpg.
    QVERIFY(copied.endsWith(".jpg"));
    QFile f(copied);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), jpeg);

    struct Bad {
        QString path;
        QString message;
    };
    // Each bad file must leave a message containing the listed text: text named as a PNG, a
    // truncated PDF, a PDF with no pages, and a file that does not exist.
    const QList<Bad> bad = {
        {ledger.file("notes.png", "just some text, no picture"), "neither a picture nor a PDF"},
        {ledger.file("broken.pdf", "%PDF-1.4 garbage"), "not a readable PDF"},
        {ledger.file("empty.pdf", pagelessPdf()), "PDF"},
        {QDir(ledger.dir.path()).filePath("missing.png"), "Could not read"},
    };
    // The profile and media listing are captured first, to show each refusal stores and copies
    // nothing.
    const BusinessProfile before = ledger.stored();
    const QStringList media = ledger.mediaFiles();
    for (const Bad& b : bad) {
        ledger.dialogs.answer = b.path;
        ledger.messages.texts.clear();
        // Through the tile's upload button, as the user does: the message bar says why.
        QTest::mouseClick(screen.findChild<QWidget*>(QStringLiteral("settingsCustomPage"))->findChild<ImagePickerTile*>()->findChild<QPushButton*>(QStringLiteral("uploadImage")), Qt::LeftButton);
        while (ledger.messages.texts.isEmpty()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        // On failure the actual message text is printed.
        QVERIFY2(ledger.messages.texts.first().contains(b.message), qPrintable(ledger.messages.texts.first()));
        QVERIFY(ledger.stored() == before);
        QCOMPARE(ledger.mediaFiles(), media);
    }
}

void SettingsTest::sampleInvoice() {
    Ledger ledger;
    // With no tax regime and no UPI ID, the sample pays in cash and is numbered with the prefix
    // plus the next number, 1001.
    ledger.setProfile({.taxRegime = TaxRegime::none, .upiId = QString(), .invoicePrefix = QString("RS/")});
    SettingsScreen screen(*ledger.app, ledger.services);
    screen.resize(1000, 900);
    screen.show();
    Invoice inv = screen.state().sampleInvoice();
    QCOMPARE(inv.paymentMethod, QStringLiteral("cash"));
    QCOMPARE(inv.invoiceNumber, QStringLiteral("RS/1001"));
    QCOMPARE(inv.notes, QStringLiteral("Thank you for your business!"));
    QVERIFY(!inv.taxApplied);
    QVERIFY(!inv.id && !inv.partyId);
    QCOMPARE(inv.lines.size(), 2);
    // The two line totals add up to the grand total, since no tax is applied.
    QCOMPARE(inv.lines[0].lineTotal + inv.lines[1].lineTotal, 845.26);
    QCOMPARE(inv.grandTotal, 845.26);
    // A UPI ID of one space is not empty, so the sample switches to UPI, and the default terms
    // become its notes.
    ledger.setProfile({.taxRegime = TaxRegime::indiaGst, .upiId = QString(" "), .defaultTerms = QString("No returns")});
    inv = screen.state().sampleInvoice();
    QCOMPARE(inv.paymentMethod, QStringLiteral("upi"));  // not trimmed
    QCOMPARE(inv.notes, QStringLiteral("No returns"));
    QVERIFY(inv.taxApplied);

    // The button opens the preview with the design chooser; nothing is stored.
    screen.findChild<QPushButton*>(QStringLiteral("settingsPreview"))->click();
    auto* preview = screen.findChild<InvoicePreviewWindow*>();
    QVERIFY(preview);
    QCOMPARE(preview->invoice().partyName, QStringLiteral("Sample Customer"));
    QCOMPARE(preview->chips().size(), 5);
    QSignalSpy rebuilt(preview, &InvoicePreviewWindow::paneRebuilt);
    // The PDF may be built after the window appears, so the test waits for a rebuild only if none
    // is shown yet.
    if (preview->shownPdf().isEmpty()) QVERIFY(rebuilt.wait(quillet::test::kAwaitMs));
    QVERIFY(preview->shownPdf().startsWith("%PDF"));
    QTest::mouseClick(preview->findChild<QToolButton*>(QStringLiteral("previewClose")), Qt::LeftButton);
    // Closing the preview leaves no invoice stored and the counter still at 1001.
    QVERIFY(ledger.app->invoices().isEmpty());
    QCOMPARE(ledger.stored().nextInvoiceNo, 1001);
}

void SettingsTest::sliderMovesCoalesce() {
    Ledger ledger;
    ledger.setProfile({.invoiceTemplate = QString("custom")});
    SettingsScreen screen(*ledger.app, ledger.services);
    screen.resize(1000, 900);
    screen.show();
    QSignalSpy changed(ledger.app.get(), &AppState::changed);
    QSlider* slider = screen.findChild<QSlider*>(QStringLiteral("topMarginSlider"));
    // The gate holds the worker, so the first move's save waits while the later moves arrive.
    auto gate = std::make_unique<WorkerGate>(*ledger.app);
    // 200 moves while the first save waits behind the gate, a chip tap and a language switch
    // among them.
    int last = 0;
    for (int i = 0; i < 200; ++i) {
        // Values run through the slider's 37 steps; a value equal to the current one is bumped by
        // one, so every call actually moves the slider.
        last = (i * 7) % 37;
        if (last == slider->value()) last = (last + 1) % 37;
        slider->setValue(last);
        if (i == 100) {
            for (ChoiceChip* chip : screen.templateChips())
                if (chip->property("templateId").toString() == QStringLiteral("nordic")) QTest::mouseClick(chip, Qt::LeftButton);
        }
        if (i == 150) test::awaitTask(screen.state().selectUiLanguage(QuilletLocale::hi));
    }
    // Only after release can the queued saves run; the loop then waits until the state reports no
    // save in progress.
    gate->release();
    waitUntilIdle(screen.state(), *ledger.app);
    const BusinessProfile p = ledger.stored();
    // The stored margin matches the last move, not an earlier one.
    QCOMPARE(p.customPageTopMargin, topMarginForStep(last));
    QCOMPARE(p.invoiceTemplate, QStringLiteral("nordic"));
    QCOMPARE(p.uiLocale, QStringLiteral("hi"));
    // The first move's save, then one for everything that came while it ran (and the language).
    QVERIFY2(changed.count() <= 3, qPrintable(QString::number(changed.count())));
}

void SettingsTest::pageInTheShell() {
    Ledger ledger;
    ledger.setProfile({.name = QString("Ram Stores"), .onboardingDone = true});
    ShellParts parts;
    parts.messages = &ledger.messages;
    SettingsExtras extras;
    // The factories return placeholder widgets with object names, so the test can find where the
    // page places them.
    extras.makeSyncCard = [](QWidget* parent) {
        auto* card = new QLabel(QStringLiteral("sync card"), parent);
        card->setObjectName("syncCardSlot");
        return card;
    };
    extras.makeBackupButtons = [](QWidget* parent) {
        auto* row = new QPushButton(QStringLiteral("backup buttons"), parent);
        row->setObjectName("backupSlot");
        return row;
    };
    // Only the settings page is built; every other index gets no page.
    parts.makePage = [&](int index, AppState& state, ShellNavigator&) -> QWidget* {
        if (index == kSettingsPage) return new SettingsScreen(state, ledger.services, extras);
        return nullptr;
    };
    RootApp root(*ledger.app, parts);
    root.resize(1200, 900);
    root.show();
    // Waiting for the window to be exposed gives the widgets real geometry for the position
    // checks.
    QVERIFY(QTest::qWaitForWindowExposed(&root));
    HomeShell* shell = root.shell();
    QVERIFY(shell);
    shell->switchTab(kSettingsPage);
    auto* page = qobject_cast<SettingsScreen*>(shell->currentPage());
    QVERIFY(page);
    // The places of the other features: the sync card first, the backup row last in preferences.
    auto* syncSlot = page->findChild<QWidget*>(QStringLiteral("syncCardSlot"));
    auto* backupSlot = page->findChild<QPushButton*>(QStringLiteral("backupSlot"));
    QVERIFY(syncSlot && backupSlot);
    // The backup row must sit inside the preferences card, and the sync card above the business
    // card.
    QCOMPARE(backupSlot->parentWidget(), page->findChild<QFrame*>(QStringLiteral("settingsPreferencesCard")));
    QVERIFY(syncSlot->geometry().top() < page->findChild<QFrame*>(QStringLiteral("settingsBusinessCard"))->geometry().top());

    // Typed but unsaved text survives profile changes; a refill after a restore takes the profile.
    QLineEdit* name = page->fields()[0];
    QCOMPARE(name->text(), QStringLiteral("Ram Stores"));
    // The field is focused and " & Sons" is typed without saving; later saves must not reset it.
    name->setFocus();
    QTest::keyClicks(name, " & Sons");

    ChoiceChip* royal = nullptr;
    for (ChoiceChip* chip : page->templateChips())
        if (chip->property("templateId").toString() == QStringLiteral("royal")) royal = chip;
    QVERIFY(royal);
    QTest::mouseClick(royal, Qt::LeftButton);
    waitUntilIdle(page->state(), *ledger.app);
    QCOMPARE(ledger.stored().invoiceTemplate, QStringLiteral("royal"));
    // After the save the royal chip must be the checked one.
    QVERIFY(royal->isChecked());

    // The watermark is switched on, so the opacity row is shown.
    page->designSwitches()[1]->setChecked(true);
    QSlider* opacity = page->findChild<QSlider*>(QStringLiteral("opacitySlider"));
    opacity->setFocus();
    const int before = opacity->value();
    // The key steps right unless the slider is already at its maximum, so its value changes either
    // way.
    QTest::keyClick(opacity, before < opacity->maximum() ? Qt::Key_Right : Qt::Key_Left);
    waitUntilIdle(page->state(), *ledger.app);
    QCOMPARE(ledger.stored().watermarkOpacity, opacityForStep(opacity->value()));
    QCOMPARE(page->findChild<QLabel*>(QStringLiteral("opacityValue"))->text(), opacityText(opacityForStep(opacity->value())));

    // A wheel passing over an unfocused drop-down scrolls the page and changes nothing.
    page->findChild<QPushButton*>(QStringLiteral("settingsSave"))->setFocus();
    // A delta of -120 is one notch down, which would select the next regime if the drop-down took
    // it.
    QWheelEvent wheel(QPointF(5, 5), page->findChild<QComboBox*>(QStringLiteral("taxRegime"))->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, -120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(page->findChild<QComboBox*>(QStringLiteral("taxRegime")), &wheel);
    QCOMPARE(page->findChild<QComboBox*>(QStringLiteral("taxRegime"))->currentIndex(), 0);
    QVERIFY(!page->state().saving());
    // The regime stored at the start stays on disk, and no save was started.
    QCOMPARE(ledger.stored().taxRegime, TaxRegime::indiaGst);

    // Switching the interface language relabels the page.
    QComboBox* language = page->findChild<QComboBox*>(QStringLiteral("uiLanguage"));
    language->setFocus();
    // One step down in the language list is expected to select Bengali.
    QTest::keyClick(language, Qt::Key_Down);
    waitUntilIdle(page->state(), *ledger.app);
    QCOMPARE(ledger.stored().uiLocale, QStringLiteral("bn"));
    // Expected labels come from a Bengali translator, so the check holds for whatever the
    // translations are.
    const Translator bn(QuilletLocale::bn);
    QCOMPARE(page->findChild<QPushButton*>(QStringLiteral("settingsSave"))->text(), bn.translate("save"));
    QCOMPARE(page->findChild<QLabel*>(QStringLiteral("settingsBusinessTitle"))->text(), bn.translate("business_name"));
    QCOMPARE(page->findChild<ToggleSwitch*>(QStringLiteral("darkModeSwitch"))->text(), bn.translate("dark_mode"));

    // The typed text survived the template, opacity and language saves.
    QCOMPARE(name->text(), QStringLiteral("Ram Stores & Sons"));
    // An outside profile save leaves the field alone; only an explicit refill copies the profile
    // into both the field and the state's edit buffer.
    test::awaitTask(ledger.app->saveProfile(ledger.app->profile().copyWith({.name = QString("Restored")})));
    QCOMPARE(name->text(), QStringLiteral("Ram Stores & Sons"));
    page->refillBusinessFields();
    QCOMPARE(name->text(), QStringLiteral("Restored"));
    QCOMPARE(page->state().fields().name, QStringLiteral("Restored"));
}

// A full QApplication is needed because the tests show and drive widgets.
QTEST_MAIN(SettingsTest)
#include "test_settings.moc"
