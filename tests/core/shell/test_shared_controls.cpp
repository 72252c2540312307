// The shared controls: status pill colours, the logo mark, the language switch, the image tile,
// the confirmation buttons, the text menu item and the divider, the shared glyphs; and the theme's
// fonts.

#include "shell_fixture.h"

#include "app/core/shell/confirm_dialog.h"
#include "app/core/shell/dialog_overlay.h"
#include "app/core/shell/glyph.h"
#include "app/core/shell/image_picker_tile.h"
#include "app/core/shell/language_switch.h"
#include "app/core/shell/list_pieces.h"
#include "app/core/shell/logo_mark.h"
#include "app/core/shell/status_pill.h"

#include <QComboBox>
#include <QDialog>
#include <QFontDatabase>
#include <QFrame>
#include <QImage>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTextLayout>
#include <QTimer>

using namespace quillet;
using namespace quillet::testing;

namespace {

// The fonts Qt actually uses for a text in the program's font.
QStringList familiesUsedFor(const QString& text) {
    // The text is laid out in the program's font so that Qt picks a fallback font for each script;
    // every glyph run then reports the real font it drew with, and duplicates are removed, so text
    // in a single script gives a single family.
    QTextLayout layout(text, appFont(14));
    layout.beginLayout();
    // The layout must be begun, given a line and ended before glyphRuns returns anything.
    layout.createLine();
    layout.endLayout();
    QStringList families;
    for (const QGlyphRun& run : layout.glyphRuns()) families << run.rawFont().familyName();
    families.removeDuplicates();
    return families;
}

// How much colour a picture holds: the sum of its alpha.
qint64 inkOf(const QImage& image) {
    // Alpha is 0 to 255 per pixel, so a 28 × 28 image holds at most 28 × 28 × 255 = 199,920;
    // qint64 keeps the sum from overflowing on large images (10,000 × 10,000 × 255 is about 2.55 ×
    // 10^10). An empty image gives 0.
    qint64 ink = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) ink += qAlpha(image.pixel(x, y));
    return ink;
}

}  // namespace

