#include "app/documents/pdf_file_actions.h"

#include "app/core/shell/whole_file_writer.h"
#include "app/documents/pdf_amount_row.h"

#include <QDir>
#include <QPointer>
#include <QStringList>
#include <QTextBoundaryFinder>
#include <QUrl>
#include <QWidget>

#include <stdexcept>

namespace quillet {

namespace {

// The controls that reorder text on screen: a name could show "INV-1001fdp.exe" as something else.
bool isBidiControl(char16_t c) {
    return c == 0x061C || c == 0x200E || c == 0x200F || (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

// Names that Windows gives to devices, whatever follows the first dot.
bool isWindowsDeviceName(const QString& name) {
    QString stem = name.section(QLatin1Char('.'), 0, 0);
    while (stem.endsWith(QLatin1Char(' '))) stem.chop(1);
    stem = stem.toUpper();
    static const QStringList fixed = {QStringLiteral("CON"), QStringLiteral("PRN"), QStringLiteral("AUX"),
                                      QStringLiteral("NUL"), QStringLiteral("CONIN$"), QStringLiteral("CONOUT$")};
    if (fixed.contains(stem)) return true;
    if (stem.size() != 4 || !(stem.startsWith(QLatin1String("COM")) || stem.startsWith(QLatin1String("LPT")))) return false;
    const QChar last = stem.at(3);
    return (last >= QLatin1Char('0') && last <= QLatin1Char('9')) || last == QChar(0x00B9) || last == QChar(0x00B2) ||
           last == QChar(0x00B3);
}

// The longest prefix of `text` of at most `bytes` UTF-8 bytes that ends between two characters as
// the reader sees them (a Devanagari vowel sign stays with its letter).
QString cutToUtf8Bytes(const QString& text, qsizetype bytes) {
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, text);
    qsizetype end = 0;
    qsizetype used = 0;
    for (qsizetype next = graphemes.toNextBoundary(); next > 0; next = graphemes.toNextBoundary()) {
        const qsizetype size = text.mid(end, next - end).toUtf8().size();
        if (used + size > bytes) break;
        used += size;
        end = next;
    }
    return text.left(end);
}

}  // namespace

QString safeFileName(const QString& text) {
    static const QString unsafe = QStringLiteral("\\/:*?\"<>|");
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        if (isBidiControl(c.unicode())) continue;
        out += unsafe.contains(c) || c.category() == QChar::Other_Control ? QLatin1Char('_') : c;
    }
    // A short extension (".pdf") is kept whole; the part before it is cut to fit.
    const qsizetype dot = out.lastIndexOf(QLatin1Char('.'));
    const bool hasExtension = dot > 0 && out.size() - dot <= 8;
    QString stem = hasExtension ? out.left(dot) : out;
    const QString extension = hasExtension ? out.mid(dot) : QString();
    const qsizetype room = kLongestFileNameBytes - extension.toUtf8().size() - 1;  // one byte for a prefix
    if (stem.toUtf8().size() > room) stem = cutToUtf8Bytes(stem, room);
    out = stem + extension;
    if (isWindowsDeviceName(out)) out.prepend(QLatin1Char('_'));
    return out;
}

QString invoicePdfFileName(const QString& invoiceNumber) { return safeFileName(invoiceNumber) + QStringLiteral(".pdf"); }

InvoiceShareTexts invoiceShareTexts(const Invoice& invoice, const BusinessProfile& profile) {
    return {invoicePdfFileName(invoice.invoiceNumber), invoice.invoiceNumber + QStringLiteral(" - ") + profile.name,
            QStringLiteral("Invoice ") + invoice.invoiceNumber + QStringLiteral(" from ") + profile.name +
                QStringLiteral(" (") + formatPdfMoney(profile, invoice.grandTotal) + QLatin1Char(')')};
}

QCoro::Task<std::optional<QString>> showSavePdfDialog(FileDialogs* dialogs, QWidget* parent, QByteArray bytes,
                                                      QString suggestedName) {
    if (!dialogs) co_return std::nullopt;
    const QPointer<QWidget> guard(parent);
    const std::optional<QString> chosen =
        co_await dialogs->saveBytes(parent, QStringLiteral("Save Invoice PDF"), safeFileName(suggestedName), bytes);
    if (!chosen) co_return std::nullopt;
    const QUrl url(*chosen);
    if (url.scheme() == QLatin1String("file")) co_return url.toLocalFile();
    co_return *chosen;
}

QCoro::Task<> sharePdfFile(PlatformServices services, QWidget* parent, QByteArray bytes, QString fileName,
                           QString subject, QString caption) {
    const QPointer<QWidget> guard(parent);
    const QString folder = services.tempFolder.isEmpty() ? QDir::tempPath() : services.tempFolder;
    QDir().mkpath(folder);
    const QString path = QDir(folder).filePath(safeFileName(fileName));
    writeWholeFile(path, bytes);
    bool shared = false;
    if (services.share) {
        try {
            shared = co_await services.share->shareFile(path, QStringLiteral("application/pdf"), caption, subject);
        } catch (...) {
            shared = false;
        }
    }
    if (shared) co_return;
    // No program took the file: offer to save the same bytes instead.
    co_await showSavePdfDialog(services.fileDialogs, guard.data(), bytes, fileName);
}

}  // namespace quillet
