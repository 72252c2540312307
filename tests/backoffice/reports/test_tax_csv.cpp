// The tax report CSV, byte for byte, and its suggested file name.

#include "app/backoffice/reports/tax_csv.h"
#include "app/core/rules/fixed_decimals.h"

#include <QTest>

#include <cmath>

using namespace quillet;

namespace {

Invoice row(const QString& number, const QDateTime& when, const QString& type, const QString& party,
            const QString& taxId, QList<double> amounts, const QString& status) {
    Invoice inv;
    inv.invoiceNumber = number;
    inv.issueDate = LocalDateTime(when);
    inv.docType = type;
    inv.partyName = party;
    inv.partyTaxId = taxId;
    inv.subtotal = amounts[0];
    inv.cgstTotal = amounts[1];
    inv.sgstTotal = amounts[2];
    inv.igstTotal = amounts[3];
    inv.taxTotal = amounts[4];
    inv.grandTotal = amounts[5];
    inv.paidAmount = amounts[6];
    inv.balanceDue = amounts[7];
    inv.status = status;
    return inv;
}

}  // namespace

class TestTaxCsv : public QObject {
    Q_OBJECT

private slots:
    // Expected bytes: a cell holding a comma, quote or newline is quoted with inner quotes
    // doubled, the tax ID is quoted even when empty, the date keeps only yyyy-MM-dd (23:59 on 5
    // March stays 2025-03-05), and amounts carry two decimals (0.005 gives 0.01, 0.125 gives
    // 0.13).
    void theFileByteForByte() {
        // A NaN amount is expected in the file as the text NaN, as the third row's Total Tax and
        // Grand Total show.
        const double nan = std::nan("");
        const QList<Invoice> docs{
            row(QStringLiteral("INV-1"), QDateTime(QDate(2025, 3, 5), QTime(23, 59)), QStringLiteral("sale"),
                QStringLiteral("Ravi \"Bhai\" Stores"), QString(), {1000, 90, 90, 0, 180, 1180, 1180, 0},
                QStringLiteral("paid")),
            row(QStringLiteral("INV,2"), QDateTime(QDate(2025, 3, 6), QTime(0, 0)), QStringLiteral("purchase"),
                QStringLiteral("Mill, Pune"), QStringLiteral("27AAACM1234F1Z5"), {-50.5, 0, 0, 0, 0, -50.5, 0, -50.5},
                QStringLiteral("unpaid")),
            row(QStringLiteral("EST-\"3\""), QDateTime(QDate(2024, 12, 31), QTime(18, 0)), QStringLiteral("estimate"),
                QStringLiteral("जय स्टोर"), QString(), {1234.5, 0.005, 0.125, 1234.5, nan, nan, 0, 0},
                QStringLiteral("due\nsoon")),
        };
        const QByteArray expected =
            "Invoice No,Date,Type,Party Name,Party Tax ID,Subtotal,CGST,SGST,IGST,Total Tax,Grand Total,Paid,Balance Due,Status\n"
            "INV-1,2025-03-05,sale,\"Ravi \"\"Bhai\"\" Stores\",\"\",1000.00,90.00,90.00,0.00,180.00,1180.00,1180.00,0.00,paid\n"
            "\"INV,2\",2025-03-06,purchase,\"Mill, Pune\",\"27AAACM1234F1Z5\",-50.50,0.00,0.00,0.00,0.00,-50.50,0.00,-50.50,unpaid\n"
            "\"EST-\"\"3\"\"\",2024-12-31,estimate,\"\xE0\xA4\x9C\xE0\xA4\xAF \xE0\xA4\xB8\xE0\xA5\x8D\xE0\xA4\x9F\xE0\xA5\x8B\xE0\xA4\xB0\",\"\",1234.50,0.01,0.13,1234.50,NaN,NaN,0.00,0.00,\"due\nsoon\"\n";
        // Comparing UTF-8 bytes checks the Devanagari name's encoding, the bare \n line ends and
        // the newline after the last row.
        QCOMPARE(taxCsvText(docs).toUtf8(), expected);
        // With no invoices the file is the header line alone, still ending in a newline.
        QCOMPARE(taxCsvText({}).toUtf8(),
                 QByteArray("Invoice No,Date,Type,Party Name,Party Tax ID,Subtotal,CGST,SGST,IGST,Total Tax,Grand "
                            "Total,Paid,Balance Due,Status\n"));
    }

