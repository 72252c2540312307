// The invoice history's rules without widgets: period and week labels, the status and search
// filter, grouping by day with the day and badge totals, and the tile's texts.

#include "app/billing/invoice_history/invoice_history_payment_dialog.h"
#include "app/billing/invoice_history/invoice_history_prompts.h"
#include "app/billing/invoice_history/invoice_history_rules.h"
#include "app/core/state/app_state.h"
#include "app/core/text/translator.h"
#include "support/await_task.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace quillet;

namespace {

using Opt = std::optional<int>;
// Default issue day for `doc`, which uses 09:00 on this day when no time is given.
const QDate kMar5(2025, 3, 5);

// Fills only the fields the rules read: number, party, type, status, grand total and issue date.
Invoice doc(QString number, QString party, QString docType = QStringLiteral("sale"),
            QString status = QStringLiteral("paid"), double total = 100, QDateTime when = {}) {
    Invoice inv;
    inv.invoiceNumber = std::move(number);
    inv.partyName = std::move(party);
    inv.docType = std::move(docType);
    inv.status = std::move(status);
    inv.grandTotal = total;
    inv.issueDate = LocalDateTime(when.isValid() ? when : QDateTime(kMar5, QTime(9, 0)));
    return inv;
}

}  // namespace

class TestInvoiceHistoryRules : public QObject {
    Q_OBJECT

private slots:
    void periodLabels_data() {
        QTest::addColumn<std::optional<CustomDayRange>>("range");
        QTest::addColumn<Opt>("month");
        QTest::addColumn<Opt>("week");
        QTest::addColumn<Opt>("year");
        QTest::addColumn<QString>("label");
        const std::optional<CustomDayRange> none;
        // A custom range is shown as both days in dd MMM yyyy form, joined by an en dash.
        QTest::newRow("custom range") << std::optional(CustomDayRange{QDate(2025, 3, 1), QDate(2025, 3, 15)}) << Opt{}
                                      << Opt{} << Opt{} << QStringLiteral("01 Mar 2025 \u2013 15 Mar 2025");
        QTest::newRow("one day repeats the day") << std::optional(CustomDayRange{kMar5, kMar5}) << Opt{} << Opt{} << Opt{}
                                                 << QStringLiteral("05 Mar 2025 \u2013 05 Mar 2025");
        // Whenever a range is present it decides the label, whatever month, week and year say.
        QTest::newRow("custom range wins over a year")
            << std::optional(CustomDayRange{kMar5, QDate(2025, 4, 2)}) << Opt(3) << Opt(2) << Opt(2024)
            << QStringLiteral("05 Mar 2025 \u2013 02 Apr 2025");
        QTest::newRow("nothing") << none << Opt{} << Opt{} << Opt{} << QStringLiteral("All Time History");
        // A month means nothing without a year, so the label falls back to all time.
        QTest::newRow("month without year") << none << Opt(3) << Opt(2) << Opt{} << QStringLiteral("All Time History");
        QTest::newRow("year") << none << Opt{} << Opt{} << Opt(2025) << QStringLiteral("Full Year 2025");
        // A week without a month is ignored, leaving the year's label.
        QTest::newRow("week without month") << none << Opt{} << Opt(2) << Opt(2025) << QStringLiteral("Full Year 2025");
        QTest::newRow("month") << none << Opt(3) << Opt{} << Opt(2025) << QStringLiteral("March 2025");
        // Out-of-range months are clamped rather than rejected: 0 reads as January and 13 as
        // December.
        QTest::newRow("month below range") << none << Opt(0) << Opt{} << Opt(2025) << QStringLiteral("January 2025");
        QTest::newRow("month above range") << none << Opt(13) << Opt{} << Opt(2025) << QStringLiteral("December 2025");
        QTest::newRow("week") << none << Opt(3) << Opt(2) << Opt(2025)
                              << QStringLiteral("March 2025 \u2022 Week 2 (8\u201314)");
        // Week 4 runs to the month's real last day, which for February of the leap year 2024 is
        // the 29th.
        QTest::newRow("last week of a leap February")
            << none << Opt(2) << Opt(4) << Opt(2024) << QStringLiteral("February 2024 \u2022 Last Week (22\u201329)");
    }
    void periodLabels() {
        QFETCH(std::optional<CustomDayRange>, range);
        QFETCH(Opt, month);
        QFETCH(Opt, week);
        QFETCH(Opt, year);
        QFETCH(QString, label);
        QCOMPARE(historyPeriodLabel(range, month, week, year), label);
    }

