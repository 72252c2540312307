#include "app/backoffice/parties/party_settlement_dialog.h"

#include "app/backoffice/parties/parties_rules.h"
#include "app/backoffice/parties/party_segmented_control.h"
#include "app/core/shell/confirm_dialog.h"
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
    setWindowTitle(title);
    setMinimumWidth(380);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(22, 20, 22, 18);
    column->setSpacing(6);

    auto* heading = new QLabel(title, this);
    heading->setWordWrap(true);
    setTextStyle(heading, TextStyle::titleMedium);
    column->addWidget(heading);
    column->addSpacing(8);

    direction_ = new PartySegmentedControl({{QStringLiteral("in"), QStringLiteral("You Got (In)")},
                                            {QStringLiteral("out"), QStringLiteral("You Paid (Out)")}},
                                           settlementDirectionFor(party.balance), this);
    column->addWidget(direction_);
    column->addSpacing(12);

    auto* amountLabel = new QLabel(tr.translate(QStringLiteral("amount_received")), this);
    setTextStyle(amountLabel, TextStyle::bodySmall, true);
    column->addWidget(amountLabel);
    amount_ = new QLineEdit(settlementAmountText(party.balance), this);
    amount_->setObjectName(QStringLiteral("settlementAmount"));
    amount_->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    static const QRegularExpression pattern(QStringLiteral("[0-9]*\\.?[0-9]*"));
    amount_->setValidator(new QRegularExpressionValidator(pattern, amount_));
    amount_->selectAll();
    column->addWidget(amount_);
    column->addSpacing(12);

    auto* methodLabel = new QLabel(tr.translate(QStringLiteral("payment_method")), this);
    setTextStyle(methodLabel, TextStyle::bodySmall, true);
    column->addWidget(methodLabel);
    methods_ = new QComboBox(this);
    for (const QString& m : settlementMethods()) methods_->addItem(tr.translate(m), m);
    methods_->setCurrentIndex(0);
    column->addWidget(methods_);
    column->addSpacing(14);

    auto* row = new QHBoxLayout;
    row->addStretch(1);
    cancel_ = new QPushButton(tr.translate(QStringLiteral("cancel")), this);
    setStyleRole(cancel_, "text");
    save_ = new QPushButton(tr.translate(QStringLiteral("save")), this);
    save_->setObjectName(QStringLiteral("saveSettlement"));
    setStyleRole(save_, "filled");
    save_->setDefault(true);
    row->addWidget(cancel_);
    row->addWidget(save_);
    column->addLayout(row);
    connect(save_, &QPushButton::clicked, this, [this] { popDialogTrue(this); });
    connect(cancel_, &QPushButton::clicked, this, [this] { popDialogFalse(this); });
    amount_->setFocus();
}

QString PartySettlementDialog::direction() const { return direction_->value(); }
QString PartySettlementDialog::amountText() const { return amount_->text(); }
QString PartySettlementDialog::method() const { return methods_->currentData().toString(); }

}  // namespace quillet
