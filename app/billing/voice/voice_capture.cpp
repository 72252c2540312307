/*
 * Runs one speech recognition through a PowerShell child process and turns its output into a
 * SpeechResult. Item names become single-quoted hints, which are substituted into a script
 * template together with the language tag and the wait time. The script is then encoded as Base64
 * of UTF-16LE for -EncodedCommand. The script writes protocol lines (STATE:LISTENING, TEXT:,
 * ERR:), which SpeechOutputReader splits and records as bytes arrive. captureSpeech starts the
 * process, hands out a cancel through a shared CaptureRun, waits for the exit or the time limit,
 * then picks the result by a fixed precedence.
 */
#include "app/billing/voice/voice_capture.h"

#include <QPointer>
#include <QRegularExpression>

#include <qcoro/qcorosignal.h>

#include <memory>

namespace quillet {

namespace {

// Windows passes at most 32767 characters on a command line. The script alone takes about 10000
// of them once encoded, and each hint character takes 8/3 more, so the hint text stays below this.
constexpr int kHintTextBudget = 6000;

// Trims white space and the byte-order mark that a console may put before the first line.
QString trimProtocolText(const QString& text) {
    // Trims by index from both ends; an all-blank string ends with begin == end and gives an empty
    // result.
    qsizetype begin = 0;
    qsizetype end = text.size();
    auto blank = [](QChar c) { return c.isSpace() || c == QChar(0xFEFF); };
    while (begin < end && blank(text.at(begin))) ++begin;
    while (end > begin && blank(text.at(end - 1))) --end;
    return text.mid(begin, end - begin);
}

QString firstLine(const QString& text) {
    // Cuts at the first CR or LF, so text over several lines yields only its first line.
    const qsizetype cut = text.indexOf(QRegularExpression(QStringLiteral("[\r\n]")));
    return cut < 0 ? text : text.left(cut);
}

// The script listens once: first with System.Speech and the hint grammar, and only when that
// engine cannot be used at all with the Windows Runtime recogniser. Every outcome is one line.
constexpr const char* kScriptTemplate = R"PS($ErrorActionPreference = 'Stop'
[Console]::OutputEncoding = [System.Text.Encoding]::UTF8
$hints = @(@@HINTS@@)

function Say([string]$line) {
  [Console]::Out.WriteLine($line)
  [Console]::Out.Flush()
}

function Invoke-OfflineSpeech {
  Add-Type -AssemblyName System.Speech
  $engine = New-Object System.Speech.Recognition.SpeechRecognitionEngine
  try {
    if ($hints.Count -gt 0) {
      $choices = New-Object System.Speech.Recognition.Choices
      $choices.Add([string[]]$hints)
      $builder = New-Object System.Speech.Recognition.GrammarBuilder
      $builder.Append($choices)
      $hintGrammar = New-Object System.Speech.Recognition.Grammar($builder)
      $hintGrammar.Weight = 0.7
      $engine.LoadGrammar($hintGrammar)
    }
    $dictation = New-Object System.Speech.Recognition.DictationGrammar
    $dictation.Weight = 0.35
    $engine.LoadGrammar($dictation)
    $engine.SetInputToDefaultAudioDevice()
    $engine.InitialSilenceTimeout = [TimeSpan]::FromSeconds(6)
    $engine.EndSilenceTimeout = [TimeSpan]::FromMilliseconds(900)
    Say 'STATE:LISTENING'
    $result = $engine.Recognize([TimeSpan]::FromSeconds(7))
    if ($null -ne $result -and $null -ne $result.Text -and $result.Text.Trim().Length -gt 0) {
      return @{ Outcome = 'OK'; Text = $result.Text.Trim() }
    }
    return @{ Outcome = 'SILENCE' }
  } finally {
    $engine.Dispose()
  }
}

function Invoke-WinRtSpeech {
  Add-Type -AssemblyName System.Runtime.WindowsRuntime
  $null = [Windows.Media.SpeechRecognition.SpeechRecognizer, Windows.Media.SpeechRecognition, ContentType = WindowsRuntime]
  $null = [Windows.Globalization.Language, Windows.Globalization, ContentType = WindowsRuntime]
  $asTaskGeneric = ([System.WindowsRuntimeSystemExtensions].GetMethods() | Where-Object {
      $_.Name -eq 'AsTask' -and $_.GetParameters().Count -eq 1 -and
      $_.GetParameters()[0].ParameterType.Name -eq 'IAsyncOperation`1'
    })[0]
  function Wait-WinRt($operation, [Type]$resultType) {
    $task = $asTaskGeneric.MakeGenericMethod($resultType).Invoke($null, @($operation))
    if (-not $task.Wait(@@WAIT@@ * 1000)) { throw 'Windows speech operation timed out' }
    return $task.Result
  }
  $supported = @([Windows.Media.SpeechRecognition.SpeechRecognizer]::SupportedTopicLanguages | ForEach-Object { $_.LanguageTag })
  if ($supported -contains '@@LANG@@') {
    $recognizer = [Windows.Media.SpeechRecognition.SpeechRecognizer]::new([Windows.Globalization.Language]::new('@@LANG@@'))
  } else {
    $recognizer = [Windows.Media.SpeechRecognition.SpeechRecognizer]::new()
  }
  try {
    $compiled = Wait-WinRt ($recognizer.CompileConstraintsAsync()) ([Windows.Media.SpeechRecognition.SpeechRecognitionCompilationResult])
    if ($compiled.Status -ne [Windows.Media.SpeechRecognition.SpeechRecognitionResultStatus]::Success) {
      return @{ Outcome = 'FAIL'; Status = [string]$compiled.Status }
    }
    $recognizer.Timeouts.InitialSilenceTimeout = [TimeSpan]::FromSeconds(6)
    $recognizer.Timeouts.EndSilenceTimeout = [TimeSpan]::FromMilliseconds(1100)
    Say 'STATE:LISTENING'
    $result = Wait-WinRt ($recognizer.RecognizeAsync()) ([Windows.Media.SpeechRecognition.SpeechRecognitionResult])
    if ($null -eq $result) { return @{ Outcome = 'SILENCE'; Status = 'Empty' } }
    if ($null -ne $result.Text -and $result.Text.Trim().Length -gt 0) {
      return @{ Outcome = 'OK'; Text = $result.Text.Trim() }
    }
    return @{ Outcome = 'SILENCE'; Status = [string]$result.Status }
  } finally {
    $recognizer.Dispose()
  }
}

$offline = $null
try { $offline = Invoke-OfflineSpeech } catch { $offline = $null }
if ($null -ne $offline) {
  if ($offline.Outcome -eq 'OK') {
    Say ('TEXT:' + $offline.Text)
  } else {
    Say 'ERR:No speech heard on mic. Speak right after "Speak NOW!" appears, or tap box & press Win + H.'
  }
} else {
  try {
    $online = Invoke-WinRtSpeech
    if ($online.Outcome -eq 'OK') {
      Say ('TEXT:' + $online.Text)
    } else {
      Say ('ERR:No speech detected (' + $online.Status + '). Speak clearly or press Win + H.')
    }
  } catch {
    Say 'ERR:Microphone unavailable. Type product name or press Win + H to dictate.'
  }
}
)PS";

// What one capture keeps; shared with its session so that a late cancel finds it.
struct CaptureRun {
    // Set by cancel and read by captureSpeech after the wait, which then returns an empty result
    // whatever the output said.
    bool cancelled = false;
    // A QPointer becomes null when the ChildProcess is destroyed, so a cancel after the capture
    // has ended kills nothing.
    QPointer<ChildProcess> process;

