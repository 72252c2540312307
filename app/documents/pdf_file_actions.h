#pragma once

#include "app/core/records/business_profile.h"
#include "app/core/records/invoice.h"
#include "app/core/shell/platform_services.h"

#include <QByteArray>
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

class QWidget;

namespace quillet {

// The longest file name that safeFileName gives, in UTF-8 bytes: well under the 255 bytes that
// file systems allow, with room left for the folder on Windows.
inline constexpr qsizetype kLongestFileNameBytes = 150;

// A text made safe to be a file name: \ / : * ? " < > | and control characters become "_",
// bidirectional controls are dropped, the name is cut (between characters, keeping a short
// extension such as ".pdf") to kLongestFileNameBytes, and a Windows device name ("CON",
// "nul.pdf", "COM1") gets a "_" in front. Invoice numbers come from a typed prefix and from
// restored or synced ledgers; "INV/24-25/7", "..\x" or 300 letters must neither fail a share
// nor write outside the temporary folder.
QString safeFileName(const QString& text);

// The invoice number made safe, followed by ".pdf": the name of the temporary file, the
// suggested save name and the print job name. The number printed on the document is unchanged.
QString invoicePdfFileName(const QString& invoiceNumber);

// What the share actions pass for an invoice: the file name, the subject
// ("INV-1001 - Shop") and the caption ("Invoice INV-1001 from Shop (₹845.26)").
struct InvoiceShareTexts {
    QString fileName;
    QString subject;
    QString caption;
};
InvoiceShareTexts invoiceShareTexts(const Invoice& invoice, const BusinessProfile& profile);

// The file dialogs' save operation titled "Save Invoice PDF"; the dialog writes the bytes. Gives
// the path written (a file URI comes back as its path), or none when cancelled.
QCoro::Task<std::optional<QString>> showSavePdfDialog(FileDialogs* dialogs, QWidget* parent, QByteArray bytes,
                                                      QString suggestedName);

// Writes the bytes to the temporary folder under the (made safe) file name, replacing any file of
// that name, and offers it as "application/pdf" to the share service. When the share fails, the
// same bytes go to the save dialog instead. Throws when the temporary file cannot be written.
QCoro::Task<> sharePdfFile(PlatformServices services, QWidget* parent, QByteArray bytes, QString fileName,
                           QString subject, QString caption);

}  // namespace quillet
