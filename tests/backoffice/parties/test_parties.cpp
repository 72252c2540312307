// The parties page's rules and its state against a real ledger: search, the balance look, the bill
// request the bill screen must recognise, the form's save, settlements, the reminder, delete and
// the statement read.

#include "parties_fixture.h"

#include "app/backoffice/parties/parties_rules.h"
#include "app/backoffice/parties/parties_screen_state.h"
#include "app/billing/bill/bill_summary_rules.h"
#include "app/core/shell/theme.h"

#include <QtTest>

using namespace quillet;
using namespace quillet::partiestest;

namespace {

// Builds an unstored party with no id and no balance, enough for the pure rule functions.
Party party(const QString& name, const QString& company = {}, const QString& phone = {},
            const QString& type = QStringLiteral("customer")) {
    Party p;
    p.name = name;
    p.companyName = company;
    p.phone = phone;
    p.type = type;
    return p;
}

QStringList namesOf(const QList<Party>& parties) {
    QStringList out;
    for (const Party& p : parties) out << p.name;
    return out;
}

// Only month and day vary; the fixed year and hour keep every bill on the same clock time.
QDateTime day(int m, int d) { return QDateTime(QDate(2025, m, d), QTime(11, 0)); }

}  // namespace

class TestParties : public QObject {
    Q_OBJECT

private slots:
    // Each party's company shares a word with another field, so the rows show that search looks at
    // name and phone only, trimmed and ignoring case: "gupta" finds nobody although two companies
    // hold it, while "lal" finds the one name containing it.
    void searchMatchesNameOrPhoneOnly_data() {
        QTest::addColumn<QString>("search");
        QTest::addColumn<QStringList>("listed");
        QTest::newRow("empty lists all") << "" << QStringList{"Asha", "Mohan Lal", "Ravi"};
        QTest::newRow("blanks list all") << "   " << QStringList{"Asha", "Mohan Lal", "Ravi"};
        QTest::newRow("capitals, trimmed") << " MOHAN " << QStringList{"Mohan Lal"};
        QTest::newRow("phone") << "98300" << QStringList{"Asha"};
        QTest::newRow("company alone finds nothing") << "gupta" << QStringList{};
        QTest::newRow("company word also in the name") << "lal" << QStringList{"Mohan Lal"};
        QTest::newRow("no match") << "zzz" << QStringList{};
    }
    void searchMatchesNameOrPhoneOnly() {
        QFETCH(QString, search);
        QFETCH(QStringList, listed);
        // In the app state's order, which is by name.
        const QList<Party> parties{party("Asha", "Gupta Stores", "98300 12345"), party("Mohan Lal", "Lal Traders"),
                                   party("Ravi", "Gupta Mills", "", "supplier")};
        // The expected lists keep the input order, so filterParties must keep it too.
        QCOMPARE(namesOf(filterParties(parties, search)), listed);
    }

    void cardTextsAndBalanceLook() {
        const Translator en(QuilletLocale::en);
        // The title prefers the company; the subtitle then carries the name, the translated type
        // and the phone.
        QCOMPARE(partyTitle(party("Asha", "Asha Traders")), QStringLiteral("Asha Traders"));
        QCOMPARE(partySubtitle(party("Asha", "Asha Traders", "98300"), en),
                 QStringLiteral("Asha \u2022 Customer \u2022 98300"));
        // Without a company the title already is the name, so the subtitle drops it, and an empty
        // phone shows as "-".
        QCOMPARE(partySubtitle(party("Ravi", {}, {}, "supplier"), en), QStringLiteral("Supplier \u2022 -"));
        QCOMPARE(partyInitial(party("asha")), QStringLiteral("A"));
        // An empty name falls back to the letter "P"; the first letter is upper-cased.
        QCOMPARE(partyInitial(party("")), QStringLiteral("P"));
        // The initial comes from the title, which here is the company, not the name "x".
        QCOMPARE(partyInitial(party("x", "\u0986\u09B6\u09BE")), QStringLiteral("\u0986"));

        struct Case { double balance; QColor color; QString word; };
        const Translator hi(QuilletLocale::hi);
        // Exactly 0.01 is already due and exactly -0.01 already "To Pay"; only zero reads as
        // settled. "To Pay" is expected untranslated even in the hi translator.
        for (const Case& c : {Case{0.01, colors::red, hi.translate("due")}, Case{0, colors::green, hi.translate("settled")},
                              Case{-0.01, colors::amber, QStringLiteral("To Pay")}}) {
            const PartyBalanceLook look = partyBalanceLook(c.balance, hi);
            QCOMPARE(look.color, c.color);
            QCOMPARE(look.word, c.word);
        }
        // Without this the first two cases could pass on an untranslated word.
        QVERIFY(hi.translate("due") != QStringLiteral("Due"));
    }

