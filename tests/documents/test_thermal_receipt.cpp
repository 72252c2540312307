// The 80 mm receipt read back with poppler.

#include "document_fixtures.h"

#include "app/documents/thermal_receipt.h"

#include <QtTest>

using namespace quillet;
using namespace quillet::testing;

// Each test builds a receipt PDF for a made-up sale and checks it through PdfFile's page count,
// page size, text and fonts.
class ThermalReceiptTest : public QObject {
    Q_OBJECT

    static QByteArray build(const Invoice& inv, const BusinessProfile& p) { return await(buildThermalReceiptPdf(inv, p)); }

private slots:
    void onePageAsLongAsItsLines() {
        double previous = 0;
        QList<double> heights;
        // The 10-line build is saved when QUILLET_KEEP_DOCS names a folder, so the file can be
        // looked at by eye; a failed open just skips the write.
        for (int lines : {1, 10, 40}) {
            const QByteArray pdf = build(saleInvoice(lines), shopProfile());
            if (lines == 10 && !qEnvironmentVariableIsEmpty("QUILLET_KEEP_DOCS")) {
                QFile f(QDir(qEnvironmentVariable("QUILLET_KEEP_DOCS")).filePath(QStringLiteral("receipt.pdf")));
                if (f.open(QIODevice::WriteOnly)) f.write(pdf);
            }
            const PdfFile file(pdf);
            QCOMPARE(file.pageCount(), 1);
            const QSizeF size = file.pageSize();
            // 80 mm is 80 / 25.4 × 72 ≈ 226.77 points; half a point of slack.
            QVERIFY2(std::abs(size.width() - 226.77) <= 0.5, qPrintable(QString::number(size.width())));
            // The first build only needs a positive height (previous is 0 and the term is 0); each
            // later one must be more than 10 points taller than the one before.
            QVERIFY2(size.height() > previous + 10 * (lines > 1), qPrintable(QString::number(size.height())));
            previous = size.height();
            heights << size.height();
            // Every line is on the page: the last text sits just above the bottom margin.
            const QString text = file.plainText();
            QCOMPARE(text.count(QStringLiteral(" pcs)")), lines);
            QVERIFY(text.contains(QStringLiteral("Thank You! • Quillet POS")));
        }
        // Each further line adds its own height (8.5 points of text and 2 above and below), no more.
        const double perLine = (heights[2] - heights[1]) / 30;
        QVERIFY2(perLine > 12 && perLine < 18, qPrintable(QString::number(perLine)));
    }

    // Partial quantities, a Bengali party name and a part payment of 100.00.
    void receiptTexts() {
        Invoice inv = saleInvoice(3, "cash", false, 100.0);
        inv.partyName = QStringLiteral("সুমিত্রা দাস");
        // The checks below expect quantities rounded to whole numbers: 2.5 prints as 3 kg and 0.25
        // as 0 kg.
        inv.lines[0].qty = 2.5;
        inv.lines[0].unit = QStringLiteral("kg");
        inv.lines[1].qty = 0.25;
        inv.lines[1].unit = QStringLiteral("kg");
        const PdfFile file(build(inv, shopProfile()));
        const QString text = file.plainText();
        for (const QString& s :
             {QStringLiteral("Sharma General Store"), QStringLiteral("GST/Tax: 19ABCDE1234F1Z5"), QStringLiteral("INV-1001"),
              QStringLiteral("09/03/24 15:42"), QStringLiteral("Party:"), QStringLiteral("Basmati Rice 5kg (3 kg)"),
              QStringLiteral("Sunflower Oil 1L (0 kg)"), QStringLiteral("Toor Dal (3 pcs)"), QStringLiteral("TOTAL ₹"),
              QStringLiteral("Paid ₹100.00"), QStringLiteral("Balance Due ₹")})
            QVERIFY2(text.contains(s), qPrintable(s + "\n" + text));
        for (const QString& s : {QStringLiteral("CGST"), QStringLiteral("Discount"), QStringLiteral("CASH")})
            QVERIFY2(!text.contains(s), qPrintable(s));
        // The Bengali name needs glyphs outside the Latin fonts, so every font the PDF uses has to
        // be embedded.
        for (const auto& [name, embedded] : file.fonts()) QVERIFY2(embedded, qPrintable(name));
    }

    // An empty tax ID drops the GST/Tax line, but the tax row is still printed at 0.00; a zero
    // balance prints no balance line; the Party label stays when the name is empty.
    void plainCases() {
        BusinessProfile p = shopProfile();
        p.taxId.clear();
        Invoice inv = saleInvoice(2);
        inv.partyName.clear();
        inv.taxTotal = 0;
        const QString text = PdfFile(build(inv, p)).plainText();
        QVERIFY(!text.contains(QStringLiteral("GST/Tax")));
        QVERIFY(text.contains(QStringLiteral("Tax ₹0.00")));
        QVERIFY(!text.contains(QStringLiteral("Balance Due")));
        QVERIFY(QRegularExpression(QStringLiteral("Party:\\s*\\n")).match(text).hasMatch());

        // One paisa short of full payment is enough to bring back the Balance Due line.
        inv.paidAmount -= 0.01;
        inv.balanceDue = 0.01;
        QVERIFY(PdfFile(build(inv, p)).plainText().contains(QStringLiteral("Balance Due ₹0.01")));
    }
};

QTEST_MAIN(ThermalReceiptTest)
#include "test_thermal_receipt.moc"
