// The dashboard's analysis cards on their own: the chart arithmetic (compact amounts, bar
// scaling, payment shares), the method colours, and the cards given data directly, including the
// empty series that the app state holds before its first reload.

#include "app/backoffice/dashboard/dashboard_chart_math.h"
#include "app/backoffice/dashboard/cards/dashboard_payment_split_card.h"
#include "app/backoffice/dashboard/cards/dashboard_revenue_trend_card.h"
#include "app/backoffice/dashboard/cards/dashboard_top_products_card.h"
#include "app/core/shell/app_fonts.h"
#include "app/core/shell/elided_label.h"
#include "app/core/shell/theme.h"

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QtTest>

using namespace quillet;

namespace {

// Formats with two fixed decimals and no digit grouping, so 28 gives "₹28.00" and 1250 gives
// "₹1250.00". The cards take it as their money formatter.
QString rupees(double v) { return QStringLiteral("₹%1").arg(v, 0, 'f', 2); }

// Labels the points "P0", "P1", … in input order. So points({10, 0, 0, 0}) yields four points, the
// first worth 10.
QList<TrendPoint> points(const QList<double>& values) {
    QList<TrendPoint> series;
    for (int i = 0; i < values.size(); ++i) series.append({QStringLiteral("P%1").arg(i), values[i]});
    return series;
}

}  // namespace

class TestDashboardCards : public QObject {
    Q_OBJECT

private slots:
    // Runs before any card is built, so every card below measures and paints with the app's fonts
    // and the light theme.
    void initTestCase() {
        registerAppFonts();
        applyTheme(*qApp, lightTheme());
    }

    // Only a ".00" tail goes: "₹1,250.50" and "$0.10" keep both digits. The lakh grouping in
    // "₹12,34,567" passes through untouched.
    void compactMoneyDropsOnlyZeroCents_data() {
        QTest::addColumn<QString>("money");
        QTest::addColumn<QString>("compact");
        QTest::newRow("whole") << "₹1,250.00" << "₹1,250";
        QTest::newRow("cents") << "₹1,250.50" << "₹1,250.50";
        QTest::newRow("lakh") << "₹12,34,567.00" << "₹12,34,567";
        QTest::newRow("ten cents") << "$0.10" << "$0.10";
    }
    void compactMoneyDropsOnlyZeroCents() {
        QFETCH(QString, money);
        QFETCH(QString, compact);
        QCOMPARE(dashboardchart::compactMoney(money), compact);
    }

    // With 100, 50 and 0, the largest is the scale: 100 gives 1 and 50 gives 0.5, while 0 is
    // raised to the 0.05 stub. A series topping out at 0.5 is scaled against 1, so 0.5 stays 0.5.
    // A value of -30, or 1 against 1000 (0.001), also becomes the 0.05 stub.
    void barScaling_data() {
        QTest::addColumn<QList<double>>("values");
        QTest::addColumn<QList<double>>("fractions");
        QTest::newRow("largest fills") << QList<double>{100, 50, 0} << QList<double>{1, 0.5, 0.05};
        QTest::newRow("below one scales against one") << QList<double>{0.5, 0.25} << QList<double>{0.5, 0.25};
        QTest::newRow("negative is a stub") << QList<double>{-30, 10} << QList<double>{0.05, 1};
        QTest::newRow("tiny share is a stub") << QList<double>{1000, 1} << QList<double>{1, 0.05};
    }
    void barScaling() {
        QFETCH(QList<double>, values);
        QFETCH(QList<double>, fractions);
        QList<TrendPoint> series;
        for (double v : values) series.append({QStringLiteral("x"), v});
        const double max = dashboardchart::seriesScaleMax(series);
        for (int i = 0; i < values.size(); ++i) QCOMPARE(dashboardchart::barFraction(values[i], max), fractions[i]);
        // An empty series still scales against 1, so barFraction never divides by zero before the
        // first reload.
        QCOMPARE(dashboardchart::seriesScaleMax({}), 1.0);
    }

    // Rounding is half away from zero: 1 and 7 of 8 are 12.5 and 87.5, giving 13 and 88 (summing
    // to 101). Three equal thirds give 33 each (summing to 99); nothing is redistributed. A zero
    // total gives 0 percent for each row, not a division by zero.
    void paymentShares_data() {
        QTest::addColumn<QList<double>>("totals");
        QTest::addColumn<QList<int>>("percents");
        QTest::newRow("one method") << QList<double>{450} << QList<int>{100};
        QTest::newRow("three equal") << QList<double>{1, 1, 1} << QList<int>{33, 33, 33};
        QTest::newRow("half away from zero") << QList<double>{1, 7} << QList<int>{13, 88};
        QTest::newRow("nothing received") << QList<double>{0, 0} << QList<int>{0, 0};
    }
    void paymentShares() {
        QFETCH(QList<double>, totals);
        QFETCH(QList<int>, percents);
        QList<PaymentSplitRow> rows;
        for (double t : totals) rows.append({QStringLiteral("cash"), t});
        const auto shares = dashboardchart::paymentShares(rows);
        double sum = 0;
        for (double t : totals) sum += t;
        for (int i = 0; i < totals.size(); ++i) {
            QCOMPARE(shares[i].percent, percents[i]);
            // The share stays the exact fraction, not the rounded percent; when nothing was
            // received it is 0.
            QCOMPARE(shares[i].share, sum > 0 ? totals[i] / sum : 0.0);
        }

        // The card shows the same, with the translated method and its colour.
        PaymentSplitCard card;
        // The money lambda gives "$450" for 450. The method lambda stands in for translation,
        // turning "cash" into "CASH".
        card.setData(QStringLiteral("Split"), rows, [](double v) { return QStringLiteral("$%1").arg(v); },
                     [](const QString& m) { return m.toUpper(); });
        // One block per row, even when its total is zero: the "nothing received" case still has
        // two blocks.
        QCOMPARE(card.blocks().size(), rows.size());
        // For the single method this reads "$450 (100%)": the formatted total, then the rounded
        // percent.
        QCOMPARE(card.blocks()[0]->figureText(),
                 QStringLiteral("$%1 (%2%)").arg(totals[0]).arg(percents[0]));
        QCOMPARE(card.blocks()[0]->label(), QStringLiteral("CASH"));
    }

