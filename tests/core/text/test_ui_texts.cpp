/*
 * Checks the app's UI text table and translator against a pinned English list and a sample of
 * Bengali and Hindi rows. Every key must have non-blank text in all three languages, and native
 * texts must contain a letter of their script. Lookups fall back from the asked language to
 * English and then to the key itself, and locale codes parse only in their exact lower-case form.
 * kEnglish fixes both the count and the order of the table's rows, so adding, removing or moving a
 * key means editing that list too.
 */
#include "app/core/text/quillet_locale.h"
#include "app/core/text/translator.h"
#include "app/core/text/ui_text_table.h"

#include <QSet>
#include <QtTest>

using namespace quillet;

namespace QTest {
// QCOMPARE calls this to print both sides of a failed comparison of locales. QTest takes ownership
// of the returned buffer, so the text is copied with qstrdup rather than returned as the pointer
// from qPrintable, which points into a temporary that dies at the end of the statement.
template <>
inline char *toString(const QuilletLocale &locale)
{
    return qstrdup(qPrintable(toText(locale)));
}
}  // namespace QTest

namespace {

// Plain C strings keep kEnglish constexpr; the UTF-8 text is decoded only at comparison time.
struct EnglishRow {
    const char *key;
    const char *en;
};

// Every key with its exact English text, in the table's order.
constexpr EnglishRow kEnglish[] = {
        {"tagline", "Billing & Inventory"},
        {"dashboard", "Dashboard"},
        {"quick_bill", "Quick Bill"},
        {"invoices", "Invoices"},
        {"inventory", "Inventory"},
        {"parties", "Parties"},
        {"reports", "Reports"},
        {"settings", "Settings"},
        {"new_bill", "New Bill"},
        {"welcome_title", "Set up your business in 30 seconds"},
        {"welcome_sub", "100% offline-first. Fast billing, GST/Global tax & PDF invoices."},
        {"choose_language", "Choose Language"},
        {"region_tax_mode", "Region & Tax System"},
        {"india_gst_mode", "India — GST (CGST/SGST/IGST + UPI QR)"},
        {"global_tax_mode", "Worldwide — VAT / Sales Tax / Custom"},
        {"business_name", "Business / Shop Name"},
        {"phone", "Phone Number"},
        {"tax_id", "GSTIN / Tax ID (Optional)"},
        {"upi_id", "UPI ID for Invoice QR (Optional)"},
        {"address", "Business Address"},
        {"load_demo", "Include sample products & bills to explore"},
        {"start_quillet", "Launch Quillet Workspace"},
        {"today_sales", "Today's Sales"},
        {"month_revenue", "This Month"},
        {"receivables", "Receivables (Due)"},
        {"net_profit", "Est. Net Profit"},
        {"revenue_trend", "Revenue Pulse"},
        {"range_week", "Week"},
        {"range_month", "Month"},
        {"range_year", "Year"},
        {"low_stock_alerts", "Low Stock Alerts"},
        {"recent_invoices", "Recent Invoices"},
        {"all_stock_healthy", "All inventory items are well stocked."},
        {"search_items", "Search item name, SKU, or barcode..."},
        {"search_parties", "Search customer or supplier..."},
        {"search_invoices", "Search invoice # or customer..."},
        {"walk_in_customer", "Walk-in Cash Customer"},
        {"select_customer", "Select Customer"},
        {"interstate_igst", "Inter-State Supply (IGST)"},
        {"subtotal", "Subtotal"},
        {"discount", "Discount"},
        {"tax", "Tax"},
        {"grand_total", "Grand Total"},
        {"amount_received", "Amount Received"},
        {"balance_due", "Balance Due"},
        {"payment_method", "Payment Mode"},
        {"cash", "Cash"},
        {"upi", "UPI / QR"},
        {"card", "Card"},
        {"bank", "Bank"},
        {"credit", "Credit"},
        {"save_and_print", "Save & Print PDF"},
        {"save_bill", "Save Invoice"},
        {"clear_cart", "Clear"},
        {"cart_empty", "Type product name, tap Voice, or Scan Barcode above to add items"},
        {"add_item", "Add Product / Service"},
        {"add_party", "Add Party"},
        {"add_expense", "Add Expense"},
        {"paid", "Paid"},
        {"partial", "Partial"},
        {"unpaid", "Unpaid"},
        {"customer", "Customer"},
        {"supplier", "Supplier"},
        {"stock", "Stock"},
        {"service", "Service"},
        {"sale_price", "Sale Price"},
        {"purchase_price", "Purchase Cost"},
        {"tax_rate", "Tax %"},
        {"tax_inclusive", "Tax Included in Price"},
        {"hsn_sac", "HSN / SAC Code"},
        {"sku_barcode", "SKU / Barcode"},
        {"unit", "Unit"},
        {"save", "Save"},
        {"cancel", "Cancel"},
        {"delete", "Delete"},
        {"delete_party_confirm", "Remove this party from contacts? Past invoices will safely keep their name."},
        {"download_pdf", "Download PDF"},
        {"share_pdf", "Share PDF (WhatsApp / Telegram)"},
        {"print_pdf", "Print A4"},
        {"sale_mode", "Tax Invoice"},
        {"estimate_mode", "Estimate / Quote"},
        {"purchase_mode", "Purchase / Stock In"},
        {"quotation_title", "QUOTATION / ESTIMATE"},
        {"purchase_title", "PURCHASE VOUCHER"},
        {"convert_to_invoice", "Convert to Invoice"},
        {"top_products", "Top Selling Items"},
        {"payment_split", "Payment Mode Split"},
        {"copy_reminder", "Copy Due Reminder"},
        {"reminder_copied", "Polite payment reminder copied! Paste in WhatsApp or SMS."},
        {"invoice_notes", "Notes / Terms & Conditions"},
        {"invoice_prefix", "Invoice Prefix"},
        {"select_supplier", "Select Supplier"},
        {"barcode_hint", "Search item or scan barcode + Enter..."},
        {"website_optional", "Company Website (Optional)"},
        {"company_logo", "Company Logo (Top of PDF)"},
        {"company_seal", "Company Seal / Stamp (Bottom)"},
        {"auth_signature", "Authorized Signature (Bottom)"},
        {"party_company", "Party Company Name (Optional)"},
        {"party_logo", "Party / Client Logo (Optional)"},
        {"upload_image", "Upload"},
        {"remove_image", "Remove"},
        {"auth_signatory", "Authorized Signatory"},
        {"export_csv", "Export Tax CSV"},
        {"backup_export", "Export .quillet Backup"},
        {"backup_restore", "Restore from Backup"},
        {"dark_mode", "Dark Theme"},
        {"ui_language", "App Language"},
        {"invoice_language", "PDF Invoice Language"},
        {"wifi_sync_title", "Phone-to-PC Wi-Fi Sync (Photos & Data)"},
        {"item_photo", "Product Photo (Optional)"},
        {"record_payment", "Record Payment"},
        {"tax_summary", "GST / Tax Summary"},
        {"expenses", "Business Expenses"},
        {"offline_zero_cost", "Offline Local Vault Active • Zero Cloud Dependency"},
        {"tax_invoice_title", "TAX INVOICE"},
        {"bill_to", "Bill To"},
        {"item_col", "Item / Description"},
        {"qty_col", "Qty"},
        {"rate_col", "Rate"},
        {"amt_col", "Amount"},
        {"scan_to_pay", "Scan with any UPI App to Pay"},
        {"thank_you", "Thank you for your business!"},
        {"with_gst", "With GST"},
        {"without_gst", "Without GST"},
        {"cash_paid", "CASH PAID"},
        {"paid_by_card", "PAID BY CARD"},
        {"view_all", "View All"},
        {"edit_invoice", "Edit Invoice"},
        {"show_header_logo", "Show Company Logo"},
        {"no_logo_mode", "No Logo (Business Name Only)"},
        {"due", "Due"},
        {"settled", "Settled"},
        {"stock_in", "Stock In"},
        {"bill_invoice", "Bill / Invoice"},
        {"voice_speak", "Speak product name"},
        {"customer_name", "Customer Name"},
};

// A key with its expected Bengali (bn) and Hindi (hi) texts, compared exactly, character for
// character.
struct TellingRow {
    const char *key;
    const char *bn;
    const char *hi;
};

// Only these keys get exact Bengali and Hindi checks. Every other key is checked in
// everyKeyHasEveryLanguage just for being non-blank and for containing a native letter.
constexpr TellingRow kTelling[] = {
        {"tagline", "বিলিং ও ইনভেন্টরি", "बिलिंग और इन्वेंटरी"},
        {"dashboard", "ড্যাশবোর্ড", "डैशबोर्ड"},
        {"quick_bill", "দ্রুত বিল", "त्वरित बिल"},
        {"new_bill", "নতুন বিল", "नया बिल"},
        {"paid", "পরিশোধিত", "भुगतान पूर्ण"},
        {"partial", "আংশিক", "आंशिक"},
        {"unpaid", "বাকি", "बकाया"},
        {"credit", "বাকি", "उधार"},
        {"due", "বাকি (Due)", "बकाया"},
        {"settled", "পরিশোধিত", "चुकता"},
        {"tax_invoice_title", "ট্যাক্স ইনভয়েস", "टैक्स इनवॉइस"},
        {"bill_to", "গ্রাহক", "ग्राहक"},
        {"qty_col", "পরিমাণ", "मात्रा"},
        {"thank_you", "আমাদের সাথে কেনাকাটার জন্য ধন্যবাদ!", "आपके व्यापार के लिए धन्यवाद!"},
        {"start_quillet", "Quillet ওয়ার্কস্পেস শুরু করুন", "Quillet शुरू करें"},
        {"backup_export", ".quillet ব্যাকআপ এক্সপোর্ট", ".quillet बैकअप एक्सपोर्ट"},
        {"offline_zero_cost", "অফলাইন লোকাল ভল্ট সক্রিয় • কোনো ইন্টারনেট ছাড়াই চলছে", "ऑफलाइन लोकल वॉल्ट सक्रिय • बिना इंटरनेट काम करता है"},
};

// Returns true at the first UTF-16 unit inside the closed range [first, last], and false for empty
// text. It compares code units, so a character outside the Basic Multilingual Plane never matches;
// both ranges used here lie inside that plane.
bool hasLetterIn(const QString &text, char16_t first, char16_t last)
{
    for (QChar c : text) {
        if (c.unicode() >= first && c.unicode() <= last)
            return true;
    }
    return false;
}

}  // namespace

