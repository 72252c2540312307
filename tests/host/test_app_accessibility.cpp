// The program through a screen reader's eyes (QAccessible), in the real shell and in the three
// languages: every widget that takes the keyboard focus on every page, on the first-run setup and
// in every dialog has a name (a field its caption, an icon-only button its tooltip), and every
// dashboard card is named by its title.

#include "app_program_fixture.h"

#include "app/backoffice/dashboard/cards/dashboard_kpi_card.h"
#include "app/backoffice/dashboard/cards/dashboard_payment_split_card.h"
#include "app/backoffice/dashboard/cards/dashboard_recent_invoices_card.h"
#include "app/backoffice/dashboard/cards/dashboard_revenue_trend_card.h"
#include "app/backoffice/dashboard/cards/dashboard_stock_watch_card.h"
#include "app/backoffice/dashboard/cards/dashboard_top_products_card.h"
#include "app/backoffice/dashboard/dashboard_screen.h"
#include "app/core/shell/app_fonts.h"
#include "app/core/shell/theme.h"
#include "app/documents/invoice_preview_window.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QtTest>

using namespace quillet;
using namespace quillet::apptest;

namespace {

bool takesTabFocus(const QWidget* w) {
    return w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus && !w->focusProxy();
}

QString accessibleName(QWidget* w) {
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(w);
    return a ? a->text(QAccessible::Name).trimmed() : QString();
}

QString describe(QWidget* w) {
    QStringList path;
    for (QWidget* p = w; p && path.size() < 4; p = p->parentWidget())
        path << QString::fromLatin1(p->metaObject()->className()) +
                    (p->objectName().isEmpty() ? QString() : QLatin1Char('#') + p->objectName());
    QString shown;
    if (auto* b = qobject_cast<QAbstractButton*>(w)) shown = b->text();
    return path.join(QStringLiteral(" < ")) + QStringLiteral(" [") + shown + QStringLiteral("|") + w->toolTip() +
           QStringLiteral("]");
}

// The focusable widgets and the buttons (also those inside a field) under `root` that a screen
// reader could not name.
QStringList unnamedUnder(QWidget* root) {
    QStringList missing;
    for (QWidget* w : root->findChildren<QWidget*>())
        if ((takesTabFocus(w) || (w->isVisible() && qobject_cast<QAbstractButton*>(w))) && accessibleName(w).isEmpty())
            missing << describe(w);
    return missing;
}

// Tab's way through `root`, from its first focusable widget round to it again, as the user
// presses the key.
QList<QWidget*> tabWay(QWidget* root) {
    QList<QWidget*> way;
    QWidget* first = nullptr;
    for (QWidget* w = root->nextInFocusChain(); w && w != root; w = w->nextInFocusChain())
        if (root->isAncestorOf(w) && takesTabFocus(w)) {
            first = w;
            break;
        }
    if (!first) return way;
    first->setFocus(Qt::TabFocusReason);
    for (int i = 0; i < 400 && QApplication::focusWidget(); ++i) {
        QWidget* now = QApplication::focusWidget();
        if (!root->isAncestorOf(now) || (!way.isEmpty() && now == way.first())) break;
        way << now;
        QTest::keyClick(now, Qt::Key_Tab);
    }
    return way;
}

// The places where Tab goes against the reading order (rows from the top, each row from the
// left): the next widget stands above the current one, or beside it to its left.
QStringList againstTheReadingOrder(const QList<QWidget*>& way, QWidget* window) {
    QStringList wrong;
    for (qsizetype i = 1; i < way.size(); ++i) {
        const QRect a(way[i - 1]->mapTo(window, QPoint(0, 0)), way[i - 1]->size());
        const QRect b(way[i]->mapTo(window, QPoint(0, 0)), way[i]->size());
        const bool sameRow = b.top() < a.bottom() - 4 && a.top() < b.bottom() - 4;
        const bool above = b.bottom() <= a.top() + 4;
        if (above || (sameRow && b.left() < a.left() - 4))
            wrong << describe(way[i - 1]) + QStringLiteral("  ->  ") + describe(way[i]);
    }
    return wrong;
}

}  // namespace