    void cancel() {
        cancelled = true;
        if (process) process->kill();  // refused once ended: ignored
    }
};

}  // namespace

// Lower-casing first makes "BN" and "bn" both give "bn-IN"; any other code, empty included, falls
// back to "en-IN".
QString speechLanguageTag(const QString& uiLanguage) {
    const QString code = uiLanguage.toLower();
    if (code == QLatin1String("bn")) return QStringLiteral("bn-IN");
    if (code == QLatin1String("hi")) return QStringLiteral("hi-IN");
    return QStringLiteral("en-IN");
}

QByteArray toUtf16LeBytes(const QString& text) {
    QByteArray bytes;
    bytes.reserve(text.size() * 2);
    for (QChar c : text) {
        // A character outside the BMP is already two code units in QString, so each unit goes out
        // as its own pair: "A" becomes 0x41 0x00.
        const char16_t unit = c.unicode();
        bytes.append(char(unit & 0xFF));
        bytes.append(char(unit >> 8));
    }
    return bytes;
}

bool isUsableHint(const QString& text) {
    if (text.isEmpty()) return false;
    for (QChar c : text) {
        // Refusing every quote keeps a name from closing the single-quoted string it is placed in
        // inside the script's array.
        switch (c.unicode()) {
            case u'"':
            case u'\'':
            case 0x2018:
            case 0x2019:
            case 0x201A:
            case 0x201B:
                return false;
            default:
                // Below 0x20 covers tab, CR and LF, which would break the script's lines.
                if (c.unicode() < 0x20 || c.unicode() == 0x7F) return false;
        }
    }
    return true;
}

