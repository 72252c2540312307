/*
 * A dialog for recording a payment against a party. Its direction control is preselected by
 * settlementDirectionFor on the balance. The amount and method fields come from
 * form::addPaymentFields, with the amount prefilled by settlementAmountText. The Save and Cancel
 * buttons come from addAnswerButtons. The accessors read the widgets directly, for the caller to
 * use once the dialog has ended.
 */
#include "app/backoffice/parties/party_settlement_dialog.h"

#include "app/backoffice/parties/parties_rules.h"
#include "app/backoffice/parties/party_segmented_control.h"
#include "app/core/shell/confirm_dialog.h"
#include "app/core/shell/form_fields.h"
#include "app/core/shell/theme.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace quillet {

PartySettlementDialog::PartySettlementDialog(const Party& party, const Translator& tr, QWidget* parent)
    : QDialog(parent) {
    const QString title = tr.translate(QStringLiteral("record_payment")) + QStringLiteral(" \u2022 ") + party.name;
    QVBoxLayout* column = form::beginColumn(this, title, 380, 6, true);
    column->addSpacing(8);

    direction_ = new PartySegmentedControl({{PaymentDirection::in, QStringLiteral("You Got (In)")},
                                            {PaymentDirection::out, QStringLiteral("You Paid (Out)")}},
                                           settlementDirectionFor(party.balance), this);
    column->addWidget(direction_);
    column->addSpacing(12);

    const form::PaymentFields fields =
        form::addPaymentFields(this, column, tr, settlementAmountText(party.balance), settlementMethods());
    amount_ = fields.amount;
    methods_ = fields.method;
    methods_->setObjectName(QStringLiteral("settlementMethod"));
    amount_->setObjectName(QStringLiteral("settlementAmount"));
    // The pattern allows digits with at most one dot: "12.50", ".5", "12." and an empty field all
    // pass, while signs and a second dot do not. Being static, it is built once for all dialogs.
    static const QRegularExpression pattern(QStringLiteral("[0-9]*\\.?[0-9]*"));
    amount_->setValidator(new QRegularExpressionValidator(pattern, amount_));
    column->addSpacing(14);

    const form::FrameButtons buttons = form::addAnswerButtons(this, column, tr);
    buttons.cancel->setObjectName(QStringLiteral("cancelSettlement"));
    buttons.save->setObjectName(QStringLiteral("saveSettlement"));
    amount_->setFocus();
}

QString PartySettlementDialog::direction() const { return direction_->value(); }
QString PartySettlementDialog::amountText() const { return amount_->text(); }
// Returns the item data of the chosen payment mode, not its visible label.
QString PartySettlementDialog::method() const { return methods_->currentData().toString(); }

}  // namespace quillet