// Runs under QTEST_APPLESS_MAIN with no application object, so nothing here may create widgets or
// need an event loop.
class TestUiTexts : public QObject {
    Q_OBJECT

private slots:
    // Matching sizes between the raw rows and the map from uiTextTable, together with the
    // duplicate check below, show that no row was lost to a key collision when the map was built.
    void everyKeyHasEveryLanguage()
    {
        const auto rows = uiTextRows();
        QCOMPARE(rows.size(), std::size(kEnglish));
        // The map's size is a qsizetype, so the expected count is cast to match; QCOMPARE needs
        // both sides of the same type.
        QCOMPARE(uiTextTable().size(), qsizetype(std::size(kEnglish)));
        QSet<QString> keys;
        for (const UiTextRow &row : rows) {
            const QString key = QString::fromLatin1(row.key);
            // The raw key is the failure message, so a failing run names the offending row.
            QVERIFY2(!keys.contains(key), row.key);
            keys.insert(key);
            const QString en = QString::fromUtf8(row.en);
            const QString bn = QString::fromUtf8(row.bn);
            const QString hi = QString::fromUtf8(row.hi);
            // trimmed() makes a whitespace-only text count as missing, just like an empty one.
            QVERIFY2(!en.trimmed().isEmpty() && !bn.trimmed().isEmpty() && !hi.trimmed().isEmpty(),
                     row.key);
            // A Bengali or Hindi text copied from English would show no native letter; only
            // the payment label is all abbreviation.
            if (key != QLatin1String("upi")) {
                // 0x0980–0x09FF is the Unicode Bengali block and 0x0900–0x097F is Devanagari. One
                // letter is enough, so a mixed text such as the app name followed by native words
                // still passes.
                QVERIFY2(hasLetterIn(bn, 0x0980, 0x09FF), row.key);
                QVERIFY2(hasLetterIn(hi, 0x0900, 0x097F), row.key);
            }
            // Cross-checks the two views of the same data: the map must hold, under the code "bn",
            // the same text as the raw row.
            QCOMPARE(uiTextTable().value(key).value(QStringLiteral("bn")), bn);
        }
    }

