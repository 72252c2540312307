#pragma once

#include "app/core/records/business_profile.h"
#include "app/core/records/invoice.h"
#include "app/core/text/quillet_locale.h"

#include <QFuture>
#include <QList>
#include <QObject>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

template <typename T>
class QPromise;
class QWidget;

namespace quillet {

class AppState;
struct PlatformServices;

// The nine texts of the business form, one per profile column. They are what the user typed and
// reach the profile only through saveBusinessProfileForm.
struct BusinessFields {
    QString name;
    QString taxId;
    QString upiId;
    QString phone;
    QString address;
    QString website;
    QString invoicePrefix;
    QString defaultTerms;
    QString signatoryName;

    bool operator==(const BusinessFields&) const = default;
};

// The nine texts as the profile holds them.
BusinessFields businessFieldsOf(const BusinessProfile& profile);

// The three image tiles of the business card.
enum class ProfileImage { logo, seal, signature };
// The four switches of the design card.
enum class DesignSwitch { headerLogo, watermark, signature, seal };

// The settings page without its widgets: the business form's texts and every profile change the
// page makes.
//
// Profile changes made here run one save at a time. A change that arrives while a save runs waits
// for the next one, and all that arrived meanwhile become that one save, so a slider dragged
// through 200 values costs a few writes and stores the value it was left at. Each save starts from
// the app state's profile as it is then, so no change undoes another.
class SettingsScreenState : public QObject {
    Q_OBJECT
public:
    SettingsScreenState(AppState& app, PlatformServices& services, QObject* parent = nullptr);
    ~SettingsScreenState() override;

    const BusinessFields& fields() const { return fields_; }
    // The view mirrors every edit of a field here.
    BusinessFields& editFields() { return fields_; }

    // Fills the nine texts from the app state's profile. Runs when the state is created and again
    // only after the whole profile was replaced from outside (a restore or a received sync).
    void initSettingsForm();

    // Saves the nine texts, trimmed, with "Quillet Store" for a blank name and "INV-" for a blank
    // prefix, over the app state's current profile. The texts themselves stay as typed.
    QCoro::Task<> saveBusinessProfileForm();

    // The controls saved at once.
    QCoro::Task<> selectTaxRegime(TaxRegime regime);
    QCoro::Task<> pickProfileImage(ProfileImage which, QWidget* dialogParent);
    QCoro::Task<> removeProfileImage(ProfileImage which);
    QCoro::Task<> selectTemplate(QString templateId);
    QCoro::Task<> chooseCustomPage(QWidget* dialogParent);
    // Lets the user pick a letterhead (PNG, JPEG or PDF) and copies it into the media folder, a
    // PDF as a PNG of its first page. None when the dialog was cancelled; throws, with the reason,
    // for a file that cannot be read, is no picture or PDF, or is a PDF without pages.
    QCoro::Task<std::optional<QString>> importCustomPageImage(QWidget* dialogParent);
    QCoro::Task<> removeCustomPage();
    QCoro::Task<> setTopMarginStep(int step);
    QCoro::Task<> selectBrandColor(QString hex);
    QCoro::Task<> setDesignSwitch(DesignSwitch which, bool on);
    QCoro::Task<> setOpacityStep(int step);
    QCoro::Task<> selectInvoiceLanguage(QuilletLocale locale);
    // Through the app state's own operations, not a profile save.
    QCoro::Task<> selectUiLanguage(QuilletLocale locale);
    QCoro::Task<> setDarkMode(bool on);

    // The invoice of the sample preview, from the current profile.
    Invoice sampleInvoice() const;

    // True while a profile save of this page runs.
    bool saving() const { return saving_; }

signals:
    // The nine texts were replaced from the profile (the view shows them again).
    void fieldsRefilled();

private:
    // One change of the profile, applied to the profile as it is when its save starts.
    using ProfileEdit = std::function<BusinessProfile(const BusinessProfile&)>;
    struct Batch {
        QList<ProfileEdit> edits;
        std::optional<QString> uiLocale;
        std::shared_ptr<QPromise<void>> done;
    };
    // Queues a change; `opened` tells whether it started a new batch. The future completes (or
    // fails) with the save that carries the change.
    QFuture<void> enqueue(ProfileEdit edit, std::optional<QString> uiLocale, bool& opened);
    // A change saved at once: the caller that opened a batch reports its outcome, later joiners
    // ride along silently.
    QCoro::Task<> changeAtOnce(ProfileEdit edit, std::optional<QString> uiLocale = std::nullopt);
    QCoro::Task<> changeAtOnce(const ProfileChanges& changes);
    QCoro::Task<> runSaves();

    AppState& app_;
    PlatformServices& services_;
    BusinessFields fields_;
    std::optional<Batch> next_;
    bool saving_ = false;
};

}  // namespace quillet
