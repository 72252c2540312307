#pragma once

#include "app/billing/stock_in/stock_in_rules.h"

#include <QDialog>

class QComboBox;
class QLineEdit;

namespace quillet {

// "Edit Stock Product": the item's name, price, stock, unit, tax rate, SKU and HSN/SAC. "Save
// Changes" closes it with true (popDialogTrue) unless the name is blank; "Cancel" with false.
class StockInEditDialog : public QDialog {
    Q_OBJECT
public:
    StockInEditDialog(QWidget* parent, const StockProductEdit& initial, const QString& currencySymbol);

    // The values as the dialog holds them now.
    StockProductEdit values() const;

    // Tries to save, as the "Save Changes" button does.
    void save();

private:
    QLineEdit* name_;
    QLineEdit* price_;
    QLineEdit* stock_;
    QLineEdit* sku_;
    QLineEdit* hsn_;
    QComboBox* unit_;
    QComboBox* tax_;
};

}  // namespace quillet
