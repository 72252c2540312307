/*
 * Builds the settings page and keeps it in step with the stored profile. A scroll area holds an
 * optional sync card, then the business, design and preferences cards. Each user action on a
 * control starts a SettingsScreenState task through start(), so a failure reaches the message
 * sink. Each AppState change runs refresh(). refresh() rewrites every control from app_.profile()
 * with its signals blocked, so showing the profile never saves it again. The text fields are the
 * exception: they show the state's edit form through showFields(), and they are written back only
 * by a save button or Return.
 */
#include "app/backoffice/settings/settings_screen.h"

#include "app/backoffice/settings/settings_color_swatch.h"
#include "app/backoffice/settings/settings_rules.h"
#include "app/backoffice/settings/settings_screen_state.h"
#include "app/core/shell/flow_layout.h"
#include "app/core/shell/choice_chip.h"
#include "app/core/shell/choice_toggles.h"
#include "app/core/shell/glyph.h"
#include "app/core/shell/guarded_task.h"
#include "app/core/shell/image_picker_tile.h"
#include "app/core/shell/platform_services.h"
#include "app/core/shell/theme.h"
#include "app/core/shell/toggle_switch.h"
#include "app/core/state/app_state.h"
#include "app/documents/invoice_preview_window.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QSlider>
#include <QVBoxLayout>

#include <algorithm>

