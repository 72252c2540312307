/*
 * Tests the speech-capture layer in two parts: first the pure helpers that map language codes to
 * tags, encode text as UTF-16LE, filter and join product-name hints, and build the script and its
 * arguments; then the whole captureSpeech coroutine, run through desktopProcessRunner. Each
 * capture test puts a SpeechStandIn into a mode before calling the local capture helper. That
 * helper blocks on the coroutine and counts how often the listening and session callbacks fire.
 * The protocol table pairs each mode with the SpeechResult and listening count it must yield.
 * Other tests cover the time limit, cancellation at three different moments, and a program that
 * cannot start.
 */
#include "app/billing/voice/process_runner.h"
#include "app/billing/voice/voice_capture.h"

#include "voice_standin_fixture.h"

#include <QElapsedTimer>
#include <QTest>
#include <QTimer>

#include <qcoro/qcorotask.h>

using namespace quillet;
using namespace std::chrono_literals;

// Needed so that QTest::addColumn<SpeechResult> in protocol_data can store SpeechResult values in
// a data row.
Q_DECLARE_METATYPE(quillet::SpeechResult)

namespace {

// Records everything one capture produced: the result, how often each callback fired, and the
// wall-clock time. Tests can then check callback counts and timing alongside the result.
struct Capture {
    SpeechResult result;
    int listeningCalls = 0;
    int sessions = 0;
    qint64 elapsedMs = 0;
};

// Runs one capture through the real process runner; `onSession` may act on the session and
// `onListening` on the process's word that it listens.
Capture capture(QStringList hints, const QString& language, std::chrono::milliseconds limit = kSpeechTimeLimit,
                std::function<void(VoiceSession)> onSession = {}, std::function<void()> onListening = {}) {
    // The callbacks below capture c by reference. This works because waitFor blocks until the task
    // completes, so c is still in scope while the capture runs.
    Capture c;
    QElapsedTimer clock;
    clock.start();
    c.result = QCoro::waitFor(captureSpeech(
        desktopProcessRunner(), std::move(hints), language,
        [&c, onListening] {
            ++c.listeningCalls;
            if (onListening) onListening();
        },
        [&c, onSession](VoiceSession s) {
            ++c.sessions;
            if (onSession) onSession(s);
        },
        limit));
    // Measures the whole capture, including process start and teardown. The time-limit test uses
    // it to prove the capture did not end early.
    c.elapsedMs = clock.elapsed();
    return c;
}

// SpeechResult holds an optional text and an optional error. A default SpeechResult{}, with
// neither set, is what the tests expect after a cancellation.
SpeechResult textResult(const QString& t) { return SpeechResult{t, std::nullopt}; }
SpeechResult errorResult(const QString& e) { return SpeechResult{std::nullopt, e}; }

// Reverses the encoding used by -EncodedCommand: Base64 over UTF-16LE bytes. An odd byte count
// returns an empty string. Invalid Base64 aborts decoding, so the loop never runs and the result
// is also empty.
QString decodeEncodedCommand(const QString& base64) {
    const QByteArray bytes = QByteArray::fromBase64(base64.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (bytes.size() % 2) return {};
    QString text;
    for (qsizetype i = 0; i < bytes.size(); i += 2)
        text.append(QChar(char16_t(uchar(bytes[i]) | (uchar(bytes[i + 1]) << 8))));
    return text;
}

}  // namespace

class TestVoiceCapture : public QObject {
    Q_OBJECT

private slots:
    // Codes are matched without regard to case. Anything other than bn or hi, including the empty
    // string and unsupported codes, falls back to en-IN.
    void languageTags_data() {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("tag");
        QTest::newRow("bengali") << "bn" << "bn-IN";
        QTest::newRow("bengali upper case") << "BN" << "bn-IN";
        QTest::newRow("hindi") << "hi" << "hi-IN";
        QTest::newRow("english") << "en" << "en-IN";
        QTest::newRow("empty") << "" << "en-IN";
        QTest::newRow("other") << "fr" << "en-IN";
    }
    void languageTags() {
        QFETCH(QString, code);
        QFETCH(QString, tag);
        QCOMPARE(speechLanguageTag(code), tag);
    }

