#pragma once

#include "app/backoffice/dashboard/dashboard_chart_math.h"
#include "app/backoffice/dashboard/dashboard_screen_state.h"
#include "app/core/records/invoice.h"
#include "app/core/text/translator.h"

#include <QFrame>
#include <QList>

#include <functional>

class QBoxLayout;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QVBoxLayout;

namespace quillet {

class ElidedLabel;
class StatusPill;

// The texts and actions that the recent invoices card is given.
struct RecentInvoicesTexts {
    QString title;         // recent_invoices
    QString viewAll;       // view_all
    QString emptyText;     // cart_empty
    QString editInvoice;   // edit_invoice
    QString invoices;      // invoices
    QString estimateMode;  // estimate_mode
};

struct RecentInvoicesActions {
    std::function<void(const Invoice&)> onEdit;
    std::function<void()> onViewInvoices;
    std::function<void(int position, const QString& label)> onToggleGroup;
};

// One document of a day group: number and party, time and method, the amount, its status pill
// and the edit and history buttons; on one line from 540 wide, else on two.
class RecentInvoiceRow : public QWidget {
    Q_OBJECT
public:
    static constexpr int kOneLineMinWidth = 540;

    explicit RecentInvoiceRow(QWidget* parent = nullptr);
    void setInvoice(const Invoice& invoice, const RecentInvoicesTexts& texts, const Translator& tr,
                    const dashboardchart::MoneyFormatter& formatMoney);
    void setActions(std::function<void(const Invoice&)> onEdit, std::function<void()> onOpen);

    const Invoice& invoice() const { return invoice_; }
    QString firstLine() const;
    QString secondLine() const;
    QString amountText() const;
    bool isOneLine() const { return oneLine_; }
    QSize minimumSizeHint() const override;

    // The "hh:mm AP" time of a date-time (04:35 PM), English in every language.
    static QString timeText(const LocalDateTime& when);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void arrange(bool oneLine);
    void fitButtons(int width);

    Invoice invoice_;
    std::function<void(const Invoice&)> onEdit_;
    std::function<void()> onOpen_;
    ElidedLabel* line1_;
    ElidedLabel* line2_;
    QWidget* texts_;
    QWidget* amount_;
    StatusPill* pill_;
    QPushButton* edit_;
    QPushButton* open_;
    QHBoxLayout* top_;
    QHBoxLayout* bottom_;
    QWidget* bottomHost_;
    QString editText_;
    QString openText_;
    bool oneLine_ = true;
    bool arranged_ = false;
    bool compact_ = false;
};

// The tappable head of a day group: an arrow, the day, a badge with the count and the day's
// sales total at the right, on a faint brand-blue band.
class DayGroupHeader : public QWidget {
    Q_OBJECT
public:
    explicit DayGroupHeader(QWidget* parent = nullptr);
    void setData(const QString& label, int count, const QString& totalText, bool open);
    const QString& label() const { return label_; }
    int count() const { return count_; }
    const QString& totalText() const { return total_; }
    bool isOpen() const { return open_; }
    QSize sizeHint() const override { return {300, 44}; }
    QSize minimumSizeHint() const override { return {160, 44}; }

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QString label_;
    int count_ = 0;
    QString total_;
    bool open_ = false;
};

// A bordered box with rounded corners: the header and, when open, the day's documents.
class DayGroupBox : public QWidget {
    Q_OBJECT
public:
    explicit DayGroupBox(QWidget* parent = nullptr);
    void setGroup(int position, const RecentDayGroup& group, bool open, const RecentInvoicesTexts& texts,
                  const Translator& tr, const dashboardchart::MoneyFormatter& formatMoney,
                  const RecentInvoicesActions& actions);
    // The rows shown (none while closed).
    QList<RecentInvoiceRow*> rows() const;
    bool isOpen() const { return header_->isOpen(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    DayGroupHeader* header_;
    QVBoxLayout* rowsColumn_;
    QList<QWidget*> dividers_;
    QList<RecentInvoiceRow*> rows_;
    int position_ = 0;
    QString label_;
    RecentInvoicesActions actions_;
};

// The card of the most recent documents grouped by day, with a jump to the invoice history.
class RecentInvoicesCard : public QFrame {
    Q_OBJECT
public:
    explicit RecentInvoicesCard(QWidget* parent = nullptr);

    // `open` holds one flag per group.
    void setData(const RecentInvoicesTexts& texts, const QList<RecentDayGroup>& groups, const QList<bool>& open,
                 const Translator& tr, dashboardchart::MoneyFormatter formatMoney, RecentInvoicesActions actions);

    QList<DayGroupBox*> groups() const { return groups_; }

private:
    QLabel* title_;
    QPushButton* viewAll_;
    QVBoxLayout* groupsColumn_;
    QList<DayGroupBox*> groups_;
    QLabel* empty_;
    QWidget* emptyBox_;
    RecentInvoicesActions actions_;
};

}  // namespace quillet
