/*
 * Checks that each record type's fromMap reader and toMap writer handle row maps of column name to
 * RowValue. The tests cover defaults for absent or null columns, flags that read true only for the
 * integer 1, and RowTypeError naming the column whose value has the wrong kind. They also cover
 * exact tax-regime matching, stored date text with and without microseconds or a zone, older
 * negative-remainder date texts, and round trips of whole records. PinClock fixes the clock's
 * current time, so fields that fall back to the time of reading can be compared with kPinned.
 * TimeZoneScope sets the local zone for tests whose expected text depends on it.
 */
#include "app/core/records/business_profile.h"
#include "app/core/records/expense.h"
#include "app/core/records/invoice.h"
#include "app/core/records/item.h"
#include "app/core/records/party.h"

#include "support/time_zone_scope.h"

#include <QtTest>

using namespace quillet;

// Registers RowValue with Qt's metatype system, so QTest data columns and QFETCH can carry it.
Q_DECLARE_METATYPE(quillet::RowValue)

namespace {

// A fixed instant with nonzero milliseconds that PinClock makes the clock report. Any field that a
// reader fills from the current time must compare equal to it.
const LocalDateTime kPinned(QDateTime(QDate(2024, 2, 29), QTime(9, 30, 15, 250)), 0);

// Scope guard for the clock override. The constructor installs a function returning kPinned, and
// the destructor passes an empty function, so the override lasts only as long as the PinClock
// local in one test body.
struct PinClock {
    PinClock() { clock::setNowForTesting([] { return kPinned; }); }
    ~PinClock() { clock::setNowForTesting({}); }
};

// Runs read and returns the column named by the RowTypeError it throws, or "<no error>" if it
// returns normally. Comparing the result with the expected column therefore checks both that a
// throw happened and that it names the right column; other exception types are not caught.
template <typename F>
QString typeErrorColumn(F read) {
    try {
        read();
    } catch (const RowTypeError& e) {
        return e.column();
    }
    return QStringLiteral("<no error>");
}

}  // namespace

class TestRecords : public QObject {
    Q_OBJECT

private slots:
    // Feeds each reader a map holding only id, which pins the default of every missing column.
    // PinClock is required because issueDate falls back to the time of reading.
    void onlyAnIdGivesTheReadDefaults() {
        PinClock pin;
        const RowMap onlyId{{QStringLiteral("id"), 7}};

        const Invoice inv = Invoice::fromMap(onlyId);
        QCOMPARE(inv.id, std::optional<qint64>(7));
        QCOMPARE(inv.partyName, QStringLiteral("Walk-in"));
        QCOMPARE(inv.docType, QStringLiteral("sale"));
        QCOMPARE(inv.status, QStringLiteral("paid"));
        QCOMPARE(inv.paymentMethod, QStringLiteral("cash"));
        QVERIFY(inv.taxApplied);
        QVERIFY(!inv.isInterstate);
        QVERIFY(!inv.partyId);
        QVERIFY(inv.lines.isEmpty());
        QCOMPARE(inv.issueDate, kPinned);

        // The same one-column map goes to the line, item, party and expense readers.
        const InvoiceLine line = InvoiceLine::fromMap(onlyId);
        QCOMPARE(line.qty, 1.0);
        QCOMPARE(line.unit, QStringLiteral("pcs"));
        // Missing references read as empty optionals, not as 0.
        QVERIFY(!line.itemId && !line.invoiceId);

        const Item item = Item::fromMap(onlyId);
        QCOMPARE(item.unit, QStringLiteral("pcs"));
        QCOMPARE(item.lowStockAlert, 5.0);
        QCOMPARE(item.taxRate, 0.0);
        QVERIFY(!item.isService);

        QCOMPARE(Party::fromMap(onlyId).type, QStringLiteral("customer"));
        QCOMPARE(Expense::fromMap(onlyId).category, QStringLiteral("General"));
        QCOMPARE(Expense::fromMap(onlyId).method, QStringLiteral("cash"));

        // The profile reader gets an entirely empty map, so even id is absent.
        const BusinessProfile p = BusinessProfile::fromMap(RowMap{});
        QCOMPARE(p.name, QStringLiteral("My Business"));
        QCOMPARE(p.taxRegime, TaxRegime::indiaGst);
        QCOMPARE(p.nextInvoiceNo, 1001);
        QVERIFY(!p.onboardingDone);
        QVERIFY(p.showHeaderLogo && p.showWatermark && p.showSignature && p.showSeal);
        QCOMPARE(p.customPageTopMargin, 115.0);
        // Only the name sets the stand-in profile apart from the read defaults.
        BusinessProfile named = p;
        named.name = QStringLiteral("Quillet Store");
        QCOMPARE(defaultBusinessProfile(), named);
    }

