/*
 * Tests r2 and computeLineTax. computeLineTax takes the interstate flag, regime, tax-inclusive
 * flag, quantity, rate, unit price and an optional discount. It returns a LineTaxSplit of taxable
 * value, tax, CGST, SGST, IGST and line total. A data table pins exact results for chosen lines. A
 * sweep over many prices and the usual GST rates checks that the two halves add up to the tax and
 * that CGST takes the odd cent.
 */
#include "app/core/rules/line_tax.h"

#include <QtTest>

using namespace quillet;

// Registers TaxRegime with Qt's metatype system so it can be a QTest data column.
Q_DECLARE_METATYPE(quillet::TaxRegime)

class TestLineTax : public QObject {
    Q_OBJECT

private slots:
    void roundToCents_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<double>("expected");
        // r2 rounds half away from zero to two decimals. 0.025 is not exact in binary, yet it must
        // still give 0.03; 1.004 gives 1.0.
        QTest::newRow("half up") << 0.025 << 0.03;
        QTest::newRow("half away from zero, negative") << -0.025 << -0.03;
        QTest::newRow("0.625") << 0.625 << 0.63;
        QTest::newRow("-0.625") << -0.625 << -0.63;
        QTest::newRow("below half") << 1.004 << 1.0;
        QTest::newRow("already cents") << 84.75 << 84.75;
        QTest::newRow("zero") << 0.0 << 0.0;
    }

    void roundToCents()
    {
        QFETCH(double, value);
        QFETCH(double, expected);
        QCOMPARE(r2(value), expected);
    }

    // Every figure must come out to the cent; the products and divisions are done in the order
    // that decides the last cent, so exact comparison of the doubles is intended.
    void lines_data()
    {
        QTest::addColumn<bool>("interstate");
        QTest::addColumn<TaxRegime>("regime");
        QTest::addColumn<bool>("inclusive");
        QTest::addColumn<double>("qty");
        QTest::addColumn<double>("rate");
        QTest::addColumn<double>("price");
        QTest::addColumn<double>("discount");
        QTest::addColumn<double>("taxable");
        QTest::addColumn<double>("tax");
        QTest::addColumn<double>("cgst");
        QTest::addColumn<double>("sgst");
        QTest::addColumn<double>("igst");
        QTest::addColumn<double>("total");

        const TaxRegime gst = TaxRegime::indiaGst;
        const TaxRegime vat = TaxRegime::globalVat;
        const TaxRegime none = TaxRegime::none;
        //                                   inter  regime incl   qty   rate   price   disc    taxable tax    cgst   sgst   igst   total
        QTest::newRow("exclusive same state") << false << gst << false << 2.0 << 18.0 << 100.0 << 0.0 << 200.0 << 36.0 << 18.0 << 18.0 << 0.0 << 236.0;
        QTest::newRow("exclusive interstate") << true << gst << false << 2.0 << 18.0 << 100.0 << 0.0 << 200.0 << 36.0 << 0.0 << 0.0 << 36.0 << 236.0;
        // 100 / 1.18 is 84.745…, so the taxable is 84.75 and the tax is 100 − 84.75 = 15.25. The
        // split is 7.63 and 7.62, with CGST taking the odd cent.
        QTest::newRow("inclusive 100 at 18") << false << gst << true << 1.0 << 18.0 << 100.0 << 0.0 << 84.75 << 15.25 << 7.63 << 7.62 << 0.0 << 100.0;
        QTest::newRow("inclusive 118 at 18") << false << gst << true << 1.0 << 18.0 << 118.0 << 0.0 << 100.0 << 18.0 << 9.0 << 9.0 << 0.0 << 118.0;
        QTest::newRow("inclusive 10 at 28") << false << gst << true << 1.0 << 28.0 << 10.0 << 0.0 << 7.81 << 2.19 << 1.1 << 1.09 << 0.0 << 10.0;
        QTest::newRow("inclusive interstate") << true << gst << true << 1.0 << 18.0 << 100.0 << 0.0 << 84.75 << 15.25 << 0.0 << 0.0 << 15.25 << 100.0;
        // 1.00 at 5% gives a tax of 0.05, split 0.03 and 0.02.
        QTest::newRow("odd cent 1.00 at 5") << false << gst << false << 1.0 << 5.0 << 1.0 << 0.0 << 1.0 << 0.05 << 0.03 << 0.02 << 0.0 << 1.05;
        QTest::newRow("odd cent 10.10 at 5") << false << gst << false << 1.0 << 5.0 << 10.10 << 0.0 << 10.10 << 0.51 << 0.26 << 0.25 << 0.0 << 10.61;
        // tax / 2 in doubles is 0.56499999…; CGST must still get the larger half.
        QTest::newRow("odd cent 1.13 at 5") << false << gst << false << 1.0 << 5.0 << 22.60 << 0.0 << 22.60 << 1.13 << 0.57 << 0.56 << 0.0 << 23.73;
        QTest::newRow("odd cent 2.01 inclusive") << false << gst << true << 1.0 << 5.0 << 42.21 << 0.0 << 40.2 << 2.01 << 1.01 << 1.0 << 0.0 << 42.21;
        // A discount of 80 on a 50 line clamps every figure to zero.
        QTest::newRow("discount above the line") << false << gst << false << 1.0 << 18.0 << 50.0 << 80.0 << 0.0 << 0.0 << 0.0 << 0.0 << 0.0 << 0.0;
        // 50 − 10 = 40 taxable, and 18% of that is 7.2.
        QTest::newRow("discount taken off") << false << gst << false << 1.0 << 18.0 << 50.0 << 10.0 << 40.0 << 7.2 << 3.6 << 3.6 << 0.0 << 47.2;
        QTest::newRow("discount equal to the line") << false << gst << true << 2.0 << 18.0 << 25.0 << 50.0 << 0.0 << 0.0 << 0.0 << 0.0 << 0.0 << 0.0;
        // A negative discount is treated as 0, not as a surcharge.
        QTest::newRow("negative discount is 0") << false << gst << false << 1.0 << 18.0 << 50.0 << -10.0 << 50.0 << 9.0 << 4.5 << 4.5 << 0.0 << 59.0;
        QTest::newRow("negative quantity is 0") << false << gst << false << -3.0 << 18.0 << 50.0 << 0.0 << 0.0 << 0.0 << 0.0 << 0.0 << 0.0 << 0.0;
        QTest::newRow("negative quantity with discount") << false << gst << false << -3.0 << 18.0 << 50.0 << 5.0 << 0.0 << 0.0 << 0.0 << 0.0 << 0.0 << 0.0;
        QTest::newRow("negative rate is 0") << false << gst << false << 1.0 << -5.0 << 50.0 << 0.0 << 50.0 << 0.0 << 0.0 << 0.0 << 0.0 << 50.0;
        QTest::newRow("regime none is rate 0") << false << none << false << 1.0 << 18.0 << 50.0 << 0.0 << 50.0 << 0.0 << 0.0 << 0.0 << 0.0 << 50.0;
        QTest::newRow("regime none inclusive keeps price") << false << none << true << 1.0 << 18.0 << 118.0 << 0.0 << 118.0 << 0.0 << 0.0 << 0.0 << 0.0 << 118.0;
        // 0.5 × 1.25 = 0.625, which rounds up to 0.63; 1.5 × 19.99 = 29.985 in the next row rounds
        // to 29.99.
        QTest::newRow("rate 0 rounds 0.625 up") << false << gst << false << 0.5 << 0.0 << 1.25 << 0.0 << 0.63 << 0.0 << 0.0 << 0.0 << 0.0 << 0.63;
        QTest::newRow("rate 0 rounds 29.985 up") << false << gst << false << 1.5 << 0.0 << 19.99 << 0.0 << 29.99 << 0.0 << 0.0 << 0.0 << 0.0 << 29.99;
        // 2 × 49 = 98, and 8.5% of that is 8.33 after rounding. VAT fills none of the three split
        // columns.
        QTest::newRow("vat exclusive") << false << vat << false << 2.0 << 8.5 << 49.0 << 0.0 << 98.0 << 8.33 << 0.0 << 0.0 << 0.0 << 106.33;
        QTest::newRow("vat inclusive") << false << vat << true << 1.0 << 8.5 << 18.5 << 0.0 << 17.05 << 1.45 << 0.0 << 0.0 << 0.0 << 18.5;
        QTest::newRow("vat ignores interstate") << true << vat << false << 2.0 << 8.5 << 49.0 << 0.0 << 98.0 << 8.33 << 0.0 << 0.0 << 0.0 << 106.33;
        // 0.75 × 33.33 = 24.9975, which rounds to 25.0, and 12% of that is 3.0.
        QTest::newRow("fractional quantity") << false << gst << false << 0.75 << 12.0 << 33.33 << 0.0 << 25.0 << 3.0 << 1.5 << 1.5 << 0.0 << 28.0;
        // 5% of 0.09 is 0.0045, which rounds to 0, so there is nothing to split.
        QTest::newRow("tax rounds to zero, no split") << false << gst << false << 1.0 << 5.0 << 0.09 << 0.0 << 0.09 << 0.0 << 0.0 << 0.0 << 0.0 << 0.09;
    }

    void lines()
    {
        QFETCH(bool, interstate);
        QFETCH(TaxRegime, regime);
        QFETCH(bool, inclusive);
        QFETCH(double, qty);
        QFETCH(double, rate);
        QFETCH(double, price);
        QFETCH(double, discount);

        // The discount is passed explicitly here; in gstSplitAddsUp it is left out.
        const LineTaxSplit s = computeLineTax(interstate, regime, inclusive, qty, rate, price, discount);
        QTEST(s.taxableValue, "taxable");
        QTEST(s.taxAmount, "tax");
        QTEST(s.cgst, "cgst");
        QTEST(s.sgst, "sgst");
        QTEST(s.igst, "igst");
        QTEST(s.lineTotal, "total");
    }

    // Under India GST the split always adds back up to the tax to the cent, odd cents included,
    // and CGST never takes the smaller half.
    void gstSplitAddsUp()
    {
        // Prices run from 0.01 to 199.99 in 7-cent steps, at each GST rate, both exclusive and
        // inclusive.
        for (int cents = 1; cents <= 20000; cents += 7) {
            const double price = cents / 100.0;
            for (double rate : {5.0, 12.0, 18.0, 28.0}) {
                for (bool inclusive : {false, true}) {
                    const LineTaxSplit s = computeLineTax(false, TaxRegime::indiaGst, inclusive, 1.0, rate, price);
                    // The halves are compared after r2, because adding two rounded doubles need
                    // not give the rounded tax exactly.
                    QCOMPARE(r2(s.cgst + s.sgst), s.taxAmount);
                    QVERIFY(s.cgst >= s.sgst);
                    // The halves differ by at most one cent; the extra 0.0000001 allows for binary
                    // error in the subtraction.
                    QVERIFY(s.cgst - s.sgst <= 0.0100001);
                    QCOMPARE(r2(s.taxableValue + s.taxAmount), s.lineTotal);
                }
            }
        }
    }
};

QTEST_GUILESS_MAIN(TestLineTax)
#include "test_line_tax.moc"
