#include "app/billing/stock_in/stock_in_edit_dialog.h"

#include "app/billing/bill/bill_screen_state.h"
#include "app/core/shell/confirm_dialog.h"
#include "app/core/shell/list_pieces.h"
#include "app/core/shell/theme.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScrollArea>
#include <QVBoxLayout>

namespace quillet {

namespace {

QWidget* labelled(const QString& caption, QWidget* field) {
    auto* box = new QWidget;
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    auto* label = new QLabel(caption);
    setTextStyle(label, TextStyle::bodySmall, true);
    column->addWidget(label);
    column->addWidget(field);
    return box;
}

QLineEdit* lineEdit(const QString& text, bool numeric) {
    auto* edit = new QLineEdit(text);
    if (numeric) {
        static const QRegularExpression pattern(QStringLiteral("-?[0-9]*\\.?[0-9]*"));
        edit->setValidator(new QRegularExpressionValidator(pattern, edit));
    }
    return edit;
}

QHBoxLayout* pair(QWidget* left, QWidget* right) {
    auto* row = new QHBoxLayout;
    row->setSpacing(10);
    row->addWidget(left, 1);
    row->addWidget(right, 1);
    return row;
}

}  // namespace

StockInEditDialog::StockInEditDialog(QWidget* parent, const StockProductEdit& initial, const QString& currencySymbol)
    : QDialog(parent) {
    setWindowTitle(QStringLiteral("Edit Stock Product"));
    setFixedWidth(440);

    name_ = lineEdit(initial.name, false);
    price_ = lineEdit(initial.salePriceText, true);
    stock_ = lineEdit(initial.stockText, true);
    sku_ = lineEdit(initial.sku, false);
    hsn_ = lineEdit(initial.hsnSac, false);
    unit_ = new QComboBox;
    for (const QString& unit : unitChoices()) buildTextMenuItem(unit_, unit);
    unit_->setCurrentIndex(unit_->findData(initial.unit));
    tax_ = new QComboBox;
    for (double rate : stockTaxChoices()) tax_->addItem(stockTaxChoiceText(rate), rate);
    tax_->setCurrentIndex(int(stockTaxChoices().indexOf(initial.taxRate)));

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    auto* heading = new QLabel(QStringLiteral("Edit Stock Product"));
    setTextStyle(heading, TextStyle::titleMedium);
    heading->setContentsMargins(22, 20, 22, 6);
    outer->addWidget(heading);

    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(22, 8, 22, 8);
    column->setSpacing(10);
    column->addWidget(labelled(QStringLiteral("Product Name *"), name_));
    column->addLayout(pair(labelled(QStringLiteral("Sale Price (") + currencySymbol + QLatin1Char(')'), price_),
                           labelled(QStringLiteral("Current Stock Qty"), stock_)));
    column->addLayout(pair(labelled(QStringLiteral("Unit"), unit_), labelled(QStringLiteral("GST / Tax %"), tax_)));
    column->addLayout(pair(labelled(QStringLiteral("SKU (Optional)"), sku_), labelled(QStringLiteral("HSN / SAC"), hsn_)));
    scroll->setWidget(content);
    outer->addWidget(scroll, 1);

    auto* actions = new QHBoxLayout;
    actions->setContentsMargins(22, 10, 22, 18);
    actions->addStretch(1);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"));
    setStyleRole(cancel, "outlined");
    auto* saveButton = new QPushButton(QStringLiteral("Save Changes"));
    setStyleRole(saveButton, "filled");
    saveButton->setDefault(true);
    actions->addWidget(cancel);
    actions->addWidget(saveButton);
    outer->addLayout(actions);

    connect(cancel, &QPushButton::clicked, this, [this] { popDialogFalse(this); });
    connect(saveButton, &QPushButton::clicked, this, &StockInEditDialog::save);
}

void StockInEditDialog::save() {
    if (name_->text().trimmed().isEmpty()) return;
    popDialogTrue(this);
}

StockProductEdit StockInEditDialog::values() const {
    StockProductEdit edit;
    edit.name = name_->text();
    edit.salePriceText = price_->text();
    edit.stockText = stock_->text();
    edit.sku = sku_->text();
    edit.hsnSac = hsn_->text();
    edit.unit = unit_->currentData().toString();
    edit.taxRate = tax_->currentData().toDouble();
    return edit;
}

}  // namespace quillet