    void utf16LittleEndianBytes() {
        // A Latin letter, a Bengali letter and a character outside the BMP (two code units).
        const QString text = QStringLiteral("Aক") + QString::fromUcs4(U"\U0001F600", 1);
        QCOMPARE(toUtf16LeBytes(text), QByteArray("\x41\x00\x95\x09\x3D\xD8\x00\xDE", 8));
        QCOMPARE(toUtf16LeBytes(QString()), QByteArray());
    }

    // Hints end up inside single-quoted literals in the script, as seen in
    // argumentsCarryTheScriptEncoded. Names that contain any single-quote form, a double quote, a
    // line break or NUL are therefore rejected, as are empty names, rather than escaped. Dollar
    // signs and backticks stay literal inside single quotes, so they pass.
    void usableHints_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("usable");
        QTest::newRow("plain") << "Basmati Rice" << true;
        QTest::newRow("bengali") << "চাল" << true;
        QTest::newRow("dollar and backtick stay literal in single quotes") << "Rs$5 `pack`" << true;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("double quote") << "12\" Pipe" << false;
        QTest::newRow("apostrophe") << "Women's Kurta" << false;
        QTest::newRow("left single quote") << QString::fromUtf16(u"\u2018Gold\u2019") << false;
        QTest::newRow("right single quote") << QString::fromUtf16(u"Men\u2019s") << false;
        QTest::newRow("low single quote") << QString::fromUtf16(u"a\u201Ab") << false;
        QTest::newRow("reversed single quote") << QString::fromUtf16(u"a\u201Bb") << false;
        QTest::newRow("line break") << "Two\nLines" << false;
        QTest::newRow("nul") << QString(QStringLiteral("a") + QChar(0) + QStringLiteral("b")) << false;
    }
    void usableHints() {
        QFETCH(QString, name);
        QFETCH(bool, usable);
        QCOMPARE(isUsableHint(name), usable);
    }

    // Each name is trimmed, and blank or unusable names are skipped. The survivors are
    // single-quoted and joined with commas. With 61 names whose first is "Bad'one", the cap of 50
    // counts only usable names, so the list runs from Item 0 through Item 49.
    void hintListTakesFirstFiftyUsableTrimmedNames() {
        QCOMPARE(buildSpeechHints({}), QString());
        QCOMPARE(buildSpeechHints({QStringLiteral("  Sugar "), QStringLiteral("Men's Shirt"), QStringLiteral("   "),
                                   QStringLiteral("Oil")}),
                 QStringLiteral("'Sugar','Oil'"));
        QStringList names{QStringLiteral("Bad'one")};
        for (int i = 0; i < 60; ++i) names.append(QStringLiteral("Item %1").arg(i));
        const QStringList hints = buildSpeechHints(names).split(QLatin1Char(','));
        QCOMPARE(hints.size(), 50);
        QCOMPARE(hints.first(), QStringLiteral("'Item 0'"));
        QCOMPARE(hints.last(), QStringLiteral("'Item 49'"));
    }

    void hintTextStaysWithinTheCommandLine() {
        // Windows refuses command lines over 32767 characters; very long names must not push
        // the encoded script over it, or voice input could never start.
        QStringList names;
        // Fifty names of 900 characters each make 45000 characters before any encoding. Base64
        // over UTF-16 grows text by roughly 8/3, so the hint builder must limit the total. The
        // check below ensures it still keeps some hints.
        for (int i = 0; i < 50; ++i) names.append(QString(900, QLatin1Char('a' + i % 26)));
        const QStringList args = speechProcessArguments(buildSpeechScript(QStringLiteral("en-IN"), buildSpeechHints(names)));
        // Approximates the command line as the program name, a space, and the space-joined
        // arguments.
        const qsizetype commandLine = QStringLiteral("powershell ").size() + args.join(QLatin1Char(' ')).size();
        QVERIFY2(commandLine < 32767, qPrintable(QString::number(commandLine)));
        QVERIFY(!buildSpeechHints(names).isEmpty());
    }

