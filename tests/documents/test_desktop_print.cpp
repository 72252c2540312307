// The real print dialog, answered the way a user answers it (its Print button, clicked from
// inside the running event loop), printing to a PDF file that poppler and zbar read back.

#include "document_fixtures.h"

#include "app/documents/desktop_print_service.h"
#include "app/documents/invoice_pdf.h"
#include "app/documents/thermal_receipt.h"
#include "app/documents/upi_pay_uri.h"

#include <QDialogButtonBox>
#include <QPointer>
#include <QPrintDialog>
#include <QPushButton>
#include <QTimer>
#include <QWidget>
#include <QtTest>

using namespace quillet;
using namespace quillet::testing;

// Drives DesktopPrintService against the real QPrintDialog, printing into a file set by
// setOutputFile instead of a printer. It needs the full widget application from QTEST_MAIN.
class DesktopPrintTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;
    // The window the dialog is parented to and found under; init recreates it for each test, so
    // findChild sees only that test's dialog.
    std::unique_ptr<QWidget> host_;

    // Starts printing, answers the dialog once the event loop runs, and waits for the outcome.
    // The dialog must be gone afterwards: it is deleted once the await is back.
    bool printAnswered(DesktopPrintService& service, const QByteArray& pdf, bool accept) {
        // The dialog is looked for right after this call, so printPdf must have created it as a
        // child of host_ before its first suspension.
        auto task = service.printPdf(host_.get(), pdf, QStringLiteral("INV-1001.pdf"));
        const QPointer<QPrintDialog> dialog = host_->findChild<QPrintDialog*>();
        if (!dialog) qFatal("the print dialog did not open");
        // A zero-delay timer fires only once await below starts its nested event loop, so the
        // click lands while the dialog runs. Using dialog as the context drops the call if the
        // dialog is already gone.
        QTimer::singleShot(0, dialog, [dialog, accept] {
            auto* box = dialog->findChild<QDialogButtonBox*>();
            QPushButton* button = box ? box->button(accept ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel) : nullptr;
            if (!button) qFatal("the print dialog has no such button");
            QTest::mouseClick(button, Qt::LeftButton);
        });
        // Spins a nested event loop until the task finishes, and rethrows anything it threw.
        const bool printed = await(std::move(task));
        // Flushes pending deleteLater calls, so a dialog deleted that way is gone before the
        // QPointer check.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (dialog) qFatal("the print dialog was not deleted");
        return printed;
    }

private slots:
    void init() {
        host_ = std::make_unique<QWidget>();
        host_->resize(900, 700);
        host_->show();
    }
    void cleanup() { host_.reset(); }

    void a4InvoicePrintsToFileAsPageImagesWithItsQrCode() {
        // 250 is paid on a four-line UPI sale. The QR must then carry the pay link for the
        // remaining balanceDue, not for the grand total.
        const Invoice inv = saleInvoice(4, QStringLiteral("upi"), false, 250.0);
        const BusinessProfile profile = shopProfile();
        const QByteArray pdf = await(buildInvoicePdf(inv, profile));
        const QString out = dir_.filePath(QStringLiteral("a4.pdf"));
        DesktopPrintService service;
        service.setOutputFile(out);
        QVERIFY(printAnswered(service, pdf, true));

        QVERIFY(QFile::exists(out));
        QFile f(out);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const PdfFile printed(f.readAll());
        QCOMPARE(printed.pageCount(), 1);
        const QSizeF page = printed.pageSize();
        // 595.3 by 841.9 points is A4 (210 by 297 mm), allowing one point of rounding.
        QVERIFY2(std::abs(page.width() - 595.3) < 1 && std::abs(page.height() - 841.9) < 1,
                 qPrintable(QStringLiteral("%1 x %2").arg(page.width()).arg(page.height())));
        // The page went to the printer as one picture.
        const QStringList images = QString::fromUtf8(runTool(QStringLiteral("pdfimages"), {QStringLiteral("-list"), printed.path()}).out)
                                       .split(QLatin1Char('\n'), Qt::SkipEmptyParts)
                                       .mid(2);
        // pdfimages -list prints two header lines, hence mid(2); one remaining row means the page
        // went out as a single picture.
        QCOMPARE(images.size(), 1);
        // The page is rastered at 200 dpi in gray before zbarimg reads the QR from the picture.
        const QStringList codes = decodeQrCodes(printed.raster(1, 200, true));
        QCOMPARE(codes, QStringList{buildUpiPayUri(inv.invoiceNumber, profile.name, profile.upiId, inv.balanceDue)});
    }

    void receiptPrintsOnItsOwn80mmPage() {
        // Twelve lines make a long receipt, so the test can tell whether the printed page kept the
        // receipt's own height rather than a standard sheet.
        const Invoice inv = saleInvoice(12);
        const QByteArray pdf = await(buildThermalReceiptPdf(inv, shopProfile()));
        const QSizeF own = PdfFile(pdf).pageSize();
        const QString out = dir_.filePath(QStringLiteral("receipt.pdf"));
        DesktopPrintService service;
        service.setOutputFile(out);
        QVERIFY(printAnswered(service, pdf, true));

        QFile f(out);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const PdfFile printed(f.readAll());
        QCOMPARE(printed.pageCount(), 1);
        const QSizeF page = printed.pageSize();
        // 80 mm is 226.77 points.
        QVERIFY2(std::abs(page.width() - 226.77) < 0.6, qPrintable(QString::number(page.width())));
        QVERIFY2(std::abs(page.height() - own.height()) < 0.6,
                 qPrintable(QStringLiteral("%1 against %2").arg(page.height()).arg(own.height())));
        // The shop name is not found as text, since the printout carries only pictures.
        QVERIFY(printed.plainText().contains(QStringLiteral("Sharma")) == false);  // pictures, not text
        // At 72 dpi one pixel is one point, which keeps the pixel scan below small.
        const QImage picture(printed.raster(1, 72));
        QVERIFY(!picture.isNull());
        // Something was drawn: the receipt's black text shows on the white paper.
        int dark = 0;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x) dark += qGray(picture.pixel(x, y)) < 128;
        // More than 200 pixels darker than mid-gray count as drawn content rather than a blank
        // page.
        QVERIFY2(dark > 200, qPrintable(QString::number(dark)));
    }

    void cancelledDialogPrintsNothing() {
        const QByteArray pdf = await(buildThermalReceiptPdf(saleInvoice(1), shopProfile()));
        const QString out = dir_.filePath(QStringLiteral("never.pdf"));
        DesktopPrintService service;
        service.setOutputFile(out);
        // Cancelling makes the task yield false, and no output file is created.
        QVERIFY(!printAnswered(service, pdf, false));
        QVERIFY(!QFile::exists(out));
    }
};

// A full QApplication is needed here, because the test shows widgets and a real dialog.
QTEST_MAIN(DesktopPrintTest)
#include "test_desktop_print.moc"
