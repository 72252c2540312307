/*
 * Checks how text typed into a number field becomes a number. parseTypedNumber returns the value,
 * or the caller's fallback when the text is refused. readTypedNumber reports the kind: a number,
 * unreadable text, or a number beyond the accepted bound of ±1e9. Accepted text is trimmed, uses a
 * point for decimals and may carry an exponent. Commas, inner blanks, trailing letters, NaN and
 * the infinities are refused. The second table also checks that both functions give the same value
 * whenever a number is read.
 */
#include "app/core/rules/number_input.h"

#include <QtTest>

#include <cmath>

using namespace quillet;

class TestNumberInput : public QObject {
    Q_OBJECT

private slots:
    void typedNumbers_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("expected");
        // The fallback is 7 throughout, so a 7 below means the text was refused.
        QTest::newRow("plain") << "12" << 12.0;
        QTest::newRow("decimal point") << "18.50" << 18.5;
        QTest::newRow("trimmed") << "  2.5 \t" << 2.5;
        QTest::newRow("negative") << "-3" << -3.0;
        QTest::newRow("leading point") << ".5" << 0.5;
        QTest::newRow("trailing point") << "5." << 5.0;
        QTest::newRow("zero") << "0" << 0.0;
        // "-0" reads as zero with no sign; the signbit check in typedNumbers enforces this for
        // every row.
        QTest::newRow("minus zero") << "-0" << 0.0;
        QTest::newRow("empty") << "" << 7.0;
        QTest::newRow("blank") << "   " << 7.0;
        QTest::newRow("letters") << "abc" << 7.0;
        QTest::newRow("trailing junk") << "12kg" << 7.0;
        QTest::newRow("decimal comma") << "12,5" << 7.0;
        QTest::newRow("grouping comma") << "1,234.5" << 7.0;
        QTest::newRow("nan") << "nan" << 7.0;
        QTest::newRow("NaN") << "NaN" << 7.0;
        QTest::newRow("inf") << "inf" << 7.0;
        QTest::newRow("minus infinity") << "-infinity" << 7.0;
        // 1e400 overflows a double and 1e307 lies far above the bound, so both fall back to 7 like
        // unreadable text does.
        QTest::newRow("overflow") << "1e400" << 7.0;
        QTest::newRow("inner blank") << "1 000" << 7.0;
        QTest::newRow("exponent") << "1e5" << 100000.0;
        QTest::newRow("at the bound") << "1000000000" << 1e9;
        QTest::newRow("negative at the bound") << "-1e9" << -1e9;
        QTest::newRow("above the bound") << "1000000000.01" << 7.0;
        QTest::newRow("1e10") << "1e10" << 7.0;
        QTest::newRow("1e307") << "1e307" << 7.0;
        QTest::newRow("minus 1e307") << "-1e307" << 7.0;
    }

    void typedNumbers()
    {
        QFETCH(QString, text);
        QFETCH(double, expected);
        const double read = parseTypedNumber(text, 7.0);
        QCOMPARE(read, expected);
        // signbit is set only on negative values and negative zero. So a set sign bit is allowed
        // only when the result is below zero, which rules out a returned -0.0.
        QVERIFY(!std::signbit(read) || read < 0);
    }

    // A text with no number in it and a number too large to take are told apart: the first takes
    // the form's default, the second is refused as too large.
    void unreadableAndOutOfRangeApart_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("kind");
        const int number = int(TypedNumber::Kind::number);
        const int unreadable = int(TypedNumber::Kind::unreadable);
        const int outOfRange = int(TypedNumber::Kind::outOfRange);
        QTest::newRow("empty") << "" << unreadable;
        QTest::newRow("letters") << "abc" << unreadable;
        QTest::newRow("trailing junk") << "12kg" << unreadable;
        // Without the commas these digits would be 1000000001, just above the bound. With the
        // commas the text counts as unreadable, not as too large.
        QTest::newRow("grouping comma") << "1,000,000,001" << unreadable;
        QTest::newRow("nan") << "nan" << unreadable;
        QTest::newRow("inf") << "inf" << unreadable;
        QTest::newRow("minus infinity") << "-infinity" << unreadable;
        QTest::newRow("at the bound") << "1000000000" << number;
        // 1e-400 underflows to zero rather than being refused, so it still counts as a number.
        QTest::newRow("below the smallest double") << "1e-400" << number;
        QTest::newRow("just above the bound") << "1000000001" << outOfRange;
        QTest::newRow("1e15") << "1e15" << outOfRange;
        QTest::newRow("minus 1e10") << " -1e10 " << outOfRange;
        QTest::newRow("overflow") << "1e400" << outOfRange;
        // Four hundred nines are well-formed digits, so they are too large rather than unreadable.
        QTest::newRow("long digits") << QString(400, QLatin1Char('9')) << outOfRange;
    }

    void unreadableAndOutOfRangeApart()
    {
        QFETCH(QString, text);
        QFETCH(int, kind);
        const TypedNumber read = readTypedNumber(text);
        QCOMPARE(int(read.kind), kind);
        // Only rows read as a number compare values. For them parseTypedNumber must return that
        // same value and not the fallback 7.
        if (read.isNumber()) QCOMPARE(read.value, parseTypedNumber(text, 7.0));
    }
};

QTEST_GUILESS_MAIN(TestNumberInput)
#include "test_number_input.moc"