    // Text mode lets the capture finish normally. The recorded fourth argument must then decode to
    // exactly buildSpeechScript for the mapped tag bn-IN. It must hold only the usable hints, so
    // "Women's Kurta" is dropped for its apostrophe.
    void argumentsCarryTheScriptEncoded() {
        SpeechStandIn standIn;
        standIn.setMode("text");
        const Capture c = capture({QStringLiteral("Basmati Rice"), QStringLiteral("Women's Kurta"), QStringLiteral("চাল")},
                                  QStringLiteral("bn"));
        QCOMPARE(c.result, textResult(QStringLiteral("Basmati Rice")));

        const QStringList args = standIn.recordedArguments();
        QCOMPARE(args.size(), 4);
        QCOMPARE(args.mid(0, 3), (QStringList{"-NoProfile", "-NonInteractive", "-EncodedCommand"}));
        const QString script = decodeEncodedCommand(args[3]);
        QCOMPARE(script, buildSpeechScript(QStringLiteral("bn-IN"), QStringLiteral("'Basmati Rice','চাল'")));
        QVERIFY(script.contains(QStringLiteral("$hints = @('Basmati Rice','চাল')")));
        QVERIFY(!script.contains(QStringLiteral("Kurta")));
        QCOMPARE(script.count(QStringLiteral("'bn-IN'")), 2);
        QVERIFY(script.contains(QStringLiteral("8 * 1000")));
        QVERIFY(!script.contains(QStringLiteral("@@")));
        // These are the output markers and error lines that the result parser relies on. They are
        // STATE:LISTENING, TEXT:, and the ERR: messages.
        for (const char* line : {"'STATE:LISTENING'", "'TEXT:'",
                                 "ERR:No speech heard on mic. Speak right after \"Speak NOW!\" appears, or tap box & press Win + H.",
                                 "'ERR:No speech detected ('", "'). Speak clearly or press Win + H.'",
                                 "ERR:Microphone unavailable. Type product name or press Win + H to dictate."})
            QVERIFY2(script.contains(QString::fromUtf8(line)), line);
    }

    // Even with no hints the script still declares an empty array, so it does not depend on any
    // hint being present.
    void emptyCatalogueGivesAnEmptyHintArray() {
        const QString script = buildSpeechScript(QStringLiteral("en-IN"), buildSpeechHints({}));
        QVERIFY(script.contains(QStringLiteral("$hints = @()")));
    }

    // Each mode decides what the program prints and how it exits. In "two-texts" the later TEXT
    // line replaces the earlier one, and a text beats an error. In "empty-text" the blank text is
    // ignored, so the ERR line wins. In "garbage" there are no markers, so the first
    // standard-error line is used: invalid bytes become U+FFFD and NUL is kept. Both exit codes
    // with no output give kSpeechNothingText.
    void protocol_data() {
        QTest::addColumn<QByteArray>("mode");
        QTest::addColumn<QString>("spoken");
        QTest::addColumn<SpeechResult>("expected");
        QTest::addColumn<int>("listening");
        QTest::newRow("listening then text, BOM, CR LF, padding") << QByteArray("text") << QString() << textResult("Basmati Rice") << 1;
        QTest::newRow("bengali text intact") << QByteArray("text") << QStringLiteral("বাসমতি চাল") << textResult("বাসমতি চাল") << 1;
        QTest::newRow("script's error line")
            << QByteArray("error") << QString()
            << errorResult("No speech heard on mic. Speak right after \"Speak NOW!\" appears, or tap box & press Win + H.") << 1;
        QTest::newRow("garbage: first line of standard error")
            << QByteArray("garbage") << QString()
            << errorResult(QString::fromUtf16(u"\uFFFD\uFFFD Bad") + QChar(0) + QString::fromUtf16(u" input \uFFFD")) << 0;
        QTest::newRow("nothing printed, exit 0") << QByteArray("quiet") << QString() << errorResult(kSpeechNothingText) << 0;
        QTest::newRow("nothing printed, exit 1") << QByteArray("quiet-failure") << QString() << errorResult(kSpeechNothingText) << 0;
        QTest::newRow("later text replaces, text beats error") << QByteArray("two-texts") << QString() << textResult("second") << 0;
        QTest::newRow("blank text falls back to the error")
            << QByteArray("empty-text") << QString()
            << errorResult("Microphone unavailable. Type product name or press Win + H to dictate.") << 0;
        QTest::newRow("split line ends, lone CR, no final line end") << QByteArray("split-lines") << QStringLiteral("Oil")
                                                                     << textResult("Oil") << 1;
        QTest::newRow("its input is closed, so reading it ends") << QByteArray("reads-input") << QStringLiteral("Oil")
                                                                 << textResult("Oil") << 0;
        QTest::newRow("failing program: its error output")
            << QByteArray("no-such-mode") << QString() << errorResult("unknown mode: no-such-mode") << 0;
    }
    void protocol() {
        QFETCH(QByteArray, mode);
        QFETCH(QString, spoken);
        QFETCH(SpeechResult, expected);
        QFETCH(int, listening);
        SpeechStandIn standIn;
        standIn.setMode(mode, spoken);
        const Capture c = capture({QStringLiteral("Sugar")}, QStringLiteral("en"));
        QCOMPARE(c.result, expected);
        QCOMPARE(c.listeningCalls, listening);
        // Every mode here starts the process, so the session callback fires exactly once, whatever
        // the outcome.
        QCOMPARE(c.sessions, 1);
    }

