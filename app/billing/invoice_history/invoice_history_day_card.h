#pragma once

#include "app/billing/invoice_history/invoice_history_rules.h"
#include "app/billing/invoice_history/invoice_history_tile.h"

#include <QAbstractButton>
#include <QFrame>
#include <QHash>
#include <QList>

class QLabel;
class QVBoxLayout;

namespace quillet {

class AppState;
class ElidedLabel;

// The tappable header of a day card: arrow, day label, count badge and the day's sales total.
class InvoiceHistoryDayHeader : public QAbstractButton {
    Q_OBJECT
public:
    explicit InvoiceHistoryDayHeader(QWidget* parent = nullptr);
    void setDay(const QString& label, int count, const QString& salesTotal, bool collapsed);
    void applyLook();

    bool isCollapsedShown() const { return collapsed_; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QLabel* arrow_;
    ElidedLabel* day_;
    QLabel* count_;
    QLabel* total_;
    bool collapsed_ = false;
    int lookDark_ = -1;
};

// One day of the history as a card: its header and, while the day is open, one tile per
// document. Tiles are kept by document id and updated in place.
class InvoiceHistoryDayCard : public QFrame {
    Q_OBJECT
public:
    explicit InvoiceHistoryDayCard(QWidget* parent = nullptr);

    // Shows the day; at most `tileLimit` tiles (the list builds the rest as it is scrolled to).
    void setGroup(const HistoryDayGroup& group, bool collapsed, int tileLimit, const AppState& app);
    void applyLook();

    const QString& dayLabel() const { return label_; }
    const QList<InvoiceHistoryTile*>& tiles() const { return tiles_; }

signals:
    void toggleRequested(const QString& dayLabel);
    void actionRequested(quillet::HistoryTileAction action, const quillet::Invoice& invoice);

private:
    InvoiceHistoryTile* takeTileFor(const Invoice& invoice, QHash<qint64, InvoiceHistoryTile*>& spare,
                                    QList<InvoiceHistoryTile*>& loose);

    QString label_;
    InvoiceHistoryDayHeader* header_;
    QVBoxLayout* body_;
    QList<InvoiceHistoryTile*> tiles_;
};

}  // namespace quillet
