/*
 * Builds the item dialog's form from an ItemDraft and reads it back. The constructor fills the
 * line edits, two switches and a photo tile from the draft, and lays them out in a framed column
 * with cancel and save buttons. It wires cancel and save to popDialogFalse and popDialogTrue, the
 * service switch to the stock row's visibility, and the photo tile's upload action to
 * pickItemPhoto, run through startGuarded. values() copies the raw field texts and switch states
 * back into a draft without checking them; itemFromDraft does the parsing.
 */
#include "app/backoffice/inventory/inventory_item_dialog.h"

#include "app/core/shell/confirm_dialog.h"
#include "app/core/shell/file_helpers.h"
#include "app/core/shell/form_fields.h"
#include "app/core/shell/guarded_task.h"
#include "app/core/shell/image_picker_tile.h"
#include "app/core/shell/theme.h"
#include "app/core/shell/toggle_switch.h"
#include "app/core/text/translator.h"

#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace quillet {

using namespace form;

InventoryItemDialog::InventoryItemDialog(QWidget* parent, const QString& title, const ItemDraft& initial,
                                         const Translator& text, FileDialogs* dialogs, QString dataFolder,
                                         MessageSink* messages)
    : QDialog(parent), dialogs_(dialogs), dataFolder_(std::move(dataFolder)), messages_(messages) {
    setWindowTitle(title);
    // Translates a key given as a Latin-1 literal. It captures text by reference and is used only
    // during construction.
    auto tr = [&text](const char* key) { return text.translate(QString::fromLatin1(key)); };

    name_ = lineEdit(initial.name, false);
    name_->setObjectName(QStringLiteral("itemNameField"));
    price_ = lineEdit(initial.salePrice, true);
    price_->setObjectName(QStringLiteral("itemPriceField"));
    tax_ = lineEdit(initial.taxRate, true);
    unit_ = lineEdit(initial.unit, false);
    hsn_ = lineEdit(initial.hsnSac, false);
    sku_ = lineEdit(initial.sku, false);
    sku_->setObjectName(QStringLiteral("itemSkuField"));
    stock_ = lineEdit(initial.stock, true);
    stock_->setObjectName(QStringLiteral("itemStockField"));
    service_ = new ToggleSwitch(tr("service"));
    service_->setChecked(initial.isService);
    inclusive_ = new ToggleSwitch(tr("tax_inclusive"));
    inclusive_->setChecked(initial.taxInclusive);
    photo_ = new ImagePickerTile(tr("item_photo"), Glyph::image, tr("upload_image"), tr("remove_image"));
    photo_->setImagePath(initial.photoPath);

    const Frame frame = beginFrame(this, title);
    // The content is 420 + 44 = 464 pixels wide; the window is then sized 20 wider, 484 × 620.
    frame.content->setFixedWidth(420 + 44);
    QVBoxLayout* column = frame.column;
    column->addWidget(labelled(tr("item_col"), name_));
    column->addLayout(pair(labelled(tr("sale_price"), price_), labelled(tr("tax_rate"), tax_)));
    column->addLayout(pair(labelled(tr("unit") + QStringLiteral(" (pcs, kg, L, pkt)"), unit_),
                           labelled(tr("hsn_sac"), hsn_)));
    column->addWidget(labelled(tr("sku_barcode"), sku_));
    stockField_ = labelled(tr("stock"), stock_);
    stockField_->setObjectName(QStringLiteral("itemStockRow"));
    // The stock row starts hidden for a service and follows the switch from then on.
    stockField_->setVisible(!initial.isService);
    column->addWidget(stockField_);
    column->addWidget(service_);
    column->addWidget(inclusive_);
    column->addSpacing(8);
    column->addWidget(photo_);
    column->addStretch(1);
    const FrameButtons buttons = finishFrame(frame, tr("cancel"), tr("save"));
    auto* cancel = buttons.cancel;
    auto* saveButton = buttons.save;
    saveButton->setObjectName(QStringLiteral("saveItem"));
    resize(420 + 44 + 20, 620);

    connect(cancel, &QPushButton::clicked, this, [this] { popDialogFalse(this); });
    connect(saveButton, &QPushButton::clicked, this, &InventoryItemDialog::save);
    // A service carries no stock, so its field goes as soon as the switch is on.
    connect(service_, &QAbstractButton::toggled, this, [this](bool on) { stockField_->setVisible(!on); });
    connect(photo_, &ImagePickerTile::uploadRequested, this, [this] { startGuarded(pickItemPhoto(), messages_); });
    connect(photo_, &ImagePickerTile::removeRequested, this, [this] { photo_->setImagePath(QString()); });
}

void InventoryItemDialog::save() {
    // A blank or whitespace-only name keeps the dialog open without any message.
    if (name_->text().trimmed().isEmpty()) return;
    popDialogTrue(this);
}

QCoro::Task<> InventoryItemDialog::pickItemPhoto() {
    // Without a file-dialog service there is nothing to pick from, so the upload action does
    // nothing.
    if (!dialogs_) co_return;
    // The pick awaits a file dialog. The QPointer detects whether this dialog was destroyed in the
    // meantime, so photo_ is not touched afterwards.
    QPointer<InventoryItemDialog> guard(this);
    auto pick = pickImageIntoMedia(*dialogs_, this, dataFolder_, QStringLiteral("item_photo"));
    const std::optional<QString> path = co_await pick;
    // Stops if the dialog is gone or nothing was picked.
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
    // The stock text is returned even when the service switch is on; itemFromDraft stores 0 for a
    // service.
    draft.isService = service_->isChecked();
    draft.taxInclusive = inclusive_->isChecked();
    draft.photoPath = photo_->imagePath();
    return draft;
}

}  // namespace quillet
