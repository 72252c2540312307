#pragma once

#include "app/core/records/party.h"
#include "app/core/text/translator.h"

#include <QDialog>

class QComboBox;
class QLineEdit;

namespace quillet {

class PartySegmentedControl;

// The settlement of a party's balance outside any invoice: "You Got (In)" or "You Paid (Out)"
// (starting by the balance's sign), the amount (starting at the balance's absolute value with two
// decimals) and the payment mode (starting on UPI). Save closes it with true, Cancel with false.
class PartySettlementDialog : public QDialog {
    Q_OBJECT
public:
    PartySettlementDialog(const Party& party, const Translator& tr, QWidget* parent = nullptr);

    QString direction() const;
    QString amountText() const;
    QString method() const;


private:
    PartySegmentedControl* direction_;
    QLineEdit* amount_;
    QComboBox* methods_;
};

}  // namespace quillet