    void weekLabels_data() {
        QTest::addColumn<int>("week");
        QTest::addColumn<Opt>("month");
        QTest::addColumn<Opt>("year");
        QTest::addColumn<QString>("longForm");
        QTest::addColumn<QString>("shortForm");
        // Weeks 1 to 3 are fixed seven-day blocks: week n spans days 7n-6 to 7n, so week 3 is 15
        // to 21.
        QTest::newRow("1") << 1 << Opt(3) << Opt(2025) << QStringLiteral("Week 1 (1\u20137)") << QStringLiteral("W1 (1\u20137)");
        QTest::newRow("2") << 2 << Opt(3) << Opt(2025) << QStringLiteral("Week 2 (8\u201314)") << QStringLiteral("W2 (8\u201314)");
        QTest::newRow("3") << 3 << Opt(3) << Opt(2025) << QStringLiteral("Week 3 (15\u201321)")
                           << QStringLiteral("W3 (15\u201321)");
        // Week 4 starts on day 22 and ends on the month's last day. The long form says "Last
        // Week", while the short form keeps "W4".
        QTest::newRow("4 of Feb 2024") << 4 << Opt(2) << Opt(2024) << QStringLiteral("Last Week (22\u201329)")
                                       << QStringLiteral("W4 (22\u201329)");
        QTest::newRow("4 of Feb 2025") << 4 << Opt(2) << Opt(2025) << QStringLiteral("Last Week (22\u201328)")
                                       << QStringLiteral("W4 (22\u201328)");
        QTest::newRow("4 of April") << 4 << Opt(4) << Opt(2025) << QStringLiteral("Last Week (22\u201330)")
                                    << QStringLiteral("W4 (22\u201330)");
        // When either month or year is missing, week 4 ends at 31.
        QTest::newRow("4 without month") << 4 << Opt{} << Opt(2025) << QStringLiteral("Last Week (22\u201331)")
                                         << QStringLiteral("W4 (22\u201331)");
        QTest::newRow("4 without year") << 4 << Opt(2) << Opt{} << QStringLiteral("Last Week (22\u201331)")
                                        << QStringLiteral("W4 (22\u201331)");
        // Weeks outside 1 to 4 give a bare "Week" in both forms, with no day span.
        QTest::newRow("0") << 0 << Opt(3) << Opt(2025) << QStringLiteral("Week") << QStringLiteral("Week");
        QTest::newRow("5") << 5 << Opt(3) << Opt(2025) << QStringLiteral("Week") << QStringLiteral("Week");
    }
    void weekLabels() {
        QFETCH(int, week);
        QFETCH(Opt, month);
        QFETCH(Opt, year);
        QFETCH(QString, longForm);
        QFETCH(QString, shortForm);
        QCOMPARE(weekOfMonthLabel(week, month, year), longForm);
        QCOMPARE(weekOfMonthLabel(week, month, year, true), shortForm);
    }

