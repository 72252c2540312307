#include "app/documents/pdf_file_actions.h"

#include "app/documents/pdf_amount_row.h"

#include <QDir>
#include <QPointer>
#include <QSaveFile>
#include <QUrl>
#include <QWidget>

#include <stdexcept>

namespace quillet {

QString safeFileName(const QString& text) {
    static const QString unsafe = QStringLiteral("\\/:*?\"<>|");
    QString out = text;
    for (QChar& c : out)
        if (unsafe.contains(c) || c.category() == QChar::Other_Control) c = QLatin1Char('_');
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
    {
        QSaveFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
            throw std::runtime_error("The file " + path.toStdString() + " could not be written: " +
                                     file.errorString().toStdString());
    }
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