    // An explicit null (nullptr) must give the same defaults as a missing column, including true
    // for tax_applied and no party.
    void noneReadsAsTheDefaultToo() {
        const RowMap m{{QStringLiteral("doc_type"), nullptr},
                       {QStringLiteral("tax_applied"), nullptr},
                       {QStringLiteral("party_id"), nullptr}};
        const Invoice inv = Invoice::fromMap(m);
        QCOMPARE(inv.docType, QStringLiteral("sale"));
        QVERIFY(inv.taxApplied);
        QVERIFY(!inv.partyId);
    }

    // Only the integer 1 reads as true; 0, 2 and -1 all read false, so a flag is not a nonzero
    // test.
    void flagIsTrueOnlyForOne_data() {
        QTest::addColumn<RowValue>("stored");
        QTest::addColumn<bool>("expected");
        QTest::newRow("1") << RowValue(1) << true;
        QTest::newRow("0") << RowValue(0) << false;
        QTest::newRow("2") << RowValue(2) << false;
        QTest::newRow("-1") << RowValue(-1) << false;
    }
    // The same stored value goes to one flag on each of three record types, checking that they
    // share the rule.
    void flagIsTrueOnlyForOne() {
        QFETCH(RowValue, stored);
        QFETCH(bool, expected);
        QCOMPARE(Item::fromMap(RowMap{{QStringLiteral("is_service"), stored}}).isService, expected);
        QCOMPARE(Invoice::fromMap(RowMap{{QStringLiteral("tax_applied"), stored}}).taxApplied, expected);
        QCOMPARE(BusinessProfile::fromMap(RowMap{{QStringLiteral("show_seal"), stored}}).showSeal, expected);
    }

    // Each row names a record, a column and a value of the wrong kind for it. Text "12.5" is not
    // converted to a number, and the real 1001.0 or 1.0 is refused in an integer or flag column
    // even though its value is whole.
    void wrongKindThrows_data() {
        QTest::addColumn<QString>("record");
        QTest::addColumn<QString>("column");
        QTest::addColumn<RowValue>("stored");
        QTest::newRow("text in a number") << "item" << "sale_price" << RowValue("12.5");
        QTest::newRow("real in an integer") << "profile" << "next_invoice_no" << RowValue(1001.0);
        QTest::newRow("real in a flag") << "item" << "is_service" << RowValue(1.0);
        QTest::newRow("number in a text") << "party" << "name" << RowValue(42);
        QTest::newRow("text in a reference") << "invoice" << "party_id" << RowValue("3");
        QTest::newRow("real in a reference") << "line" << "item_id" << RowValue(3.0);
        QTest::newRow("number in a date") << "expense" << "expense_date" << RowValue(20240101);
    }
    void wrongKindThrows() {
        QFETCH(QString, record);
        QFETCH(QString, column);
        QFETCH(RowValue, stored);
        // id is set to a valid 1 so that the tested column is the only wrong value. A record
        // string that matches no branch leaves failed empty, so the comparison fails.
        const RowMap m{{QStringLiteral("id"), 1}, {column, stored}};
        QString failed;
        if (record == QLatin1String("item")) failed = typeErrorColumn([&] { Item::fromMap(m); });
        if (record == QLatin1String("profile")) failed = typeErrorColumn([&] { BusinessProfile::fromMap(m); });
        if (record == QLatin1String("party")) failed = typeErrorColumn([&] { Party::fromMap(m); });
        if (record == QLatin1String("invoice")) failed = typeErrorColumn([&] { Invoice::fromMap(m); });
        if (record == QLatin1String("line")) failed = typeErrorColumn([&] { InvoiceLine::fromMap(m); });
        if (record == QLatin1String("expense")) failed = typeErrorColumn([&] { Expense::fromMap(m); });
        QCOMPARE(failed, column);
    }

