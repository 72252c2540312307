// What a document is made of before it is drawn: colours, the payment link, the title, images,
// the stamp's name, the table cells and the safe file names.

#include "document_fixtures.h"

#include "app/documents/brand_color.h"
#include "app/documents/invoice_designs.h"
#include "app/documents/invoice_document_context.h"
#include "app/documents/pdf_file_actions.h"
#include "app/documents/pdf_image.h"
#include "app/documents/pdf_theme.h"
#include "app/documents/upi_pay_uri.h"

#include <QSvgRenderer>
#include <QtTest>

#include <limits>

// Registers both record types with Qt's meta-type system, so QTest::addColumn and QFETCH can carry
// whole invoices and profiles as data-driven columns.
Q_DECLARE_METATYPE(quillet::Invoice)
Q_DECLARE_METATYPE(quillet::BusinessProfile)

using namespace quillet;
using namespace quillet::testing;

// Every slot checks one rule that shapes a document's content by calling the document functions
// directly, without rendering a page. Only the context helper and initTestCase wait on
// asynchronous work.
class DocumentRulesTest : public QObject {
    Q_OBJECT

    static InvoiceDocumentContext context(const Invoice& inv, const BusinessProfile& p) {
        // Blocks on the asynchronous context builder, so each slot can read the finished fields
        // (images, link, title, flags) synchronously.
        return await(makeInvoiceDocumentContext(inv, p));
    }

private slots:
    // Runs once before the first slot, so the theme has been loaded before any context is built.
    void initTestCase() { await(loadPdfTheme()); }

