// Saving, sharing and printing documents: the file actions over recorded services, the desktop
// share service over a stand-in mail program, and printing into a real PDF printer.

#include "document_fixtures.h"
#include "fake_platform.h"

#include "app/documents/desktop_print_service.h"
#include "app/documents/desktop_share_service.h"
#include "app/documents/invoice_pdf.h"
#include "app/documents/pdf_file_actions.h"

#include <QPrinter>
#include <QTextBoundaryFinder>
#include <QtTest>

using namespace quillet;
using namespace quillet::testing;

// The file actions run against recording fakes for dialogs and sharing. The desktop share service
// starts real processes, and printing writes a real PDF. temp_ lives for the whole test object;
// the fakes are reset before each slot.
class DocumentSharingTest : public QObject {
    Q_OBJECT

    QTemporaryDir temp_;
    // dialogs_ records each save request in saves and answers with its `answer`. share_ records
    // each call in shares and can refuse or throw.
    FakeFileDialogs dialogs_;
    FakeShareService share_;

    // Fields in order: dialogs, share service, no print service, no message sink, an empty data
    // folder, and the temporary folder that sharePdfFile writes into.
    PlatformServices services() { return {&dialogs_, &share_, nullptr, nullptr, {}, temp_.path()}; }

    // A missing or unreadable file reads as empty bytes, so a comparison fails instead of
    // throwing.
    static QByteArray readFile(const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // A stand-in mail program: writes its arguments, one a line, and exits with `code`.
    QString standIn(int code) {
        // Scripts are named by exit code so several can live in temp_, and all of them write to
        // the same args.txt.
        const QString path = temp_.filePath(QStringLiteral("mail-%1.sh").arg(code));
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        // Each argument is printed on its own line with "$@" quoted, so an argument containing
        // spaces stays one line and the test sees exactly how the service split them.
        f.write(QStringLiteral("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"%1\"\nexit %2\n")
                    .arg(temp_.filePath(QStringLiteral("args.txt")))
                    .arg(code)
                    .toUtf8());
        f.close();
        // The owner execute bit lets the service start the script directly.
        f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        return path;
    }

private slots:
    // Clearing both fakes makes each slot start with no recorded calls and default answers.
    void init() {
        dialogs_ = {};
        share_ = {};
    }

    // The old file is longer than the new bytes. An exact comparison afterwards therefore shows it
    // was truncated and replaced, not appended to or written under another name.
    void sharingWritesTheTemporaryFileAndOffersIt() {
        const QString target = temp_.filePath(QStringLiteral("INV-1001.pdf"));
        QFile old(target);
        old.open(QIODevice::WriteOnly);
        old.write("an older, longer file of the same name");
        old.close();

        const QByteArray bytes("%PDF-1.4 new");
        await(sharePdfFile(services(), nullptr, bytes, QStringLiteral("INV-1001.pdf"), QStringLiteral("INV-1001 - Shop"),
                           QStringLiteral("Invoice INV-1001 from Shop (₹845.26)")));
        // Exactly one share call, carrying the PDF mime type and the caller's subject and caption;
        // no save dialog opens when sharing succeeds.
        QCOMPARE(share_.shares.size(), 1);
        const ShareCall& call = share_.shares[0];
        QCOMPARE(call.path, target);
        QCOMPARE(call.mimeType, QStringLiteral("application/pdf"));
        QCOMPARE(call.caption, QStringLiteral("Invoice INV-1001 from Shop (₹845.26)"));
        QCOMPARE(call.subject, QStringLiteral("INV-1001 - Shop"));
        QCOMPARE(call.fileBytes, bytes);
        QCOMPARE(readFile(target), bytes);  // replaced, and left in place
        QVERIFY(dialogs_.saves.isEmpty());
    }

    void aNumberThatIsAPathStaysInTheTemporaryFolder() {
        // The name is sanitized before it is joined to the temp folder. Backslashes and slashes
        // become underscores, and the file lands directly in temp_.
        await(sharePdfFile(services(), nullptr, "%PDF", QStringLiteral("..\\..\\INV/7.pdf"), {}, {}));
        QCOMPARE(share_.shares.size(), 1);
        QCOMPARE(share_.shares[0].path, temp_.filePath(QStringLiteral(".._.._INV_7.pdf")));
        QVERIFY(QFile::exists(share_.shares[0].path));
    }

    // Numbers a real ledger may hold (a long typed prefix, a synced ledger, a device name):
    // each invoice still goes out as a PDF under a name every file system takes, and the number
    // printed on it is the stored one.
    void awkwardInvoiceNumbersAreSharedAndSaved_data() {
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("expectedName");  // empty: only the limits are checked
        QTest::newRow("300 Latin letters") << QStringLiteral("INV-") + QString(296, QLatin1Char('A')) << QString();
        QString devanagari;
        for (int i = 0; i < 65; ++i) devanagari += QStringLiteral("बि");  // 130 characters, each pair one letter
        // Each Devanagari character here is three bytes in UTF-8, so 130 of them are 390 bytes.
        // The byte limit must cut them, and only between whole letters.
        QTest::newRow("130 Devanagari characters") << devanagari << QString();
        // Reserved device names get a leading underscore, in any case and with an extension after
        // a dot. CONSOLE-7 only starts with CON and is kept.
        QTest::newRow("CON") << QStringLiteral("CON") << QStringLiteral("_CON.pdf");
        QTest::newRow("nul, lower case") << QStringLiteral("nul") << QStringLiteral("_nul.pdf");
        QTest::newRow("COM1") << QStringLiteral("COM1") << QStringLiteral("_COM1.pdf");
        QTest::newRow("LPT9 with a dot") << QStringLiteral("LPT9.2024") << QStringLiteral("_LPT9.2024.pdf");
        QTest::newRow("CONSOLE is no device") << QStringLiteral("CONSOLE-7") << QStringLiteral("CONSOLE-7.pdf");
        // Bidirectional override, embedding, isolate and mark characters are removed rather than
        // replaced, leaving INV-1001x.
        QTest::newRow("bidi controls") << QStringLiteral("INV-\u202E1001\u202C\u2066x\u2069\u200F")
                                       << QStringLiteral("INV-1001x.pdf");
    }
    void awkwardInvoiceNumbersAreSharedAndSaved() {
        QFETCH(QString, number);
        QFETCH(QString, expectedName);
        Invoice invoice = saleInvoice(1);
        invoice.invoiceNumber = number;
        const QByteArray pdf = await(buildInvoicePdf(invoice, shopProfile()));
        const InvoiceShareTexts texts = invoiceShareTexts(invoice, shopProfile());
        // The subject keeps the full number however long it is; only the file name is shortened.
        QCOMPARE(texts.subject, number + QStringLiteral(" - ") + shopProfile().name);  // the texts keep it whole

        await(sharePdfFile(services(), nullptr, pdf, texts.fileName, texts.subject, texts.caption));
        QCOMPARE(share_.shares.size(), 1);
        const QFileInfo written(share_.shares[0].path);
        // The file's folder must be temp_ itself, so nothing in the number created a subfolder.
        QCOMPARE(written.absolutePath(), QFileInfo(temp_.path()).absoluteFilePath());
        QCOMPARE(readFile(written.filePath()), pdf);
        const QString name = written.fileName();
        // The limit is counted in UTF-8 bytes, not in characters.
        QVERIFY2(name.toUtf8().size() <= kLongestFileNameBytes, qPrintable(name));
        QVERIFY(name.endsWith(QLatin1String(".pdf")));
        if (!expectedName.isEmpty()) QCOMPARE(name, expectedName);
        // A cut name is the number's own beginning, never a split letter.
        const QString stem = name.chopped(4);
        if (expectedName.isEmpty()) {
            QVERIFY(number.startsWith(stem));
            // The cut keeps more than 40 characters, so shortening still leaves a recognisable
            // name.
            QVERIFY(stem.size() > 40);
            // The cut position must fall on a grapheme boundary of the number, for example not
            // between a consonant and its vowel sign.
            QTextBoundaryFinder letters(QTextBoundaryFinder::Grapheme, number);
            letters.setPosition(stem.size());
            QVERIFY(letters.isAtBoundary());
        }

        dialogs_.answer = temp_.filePath(QStringLiteral("saved-") + name);
        // invoicePdfFileName gives the save dialog the same name as the shared file. The chosen
        // path is returned and holds the PDF bytes.
        QCOMPARE(await(showSavePdfDialog(&dialogs_, nullptr, pdf, invoicePdfFileName(number))), dialogs_.answer);
        QCOMPARE(dialogs_.saves.value(0).suggestedName, name);
        QCOMPARE(readFile(*dialogs_.answer), pdf);

        // The printed number is the stored one, not the file's name.
        if (name.startsWith(QLatin1Char('_'))) {
            const QString printed = PdfFile(pdf).plainText();
            QVERIFY2(printed.contains(number) && !printed.contains(QLatin1Char('_') + number), qPrintable(printed));
        }
    }

    // A refusal and an exception from the share service must end in the same fallback.
    void aFailedShareFallsBackToSaving_data() {
        QTest::addColumn<bool>("throws");
        QTest::newRow("share says no") << false;
        QTest::newRow("share throws") << true;
    }
    void aFailedShareFallsBackToSaving() {
        QFETCH(bool, throws);
        share_.answer = false;
        share_.throws = throws;
        dialogs_.answer = temp_.filePath(QStringLiteral("kept.pdf"));
        await(sharePdfFile(services(), nullptr, "%PDF-x", QStringLiteral("INV-9.pdf"), QStringLiteral("s"),
                           QStringLiteral("c")));
        // The share is tried once, then one save dialog offers the same name and bytes and writes
        // them to the chosen path.
        QCOMPARE(share_.shares.size(), 1);
        QCOMPARE(dialogs_.saves.size(), 1);
        QCOMPARE(dialogs_.saves[0].title, QStringLiteral("Save Invoice PDF"));
        QCOMPARE(dialogs_.saves[0].suggestedName, QStringLiteral("INV-9.pdf"));
        QCOMPARE(dialogs_.saves[0].bytes, QByteArray("%PDF-x"));
        QCOMPARE(readFile(*dialogs_.answer), QByteArray("%PDF-x"));
    }

    void anUnwritableTemporaryFolderFailsTheShare() {
        PlatformServices s = services();
        // The temporary folder path is a regular file, so nothing can be written beneath it.
        s.tempFolder = temp_.filePath(QStringLiteral("a-file"));
        QFile blocker(s.tempFolder);
        blocker.open(QIODevice::WriteOnly);
        blocker.close();
        bool threw = false;
        try {
            await(sharePdfFile(s, nullptr, "%PDF", QStringLiteral("INV-1.pdf"), {}, {}));
        } catch (const std::exception&) {
            threw = true;
        }
        // The write failure reaches the caller as an exception and stops the action before either
        // service is called.
        QVERIFY(threw);
        QVERIFY(share_.shares.isEmpty() && dialogs_.saves.isEmpty());
    }

    // An ordinary path comes back as given, and a file URI becomes a local path with %20 decoded.
    // Other schemes come back unchanged, and a cancelled dialog gives an empty optional.
    void saveDialogAnswers_data() {
        QTest::addColumn<std::optional<QString>>("answer");
        QTest::addColumn<std::optional<QString>>("result");
        QTest::newRow("path") << std::optional<QString>("/tmp/a.pdf") << std::optional<QString>("/tmp/a.pdf");
        QTest::newRow("file URI") << std::optional<QString>("file:///tmp/My%20Bills/a.pdf")
                                  << std::optional<QString>("/tmp/My Bills/a.pdf");
        QTest::newRow("other URI") << std::optional<QString>("content://docs/7") << std::optional<QString>("content://docs/7");
        QTest::newRow("cancelled") << std::optional<QString>() << std::optional<QString>();
    }
    void saveDialogAnswers() {
        QFETCH(std::optional<QString>, answer);
        QFETCH(std::optional<QString>, result);
        dialogs_.answer = answer;
        QCOMPARE(await(showSavePdfDialog(&dialogs_, nullptr, "%PDF", QStringLiteral("INV/3.pdf"))), result);
        // The suggested name is sanitized even when the dialog is cancelled.
        QCOMPARE(dialogs_.saves.value(0).suggestedName, QStringLiteral("INV_3.pdf"));
    }

    void desktopShareRunsTheMailProgram() {
        const QString file = temp_.filePath(QStringLiteral("INV-1001.pdf"));
        DesktopShareService ok(standIn(0));
        // The subject holds shell characters, yet the script records it as one argument,
        // unchanged.
        QVERIFY(await(ok.shareFile(file, QStringLiteral("application/pdf"), QStringLiteral("Invoice INV-1001 from A & B (₹5.00)"),
                                   QStringLiteral("INV-1001 - A & B; rm -rf ~"))));
        const QStringList args = QString::fromUtf8(readFile(temp_.filePath(QStringLiteral("args.txt")))).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        // Argument order is --subject, then --body with the caption, then --attach with the file
        // path.
        QCOMPARE(args, (QStringList{"--subject", "INV-1001 - A & B; rm -rf ~", "--body", "Invoice INV-1001 from A & B (₹5.00)",
                                    "--attach", file}));

        // A non-zero exit code is reported as false.
        DesktopShareService failing(standIn(3));
        QVERIFY(!await(failing.shareFile(file, QStringLiteral("application/pdf"), {}, {})));
        // A program that cannot be started also gives false rather than an exception.
        DesktopShareService missing(temp_.filePath(QStringLiteral("no-such-program")));
        QVERIFY(!await(missing.shareFile(file, QStringLiteral("application/pdf"), {}, {})));
    }

    void printingRastersEveryPage() {
        // Sixty lines make the invoice run to at least two pages, so the page count shows every
        // page is printed, not just the first.
        const QByteArray pdf = await(buildInvoicePdf(saleInvoice(60), shopProfile()));
        const int pages = PdfFile(pdf).pageCount();
        QVERIFY(pages >= 2);

        const QString out = temp_.filePath(QStringLiteral("printed.pdf"));
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(out);
        // At 150 dpi on A4 with no margins, the 595-point page width becomes 595 / 72 × 150 ≈ 1240
        // pixels.
        printer.setResolution(150);
        printer.setPageSize(QPageSize(QPageSize::A4));
        printer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Point);
        printPdfPages(printer, pdf);

        const PdfFile printed(readFile(out));
        QCOMPARE(printed.pageCount(), pages);
        // Each page went to the printer as one bitmap at its resolution.
        const QString list = QString::fromUtf8(runTool(QStringLiteral("pdfimages"), {QStringLiteral("-list"), out}).out);
        // pdfimages -list begins with two header rows. Rows whose type column is not "image", such
        // as masks, are dropped, leaving one row per printed page.
        QStringList rows = list.split(QLatin1Char('\n'), Qt::SkipEmptyParts).mid(2);
        rows.removeIf([](const QString& row) { return row.simplified().split(QLatin1Char(' ')).value(2) != QLatin1String("image"); });
        QCOMPARE(rows.size(), pages);
        const QStringList first = rows[0].simplified().split(QLatin1Char(' '));
        QVERIFY2(std::abs(first[3].toInt() - 1240) <= 2, qPrintable(rows[0]));  // 595 points at 150 dpi

        bool threw = false;
        try {
            // Bytes that are not a PDF make printPdfPages throw instead of printing nothing.
            printPdfPages(printer, "not a pdf");
        } catch (const std::exception&) {
            threw = true;
        }
        QVERIFY(threw);
    }
};

QTEST_MAIN(DocumentSharingTest)
#include "test_document_sharing.moc"