    void billRequestUsesALabelTheBillScreenRecognises_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("company");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("label");
        QTest::newRow("customer") << "Asha" << "" << "customer" << "sale" << "Asha";
        QTest::newRow("customer with company") << "Asha" << "Asha Traders" << "customer" << "sale"
                                               << "Asha Traders (Asha)";
        QTest::newRow("supplier with company") << "Ravi" << "Ganesh Mill" << "supplier" << "purchase"
                                               << "Ganesh Mill (Ravi)";
    }
    void billRequestUsesALabelTheBillScreenRecognises() {
        QFETCH(QString, name);
        QFETCH(QString, company);
        QFETCH(QString, type);
        QFETCH(QString, mode);
        QFETCH(QString, label);
        Shop shop;
        shop.addParty({.name = "Other", .company = name});  // a company named like the contact
        const Party p = shop.addParty({.name = name, .company = company, .phone = "98300 11111", .type = type});
        PartiesScreenState state(*shop.app);
        const qint64 serial = shop.app->billRequestSerial();
        state.requestBill(p);
        // One request raises the serial by exactly one. The mode follows the type: "sale" for
        // customers, "purchase" for suppliers.
        QCOMPARE(shop.app->billRequestSerial(), serial + 1);
        QCOMPARE(shop.app->pendingMode(), std::optional<QString>(mode));
        // The label is the company with the name in brackets, or just the name when there is no
        // company.
        QCOMPARE(shop.app->pendingPartyName(), std::optional<QString>(label));
        QCOMPARE(shop.app->pendingPartyPhone(), std::optional<QString>("98300 11111"));
        // The label must resolve back to this party's id even when another party's company equals
        // the label.
        const std::optional<Party> found = findPartyByLabel(shop.app->parties(), label);
        QVERIFY(found);
        QCOMPARE(found->id, p.id);
    }

    void formSavesNewAndEditedPartiesKeepingWhatItDoesNotShow() {
        Shop shop;
        PartiesScreenState state(*shop.app);
        PartyDraft draft;
        draft.name = "   ";
        // A name of only blanks stores nothing.
        test::awaitTask(state.saveDraft(draft, std::nullopt));
        test::awaitTask(shop.app->settled());
        QVERIFY(shop.app->parties().isEmpty());

        // The creation-time check below allows one second before this point.
        const LocalDateTime before = clock::now();
        draft.name = "  Asha ";
        draft.companyName = " Asha Traders ";
        draft.phone = " 98300 ";
        test::awaitTask(state.saveDraft(draft, std::nullopt));
        test::awaitTask(shop.app->settled());
        QCOMPARE(shop.app->parties().size(), 1);
        Party asha = shop.app->parties().first();
        // Name, company and phone are stored trimmed; a new draft defaults to a customer with a
        // zero balance.
        QCOMPARE(asha.name, QStringLiteral("Asha"));
        QCOMPARE(asha.companyName, QStringLiteral("Asha Traders"));
        QCOMPARE(asha.phone, QStringLiteral("98300"));
        QCOMPARE(asha.type, QStringLiteral("customer"));
        QCOMPARE(asha.balance, 0.0);
        QVERIFY(asha.createdAt >= before.addMSecs(-1000));

        // State code and e-mail come from elsewhere (a sync); the form shows neither.
        asha.stateCode = "WB";
        asha.email = "asha@example.com";
        test::awaitTask(shop.app->saveParty(asha));
        test::awaitTask(shop.app->settled());
        asha = shop.party(*asha.id);
        // The copy a form would have opened with, before the sale below.
        const Party openedWith = asha;
        QCOMPARE(openedWith.balance, 0.0);

        // While the form is open, a credit sale of 700 moves the balance.
        shop.bill("INV-1", asha, 700, 0, day(3, 1));
        QCOMPARE(shop.party(*asha.id).balance, 700.0);

        // The draft comes from the stale copy with balance 0. Saving it must keep the ledger's
        // 700, the fields the form does not show, and the original creation time.
        PartyDraft edit = draftForParty(openedWith);
        QCOMPARE(edit.name, QStringLiteral("Asha"));
        edit.phone = "90000 22222";
        edit.type = "supplier";
        test::awaitTask(state.saveDraft(edit, openedWith));
        test::awaitTask(shop.app->settled());
        const Party saved = shop.party(*asha.id);
        QCOMPARE(saved.phone, QStringLiteral("90000 22222"));
        QCOMPARE(saved.type, QStringLiteral("supplier"));
        QCOMPARE(saved.stateCode, QStringLiteral("WB"));
        QCOMPARE(saved.email, QStringLiteral("asha@example.com"));
        QCOMPARE(saved.balance, 700.0);
        QCOMPARE(saved.createdAt, openedWith.createdAt);
        // Saving with an existing party updates it instead of adding a second one.
        QCOMPARE(shop.app->parties().size(), 1);
    }

    void settlementsMoveTheBalanceAndBadAmountsStoreNothing() {
        // Zero and positive balances default to money coming in; negative ones to money going out.
        QCOMPARE(settlementDirectionFor(250.5), QStringLiteral("in"));
        QCOMPARE(settlementDirectionFor(0), QStringLiteral("in"));
        QCOMPARE(settlementDirectionFor(-1250), QStringLiteral("out"));
        QCOMPARE(settlementAmountText(250.5), QStringLiteral("250.50"));
        // The amount text is the absolute value with two decimals; 1234567.125 rounds up to .13.
        QCOMPARE(settlementAmountText(-1250), QStringLiteral("1250.00"));
        QCOMPARE(settlementAmountText(1234567.125), QStringLiteral("1234567.13"));
        QCOMPARE(settlementMethods(), QStringList({"upi", "cash", "card", "bank"}));

        Shop shop;
        PartiesScreenState state(*shop.app);
        const Party asha = shop.addParty({.name = "Asha", .balance = 100});
        const Party ravi = shop.addParty({.name = "Ravi", .type = "supplier", .balance = -100});
        const auto balance = [&](const Party& p) { return shop.party(*p.id).balance; };

        // Text that is not a number, zero, a negative amount, empty text, NaN and infinity each
        // make settle return false.
        for (const QString& bad : {QStringLiteral("abc"), QStringLiteral("0"), QStringLiteral("-5"), QStringLiteral(""),
                                   QStringLiteral("nan"), QStringLiteral("inf")})
            QVERIFY2(!test::awaitTask(state.settle(asha, "in", "upi", bad)), qPrintable(bad));
        test::awaitTask(shop.app->settled());
        // None of the refused attempts touched the balance.
        QCOMPARE(balance(asha), 100.0);

        // 150 in from a customer who owes 100: past zero, the business now owes 50.
        QVERIFY(test::awaitTask(state.settle(asha, "in", "cash", " 150 ")));
        test::awaitTask(shop.app->settled());
        QCOMPARE(balance(asha), -50.0);
        // A default-constructed translator; a negative balance reads "To Pay" and is shown as its
        // absolute amount.
        const PartyBalanceLook look = partyBalanceLook(balance(asha), Translator());
        QCOMPARE(look.word, QStringLiteral("To Pay"));
        QCOMPARE(shop.app->formatMoney(std::abs(balance(asha))), QStringLiteral("₹50.00"));

        // 150 out to a supplier owed 100: past zero the other way.
        QVERIFY(test::awaitTask(state.settle(ravi, "out", "bank", "150")));
        test::awaitTask(shop.app->settled());
        // For a supplier, "out" raises the balance: -100 + 150 = 50.
        QCOMPARE(balance(ravi), 50.0);
        // "out" on a customer raises the balance; the pre-filled amount settles it exactly.
        QVERIFY(test::awaitTask(state.settle(asha, "out", "upi", "90")));
        test::awaitTask(shop.app->settled());
        // -50 + 90 = 40.
        QCOMPARE(balance(asha), 40.0);
        // The fresh stored party is passed, not the stale copy; settlementAmountText(40) gives
        // "40.00", which brings the balance to exactly zero.
        QVERIFY(test::awaitTask(state.settle(shop.party(*asha.id), "in", "upi", settlementAmountText(40))));
        test::awaitTask(shop.app->settled());
        QCOMPARE(balance(asha), 0.0);
    }

    void reminderHasTwoOrThreeLines() {
        Shop shop;
        PartiesScreenState state(*shop.app);
        const Party asha = shop.addParty({.name = "Asha", .company = "Asha Traders", .balance = 1250.5});
        BusinessProfile profile = shop.app->profile();
        profile.name = "Quillet Stores";
        // A UPI id of blanks counts as none, so the reminder has only two lines.
        profile.upiId = "   ";
        test::awaitTask(shop.app->saveProfile(profile));
        // The amount carries the currency sign and a thousands separator.
        QCOMPARE(state.reminderText(asha),
                 QStringLiteral("Hello Asha, friendly reminder from Quillet Stores: your pending invoice balance is "
                                "₹1,250.50.\nThank you!"));
        // Blanks around the UPI id are trimmed in the reminder's middle line.
        profile.upiId = " quillet@upi ";
        test::awaitTask(shop.app->saveProfile(profile));
        QCOMPARE(state.reminderText(asha).split('\n'),
                 QStringList({"Hello Asha, friendly reminder from Quillet Stores: your pending invoice balance is ₹1,250.50.",
                              "UPI ID: quillet@upi", "Thank you!"}));
        // English in every language.
        test::awaitTask(shop.app->setUiLanguage("bn"));
        QVERIFY(state.reminderText(asha).startsWith("Hello Asha"));
    }

    // Four documents: a fully paid sale and an estimate for the customer, a purchase for the
    // supplier, and a part-paid sale for the customer again.
    void statementListsEveryDocumentOfThePartyAndDeleteTakesThemOut() {
        Shop shop;
        PartiesScreenState state(*shop.app);
        const Party asha = shop.addParty({.name = "Asha"});
        const Party ravi = shop.addParty({.name = "Ravi", .type = "supplier"});
        shop.bill("INV-1", asha, 500, 500, day(3, 1));
        shop.bill("EST-2", asha, 300, 0, day(3, 2), "estimate");
        shop.bill("PUR-3", ravi, 900, 0, day(3, 3), "purchase");
        shop.bill("INV-4", asha, 800, 200, day(3, 4));

        QStringList numbers;
        for (const Invoice& inv : test::awaitTask(state.statement(*asha.id))) numbers << statementRowTitle(inv);
        // Newest first, estimates included, the supplier's purchase left out; each title is the
        // number with the upper-cased document type in brackets.
        QCOMPARE(numbers, QStringList({"INV-4 (SALE)", "EST-2 (ESTIMATE)", "INV-1 (SALE)"}));
        // The app state's invoice list also starts with the newest document, dated the fourth of
        // the month.
        QCOMPARE(statementRowDate(shop.app->invoices().first()), QStringLiteral("04 Mar 2025"));
        // 500 - 500 = 0 plus 800 - 200 = 600; the unpaid 300 estimate adds nothing.
        QCOMPARE(shop.party(*asha.id).balance, 600.0);

        // The documents stay, with the party's name, but no statement lists them any more.
        test::awaitTask(state.deleteParty(*asha.id));
        test::awaitTask(shop.app->settled());
        QVERIFY(!shop.named("Asha"));
        QCOMPARE(shop.app->invoices().size(), 4);
        for (const Invoice& inv : shop.app->invoices())
            if (inv.invoiceNumber != "PUR-3") {
                // The deleted party's documents lose their party id but keep the stored name.
                QVERIFY(!inv.partyId);
                QCOMPARE(inv.partyName, QStringLiteral("Asha"));
            }
        // A statement is read by party id, so the deleted id finds none; the supplier's one
        // purchase is untouched.
        QVERIFY(test::awaitTask(state.statement(*asha.id)).isEmpty());
        QCOMPARE(test::awaitTask(state.statement(*ravi.id)).size(), 1);
    }

    void statementOfABusyCustomerReadsPastTheLoadedNewest5000() {
        Shop shop;
        PartiesScreenState state(*shop.app);
        const Party regular = shop.addParty({.name = "Regular"});
        const Party walkIn = shop.addParty({.name = "Counter"});
        // 5200 older bills of the regular, then 5000 newer ones of someone else: the loaded
        // newest 5000 hold none of the regular's.
        auto seed = shop.app->worker().run([regular, walkIn](LedgerRepository& r) {
            r.inTransaction([&] {
                const QDateTime start(QDate(2023, 1, 1), QTime(9, 0));
                // Indexes below 5200 belong to the regular. Every bill is ten minutes after the
                // one before, so a higher index is newer. The regular pays 4 of each 10, the other
                // party pays in full.
                for (int i = 0; i < 10200; ++i) {
                    const bool mine = i < 5200;
                    r.insertInvoice(Shop::makeInvoice(QStringLiteral("B-%1").arg(i), mine ? regular : walkIn, 10,
                                                      mine ? 4 : 10, start.addSecs(qint64(i) * 600)));
                }
            });
        });
        // awaitTask takes a coroutine task, so the worker's QFuture is awaited inside one.
        test::awaitTask([](QFuture<void> f) -> QCoro::Task<> { co_await f; }(seed));
        // The rows were inserted past the app state, which sees them only after a reload.
        test::awaitTask(shop.app->reloadAll());
        int loadedOfRegular = 0;
        for (const Invoice& inv : shop.app->invoices()) loadedOfRegular += inv.partyId == regular.id;
        // With none of the regular's bills loaded, the statement below can only be complete if it
        // reads the ledger itself.
        QCOMPARE(loadedOfRegular, 0);

        const QList<Invoice> statement = test::awaitTask(state.statement(*regular.id));
        QCOMPARE(statement.size(), 5200);
        // Newest first: the last of the regular's bills is B-5199 and the oldest B-0.
        QCOMPARE(statement.first().invoiceNumber, QStringLiteral("B-5199"));
        QCOMPARE(statement.last().invoiceNumber, QStringLiteral("B-0"));
        // Each bill leaves 10 - 4 = 6 due, so 5200 bills give 31200.
        QCOMPARE(shop.party(*regular.id).balance, 5200 * 6.0);
    }
};

QTEST_MAIN(TestParties)
#include "test_parties.moc"
