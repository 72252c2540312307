#pragma once

#include <QFrame>
#include <QList>

class QBoxLayout;
class QButtonGroup;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;
class QToolButton;

namespace quillet {

class BillScreenState;
class ToggleSwitch;

// The summary card: totals, the GST choice and interstate switch, tax rows, the grand total,
// payment chips, amount received and notes, and the save, download, share and print buttons.
// The buttons ask the owner to save through saveRequested; they are disabled while a save runs.
class BillSummaryCard : public QFrame {
    Q_OBJECT
public:
    explicit BillSummaryCard(BillScreenState& state, QWidget* parent = nullptr);

    void showState();
    // The width the screen gives the card; the GST choice and its switch stack below 330.
    void setCardWidth(int width);

    QPushButton* paymentChip(const QString& method) const;
    // The shown rows as "label: value" texts, top to bottom (for checks and reading aloud).
    QStringList rowTexts() const;

signals:
    // 0 save only, 1 print, 2 share, 3 download (SavePostAction's order).
    void saveRequested(int action);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    struct Row {
        QLabel* label;
        QLabel* value;
    };
    void setRows(const QList<std::pair<QString, QString>>& rows);
    void ensureTaxRows(qsizetype count);
    void applyWidth(int width);
    void restyle();
    void tickBusy();

    BillScreenState& state_;
    QLabel* titleIcon_;
    QLabel* title_;
    QGridLayout* rowsGrid_;
    QList<Row> rows_;
    QPushButton* withGst_;
    QPushButton* withoutGst_;
    ToggleSwitch* interstate_;
    QBoxLayout* gstRow_;
    QGridLayout* taxGrid_;
    QList<Row> taxRows_;
    QLabel* totalLabel_;
    QLabel* totalValue_;
    QWidget* paymentArea_;
    QList<QPushButton*> chips_;
    QButtonGroup* chipGroup_;
    QBoxLayout* amountNotesRow_;
    QLabel* amountCaption_;
    QLabel* notesCaption_;
    QLineEdit* amount_;
    QLineEdit* notes_;
    QToolButton* clear_;
    QPushButton* save_;
    QToolButton* download_;
    QToolButton* share_;
    QPushButton* print_;
    QTimer* busyTimer_;
    int busyAngle_ = 0;
    bool amountSideBySide_ = true;
    int cardWidth_ = 400;
    int styledTheme_ = -1;
};

}  // namespace quillet
