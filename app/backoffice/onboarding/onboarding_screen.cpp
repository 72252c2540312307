/*
 * Builds the first-run setup card and keeps it in step with OnboardingScreenState. The constructor
 * lays the widgets out top to bottom inside a scroll area, wires the chips, combo box, switch and
 * buttons to the state's setters, and makes the text fields write into the state as they change.
 * Every change signal of the screen state or of the app state calls refresh. Refresh re-translates
 * all texts into the chosen language, repaints the icons in the theme's colours, and mirrors the
 * state's choices, name error and busy flag onto the widgets. The start button and the logo tile
 * run the state's coroutines through startGuarded.
 */
#include "app/backoffice/onboarding/onboarding_screen.h"

#include "app/core/shell/accessible_names.h"
#include "app/core/shell/choice_chip.h"
#include "app/core/shell/choice_toggles.h"
#include "app/core/shell/guarded_task.h"
#include "app/core/shell/image_picker_tile.h"
#include "app/core/shell/logo_mark.h"
#include "app/core/shell/theme.h"
#include "app/core/shell/toggle_switch.h"
#include "app/core/state/app_state.h"
#include "app/core/text/translator.h"

#include <QAction>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

namespace quillet {

namespace {

// The card grows with the window up to this width; the side stretches take whatever is left.
constexpr int kCardMaxWidth = 680;

// Caption over a group of choices, in the shared app font; the caller sets its text.
QLabel* sectionLabel(QWidget* parent) {
    auto* l = new QLabel(parent);
    l->setFont(appFont(13, 700));
    return l;
}

// Caption over one text field, with the "secondary" style role; fieldBlock places it above its
// edit.
QLabel* fieldLabel(QWidget* parent) {
    auto* l = new QLabel(parent);
    l->setFont(appFont(12, 600));
    setStyleRole(l, "secondary");
    return l;
}

// The busy indicator of the start button: an arc of stroke 2 in an 18 × 18 square.
QIcon progressIcon(int angle, const QColor& color, qreal dpr) {
    // The pixmap is sized in device pixels and tagged with the ratio, so the 18 × 18 logical icon
    // stays sharp on dense screens; for example, a ratio of 2 gives a 36 × 36 pixmap.
    QPixmap pm(qRound(18 * dpr), qRound(18 * dpr));
    pm.setDevicePixelRatio(dpr);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(color, 2, Qt::SolidLine, Qt::RoundCap));
    // Qt measures arc angles in sixteenths of a degree, counter-clockwise from three o'clock. The
    // arc spans 270°, leaving a 90° gap, and starts at -angle, so a growing angle turns it
    // clockwise. The 2-pixel inset keeps the stroke inside the square.
    p.drawArc(QRectF(2, 2, 14, 14), -angle * 16, 270 * 16);
    p.end();
    return QIcon(pm);
}

}  // namespace

