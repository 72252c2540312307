#pragma once

#include "app/core/shell/platform_services.h"

#include <QString>

class QPrinter;

namespace quillet {

// Prints PDF bytes through Qt's print dialog: the pages are rastered by QtPdf at the printer's
// resolution (at most kMaxPrintDpi) and drawn onto the printer's pages.
class DesktopPrintService : public PrintService {
public:
    QCoro::Task<bool> printPdf(QWidget* parent, QByteArray pdf, QString jobName) override;

    // The file the dialog offers for "Print to File" (empty: the dialog's own choice).
    void setOutputFile(QString path) { outputFile_ = std::move(path); }

private:
    QString outputFile_;
};

// Above this, a page bitmap only costs memory: 600 dpi is already finer than a shop printer.
inline constexpr int kMaxPrintDpi = 600;

// Rasters every page of `pdf` onto `printer`, each fitted (aspect kept) into the printable area.
// Throws when the bytes are not a readable PDF or the printer cannot be opened.
void printPdfPages(QPrinter& printer, const QByteArray& pdf);

}  // namespace quillet