QString quoteHint(const QString& text) { return QLatin1Char('\'') + text + QLatin1Char('\''); }

QString buildSpeechHints(const QStringList& names) {
    QStringList quoted;
    qsizetype length = 0;
    for (const QString& raw : names) {
        // The limit counts accepted hints, not input names, so refused names do not use it up.
        if (quoted.size() >= kSpeechHintLimit) break;
        const QString name = raw.trimmed();
        if (!isUsableHint(name)) continue;
        const QString hint = quoteHint(name);
        // Each hint costs its quoted length plus one for a comma, so "Sugar" costs 8. The last
        // hint's comma is counted too, so the joined text stays at least one character under the
        // budget.
        if (length + hint.size() + 1 > kHintTextBudget) continue;  // a shorter name may still fit
        length += hint.size() + 1;
        quoted.append(hint);
    }
    return quoted.join(QLatin1Char(','));
}

QString buildSpeechScript(const QString& languageTag, const QString& hintText) {
    QString script = QString::fromUtf8(kScriptTemplate);
    script.replace(QLatin1String("@@LANG@@"), languageTag);
    // The wait is a fixed integer, so with 8 the script reads $task.Wait(8 * 1000).
    script.replace(QLatin1String("@@WAIT@@"), QString::number(kSpeechWinRtWaitSeconds));
    // Last, so that a hint cannot inject another placeholder.
    script.replace(QLatin1String("@@HINTS@@"), hintText);
    return script;
}

// -NoProfile skips profile scripts and -NonInteractive keeps the process from waiting on a prompt;
// the encoded form needs no quoting of the script text.
QStringList speechProcessArguments(const QString& script) {
    return {QStringLiteral("-NoProfile"), QStringLiteral("-NonInteractive"), QStringLiteral("-EncodedCommand"),
            QString::fromLatin1(toUtf16LeBytes(script).toBase64())};
}

// The decoder keeps state, so a UTF-8 character split between two chunks is completed by the next
// feed.
void SpeechOutputReader::feed(const QByteArray& bytes) {
    if (bytes.isEmpty()) return;
    QString chunk = decoder_.decode(bytes);
    // The previous chunk ended in CR. An LF at the start of this one completes that line end and
    // is dropped; otherwise the flag is simply cleared. An empty decode keeps the flag for the
    // next chunk.
    if (skipLineFeed_ && !chunk.isEmpty()) {
        if (chunk.front() == QLatin1Char('\n')) chunk.remove(0, 1);
        skipLineFeed_ = false;
    }
    pending_ += chunk;
    qsizetype start = 0;
    // Each CR, LF or CR LF ends a line: "A\r\nB\nC" handles "A" and "B" and keeps "C" pending for
    // more input or finish().
    for (qsizetype i = 0; i < pending_.size(); ++i) {
        const QChar c = pending_.at(i);
        if (c != QLatin1Char('\n') && c != QLatin1Char('\r')) continue;
        handleSpeechOutputLine(pending_.mid(start, i - start));
        if (c == QLatin1Char('\r')) {
            if (i + 1 < pending_.size()) {
                if (pending_.at(i + 1) == QLatin1Char('\n')) ++i;
            } else {
                // The CR was the last character held, so whether an LF follows is known only with
                // the next chunk.
                skipLineFeed_ = true;  // a CR LF split across two chunks
            }
        }
        start = i + 1;
    }
    // Only the unfinished tail stays buffered.
    pending_.remove(0, start);
}

void SpeechOutputReader::finish() {
    // A last call to the decoder adds whatever it still holds to the final line, which has no line
    // end.
    pending_ += decoder_.decode(QByteArray());
    if (!pending_.isEmpty()) handleSpeechOutputLine(pending_);
    pending_.clear();
}

void SpeechOutputReader::handleSpeechOutputLine(const QString& rawLine) {
    const QString line = trimProtocolText(rawLine);
    // Only the first listening line runs onListening_; repeats are ignored.
    if (line == QLatin1String("STATE:LISTENING")) {
        if (!listeningSeen_) {
            listeningSeen_ = true;
            if (onListening_) onListening_();
        }
    } else if (line.startsWith(QLatin1String("TEXT:"))) {
        // A later TEXT: or ERR: line replaces an earlier one; both may be set, and captureSpeech
        // prefers the text.
        text_ = trimProtocolText(line.mid(5));
    } else if (line.startsWith(QLatin1String("ERR:"))) {
        error_ = trimProtocolText(line.mid(4));
    }
}

