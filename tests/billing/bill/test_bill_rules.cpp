// The pure rules of the bill screen: item and party lookups, the payment of a bill and the
// estimate numbers.

#include "app/billing/bill/bill_screen_state.h"
#include "app/billing/bill/bill_summary_rules.h"
#include "app/billing/bill/product_entry_lookup.h"

#include <QtTest>

using namespace quillet;

namespace {

// Builds a bare item with only the fields that the lookups read set; any other field keeps its
// default.
Item item(qint64 id, const QString& name, const QString& sku = {}, const QString& barcode = {}) {
    Item it;
    it.id = id;
    it.name = name;
    it.sku = sku;
    it.barcode = barcode;
    return it;
}

// The list is built once and shared by every row. Its order is the catalogue order that the ties
// below depend on, and ids 1 to 5 are the values the expectedId columns name. Item 4 has an empty
// but non-null SKU. Item 5's name equals item 2's SKU in another case.
const QList<Item>& catalogue() {
    static const QList<Item> items{
        item(1, QStringLiteral("Basmati Rice"), QStringLiteral("RICE-5"), QStringLiteral("8901010101")),
        item(2, QStringLiteral("Rice"), QStringLiteral("ABC-7")),
        item(3, QStringLiteral("Sugar 1kg"), QString(), QStringLiteral("101")),
        item(4, QStringLiteral("Tea 101"), QStringLiteral("")),
        item(5, QStringLiteral("abc-7")),  // a name equal to another item's SKU
    };
    return items;
}

// Parties are customers unless a type is given; only the fields that label and suggestion lookups
// read are set.
Party party(qint64 id, const QString& name, const QString& company = {},
            const QString& type = QStringLiteral("customer")) {
    Party p;
    p.id = id;
    p.name = name;
    p.companyName = company;
    p.type = type;
    return p;
}

}  // namespace

class TestBillRules : public QObject {
    Q_OBJECT

private slots:
    void findItemByText_data() {
        QTest::addColumn<QString>("text");
        // 0 can stand for no match because the catalogue ids start at 1.
        QTest::addColumn<qint64>("expectedId");  // 0: none
        QTest::newRow("name, other case and blanks") << "  rICE " << qint64(2);
        QTest::newRow("barcode") << "8901010101" << qint64(1);
        QTest::newRow("sku other case") << "rice-5" << qint64(1);
        // Item 2's SKU and item 5's name both equal abc-7 when case is ignored; item 2 comes first
        // in the list, so it is returned.
        QTest::newRow("first in catalogue order wins") << "abc-7" << qint64(2);
        QTest::newRow("part of a name is no match") << "basmati" << qint64(0);
        QTest::newRow("blank") << "   " << qint64(0);
        // Several items have an empty barcode or SKU, so empty text must not be taken as a match
        // for them.
        QTest::newRow("empty barcode never matches empty text") << "" << qint64(0);
    }
    void findItemByText() {
        QFETCH(QString, text);
        QFETCH(qint64, expectedId);
        const auto found = quillet::findItemByText(catalogue(), text);
        // A miss is mapped to 0 so that one column checks both hits and misses; a hit's id is
        // dereferenced, since catalogue items always carry one.
        QCOMPARE(found ? *found->id : qint64(0), expectedId);
    }

    void findItemForLine_data() {
        QTest::addColumn<QString>("name");
        // -1 becomes std::nullopt below, so a line can also be looked up with no id at all.
        QTest::addColumn<qint64>("itemId");  // -1: no id given
        QTest::addColumn<qint64>("expectedId");
        // Id 3 is Sugar 1kg, and it is returned even though the name Rice matches item 2.
        QTest::newRow("id wins over name") << "Rice" << qint64(3) << qint64(3);
        QTest::newRow("unknown id falls back to the name") << "Rice" << qint64(99) << qint64(2);
        // rice equals item 2's name exactly, so item 2 wins over Basmati Rice, which comes earlier
        // but only contains it.
        QTest::newRow("exact name before containment") << "rice" << qint64(-1) << qint64(2);
        QTest::newRow("first name containing the text") << "sug" << qint64(-1) << qint64(3);
        // ric is contained in Basmati Rice (1) and Rice (2) and equals neither name exactly, so
        // item 1 wins because it comes first in the list.
        QTest::newRow("containment in catalogue order") << "ric" << qint64(-1) << qint64(1);
        QTest::newRow("nothing") << "Oil" << qint64(-1) << qint64(0);
        QTest::newRow("blank name") << " " << qint64(-1) << qint64(0);
    }
    void findItemForLine() {
        QFETCH(QString, name);
        QFETCH(qint64, itemId);
        QFETCH(qint64, expectedId);
        const auto found = quillet::findItemForLine(catalogue(), name,
                                                    itemId < 0 ? std::nullopt : std::optional<qint64>(itemId));
        QCOMPARE(found ? *found->id : qint64(0), expectedId);
    }