    void statusAndSearchFilter_data() {
        QTest::addColumn<QString>("docType");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("chip");
        QTest::addColumn<QString>("search");
        QTest::addColumn<bool>("passes");
        const QString sale = QStringLiteral("sale"), estimate = QStringLiteral("estimate"),
                      purchase = QStringLiteral("purchase");
        const QString paid = QStringLiteral("paid"), partial = QStringLiteral("partial"),
                      unpaid = QStringLiteral("unpaid");
        // "all" passes any type and status.
        QTest::newRow("all passes a sale") << sale << paid << QStringLiteral("all") << QString() << true;
        QTest::newRow("all passes an estimate") << estimate << paid << QStringLiteral("all") << QString() << true;
        // Status chips compare only the status, so a paid estimate or a paid purchase passes
        // "paid".
        QTest::newRow("paid passes a paid estimate") << estimate << paid << paid << QString() << true;
        QTest::newRow("paid passes a paid purchase") << purchase << paid << paid << QString() << true;
        QTest::newRow("paid holds back a partial sale") << sale << partial << paid << QString() << false;
        QTest::newRow("partial") << sale << partial << partial << QString() << true;
        QTest::newRow("unpaid") << purchase << unpaid << unpaid << QString() << true;
        // The estimate chip tests the document type, not the status.
        QTest::newRow("estimate chip passes estimates") << estimate << paid << estimate << QString() << true;
        QTest::newRow("estimate chip holds back sales") << sale << paid << estimate << QString() << false;
        // The search is trimmed first, so only spaces means no search.
        QTest::newRow("spaces list everything") << sale << paid << QStringLiteral("all") << QStringLiteral("   ") << true;
        QTest::newRow("number prefix, any case") << sale << paid << QStringLiteral("all") << QStringLiteral("inv-10")
                                                 << true;
        // Case is ignored, and the number matches by a part anywhere in it: both "inv-10" and
        // "1001" find "INV-1001".
        QTest::newRow("trimmed search") << sale << paid << QStringLiteral("all") << QStringLiteral("  1001 ") << true;
        // The party name is searched too, ignoring case.
        QTest::newRow("party, any case") << sale << paid << QStringLiteral("all") << QStringLiteral("SHARMA") << true;
        QTest::newRow("no match") << sale << paid << QStringLiteral("all") << QStringLiteral("inv-2") << false;
        // "inv" matches the number but the chip does not, and failing either one holds the
        // document back.
        QTest::newRow("search and chip both apply") << sale << paid << partial << QStringLiteral("inv") << false;
    }
    void statusAndSearchFilter() {
        QFETCH(QString, docType);
        QFETCH(QString, status);
        QFETCH(QString, chip);
        QFETCH(QString, search);
        QFETCH(bool, passes);
        // Number and party stay fixed; only type and status vary per row.
        const Invoice inv = doc(QStringLiteral("INV-1001"), QStringLiteral("Sharma Traders"), docType, status);
        QCOMPARE(matchesHistoryFilter(inv, chip, search), passes);
    }

    void groupsByDayWithSalesTotals() {
        const QDateTime mar5late(kMar5, QTime(21, 5));
        const QDateTime mar5early(kMar5, QTime(8, 0));
        const QDateTime mar4(QDate(2025, 3, 4), QTime(12, 0));
        // Newest first, as the ledger gives them.
        const QList<Invoice> listed{
            doc(QStringLiteral("INV-3"), QStringLiteral("A"), QStringLiteral("sale"), QStringLiteral("paid"), 100, mar5late),
            doc(QStringLiteral("EST-1"), QStringLiteral("B"), QStringLiteral("estimate"), QStringLiteral("paid"), 50, mar5late),
            doc(QStringLiteral("INV-2"), QStringLiteral("C"), QStringLiteral("sale"), QStringLiteral("paid"), 100, mar5early),
            doc(QStringLiteral("EST-0"), QStringLiteral("D"), QStringLiteral("estimate"), QStringLiteral("paid"), 70, mar4),
            doc(QStringLiteral("PUR-1"), QStringLiteral("E"), QStringLiteral("purchase"), QStringLiteral("unpaid"), 30, mar4),
        };
        // Each day keeps the input order, so a newest-first list stays newest first within each
        // day.
        const QList<HistoryDayGroup> groups = groupInvoicesByDay(listed);
        QCOMPARE(groups.size(), 2);
        QCOMPARE(groups[0].label, QStringLiteral("05 Mar 2025"));
        QCOMPARE(groups[0].invoices.size(), 3);
        QCOMPARE(groups[0].invoices[0].invoiceNumber, QStringLiteral("INV-3"));
        QCOMPARE(groups[0].invoices[2].invoiceNumber, QStringLiteral("INV-2"));
        // The sum is 200 because INV-3 (100) and INV-2 (100) count, while the 50 estimate on the
        // same day does not.
        QCOMPARE(groups[0].salesTotal, 200.0);
        // A day of an estimate and a purchase has no sales.
        QCOMPARE(groups[1].label, QStringLiteral("04 Mar 2025"));
        QCOMPARE(groups[1].salesTotal, 0.0);

        // The badge counts every listed document but sums the sales only.
        const HistoryBadge badge = historyBadgeFor(listed.mid(0, 3));
        QCOMPARE(badge.count, 3);
        QCOMPARE(badge.salesTotal, 200.0);
        QTemporaryDir dir;
        // A fresh AppState over an empty folder supplies the money formatting the badge text uses.
        AppState app(dir.path());
        test::awaitTask(app.initialize());
        // The expected amount comes from the app's own formatMoney, so the currency symbol is not
        // fixed here; the next check pins the two decimals.
        QCOMPARE(historyBadgeText(badge, app), QStringLiteral("3 bills \u2022 ") + app.formatMoney(200));
        QVERIFY(historyBadgeText(badge, app).endsWith(QStringLiteral("200.00")));
    }