class TestAppAccessibility : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        registerAppFonts();
        applyTheme(*qApp, lightTheme());
    }

    void everyFocusableWidgetHasANameInEveryLanguage() {
        Program p({1360, 840});
        QStringList missing;
        for (const char* language : {"en", "bn", "hi"}) {
            test::awaitTask(p.state->setUiLanguage(QString::fromLatin1(language)));
            settle();
            const QString in = QStringLiteral(" (") + QLatin1String(language) + QStringLiteral(")");
            for (int page = 0; page <= kSettingsPage; ++page) {
                QWidget* shown = p.show<QWidget>(page);
                if (page == kBillPage) {
                    // The stock-in panel of mode "purchase" too.
                    auto* bill = qobject_cast<BillScreen*>(shown);
                    for (const QString& name : unnamedUnder(p.window.get())) missing << QStringLiteral("page 1 sale: ") + name + in;
                    QTest::mouseClick(bill->findChild<BillModeBar*>(QStringLiteral("billModeBar"))->segment(QStringLiteral("purchase")), Qt::LeftButton);
                    settle();
                    for (const QString& name : unnamedUnder(p.window.get())) missing << QStringLiteral("page 1 purchase: ") + name + in;
                    QTest::mouseClick(bill->findChild<BillModeBar*>(QStringLiteral("billModeBar"))->segment(QStringLiteral("sale")), Qt::LeftButton);
                    settle();
                    continue;
                }
                for (const QString& name : unnamedUnder(p.window.get()))
                    missing << QStringLiteral("page %1: ").arg(page) + name + in;
            }
            for (const DialogWay& way : dialogWays()) {
                way.open(p);
                QWidget* dialog = nullptr;
                QTRY_VERIFY((dialog = p.topDialog()) || (dialog = p.window->findChild<InvoicePreviewWindow*>()));
                settle();
                for (const QString& name : unnamedUnder(dialog))
                    missing << QString::fromLatin1(way.name) + QStringLiteral(": ") + name + in;
                const QPointer<QWidget> guard(dialog);
                p.tapBeside();
                QTRY_VERIFY(!guard || !guard->isVisible());
                settle();
            }
        }
        missing.removeDuplicates();
        for (const QString& m : std::as_const(missing)) qInfo("unnamed: %s", qPrintable(m));
        QVERIFY2(missing.isEmpty(), qPrintable(QStringLiteral("\n") + missing.join(QLatin1Char('\n'))));
    }

    // Tab follows the reading order on every page but the bill page (whose order the counter's
    // keyboard flow decides) and in every dialog, in a one-column window.
    void tabFollowsTheReadingOrder() {
        Program p({700, 700});
        QStringList wrong;
        for (int page : {kDashboardPage, kInvoicesPage, kInventoryPage, kPartiesPage, kReportsPage, kSettingsPage}) {
            QWidget* shown = p.show<QWidget>(page);
            for (const QString& w : againstTheReadingOrder(tabWay(shown), p.window.get()))
                wrong << QStringLiteral("page %1: ").arg(page) + w;
        }
        for (const DialogWay& way : dialogWays()) {
            way.open(p);
            QWidget* dialog = nullptr;
            QTRY_VERIFY((dialog = p.topDialog()) || (dialog = p.window->findChild<InvoicePreviewWindow*>()));
            settle();
            for (const QString& w : againstTheReadingOrder(tabWay(dialog), p.window.get()))
                wrong << QString::fromLatin1(way.name) + QStringLiteral(": ") + w;
            const QPointer<QWidget> guard(dialog);
            p.tapBeside();
            QTRY_VERIFY(!guard || !guard->isVisible());
            settle();
        }
        for (const QString& w : std::as_const(wrong)) qInfo("out of order: %s", qPrintable(w));
        QVERIFY2(wrong.isEmpty(), qPrintable(QStringLiteral("\n") + wrong.join(QLatin1Char('\n'))));
    }

    // The setup screen names its controls, and each of them (the country and language chips,
    // the sample-data switch, Launch, ...) shows that it has the focus, in both themes.
    void theSetupScreenNamesAndMarksItsControls() {
        Program p({1360, 840}, false, false);
        QStringList missing;
        for (const QString& name : unnamedUnder(p.window.get())) missing << name;
        for (const QString& m : std::as_const(missing)) qInfo("unnamed: %s", qPrintable(m));
        QVERIFY2(missing.isEmpty(), qPrintable(QStringLiteral("\n") + missing.join(QLatin1Char('\n'))));
        QStringList unmarked;
        for (const bool dark : {false, true}) {
            test::awaitTask(p.state->setDarkMode(dark));
            QTRY_COMPARE(activeTheme().dark, dark);
            settle();
            for (QWidget* w : p.window->findChildren<QWidget*>()) {
                if (!takesTabFocus(w)) continue;
                w->setFocus(Qt::TabFocusReason);
                QTRY_VERIFY(w->hasFocus());
                const QImage focused = w->grab().toImage();
                p.root->setFocus(Qt::OtherFocusReason);
                QTRY_VERIFY(!w->hasFocus());
                if (w->grab().toImage() == focused) unmarked << describe(w) + (dark ? " (dark)" : " (light)");
            }
        }
        for (const QString& m : std::as_const(unmarked)) qInfo("no focus mark: %s", qPrintable(m));
        QVERIFY2(unmarked.isEmpty(), qPrintable(QStringLiteral("\n") + unmarked.join(QLatin1Char('\n'))));
    }

    void dashboardCardsAreNamedByTheirTitles() {
        Program p({1360, 840});
        for (const char* language : {"en", "hi"}) {
            test::awaitTask(p.state->setUiLanguage(QString::fromLatin1(language)));
            QWidget* page = p.show<QWidget>(kDashboardPage);
            int cards = 0;
            for (QFrame* card : page->findChildren<QFrame*>()) {
                if (!card->inherits("quillet::KpiCard") && !card->inherits("quillet::PaymentSplitCard") &&
                    !card->inherits("quillet::RecentInvoicesCard") && !card->inherits("quillet::RevenueTrendCard") &&
                    !card->inherits("quillet::StockWatchCard") && !card->inherits("quillet::TopProductsCard"))
                    continue;
                ++cards;
                QVERIFY2(!accessibleName(card).isEmpty(), card->metaObject()->className());
            }
            QVERIFY(cards >= 6);
        }
    }
};

QTEST_MAIN(TestAppAccessibility)
#include "test_app_accessibility.moc"
