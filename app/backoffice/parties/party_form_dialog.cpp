#include "app/backoffice/parties/party_form_dialog.h"

#include "app/backoffice/parties/party_segmented_control.h"
#include "app/core/shell/confirm_dialog.h"
#include "app/core/shell/file_helpers.h"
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

QWidget* labelled(const QString& caption, QWidget* field) {
    auto* box = new QWidget;
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    auto* label = new QLabel(caption);
    label->setWordWrap(true);
    setTextStyle(label, TextStyle::bodySmall, true);
    column->addWidget(label);
    column->addWidget(field);
    return box;
}

constexpr int kFormWidth = 420;

}  // namespace

PartyFormDialog::PartyFormDialog(QWidget* parent, const QString& title, const PartyDraft& initial,
                                 const Translator& tr, FileDialogs* dialogs, QString dataFolder, MessageSink* messages)
    : QDialog(parent), dialogs_(dialogs), dataFolder_(std::move(dataFolder)), messages_(messages) {
    setWindowTitle(title);
    const auto t = [&tr](const char* key) { return tr.translate(QString::fromLatin1(key)); };

    kind_ = new PartySegmentedControl({{QStringLiteral("customer"), t("customer")},
                                       {QStringLiteral("supplier"), t("supplier")}},
                                      initial.type);
    name_ = new QLineEdit(initial.name);
    name_->setObjectName(QStringLiteral("partyName"));
    company_ = new QLineEdit(initial.companyName);
    phone_ = new QLineEdit(initial.phone);
    phone_->setInputMethodHints(Qt::ImhDialableCharactersOnly);
    taxId_ = new QLineEdit(initial.taxId);
    address_ = new QLineEdit(initial.billingAddress);
    logo_ = new ImagePickerTile(t("party_logo"), Glyph::business, t("upload_image"), t("remove_image"));
    logo_->setImagePath(initial.logoPath);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto* heading = new QLabel(title);
    heading->setWordWrap(true);
    setTextStyle(heading, TextStyle::titleMedium);
    heading->setContentsMargins(22, 20, 22, 6);
    outer->addWidget(heading);

    // Scrolls when the window is shorter than the form.
    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* content = new QWidget;
    content->setFixedWidth(kFormWidth + 44);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(22, 8, 22, 8);
    column->setSpacing(10);
    column->addWidget(kind_);
    column->addWidget(labelled(QStringLiteral("Contact / Party Name"), name_));
    column->addWidget(labelled(t("party_company"), company_));
    column->addWidget(labelled(t("phone"), phone_));
    column->addWidget(labelled(t("tax_id"), taxId_));
    column->addWidget(labelled(t("address"), address_));
    column->addSpacing(6);
    column->addWidget(logo_);
    column->addStretch(1);
    scroll->setWidget(content);
    outer->addWidget(scroll, 1);

    auto* actions = new QHBoxLayout;
    actions->setContentsMargins(22, 10, 22, 18);
    actions->addStretch(1);
    cancel_ = new QPushButton(t("cancel"));
    setStyleRole(cancel_, "text");
    save_ = new QPushButton(t("save"));
    save_->setObjectName(QStringLiteral("saveParty"));
    setStyleRole(save_, "filled");
    save_->setDefault(true);
    actions->addWidget(cancel_);
    actions->addWidget(save_);
    outer->addLayout(actions);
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
    if (!canSaveDraft(values())) return;
    popDialogTrue(this);
}

QCoro::Task<> PartyFormDialog::pickLogo() {
    if (!dialogs_) co_return;
    QPointer<PartyFormDialog> guard(this);
    auto pick = pickImageIntoMedia(*dialogs_, this, dataFolder_, QStringLiteral("party_logo"));
    const std::optional<QString> path = co_await pick;
    if (!guard || !path) co_return;
    logo_->setImagePath(*path);
}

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
