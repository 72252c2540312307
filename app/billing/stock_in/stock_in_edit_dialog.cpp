/*
 * Builds the modal form for editing one stock product from a StockProductEdit and hands back the
 * edited values as another StockProductEdit. The constructor fills five line edits and two combo
 * boxes from the initial values and lays them out in a frame that has Cancel and Save buttons.
 * save() closes the dialog with true only for a non-blank name. values() reads the widgets at the
 * moment it is called.
 */
#include "app/billing/stock_in/stock_in_edit_dialog.h"

#include "app/billing/stock_in/stock_in_fields.h"
#include "app/core/shell/confirm_dialog.h"
#include "app/core/shell/form_fields.h"
#include "app/core/shell/list_pieces.h"
#include "app/core/shell/theme.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace quillet {

using namespace form;

StockInEditDialog::StockInEditDialog(QWidget* parent, const StockProductEdit& initial, const QString& currencySymbol)
    : QDialog(parent) {
    setWindowTitle(QStringLiteral("Edit Stock Product"));
    setFixedWidth(440);

    name_ = lineEdit(initial.name, false);
    name_->setObjectName(QStringLiteral("stockEditName"));
    price_ = lineEdit(initial.salePriceText, true);
    price_->setObjectName(QStringLiteral("stockEditPrice"));
    stock_ = lineEdit(initial.stockText, true);
    stock_->setObjectName(QStringLiteral("stockEditStock"));
    sku_ = lineEdit(initial.sku, false);
    sku_->setObjectName(QStringLiteral("stockEditSku"));
    hsn_ = lineEdit(initial.hsnSac, false);
    unit_ = new QComboBox;
    unit_->setObjectName(QStringLiteral("stockEditUnit"));
    for (const QString& unit : unitChoices()) buildTextMenuItem(unit_, unit);
    // setCurrentIndex(-1), which comes from an initial unit that is not in the list, leaves the
    // box with no selection; values() then returns an empty unit.
    unit_->setCurrentIndex(unit_->findData(initial.unit));
    tax_ = new QComboBox;
    tax_->setObjectName(QStringLiteral("stockEditTax"));
    for (double rate : stockTaxChoices()) tax_->addItem(stockTaxChoiceText(rate), rate);
    // indexOf compares doubles exactly. A rate that is not among stockTaxChoices gives index -1,
    // and then values() reads an invalid QVariant, so the tax rate comes back as 0.
    tax_->setCurrentIndex(int(stockTaxChoices().indexOf(initial.taxRate)));

    const Frame frame = beginFrame(this, QStringLiteral("Edit Stock Product"));
    QVBoxLayout* column = frame.column;
    column->addWidget(labelled(QStringLiteral("Product Name *"), name_));
    column->addLayout(pair(labelled(QStringLiteral("Sale Price (") + currencySymbol + QLatin1Char(')'), price_),
                           labelled(QStringLiteral("Current Stock Qty"), stock_)));
    column->addLayout(pair(labelled(QStringLiteral("Unit"), unit_), labelled(QStringLiteral("GST / Tax %"), tax_)));
    column->addLayout(pair(labelled(QStringLiteral("SKU (Optional)"), sku_), labelled(QStringLiteral("HSN / SAC"), hsn_)));
    const FrameButtons buttons = finishFrame(frame, QStringLiteral("Cancel"), QStringLiteral("Save Changes"));
    auto* cancel = buttons.cancel;
    auto* saveButton = buttons.save;

    connect(cancel, &QPushButton::clicked, this, [this] { popDialogFalse(this); });
    connect(saveButton, &QPushButton::clicked, this, &StockInEditDialog::save);
}

void StockInEditDialog::save() {
    // A blank name keeps the dialog open and shows no message. Only the check is trimmed; values()
    // passes the name on untrimmed.
    if (name_->text().trimmed().isEmpty()) return;
    popDialogTrue(this);
}

StockProductEdit StockInEditDialog::values() const {
    StockProductEdit edit;
    edit.name = name_->text();
    // Price and stock stay as text here; saveStockProductEdit passes them to applyStockEdit, which
    // interprets them.
    edit.salePriceText = price_->text();
    edit.stockText = stock_->text();
    edit.sku = sku_->text();
    edit.hsnSac = hsn_->text();
    // The unit and rate come from the item data of the current entry, not from its shown text.
    edit.unit = unit_->currentData().toString();
    edit.taxRate = tax_->currentData().toDouble();
    return edit;
}

}  // namespace quillet
