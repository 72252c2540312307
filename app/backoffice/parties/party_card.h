#pragma once

#include "app/core/records/party.h"

#include <QFrame>

class QLabel;
class QPushButton;

namespace quillet {

class AppState;
class ElidedLabel;

// The actions a party card offers, in their order, and the tap on the card itself.
enum class PartyCardAction { bill, recordPayment, copyReminder, edit, remove, statement };

// One party of the list: the logo or the letter badge, title and subtitle cut with an ellipsis, the
// balance in its colour with its word, and the action buttons under a divider (wrapping to more
// lines when narrow). Updated in place by setParty; the card only asks, the page acts.
class PartyCard : public QFrame {
    Q_OBJECT
public:
    static constexpr int kPicture = 42;

    explicit PartyCard(QWidget* parent = nullptr);

    void setParty(const Party& party, const AppState& app);
    const Party& party() const { return party_; }
    // Re-colours the icons and the tonal button after a theme change.
    void applyLook();

    QPushButton* button(PartyCardAction action) const;
    bool showsLogo() const { return showsLogo_; }

signals:
    void actionRequested(quillet::PartyCardAction action);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void showPicture();

    Party party_;
    QColor shownColor_;
    QString shownPicture_;  // what the picture shows: the logo path, or the badge letter
    bool showsLogo_ = false;
    bool pressed_ = false;
    int lookDark_ = -1;
    QLabel* picture_;
    ElidedLabel* title_;
    ElidedLabel* subtitle_;
    QLabel* amount_;
    QLabel* badge_;
    QPushButton* bill_;
    QPushButton* payment_;
    QPushButton* reminder_;
    QPushButton* edit_;
    QPushButton* remove_;
};

}  // namespace quillet