    // The stored text is trimmed and its leading hashes are dropped. Anything left that is not
    // exactly six hex digits falls back to the default #112b75, and the results here are lower
    // case. Example: "##0a0B0c" loses both hashes and becomes #0a0b0c, while "#80FF5722" has eight
    // digits and is rejected.
    void brandColours_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("hex");
        QTest::newRow("default") << "#112B75" << "#112b75";
        QTest::newRow("blanks around, upper case") << "  #FF5722 " << "#ff5722";
        QTest::newRow("no hash") << "00ff00" << "#00ff00";
        QTest::newRow("two hashes") << "##0a0B0c" << "#0a0b0c";
        QTest::newRow("empty") << "" << "#112b75";
        // The three-digit short form is not expanded; it falls back to the default like any other
        // length.
        QTest::newRow("three digits") << "#abc" << "#112b75";
        QTest::newRow("eight digits") << "#80FF5722" << "#112b75";
        QTest::newRow("not hex") << "#GG5722" << "#112b75";
        // "+12345" has six characters, but a sign is not a hex digit, so the default is used.
        QTest::newRow("sign inside") << "+12345" << "#112b75";
    }
    void brandColours() {
        QFETCH(QString, stored);
        QFETCH(QString, hex);
        QCOMPARE(colorToHex(parseBrandColor(stored)), hex);
    }

    // Each channel becomes 1 - (1 - c) * amount, so amount is the share of the colour kept and the
    // rest is white. Example: black at 0.25 gives 0.75, which is 191 or bf per channel. An amount
    // of 1.0 keeps the colour, and 0.0 gives pure white.
    void tintsWashTowardsWhite() {
        const QColor brand = parseBrandColor(QStringLiteral("#112B75"));
        const QColor t08 = tintColor(brand, 0.08);
        // Tinting mixes towards white rather than making the colour transparent, so alpha stays
        // fully opaque.
        QCOMPARE(t08.alphaF(), 1.0f);
        QVERIFY(std::abs(t08.redF() - (1 - (1 - 0x11 / 255.0) * 0.08)) < 1e-4);  // QColor keeps 16 bits
        QCOMPARE(colorToHex(tintColor(QColor(Qt::black), 0.25)), QStringLiteral("#bfbfbf"));
        QCOMPARE(colorToHex(tintColor(QColor(Qt::black), 1.0)), QStringLiteral("#000000"));
        QCOMPARE(colorToHex(tintColor(QColor(Qt::black), 0.0)), QStringLiteral("#ffffff"));
    }

    // Columns are invoice number, payee name, UPI id, amount and expected link. Each value is
    // percent-encoded as a query component: '@' becomes %40, a space becomes '+', non-ASCII
    // letters become their UTF-8 bytes (ā → %C4%81), and '-', '.', '_', '~' stay as they are. The
    // amount always has two decimals, so 5.0 → "5.00".
    void upiLinksAreEncodedAsQueryComponents_data() {
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("payee");
        QTest::addColumn<QString>("upi");
        QTest::addColumn<double>("amount");
        QTest::addColumn<QString>("link");
        // The UPI id is trimmed before encoding, and the tn note is "Invoice " followed by the
        // number.
        QTest::newRow("plain") << "INV-1001" << "Sharma Store" << " shop@okaxis " << 845.26
                               << "upi://pay?pa=shop%40okaxis&pn=Sharma+Store&am=845.26&cu=INR&tn=Invoice+INV-1001";
        // A blank payee name is replaced by a fixed merchant name rather than left empty.
        QTest::newRow("no payee name") << "INV-7" << "  " << "a@b" << 0.02
                                       << "upi://pay?pa=a%40b&pn=Quillet+Merchant&am=0.02&cu=INR&tn=Invoice+INV-7";
        QTest::newRow("reserved and non-ASCII") << "A/B&C" << "Rā & Sons 100%" << "x@y" << 5.0
                                                << "upi://pay?pa=x%40y&pn=R%C4%81+%26+Sons+100%25&am=5.00&cu=INR"
                                                   "&tn=Invoice+A%2FB%26C";
        QTest::newRow("unreserved stay") << "a-b.c_d~e" << "P" << "p@q" << 1234.5
                                         << "upi://pay?pa=p%40q&pn=P&am=1234.50&cu=INR&tn=Invoice+a-b.c_d~e";
        // A UPI id of only blanks gives an empty string instead of a link with an empty pa.
        QTest::newRow("blank UPI id") << "INV-1" << "P" << "   " << 10.0 << "";
        // Only a finite positive amount is asked for.
        QTest::newRow("zero amount") << "INV-1" << "P" << "p@q" << 0.0 << "";
        QTest::newRow("negative amount") << "INV-1" << "P" << "p@q" << -5.0 << "";
        QTest::newRow("infinite amount") << "INV-1" << "P" << "p@q" << std::numeric_limits<double>::infinity() << "";
        QTest::newRow("NaN amount") << "INV-1" << "P" << "p@q" << std::numeric_limits<double>::quiet_NaN() << "";
    }
    void upiLinksAreEncodedAsQueryComponents() {
        QFETCH(QString, number);
        QFETCH(QString, payee);
        QFETCH(QString, upi);
        QFETCH(double, amount);
        QFETCH(QString, link);
        QCOMPARE(buildUpiPayUri(number, payee, upi, amount), link);
    }

    // Only the am parameter of the built link is checked, to show which amount the context
    // chooses. It uses the balance due when something is owed, and the grand total once a UPI
    // payment has cleared it. A link also needs a UPI id, the country code IN in any case, and a
    // sale document.
    void whenAPaymentLinkIsPrinted_data() {
        QTest::addColumn<Invoice>("invoice");
        QTest::addColumn<BusinessProfile>("profile");
        QTest::addColumn<QString>("amount");  // the link's am, or "" for no link
        const BusinessProfile shop = shopProfile();
        // Builds a sale whose paid amount leaves exactly `balance` owing, keeping paidAmount +
        // balanceDue equal to grandTotal.
        auto due = [](double balance, const QString& method) {
            Invoice i = saleInvoice(2, method);
            i.paidAmount = i.grandTotal - balance;
            i.balanceDue = balance;
            return i;
        };
        // A balance of 0.01 prints no link while 0.02 does, so a one-paisa remainder counts as
        // settled.
        QTest::newRow("cash, 0.01 due") << due(0.01, "cash") << shop << "";
        QTest::newRow("cash, 0.02 due") << due(0.02, "cash") << shop << "0.02";
        Invoice upiPaid = saleInvoice(1, "upi");
        // With nothing left due and UPI as the method, the link asks for the grand total 845.26
        // instead of a zero balance, which buildUpiPayUri would refuse.
        upiPaid.grandTotal = upiPaid.paidAmount = 845.26;
        QTest::newRow("paid in full by UPI: the grand total") << upiPaid << shop << "845.26";
        BusinessProfile lower = shop;
        lower.countryCode = QStringLiteral("in");
        // The balance of 50 reaches the link as "50.00" through the two-decimal format.
        QTest::newRow("country in lower case") << due(50, "credit") << lower << "50.00";
        BusinessProfile abroad = shop;
        abroad.countryCode = QStringLiteral("AE");
        QTest::newRow("outside India") << due(50, "credit") << abroad << "";
        BusinessProfile noUpi = shop;
        noUpi.upiId = QStringLiteral("  ");
        QTest::newRow("no UPI id") << due(50, "credit") << noUpi << "";
        // Estimates and purchases get no link here, even with a balance due and a UPI id.
        QTest::newRow("estimate") << estimateInvoice() << shop << "";
        Invoice purchase = due(50, "credit");
        purchase.docType = QStringLiteral("purchase");
        QTest::newRow("purchase") << purchase << shop << "";
    }
    void whenAPaymentLinkIsPrinted() {
        QFETCH(Invoice, invoice);
        QFETCH(BusinessProfile, profile);
        QFETCH(QString, amount);
        const QString link = context(invoice, profile).upiLink;
        // An empty expectation means the link must be empty. Otherwise only the amount segment is
        // checked, and it must sit between &am= and &cu=INR.
        if (amount.isEmpty()) QCOMPARE(link, QString());
        else QVERIFY2(link.contains(QStringLiteral("&am=") + amount + QStringLiteral("&cu=INR")), qPrintable(link));
    }

    // The title depends on document type, whether tax was applied and the invoice locale. An
    // unknown locale such as fr falls back to English, and the Bengali table gives no cash-memo
    // title, so that one stays English.
    void titles_data() {
        QTest::addColumn<QString>("docType");
        QTest::addColumn<bool>("taxApplied");
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("title");
        QTest::newRow("sale") << "sale" << true << "en" << "TAX INVOICE";
        QTest::newRow("sale without tax") << "sale" << false << "en" << "CASH MEMO / BILL";
        QTest::newRow("estimate without tax") << "estimate" << false << "en" << "QUOTATION / ESTIMATE";
        QTest::newRow("purchase") << "purchase" << true << "en" << "PURCHASE VOUCHER";
        QTest::newRow("Bengali sale") << "sale" << true << "bn" << QStringLiteral("ট্যাক্স ইনভয়েস");
        QTest::newRow("Bengali cash memo stays English") << "sale" << false << "bn" << "CASH MEMO / BILL";
        QTest::newRow("unknown language") << "sale" << true << "fr" << "TAX INVOICE";
    }
    void titles() {
        QFETCH(QString, docType);
        QFETCH(bool, taxApplied);
        QFETCH(QString, locale);
        QFETCH(QString, title);
        // saleInvoice(1) supplies the rest of the invoice; only the three inputs under test are
        // overwritten.
        Invoice inv = saleInvoice(1);
        inv.docType = docType;
        inv.taxApplied = taxApplied;
        BusinessProfile p = shopProfile();
        p.invoiceLocale = locale;
        // The table writes য় precomposed; compare the letters, not their encoding.
        QCOMPARE(context(inv, p).title.normalized(QString::NormalizationForm_C), title.normalized(QString::NormalizationForm_C));
    }

    // One context build checks several things at once. Both logo images are loaded, the brand
    // colour is trimmed and lower-cased, and images the profile does not name stay null.
    void contextImagesAndFlags() {
        QTemporaryDir dir;
        const QString logo = writeImage(dir, QStringLiteral("logo.png"), drawnLogo());
        BusinessProfile p = shopProfile();
        p.logoPath = logo;
        p.brandColorHex = QStringLiteral(" #FF5722 ");
        InvoiceDocumentContext ctx = context(saleInvoice(2), p);
        QVERIFY(ctx.logoImage && ctx.headerLogo);
        // With the header logo on and a readable logo file, the header shows the business logo at
        // its own size.
        QCOMPARE(ctx.headerLogo->size(), ctx.logoImage->size());
        QCOMPARE(ctx.brandHex, QStringLiteral("#ff5722"));
        QVERIFY(ctx.gstShown);
        QVERIFY(!ctx.sealImage && !ctx.signatureImage && !ctx.partyLogoImage && !ctx.customPageImage);

        p.showHeaderLogo = false;
        // Turning showHeaderLogo off leaves headerLogo null while the logo itself is still loaded.
        QVERIFY(!context(saleInvoice(1), p).headerLogo);

        // A deleted logo: the application's own logo takes its place in the header.
        p.showHeaderLogo = true;
        p.logoPath = dir.filePath(QStringLiteral("gone.png"));
        ctx = context(saleInvoice(1), p);
        QVERIFY(!ctx.logoImage);
        QVERIFY(ctx.headerLogo && !ctx.headerLogo->isNull());
        // The size differs from the drawn logo, which shows the header now holds another image.
        QVERIFY(ctx.headerLogo->size() != drawnLogo().size());

        // The page image is read only for the custom design.
        p.customPagePath = logo;
        QVERIFY(!context(saleInvoice(1), p).customPageImage);
        p.invoiceTemplate = QStringLiteral("custom");
        QVERIFY(context(saleInvoice(1), p).customPageImage);

        Invoice noTaxDue = saleInvoice(1);
        noTaxDue.taxTotal = 0;
        // gstShown follows the tax total: with taxTotal 0 the GST column is hidden even on a sale.
        QVERIFY(!context(noTaxDue, p).gstShown);
    }

    // Margins are left, top, right, bottom in points. "Wave" with a capital gets 28 on every side,
    // as wave and gstpro do. The custom design takes its top from the profile, clamped to 24..260,
    // with NaN falling back to 115. Examples: 10 → 24 and 400 → 260, while the other custom sides
    // stay 30, 30, 36.
    void margins_data() {
        QTest::addColumn<QString>("templateId");
        QTest::addColumn<double>("customTop");
        QTest::addColumn<QMarginsF>("margins");
        QTest::newRow("wave") << "wave" << 115.0 << QMarginsF(28, 28, 28, 28);
        QTest::newRow("gstpro") << "gstpro" << 115.0 << QMarginsF(28, 28, 28, 28);
        QTest::newRow("other text") << "Wave" << 115.0 << QMarginsF(28, 28, 28, 28);
        QTest::newRow("nordic") << "nordic" << 115.0 << QMarginsF(40, 26, 28, 26);
        QTest::newRow("royal") << "royal" << 115.0 << QMarginsF(34, 34, 34, 34);
        QTest::newRow("custom") << "custom" << 115.0 << QMarginsF(30, 115, 30, 36);
        QTest::newRow("custom, too small") << "custom" << 10.0 << QMarginsF(30, 24, 30, 36);
        QTest::newRow("custom, too large") << "custom" << 400.0 << QMarginsF(30, 260, 30, 36);
        QTest::newRow("custom, not a number") << "custom" << std::nan("") << QMarginsF(30, 115, 30, 36);
    }
    void margins() {
        QFETCH(QString, templateId);
        QFETCH(double, customTop);
        QFETCH(QMarginsF, margins);
        // A default profile with only the template and custom top set, so nothing else can move
        // the margins.
        BusinessProfile p;
        p.invoiceTemplate = templateId;
        p.customPageTopMargin = customTop;
        QCOMPARE(invoicePageMargins(p), margins);
    }

    // Every bad path gives an empty optional instead of an exception, since a throw would fail the
    // await. Paths are trimmed, so a good file wrapped in blanks still loads.
    void imagesNeverFail() {
        QTemporaryDir dir;
        const QString good = writeImage(dir, QStringLiteral("good.png"), drawnSeal());
        QFile empty(dir.filePath(QStringLiteral("empty.png")));
        empty.open(QIODevice::WriteOnly);
        empty.close();
        QFile broken(dir.filePath(QStringLiteral("broken.png")));
        broken.open(QIODevice::WriteOnly);
        // The PNG signature is followed by plain text, so the header looks right but the image
        // cannot be decoded.
        broken.write("\x89PNG\r\n\x1a\n this is not really a picture");
        broken.close();

        QVERIFY(await(loadPdfImage(QStringLiteral("  ") + good + QStringLiteral(" "))).has_value());
        // The cases are null, blank, a missing file, a directory, a zero-byte file and the broken
        // PNG.
        for (const QString& path : {QString(), QStringLiteral("   "), dir.filePath(QStringLiteral("missing.png")), dir.path(),
                                    empty.fileName(), broken.fileName()})
            QVERIFY2(!await(loadPdfImage(path)).has_value(), qPrintable(path));
    }

    // stampName upper-cases the name, writes & as AND, drops angle brackets, trims the ends and
    // keeps at most 14 characters. A blank name gives a fixed default.
    void stampNames_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("stamp");
        QTest::newRow("ampersand") << "A&B" << "AANDB";
        QTest::newRow("angle brackets") << "Shop <One>" << "SHOP ONE";
        // Twenty letters keep only the first fourteen, A through N.
        QTest::newRow("twenty letters") << "abcdefghijklmnopqrst" << "ABCDEFGHIJKLMN";
        QTest::newRow("fourteen stay whole") << " Fourteen chars " << "FOURTEEN CHARS";
        QTest::newRow("empty") << "   " << "QUILLET";
    }
    void stampNames() {
        QFETCH(QString, name);
        QFETCH(QString, stamp);
        QCOMPARE(stampName(name), stamp);
        // Whatever the name, the stamp is a well-formed SVG document.
        QVERIFY(QSvgRenderer(stampSvg(QStringLiteral("#112b75"), name + QStringLiteral("\"'&<>\x01"))).isValid());
    }

    // Cells are item, HSN/SAC, quantity with unit, rate, tax rate and amount. Whole quantities
    // print without decimals; others get two, rounded half up (0.125 → 0.13). Tax rates keep at
    // most one decimal: 12.25 → 12.3, 2.5 → 2.5, 18 → 18. An empty HSN prints as "-".
    void lineCells_data() {
        QTest::addColumn<double>("qty");
        QTest::addColumn<QString>("unit");
        QTest::addColumn<double>("rate");
        QTest::addColumn<QString>("hsn");
        QTest::addColumn<QStringList>("cells");
        QTest::newRow("whole quantity") << 2.0 << "kg" << 18.0 << "1006"
                                        << QStringList{"Rice", "1006", "2 kg", "₹1,250.00", "18%", "₹2,950.00"};
        QTest::newRow("fractional") << 1.5 << "kg" << 2.5 << ""
                                    << QStringList{"Rice", "-", "1.50 kg", "₹1,250.00", "2.5%", "₹2,950.00"};
        QTest::newRow("half up") << 0.125 << "l" << 12.25 << "x"
                                 << QStringList{"Rice", "x", "0.13 l", "₹1,250.00", "12.3%", "₹2,950.00"};
    }
    void lineCells() {
        QFETCH(double, qty);
        QFETCH(QString, unit);
        QFETCH(double, rate);
        QFETCH(QString, hsn);
        QFETCH(QStringList, cells);
        // A hand-made context with only profile and gstShown set, so the cells depend on nothing
        // else.
        InvoiceDocumentContext ctx;
        ctx.profile = shopProfile();
        ctx.gstShown = true;
        InvoiceLine line;
        line.itemName = QStringLiteral("Rice");
        line.hsnSac = hsn;
        line.qty = qty;
        line.unit = unit;
        line.unitPrice = 1250;
        line.taxRate = rate;
        line.lineTotal = 2950;
        QCOMPARE(invoiceLineCells(ctx, line), cells);
        QCOMPARE(invoiceTableHeader(ctx),
                 (QStringList{"Item / Description", "HSN", "Qty", "Rate", "Tax", "Amount"}));
        ctx.gstShown = false;
        // Index 4 is the tax cell. Without GST, both the row and the header lose that column and
        // keep the other five in order.
        cells.removeAt(4);
        QCOMPARE(invoiceLineCells(ctx, line), cells);
        QCOMPARE(invoiceTableHeader(ctx).size(), 5);
    }

    void fileNamesFromInvoiceNumbers_data() {
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("file");
        QTest::newRow("ordinary") << "INV-1001" << "INV-1001.pdf";
        QTest::newRow("slashes") << "INV/24-25/7" << "INV_24-25_7.pdf";
        QTest::newRow("climbing out") << "..\\..\\evil" << ".._.._evil.pdf";
        QTest::newRow("drive letter") << "C:\\Windows\\x" << "C__Windows_x.pdf";
        QTest::newRow("every unsafe character") << "a*b?c\"d<e>f|g" << "a_b_c_d_e_f_g.pdf";
        QTest::newRow("control characters") << "A\tB\nC" << "A_B_C.pdf";
        QTest::newRow("other text stays") << "চালান #7 (বিল)" << "চালান #7 (বিল).pdf";
    }
    void fileNamesFromInvoiceNumbers() {
        QFETCH(QString, number);
        QFETCH(QString, file);
        QCOMPARE(invoicePdfFileName(number), file);
    }

    // The file name uses the sanitized number, while subject and caption keep INV/1001 as typed.
    // The caption shows the grand total with the rupee sign and two decimals.
    void shareTexts() {
        Invoice inv = saleInvoice(1);
        inv.invoiceNumber = QStringLiteral("INV/1001");
        inv.grandTotal = 845.26;
        const InvoiceShareTexts t = invoiceShareTexts(inv, shopProfile());
        QCOMPARE(t.fileName, QStringLiteral("INV_1001.pdf"));
        QCOMPARE(t.subject, QStringLiteral("INV/1001 - Sharma General Store"));
        QCOMPARE(t.caption, QStringLiteral("Invoice INV/1001 from Sharma General Store (₹845.26)"));
    }
};

QTEST_MAIN(DocumentRulesTest)
#include "test_document_rules.moc"