namespace quillet {

namespace {

// The prefix field's fixed width while it sits beside the terms field.
constexpr int kPrefixWidth = 170;
const QString kDesignTitle = QStringLiteral("A4 Invoice Format, Watermark & Branding");
const QString kSignatoryLabel = QStringLiteral("Authorized Signatory Name (Optional)");

// The text keys of the nine fields, in the order of BusinessFields (the signatory's label is a
// fixed text).
const char* const kFieldKeys[9] = {"business_name", "tax_id",         "upi_id",        "phone", "address",
                                   "website_optional", "invoice_prefix", "invoice_notes", nullptr};
// Indexes into fields_, fieldLabels_ and kFieldKeys. kSignatory is last and has no text key, so
// refresh() leaves its fixed label alone.
enum FieldIndex { kName, kTaxId, kUpi, kPhone, kAddress, kWebsite, kPrefix, kTerms, kSignatory };

// Any index outside kName..kTerms falls to the signatory name.
QString& fieldAt(BusinessFields& f, int index) {
    switch (index) {
    case kName: return f.name;
    case kTaxId: return f.taxId;
    case kUpi: return f.upiId;
    case kPhone: return f.phone;
    case kAddress: return f.address;
    case kWebsite: return f.website;
    case kPrefix: return f.invoicePrefix;
    case kTerms: return f.defaultTerms;
    default: return f.signatoryName;
    }
}

// The card's column layout is handed back through `column` so the caller can fill it.
QFrame* newCard(QWidget* parent, QVBoxLayout*& column) {
    auto* card = new QFrame(parent);
    setStyleRole(card, "card");
    column = new QVBoxLayout(card);
    column->setContentsMargins(18, 18, 18, 18);
    column->setSpacing(12);
    return card;
}

QLabel* cardTitle(QWidget* parent) {
    auto* l = new QLabel(parent);
    l->setFont(appFont(17, 700));
    l->setWordWrap(true);
    return l;
}

QLabel* sectionLabel(const QString& text, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    l->setFont(appFont(13.5, 700));
    l->setWordWrap(true);
    return l;
}

QLabel* fieldLabel(QWidget* parent) {
    auto* l = new QLabel(parent);
    l->setFont(appFont(12, 600));
    setStyleRole(l, "secondary");
    l->setWordWrap(true);
    return l;
}

// Page step 1 makes a click on the groove move a single step. Each step fires valueChanged, which
// the page turns into a save.
QSlider* stepSlider(int steps, QWidget* parent) {
    auto* s = new QSlider(Qt::Horizontal, parent);
    s->setRange(0, steps);
    s->setSingleStep(1);
    s->setPageStep(1);
    s->setTracking(true);  // saves while dragged, not only on release
    s->setMinimumWidth(120);
    return s;
}

// A row of a text, a slider and the text of the stored value.
QWidget* sliderRow(const QString& text, QSlider*& slider, QLabel*& value, int steps, QWidget* parent) {
    // The slider and the value label come back through the references so the caller can connect
    // and name them.
    auto* row = new QWidget(parent);
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(10);
    auto* label = new QLabel(text, row);
    label->setFont(appFont(13, 600));
    slider = stepSlider(steps, row);
    value = new QLabel(row);
    value->setFont(appFont(13, 700));
    value->setMinimumWidth(56);
    value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    h->addWidget(label);
    h->addWidget(slider, 1);
    h->addWidget(value);
    return row;
}

// The order of both language boxes. An index from activated() is mapped back through this array.
const QuilletLocale kLanguages[] = {QuilletLocale::en, QuilletLocale::bn, QuilletLocale::hi};

QComboBox* languageBox(QWidget* parent) {
    auto* box = new QComboBox(parent);
    for (QuilletLocale l : kLanguages) box->addItem(nativeName(l), code(l));
    box->setMinimumWidth(150);
    return box;
}

// A code that maps to none of the three languages shows the first entry. The loop bound 3 is the
// size of kLanguages.
int languageIndex(const QString& storedCode) {
    const QuilletLocale wanted = localeFromCode(storedCode);
    for (int i = 0; i < 3; ++i)
        if (kLanguages[i] == wanted) return i;
    return 0;
}

}  // namespace

// The builders create regime_, the sliders and the language boxes. They must run before the
// wheel-filter loop below, which dereferences them.
SettingsScreen::SettingsScreen(AppState& state, PlatformServices& services, SettingsExtras extras, QWidget* parent)
    : QWidget(parent),
      app_(state),
      services_(services),
      extras_(std::move(extras)),
      state_(new SettingsScreenState(state, services, this)) {
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    scroll_ = new QScrollArea(this);
    scroll_->setObjectName(QStringLiteral("settingsScroll"));
    scroll_->setWidgetResizable(true);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The content widget has no parent until setWidget(), which hands it to the scroll area.
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    // The large bottom margin leaves room below the last card.
    column->setContentsMargins(16, 14, 16, 92);
    column->setSpacing(16);
    // The sync card comes first, and only when the factory is set and returns a widget.
    if (extras_.makeSyncCard) {
        syncCard_ = extras_.makeSyncCard(content);
        if (syncCard_) column->addWidget(syncCard_);
    }
    QFrame* businessCard = buildBusinessCard(content);
    designCard_ = buildDesignCard(content);
    QFrame* preferencesCard = buildPreferencesCard(content);
    column->addWidget(businessCard);
    column->addWidget(designCard_);
    column->addWidget(preferencesCard);
    column->addStretch(1);
    scroll_->setWidget(content);
    page->addWidget(scroll_);

    // Scrolling the page over a drop-down or a slider scrolls the page: these save at once, and a
    // wheel passing over them must not change the profile.
    for (QWidget* w : std::initializer_list<QWidget*>{regime_, marginSlider_, opacitySlider_, uiLanguage_,
                                                      invoiceLanguage_}) {
        // StrongFocus leaves out wheel focus, so a wheel cannot focus these controls. While they
        // stay unfocused, eventFilter passes the wheel on to the page.
        w->setFocusPolicy(Qt::StrongFocus);
        w->installEventFilter(this);
    }
    // Shows the state's form whenever it is refilled, and the profile after each app change. The
    // first showing is done by hand just below.
    connect(state_, &SettingsScreenState::fieldsRefilled, this, &SettingsScreen::showFields);
    connect(&app_, &AppState::changed, this, &SettingsScreen::refresh);
    showFields();
    refresh();
    updateWidthLayout();
}

void SettingsScreen::start(QCoro::Task<> task) { startGuarded(std::move(task), services_.messages); }

// Records the label and the edit at `index`. showFields() and refresh() walk all nine entries, so
// each index must be built exactly once, kSignatory included.
QWidget* SettingsScreen::labelledField(int index, QWidget* parent) {
    auto* block = new QWidget(parent);
    auto* col = new QVBoxLayout(block);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(6);
    fieldLabels_[index] = fieldLabel(block);
    auto* edit = new QLineEdit(block);
    edit->setMinimumHeight(40);
    fields_[index] = edit;
    col->addWidget(fieldLabels_[index]);
    col->addWidget(edit);
    // Typing only changes the form; the save buttons write it. Any change but showFields' own
    // (blocked there) is the user's, assistive technology's editable text too.
    connect(edit, &QLineEdit::textChanged, this, [this, index](const QString& t) {
        fieldAt(state_->editFields(), index) = t;
    });
    // Return in any field saves the whole form, just as the save buttons do.
    connect(edit, &QLineEdit::returnPressed, this, [this] { start(saveBusinessProfileForm()); });
    return block;
}

QFrame* SettingsScreen::buildBusinessCard(QWidget* parent) {
    QVBoxLayout* col = nullptr;
    QFrame* card = newCard(parent, col);
    card->setObjectName(QStringLiteral("settingsBusinessCard"));
    businessTitle_ = cardTitle(card);
    businessTitle_->setObjectName(QStringLiteral("settingsBusinessTitle"));
    col->addWidget(businessTitle_);

    // A fixed left width also takes away its stretch, so the right field gets the rest. Each row
    // is recorded so updateWidthLayout can stack it on a narrow page.
    auto pair = [this, card, col](int left, int right, int leftWidth) {
        auto* row = new QBoxLayout(QBoxLayout::LeftToRight);
        row->setSpacing(12);
        QWidget* a = labelledField(left, card);
        QWidget* b = labelledField(right, card);
        if (leftWidth > 0) a->setFixedWidth(leftWidth);
        row->addWidget(a, leftWidth > 0 ? 0 : 1);
        row->addWidget(b, 1);
        col->addLayout(row);
        pairRows_.append(row);
    };
    // The on-screen order differs from the index order; the indexes fix only where each text is
    // kept.
    col->addWidget(labelledField(kName, card));
    pair(kPhone, kTaxId, 0);
    col->addWidget(labelledField(kUpi, card));
    col->addWidget(labelledField(kAddress, card));
    col->addWidget(labelledField(kWebsite, card));
    fields_[kWebsite]->setPlaceholderText(QStringLiteral("https://www.yourshop.in"));
    pair(kPrefix, kTerms, kPrefixWidth);

    regimeLabel_ = fieldLabel(card);
    regime_ = new QComboBox(card);
    regime_->setObjectName(QStringLiteral("taxRegime"));
    for (TaxRegime r : taxregime::all) regime_->addItem(taxregime::label(r), taxregime::storedText(r));
    col->addWidget(regimeLabel_);
    col->addWidget(regime_);
    connect(regime_, &QComboBox::activated, this,
            [this](int index) { start(state_->selectTaxRegime(taxregime::all[std::clamp(index, 0, 2)])); });

    tileRow_ = new QBoxLayout(QBoxLayout::LeftToRight);
    tileRow_->setSpacing(12);
    const Glyph placeholders[3] = {Glyph::business, Glyph::approvalStamp, Glyph::pen};
    const ProfileImage kinds[3] = {ProfileImage::logo, ProfileImage::seal, ProfileImage::signature};
    // Tile i is tied to kinds[i]. refresh() fills the image paths in the same order: logo, seal,
    // signature.
    for (int i = 0; i < 3; ++i) {
        auto* tile = new ImagePickerTile(QString(), placeholders[i], QString(), QString(), card);
        imageTiles_[i] = tile;
        tileRow_->addWidget(tile, 1);
        const ProfileImage kind = kinds[i];
        connect(tile, &ImagePickerTile::uploadRequested, this,
                [this, kind] { start(state_->pickProfileImage(kind, window())); });
        connect(tile, &ImagePickerTile::removeRequested, this,
                [this, kind] { start(state_->removeProfileImage(kind)); });
    }
    col->addLayout(tileRow_);

    // The button's text is set by refresh(), as the current language needs.
    save_ = new QPushButton(card);
    save_->setObjectName(QStringLiteral("settingsSave"));
    setStyleRole(save_, "filled");
    save_->setMinimumHeight(42);
    connect(save_, &QPushButton::clicked, this, [this] { start(saveBusinessProfileForm()); });
    col->addWidget(save_);
    return card;
}

ChoiceChip* SettingsScreen::buildTemplateChip(const QString& templateId, const QString& label, QWidget* parent) {
    auto* chip = new ChoiceChip(label, parent);
    // refresh() reads this property to tick the chip of the stored template.
    chip->setProperty("templateId", templateId);
    // The chip shows the stored design until the save has gone through; a tap on the chosen chip
    // saves it again.
    chooseOnToggle(chip, [this, templateId] { return app_.profile().invoiceTemplate == templateId; },
                   [this, templateId] { start(state_->selectTemplate(templateId)); }, ChosenAgain::choosesAgain);
    return chip;
}

SettingsColorSwatch* SettingsScreen::buildColorSwatch(const QString& hex, QWidget* parent) {
    auto* swatch = new SettingsColorSwatch(hex, parent);
    // The swatch does not select itself; it changes only when refresh() sees the stored colour.
    connect(swatch, &SettingsColorSwatch::tapped, this, [this, hex] { start(state_->selectBrandColor(hex)); });
    return swatch;
}

QFrame* SettingsScreen::buildDesignCard(QWidget* parent) {
    QVBoxLayout* col = nullptr;
    QFrame* card = newCard(parent, col);
    card->setObjectName(QStringLiteral("settingsDesignCard"));
    QLabel* title = cardTitle(card);
    title->setText(kDesignTitle);
    col->addWidget(title);

    preview_ = new QPushButton(QStringLiteral("Preview A4 PDF"), card);
    preview_->setObjectName(QStringLiteral("settingsPreview"));
    setStyleRole(preview_, "outlined");
    preview_->setMinimumHeight(40);
    connect(preview_, &QPushButton::clicked, this, [this] { start(previewSampleInvoice()); });
    col->addWidget(preview_, 0, Qt::AlignLeft);

    col->addWidget(sectionLabel(QStringLiteral("1. Choose A4 Invoice Template"), card));
    auto* chipBox = new QWidget(card);
    // The chips wrap onto new lines when the card is too narrow for one row.
    auto* chipFlow = new FlowLayout(chipBox, 8, 8);
    chipFlow->setContentsMargins(0, 0, 0, 0);
    for (const InvoiceTemplateOption& option : invoiceTemplateOptions()) {
        ChoiceChip* chip = buildTemplateChip(option.id, option.label, chipBox);
        chipFlow->addWidget(chip);
        chips_.append(chip);
    }
    col->addWidget(chipBox);

    // Its visibility follows showsCustomPageGroup in refresh().
    customGroup_ = new QWidget(card);
    customGroup_->setObjectName(QStringLiteral("settingsCustomPage"));
    auto* custom = new QVBoxLayout(customGroup_);
    custom->setContentsMargins(0, 0, 0, 0);
    custom->setSpacing(10);
    customTile_ = new ImagePickerTile(QStringLiteral("Custom A4 Page / Letterhead (JPG, PNG, PDF)"), Glyph::newPage,
                                      QString(), QString(), customGroup_);
    connect(customTile_, &ImagePickerTile::uploadRequested, this,
            [this] { start(state_->chooseCustomPage(window())); });
    connect(customTile_, &ImagePickerTile::removeRequested, this, [this] { start(state_->removeCustomPage()); });
    custom->addWidget(customTile_);
    custom->addWidget(sliderRow(QStringLiteral("Top Margin (Header Space):"), marginSlider_, marginValue_,
                                kTopMarginSteps, customGroup_));
    marginSlider_->setObjectName(QStringLiteral("topMarginSlider"));
    marginValue_->setObjectName(QStringLiteral("topMarginValue"));
    // With tracking on, every step of a drag starts its own save.
    connect(marginSlider_, &QSlider::valueChanged, this, [this](int step) { start(state_->setTopMarginStep(step)); });
    col->addWidget(customGroup_);

    col->addWidget(sectionLabel(QStringLiteral("2. Company Brand Color"), card));
    auto* swatchRow = new QHBoxLayout;
    swatchRow->setSpacing(10);
    for (const QString& hex : brandColorSwatches()) {
        SettingsColorSwatch* swatch = buildColorSwatch(hex, card);
        swatchRow->addWidget(swatch);
        swatches_.append(swatch);
    }
    swatchRow->addStretch(1);
    col->addLayout(swatchRow);

    // Switch i is matched by index to the profile flags in refresh(), so this order must stay the
    // same as that list.
    const DesignSwitch kinds[4] = {DesignSwitch::headerLogo, DesignSwitch::watermark, DesignSwitch::signature,
                                   DesignSwitch::seal};
    for (int i = 0; i < 4; ++i) {
        auto* sw = new ToggleSwitch(QString(), card);
        sw->setFont(appFont(14, 600));
        switches_[i] = sw;
        const DesignSwitch kind = kinds[i];
        connect(sw, &ToggleSwitch::toggled, this, [this, kind](bool on) { start(state_->setDesignSwitch(kind, on)); });
        col->addWidget(sw);
        // The logo subtitle follows the first switch, and the opacity row follows the watermark
        // switch; refresh() hides that row while the watermark is off.
        if (i == 0) {
            logoSubtitle_ = fieldLabel(card);
            logoSubtitle_->setObjectName(QStringLiteral("headerLogoSubtitle"));
            col->addWidget(logoSubtitle_);
        }
        if (i == 1) {
            opacityRow_ = sliderRow(QStringLiteral("Watermark Opacity:"), opacitySlider_, opacityValue_, kOpacitySteps,
                                    card);
            opacityRow_->setObjectName(QStringLiteral("opacityRow"));
            opacitySlider_->setObjectName(QStringLiteral("opacitySlider"));
            opacityValue_->setObjectName(QStringLiteral("opacityValue"));
            connect(opacitySlider_, &QSlider::valueChanged, this,
                    [this](int step) { start(state_->setOpacityStep(step)); });
            col->addWidget(opacityRow_);
        }
    }
    // These three texts are fixed. Switch 0 is translated in refresh().
    switches_[1]->setText(QStringLiteral("Center Logo / Business Name Watermark"));
    switches_[2]->setText(QStringLiteral("Show Authorized Signature on Invoice"));
    switches_[3]->setText(QStringLiteral("Show Official Company Seal on Invoice"));

    auto* signRow = new QBoxLayout(QBoxLayout::LeftToRight);
    signRow->setSpacing(12);
    // The signatory field lives on this card but shares the form's arrays at kSignatory. Its label
    // gets the fixed text here because the key table has none for it.
    QWidget* signatory = labelledField(kSignatory, card);
    fieldLabels_[kSignatory]->setText(kSignatoryLabel);
    fields_[kSignatory]->setPlaceholderText(QStringLiteral("e.g. Rahul Sharma"));
    saveDesign_ = new QPushButton(card);
    saveDesign_->setObjectName(QStringLiteral("settingsSaveDesign"));
    setStyleRole(saveDesign_, "filled");
    saveDesign_->setMinimumHeight(40);
    connect(saveDesign_, &QPushButton::clicked, this, [this] { start(saveBusinessProfileForm()); });
    signRow->addWidget(signatory, 1);
    signRow->addWidget(saveDesign_, 0, Qt::AlignBottom);
    // Listed with the pair rows, so on a narrow page the save button drops below the field.
    pairRows_.append(signRow);
    col->addLayout(signRow);
    return card;
}

QFrame* SettingsScreen::buildPreferencesCard(QWidget* parent) {
    QVBoxLayout* col = nullptr;
    QFrame* card = newCard(parent, col);
    card->setObjectName(QStringLiteral("settingsPreferencesCard"));
    // Puts a wrapping label beside the control. The label comes back through the reference so
    // refresh() can translate it.
    auto row = [card, col](QLabel*& label, QWidget* control) {
        auto* h = new QHBoxLayout;
        h->setSpacing(12);
        label = new QLabel(card);
        label->setFont(appFont(14, 600));
        label->setWordWrap(true);
        h->addWidget(label, 1);
        h->addWidget(control);
        col->addLayout(h);
    };
    uiLanguage_ = languageBox(card);
    uiLanguage_->setObjectName(QStringLiteral("uiLanguage"));
    row(uiLanguageLabel_, uiLanguage_);
    connect(uiLanguage_, &QComboBox::activated, this,
            [this](int index) { start(state_->selectUiLanguage(kLanguages[std::clamp(index, 0, 2)])); });
    invoiceLanguage_ = languageBox(card);
    row(invoiceLanguageLabel_, invoiceLanguage_);
    connect(invoiceLanguage_, &QComboBox::activated, this,
            [this](int index) { start(state_->selectInvoiceLanguage(kLanguages[std::clamp(index, 0, 2)])); });
    darkMode_ = new ToggleSwitch(QString(), card);
    darkMode_->setObjectName(QStringLiteral("darkModeSwitch"));
    darkMode_->setFont(appFont(14, 600));
    connect(darkMode_, &ToggleSwitch::toggled, this, [this](bool on) { start(state_->setDarkMode(on)); });
    col->addWidget(darkMode_);
    // The divider is added whenever the factory is set, even when the factory returns no widget.
    if (extras_.makeBackupButtons) {
        auto* divider = new QFrame(card);
        setStyleRole(divider, "divider");
        divider->setFixedHeight(1);
        col->addWidget(divider);
        backupButtons_ = extras_.makeBackupButtons(card);
        if (backupButtons_) col->addWidget(backupButtons_);
    }
    return card;
}

// Only fields whose text differs are set, and with signals blocked, so the textChanged handlers do
// not copy the form back into itself.
void SettingsScreen::showFields() {
    BusinessFields f = state_->fields();
    for (int i = 0; i < 9; ++i)
        if (fields_[i]->text() != fieldAt(f, i)) {
            const QSignalBlocker quiet(fields_[i]);
            fields_[i]->setText(fieldAt(f, i));
        }
}

void SettingsScreen::refillBusinessFields() { state_->initSettingsForm(); }

// Runs on every AppState change. Every setter that would emit a signal here is blocked, or ignores
// values it already has, so nothing here triggers a save.
void SettingsScreen::refresh() {
    const BusinessProfile& p = app_.profile();
    const Translator text = app_.translator();
    auto tr = [&text](const char* key) { return text.translate(QString::fromLatin1(key)); };

    businessTitle_->setText(tr("business_name"));
    for (int i = 0; i < 9; ++i)
        if (kFieldKeys[i]) fieldLabels_[i]->setText(tr(kFieldKeys[i]));
    // Each field is named by its caption for screen readers.
    for (int i = 0; i < 9; ++i) fields_[i]->setAccessibleName(fieldLabels_[i]->text());
    regimeLabel_->setText(tr("region_tax_mode"));
    {
        const QSignalBlocker block(regime_);
        // The stored regime picks box index 0, 1 or 2; any regime other than the first two shows
        // the last entry.
        regime_->setCurrentIndex(int(p.taxRegime == TaxRegime::indiaGst ? 0 : p.taxRegime == TaxRegime::globalVat ? 1 : 2));
    }
    const char* tileKeys[3] = {"company_logo", "company_seal", "auth_signature"};
    const QString paths[3] = {p.logoPath, p.sealPath, p.signaturePath};
    for (int i = 0; i < 3; ++i) {
        imageTiles_[i]->setTexts(tr(tileKeys[i]), tr("upload_image"), tr("remove_image"));
        imageTiles_[i]->setImagePath(paths[i]);
    }
    save_->setText(tr("save"));
    saveDesign_->setText(tr("save"));

    // The switches and chips save on their toggles: showing the profile must not save it again.
    for (ChoiceChip* chip : std::as_const(chips_)) {
        const QSignalBlocker quiet(chip);
        // A chip is checked only when its templateId property equals the stored template.
        chip->setChecked(chip->property("templateId").toString() == p.invoiceTemplate);
    }
    customGroup_->setVisible(showsCustomPageGroup(p));
    customTile_->setTexts(QStringLiteral("Custom A4 Page / Letterhead (JPG, PNG, PDF)"), tr("upload_image"),
                          tr("remove_image"));
    customTile_->setImagePath(p.customPagePath);
    // A slider the user holds keeps its place: the stored value lags behind the drag.
    if (!marginSlider_->isSliderDown()) {
        const QSignalBlocker block(marginSlider_);
        marginSlider_->setValue(topMarginStepFor(p.customPageTopMargin));
    }
    // The text shows the stored value, not the step. A stored 115 reads "115 px" while the slider
    // sits at step 15, which is 114.
    marginValue_->setText(topMarginText(p.customPageTopMargin));
    marginSlider_->setAccessibleName(marginValue_->text());
    // setSelected blocks its own signal and returns early when nothing changes.
    for (SettingsColorSwatch* swatch : std::as_const(swatches_))
        swatch->setSelected(swatchSelected(p.brandColorHex, swatch->hex()));

    const bool on[4] = {p.showHeaderLogo, p.showWatermark, p.showSignature, p.showSeal};
    for (int i = 0; i < 4; ++i) {
        const QSignalBlocker quiet(switches_[i]);
        switches_[i]->setChecked(on[i]);
    }
    switches_[0]->setText(tr("show_header_logo"));
    logoSubtitle_->setText(p.showHeaderLogo ? QStringLiteral("Showing logo in invoice header & watermark")
                                            : tr("no_logo_mode"));
    opacityRow_->setVisible(p.showWatermark);
    if (!opacitySlider_->isSliderDown()) {
        const QSignalBlocker block(opacitySlider_);
        opacitySlider_->setValue(opacityStepFor(p.watermarkOpacity));
    }
    opacityValue_->setText(opacityText(p.watermarkOpacity));
    opacitySlider_->setAccessibleName(opacityValue_->text());

    uiLanguageLabel_->setText(tr("ui_language"));
    invoiceLanguageLabel_->setText(tr("invoice_language"));
    {
        const QSignalBlocker a(uiLanguage_);
        uiLanguage_->setCurrentIndex(languageIndex(p.uiLocale));
        const QSignalBlocker b(invoiceLanguage_);
        invoiceLanguage_->setCurrentIndex(languageIndex(p.invoiceLocale));
    }
    darkMode_->setText(tr("dark_mode"));
    {
        const QSignalBlocker quiet(darkMode_);
        // Dark mode comes from the app state, not from the profile fields read above.
        darkMode_->setChecked(app_.darkMode());
    }
    // The preview icon takes its colour from the theme, so it is redrawn here too.
    refreshIcons();
}

void SettingsScreen::refreshIcons() {
    const Theme& t = activeTheme();
    preview_->setIcon(glyphIcon(Glyph::pdfFile, t.outlinedText, false, 18));
}

void SettingsScreen::updateWidthLayout() {
    const int w = width();
    // Below kPairedMinWidth every recorded row stacks its parts vertically.
    const auto paired = w >= kPairedMinWidth ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom;
    for (QBoxLayout* row : std::as_const(pairRows_)) row->setDirection(paired);
    // The prefix keeps its 170 only beside the terms field.
    if (QWidget* prefixBlock = fields_[kPrefix]->parentWidget()) {
        if (paired == QBoxLayout::LeftToRight) {
            prefixBlock->setFixedWidth(kPrefixWidth);
        } else {
            // setFixedWidth set both the minimum and the maximum, so both have to be reset for the
            // stacked prefix to stretch.
            prefixBlock->setMinimumWidth(0);
            prefixBlock->setMaximumWidth(QWIDGETSIZE_MAX);
        }
    }
    tileRow_->setDirection(w >= kTilesInRowMinWidth ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
}

void SettingsScreen::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    updateWidthLayout();
}

void SettingsScreen::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // A theme switch restyles every widget in one sweep; the icons are redrawn once it is over.
    if ((event->type() == QEvent::StyleChange || event->type() == QEvent::PaletteChange) && !restylePending_) {
        restylePending_ = true;
        QMetaObject::invokeMethod(this, [this] {
            restylePending_ = false;
            refreshIcons();
        }, Qt::QueuedConnection);
    }
}

bool SettingsScreen::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Wheel) {
        auto* w = qobject_cast<QWidget*>(watched);
        // A focused control keeps its wheel. An unfocused one passes the event to the scroll
        // area's viewport and swallows it, so the page scrolls and no save starts.
        if (w && !w->hasFocus()) {
            QCoreApplication::sendEvent(scroll_->viewport(), event);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

QCoro::Task<> SettingsScreen::saveBusinessProfileForm() {
    // The page may be destroyed during the await. The guard stops the message, and so does a
    // hidden page or a missing sink.
    QPointer<SettingsScreen> guard(this);
    auto save = state_->saveBusinessProfileForm();
    co_await save;
    if (!guard || !guard->isVisible() || !guard->services_.messages) co_return;
    // The success message is the translated "save" text.
    guard->services_.messages->showMessage(guard->app_.translator().translate(QStringLiteral("save")),
                                          MessageSink::Tone::success);
}

QCoro::Task<> SettingsScreen::previewSampleInvoice() {
    // The sample invoice comes from the state and is never stored.
    auto preview = openInvoicePreview(this, state_->sampleInvoice(), &app_, services_, true);
    co_await preview;
}

}  // namespace quillet
