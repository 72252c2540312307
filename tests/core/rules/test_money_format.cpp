/*
 * Table-driven checks of the money text shown on screen and printed on paper. formatMoneyFor
 * writes an amount with a country's digit grouping after a currency symbol, and puts the minus
 * sign before the symbol. moneyNumberFormat gives the grouping for a locale name.
 * formatFixedDecimals writes a plain figure with a chosen number of decimals. Each _data slot
 * lists rows of inputs with the expected text, and the slot of the same name fetches one row and
 * compares the result. A round-trip slot ties the written cents to the value r2 returns.
 */
#include "app/core/rules/fixed_decimals.h"
#include "app/core/rules/line_tax.h"
#include "app/core/rules/money_format.h"

#include <QtTest>

#include <cmath>
#include <limits>

using namespace quillet;

class TestMoneyFormat : public QObject {
    Q_OBJECT

private slots:
    // Country codes match whatever their case, so "in" groups like "IN". GB, AE and an empty code
    // group in threes, as US does. The symbol is copied as given, trailing blank included, and an
    // empty symbol leaves only the figure.
    void moneyText_data()
    {
        QTest::addColumn<QString>("country");
        QTest::addColumn<QString>("symbol");
        QTest::addColumn<double>("amount");
        QTest::addColumn<QString>("expected");

        const QString rupee = QStringLiteral("₹");
        QTest::newRow("india lakhs") << "IN" << rupee << 1234567.5 << QStringLiteral("₹12,34,567.50");
        QTest::newRow("india one lakh") << "IN" << rupee << 100000.0 << QStringLiteral("₹1,00,000.00");
        QTest::newRow("india crore") << "IN" << rupee << 123456789.0 << QStringLiteral("₹12,34,56,789.00");
        QTest::newRow("india below thousand") << "IN" << rupee << 999.99 << QStringLiteral("₹999.99");
        QTest::newRow("lower-case in") << "in" << rupee << 100000.0 << QStringLiteral("₹1,00,000.00");
        QTest::newRow("negative") << "IN" << rupee << -5.0 << QStringLiteral("-₹5.00");
        QTest::newRow("negative grouped") << "IN" << rupee << -1234567.5 << QStringLiteral("-₹12,34,567.50");
        QTest::newRow("zero") << "IN" << rupee << 0.0 << QStringLiteral("₹0.00");
        QTest::newRow("negative zero") << "IN" << rupee << -0.0 << QStringLiteral("₹0.00");
        // The sign is kept even though the cents round to zero. Here -0.004 gives -₹0.00, while
        // -0.0 gives no sign at all. formatFixedDecimals, further down, drops the sign in the same
        // case.
        QTest::newRow("sign before rounding") << "IN" << rupee << -0.004 << QStringLiteral("-₹0.00");
        QTest::newRow("us grouping") << "US" << "$" << 1234567.5 << QStringLiteral("$1,234,567.50");
        QTest::newRow("other country groups in threes") << "GB" << QStringLiteral("£") << 100000.0
                                                        << QStringLiteral("£100,000.00");
        QTest::newRow("empty country") << "" << "$" << 1000.0 << QStringLiteral("$1,000.00");
        QTest::newRow("symbol kept with its blank") << "AE" << "AED " << 1234.0 << QStringLiteral("AED 1,234.00");
        QTest::newRow("empty symbol") << "US" << "" << 12.0 << QStringLiteral("12.00");
        // Halves go away from zero, on the figure × 100 as the line rounding does.
        QTest::newRow("half cent up") << "US" << "$" << 0.125 << QStringLiteral("$0.13");
        QTest::newRow("negative half cent") << "US" << "$" << -0.125 << QStringLiteral("-$0.13");
        QTest::newRow("half cent 0.625") << "US" << "$" << 0.625 << QStringLiteral("$0.63");
        // 99999.996 × 100 = 9999999.6, which rounds to 10000000 cents. Grouping is therefore
        // worked out on the rounded figure, and the text gains a group: ₹1,00,000.00.
        QTest::newRow("rounds into next thousand") << "IN" << rupee << 99999.996 << QStringLiteral("₹1,00,000.00");
        QTest::newRow("tiny positive") << "US" << "$" << 0.004 << QStringLiteral("$0.00");
    }

