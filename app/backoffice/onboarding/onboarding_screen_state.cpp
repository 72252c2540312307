/*
 * Holds the first-run choices and turns them into a business profile. The setters store a value
 * and emit changed, which the screen uses to redraw, while the text fields are public members
 * written directly. finishOnboarding validates the name, marks the state busy, builds the profile
 * and asks the app state to complete onboarding. On failure it reports the error, reloads and
 * clears the busy flag. pickOnboardingLogo gets a path from pickImageIntoMedia and stores it.
 */
#include "app/backoffice/onboarding/onboarding_screen_state.h"

#include "app/core/shell/file_helpers.h"
#include "app/core/shell/guarded_task.h"
#include "app/core/state/app_state.h"

#include <QPointer>

#include <cstdio>
#include <exception>

namespace quillet {

OnboardingScreenState::OnboardingScreenState(AppState& state, PlatformServices services, QObject* parent)
    : QObject(parent), state_(state), services_(std::move(services)) {}

std::optional<QString> OnboardingScreenState::requiredValidator(const std::optional<QString>& text) {
    // A missing or blank text gives "Required"; for example, "  " trims to empty and fails, while
    // " A " passes.
    if (!text || text->trimmed().isEmpty()) return QStringLiteral("Required");
    return std::nullopt;
}

void OnboardingScreenState::setLanguage(QuilletLocale locale) {
    language_ = locale;
    emit changed();
}

void OnboardingScreenState::setPresetIndex(int index) {
    // An index outside the preset table is ignored without a signal.
    if (index < 0 || index >= countryPresets().size()) return;
    presetIndex_ = index;
    emit changed();
}

void OnboardingScreenState::setLoadDemo(bool on) {
    loadDemo_ = on;
    emit changed();
}

void OnboardingScreenState::setShowLogo(bool on) {
    showLogo_ = on;
    emit changed();
}

void OnboardingScreenState::setLogoPath(const QString& path) {
    logoPath_ = path;
    emit changed();
}

void OnboardingScreenState::editBusinessName(const QString& name) {
    businessName = name;
    // While an error is shown, it clears as soon as the name turns non-blank. Typing never raises
    // a new error, since only validate sets one, and changed is emitted only when the error
    // clears.
    if (nameError_ && !requiredValidator(businessName)) {
        nameError_.reset();
        emit changed();
    }
}

bool OnboardingScreenState::validate() {
    nameError_ = requiredValidator(businessName);
    emit changed();
    return !nameError_;
}

BusinessProfile OnboardingScreenState::buildProfile() const {
    const CountryPreset& p = preset();
    const bool india = p.code == QLatin1String("IN");
    BusinessProfile b;
    b.id = 1;
    b.name = businessName.trimmed();
    b.countryCode = p.code;
    b.stateCode = india ? QStringLiteral("WB") : p.code;
    b.currencyCode = p.currencyCode;
    b.currencySymbol = p.currencySymbol;
    b.taxRegime = p.taxRegime;
    b.taxId = taxId.trimmed();
    b.address = address.trimmed();
    b.phone = phone.trimmed();
    b.website = website.trimmed();
    b.upiId = upiId.trimmed();
    b.email = QString();
    b.defaultTerms = QString();
    b.sealPath = QString();
    b.signaturePath = QString();
    b.signatoryName = QString();
    b.customPagePath = QString();
    b.invoicePrefix = QStringLiteral("INV-");
    b.nextInvoiceNo = 1001;
    b.uiLocale = code(language_);
    b.invoiceLocale = code(language_);
    b.onboardingDone = true;
    // When "no logo" is chosen, the picked path is left out of the profile, though logoPath_ still
    // keeps it.
    b.logoPath = showLogo_ ? logoPath_ : QString();
    b.brandColorHex = QStringLiteral("#112B75");
    b.invoiceTemplate = QStringLiteral("wave");
    b.showHeaderLogo = showLogo_;
    b.showWatermark = true;
    b.showSignature = true;
    b.showSeal = true;
    b.watermarkOpacity = 0.09;
    b.customPageTopMargin = 115;
    return b;
}

QCoro::Task<> OnboardingScreenState::finishOnboarding() {
    // A second press during a run returns at once. validate runs before busy is set, so a blank
    // name only shows the error and never marks the screen busy.
    if (busy_) co_return;
    if (!validate()) co_return;
    busy_ = true;
    emit changed();

    // Everything needed after the await is copied into locals, and this is watched through a
    // QPointer, because the screen may be destroyed while completeOnboarding runs.
    QPointer<OnboardingScreenState> self(this);
    AppState& state = state_;
    MessageSink* messages = services_.messages;
    const BusinessProfile profile = buildProfile();
    const bool withSamples = loadDemo_;
    std::exception_ptr failure;
    try {
        co_await state.completeOnboarding(profile, withSamples);
    } catch (...) {
        failure = std::current_exception();
    }
    // On success the reload has made the root replace this screen; it may be gone already.
    if (!failure) co_return;

    // The failure goes to stderr and, when a sink exists, to the user as an error message.
    const QString text = QStringLiteral("Setup failed: ") + errorText(failure);
    std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
    if (messages) messages->showMessage(text, MessageSink::Tone::error);
    // Show what the ledger holds now; the start button comes back for another try.
    try {
        co_await state.reloadAll();
    } catch (...) {
        const QString again = QStringLiteral("Reload failed: ") + errorText(std::current_exception());
        std::fprintf(stderr, "%s\n", again.toLocal8Bit().constData());
        if (messages) messages->showMessage(again, MessageSink::Tone::error);
    }
    // The busy flag is cleared only if this object survived both awaits.
    if (!self) co_return;
    busy_ = false;
    emit changed();
}

QCoro::Task<> OnboardingScreenState::pickOnboardingLogo(QWidget* dialogParent) {
    // Without a file-dialog service, picking does nothing.
    if (!services_.fileDialogs) co_return;
    QPointer<OnboardingScreenState> self(this);
    const QString folder = state_.dataFolder();
    const QString kind = QStringLiteral("logo");
    const std::optional<QString> path = co_await pickImageIntoMedia(*services_.fileDialogs, dialogParent, folder, kind);
    // A cancelled pick, which gives no path, or a destroyed state leaves the logo unchanged.
    if (!self || !path) co_return;
    setLogoPath(*path);
}

}  // namespace quillet
