/*
 * Modal dialog shown while a voice capture runs, in two states. Starting has an amber microphone
 * title and an indeterminate progress bar; listening has a red title, a red speak box and a tip.
 * Both pages are built once, and rebuild() shows only the page for listening_ and resizes the
 * dialog to it. Every reject, from the Cancel button, Escape or closing the window, emits
 * cancelPressed before closing, so an owner closing through done() is not taken as a cancel.
 */
#include "app/billing/voice/voice_listening_dialog.h"

#include "app/billing/bill/bill_screen_glyphs.h"
#include "app/billing/voice/voice_icons.h"
#include "app/core/shell/theme.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace quillet {

namespace {

const QColor kStartingAmber(0xD9, 0x8A, 0x0B);
const QColor kSlate(0x52, 0x60, 0x7A);

QLabel* wrappedLabel(const QString& text, const QFont& font) {
    auto* label = new QLabel(text);
    label->setWordWrap(true);
    label->setFont(font);
    return label;
}

QWidget* startingBody() {
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    auto* progress = new QProgressBar;
    progress->setRange(0, 0);  // indeterminate
    progress->setTextVisible(false);
    progress->setFixedHeight(6);
    column->addWidget(progress);
    column->addWidget(wrappedLabel(
        QStringLiteral("Preparing Windows speech engine, please wait 1–2 seconds before speaking..."), appFont(13)));
    return page;
}

QWidget* listeningBody() {
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);

    auto* box = new QFrame;
    box->setObjectName(QStringLiteral("speakBox"));
    // The object-name selector keeps the style on this frame, so its labels do not inherit the
    // border. HexArgb keeps the low opacity in the colour text.
    box->setStyleSheet(QStringLiteral("QFrame#speakBox { background-color: %1; border: 1px solid %2; border-radius: 10px; }")
                           .arg(withOpacity(colors::red, 0.08).name(QColor::HexArgb),
                                withOpacity(colors::red, 0.35).name(QColor::HexArgb)));
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(12, 12, 12, 12);
    row->setSpacing(10);
    auto* head = new QLabel;
    // The icon is drawn at 26 logical pixels and taken as a 26 × 26 pixmap for the label.
    head->setPixmap(voiceIcon(VoiceIcon::speakingHead, colors::red, 26).pixmap(26, 26));
    head->setAlignment(Qt::AlignTop);
    row->addWidget(head);
    auto* speak = wrappedLabel(
        QStringLiteral("Speak clearly into your microphone now (e.g. \"Basmati Rice\", \"Sugar\")..."), appFont(13, 700));
    row->addWidget(speak, 1);
    column->addWidget(box);

    auto* tip = wrappedLabel(QStringLiteral("Tip: For Bengali (বাংলা) or Hindi (हिन्दी) on Windows PC, you can also click "
                                            "the Product box and press Win + H."),
                             appFont(11.5));
    // The tip is drawn in slate so it reads as secondary to the speak box.
    tip->setStyleSheet(QStringLiteral("color: %1;").arg(kSlate.name()));
    column->addWidget(tip);
    return page;
}

}  // namespace

VoiceListeningDialog::VoiceListeningDialog(QWidget* parent, const QString& cancelText) : QDialog(parent) {
    setModal(true);
    setWindowTitle(QStringLiteral("Voice"));
    setMinimumWidth(400);
    setMaximumWidth(460);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(22, 20, 22, 16);
    column->setSpacing(16);

    auto* titleRow = new QHBoxLayout;
    titleRow->setSpacing(8);
    titleIcon_ = new QLabel;
    title_ = new QLabel;
    title_->setFont(appFont(16, 800));
    titleRow->addWidget(titleIcon_);
    titleRow->addWidget(title_, 1);
    column->addLayout(titleRow);

    startingPage_ = startingBody();
    listeningPage_ = listeningBody();
    column->addWidget(startingPage_);
    column->addWidget(listeningPage_);

    auto* actions = new QHBoxLayout;
    actions->addStretch();
    auto* cancel = new QPushButton(cancelText);
    setStyleRole(cancel, "text");
    // With auto-default off, pressing Enter in the dialog does not trigger Cancel.
    cancel->setAutoDefault(false);
    // Goes through the overridden reject, so a click also emits cancelPressed.
    connect(cancel, &QPushButton::clicked, this, &VoiceListeningDialog::reject);
    actions->addWidget(cancel);
    column->addLayout(actions);

    // Run once here so the dialog opens in the starting state with the listening page hidden.
    rebuild();
}

void VoiceListeningDialog::setListening(bool listening) {
    // A repeated call with the same state skips the relayout.
    if (listening_ == listening) return;
    listening_ = listening;
    rebuild();
}

void VoiceListeningDialog::reject() {
    emit cancelPressed();
    QDialog::reject();
}

void VoiceListeningDialog::rebuild() {
    const QColor color = listening_ ? colors::red : kStartingAmber;
    titleIcon_->setPixmap(billGlyphIcon(listening_ ? BillGlyph::soundWave : BillGlyph::microphone, color, 24).pixmap(24, 24));
    title_->setText(listening_ ? QStringLiteral("Listening... Speak NOW!") : QStringLiteral("Starting PC Microphone..."));
    // Only the page of the state is in the layout, so the dialog takes its height.
    startingPage_->setVisible(!listening_);
    listeningPage_->setVisible(listening_);
    // After the visibility change the dialog grows or shrinks to the page shown, within its
    // 400–460 px width bounds.
    adjustSize();
}

}  // namespace quillet
