#pragma once

#include "app/core/records/invoice.h"

#include <QWidget>

class QBoxLayout;
class QLabel;
class QPushButton;
class QToolButton;

namespace quillet {

class AppState;
class ElidedLabel;
class FlowLayout;
class StatusPill;

// The buttons of a tile, in their order.
enum class HistoryTileAction { convert, recordPayment, edit, download, share, print, printThermal, remove };

// One document of the history: a thin divider, "INV-1001 — Asha" over "09:05 PM • 2 item(s) •
// With GST • Cash" with the status pill at the right, and the action area: the grand total (and
// the balance due in red when above 0) and the buttons. From 620 logical pixels the figures and
// the buttons stand in one row, below that the figures above the buttons.
class InvoiceHistoryTile : public QWidget {
    Q_OBJECT
public:
    static constexpr int kOneRowFrom = 620;

    explicit InvoiceHistoryTile(QWidget* parent = nullptr);

    // Shows the document (texts in the interface language); updates in place.
    void setInvoice(const Invoice& invoice, const AppState& app);
    const Invoice& invoice() const { return invoice_; }
    // Re-colours the icons and tonal buttons after a theme change.
    void applyLook();

    QWidget* actionButton(HistoryTileAction action) const;
    bool figuresBesideButtons() const { return oneRow_; }

signals:
    void actionRequested(quillet::HistoryTileAction action);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void arrange(int width);

    Invoice invoice_;
    ElidedLabel* title_;
    ElidedLabel* subtitle_;
    StatusPill* pill_;
    QBoxLayout* actionArea_;
    QWidget* figures_;
    QLabel* total_;
    QLabel* balance_;
    QPushButton* convert_;
    QPushButton* recordPayment_;
    QToolButton* edit_;
    QToolButton* download_;
    QToolButton* share_;
    QToolButton* print_;
    QToolButton* thermal_;
    QToolButton* remove_;
    bool oneRow_ = true;
    int lookDark_ = -1;
};

}  // namespace quillet
