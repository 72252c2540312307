#pragma once

#include "app/billing/voice/process_runner.h"

#include <QByteArray>
#include <QString>
#include <QStringDecoder>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <functional>
#include <optional>

namespace quillet {

// The outcome of one capture: a recognised text or an error text for the user; both none after
// a cancel.
struct SpeechResult {
    std::optional<QString> text;
    std::optional<QString> error;
    bool operator==(const SpeechResult&) const = default;
};

// Handed to the caller once the speech process runs. `cancel` marks the capture cancelled and
// kills the process; calling it after the capture has ended does nothing.
struct VoiceSession {
    std::function<void()> cancel;
};

// The longest a capture may take before its process is killed.
inline constexpr std::chrono::milliseconds kSpeechTimeLimit{16000};
// The longest wait of the script on one Windows Runtime operation.
inline constexpr int kSpeechWinRtWaitSeconds = 8;
// Hints beyond this many are not offered.
inline constexpr int kSpeechHintLimit = 50;

// The result texts of a capture that did not come from the script.
inline constexpr const char* kSpeechTimedOutText =
    "Mic timed out. Speak after \"Speak Now\" appears, or press Win + H.";
inline constexpr const char* kSpeechNothingText =
    "No speech detected. Check PC microphone or press Win + H inside the box.";
inline constexpr const char* kSpeechStartFailedText =
    "Mic could not start. Type product name or press Win + H to dictate.";

// The recogniser's language for a UI language code: "bn" -> "bn-IN", "hi" -> "hi-IN", else "en-IN".
QString speechLanguageTag(const QString& uiLanguage);
// Each UTF-16 code unit as its low byte, then its high byte.
QByteArray toUtf16LeBytes(const QString& text);
// A name can be a hint when it is not empty and holds no quote that PowerShell would read as the
// end of a single-quoted string (', ‘, ’, ‚, ‛) nor a double quote; control characters are refused
// as well, since they cannot travel on a command line.
bool isUsableHint(const QString& text);
// The text between two single quotes.
QString quoteHint(const QString& text);
// The items of the script's hint array: the first 50 usable trimmed names, quoted, joined by ",".
QString buildSpeechHints(const QStringList& names);
// The PowerShell script that listens once and reports in the line protocol.
QString buildSpeechScript(const QString& languageTag, const QString& hintText);
// The arguments that run the script: -NoProfile -NonInteractive -EncodedCommand <Base64 of UTF-16LE>.
QStringList speechProcessArguments(const QString& script);

// The reader of one capture's standard output: splits it into lines as it arrives and keeps what
// the line protocol reported.
class SpeechOutputReader {
public:
    explicit SpeechOutputReader(std::function<void()> onListening) : onListening_(std::move(onListening)) {}

    // Feeds bytes of standard output; complete lines are handled at once.
    void feed(const QByteArray& bytes);
    // The output has ended: a last line without a line end is handled too.
    void finish();
    // One line of the protocol.
    void handleSpeechOutputLine(const QString& line);

    const std::optional<QString>& text() const { return text_; }
    const std::optional<QString>& error() const { return error_; }

private:
    std::function<void()> onListening_;
    QStringDecoder decoder_{QStringDecoder::Utf8};
    QString pending_;
    bool skipLineFeed_ = false;  // the last chunk ended in a carriage return
    bool listeningSeen_ = false;
    std::optional<QString> text_;
    std::optional<QString> error_;
};

// Listens once through the speech script. Never fails: every failure becomes an error text.
// `onListening` runs when the script listens, `onSession` once the process has started.
QCoro::Task<SpeechResult> captureSpeech(ProcessRunner& runner, QStringList hints, QString uiLanguage,
                                        std::function<void()> onListening,
                                        std::function<void(VoiceSession)> onSession,
                                        std::chrono::milliseconds timeLimit = kSpeechTimeLimit);

}  // namespace quillet