    // Checks position and wording together: rows[i] must carry kEnglish[i].key, so a key inserted
    // mid-table shifts every later index and fails here. rows is indexed up to kEnglish's size,
    // which everyKeyHasEveryLanguage compares with the row count.
    void englishTextsAreExactAndInOrder()
    {
        const auto rows = uiTextRows();
        const Translator english(QuilletLocale::en);
        for (std::size_t i = 0; i < std::size(kEnglish); ++i) {
            QCOMPARE(QString::fromLatin1(rows[i].key), QString::fromLatin1(kEnglish[i].key));
            // The English text is read through Translator rather than from the row, so the lookup
            // path for "en" is checked as well.
            QCOMPARE(english.translate(QString::fromLatin1(kEnglish[i].key)),
                     QString::fromUtf8(kEnglish[i].en));
        }
    }

    void tellingRowsAreExact()
    {
        // One translator per language; each row of kTelling is checked in both.
        const Translator bengali(QuilletLocale::bn);
        const Translator hindi(QuilletLocale::hi);
        for (const TellingRow &row : kTelling) {
            const QString key = QString::fromLatin1(row.key);
            QCOMPARE(bengali.translate(key), QString::fromUtf8(row.bn));
            QCOMPARE(hindi.translate(key), QString::fromUtf8(row.hi));
        }
        // Texts shared between keys stay shared.
        QCOMPARE(bengali.translate("unpaid"), bengali.translate("credit"));
        QCOMPARE(bengali.translate("paid"), bengali.translate("settled"));
        // bill_to and customer must agree in both languages, while the paid and unpaid pairs are
        // pinned only in Bengali; in Hindi, kTelling already gives unpaid and credit different
        // texts.
        QCOMPARE(bengali.translate("bill_to"), bengali.translate("customer"));
        QCOMPARE(hindi.translate("bill_to"), hindi.translate("customer"));
    }

