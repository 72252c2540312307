#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <optional>

class QWidget;

namespace quillet {

// What a file dialog may offer.
struct FileFilter {
    enum class Kind { anyFile, images, extensions };
    Kind kind = Kind::anyFile;
    QStringList extensions;  // without dots, for Kind::extensions

    static FileFilter any() { return {}; }
    static FileFilter imagesOnly() { return {Kind::images, {}}; }
    static FileFilter withExtensions(QStringList exts) { return {Kind::extensions, std::move(exts)}; }
};

// Open one file, or save given bytes under a suggested name. Each gives none when cancelled.
class FileDialogs {
public:
    virtual ~FileDialogs() = default;
    virtual QCoro::Task<std::optional<QString>> openFile(QWidget* parent, QString title, FileFilter filter) = 0;
    // Writes the bytes where the user chose; gives the path written.
    virtual QCoro::Task<std::optional<QString>> saveBytes(QWidget* parent, QString title, QString suggestedName,
                                                          QByteArray bytes) = 0;
    // Only asks where to save, for a file too large to hold whole: the caller writes it. Dialogs
    // that can only save bytes answer by saving an empty file there.
    virtual QCoro::Task<std::optional<QString>> chooseSavePath(QWidget* parent, QString title, QString suggestedName) {
        return saveBytes(parent, std::move(title), std::move(suggestedName), QByteArray());
    }
};

// Offers a file to another program (the mail program here). Gives false when that failed, so the
// caller can fall back to saving.
class ShareService {
public:
    virtual ~ShareService() = default;
    virtual QCoro::Task<bool> shareFile(QString path, QString mimeType, QString caption, QString subject) = 0;
};

// Prints PDF bytes through the system print dialog. Gives false when cancelled.
class PrintService {
public:
    virtual ~PrintService() = default;
    virtual QCoro::Task<bool> printPdf(QWidget* parent, QByteArray pdf, QString jobName) = 0;
};

// Where screens put their short messages (the bar at the bottom of the main window).
class MessageSink {
public:
    enum class Tone { neutral, success, error };
    virtual ~MessageSink() = default;
    virtual void showMessage(const QString& text, Tone tone = Tone::neutral) = 0;
};

// The platform pieces that screens use, owned by the composition root. Any may be null in tests
// that do not need it.
struct PlatformServices {
    FileDialogs* fileDialogs = nullptr;
    ShareService* share = nullptr;
    PrintService* print = nullptr;
    MessageSink* messages = nullptr;
    QString dataFolder;  // holds the ledger, the media folder and the preferences
    QString tempFolder;  // temporary files for sharing
    // The LAN sync's port, on both sides, when it is not the protocol's (tests; 0: any free port).
    std::optional<quint16> syncPort;
};

}  // namespace quillet
