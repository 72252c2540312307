#pragma once

#include <QWidget>

class QComboBox;
class QHBoxLayout;
class QLabel;
class QProgressBar;
class QPushButton;
class QVBoxLayout;

namespace quillet {

class ChoiceChip;
class ElidedLabel;
class FlowLayout;
class MessageSink;
class ReportsScreenState;

// The sales history explorer at the top of the reports page: title and export button, the
// "All", "Today" and custom-dates chips, the year / month / week drop-downs (the entries and
// rules the invoice history has too: periodDropDowns, PeriodChoice), a thin progress bar while
// a period loads, and the summary strip with the View / Hide button of the sales list. Below
// 560 logical pixels it is compact.
class ReportsExplorer : public QWidget {
    Q_OBJECT
public:
    static constexpr int kCompactBelow = 560;

    ReportsExplorer(ReportsScreenState& state, MessageSink* messages, QWidget* parent = nullptr);

    // Re-reads the state (texts, chips, drop-down values, counts) in place.
    void showState();
    bool isCompact() const { return compact_; }

    QString summaryText() const;

signals:
    void exportRequested();
    void pickRangeRequested();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void applyWidth(int width);
    void applyLook();

    ReportsScreenState& state_;
    MessageSink* messages_;
    bool compact_ = false;
    bool laidOut_ = false;
    int lookDark_ = -1;

    QLabel* icon_;
    QLabel* title_;
    QLabel* caption_;
    QPushButton* export_;
    ChoiceChip* all_;
    ChoiceChip* today_;
    QPushButton* customDates_;
    QComboBox* year_;
    QComboBox* month_;
    QComboBox* week_;
    QWidget* compactBoxes_;
    QHBoxLayout* compactRow_;
    QWidget* wideBoxes_;
    FlowLayout* wideFlow_;
    QProgressBar* progress_;
    QWidget* progressGap_;
    QWidget* gapAfterHeader_;
    QWidget* gapAfterChips_;
    QWidget* gapAfterBoxes_;
    QWidget* strip_;
    QLabel* stripIcon_;
    ElidedLabel* summary_;
    QPushButton* view_;
};

}  // namespace quillet
