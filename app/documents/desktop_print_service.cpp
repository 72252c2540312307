#include "app/documents/desktop_print_service.h"

#include "app/documents/pdf_file_actions.h"

#include <QBuffer>
#include <QPainter>
#include <QPdfDocument>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>

#include <qcoro/qcorosignal.h>

#include <algorithm>
#include <memory>
#include <stdexcept>

namespace quillet {

namespace {

struct LoadedPdf {
    QByteArray bytes;
    QBuffer buffer;
    QPdfDocument document;
};

std::unique_ptr<LoadedPdf> loadPdf(const QByteArray& pdf) {
    auto loaded = std::make_unique<LoadedPdf>();
    loaded->bytes = pdf;
    loaded->buffer.setData(loaded->bytes);
    loaded->buffer.open(QIODevice::ReadOnly);
    loaded->document.load(&loaded->buffer);
    if (loaded->document.status() != QPdfDocument::Status::Ready || loaded->document.pageCount() < 1)
        throw std::runtime_error("The document to print is not a readable PDF");
    return loaded;
}

}  // namespace

void printPdfPages(QPrinter& printer, const QByteArray& pdf) {
    const auto loaded = loadPdf(pdf);
    QPdfDocument& doc = loaded->document;
    QPainter painter;
    if (!painter.begin(&printer)) throw std::runtime_error("The printer could not be opened");
    const int dpi = std::min(printer.resolution(), kMaxPrintDpi);
    const QRectF area = printer.pageLayout().paintRectPixels(printer.resolution());
    for (int page = 0; page < doc.pageCount(); ++page) {
        if (page > 0 && !printer.newPage()) throw std::runtime_error("The printer could not start a new page");
        const QSizeF points = doc.pagePointSize(page);
        const QSize pixels = (points * dpi / 72.0).toSize();
        const QImage rendered = doc.render(page, pixels);
        if (rendered.isNull()) throw std::runtime_error("A page could not be rastered for printing");
        // Pages are transparent where nothing is drawn: paper is white, and an opaque bitmap is
        // half the data for the printer.
        QImage image(rendered.size(), QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter(&image).drawImage(0, 0, rendered);
        const double scale = std::min(area.width() / points.width(), area.height() / points.height());
        const QSizeF drawn = points * scale;
        painter.drawImage(QRectF(QPointF(0, 0), drawn), image);
    }
    painter.end();
}

QCoro::Task<bool> DesktopPrintService::printPdf(QWidget* parent, QByteArray pdf, QString jobName) {
    auto printer = std::make_shared<QPrinter>(QPrinter::HighResolution);
    printer->setDocName(safeFileName(jobName));
    // The printer starts on the document's own paper (A4, or the 80 mm roll of a receipt), in
    // millimetres: a size in points would be rounded to whole points.
    const QPageSize ownPaper = [&] {
        const auto loaded = loadPdf(pdf);
        return QPageSize(loaded->document.pagePointSize(0) * (25.4 / 72.0), QPageSize::Millimeter, QString(),
                         QPageSize::FuzzyMatch);
    }();
    printer->setPageSize(ownPaper);
    printer->setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Point);
    if (!outputFile_.isEmpty()) printer->setOutputFileName(outputFile_);
    QPointer<QPrintDialog> dialog = new QPrintDialog(printer.get(), parent);
    dialog->setWindowTitle(QStringLiteral("Print ") + printer->docName());
    dialog->open();
    // The dialog goes only after the await is back (no WA_DeleteOnClose): QCoro resumes through a
    // queued call on the dialog, which a delete queued on closing would cancel.
    const int result = co_await qCoro(dialog.data(), &QDialog::finished);
    if (dialog) dialog->deleteLater();
    if (result != QDialog::Accepted) co_return false;
    // A file has no paper of its own, and the dialog's page setup knows only the standard sizes
    // (it turns the receipt's roll into Letter): a PDF file keeps the document's paper.
    if (printer->outputFormat() == QPrinter::PdfFormat) {
        printer->setPageSize(ownPaper);
        printer->setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Point);
    }
    printPdfPages(*printer, pdf);
    co_return true;
}

}  // namespace quillet
