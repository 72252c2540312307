/*
 * Tests computeCartTotals, which turns a list of CartLine into one InvoiceLine per cart line plus
 * bill-wide sums. Judged by the tests, the arguments after the cart are: GST on, interstate, the
 * tax regime, and an optional CartItemLookup. The tests also cover cartLineForItem and
 * cartLineFromStored, which convert between a catalogue Item, a cart line and a stored line, and
 * which must round-trip. Other cases cover the CGST and SGST split against IGST, GST switched off,
 * unsplit VAT, entered values stored while the arithmetic clamps, item id resolution, and sums
 * added without rounding again.
 */
#include "app/core/rules/cart_totals.h"

#include <QtTest>

using namespace quillet;

namespace {

// Builds an Item with only id and name set; every other field keeps its default.
Item catalogueItem(qint64 id, const QString &name)
{
    Item item;
    item.id = id;
    item.name = name;
    return item;
}

// Builds a cart line directly, without an item; inclusive and discount default to exclusive and
// none.
CartLine line(const QString &name, double qty, double price, double rate, bool inclusive = false,
              double discount = 0)
{
    CartLine l;
    l.name = name;
    l.qty = qty;
    l.unitPrice = price;
    l.taxRate = rate;
    l.taxInclusive = inclusive;
    l.discount = discount;
    return l;
}

}  // namespace

class TestCartTotals : public QObject {
    Q_OBJECT

private slots:
    // An edited bill comes back as the cart it was saved from: every field the cart keeps goes
    // into the stored line and back.
    void aStoredLineComesBackAsTheCartLineItWasSavedFrom()
    {
        Item soap = catalogueItem(7, QStringLiteral("Soap"));
        soap.hsnSac = QStringLiteral("3401");
        soap.unit = QStringLiteral("box");
        soap.salePrice = 42.5;
        soap.taxRate = 18;
        soap.taxInclusive = true;
        // The final true becomes cart.scanned: the test sets back.scanned to true before the
        // equality check.
        CartLine cart = cartLineForItem(soap, 3, true);
        cart.discount = 7.25;
        const CartTotals totals = computeCartTotals({cart}, true, false, TaxRegime::indiaGst, {});
        QCOMPARE(totals.lines.size(), 1);
        const InvoiceLine& stored = totals.lines.first();
        QCOMPARE(stored.itemId, std::optional<qint64>(7));
        // With one line, its total is the whole bill.
        QCOMPARE(stored.lineTotal, totals.grandTotal);
        CartLine back = cartLineFromStored(stored, soap);
        QVERIFY(!back.scanned);  // an edit is typed, not scanned
        back.scanned = true;
        QCOMPARE(back, cart);
    }

    void emptyCart()
    {
        // An empty cart gives a default CartTotals, with every sum at zero.
        const CartTotals t = computeCartTotals({}, true, false, TaxRegime::indiaGst, {});
        QCOMPARE(t, CartTotals{});
        QVERIFY(t.lines.isEmpty());
    }

    void twoLinesSameState()
    {
        // Tea is 2 × 100 exclusive at 18%: taxable 200, tax 36, total 236. Cake is 118 inclusive:
        // taxable 100, tax 18. The subtotal is the taxables, 300. The 54 of tax is split evenly,
        // 27 CGST and 27 SGST, and the grand total is 354.
        const QList<CartLine> cart{line("Tea", 2, 100.0, 18), line("Cake", 1, 118.0, 18, true)};
        const CartTotals t = computeCartTotals(cart, true, false, TaxRegime::indiaGst, {});
        QCOMPARE(t.subtotal, 300.0);
        QCOMPARE(t.cgstTotal, 27.0);
        QCOMPARE(t.sgstTotal, 27.0);
        QCOMPARE(t.igstTotal, 0.0);
        QCOMPARE(t.grandTotal, 354.0);
        QCOMPARE(t.discountTotal, 0.0);
        QCOMPARE(t.lines.size(), 2);
        QCOMPARE(t.lines[0].itemName, QStringLiteral("Tea"));
        QCOMPARE(t.lines[0].taxAmount, 36.0);
        QCOMPARE(t.lines[0].lineTotal, 236.0);
        QCOMPARE(t.lines[1].itemName, QStringLiteral("Cake"));
        QCOMPARE(t.lines[1].taxAmount, 18.0);
        QCOMPARE(t.lines[1].lineTotal, 118.0);
        double taxTotal = 0;
        for (const InvoiceLine &l : t.lines)
            taxTotal += l.taxAmount;
        QCOMPARE(taxTotal, 54.0);
    }

    void interstateGoesToIgst()
    {
        const QList<CartLine> cart{line("Tea", 2, 100.0, 18), line("Cake", 1, 118.0, 18, true)};
        // The interstate flag moves all 54 of tax to IGST and leaves the grand total unchanged.
        const CartTotals t = computeCartTotals(cart, true, true, TaxRegime::indiaGst, {});
        QCOMPARE(t.cgstTotal, 0.0);
        QCOMPARE(t.sgstTotal, 0.0);
        QCOMPARE(t.igstTotal, 54.0);
        QCOMPARE(t.grandTotal, 354.0);
    }

    // With GST switched off the line is taken at its full price and stored at rate 0, even
    // under India GST and for a tax-inclusive price.
    void gstOffTakesNoTax()
    {
        const QList<CartLine> cart{line("Cake", 1, 118.0, 18, true)};
        const CartTotals t = computeCartTotals(cart, false, false, TaxRegime::indiaGst, {});
        QCOMPARE(t.subtotal, 118.0);
        QCOMPARE(t.grandTotal, 118.0);
        QCOMPARE(t.cgstTotal + t.sgstTotal + t.igstTotal, 0.0);
        const InvoiceLine &stored = t.lines.at(0);
        QCOMPARE(stored.taxRate, 0.0);
        QCOMPARE(stored.taxAmount, 0.0);
        QCOMPARE(stored.lineTotal, 118.0);
        QVERIFY(stored.taxInclusive);
    }