QCoro::Task<SpeechResult> captureSpeech(ProcessRunner& runner, QStringList hints, QString uiLanguage,
                                        std::function<void()> onListening,
                                        std::function<void(VoiceSession)> onSession,
                                        std::chrono::milliseconds timeLimit) {
    const QString tag = speechLanguageTag(uiLanguage);
    const QStringList arguments = speechProcessArguments(buildSpeechScript(tag, buildSpeechHints(hints)));

    // The reader and the error bytes outlive the process, whose signals write into them.
    SpeechOutputReader reader(std::move(onListening));
    QByteArray errorBytes;
    // Cleared once the wait is over, so no output signal feeds the reader after its result has
    // been taken.
    bool reading = true;
    // Shared so that the VoiceSession's cancel keeps the run alive after this coroutine returns,
    // and a late cancel touches valid memory.
    auto run = std::make_shared<CaptureRun>();
    std::unique_ptr<ChildProcess> child;
    try {
        // If starting throws, the catch below gives the start-failed text, or an empty result
        // after a cancel.
        child = co_await runner.start(QStringLiteral("powershell"), arguments);
        ChildProcess* process = child.get();
        run->process = process;
        // The session is handed out only after the process is stored, so its cancel can kill the
        // process at once.
        if (onSession) onSession(VoiceSession{[run] { run->cancel(); }});

        QObject::connect(process, &ChildProcess::outputReady, process, [process, &reader, &reading] {
            if (reading) reader.feed(process->takeOutput());
        });
        QObject::connect(process, &ChildProcess::errorOutputReady, process,
                         [process, &errorBytes] { errorBytes += process->takeErrorOutput(); });
        // Output written between the start and the connect would otherwise wait for the next
        // signal.
        reader.feed(process->takeOutput());  // whatever came before the connection

        // The process may already have ended, and a cancel before this point also skips the wait.
        std::optional<int> exitCode = process->exitCode();
        // With a timeout, qCoro yields an empty optional when the limit passes before exited.
        if (!exitCode && !run->cancelled) exitCode = co_await qCoro(process, &ChildProcess::exited, timeLimit);
        if (!exitCode) {
            // The time limit (or a cancel before the wait): end the process and take -1.
            process->kill();
            // Waits at most 2 s for the killed process to report its exit.
            if (!process->exitCode()) co_await qCoro(process, &ChildProcess::exited, std::chrono::milliseconds(2000));
            // -1 marks a timeout or cancel for the choice of result below.
            exitCode = -1;
        } else if (!run->cancelled) {
            // After a normal exit the rest of the output and an unterminated last line are read; a
            // cancel skips this so its output is not used.
            reader.feed(process->takeOutput());
            reader.finish();
        }
        reading = false;
        errorBytes += process->takeErrorOutput();
        // Clearing the pointer before destroying the child turns a later cancel into nothing but
        // the flag.
        run->process = nullptr;
        child.reset();

        const QString errorText = trimProtocolText(QString::fromUtf8(errorBytes));
        // Precedence: cancel gives an empty result, then recognised text, the script's error, -1
        // the time-out text, empty stderr the nothing-heard text, else stderr's first line. A
        // script that printed nothing and exited 1 with empty stderr yields kSpeechNothingText.
        if (run->cancelled) co_return SpeechResult{};
        if (reader.text() && !reader.text()->isEmpty()) co_return SpeechResult{reader.text(), std::nullopt};
        if (reader.error() && !reader.error()->isEmpty()) co_return SpeechResult{std::nullopt, reader.error()};
        if (*exitCode == -1) co_return SpeechResult{std::nullopt, QString::fromUtf8(kSpeechTimedOutText)};
        if (errorText.isEmpty()) co_return SpeechResult{std::nullopt, QString::fromUtf8(kSpeechNothingText)};
        co_return SpeechResult{std::nullopt, trimProtocolText(firstLine(errorText))};
    } catch (...) {
        // Kills a process still running when something threw after it started.
        if (run->process) run->process->kill();
    }
    // A cancel during a failure still gives the empty result rather than an error.
    if (run->cancelled) co_return SpeechResult{};
    co_return SpeechResult{std::nullopt, QString::fromUtf8(kSpeechStartFailedText)};
}

}  // namespace quillet