    void lookupFallsBackToEnglishThenToTheKey()
    {
        // A small hand-built table tests lookupUiText apart from the real data, one case per
        // fallback branch.
        const UiTextTable table{
            {"both", {{"en", "Both"}, {"bn", "দুটোই"}}},
            {"english_only", {{"en", "English only"}}},
            {"empty_bengali", {{"en", "Shown"}, {"bn", ""}}},
            {"no_english", {{"bn", "শুধু বাংলা"}}},
        };
        // The asked language's own non-empty text is returned first.
        QCOMPARE(lookupUiText(table, "bn", "both"), QString("দুটোই"));
        QCOMPARE(lookupUiText(table, "bn", "english_only"), QString("English only"));
        QCOMPARE(lookupUiText(table, "hi", "both"), QString("Both"));
        // An empty text counts as absent: "bn" exists for empty_bengali but is empty, so the
        // English "Shown" is returned.
        QCOMPARE(lookupUiText(table, "bn", "empty_bengali"), QString("Shown"));
        // With neither the asked language nor English present, the key itself comes back.
        QCOMPARE(lookupUiText(table, "hi", "no_english"), QString("no_english"));
        // An unknown language code behaves like a language with no entries and falls to English.
        QCOMPARE(lookupUiText(table, "fr", "both"), QString("Both"));
        // A key not in the table comes back unchanged, as in the no-English case.
        QCOMPARE(lookupUiText(table, "bn", "missing"), QString("missing"));
    }

    void unknownKeysAndStoredValues()
    {
        // Falling back to the key does not depend on the language, so each locale must give the
        // same answers.
        for (QuilletLocale locale : kQuilletLocales) {
            const Translator t(locale);
            QCOMPARE(t.translate("no_such_key"), QString("no_such_key"));
            // An empty key yields an empty string rather than any row's text.
            QCOMPARE(t.translate(""), QString(""));
            QCOMPARE(t.translate("cheque"), QString("cheque"));  // a stored value, not a key
        }
        // Stored status and payment values are keys themselves.
        QCOMPARE(Translator(QuilletLocale::hi).translate("credit"), QString("उधार"));
        QCOMPARE(Translator(QuilletLocale::en).translate("paid"), QString("Paid"));
    }

