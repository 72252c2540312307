/*
 * Derives what the dashboard shows from the app state and turns its buttons into bill requests and
 * page switches. figures, stockWatch and recentGroups are worked out afresh from AppState on every
 * call. The only state kept here is groupToggles_, a set of labels that records which day groups
 * the user has opened or closed, and toggleGroup emits changed so the screen refills. Each action
 * that starts a bill first calls the app state's request and then switches to the bill page
 * through onSelectTab_.
 */
#include "app/backoffice/dashboard/dashboard_screen_state.h"

#include "app/core/records/ledger_words.h"
#include "app/core/records/tax_regime.h"
#include "app/core/shell/shell_navigator.h"
#include "app/core/state/app_state.h"

#include <QLocale>

namespace quillet {

DashboardScreenState::DashboardScreenState(AppState& app, std::function<void(int)> onSelectTab, QObject* parent)
    : QObject(parent), app_(app), onSelectTab_(std::move(onSelectTab)) {}

QList<DashboardFigure> DashboardScreenState::figures() const {
    const Translator tr = app_.translator();
    const DashboardSummary& s = app_.dashboard();
    const QString blank = QStringLiteral(" ");

    // The regime's English label up to its first blank: "India Active", "VAT Active", "No Active".
    const QString regime = taxregime::label(app_.profile().taxRegime);
    const QString regimeWord = regime.section(QLatin1Char(' '), 0, 0);

    qsizetype estimates = 0;
    // Estimates are counted over every invoice the app state holds, not only those of the current
    // month.
    for (const Invoice& inv : app_.invoices())
        if (inv.docType == BillMode::estimate) ++estimates;

    // The order here is the order of the figure cards on the screen.
    return {
        {tr.translate(QStringLiteral("today_sales")), app_.formatMoney(s.todaySales),
         regimeWord + QStringLiteral(" Active")},
        {tr.translate(QStringLiteral("month_revenue")), app_.formatMoney(s.monthSales),
         QString::number(s.invoiceCount) + blank + tr.invoices()},
        {tr.translate(QStringLiteral("receivables")), app_.formatMoney(s.receivables),
         QString::number(app_.parties().size()) + blank + tr.parties()},
        {tr.inventory(), QString::number(app_.items().size()),
         QString::number(estimates) + blank + tr.translate(QStringLiteral("estimate_mode"))},
    };
}

// Services are never low, and stock equal to the alert level already counts as low: a stock of 5
// with an alert of 5 is low.
bool DashboardScreenState::isLow(const Item& item) { return !item.isService && item.stockQty <= item.lowStockAlert; }

QList<Item> DashboardScreenState::stockWatch() const {
    // The low items come first, in the app state's own order, then healthy physical goods fill the
    // remaining places in item order. With one low item the list has it and up to kStockWatchSize
    // - 1 healthy goods.
    QList<Item> list = app_.lowStockItems();
    for (const Item& it : app_.items()) {
        if (list.size() >= kStockWatchSize) break;
        if (!it.isService && !isLow(it)) list.append(it);
    }
    // The filling loop never adds past the limit, so this trim only bites when the low items alone
    // exceed kStockWatchSize.
    if (list.size() > kStockWatchSize) list.resize(kStockWatchSize);
    return list;
}

QString DashboardScreenState::dayLabel(const Invoice& invoice) {
    // English month names in every interface language.
    return QLocale(QLocale::English).toString(invoice.issueDate.date(), QStringLiteral("dd MMM yyyy"));
}

QList<RecentDayGroup> DashboardScreenState::recentGroups() const {
    QList<RecentDayGroup> groups;
    const QList<Invoice>& all = app_.invoices();
    // Only the first kRecentCount invoices, in the order the app state keeps them, are grouped.
    const qsizetype n = qMin<qsizetype>(all.size(), kRecentCount);
    for (qsizetype i = 0; i < n; ++i) {
        const Invoice& inv = all.at(i);
        const QString label = dayLabel(inv);
        RecentDayGroup* group = nullptr;
        // Groups appear in order of first appearance, and invoices with the same day label join
        // one group even when they are not adjacent.
        for (RecentDayGroup& g : groups)
            if (g.label == label) group = &g;
        if (!group) {
            groups.append(RecentDayGroup{label, {}, 0});
            group = &groups.last();
        }
        group->documents.append(inv);
        // Every document is listed, but only sales add to the day's total.
        if (inv.docType == BillMode::sale) group->salesTotal += inv.grandTotal;
    }
    return groups;
}

// The newest group (position 0) is open unless its plain label is in the set; any other group is
// closed unless its prefixed label is in the set; and a plain label closes a group at any
// position.
bool DashboardScreenState::isGroupOpen(int position, const QString& label) const {
    if (groupToggles_.contains(label)) return false;
    if (position == 0) return true;
    return groupToggles_.contains(kOpenPrefix + label);
}

void DashboardScreenState::toggleGroup(int position, const QString& label) {
    if (position > 0 && groupToggles_.contains(label)) {
        // A day closed while it was the newest stays closed by its own label once a newer day
        // comes; toggling only the "__open_" key would then never open it again.
        groupToggles_.remove(label);
        groupToggles_.insert(kOpenPrefix + label);
    } else {
        // Example: toggling position 0 adds its plain label and closes it, and toggling again
        // removes it; toggling position 2 adds or removes the prefixed label.
        const QString key = position == 0 ? label : kOpenPrefix + label;
        if (!groupToggles_.remove(key)) groupToggles_.insert(key);
    }
    emit changed();
}

void DashboardScreenState::createBill() {
    app_.requestNewBill(BillMode::sale);
    // The request is made before the page switch, so the bill page already holds it when it
    // appears.
    selectTab(kBillPage);
}

void DashboardScreenState::stockIn() {
    app_.requestNewBill(BillMode::purchase);
    selectTab(kBillPage);
}

void DashboardScreenState::editInvoice(const Invoice& invoice) {
    app_.requestEditInvoice(invoice);
    selectTab(kBillPage);
}

void DashboardScreenState::viewInventory() { selectTab(kInventoryPage); }

void DashboardScreenState::viewInvoices() { selectTab(kInvoicesPage); }

void DashboardScreenState::selectTab(int index) {
    // An empty callback makes every page switch a no-op.
    if (onSelectTab_) onSelectTab_(index);
}

}  // namespace quillet