OnboardingScreen::OnboardingScreen(AppState& state, PlatformServices services, QWidget* parent)
    : QWidget(parent), state_(new OnboardingScreenState(state, std::move(services), this)) {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(this);
    // Letting the scroll area resize the content makes the content follow the viewport width, so
    // the card can stretch and centre.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    outer->addWidget(scroll);
    auto* content = new QWidget(scroll);
    auto* centre = new QHBoxLayout(content);
    centre->setContentsMargins(20, 32, 20, 32);
    card_ = new QFrame(content);
    setStyleRole(card_, "card");
    card_->setMaximumWidth(kCardMaxWidth);
    card_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // Zero-stretch spacers sit on both sides of the card, which has stretch 1. The card takes
    // width up to its maximum, and the spacers split the remainder, which centres it.
    centre->addStretch(0);
    centre->addWidget(card_, 1, Qt::AlignTop);
    centre->addStretch(0);
    scroll->setWidget(content);

    // Spacing is zero, so every gap below is an explicit addSpacing.
    auto* col = new QVBoxLayout(card_);
    col->setContentsMargins(32, 30, 32, 30);
    col->setSpacing(0);

    // 1. Header: logo and word mark over the tagline.
    auto* header = new QHBoxLayout;
    header->setSpacing(14);
    logo_ = new LogoMark(52, card_);
    header->addWidget(logo_);
    auto* words = new QVBoxLayout;
    words->setSpacing(2);
    auto* wordMark = new QLabel(card_);
    wordMark->setObjectName(QStringLiteral("onboardingWordMark"));
    wordMark->setTextFormat(Qt::RichText);
    wordMark->setFont(appFont(26, 800, -0.4));
    words->addWidget(wordMark);
    tagline_ = new QLabel(card_);
    tagline_->setFont(appFont(11.5, 700, 1.5));
    setStyleRole(tagline_, "secondary");
    words->addWidget(tagline_);
    header->addLayout(words, 1);
    col->addLayout(header);
    col->addSpacing(24);

    // 2. Welcome.
    welcome_ = new QLabel(card_);
    welcome_->setObjectName(QStringLiteral("welcomeTitle"));
    setTextStyle(welcome_, TextStyle::headlineSmall);
    welcome_->setWordWrap(true);
    col->addWidget(welcome_);
    col->addSpacing(6);
    welcomeSub_ = new QLabel(card_);
    setTextStyle(welcomeSub_, TextStyle::bodyMedium, true);
    welcomeSub_->setWordWrap(true);
    col->addWidget(welcomeSub_);
    col->addSpacing(22);

    // 3. Languages.
    languageLabel_ = sectionLabel(card_);
    col->addWidget(languageLabel_);
    col->addSpacing(8);
    auto* chips = new QHBoxLayout;
    chips->setSpacing(8);
    // There is one chip per locale, in kQuilletLocales order. languageChips_ keeps that same
    // order, and languageChip and refresh depend on it to map an index back to a locale.
    for (QuilletLocale locale : kQuilletLocales) {
        auto* chip = new ChoiceChip(nativeName(locale), card_);
        // The chip gets a check of whether its locale is the chosen one and an action that chooses
        // it.
        chooseOnToggle(chip, [this, locale] { return state_->language() == locale; },
                       [this, locale] { state_->setLanguage(locale); });
        chips->addWidget(chip);
        languageChips_.append(chip);
    }
    chips->addStretch(1);
    col->addLayout(chips);
    col->addSpacing(20);

    // 4. Region.
    regionLabel_ = sectionLabel(card_);
    col->addWidget(regionLabel_);
    col->addSpacing(8);
    region_ = new QComboBox(card_);
    region_->setObjectName(QStringLiteral("regionBox"));
    // The rows follow countryPresets order, so a row index is a preset index; each row also
    // carries its preset code as item data.
    for (const CountryPreset& p : countryPresets()) region_->addItem(p.label, p.code);
    region_->setMinimumHeight(42);
    // activated fires only on a user's choice, not on refresh's setCurrentIndex, so refresh never
    // loops back into setPresetIndex.
    connect(region_, &QComboBox::activated, this, [this](int index) { state_->setPresetIndex(index); });
    col->addWidget(region_);
    col->addSpacing(18);

    // 5. Business name, validated only when the start button is pressed.
    col->addWidget(fieldBlock(nameLabel_, name_, Glyph::store, card_));
    name_->setObjectName(QStringLiteral("businessName"));
    // The error line starts hidden; refresh shows it whenever the state holds a name error.
    nameError_ = new QLabel(card_);
    nameError_->setObjectName(QStringLiteral("nameError"));
    nameError_->setFont(appFont(12, 600));
    setStyleRole(nameError_, "error");
    nameError_->hide();
    col->addWidget(nameError_);
    col->addSpacing(14);

    // 6. Phone and tax id side by side.
    auto* pair = new QHBoxLayout;
    pair->setSpacing(12);
    pair->addWidget(fieldBlock(phoneLabel_, phone_, Glyph::phone, card_), 1);
    phone_->setObjectName(QStringLiteral("businessPhone"));
    pair->addWidget(fieldBlock(taxIdLabel_, taxId_, Glyph::badge, card_), 1);
    col->addLayout(pair);
    col->addSpacing(14);

    // 7. UPI id, India only.
    upiBlock_ = new QWidget(card_);
    auto* upiCol = new QVBoxLayout(upiBlock_);
    upiCol->setContentsMargins(0, 0, 0, 14);
    upiCol->addWidget(fieldBlock(upiLabel_, upi_, Glyph::qrCode, upiBlock_));
    upi_->setObjectName(QStringLiteral("businessUpi"));
    upi_->setPlaceholderText(QStringLiteral("yourshop@okaxis"));
    col->addWidget(upiBlock_);

    // 8, 9. Address and website.
    col->addWidget(fieldBlock(addressLabel_, address_, Glyph::location, card_));
    col->addSpacing(14);
    col->addWidget(fieldBlock(websiteLabel_, website_, Glyph::globe, card_));
    website_->setPlaceholderText(QStringLiteral("https://www.yourcompany.com"));
    col->addSpacing(20);

    // 10. Branding.
    auto* branding = new QFrame(card_);
    branding->setObjectName(QStringLiteral("brandingBox"));
    setStyleRole(branding, "card");
    // The selector names this frame's object name, so the rounded corners apply to this box only
    // and not to the frames inside it.
    branding->setStyleSheet(QStringLiteral("QFrame#brandingBox { border-radius: 14px; }"));
    auto* brandCol = new QVBoxLayout(branding);
    brandCol->setContentsMargins(16, 14, 16, 16);
    brandCol->setSpacing(10);
    brandingTitle_ = sectionLabel(branding);
    brandingTitle_->setText(QStringLiteral("Company Branding / Logo"));
    brandCol->addWidget(brandingTitle_);
    auto* logoChips = new QHBoxLayout;
    logoChips->setSpacing(8);
    noLogo_ = new ChoiceChip(QString(), branding);
    showLogo_ = new ChoiceChip(QString(), branding);
    showLogo_->setObjectName(QStringLiteral("showLogoChip"));
    // The two chips work as a pair, both reading and setting the one showLogo flag, and refresh
    // checks exactly one of them.
    chooseOnToggle(noLogo_, [this] { return !state_->showLogo(); }, [this] { state_->setShowLogo(false); });
    chooseOnToggle(showLogo_, [this] { return state_->showLogo(); }, [this] { state_->setShowLogo(true); });
    logoChips->addWidget(noLogo_);
    logoChips->addWidget(showLogo_);
    logoChips->addStretch(1);
    brandCol->addLayout(logoChips);
    logoTile_ = new ImagePickerTile(QString(), Glyph::business, QString(), QString(), branding);
    // Picking runs the state's coroutine under startGuarded with the state's message sink; the
    // state stores the path only if the pick returns one.
    connect(logoTile_, &ImagePickerTile::uploadRequested, this,
            [this] { startGuarded(state_->pickOnboardingLogo(this), state_->services().messages); });
    // The copied file stays in the media folder; only the path is dropped.
    connect(logoTile_, &ImagePickerTile::removeRequested, this, [this] { state_->setLogoPath(QString()); });
    brandCol->addWidget(logoTile_);
    col->addWidget(branding);
    col->addSpacing(16);

    // 11. Sample data.
    demo_ = new ToggleSwitch(QString(), card_);
    demo_->setObjectName(QStringLiteral("demoSwitch"));
    demo_->setFont(appFont(14, 500));
    // refresh calls setChecked on the switch, which emits toggled again when the value flips; the
    // comparison keeps that echo from calling setLoadDemo and emitting changed a second time.
    connect(demo_, &QAbstractButton::toggled, this, [this](bool on) {
        if (on != state_->loadDemo()) state_->setLoadDemo(on);
    });
    col->addWidget(demo_);
    col->addSpacing(22);

    // 12. Start.
    start_ = new QPushButton(card_);
    start_->setObjectName(QStringLiteral("startButton"));
    setStyleRole(start_, "filled");
    start_->setFixedHeight(50);
    start_->setIconSize(QSize(18, 18));
    start_->setCursor(Qt::PointingHandCursor);
    start_->setFont(appFont(15, 700));
    // Setup runs through startGuarded with the state's message sink; finishOnboarding itself
    // refuses to run twice at once.
    connect(start_, &QPushButton::clicked, this,
            [this] { startGuarded(state_->finishOnboarding(), state_->services().messages); });
    col->addWidget(start_);

    // While busy, each 40 ms tick moves the arc 24°, so one full turn takes 15 ticks, or 600 ms;
    // refresh starts and stops the timer.
    spin_ = new QTimer(this);
    spin_->setInterval(40);
    connect(spin_, &QTimer::timeout, this, [this] {
        // The modulo keeps the angle within 0–359; it is not reset between runs, so a new spin
        // carries on from where the last one stopped.
        spinAngle_ = (spinAngle_ + 24) % 360;
        start_->setIcon(progressIcon(spinAngle_, activeTheme().filledButtonText, devicePixelRatioF()));
    });

    // Text fields write straight into the state on every change of their text (typed, or set
    // through assistive technology, which emits no textEdited); the state's texts are never pushed
    // back while the user types, so the cursor stays where it is.
    name_->setText(state_->businessName);
    connect(name_, &QLineEdit::textChanged, this, [this](const QString& t) { state_->editBusinessName(t); });
    connect(phone_, &QLineEdit::textChanged, this, [this](const QString& t) { state_->phone = t; });
    connect(taxId_, &QLineEdit::textChanged, this, [this](const QString& t) { state_->taxId = t; });
    connect(upi_, &QLineEdit::textChanged, this, [this](const QString& t) { state_->upiId = t; });
    connect(address_, &QLineEdit::textChanged, this, [this](const QString& t) { state_->address = t; });
    connect(website_, &QLineEdit::textChanged, this, [this](const QString& t) { state_->website = t; });
    // Enter in the name field takes the same path as clicking start; QAbstractButton::click does
    // nothing while the button is disabled, that is, while busy.
    connect(name_, &QLineEdit::returnPressed, start_, &QPushButton::click);

    // Both the screen state and the app state redraw the card, and the first refresh below fills
    // every text before the card is shown.
    connect(state_, &OnboardingScreenState::changed, this, &OnboardingScreen::refresh);
    connect(&state, &AppState::changed, this, &OnboardingScreen::refresh);
    refresh();
}