    // The other direction is allowed: an integer in a real column widens, so 12 reads as 12.0.
    void integerInANumberColumnIsANumber() {
        const Item it = Item::fromMap(RowMap{{QStringLiteral("stock_qty"), 12}});
        QCOMPARE(it.stockQty, 12.0);
    }

    // tax_regime text must match exactly. Capitals, a trailing space or an empty text all fall
    // back to indiaGst.
    void taxRegimeMatchesExactly_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("regime");
        QTest::newRow("india_gst") << "india_gst" << int(TaxRegime::indiaGst);
        QTest::newRow("global_vat") << "global_vat" << int(TaxRegime::globalVat);
        QTest::newRow("none") << "none" << int(TaxRegime::none);
        QTest::newRow("capitals") << "GLOBAL_VAT" << int(TaxRegime::indiaGst);
        QTest::newRow("space") << "none " << int(TaxRegime::indiaGst);
        QTest::newRow("empty") << "" << int(TaxRegime::indiaGst);
    }
    void taxRegimeMatchesExactly() {
        QFETCH(QString, stored);
        QFETCH(int, regime);
        const BusinessProfile p = BusinessProfile::fromMap(RowMap{{QStringLiteral("tax_regime"), stored}});
        QCOMPARE(int(p.taxRegime), regime);
        // The writer uses storedText of the parsed regime, so an unmatched stored text is written
        // back as indiaGst's text rather than as it was read.
        QCOMPARE(p.toMap().value(QStringLiteral("tax_regime")).text(), taxregime::storedText(p.taxRegime));
    }

    // Written dates always carry at least three fraction digits, and six only when the
    // microseconds past the millisecond are nonzero. ".120000" has a zero remainder and is written
    // as ".120"; a text with no fraction gets ".000".
    void datesKeepMicrosecondsOnlyWhenThereAreAny_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("written");
        QTest::newRow("milliseconds") << "2024-03-05T14:07:09.120" << "2024-03-05T14:07:09.120";
        QTest::newRow("microseconds") << "2024-03-05T14:07:09.120456" << "2024-03-05T14:07:09.120456";
        QTest::newRow("whole microseconds") << "2024-03-05T14:07:09.000001" << "2024-03-05T14:07:09.000001";
        QTest::newRow("no fraction") << "2024-03-05T14:07:09" << "2024-03-05T14:07:09.000";
        QTest::newRow("date only") << "2024-03-05" << "2024-03-05T00:00:00.000";
        QTest::newRow("zero micro part") << "2024-03-05T14:07:09.120000" << "2024-03-05T14:07:09.120";
    }
    void datesKeepMicrosecondsOnlyWhenThereAreAny() {
        QFETCH(QString, stored);
        QFETCH(QString, written);
        const Party p = Party::fromMap(RowMap{{QStringLiteral("created_at"), stored}});
        QCOMPARE(p.toMap().value(QStringLiteral("created_at")).text(), written);
    }

    // A trailing Z is read as UTC, so the instant equals 14:07:09.120 UTC whatever the local zone.
    // The text is written in local time without a zone, as 23 characters: date, T, time and three
    // fraction digits.
    void dateWithZoneIsWrittenAsLocalTimeWithoutZone() {
        const QString stored = QStringLiteral("2024-03-05T14:07:09.120Z");
        const Expense e = Expense::fromMap(RowMap{{QStringLiteral("expense_date"), stored}});
        const QDateTime utc(QDate(2024, 3, 5), QTime(14, 7, 9, 120), Qt::UTC);
        QCOMPARE(e.expenseDate.dateTime().toMSecsSinceEpoch(), utc.toMSecsSinceEpoch());
        const QString written = e.toMap().value(QStringLiteral("expense_date")).text();
        QVERIFY2(!written.endsWith(QLatin1Char('Z')) && written.size() == 23, qPrintable(written));
    }

    // The system clock's microseconds since the epoch, split into the millisecond and the
    // microseconds after it: before 1970 too, where the count is negative.
    void microsecondsSinceTheEpochSplitDownward_data() {
        QTest::addColumn<qint64>("us");
        QTest::addColumn<qint64>("ms");
        QTest::addColumn<int>("micro");
        QTest::newRow("the epoch") << qint64(0) << qint64(0) << 0;
        QTest::newRow("after") << qint64(1999) << qint64(1) << 999;
        // The split floors: -1 µs lies in millisecond -1 with 999 µs after it, so the remainder
        // always stays in 0..999.
        QTest::newRow("one before") << qint64(-1) << qint64(-1) << 999;
        QTest::newRow("a millisecond before") << qint64(-1000) << qint64(-1) << 0;
        QTest::newRow("just past it") << qint64(-1001) << qint64(-2) << 999;
        // -19798970066 / 1000 floored is -19798971, and -19798970066 - (-19798971000) leaves 934.
        QTest::newRow("India's first second of 1970") << qint64(-19798970066) << qint64(-19798971) << 934;
        QTest::newRow("far back") << qint64(-2208988800000001) << qint64(-2208988800001) << 999;
    }
    void microsecondsSinceTheEpochSplitDownward() {
        QFETCH(qint64, us);
        QFETCH(qint64, ms);
        QFETCH(int, micro);
        const LocalDateTime t = LocalDateTime::fromMicrosSinceEpoch(us);
        QCOMPARE(t.dateTime().toMSecsSinceEpoch(), ms);
        QCOMPARE(t.microRemainder(), micro);
        // Its text reads back as the same instant.
        QCOMPARE(parseStoredDateOrNull(t.toIsoText()), std::optional<LocalDateTime>(t));
    }

    // In Asia/Kolkata the pre-1970 instant is written as local text with a six-digit fraction
    // (.029934), not as a millisecond followed by a negative remainder. The Party reader gives
    // back the same value from that text.
    void aClockBeforeTheEpochWritesAWellFormedText() {
        test::TimeZoneScope zone("Asia/Kolkata");
        const LocalDateTime t = LocalDateTime::fromMicrosSinceEpoch(-19798970066);
        QCOMPARE(t.toIsoText(), QStringLiteral("1970-01-01T00:00:01.029934"));
        QCOMPARE(Party::fromMap(RowMap{{QStringLiteral("created_at"), t.toIsoText()}}).createdAt, t);
    }

    // The millisecond, "-" and one to three digits: a remainder that many microseconds before
    // it, as an older clock before 1970 wrote it; read before any zone.
    void negativeRemainderTexts_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("repaired");  // "" for a text that is no such remainder
        // ".030-66" means 66 µs before .030, that is .029934. One digit works the same way: 5 µs
        // before .030 gives .029995, and "05" is read as 5.
        QTest::newRow("two digits") << "1970-01-01T00:00:01.030-66" << "1970-01-01T00:00:01.029934";
        QTest::newRow("three digits") << "1970-01-01T00:00:01.030-934" << "1970-01-01T00:00:01.029066";
        QTest::newRow("one digit") << "1970-01-01T00:00:01.030-5" << "1970-01-01T00:00:01.029995";
        QTest::newRow("padded") << "1970-01-01T00:00:01.030-05" << "1970-01-01T00:00:01.029995";
        // Subtracting can borrow across a second, or across the year boundary in the row after it.
        QTest::newRow("back over a second") << "1970-01-01T05:29:59.000-1" << "1970-01-01T05:29:58.999999";
        QTest::newRow("back over a year") << "1970-01-01T00:00:00.000-999" << "1969-12-31T23:59:59.999001";
        // "-0" subtracts nothing, so the text is written with three fraction digits only.
        QTest::newRow("nothing behind") << "1970-01-01T00:00:01.030-0" << "1970-01-01T00:00:01.030";
        // Each row from here to the end of the table must not be taken as a remainder. The cases
        // are a zone with a colon or four digits, four digits behind, a plus sign, a six-digit
        // fraction, a two-digit fraction and an invalid day.
        QTest::newRow("a zone with a colon") << "2024-03-05T14:07:09.120-05:00" << "";
        QTest::newRow("a zone of four digits") << "2024-03-05T14:07:09.120-0530" << "";
        QTest::newRow("four digits behind") << "1970-01-01T00:00:01.030-1000" << "";
        QTest::newRow("a zone ahead") << "2024-03-05T14:07:09.120+05" << "";
        QTest::newRow("microseconds") << "1970-01-01T00:00:01.029934" << "";
        QTest::newRow("a fraction of two digits") << "1970-01-01T00:00:01.03-66" << "";
        QTest::newRow("no such day") << "1970-02-30T00:00:01.030-66" << "";
    }
    void negativeRemainderTexts() {
        QFETCH(QString, stored);
        QFETCH(QString, repaired);
        const std::optional<QString> got = repairedNegativeRemainder(stored);
        // value_or(QString()) lets a nullopt result compare with the empty expected column.
        QCOMPARE(got.value_or(QString()), repaired);
        if (!got) return;
        // The zone is set only after the pure-text check, so the parsed instant's local text
        // matches the repaired text.
        test::TimeZoneScope zone("Asia/Kolkata");
        const std::optional<LocalDateTime> read = parseStoredDateOrNull(stored);
        QVERIFY(read);
        QCOMPARE(read->toIsoText(), repaired);
        // What the ISO reading alone takes for a zone of that many hours, or refuses.
        QVERIFY(parseDateOrNull(stored) != read);
        // The Party reader must take the same repaired reading.
        QCOMPARE(Party::fromMap(RowMap{{QStringLiteral("created_at"), stored}}).createdAt, *read);
    }

    // Any created_at that cannot be read as a date, a null included, becomes the time of reading.
    void unreadableDateIsTheTimeOfReading_data() {
        QTest::addColumn<RowValue>("stored");
        QTest::newRow("not a date") << RowValue("yesterday");
        QTest::newRow("empty") << RowValue("");
        QTest::newRow("day without month") << RowValue("2024-03");
        QTest::newRow("none") << RowValue();
    }
    void unreadableDateIsTheTimeOfReading() {
        PinClock pin;
        QFETCH(RowValue, stored);
        QCOMPARE(Party::fromMap(RowMap{{QStringLiteral("created_at"), stored}}).createdAt, kPinned);
        // A column missing altogether, here Item's updatedAt, also takes the time of reading.
        QCOMPARE(Item::fromMap(RowMap{}).updatedAt, kPinned);
    }

    // toMap leaves id out while it is unset. Comparing with columns().mid(1) requires id to be the
    // first of columns() and the keys to come out in columns() order.
    void toMapWritesIdOnlyWhenSet() {
        Item it;
        it.name = QStringLiteral("Pen");
        QVERIFY(!it.toMap().contains(QStringLiteral("id")));
        QCOMPARE(it.toMap().keys(), Item::columns().mid(1));
        it.id = 4;
        QCOMPARE(it.toMap().keys(), Item::columns());

        // A default-constructed profile writes every column, id included.
        QCOMPARE(BusinessProfile().toMap().keys(), BusinessProfile::columns());

        Invoice inv;
        // An invoice without id writes 23 columns; setting id adds the 24th.
        QCOMPARE(inv.toMap().size(), 23);
        inv.id = 9;
        QCOMPARE(inv.toMap().size(), 24);
        // A walk-in sale clears the party column explicitly.
        QVERIFY(inv.toMap().contains(QStringLiteral("party_id")));
        QVERIFY(inv.toMap().value(QStringLiteral("party_id")).isNull());
        // Flags are written as the integer 1, the one value the readers take as true.
        QCOMPARE(inv.toMap().value(QStringLiteral("tax_applied")), RowValue(1));
    }

    void lineMapsUseTheGivenInvoiceId() {
        InvoiceLine l;
        l.invoiceId = 3;
        l.itemName = QStringLiteral("Pen");
        // toMap(11) writes the invoice id it is given, not the line's own 3. A missing item is
        // written as a null item_id, and an unset id is left out.
        const RowMap m = l.toMap(11);
        QCOMPARE(m.value(QStringLiteral("invoice_id")), RowValue(11));
        QVERIFY(m.value(QStringLiteral("item_id")).isNull());
        QVERIFY(!m.contains(QStringLiteral("id")));

        l.id = 5;
        // withInvoiceId returns a copy in which only invoiceId changes; id and the other fields
        // are kept.
        const InvoiceLine moved = l.withInvoiceId(12);
        QCOMPARE(moved.invoiceId, std::optional<qint64>(12));
        QCOMPARE(moved.id, std::optional<qint64>(5));
        QCOMPARE(moved.itemName, l.itemName);
    }

    // A full write and read must give back an equal record, including a non-ASCII note and the
    // extra time part given below.
    void recordsSurviveTheirOwnRowMaps() {
        Invoice inv;
        inv.id = 3;
        inv.invoiceNumber = QStringLiteral("INV-1001");
        inv.partyId = 8;
        // The nonzero second constructor argument (789) must survive the date text being written
        // and read back.
        inv.issueDate = LocalDateTime(QDateTime(QDate(2024, 1, 2), QTime(3, 4, 5, 6)), 789);
        inv.isInterstate = true;
        inv.taxApplied = false;
        inv.grandTotal = 118.5;
        inv.notes = QStringLiteral("थैंक्यू");
        QCOMPARE(Invoice::fromMap(inv.toMap()), inv);

        BusinessProfile p = defaultBusinessProfile();
        p.taxRegime = TaxRegime::globalVat;
        p.nextInvoiceNo = 2050;
        p.watermarkOpacity = 0.2;
        QCOMPARE(BusinessProfile::fromMap(p.toMap()), p);
    }

    // copyWith with no changes must return an equal profile. With a ProfileChanges, only the
    // fields set in it are replaced, and the rest, such as email and nextInvoiceNo, carry over.
    void copyWithReplacesOnlyWhatIsGiven() {
        BusinessProfile p = defaultBusinessProfile();
        p.email = QStringLiteral("shop@example.com");
        p.nextInvoiceNo = 1500;
        QCOMPARE(p.copyWith(), p);

        ProfileChanges ch;
        ch.name = QStringLiteral("Ganga Stores");
        ch.onboardingDone = true;
        ch.customPageTopMargin = 90.0;
        ch.taxRegime = TaxRegime::none;
        const BusinessProfile q = p.copyWith(ch);
        QCOMPARE(q.name, QStringLiteral("Ganga Stores"));
        QVERIFY(q.onboardingDone);
        QCOMPARE(q.customPageTopMargin, 90.0);
        QCOMPARE(q.taxRegime, TaxRegime::none);
        QCOMPARE(q.email, p.email);
        QCOMPARE(q.nextInvoiceNo, 1500);
        QCOMPARE(q.countryCode, p.countryCode);
        QCOMPARE(q.brandColorHex, p.brandColorHex);
    }
};

QTEST_GUILESS_MAIN(TestRecords)
#include "test_records.moc"