// Each slot builds its own widgets; only initTestCase's theme is shared by all of them.
class TestSharedControls : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { useProgramTheme(); }

    // Only the exact lowercase codes get their own colours: an empty status and "Paid", which
    // differs only in case, both fall to the same colour as unpaid, so the match is case-sensitive
    // and unknown codes are treated as unpaid.
    void statusPillColours_data() {
        QTest::addColumn<QString>("status");
        QTest::addColumn<QColor>("color");
        QTest::newRow("paid") << QStringLiteral("paid") << QColor(0x05, 0x96, 0x69);
        QTest::newRow("partial") << QStringLiteral("partial") << QColor(0xD9, 0x77, 0x06);
        QTest::newRow("unpaid") << QStringLiteral("unpaid") << QColor(0xDC, 0x26, 0x26);
        QTest::newRow("empty") << QString() << QColor(0xDC, 0x26, 0x26);
        QTest::newRow("other case") << QStringLiteral("Paid") << QColor(0xDC, 0x26, 0x26);
    }

    // The widget and the free function are both checked on every row, so they must agree.
    void statusPillColours() {
        QFETCH(QString, status);
        QFETCH(QColor, color);
        StatusPill pill(status, QStringLiteral("Label"));
        QCOMPARE(pill.color(), color);
        QCOMPARE(statusPillColor(status), color);
    }

    // The corner radius is 0.24 of the size: 100 gives 24.0, 42 gives 10.08. The mark is grabbed
    // at 84 × 84 and sampled at x 42, y 14.
    void logoMark() {
        QCOMPARE(LogoMark::cornerRadiusFor(100), 24.0);
        QCOMPARE(LogoMark::cornerRadiusFor(42), 42 * 0.24);
        QCOMPARE(LogoMark::logoImage().size(), QSize(1024, 1024));
        LogoMark mark(84);
        QCOMPARE(mark.size(), QSize(84, 84));
        const QImage image = mark.grab().toImage();
        // The centre shows the navy of the mark; the corner is clipped away.
        const QColor centre = image.pixelColor(image.width() / 2, image.height() / 6);
        // Blue must exceed red by more than 40; on failure the sampled colour's name is printed.
        QVERIFY2(centre.blue() > centre.red() + 40, qPrintable(centre.name()));
    }

    // A click only reports a locale; after the clicks on en and hi, the current chip is still en
    // until setCurrent is called.
    void languageSwitchChips() {
        LanguageSwitch sw(QuilletLocale::en);
        sw.show();
        QSignalSpy selected(&sw, &LanguageSwitch::localeSelected);
        QCOMPARE(sw.chip(QuilletLocale::en)->text(), QStringLiteral("EN"));
        QCOMPARE(sw.chip(QuilletLocale::bn)->text(), QStringLiteral("বাং"));
        QCOMPARE(sw.chip(QuilletLocale::hi)->text(), QStringLiteral("हिं"));
        // Every chip reports, the current one too; the caller decides what is current.
        QTest::mouseClick(sw.chip(QuilletLocale::en), Qt::LeftButton);
        QTest::mouseClick(sw.chip(QuilletLocale::hi), Qt::LeftButton);
        QCOMPARE(selected.count(), 2);
        // value<QuilletLocale>() reads the signal's argument back out of the QVariant the spy
        // stored.
        QCOMPARE(selected.at(0).at(0).value<QuilletLocale>(), QuilletLocale::en);
        QCOMPARE(selected.at(1).at(0).value<QuilletLocale>(), QuilletLocale::hi);
        QCOMPARE(sw.current(), QuilletLocale::en);
        QVERIFY(sw.chip(QuilletLocale::en)->isCurrent());

        sw.setCurrent(QuilletLocale::hi);
        QVERIFY(sw.chip(QuilletLocale::hi)->isCurrent());
        QVERIFY(!sw.chip(QuilletLocale::en)->isCurrent());
        // The fill fades in over 160 ms.
        QVERIFY(sw.chip(QuilletLocale::hi)->fill() < 1.0);
        QTRY_COMPARE(sw.chip(QuilletLocale::hi)->fill(), 1.0);
        QTRY_COMPARE(sw.chip(QuilletLocale::en)->fill(), 0.0);
    }

    // The cases are an empty path, a path of spaces only, a missing file and a real file; the
    // remove button is visible only when an image is shown.
    void imagePickerTileShowsOnlyExistingFiles() {
        QTemporaryDir dir;
        const QString picture = dir.filePath(QStringLiteral("logo.png"));
        QImage red(40, 20, QImage::Format_ARGB32);
        red.fill(Qt::red);
        QVERIFY(red.save(picture));

        ImagePickerTile tile(QStringLiteral("Company Logo"), Glyph::business, QStringLiteral("Upload"),
                             QStringLiteral("Remove"));
        tile.show();
        QSignalSpy upload(&tile, &ImagePickerTile::uploadRequested);
        QSignalSpy remove(&tile, &ImagePickerTile::removeRequested);
        struct Case {
            QString path;
            bool shows;
        };
        // The real picture comes last, so the grab that follows shows it and the remove button is
        // visible for the click below.
        for (const Case& c : {Case{QString(), false}, Case{QStringLiteral("   "), false},
                              Case{dir.filePath(QStringLiteral("gone.png")), false}, Case{picture, true}}) {
            tile.setImagePath(c.path);
            QCOMPARE(tile.showsImage(), c.shows);
            QCOMPARE(tile.findChild<QPushButton*>(QStringLiteral("removeImage"))->isVisible(), c.shows);
        }
        // The preview shows the picture (red), fitted into the 56 × 56 square.
        const QImage shown = tile.grab().toImage();
        bool sawRed = false;
        // Row 12 + 28 = 40 is scanned over the first 80 columns; red above 200 with green below 60
        // also accepts a pure red that has been scaled or blended.
        for (int x = 0; x < 80 && !sawRed; ++x) sawRed = shown.pixelColor(x, 12 + 28).red() > 200 &&
                                                          shown.pixelColor(x, 12 + 28).green() < 60;
        QVERIFY(sawRed);
        QTest::mouseClick(tile.findChild<QPushButton*>(QStringLiteral("uploadImage")), Qt::LeftButton);
        QTest::mouseClick(tile.findChild<QPushButton*>(QStringLiteral("removeImage")), Qt::LeftButton);
        QCOMPARE(upload.count(), 1);
        QCOMPARE(remove.count(), 1);
        // The tile deletes nothing itself.
        QVERIFY(QFile::exists(picture));
    }

    // Both images come out 28 × 28, so any difference in ink comes from the stroke width alone.
    void glyphLineWidthsAreKeptApart() {
        // The drop-down arrow asks for the chevron bolder than the screens do; whichever is asked
        // first, the other still gets its own width.
        const QColor color(0x52, 0x60, 0x7A);
        const QImage screens = glyphPixmap(Glyph::chevronDown, color, 14, false, 2.0).toImage();
        const QImage dropDown = glyphPixmap(Glyph::chevronDown, color, 14, false, 2.0, 2.4).toImage();
        QCOMPARE(screens.size(), QSize(28, 28));
        QCOMPARE(dropDown.size(), QSize(28, 28));
        // The bolder chevron must hold over a fifth more ink: with 10,000 in the screens' image,
        // the threshold is 10,000 × 6 / 5 = 12,000.
        QVERIFY2(inkOf(dropDown) > inkOf(screens) * 6 / 5, qPrintable(QString::number(inkOf(screens))));
        // Asking for the plain chevron again after the bold one must give the first image pixel
        // for pixel, so the bolder width did not replace it.
        QCOMPARE(glyphPixmap(Glyph::chevronDown, color, 14, false, 2.0).toImage(), screens);
    }

    // The how column selects a branch of the switch below; only the confirming button gives true.
    void confirmationButtons_data() {
        QTest::addColumn<int>("how");
        QTest::addColumn<bool>("answer");
        QTest::newRow("confirming button") << 0 << true;
        QTest::newRow("cancel button") << 1 << false;
        QTest::newRow("escape") << 2 << false;
        QTest::newRow("closed") << 3 << false;
        QTest::newRow("tap outside") << 4 << false;
    }

    void confirmationButtons() {
        QFETCH(int, how);
        QFETCH(bool, answer);
        QWidget owner;
        owner.resize(700, 500);
        owner.show();
        QPointer<QDialog> opened;
        // A zero timer runs once the event loop turns inside awaitTask, which is after
        // askConfirmation has opened the dialog under owner.
        QTimer::singleShot(0, &owner, [&] {
            opened = owner.findChild<QDialog*>();
            QVERIFY(opened && opened->isVisible());
            const QList<QPushButton*> buttons = opened->findChildren<QPushButton*>();
            QCOMPARE(buttons.size(), 2);
            // The two buttons are told apart by their text, so the test does not depend on their
            // order.
            QPushButton* confirm = buttons[0]->text() == QStringLiteral("Delete") ? buttons[0] : buttons[1];
            QPushButton* cancel = confirm == buttons[0] ? buttons[1] : buttons[0];
            switch (how) {
            case 0: QTest::mouseClick(confirm, Qt::LeftButton); break;
            case 1: QTest::mouseClick(cancel, Qt::LeftButton); break;
            case 2: QTest::keyClick(opened, Qt::Key_Escape); break;
            case 3: opened->close(); break;
            // The click at (3, 3) lands on the scrim's corner, outside the dialog itself.
            case 4: QTest::mouseClick(scrimOf(opened), Qt::LeftButton, {}, QPoint(3, 3)); break;
            }
        });
        const bool result =
            test::awaitTask(askConfirmation(&owner, std::nullopt, QStringLiteral("Delete invoice?"), QStringLiteral("It goes."),
                                            QStringLiteral("Delete"), QStringLiteral("Cancel"), true));
        QCOMPARE(result, answer);
        // The QPointer becomes null when the dialog is deleted; QTRY allows for a deferred
        // deletion.
        QTRY_VERIFY(!opened);  // deleted once answered
    }

    // The same dialog is awaited twice: popDialogTrue resolves the wait with true, popDialogFalse
    // with false.
    void popDialogHelpers() {
        QDialog d;
        QTimer::singleShot(0, &d, [&] { popDialogTrue(&d); });
        QVERIFY(test::awaitTask(awaitDialogTrue(&d)));
        QTimer::singleShot(0, &d, [&] { popDialogFalse(&d); });
        QVERIFY(!test::awaitTask(awaitDialogTrue(&d)));
    }

    // Each item carries its text as its data as well and is left-aligned; the divider is fixed at
    // 1 pixel high.
    void textMenuItemAndDivider() {
        QComboBox box;
        buildTextMenuItem(&box, QStringLiteral("pcs"));
        buildTextMenuItem(&box, QStringLiteral("kg"));
        QCOMPARE(box.count(), 2);
        QCOMPARE(box.itemText(1), QStringLiteral("kg"));
        QCOMPARE(box.itemData(1).toString(), QStringLiteral("kg"));
        QCOMPARE(box.itemData(1, Qt::TextAlignmentRole).toInt() & Qt::AlignHorizontal_Mask, int(Qt::AlignLeft));
        QFrame* line = buildThinDivider();
        QCOMPARE(line->height(), 1);
        QCOMPARE(line->maximumHeight(), 1);
        // buildThinDivider was called without a parent, so the test deletes the divider itself.
        delete line;
    }

    // The families listed before these calls already include every program font, so calling
    // registerAppFonts twice adds nothing and still reports success.
    void fontsRegisterOnceAndCoverBengaliAndHindi() {
        const QStringList before = QFontDatabase::families();
        QVERIFY(registerAppFonts());
        QVERIFY(registerAppFonts());
        QCOMPARE(QFontDatabase::families(), before);
        for (const QString& family : appFontFamilies()) QVERIFY2(before.contains(family), qPrintable(family));
        // The program font lists exactly the registered families, in the same order.
        QCOMPARE(appFont(14).families(), appFontFamilies());
        // Latin from Plus Jakarta Sans; Bengali and Devanagari letters from their fallbacks.
        QCOMPARE(familiesUsedFor(QStringLiteral("Invoices")), QStringList{QStringLiteral("Plus Jakarta Sans")});
        QVERIFY(familiesUsedFor(QStringLiteral("ইনভয়েস")).contains(QStringLiteral("Noto Sans Bengali")));
        QVERIFY(familiesUsedFor(QStringLiteral("इनवॉइस")).contains(QStringLiteral("Noto Sans Devanagari")));
    }

    // Each theme's colours are checked both in the tables and in the palette and style sheet built
    // from them.
    void themeTables() {
        const Theme& light = lightTheme();
        const Theme& dark = darkTheme();
        QCOMPARE(light.primary, QColor(0x11, 0x2B, 0x75));
        QCOMPARE(dark.primary, QColor(0x4F, 0x7C, 0xFF));
        QCOMPARE(light.error, QColor(0xDC, 0x26, 0x26));
        QCOMPARE(dark.error, QColor(0xF8, 0x71, 0x71));
        QCOMPARE(buildPalette(light).color(QPalette::Base), QColor(Qt::white));
        QCOMPARE(buildPalette(dark).color(QPalette::Base), QColor(0x15, 0x25, 0x4F));
        const QString lightSheet = buildStyleSheet(light);
        const QString darkSheet = buildStyleSheet(dark);
        // Every role placeholder is filled.
        QVERIFY(!lightSheet.contains(QLatin1Char('@')));
        QVERIFY(!darkSheet.contains(QLatin1Char('@')));
        // The sheet writes colours as lowercase #rrggbb, and the primary button uses weight 600 in
        // the light sheet and 700 in the dark one.
        QVERIFY(lightSheet.contains(QStringLiteral("background-color: #112b75; color: #ffffff; border: none; font-weight: 600")));
        QVERIFY(darkSheet.contains(QStringLiteral("background-color: #f5b82e; color: #07143b; border: none; font-weight: 700")));
        QVERIFY(darkSheet.contains(QStringLiteral("border: 2px solid #f5b82e")));
        QVERIFY(lightSheet.contains(QStringLiteral("border: 2px solid #1e46b8")));
    }
};

// Generates the main function that creates the application and runs every private slot of
// TestSharedControls.
QTEST_MAIN(TestSharedControls)
#include "test_shared_controls.moc"