    void scannedCodesAndSuggestions() {
        // A code is an item's barcode or SKU; a scan also accepts a name.
        QVERIFY(isItemCode(catalogue(), QStringLiteral(" Abc-7 ")));
        // Rice is only a name, so it is not an item code, even though a scan would accept it.
        QVERIFY(!isItemCode(catalogue(), QStringLiteral("Rice")));
        QCOMPARE(*findItemByCode(catalogue(), QStringLiteral("ABC-7"))->id, qint64(2));
        // tea 101 matches item 4 only by its name, in another case; item 4's SKU is empty, so
        // findItemByCode also looks at names.
        QCOMPARE(*findItemByCode(catalogue(), QStringLiteral("tea 101"))->id, qint64(4));
        // 999 appears in no name, SKU or barcode, so the result is empty.
        QVERIFY(!findItemByCode(catalogue(), QStringLiteral("999")));

        // Suggestions match name, SKU or barcode anywhere, in catalogue order, without limit.
        QCOMPARE(productSuggestions(catalogue(), QStringLiteral("101")),
                 (QStringList{QStringLiteral("Basmati Rice"), QStringLiteral("Sugar 1kg"), QStringLiteral("Tea 101")}));
        // Above, 101 hits item 1 inside its barcode, item 3's barcode and item 4's name, and the
        // names come back in list order. Blank text gives no suggestions at all, not the whole
        // catalogue.
        QCOMPARE(productSuggestions(catalogue(), QStringLiteral("  ")), QStringList());
    }

    void partiesByLabel() {
        // Party 3's name equals party 1's label in another case, so a label lookup has two
        // candidates.
        const QList<Party> parties{party(1, QStringLiteral("Asha"), QStringLiteral("Asha Traders")),
                                   party(2, QStringLiteral("Bimal"), QString(), QStringLiteral("supplier")),
                                   party(3, QStringLiteral("asha traders (asha)"))};
        // A party with a company is labelled Company (Name); one without a company is labelled by
        // its name alone.
        QCOMPARE(customerLabel(parties[0]), QStringLiteral("Asha Traders (Asha)"));
        QCOMPARE(customerLabel(parties[1]), QStringLiteral("Bimal"));
        // The label is matched after trimming and ignoring case. Party 1 is returned even though
        // party 3's name is the same text.
        QCOMPARE(*quillet::findPartyByLabel(parties, QStringLiteral(" ASHA TRADERS (asha) "))->id, qint64(1));
        QCOMPARE(*quillet::findPartyByLabel(parties, QStringLiteral("asha"))->id, qint64(1));
        QCOMPARE(*quillet::findPartyByLabel(parties, QStringLiteral("bimal"))->id, qint64(2));  // suppliers too
        QVERIFY(!quillet::findPartyByLabel(parties, QStringLiteral("")));
        // The company name alone is neither a label nor a name, so nothing is found.
        QVERIFY(!quillet::findPartyByLabel(parties, QStringLiteral("Asha Traders")));
    }

    void customerSuggestionLists() {
        QList<Party> parties;
        // Eight customers and one supplier placed at index 1, so the supplier sits among the first
        // entries.
        for (int i = 1; i <= 8; ++i) parties << party(i, QStringLiteral("Cust %1").arg(i));
        parties.insert(1, party(20, QStringLiteral("Supplier Cust"), QString(), QStringLiteral("supplier")));
        const QStringList empty = quillet::customerSuggestions(parties, QStringLiteral(" "));
        // Blank text gives the first six customers in list order and leaves the supplier out, even
        // though it sits second.
        QCOMPARE(empty.size(), 6);
        QCOMPARE(empty.first(), QStringLiteral("Cust 1"));
        QVERIFY(!empty.contains(QStringLiteral("Supplier Cust")));
        // With typed text the cap of six is gone: all eight Cust names match. Supplier Cust also
        // contains cust but is still left out.
        QCOMPARE(quillet::customerSuggestions(parties, QStringLiteral("cust")).size(), 8);
        // ST 7 is found inside Cust 7 when case is ignored.
        QCOMPARE(quillet::customerSuggestions(parties, QStringLiteral("ST 7")), QStringList{QStringLiteral("Cust 7")});
    }

