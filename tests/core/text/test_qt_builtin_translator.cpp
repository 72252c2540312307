/*
 * Checks QtBuiltinTranslator, which returns translations of a fixed set of Qt's own button and
 * menu texts, looked up by context and source for the language code it holds. The data-driven test
 * compares single lookups. leavesEverythingElseToQt checks that unknown texts, other contexts,
 * null arguments and unsupported codes give a null string. The last test installs the translator
 * in the application, switches its language and counts LanguageChange events through an event
 * filter.
 */
#include "app/core/text/qt_builtin_translator.h"

#include <QCoreApplication>
#include <QtTest>

using namespace quillet;

namespace {

// Counts the LanguageChange events the application receives.
class LanguageChangeCounter : public QObject {
public:
    int count = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Only events sent to the application object are counted; returning false lets every event
        // go on to its target.
        if (watched == QCoreApplication::instance() && event->type() == QEvent::LanguageChange)
            ++count;
        return false;
    }
};

}  // namespace

class TestQtBuiltinTranslator : public QObject {
    Q_OBJECT

private slots:
    void givesButtonAndMenuTextsInContext_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QByteArray>("context");
        QTest::addColumn<QByteArray>("source");
        QTest::addColumn<QString>("expected");
        // Each row gives a language, a context, a source text including its mnemonic ampersand,
        // and the expected text.
        QTest::newRow("bn cancel") << "bn" << QByteArray("QPlatformTheme") << QByteArray("Cancel") << "বাতিল";
        QTest::newRow("bn yes") << "bn" << QByteArray("QPlatformTheme") << QByteArray("&Yes") << "হ্যাঁ";
        QTest::newRow("hi ok") << "hi" << QByteArray("QPlatformTheme") << QByteArray("OK") << "ठीक है";
        QTest::newRow("hi gnome cancel") << "hi" << QByteArray("QGnomeTheme") << QByteArray("&Cancel") << "रद्द करें";
        QTest::newRow("bn line edit copy") << "bn" << QByteArray("QLineEdit") << QByteArray("&Copy") << "কপি";
        QTest::newRow("hi text paste") << "hi" << QByteArray("QWidgetTextControl") << QByteArray("&Paste") << "पेस्ट करें";
        QTest::newRow("bn spin step") << "bn" << QByteArray("QAbstractSpinBox") << QByteArray("&Step up") << "এক ধাপ বাড়ান";
    }

    void givesButtonAndMenuTextsInContext()
    {
        QFETCH(QString, language);
        QFETCH(QByteArray, context);
        QFETCH(QByteArray, source);
        QFETCH(QString, expected);
        const QtBuiltinTranslator translator(language);
        QCOMPARE(translator.translate(context.constData(), source.constData()), expected);
    }

    void leavesEverythingElseToQt()
    {
        const QtBuiltinTranslator bengali(u"bn");
        QVERIFY(bengali.translate("QPlatformTheme", "Frobnicate").isNull());
        QVERIFY(bengali.translate("QFileDialog", "Cancel").isNull());  // known text, other context
        // The source must match exactly: the same text with a shortcut suffix added is not found.
        QVERIFY(bengali.translate("QLineEdit", "&Copy\tCtrl+C").isNull());
        QVERIFY(bengali.translate(nullptr, "Cancel").isNull());
        QVERIFY(bengali.translate("QPlatformTheme", nullptr).isNull());
        // Codes are matched as given, so upper-case BN and the empty code find nothing either.
        for (const char16_t *code : {u"en", u"fr", u"BN", u""}) {
            const QtBuiltinTranslator other{QStringView(code)};
            QVERIFY(other.translate("QPlatformTheme", "Cancel").isNull());
        }
        QVERIFY(!bengali.isEmpty());
    }

    void switchesLanguageWhileInstalled()
    {
        QtBuiltinTranslator translator(u"en");
        LanguageChangeCounter counter;
        qApp->installEventFilter(&counter);
        QVERIFY(QCoreApplication::installTranslator(&translator));
        QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QString("Cancel"));

        // Installing the translator sends its own LanguageChange, so the count is reset before the
        // switch is measured.
        counter.count = 0;
        translator.setLanguage(u"bn");
        QCOMPARE(translator.languageCode(), QString("bn"));
        QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QString("বাতিল"));
        QCOMPARE(QCoreApplication::translate("QLineEdit", "Select All"), QString("সব বাছুন"));
        // The switch to bn raised exactly one event.
        QCOMPARE(counter.count, 1);

        translator.setLanguage(u"bn");  // no change, no event
        QCOMPARE(counter.count, 1);

        translator.setLanguage(u"hi");
        QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QString("रद्द करें"));
        QCOMPARE(counter.count, 2);

        // An unknown code is kept as given but leaves Qt's English in place.
        translator.setLanguage(u"fr");
        QCOMPARE(translator.languageCode(), QString("fr"));
        QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QString("Cancel"));
        QCOMPARE(counter.count, 3);

        // The translator and the filter are removed before these stack objects are destroyed.
        QVERIFY(QCoreApplication::removeTranslator(&translator));
        qApp->removeEventFilter(&counter);
    }
};

QTEST_GUILESS_MAIN(TestQtBuiltinTranslator)
#include "test_qt_builtin_translator.moc"