QWidget* OnboardingScreen::fieldBlock(QLabel*& label, QLineEdit*& edit, Glyph glyph, QWidget* parent) {
    auto* block = new QWidget(parent);
    auto* col = new QVBoxLayout(block);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(6);
    label = fieldLabel(block);
    col->addWidget(label);
    edit = new QLineEdit(block);
    edit->setMinimumHeight(42);
    // The action and its glyph are kept so that refresh can repaint the icon in the active theme's
    // colour.
    QAction* icon = edit->addAction(glyphIcon(glyph, activeTheme().textSecondary, false, 18), QLineEdit::LeadingPosition);
    fieldIcons_.append({icon, glyph});
    col->addWidget(edit);
    return block;
}

ChoiceChip* OnboardingScreen::languageChip(QuilletLocale locale) const {
    // The chip list shares its index with kQuilletLocales; a locale not in that list gives null.
    for (int i = 0; i < int(kQuilletLocales.size()); ++i)
        if (kQuilletLocales[i] == locale) return languageChips_.value(i);
    return nullptr;
}

void OnboardingScreen::refresh() {
    const Translator tr(state_->language());
    const Theme& t = activeTheme();
    // The word mark is not kept as a member, so it is found by the object name it was given in the
    // constructor.
    auto* wordMark = card_->findChild<QLabel*>(QStringLiteral("onboardingWordMark"));
    // The first half of the word mark takes its colour from whether the theme is dark; the second
    // half keeps a fixed colour.
    wordMark->setText(QStringLiteral("<span style='color:%1'>Quil</span><span style='color:#D98A0B'>let</span>")
                          .arg(t.dark ? QStringLiteral("#F8FAFC") : QStringLiteral("#112B75")));
    tagline_->setText(tr.tagline().toUpper());
    // Spaced capitals suit Latin letters; spacing would pull Bengali and Devanagari clusters apart.
    tagline_->setFont(appFont(11.5, 700, state_->language() == QuilletLocale::en ? 1.5 : 0));
    for (const auto& [action, glyph] : fieldIcons_)
        action->setIcon(glyphIcon(glyph, t.textSecondary, false, 18));
    welcome_->setText(tr.translate(QStringLiteral("welcome_title")));
    welcomeSub_->setText(tr.translate(QStringLiteral("welcome_sub")));
    languageLabel_->setText(tr.translate(QStringLiteral("choose_language")));
    // Exactly the chip at the chosen locale's index ends up checked.
    for (int i = 0; i < languageChips_.size(); ++i) languageChips_[i]->setChecked(kQuilletLocales[i] == state_->language());
    regionLabel_->setText(tr.translate(QStringLiteral("region_tax_mode")));
    region_->setCurrentIndex(state_->presetIndex());
    nameLabel_->setText(tr.translate(QStringLiteral("business_name")));
    nameError_->setText(state_->nameError().value_or(QString()));
    nameError_->setVisible(state_->nameError().has_value());
    // Qt style sheets do not re-read dynamic properties by themselves; unpolish followed by polish
    // makes the "invalid" selector take effect at once.
    name_->setProperty("invalid", state_->nameError().has_value());
    name_->style()->unpolish(name_);
    name_->style()->polish(name_);
    phoneLabel_->setText(tr.translate(QStringLiteral("phone")));
    taxIdLabel_->setText(tr.translate(QStringLiteral("tax_id")));
    upiLabel_->setText(tr.translate(QStringLiteral("upi_id")));
    upiBlock_->setVisible(state_->showsUpiField());
    addressLabel_->setText(tr.translate(QStringLiteral("address")));
    websiteLabel_->setText(tr.translate(QStringLiteral("website_optional")));
    // Each field is named by its caption for screen readers.
    for (const auto& [field, caption] : {std::pair{name_, nameLabel_}, std::pair{phone_, phoneLabel_},
                                         std::pair{taxId_, taxIdLabel_}, std::pair{upi_, upiLabel_},
                                         std::pair{address_, addressLabel_}, std::pair{website_, websiteLabel_}})
    {
        field->setAccessibleName(caption->text());
        nameFieldIcons(field);
    }
    noLogo_->setText(tr.translate(QStringLiteral("no_logo_mode")));
    showLogo_->setText(tr.translate(QStringLiteral("show_header_logo")));
    noLogo_->setChecked(!state_->showLogo());
    showLogo_->setChecked(state_->showLogo());
    // The texts just changed, so the layouts are asked to measure these widgets again.
    noLogo_->updateGeometry();
    showLogo_->updateGeometry();
    logoTile_->setTexts(tr.translate(QStringLiteral("company_logo")), tr.translate(QStringLiteral("upload_image")),
                        tr.translate(QStringLiteral("remove_image")));
    // The tile always tracks the stored path but is only visible while showing a logo is chosen.
    logoTile_->setImagePath(state_->logoPath());
    logoTile_->setVisible(state_->showLogo());
    demo_->setText(tr.translate(QStringLiteral("load_demo")));
    demo_->setChecked(state_->loadDemo());
    demo_->updateGeometry();
    // The two leading blanks keep the label apart from the icon.
    start_->setText(QStringLiteral("  ") + tr.translate(QStringLiteral("start_quillet")));
    start_->setEnabled(!state_->busy());
    // The timer is started only when it is idle, so a refresh during a busy spell does not restart
    // its tick. The icon is drawn at once at the current angle, so the spinner shows before the
    // first tick.
    if (state_->busy()) {
        if (!spin_->isActive()) spin_->start();
        start_->setIcon(progressIcon(spinAngle_, t.filledButtonText, devicePixelRatioF()));
    } else {
        spin_->stop();
        // Once no longer busy, the button goes back to its rocket glyph in the theme's button-text
        // colour.
        start_->setIcon(glyphIcon(Glyph::rocket, t.filledButtonText, false, 18));
    }
}

}  // namespace quillet