    void billPayment_data() {
        QTest::addColumn<bool>("estimate");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("method");
        QTest::addColumn<double>("grand");
        QTest::addColumn<double>("paid");
        QTest::addColumn<double>("balance");
        QTest::addColumn<QString>("status");
        // Cash, UPI and card with an empty or unreadable amount take the whole grand total, while
        // credit takes 0.
        QTest::newRow("cash, empty amount") << false << "" << "cash" << 236.0 << 236.0 << 0.0 << "paid";
        QTest::newRow("cash, part paid") << false << "100" << "cash" << 236.0 << 100.0 << 136.0 << "partial";
        QTest::newRow("cash, nothing paid") << false << "0" << "cash" << 236.0 << 0.0 << 236.0 << "unpaid";
        // Paid is capped at the grand total, so the balance never goes below 0.
        QTest::newRow("more than due: change not kept") << false << "500" << "cash" << 236.0 << 236.0 << 0.0 << "paid";
        QTest::newRow("credit untouched shows 0.00") << false << "0.00" << "credit" << 236.0 << 0.0 << 236.0 << "unpaid";
        QTest::newRow("credit emptied by hand") << false << " " << "credit" << 236.0 << 0.0 << 236.0 << "unpaid";
        QTest::newRow("upi unreadable takes all") << false << "abc" << "upi" << 236.0 << 236.0 << 0.0 << "paid";
        // Typed amounts are rounded half up to two places before they are compared: 99.995 becomes
        // 100.00.
        QTest::newRow("typed to the paisa: 99.995 is 100.00") << false << "99.995" << "cash" << 100.0 << 100.0 << 0.0 << "paid";
        // A balance of 0.01 or less is stored as 0 and the bill counts as paid, while paid keeps
        // the 99.99 typed.
        QTest::newRow("a cent or less counts as settled") << false << "99.99" << "cash" << 100.0 << 99.99 << 0.0 << "paid";
        // 50.005 rounds to 50.01, which leaves 49.99 due.
        QTest::newRow("typed half paisa rounds up") << false << "50.005" << "upi" << 100.0 << 50.01 << 49.99 << "partial";
        // 0.02 is more than the one-cent margin, so the bill stays partial.
        QTest::newRow("just over a cent is due") << false << "99.98" << "card" << 100.0 << 99.98 << 0.02 << "partial";
        // A negative amount is clamped to 0, so the whole bill stays due.
        QTest::newRow("negative amount is 0") << false << "-50" << "cash" << 236.0 << 0.0 << 236.0 << "unpaid";
        QTest::newRow("nan is unreadable") << false << "nan" << "cash" << 236.0 << 236.0 << 0.0 << "paid";
        // An estimate records neither a paid amount nor a balance, whatever is typed, yet its
        // status is paid.
        QTest::newRow("estimate records nothing") << true << "100" << "cash" << 236.0 << 0.0 << 0.0 << "paid";
        // A zero grand total counts as paid with nothing due.
        QTest::newRow("empty bill") << false << "" << "cash" << 0.0 << 0.0 << 0.0 << "paid";
    }
    void billPayment() {
        QFETCH(bool, estimate);
        QFETCH(QString, amount);
        QFETCH(QString, method);
        QFETCH(double, grand);
        QFETCH(double, paid);
        QFETCH(double, balance);
        QFETCH(QString, status);
        const BillPayment p = computeBillPayment(estimate, amount, method, grand);
        QCOMPARE(p.paid, paid);
        QCOMPARE(p.balance, balance);
        QCOMPARE(p.status, status);
    }

    void estimateNumbers() {
        // The number is EST- followed by the millisecond time modulo 100000: 1'700'000'012'345
        // gives 12345.
        QCOMPARE(estimateNumberAt(1'700'000'012'345), QStringLiteral("EST-12345"));
        QCOMPARE(estimateNumberAt(1'700'000'000'042), QStringLiteral("EST-42"));  // no leading zeros
        const qint64 t = 1'700'000'012'345;
        QCOMPARE(nextFreeEstimateNumber({}, t), QStringLiteral("EST-12345"));
        // Numbers already taken are skipped by counting up from the time-based one: 12345 and
        // 12346 are taken, so the result is 12347.
        QCOMPARE(nextFreeEstimateNumber({QStringLiteral("EST-12345"), QStringLiteral("EST-12346")}, t),
                 QStringLiteral("EST-12347"));
        // Counting on wraps to EST-0, the same form.
        QCOMPARE(nextFreeEstimateNumber({QStringLiteral("EST-99999")}, 1'700'000'099'999), QStringLiteral("EST-0"));
        // All 100000 forms from EST-0 to EST-99999 are taken, so no number is free and the search
        // throws.
        QSet<QString> all;
        for (int i = 0; i < 100000; ++i) all.insert(estimateNumberAt(i));
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, nextFreeEstimateNumber(all, t));
    }

    void fieldTexts() {
        // Whole prices drop their decimals and others show two places, so 0.125 becomes 0.13.
        QCOMPARE(entryPriceText(250), QStringLiteral("250"));
        QCOMPARE(entryPriceText(18.5), QStringLiteral("18.50"));
        QCOMPARE(entryPriceText(0.125), QStringLiteral("0.13"));
        QCOMPARE(cartQtyText(2), QStringLiteral("2"));
        QCOMPARE(cartQtyText(1.5), QStringLiteral("1.5"));
        // Quantities are written in full precision, so 0.1 + 0.2 keeps its binary error and is not
        // shown as 0.3.
        QCOMPARE(cartQtyText(0.1 + 0.2), QStringLiteral("0.30000000000000004"));
        // The unit choices come in this fixed order, with visit last.
        QCOMPARE(unitChoices().join(QLatin1Char(',')), QStringLiteral("pcs,kg,g,L,ml,pkt,box,doz,visit"));
    }
};

// Runs the tests with a console application and no GUI.
QTEST_GUILESS_MAIN(TestBillRules)
#include "test_bill_rules.moc"
