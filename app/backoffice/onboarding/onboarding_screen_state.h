#pragma once

#include "app/backoffice/onboarding/onboarding_country_presets.h"
#include "app/core/records/business_profile.h"
#include "app/core/shell/platform_services.h"
#include "app/core/text/quillet_locale.h"

#include <QObject>
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

class QWidget;

namespace quillet {

class AppState;

// The fields and operations of the first-run setup; the view binds to it. Nothing is stored
// until finishOnboarding: the language chosen here changes the screen's own texts only.
class OnboardingScreenState : public QObject {
    Q_OBJECT
public:
    OnboardingScreenState(AppState& state, PlatformServices services, QObject* parent = nullptr);

    // "Required" when the text is missing or blank after trimming, else none.
    static std::optional<QString> requiredValidator(const std::optional<QString>& text);

    const PlatformServices& services() const { return services_; }

    QString businessName = QStringLiteral("Quillet Enterprise");
    QString phone;
    QString taxId;
    QString upiId;
    QString address;
    QString website;

    QuilletLocale language() const { return language_; }
    void setLanguage(QuilletLocale locale);
    const CountryPreset& preset() const { return countryPresets().at(presetIndex_); }
    int presetIndex() const { return presetIndex_; }
    void setPresetIndex(int index);
    bool loadDemo() const { return loadDemo_; }
    void setLoadDemo(bool on);
    bool showLogo() const { return showLogo_; }
    void setShowLogo(bool on);
    const QString& logoPath() const { return logoPath_; }
    void setLogoPath(const QString& path);
    bool busy() const { return busy_; }
    // The validation message under the business name, shown after a start with a blank name.
    const std::optional<QString>& nameError() const { return nameError_; }
    // The UPI field is offered only for India (a UPI id typed there is kept either way).
    bool showsUpiField() const { return preset().code == QLatin1String("IN"); }

    // Validates the form; on success builds the profile the setup stores.
    bool validate();
    // The user's typing in the name field: an error shown goes as soon as the name is given.
    void editBusinessName(const QString& name);
    BusinessProfile buildProfile() const;

    // The start button: validates, marks busy and completes the setup through the app state.
    // A failure is shown in the message bar; the state is reloaded and the button comes back,
    // so the user can try again.
    QCoro::Task<> finishOnboarding();
    // The logo tile's upload action: copies a picked image into the media folder as logo_….
    QCoro::Task<> pickOnboardingLogo(QWidget* dialogParent);

signals:
    void changed();

private:
    AppState& state_;
    PlatformServices services_;
    QuilletLocale language_ = QuilletLocale::en;
    int presetIndex_ = 0;
    bool loadDemo_ = true;
    bool showLogo_ = false;
    QString logoPath_;
    bool busy_ = false;
    std::optional<QString> nameError_;
};

}  // namespace quillet