    // A text cell that a spreadsheet would run as a formula is written quoted behind an
    // apostrophe, whichever text column it is in; a sign inside a text, and amounts, stay plain.
    void formulaLikeTextIsWrittenAsText() {
        // The first two rows start text cells with =, +, @, -, a tab or a carriage return; the
        // third row has signs only after the first character, so its cells get no apostrophe.
        const QList<Invoice> docs{
            row(QStringLiteral("=1+2"), QDateTime(QDate(2025, 3, 5), QTime(9, 0)), QStringLiteral("sale"),
                QStringLiteral("=HYPERLINK(\"http://x.example/?\"&A1,\"Click\")"), QStringLiteral("+91 98300"),
                {-50.5, 0, 0, 0, 0, -50.5, 0, -50.5}, QStringLiteral("@paid")),
            row(QStringLiteral("\tINV-2"), QDateTime(QDate(2025, 3, 6), QTime(9, 0)), QStringLiteral("-sale"),
                QStringLiteral("-5 Stores"), QStringLiteral("\rX"), {1, 0, 0, 0, 0, 1, 1, 0}, QStringLiteral("paid")),
            row(QStringLiteral("INV-3"), QDateTime(QDate(2025, 3, 7), QTime(9, 0)), QStringLiteral("sale"),
                QStringLiteral("A=B, +C"), QStringLiteral("27-AB"), {1, 0, 0, 0, 0, 1, 1, 0}, QStringLiteral("paid")),
        };
        // Splitting on \n and taking elements 1 to 3 drops the header and the empty piece after
        // the final newline; the \r in "\rX" does not split a line.
        const QByteArray lines = taxCsvText(docs).toUtf8().split('\n').mid(1, 3).join('\n');
        QCOMPARE(lines,
                 QByteArray("\"'=1+2\",2025-03-05,sale,\"'=HYPERLINK(\"\"http://x.example/?\"\"&A1,\"\"Click\"\")\",\"'+91 98300\","
                            "-50.50,0.00,0.00,0.00,0.00,-50.50,0.00,-50.50,\"'@paid\"\n"
                            "\"'\tINV-2\",2025-03-06,\"'-sale\",\"'-5 Stores\",\"'\rX\",1.00,0.00,0.00,0.00,0.00,1.00,1.00,0.00,paid\n"
                            "INV-3,2025-03-07,sale,\"A=B, +C\",\"27-AB\",1.00,0.00,0.00,0.00,0.00,1.00,1.00,0.00,paid"));
    }

    // Amounts are written as the program writes fixed decimals everywhere, at every size.
    void amountsAsFixedDecimals() {
        // The values cover signed zero, half-cent ties, large magnitudes, NaN and both infinities.
        for (double v : {0.0, -0.0, -0.004, 0.005, 1.005, 2.675, -2.675, 1234.5, -1000000.015, 12345678901.235,
                         9.99e15, 1e17, -1e17, std::nan(""), HUGE_VAL, -HUGE_VAL}) {
            Invoice inv;
            inv.subtotal = v;
            const QStringList fields = taxCsvText({inv}).split(QLatin1Char('\n')).at(1).split(QLatin1Char(','));
            // The expected text comes from the shared formatter, so the file and the rest of the
            // program must agree for every value in the list.
            QCOMPARE(fields.at(5), formatFixedDecimals(v, 2));
        }
    }

    // The name is the fixed prefix, the date as yyyyMMdd with zero-padded month and day, and .csv.
    void suggestedFileName() {
        QCOMPARE(taxCsvFileName(QDate(2025, 3, 5)), QStringLiteral("quillet_tax_report_20250305.csv"));
        QCOMPARE(taxCsvFileName(QDate(2026, 12, 31)), QStringLiteral("quillet_tax_report_20261231.csv"));
    }
};

// The CSV functions need no widgets, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(TestTaxCsv)
#include "test_tax_csv.moc"