    void tileTexts_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("docType");
        QTest::addColumn<bool>("taxApplied");
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("subtitle");
        const QString dot = QStringLiteral(" \u2022 ");
        const auto row = [](const char* name, const char* language, const char* docType, bool tax, const char* method,
                            const QString& subtitle) {
            QTest::newRow(name) << QString::fromLatin1(language) << QString::fromLatin1(docType) << tax
                                << QString::fromLatin1(method) << subtitle;
        };
        // The time 21:05 is shown as "09:05 PM", and "2 item(s)" counts the two empty lines the
        // test gives the invoice.
        const QString head = QStringLiteral("09:05 PM") + dot + QStringLiteral("2 item(s)") + dot;
        row("sale with GST", "en", "sale", true, "cash", head + QStringLiteral("With GST") + dot + QStringLiteral("Cash"));
        row("without GST by UPI", "en", "purchase", false, "upi",
            head + QStringLiteral("Without GST") + dot + QStringLiteral("UPI / QR"));
        // For an estimate the last part names the document mode instead of the payment method.
        row("estimate names its mode", "en", "estimate", true, "cash",
            head + QStringLiteral("With GST") + dot + QStringLiteral("Estimate / Quote"));
        // A method with no entry is shown as its raw key.
        row("a method not in the table", "en", "sale", true, "wallet",
            head + QStringLiteral("With GST") + dot + QStringLiteral("wallet"));
        // Expected Hindi texts come from the same translator, so only the tax and method parts are
        // translated; the time and item count stay as in English.
        const Translator hi = translatorForUi(u"hi");
        row("Hindi", "hi", "sale", true, "card",
            head + hi.translate(QStringLiteral("with_gst")) + dot + hi.translate(QStringLiteral("card")));
    }
    void tileTexts() {
        QFETCH(QString, language);
        QFETCH(QString, docType);
        QFETCH(bool, taxApplied);
        QFETCH(QString, method);
        QFETCH(QString, subtitle);
        Invoice inv = doc(QStringLiteral("INV-1001"), QStringLiteral("Asha"), docType, QStringLiteral("paid"), 10,
                          QDateTime(kMar5, QTime(21, 5)));
        inv.taxApplied = taxApplied;
        inv.paymentMethod = method;
        inv.lines = {InvoiceLine{}, InvoiceLine{}};
        // The title is the number and the party, joined by an em dash.
        QCOMPARE(invoiceTileTitle(inv), QStringLiteral("INV-1001 \u2014 Asha"));
        QCOMPARE(invoiceTileSubtitle(inv, translatorForUi(language)), subtitle);
    }

    void dialogTexts() {
        // Amounts always have two decimals and no grouping separators: 1234567 gives "1234567.00",
        // and 0.125 gives "0.13".
        QCOMPARE(paymentAmountText(1250.5), QStringLiteral("1250.50"));
        QCOMPARE(paymentAmountText(1234567), QStringLiteral("1234567.00"));
        QCOMPARE(paymentAmountText(0.125), QStringLiteral("0.13"));
        // The order is fixed, with UPI first.
        QCOMPARE(historyPaymentMethods(),
                 (QStringList{QStringLiteral("upi"), QStringLiteral("cash"), QStringLiteral("card"), QStringLiteral("bank")}));
        const Invoice inv = doc(QStringLiteral("INV-7"), QStringLiteral("Asha Traders"));
        // The title is translated; the body text takes no translator and embeds the number and the
        // party in parentheses.
        QCOMPARE(deleteInvoiceTitle(inv, translatorForUi(u"en")), QStringLiteral("Delete \u2022 INV-7"));
        QCOMPARE(deleteInvoiceText(inv), QStringLiteral("Delete INV-7 (Asha Traders)?"));
    }
};

// Starts only a QCoreApplication, so these tests run without a display.
QTEST_GUILESS_MAIN(TestInvoiceHistoryRules)
#include "test_invoice_history_rules.moc"
