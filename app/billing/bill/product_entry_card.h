#pragma once

#include <QFrame>

class QBoxLayout;
class QComboBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;

namespace quillet {

class BillScreenState;
class BillSuggestionList;
class ToolToggleButton;

// The entry card of the bill screen: the customer row (name with suggestions from the parties,
// phone) above the product rows (product field with suggestions, Voice and Scan toggles,
// quantity, unit, price and the add button). Keyboard first: Enter in the product field adds or
// scans, Enter in the quantity or price field adds, and the focus goes back to the product field
// after every add so that the next product or scan can follow at once.
class ProductEntryCard : public QFrame {
    Q_OBJECT
public:
    // `overlayHost` holds the floating suggestion lists.
    ProductEntryCard(BillScreenState& state, QWidget* overlayHost, QWidget* parent = nullptr);

    // Rebuilds what the state shows (labels, scanner look, unit, language, currency).
    void showState();
    // The width given to the sale panel decides the add button's form (label from 460).
    void setPanelWidth(int width);
    // Puts the Voice toggle before the Scan toggle.
    void setVoiceButton(QWidget* button);

    QLineEdit* productEdit() const { return productEdit_; }
    BillSuggestionList* productSuggestions() const { return productSuggestions_; }
    BillSuggestionList* customerSuggestions() const { return customerSuggestions_; }

    void focusProduct(bool selectAll);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void addFromEntry();
    void refreshProductSuggestions();
    void refreshCustomerSuggestions();
    void applyCustomerRowWidth(int width);

    BillScreenState& state_;
    QLineEdit* customerEdit_;
    QLineEdit* phoneEdit_;
    QLineEdit* productEdit_;
    QLineEdit* qtyEdit_;
    QLineEdit* priceEdit_;
    QComboBox* unitCombo_;
    QPushButton* addButton_;
    ToolToggleButton* scanButton_;
    QHBoxLayout* productRow_;
    QBoxLayout* customerRow_;
    QLabel* customerCaption_;
    QLabel* phoneCaption_;
    QLabel* productCaption_;
    QLabel* qtyCaption_;
    QLabel* unitCaption_;
    QLabel* priceCaption_;
    QWidget* voiceButton_ = nullptr;
    BillSuggestionList* productSuggestions_;
    BillSuggestionList* customerSuggestions_;
    bool addWithLabel_ = true;
    bool customerSideBySide_ = true;
    bool scannerLook_ = false;
    int iconTheme_ = -1;
};

}  // namespace quillet