    void translatorForUnknownCodesIsEnglish()
    {
        // translatorForUi matches codes exactly: upper case, empty, hyphenated region and unknown
        // codes all give an English translator.
        for (const char *codeText : {"fr", "BN", "", "bn-IN"}) {
            const Translator t = translatorForUi(QString::fromLatin1(codeText));
            QCOMPARE(t.locale(), QuilletLocale::en);
            QCOMPARE(t.dashboard(), QString("Dashboard"));
        }
        // Only the exact lower-case codes pick Bengali or Hindi, shown here through two named
        // accessors.
        QCOMPARE(translatorForUi(u"bn").newBill(), QString("নতুন বিল"));
        QCOMPARE(translatorForUi(u"hi").tagline(), QString("बिलिंग और इन्वेंटरी"));
    }

    // Each named accessor must equal translate of its key in every locale. The English texts of
    // these nine keys are all distinct, so an accessor wired to the wrong key fails at least for
    // English.
    void accessorsReadTheirKeys()
    {
        for (QuilletLocale locale : kQuilletLocales) {
            const Translator t(locale);
            const QList<std::pair<QString, QString>> pairs{
                {t.tagline(), t.translate("tagline")},     {t.dashboard(), t.translate("dashboard")},
                {t.quickBill(), t.translate("quick_bill")}, {t.invoices(), t.translate("invoices")},
                {t.inventory(), t.translate("inventory")}, {t.parties(), t.translate("parties")},
                {t.reports(), t.translate("reports")},     {t.settings(), t.translate("settings")},
                {t.newBill(), t.translate("new_bill")},
            };
            for (const auto &[accessor, looked] : pairs)
                QCOMPARE(accessor, looked);
        }
    }

    // No case folding, trimming or region stripping is done on the code: each near miss below,
    // such as "BN", " bn" or "hi_IN", must parse as English.
    void localeFromCode_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QuilletLocale>("expected");
        QTest::newRow("en") << "en" << QuilletLocale::en;
        QTest::newRow("bn") << "bn" << QuilletLocale::bn;
        QTest::newRow("hi") << "hi" << QuilletLocale::hi;
        QTest::newRow("upper case") << "BN" << QuilletLocale::en;
        QTest::newRow("empty") << "" << QuilletLocale::en;
        QTest::newRow("other language") << "fr" << QuilletLocale::en;
        QTest::newRow("with region") << "hi_IN" << QuilletLocale::en;
        QTest::newRow("padded") << " bn" << QuilletLocale::en;
    }

    // The QFETCH names and types must match the columns added in localeFromCode_data, or QTest
    // aborts the test.
    void localeFromCode()
    {
        QFETCH(QString, code);
        QFETCH(QuilletLocale, expected);
        QCOMPARE(quillet::localeFromCode(code), expected);
    }

    // Pins the order of kQuilletLocales (en, bn, hi) and each locale's code, native name, short
    // label and debug text.
    void localeLabels()
    {
        QCOMPARE(kQuilletLocales.size(), std::size_t(3));
        const struct {
            QuilletLocale locale;
            const char *code, *nativeName, *shortLabel, *text;
        } expected[] = {
            {QuilletLocale::en, "en", "English", "EN", "QuilletLocale.en"},
            {QuilletLocale::bn, "bn", "বাংলা", "বাং", "QuilletLocale.bn"},
            {QuilletLocale::hi, "hi", "हिन्दी", "हिं", "QuilletLocale.hi"},
        };
        for (std::size_t i = 0; i < std::size(expected); ++i) {
            QCOMPARE(kQuilletLocales[i], expected[i].locale);
            QCOMPARE(code(expected[i].locale), QString::fromUtf8(expected[i].code));
            QCOMPARE(nativeName(expected[i].locale), QString::fromUtf8(expected[i].nativeName));
            QCOMPARE(shortLabel(expected[i].locale), QString::fromUtf8(expected[i].shortLabel));
            QCOMPARE(toText(expected[i].locale), QString::fromUtf8(expected[i].text));
            // A round trip: parsing each locale's own code must give that locale back, so code()
            // and localeFromCode stay inverses.
            QCOMPARE(quillet::localeFromCode(code(expected[i].locale)), expected[i].locale);
        }
    }
};

// Starts the test run without constructing any application object.
QTEST_APPLESS_MAIN(TestUiTexts)
#include "test_ui_texts.moc"
