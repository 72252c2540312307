#pragma once

#include <QList>
#include <QString>
#include <QWidget>

#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QStackedWidget;

namespace quillet {

class AppState;
class ChoiceChip;
class InvoiceHistoryState;
class MessageSink;

// The invoice history's filter bar: search field, status chips, year / month / week drop-downs,
// the custom-dates button, "Clear" and the badge ("3 bills • ₹200.00", a spinner while a period
// loads). Below 680 logical pixels it takes its narrow form (search across the width, chips in a
// sideways-scrolling row, the three drop-downs sharing the width 3 : 4 : 4, then the dates
// button, "Clear" and the badge); otherwise its wide form (two wrapping rows).
//
// Both forms are built once and bound to the same state; the one for the width is shown.
class InvoiceHistoryFilterBar : public QWidget {
    Q_OBJECT
public:
    static constexpr int kNarrowBelow = 680;

    InvoiceHistoryFilterBar(InvoiceHistoryState& state, MessageSink* messages, QWidget* parent = nullptr);

    // Re-reads the state (texts, chips, drop-down values, badge) without touching typed text.
    void showState();
    bool isNarrow() const { return narrow_; }

    // The controls of the form shown.
    QLineEdit* searchEdit() const;
    const QList<ChoiceChip*>& chips() const;
    QComboBox* yearBox() const;
    QComboBox* monthBox() const;
    QComboBox* weekBox() const;
    QPushButton* customDatesButton() const;
    QPushButton* clearButton() const;
    QLabel* badgeLabel() const;

    QSize minimumSizeHint() const override;

signals:
    // The custom-dates button was pressed.
    void pickRangeRequested();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    struct Controls {
        QWidget* host = nullptr;
        QLineEdit* search = nullptr;
        QList<ChoiceChip*> chips;
        QScrollArea* chipScroll = nullptr;
        QComboBox* year = nullptr;
        QComboBox* month = nullptr;
        QComboBox* week = nullptr;
        QPushButton* customDates = nullptr;
        QPushButton* clear = nullptr;
        QStackedWidget* badgeStack = nullptr;
        QLabel* badge = nullptr;
        QWidget* spinner = nullptr;
    };
    Controls buildControls(bool narrow);
    void bindControls(Controls& c);
    void showControls(Controls& c, bool narrow);
    void applyWidth(int width);
    const Controls& shown() const { return narrow_ ? narrowForm_ : wideForm_; }

    InvoiceHistoryState& state_;
    MessageSink* messages_;
    Controls wideForm_;
    Controls narrowForm_;
    bool narrow_ = false;
    bool lookDark_ = false;
    bool lookApplied_ = false;
};

}  // namespace quillet
