/*
 * Shows one party as a clickable card: a logo or letter badge, an elided title and subtitle, the
 * balance with its word in a colour, and a wrapping row of action buttons. The constructor builds
 * every widget once, and setParty refills them in place. showPicture and applyLook keep what they
 * last drew in shownPicture_, shownColor_ and lookDark_, so repeated calls skip pixmap reads and
 * style sheets. Each button click, and a left tap on the card body, becomes actionRequested with a
 * PartyCardAction; the card itself acts on none of them. After a theme change, applyLook has to be
 * called again.
 */
#include "app/backoffice/parties/party_card.h"

#include "app/backoffice/parties/parties_icons.h"
#include "app/backoffice/parties/parties_rules.h"
#include "app/core/shell/card_picture.h"
#include "app/core/shell/elided_label.h"
#include "app/core/shell/flow_layout.h"
#include "app/core/shell/glyph.h"
#include "app/core/shell/list_pieces.h"
#include "app/core/shell/theme.h"
#include "app/core/state/app_state.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

namespace quillet {

namespace {

// Scales the logo into the kPicture square with a corner radius of 12 at the given pixel ratio.
// showPicture treats a null result as an unreadable logo and shows the letter badge instead.
QPixmap logoPixmap(const QString& path, qreal dpr) { return roundedCoverPixmap(path, PartyCard::kPicture, 12, dpr); }

// The dark theme's navy cards would swallow a navy letter: it takes the theme's primary colour.
QPixmap badgePixmap(const QString& letter, const Theme& theme, qreal dpr) {
    // The fill is the tone at 22% opacity on dark and 12% on light. The letter is drawn at 18 px,
    // weight 800, centred in the 42 px square.
    const QColor tone = theme.dark ? theme.primary : colors::navy;
    return roundBadgePixmap(PartyCard::kPicture, withOpacity(tone, theme.dark ? 0.22 : 0.12), dpr, [&](QPainter& painter) {
        painter.setPen(tone);
        painter.setFont(appFont(18, 800));
        painter.drawText(QRectF(0, 0, PartyCard::kPicture, PartyCard::kPicture), Qt::AlignCenter, letter);
    });
}

// The object name identifies each button. The 17 px icon size matches the icons that applyLook
// sets later.
QPushButton* actionButton(const char* name, QWidget* parent) {
    auto* b = new QPushButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setCursor(Qt::PointingHandCursor);
    b->setIconSize(QSize(17, 17));
    return b;
}

// An outlined, transparent button. The hover tint is the text colour at 8% opacity, written with
// HexArgb so that the alpha survives, which plain name() would drop.
QString plainButtonStyle(const QColor& text, const Theme& t) {
    return QStringLiteral("QPushButton { background-color: transparent; color: %1; border: 1px solid %2;"
                          " border-radius: 10px; padding: 6px 12px; font-weight: 600; }"
                          " QPushButton:hover { background-color: %3; }")
        .arg(text.name(), t.border.name(), withOpacity(text, 0.08).name(QColor::HexArgb));
}

}  // namespace

// Lays out a head row (picture, texts stretching, figures aligned right), then a divider, then the
// buttons in a FlowLayout. Only Bill and Edit get fixed text here; setParty translates the other
// labels. The final applyLook always styles, because lookDark_ starts at -1.
PartyCard::PartyCard(QWidget* parent) : QFrame(parent) {
    setStyleRole(this, "card");
    setCursor(Qt::PointingHandCursor);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(14, 14, 14, 12);
    column->setSpacing(10);

    auto* head = new QHBoxLayout;
    head->setSpacing(12);
    picture_ = new QLabel(this);
    picture_->setObjectName(QStringLiteral("partyPicture"));
    picture_->setFixedSize(kPicture, kPicture);
    head->addWidget(picture_, 0, Qt::AlignVCenter);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(3);
    title_ = new ElidedLabel(this);
    title_->setObjectName(QStringLiteral("partyTitle"));
    title_->setFont(appFont(16, 700));
    subtitle_ = new ElidedLabel(this);
    subtitle_->setObjectName(QStringLiteral("partySubtitle"));
    setTextStyle(subtitle_, TextStyle::bodySmall, true);
    texts->addWidget(title_);
    texts->addWidget(subtitle_);
    head->addLayout(texts, 1);
    auto* figures = new QVBoxLayout;
    figures->setSpacing(4);
    amount_ = new QLabel(this);
    amount_->setObjectName(QStringLiteral("partyBalance"));
    amount_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    amount_->setFont(appFont(16, 800));
    badge_ = new QLabel(this);
    badge_->setObjectName(QStringLiteral("partyBalanceWord"));
    badge_->setFont(appFont(11, 700));
    figures->addWidget(amount_, 0, Qt::AlignRight);
    figures->addWidget(badge_, 0, Qt::AlignRight);
    head->addLayout(figures, 0);
    column->addLayout(head);

    column->addWidget(buildThinDivider(this));

    auto* buttons = new QWidget(this);
    auto* flow = new FlowLayout(buttons, 8, 6);
    bill_ = actionButton("billParty", buttons);
    payment_ = actionButton("recordPayment", buttons);
    reminder_ = actionButton("copyReminder", buttons);
    edit_ = actionButton("editParty", buttons);
    remove_ = actionButton("deleteParty", buttons);
    // This table fixes both the order of the buttons in the flow and the action each one emits.
    // Each action is copied into a plain local so that the lambda captures it by value.
    const std::pair<QPushButton*, PartyCardAction> order[] = {
        {bill_, PartyCardAction::bill},       {payment_, PartyCardAction::recordPayment},
        {reminder_, PartyCardAction::copyReminder}, {edit_, PartyCardAction::edit},
        {remove_, PartyCardAction::remove},
    };
    for (const auto& [b, action] : order) {
        flow->addWidget(b);
        const PartyCardAction a = action;
        connect(b, &QPushButton::clicked, this, [this, a] { emit actionRequested(a); });
    }
    bill_->setText(QStringLiteral("Bill Party"));
    edit_->setText(QStringLiteral("Edit"));
    column->addWidget(buttons);
    applyLook();
}

// party_ is stored first, because showPicture reads it. The amount is shown as an absolute value,
// so the sign lives only in look.word and look.color. For example, balances of -250 and 250 both
// show the money for 250.
void PartyCard::setParty(const Party& party, const AppState& app) {
    party_ = party;
    const Translator tr = app.translator();
    title_->setFullText(partyTitle(party));
    subtitle_->setFullText(partySubtitle(party, tr));
    const PartyBalanceLook look = partyBalanceLook(party.balance, tr);
    amount_->setText(app.formatMoney(std::abs(party.balance)));
    badge_->setText(look.word);
    // shownColor_ starts as a default, invalid QColor, so the first real colour always differs
    // from it and gets applied.
    if (look.color != shownColor_) {
        // Style sheets are costly to apply: only when the colour changes.
        shownColor_ = look.color;
        amount_->setStyleSheet(QStringLiteral("color: %1;").arg(look.color.name()));
        badge_->setStyleSheet(QStringLiteral("color: %1; background-color: %2; border-radius: 8px; padding: 2px 8px;")
                                  .arg(look.color.name(), withOpacity(look.color, 0.12).name(QColor::HexArgb)));
    }

    // Labels are set on every call, so they follow the translator's current language. Record
    // Payment hides only at a balance of exactly 0. Copy Reminder shows only for a positive
    // balance.
    payment_->setText(tr.translate(QStringLiteral("record_payment")));
    payment_->setVisible(party.balance != 0);
    reminder_->setText(tr.translate(QStringLiteral("copy_reminder")));
    reminder_->setVisible(party.balance > 0);
    remove_->setText(tr.translate(QStringLiteral("delete")));
    // applyLook returns at once here unless the theme's dark flag has changed since it last ran.
    showPicture();
    applyLook();
}

// The cache key is "logo:" plus the path, or a badge key that carries both the theme and the
// initial. If a logo file exists but fails to load, the stored key is the badge key. The next call
// then differs again and retries the read. For example, "logo:/a.png" is not equal to "badge:Q",
// so the file is read anew.
void PartyCard::showPicture() {
    const QString path = party_.logoPath;
    const bool logo = !path.isEmpty() && QFileInfo(path).isFile();
    // The logo is read again only when its path changes; a gone file shows the letter badge.
    const Theme& theme = activeTheme();
    const QString badgeKey = QLatin1String(theme.dark ? "badge-dark:" : "badge:") + partyInitial(party_);
    const QString key = logo ? QStringLiteral("logo:") + path : badgeKey;
    if (key == shownPicture_) return;
    QPixmap pixmap = logo ? logoPixmap(path, devicePixelRatioF()) : QPixmap();
    showsLogo_ = !pixmap.isNull();
    if (!showsLogo_) pixmap = badgePixmap(partyInitial(party_), theme, devicePixelRatioF());
    picture_->setPixmap(pixmap);
    shownPicture_ = showsLogo_ ? key : badgeKey;
}

void PartyCard::applyLook() {
    const Theme& t = activeTheme();
    // int(t.dark) is 0 or 1, and lookDark_ starts at -1. The first call, and every later switch of
    // theme, therefore restyle, while repeat calls in the same theme return here.
    if (lookDark_ == int(t.dark)) return;
    lookDark_ = int(t.dark);
    showPicture();  // the letter badge has a colour of each theme
    // The Bill button is tonal: its fill is the accent at 16% (dark) or 10% (light), and its hover
    // is 26% or 18%.
    const QColor accent = t.dark ? t.secondary : t.primary;
    bill_->setStyleSheet(QStringLiteral("QPushButton { background-color: %1; color: %2; border: none; border-radius: 10px;"
                                        " padding: 7px 14px; font-weight: 700; }"
                                        " QPushButton:hover { background-color: %3; }")
                             .arg(withOpacity(accent, t.dark ? 0.16 : 0.10).name(QColor::HexArgb), accent.name(),
                                  withOpacity(accent, t.dark ? 0.26 : 0.18).name(QColor::HexArgb)));
    bill_->setIcon(glyphIcon(Glyph::pointOfSale, accent, false, 17));
    payment_->setStyleSheet(plainButtonStyle(t.text, t));
    reminder_->setStyleSheet(plainButtonStyle(t.text, t));
    reminder_->setIcon(partiesIcon(PartiesIcon::chat, colors::green, 17));
    edit_->setStyleSheet(plainButtonStyle(t.text, t));
    edit_->setIcon(partiesIcon(PartiesIcon::edit, t.text, 17));
    remove_->setStyleSheet(plainButtonStyle(colors::red, t));
    remove_->setIcon(glyphIcon(Glyph::trash, colors::red, false, 17));
}

// The statement action has no button, because it comes from a tap on the card. The final return
// covers values outside the enum.
QPushButton* PartyCard::button(PartyCardAction action) const {
    switch (action) {
    case PartyCardAction::bill: return bill_;
    case PartyCardAction::recordPayment: return payment_;
    case PartyCardAction::copyReminder: return reminder_;
    case PartyCardAction::edit: return edit_;
    case PartyCardAction::remove: return remove_;
    case PartyCardAction::statement: return nullptr;
    }
    return nullptr;
}

// Only a left press on the card itself counts. Clicks on the buttons are taken by the buttons and
// do not reach here.
void PartyCard::mousePressEvent(QMouseEvent* event) {
    pressed_ = event->button() == Qt::LeftButton;
    QFrame::mousePressEvent(event);
}

void PartyCard::mouseReleaseEvent(QMouseEvent* event) {
    // A tap anywhere on the card outside its buttons (which take their own clicks).
    const bool tap = pressed_ && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    pressed_ = false;
    QFrame::mouseReleaseEvent(event);
    if (tap) emit actionRequested(PartyCardAction::statement);
}

}  // namespace quillet
