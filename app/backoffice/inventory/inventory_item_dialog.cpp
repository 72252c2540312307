#include "app/backoffice/inventory/inventory_item_dialog.h"

#include "app/core/shell/confirm_dialog.h"
#include "app/core/shell/file_helpers.h"
#include "app/core/shell/guarded_task.h"
#include "app/core/shell/image_picker_tile.h"
#include "app/core/shell/theme.h"
#include "app/core/shell/toggle_switch.h"
#include "app/core/text/translator.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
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

InventoryItemDialog::InventoryItemDialog(QWidget* parent, const QString& title, const ItemDraft& initial,
                                         const Translator& text, FileDialogs* dialogs, QString dataFolder,
                                         MessageSink* messages)
    : QDialog(parent), dialogs_(dialogs), dataFolder_(std::move(dataFolder)), messages_(messages) {
    setWindowTitle(title);
    auto tr = [&text](const char* key) { return text.translate(QString::fromLatin1(key)); };

    name_ = lineEdit(initial.name, false);
    price_ = lineEdit(initial.salePrice, true);
    tax_ = lineEdit(initial.taxRate, true);
    unit_ = lineEdit(initial.unit, false);
    hsn_ = lineEdit(initial.hsnSac, false);
    sku_ = lineEdit(initial.sku, false);
    stock_ = lineEdit(initial.stock, true);
    service_ = new ToggleSwitch(tr("service"));
    service_->setChecked(initial.isService);
    inclusive_ = new ToggleSwitch(tr("tax_inclusive"));
    inclusive_->setChecked(initial.taxInclusive);
    photo_ = new ImagePickerTile(tr("item_photo"), Glyph::image, tr("upload_image"), tr("remove_image"));
    photo_->setImagePath(initial.photoPath);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto* heading = new QLabel(title);
    setTextStyle(heading, TextStyle::titleMedium);
    heading->setContentsMargins(22, 20, 22, 6);
    outer->addWidget(heading);

    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* content = new QWidget;
    content->setFixedWidth(420 + 44);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(22, 8, 22, 8);
    column->setSpacing(10);
    column->addWidget(labelled(tr("item_col"), name_));
    column->addLayout(pair(labelled(tr("sale_price"), price_), labelled(tr("tax_rate"), tax_)));
    column->addLayout(pair(labelled(tr("unit") + QStringLiteral(" (pcs, kg, L, pkt)"), unit_),
                           labelled(tr("hsn_sac"), hsn_)));
    column->addWidget(labelled(tr("sku_barcode"), sku_));
    stockField_ = labelled(tr("stock"), stock_);
    stockField_->setVisible(!initial.isService);
    column->addWidget(stockField_);
    column->addWidget(service_);
    column->addWidget(inclusive_);
    column->addSpacing(8);
    column->addWidget(photo_);
    column->addStretch(1);
    scroll->setWidget(content);
    outer->addWidget(scroll, 1);

    auto* actions = new QHBoxLayout;
    actions->setContentsMargins(22, 10, 22, 18);
    actions->addStretch(1);
    auto* cancel = new QPushButton(tr("cancel"));
    setStyleRole(cancel, "outlined");
    auto* saveButton = new QPushButton(tr("save"));
    saveButton->setObjectName(QStringLiteral("saveItem"));
    setStyleRole(saveButton, "filled");
    saveButton->setDefault(true);
    actions->addWidget(cancel);
    actions->addWidget(saveButton);
    outer->addLayout(actions);
    resize(420 + 44 + 20, 620);

    connect(cancel, &QPushButton::clicked, this, [this] { popDialogFalse(this); });
    connect(saveButton, &QPushButton::clicked, this, &InventoryItemDialog::save);
    // A service carries no stock, so its field goes as soon as the switch is on.
    connect(service_, &QAbstractButton::toggled, this, [this](bool on) { stockField_->setVisible(!on); });
    connect(photo_, &ImagePickerTile::uploadRequested, this, [this] { startGuarded(pickItemPhoto(), messages_); });
    connect(photo_, &ImagePickerTile::removeRequested, this, [this] { photo_->setImagePath(QString()); });
}

void InventoryItemDialog::save() {
    if (name_->text().trimmed().isEmpty()) return;
    popDialogTrue(this);
}

QCoro::Task<> InventoryItemDialog::pickItemPhoto() {
    if (!dialogs_) co_return;
    QPointer<InventoryItemDialog> guard(this);
    auto pick = pickImageIntoMedia(*dialogs_, this, dataFolder_, QStringLiteral("item_photo"));
    const std::optional<QString> path = co_await pick;
    if (!guard || !path) co_return;
    photo_->setImagePath(*path);
}

ItemDraft InventoryItemDialog::values() const {
    ItemDraft draft;
    draft.name = name_->text();
    draft.sku = sku_->text();
    draft.hsnSac = hsn_->text();
    draft.unit = unit_->text();
    draft.salePrice = price_->text();
    draft.taxRate = tax_->text();
    draft.stock = stock_->text();
    draft.isService = service_->isChecked();
    draft.taxInclusive = inclusive_->isChecked();
    draft.photoPath = photo_->imagePath();
    return draft;
}

}  // namespace quillet