    void vatKeepsTaxUnsplit()
    {
        // Under VAT the interstate flag is ignored. Box has taxable 98 and 8.5% tax of 8.33. Tin
        // is 18.5 inclusive: taxable 17.05 and tax 1.45.
        const QList<CartLine> cart{line("Box", 2, 49.0, 8.5), line("Tin", 1, 18.5, 8.5, true)};
        const CartTotals t = computeCartTotals(cart, true, true, TaxRegime::globalVat, {});
        QCOMPARE(t.subtotal, 98.0 + 17.05);
        QCOMPARE(t.grandTotal, 106.33 + 18.5);
        QCOMPARE(t.cgstTotal + t.sgstTotal + t.igstTotal, 0.0);
        QCOMPARE(t.lines[0].taxAmount, 8.33);
        QCOMPARE(t.lines[1].taxAmount, 1.45);
    }

    // What was entered is stored as entered; only the arithmetic clamps.
    void storesEnteredValuesUnchanged()
    {
        CartLine big = line("Bag", 1, 50.0, 18, false, 80.0);
        big.hsnSac = QStringLiteral("4202");
        big.unit = QStringLiteral("box");
        // Bag's discount of 80 exceeds its 50 line, so its total clamps to 0 while discountAmount
        // keeps 80. Back's quantity of -2 gives 0, and Odd's rate of -5 is taxed as 0.
        // discountTotal sums the entered 80, and the subtotal is only Odd's 50.
        const QList<CartLine> cart{big, line("Back", -2, 50.0, 18), line("Odd", 1, 50.0, -5)};
        const CartTotals t = computeCartTotals(cart, true, false, TaxRegime::indiaGst, {});

        const InvoiceLine &bag = t.lines[0];
        QCOMPARE(bag.discountAmount, 80.0);
        QCOMPARE(bag.lineTotal, 0.0);
        QCOMPARE(bag.taxAmount, 0.0);
        QCOMPARE(bag.hsnSac, QStringLiteral("4202"));
        QCOMPARE(bag.unit, QStringLiteral("box"));
        QCOMPARE(bag.unitPrice, 50.0);
        QCOMPARE(bag.taxRate, 18.0);
        QVERIFY(!bag.id && !bag.invoiceId);

        QCOMPARE(t.lines[1].qty, -2.0);
        QCOMPARE(t.lines[1].lineTotal, 0.0);
        QCOMPARE(t.lines[2].taxRate, -5.0);
        QCOMPARE(t.lines[2].taxAmount, 0.0);
        QCOMPARE(t.lines[2].lineTotal, 50.0);

        QCOMPARE(t.discountTotal, 80.0);
        QCOMPARE(t.subtotal, 50.0);
        QCOMPARE(t.grandTotal, 50.0);
    }

    void itemIdsFromLineOrLookup()
    {
        CartLine fromCatalogue = line("Tea", 1, 10.0, 5);
        fromCatalogue.item = catalogueItem(7, "Tea");
        // Tea carries its own item with id 7, although the lookup would answer 99 for Tea; the
        // stored 7 shows that the carried item wins.
        const QList<CartLine> cart{fromCatalogue, line("Sugar", 1, 40.0, 5), line("Loose", 1, 5.0, 0)};

        QStringList asked;
        const CartItemLookup lookup = [&asked](const CartLine &l) -> std::optional<Item> {
            asked << l.name;
            if (l.name == QLatin1String("Sugar") || l.name == QLatin1String("Tea"))
                return catalogueItem(l.name == QLatin1String("Sugar") ? 9 : 99, l.name);
            return std::nullopt;
        };
        const CartTotals t = computeCartTotals(cart, true, false, TaxRegime::indiaGst, lookup);
        QCOMPARE(t.lines[0].itemId, std::optional<qint64>(7));
        QCOMPARE(t.lines[1].itemId, std::optional<qint64>(9));
        QCOMPARE(t.lines[2].itemId, std::optional<qint64>());
        // Lines that carry their item are not looked up, and the cart keeps its lines as they were.
        QCOMPARE(asked, QStringList({"Sugar", "Loose"}));
        QVERIFY(!cart[1].item);

        // Without a lookup, only the line that carries its item gets an id.
        const CartTotals noLookup = computeCartTotals(cart, true, false, TaxRegime::indiaGst, {});
        QCOMPARE(noLookup.lines[0].itemId, std::optional<qint64>(7));
        QCOMPARE(noLookup.lines[1].itemId, std::optional<qint64>());
    }

    // The bill sums the rounded lines by plain addition and is not rounded again.
    void sumsAreNotRoundedAgain()
    {
        // In doubles, 0.1 + 0.1 + 0.1 is not 0.3, so the exact equality shows that the lines were
        // only added.
        const QList<CartLine> cart{line("A", 1, 0.1, 0), line("B", 1, 0.1, 0), line("C", 1, 0.1, 0)};
        const CartTotals t = computeCartTotals(cart, true, false, TaxRegime::indiaGst, {});
        QCOMPARE(t.grandTotal, 0.1 + 0.1 + 0.1);
        QVERIFY(t.grandTotal != 0.3);
        QCOMPARE(t.subtotal, 0.1 + 0.1 + 0.1);
    }
};

QTEST_GUILESS_MAIN(TestCartTotals)
#include "test_cart_totals.moc"