    // The limit is 1200 ms, and 1100 ms leaves slack for timer granularity. The recorded pid must
    // be dead afterwards, which shows the limit kills the process rather than just returning. The
    // process announces listening before going silent, hence one listening call.
    void silenceIsKilledAtTheTimeLimit() {
        SpeechStandIn standIn;
        standIn.setMode("silent");
        const Capture c = capture({}, QStringLiteral("en"), 1200ms);
        QCOMPARE(c.result, errorResult(kSpeechTimedOutText));
        QCOMPARE(c.listeningCalls, 1);
        QVERIFY2(c.elapsedMs >= 1100, qPrintable(QString::number(c.elapsedMs)));  // not before the limit
        QVERIFY(standIn.recordedPid() > 0);
        QVERIFY(!SpeechStandIn::processAlive(standIn.recordedPid()));
    }

    void cancelWhileListeningKillsAndGivesNothing() {
        SpeechStandIn standIn;
        standIn.setMode("silent");
        // Cancelled from the loop once the process has said that it listens.
        std::optional<VoiceSession> session;
        const Capture c = capture(
            {}, QStringLiteral("en"), kSpeechTimeLimit, [&session](VoiceSession s) { session = s; },
            [&session] { QTimer::singleShot(0, [s = *session] { s.cancel(); }); });
        QCOMPARE(c.result, SpeechResult{});
        QVERIFY(!SpeechStandIn::processAlive(standIn.recordedPid()));
    }

    void cancelAtOnceGivesNothingEvenWithText() {
        SpeechStandIn standIn;
        standIn.setMode("very-late-text");
        // The capture is cancelled from inside the session callback, before any output arrives.
        // The text that very-late-text would print later is discarded, and the result is empty.
        const Capture c = capture({}, QStringLiteral("en"), kSpeechTimeLimit, [](VoiceSession s) { s.cancel(); });
        QCOMPARE(c.result, SpeechResult{});
    }

    void cancelAfterTheEndDoesNothing() {
        SpeechStandIn standIn;
        standIn.setMode("text");
        std::optional<VoiceSession> kept;
        // VoiceSession is copied out of the callback, and the copy is used after captureSpeech has
        // returned.
        const Capture c = capture({}, QStringLiteral("en"), kSpeechTimeLimit, [&kept](VoiceSession s) { kept = s; });
        QCOMPARE(c.result, textResult("Basmati Rice"));
        QVERIFY(kept);
        kept->cancel();  // the process is gone: nothing to kill, no crash
    }

    void programThatCannotStart_data() {
        QTest::addColumn<bool>("notOnPath");
        QTest::newRow("no powershell on the search path") << true;
        QTest::newRow("powershell not executable") << false;
    }
    // A missing program and a non-executable one both yield kSpeechStartFailedText. Neither fires
    // the session or listening callback, so a session is reported only after a successful start.
    void programThatCannotStart() {
        QFETCH(bool, notOnPath);
        SpeechStandIn standIn;
        standIn.setMode("text");
        if (notOnPath)
            standIn.hideFromPath();
        else
            standIn.makeNotExecutable();
        const Capture c = capture({QStringLiteral("Sugar")}, QStringLiteral("en"));
        QCOMPARE(c.result, errorResult(kSpeechStartFailedText));
        QCOMPARE(c.sessions, 0);
        QCOMPARE(c.listeningCalls, 0);
    }
};

QTEST_GUILESS_MAIN(TestVoiceCapture)
#include "test_voice_capture.moc"
