/*
 * A scrollable form for adding or editing a party, filled from a PartyDraft and read back through
 * values(). Save checks the draft with canSaveDraft and closes with true. Cancel closes with
 * false. Upload runs pickLogo as a guarded coroutine, which copies the chosen image into the data
 * folder's media and points the tile at it. Remove empties the tile's path. The caller reads
 * values() once the dialog has closed.
 */
#include "app/backoffice/parties/party_form_dialog.h"

#include "app/backoffice/parties/party_segmented_control.h"
#include "app/core/records/ledger_words.h"
#include "app/core/shell/confirm_dialog.h"
#include "app/core/shell/file_helpers.h"
#include "app/core/shell/form_fields.h"
#include "app/core/shell/guarded_task.h"
#include "app/core/shell/image_picker_tile.h"
#include "app/core/shell/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

namespace quillet {

namespace {

// The content is kFormWidth plus 44 wide (464), and the dialog is 20 wider still (484).
constexpr int kFormWidth = 420;

}  // namespace

PartyFormDialog::PartyFormDialog(QWidget* parent, const QString& title, const PartyDraft& initial,
                                 const Translator& tr, FileDialogs* dialogs, QString dataFolder, MessageSink* messages)
    : QDialog(parent), dialogs_(dialogs), dataFolder_(std::move(dataFolder)), messages_(messages) {
    setWindowTitle(title);
    // Translates a Latin-1 key through the translator passed in.
    const auto t = [&tr](const char* key) { return tr.translate(QString::fromLatin1(key)); };

    // Starts on initial.type. If the type matches no segment, the control checks its first
    // segment.
    kind_ = new PartySegmentedControl({{PartyKind::customer, t("customer")},
                                       {PartyKind::supplier, t("supplier")}},
                                      initial.type);
    name_ = new QLineEdit(initial.name);
    name_->setObjectName(QStringLiteral("partyName"));
    company_ = new QLineEdit(initial.companyName);
    company_->setObjectName(QStringLiteral("partyCompany"));
    phone_ = new QLineEdit(initial.phone);
    phone_->setObjectName(QStringLiteral("partyPhone"));
    phone_->setInputMethodHints(Qt::ImhDialableCharactersOnly);
    taxId_ = new QLineEdit(initial.taxId);
    address_ = new QLineEdit(initial.billingAddress);
    logo_ = new ImagePickerTile(t("party_logo"), Glyph::business, t("upload_image"), t("remove_image"));
    logo_->setImagePath(initial.logoPath);

    const form::Frame frame = form::beginFrame(this, title, true);
    QWidget* content = frame.content;
    content->setFixedWidth(kFormWidth + 44);
    QVBoxLayout* column = frame.column;
    const auto labelled = [](const QString& caption, QWidget* field) { return form::labelled(caption, field, true); };
    column->addWidget(kind_);
    column->addWidget(labelled(QStringLiteral("Contact / Party Name"), name_));
    column->addWidget(labelled(t("party_company"), company_));
    column->addWidget(labelled(t("phone"), phone_));
    column->addWidget(labelled(t("tax_id"), taxId_));
    column->addWidget(labelled(t("address"), address_));
    column->addSpacing(6);
    column->addWidget(logo_);
    column->addStretch(1);
    const form::FrameButtons buttons = form::finishFrame(frame, t("cancel"), t("save"), "text");
    cancel_ = buttons.cancel;
    cancel_->setObjectName(QStringLiteral("cancelParty"));
    save_ = buttons.save;
    save_->setObjectName(QStringLiteral("saveParty"));
    // The 130 leaves room for the title and buttons around the content. The height is capped at
    // the parent window minus 40 and never goes below 260. For example, a hint of 600 in a
    // 500-high window gives min(730, 460) = 460. Without a parent, room equals wanted.
    const int wanted = content->sizeHint().height() + 130;
    const int room = parent ? parent->window()->height() - 40 : wanted;
    resize(kFormWidth + 44 + 20, std::max(260, std::min(wanted, room)));

    connect(cancel_, &QPushButton::clicked, this, [this] { popDialogFalse(this); });
    connect(save_, &QPushButton::clicked, this, &PartyFormDialog::save);
    connect(logo_, &ImagePickerTile::uploadRequested, this, [this] { startGuarded(pickLogo(), messages_); });
    connect(logo_, &ImagePickerTile::removeRequested, this, [this] { logo_->setImagePath(QString()); });
    name_->setFocus();
}

void PartyFormDialog::save() {
    // If canSaveDraft rejects the draft, the dialog simply stays open and shows nothing.
    if (!canSaveDraft(values())) return;
    popDialogTrue(this);
}

// Without file dialogs, no picker opens. The QPointer matters because the dialog can be closed and
// deleted while the picker is awaited; in that case logo_ is never touched. A cancelled pick,
// which gives no path, leaves the tile as it was.
QCoro::Task<> PartyFormDialog::pickLogo() {
    if (!dialogs_) co_return;
    QPointer<PartyFormDialog> guard(this);
    auto pick = pickImageIntoMedia(*dialogs_, this, dataFolder_, QStringLiteral("party_logo"));
    const std::optional<QString> path = co_await pick;
    if (!guard || !path) co_return;
    logo_->setImagePath(*path);
}

// Reads the live widgets, so it gives the current edits whenever it is called.
PartyDraft PartyFormDialog::values() const {
    PartyDraft d;
    d.type = kind_->value();
    d.name = name_->text();
    d.companyName = company_->text();
    d.phone = phone_->text();
    d.taxId = taxId_->text();
    d.billingAddress = address_->text();
    d.logoPath = logo_->imagePath();
    return d;
}

}  // namespace quillet
