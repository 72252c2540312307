#pragma once

#include "app/billing/invoice_history/invoice_history_rules.h"
#include "app/billing/invoice_history/invoice_history_tile.h"

#include <QAbstractButton>
#include <QFrame>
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

// Whether the focus of the widget's window is the widget or inside it.
bool holdsFocus(const QWidget* widget);

// One day of the history as a card: its header and, while the day is open, one tile per
// document. Tiles are kept by document id and updated in place; the tile of a document no longer
// shown is given to one coming in, or kept hidden for one to come.
class InvoiceHistoryDayCard : public QFrame {
    Q_OBJECT
public:
    // Tiles a card keeps hidden for documents to come (a longer day, a new period or search).
    static constexpr int kIdleTiles = 24;

    explicit InvoiceHistoryDayCard(QWidget* parent = nullptr);

    // Shows the day (another day than before, too); at most `tileLimit` tiles (the list builds the
    // rest as it is scrolled to).
    void setGroup(const HistoryDayGroup& group, bool collapsed, int tileLimit, const AppState& app);
    void applyLook();

    const QString& dayLabel() const { return label_; }
    const QList<InvoiceHistoryTile*>& tiles() const { return tiles_; }
    // The tiles shown and those kept hidden.
    int builtTileCount() const { return int(tiles_.size() + idle_.size()); }

signals:
    void toggleRequested(const QString& dayLabel);
    void actionRequested(quillet::HistoryTileAction action, const quillet::Invoice& invoice);

private:
    InvoiceHistoryTile* newTile();

    QString label_;
    InvoiceHistoryDayHeader* header_;
    QVBoxLayout* body_;
    QList<InvoiceHistoryTile*> tiles_;
    QList<InvoiceHistoryTile*> idle_;  // hidden, out of the layout
};

}  // namespace quillet