    void moneyText()
    {
        QFETCH(QString, country);
        QFETCH(QString, symbol);
        QFETCH(double, amount);
        QFETCH(QString, expected);
        QCOMPARE(formatMoneyFor(country, symbol, amount), expected);
    }

    // A figure already rounded to cents is written with exactly those cents, so a line total
    // on screen or on paper never differs from the stored one.
    void roundedFiguresWriteBackUnchanged()
    {
        // Many of these half-cent values are not exact as doubles. The check is that writing the
        // raw value and writing r2's value give the same text.
        for (double v : {1.005, 2.675, 1.255, 10.605, 29.985, 0.515, 1234567.885, 84.745}) {
            const double cents = r2(v);
            const QString text = formatMoneyFor(QStringLiteral("US"), QStringLiteral("$"), v);
            QCOMPARE(formatMoneyFor(QStringLiteral("US"), QStringLiteral("$"), cents), text);
            // mid(1) drops the one-character $ and removing the commas leaves a plain figure. Read
            // back, that figure must equal the stored value exactly, not just nearly.
            QCOMPARE(text.mid(1).remove(QLatin1Char(',')).toDouble(), cents);
        }
    }

    void numberFormatOfLocaleName()
    {
        // The locale name alone picks the grouping. en_IN groups the last three digits and then
        // pairs, en_US groups in threes, and both use a point for decimals.
        QCOMPARE(moneyNumberFormat(QStringLiteral("en_IN")).toString(qint64(1234567)), QStringLiteral("12,34,567"));
        QCOMPARE(moneyNumberFormat(QStringLiteral("en_US")).toString(qint64(1234567)), QStringLiteral("1,234,567"));
        QCOMPARE(moneyNumberFormat(QStringLiteral("en_US")).decimalPoint(), QStringLiteral("."));
        QCOMPARE(moneyNumberFormat(QStringLiteral("en_IN")).decimalPoint(), QStringLiteral("."));
    }

    void veryLargeAmountsKeepGrouping()
    {
        // In cents this amount is 1e19, more than a qint64 holds (about 9.2e18). The text must
        // still come out fully grouped with two decimals.
        QCOMPARE(formatMoneyFor(QStringLiteral("US"), QStringLiteral("$"), 1e17),
                 QStringLiteral("$100,000,000,000,000,000.00"));
    }

    // Unlike money text, fixed decimals carry no grouping and no symbol. Halves round away from
    // zero whatever the decimal count. A result that rounds to zero loses its sign, and NaN and
    // the infinities are spelled out.
    void fixedDecimals_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<QString>("expected");
        QTest::newRow("grand total") << 236.0 << 2 << "236.00";
        QTest::newRow("no grouping") << 1234567.5 << 2 << "1234567.50";
        QTest::newRow("half up") << 0.625 << 2 << "0.63";
        QTest::newRow("negative") << -1250.5 << 2 << "-1250.50";
        QTest::newRow("negative half") << -2.5 << 0 << "-3";
        QTest::newRow("whole half") << 2.5 << 0 << "3";
        // 8.25 is exact in binary and is 82.5 tenths, a true half, so it goes up to 8.3.
        QTest::newRow("one decimal") << 8.25 << 1 << "8.3";
        QTest::newRow("rounds to zero drops sign") << -0.004 << 2 << "0.00";
        QTest::newRow("negative zero") << -0.0 << 2 << "0.00";
        QTest::newRow("nan") << std::numeric_limits<double>::quiet_NaN() << 2 << "NaN";
        QTest::newRow("infinity") << std::numeric_limits<double>::infinity() << 2 << "Infinity";
        QTest::newRow("minus infinity") << -std::numeric_limits<double>::infinity() << 2 << "-Infinity";
    }

    void fixedDecimals()
    {
        QFETCH(double, value);
        QFETCH(int, decimals);
        QFETCH(QString, expected);
        QCOMPARE(formatFixedDecimals(value, decimals), expected);
    }
};

// Runs the slots without a GUI application object. The moc include supplies the Q_OBJECT code for
// a class declared in a .cpp file.
QTEST_GUILESS_MAIN(TestMoneyFormat)
#include "test_money_format.moc"
