#pragma once

#include "app/core/records/invoice.h"
#include "app/core/records/item.h"

#include <QList>
#include <QObject>
#include <QSet>
#include <QString>

#include <functional>

namespace quillet {

class AppState;

// One figure card's texts.
struct DashboardFigure {
    QString label;
    QString value;
    QString caption;
};

// The documents of one day among the recent ones.
struct RecentDayGroup {
    QString label;            // "dd MMM yyyy", English month
    QList<Invoice> documents; // in the app state's order (newest first)
    double salesTotal = 0;    // grand totals of the sales only
};

// The dashboard's state: the open and closed day groups, and everything the page shows,
// derived afresh from the app state on every read. It writes nothing to the ledger; the quick
// actions place bill requests on the app state and select pages through `onSelectTab`.
class DashboardScreenState : public QObject {
    Q_OBJECT
public:
    static constexpr int kStockWatchSize = 4;
    static constexpr int kRecentCount = 24;
    // Marks a later day group that the user opened (the newest day is open unless closed).
    static inline const QString kOpenPrefix = QStringLiteral("__open_");

    DashboardScreenState(AppState& app, std::function<void(int)> onSelectTab, QObject* parent = nullptr);


    // The four figure cards: today's sales, this month, receivables, inventory.
    QList<DashboardFigure> figures() const;
    // The low goods first, then the healthy ones, both in the item list's order; at most 4,
    // never a service.
    QList<Item> stockWatch() const;
    static bool isLow(const Item& item);
    // The newest 24 documents grouped by their local day, newest day first.
    QList<RecentDayGroup> recentGroups() const;
    static QString dayLabel(const Invoice& invoice);

    const QSet<QString>& groupToggles() const { return groupToggles_; }
    bool isGroupOpen(int position, const QString& label) const;
    void toggleGroup(int position, const QString& label);

    // Quick actions and jumps.
    void createBill();
    void stockIn();
    void editInvoice(const Invoice& invoice);
    void viewInventory();
    void viewInvoices();

signals:
    // The open and closed groups changed (the app state's own changes come through it).
    void changed();

private:
    void selectTab(int index);

    AppState& app_;
    std::function<void(int)> onSelectTab_;
    QSet<QString> groupToggles_;
};

}  // namespace quillet