    void methodColours() {
        QCOMPARE(paymentMethodColour(QStringLiteral("upi")), colors::green);
        QCOMPARE(paymentMethodColour(QStringLiteral("cash")), colors::blue);
        // Card takes a literal colour here rather than a named theme colour.
        QCOMPARE(paymentMethodColour(QStringLiteral("card")), QColor(0xD9, 0x8A, 0x0B));
        QCOMPARE(paymentMethodColour(QStringLiteral("bank")), colors::navy);
    }


    // Before the first reload every series is empty: the card draws no column and totals zero.
    void revenueTrendWithEmptyAndOddData() {
        RevenueTrendCard card;
        card.resize(520, 300);
        card.setData(QStringLiteral("Revenue"), QStringLiteral("W"), QStringLiteral("M"), QStringLiteral("Y"), {}, {},
                     {}, rupees);
        auto* trendTotal = card.findChild<QLabel*>(QStringLiteral("trendTotal"));
        // With no points the total is rupees(0), and no point is under any column (-1) or has a
        // tooltip.
        QCOMPARE(trendTotal->text(), QStringLiteral("₹0.00"));
        auto* trendChart = card.findChild<RevenueTrendChart*>(QStringLiteral("trendChart"));
        QCOMPARE(trendChart->columnAt(QPoint(10, 10)), -1);
        QVERIFY(trendChart->toolTipAt(QPoint(10, 10)).isEmpty());
        // An empty chart must still paint without producing a null picture.
        QVERIFY(!card.grab().isNull());

        // A range value other than month or year shows the week, and its chip.
        card.setData(QStringLiteral("Revenue"), QStringLiteral("W"), QStringLiteral("M"), QStringLiteral("Y"),
                     points({1, 2, 3, 4, 5, 6, 7}), points({10, 0, 0, 0}), points(QList<double>(12, 0.5)), rupees);
        // "decade" is neither month nor year, so the week series (seven points) is shown. Its
        // total is 1+2+…+7 = 28, hence "₹28.00".
        card.setRange(QStringLiteral("decade"));
        QCOMPARE(card.selectedSeries().size(), 7);
        QCOMPARE(card.findChild<ElidedLabel*>(QStringLiteral("cardTitle"))->fullText(), QStringLiteral("Revenue • W"));
        QVERIFY(card.chip(QStringLiteral("week"))->isChecked());
        QCOMPARE(trendTotal->text(), QStringLiteral("₹28.00"));

        // A year whose largest month is 0.50 scales against 1: every bar at half height.
        card.setRange(dashboardchart::kRangeYear);
        // The chart needs a width before barRect can give geometry; 480 wide at the chart's fixed
        // height.
        trendChart->resize(480, RevenueTrendChart::kHeight);
        const QRectF bar = trendChart->barRect(0);
        // The same column with every month 0 gives the 0.05 stub, against which the 0.5 bar should
        // be ten times taller on the same baseline.
        const QRectF stub = [&] {
            card.setData(QStringLiteral("Revenue"), QStringLiteral("W"), QStringLiteral("M"), QStringLiteral("Y"), {},
                         {}, points(QList<double>(12, 0)), rupees);
            return trendChart->barRect(0);
        }();
        QCOMPARE(bar.bottom(), stub.bottom());
        QVERIFY(qAbs(bar.height() / stub.height() - 10.0) < 1e-9);  // 0.5 against the 0.05 stub
        // Year view columns are 16 wide, the same width the ledger test sees.
        QCOMPARE(bar.width(), 16.0);
    }

    void topProductsRowsAndEmpty() {
        TopProductsCard card;
        // No products: no rows, and the empty label shows in their place.
        card.setData(QStringLiteral("Top"), {}, rupees);
        QVERIFY(card.rows().isEmpty());
        auto* cardEmpty = card.findChild<QLabel*>(QStringLiteral("cardEmpty"));
        QVERIFY(cardEmpty->isVisibleTo(&card));
        card.setData(QStringLiteral("Top"),
                     {{QStringLiteral("Tea"), 12.6, 1250}, {QStringLiteral("tea"), 2, 40}, {QString(), 0.4, 0}}, rupees);
        QCOMPARE(card.rows().size(), 3);
        QVERIFY(!cardEmpty->isVisibleTo(&card));
        QCOMPARE(card.rows()[0]->rank(), 1);
        QCOMPARE(card.rows()[0]->quantityText(), QStringLiteral("13x  •  "));
        QCOMPARE(card.rows()[0]->revenueText(), QStringLiteral("₹1250.00"));
        QCOMPARE(card.rows()[1]->product().name, QStringLiteral("tea"));  // letter case makes another row
        QCOMPARE(card.rows()[2]->quantityText(), QStringLiteral("0x  •  "));
        // Fewer items later: the surplus rows go.
        card.setData(QStringLiteral("Top"), {{QStringLiteral("Tea"), 1, 10}}, rupees);
        QCOMPARE(card.rows().size(), 1);
    }
};

QTEST_MAIN(TestDashboardCards)
#include "test_dashboard_cards.moc"
