/*
 * Queues this page's profile changes and saves them one batch at a time. enqueue gathers edits
 * into a single pending batch with one shared promise, runSaves drains pending batches in turn,
 * and the public actions build a ProfileEdit or ProfileChanges and pass it through changeAtOnce.
 * fields_ holds the typed business text separately from the saved profile; it is copied from the
 * profile only by initSettingsForm. Picked images and custom pages are first written into the
 * media folder, and only then is their path queued as a change.
 */
#include "app/backoffice/settings/settings_screen_state.h"

#include "app/backoffice/settings/settings_rules.h"
#include "app/core/records/local_date_time.h"
#include "app/core/shell/file_helpers.h"
#include "app/core/shell/platform_services.h"
#include "app/core/state/app_state.h"
#include "app/documents/custom_page_raster.h"

#include <QBuffer>
#include <QImageReader>
#include <QPointer>
#include <QPromise>
#include <QRegularExpression>

#include <qcoro/qcorofuture.h>

#include <stdexcept>

namespace quillet {

// The braced list is positional, so its order must match the member order of BusinessFields.
BusinessFields businessFieldsOf(const BusinessProfile& p) {
    return {p.name, p.taxId, p.upiId, p.phone, p.address, p.website, p.invoicePrefix, p.defaultTerms, p.signatoryName};
}

SettingsScreenState::SettingsScreenState(AppState& app, PlatformServices& services, QObject* parent)
    : QObject(parent), app_(app), services_(services) {
    initSettingsForm();
}

// Only the pending batch is failed here; a batch already moved into runSaves is settled by that
// loop.
SettingsScreenState::~SettingsScreenState() {
    // Changes still waiting for a save will not be saved: their callers learn it.
    if (next_) {
        next_->done->setException(std::make_exception_ptr(std::runtime_error("The settings page closed before saving")));
        next_->done->finish();
    }
}

// Overwrites any typed text with the stored profile, then tells listeners to show it.
void SettingsScreenState::initSettingsForm() {
    fields_ = businessFieldsOf(app_.profile());
    emit fieldsRefilled();
}

// opened is true only for the call that created the pending batch. Later calls append to that
// batch and share its future, and the last uiLocale given wins. For example, while a save runs,
// edits a and b both land in one batch: a opens it and b joins it.
QFuture<void> SettingsScreenState::enqueue(ProfileEdit edit, std::optional<QString> uiLocale, bool& opened) {
    opened = !next_;
    if (opened) {
        next_.emplace();
        next_->done = std::make_shared<QPromise<void>>();
        next_->done->start();
    }
    if (edit) next_->edits.append(std::move(edit));
    if (uiLocale) next_->uiLocale = std::move(uiLocale);
    QFuture<void> done = next_->done->future();
    // A loop that is already running picks up next_ once its current batch is done, so only one
    // loop runs at a time.
    if (!saving_) runSaves();  // completes through the promises; throws nothing
    return done;
}

// The guards matter because the coroutine resumes after each await, when the page or the app may
// be gone. next_ is emptied before the awaits, so edits that arrive during a save form the next
// batch. The edits are applied in order to the profile as it is when the save starts, not as it
// was when they were queued.
QCoro::Task<> SettingsScreenState::runSaves() {
    QPointer<SettingsScreenState> guard(this);
    QPointer<AppState> app(&app_);
    saving_ = true;
    while (guard && app && next_) {
        Batch batch = std::move(*next_);
        next_.reset();
        std::exception_ptr failure;
        try {
            if (!batch.edits.isEmpty()) {
                BusinessProfile profile = app->profile();
                for (const ProfileEdit& edit : std::as_const(batch.edits)) profile = edit(profile);
                auto save = app->saveProfile(std::move(profile));
                co_await save;
            }
            // app is checked again because the profile save above awaited and the app may have
            // been destroyed meanwhile.
            if (batch.uiLocale && app) {
                auto language = app->setUiLanguage(*batch.uiLocale);
                co_await language;
            }
        } catch (...) {
            failure = std::current_exception();
        }
        // One failure rejects the shared promise, so every caller waiting on this batch sees it.
        if (failure) batch.done->setException(failure);
        batch.done->finish();
    }
    if (guard) saving_ = false;
}

// Only the caller that opened the batch waits for its outcome; a caller that joined an open batch
// returns at once and never sees that batch's error.
QCoro::Task<> SettingsScreenState::changeAtOnce(ProfileEdit edit, std::optional<QString> uiLocale) {
    bool opened = false;
    QFuture<void> done = enqueue(std::move(edit), std::move(uiLocale), opened);
    if (!opened) co_return;
    co_await done;
}

// Each ProfileChanges becomes an edit that copies it onto the profile current when the save runs.
QCoro::Task<> SettingsScreenState::changeAtOnce(const ProfileChanges& changes) {
    return changeAtOnce([changes](const BusinessProfile& p) { return p.copyWith(changes); });
}

// The fields are copied first, so text typed during the save does not change what this save
// writes. Every value is trimmed, and an empty name or invoice prefix falls back to a default, so
// a blank name field saves the default store name.
QCoro::Task<> SettingsScreenState::saveBusinessProfileForm() {
    const BusinessFields f = fields_;
    ProfileChanges ch;
    const QString name = f.name.trimmed();
    const QString prefix = f.invoicePrefix.trimmed();
    ch.name = name.isEmpty() ? QStringLiteral("Quillet Store") : name;
    ch.invoicePrefix = prefix.isEmpty() ? QStringLiteral("INV-") : prefix;
    ch.taxId = f.taxId.trimmed();
    ch.upiId = f.upiId.trimmed();
    ch.phone = f.phone.trimmed();
    ch.address = f.address.trimmed();
    ch.website = f.website.trimmed();
    ch.defaultTerms = f.defaultTerms.trimmed();
    ch.signatoryName = f.signatoryName.trimmed();
    // The button's message needs the outcome, so this one always waits for its save.
    bool opened = false;
    QFuture<void> done = enqueue([ch](const BusinessProfile& p) { return p.copyWith(ch); }, std::nullopt, opened);
    co_await done;
}

QCoro::Task<> SettingsScreenState::selectTaxRegime(TaxRegime regime) {
    ProfileChanges ch;
    ch.taxRegime = regime;
    return changeAtOnce(ch);
}

namespace {
// The return after the switch covers values outside the three enumerators.
const char* mediaKindOf(ProfileImage which) {
    switch (which) {
    case ProfileImage::logo: return "seller_logo";
    case ProfileImage::seal: return "seller_seal";
    case ProfileImage::signature: return "seller_sig";
    }
    return "seller_logo";
}

// Only the path for which is set, so one image can be changed without touching the other two.
ProfileChanges imageChange(ProfileImage which, const QString& path) {
    ProfileChanges ch;
    switch (which) {
    case ProfileImage::logo: ch.logoPath = path; break;
    case ProfileImage::seal: ch.sealPath = path; break;
    case ProfileImage::signature: ch.signaturePath = path; break;
    }
    return ch;
}
}  // namespace

// Without file dialogs nothing happens. The page may close while the dialog is open, so the guard
// is checked before queuing the change.
QCoro::Task<> SettingsScreenState::pickProfileImage(ProfileImage which, QWidget* dialogParent) {
    if (!services_.fileDialogs) co_return;
    QPointer<SettingsScreenState> guard(this);
    auto pick = pickImageIntoMedia(*services_.fileDialogs, dialogParent, app_.dataFolder(),
                                   QString::fromLatin1(mediaKindOf(which)));
    const std::optional<QString> path = co_await pick;
    if (!guard || !path) co_return;
    auto save = changeAtOnce(imageChange(which, *path));
    co_await save;
}

QCoro::Task<> SettingsScreenState::removeProfileImage(ProfileImage which) {
    // Only the field empties: the copied file stays in the media folder.
    return changeAtOnce(imageChange(which, QString()));
}

QCoro::Task<> SettingsScreenState::selectTemplate(QString templateId) {
    ProfileChanges ch;
    ch.invoiceTemplate = std::move(templateId);
    return changeAtOnce(ch);
}

// Yields the path of the copy in the media folder, or nullopt when there are no dialogs or the
// pick is cancelled. An unusable file throws instead.
QCoro::Task<std::optional<QString>> SettingsScreenState::importCustomPageImage(QWidget* dialogParent) {
    if (!services_.fileDialogs) co_return std::nullopt;
    const QString dataFolder = app_.dataFolder();
    auto pick = pickSingleFile(*services_.fileDialogs, dialogParent,
                               QStringLiteral("Select Custom A4 Invoice Design (JPG, PNG, or PDF)"),
                               FileFilter::withExtensions({QStringLiteral("png"), QStringLiteral("jpg"),
                                                           QStringLiteral("jpeg"), QStringLiteral("pdf")}));
    const std::optional<PickedFile> picked = co_await pick;
    if (!picked) co_return std::nullopt;
    auto read = readPickedFileBytes(*picked);
    QByteArray bytes = co_await read;

    // With no extension the file is treated as PNG; the extension is lowercased so "PDF" matches
    // too.
    QString extension = fileExtensionOf(*picked).value_or(QStringLiteral("png")).toLower();
    if (extension == QLatin1String("pdf")) {
        // Only the first page is kept, re-encoded as PNG, so the stored page is always a picture.
        const std::optional<QImage> page = rasterFirstPdfPage(bytes);
        if (!page) throw std::runtime_error("The PDF has no page to use: " + picked->name.toStdString());
        QByteArray png;
        QBuffer out(&png);
        out.open(QIODevice::WriteOnly);
        if (!page->save(&out, "PNG")) throw std::runtime_error("The PDF's first page could not be encoded as PNG");
        bytes = png;
        extension = QStringLiteral("png");
    } else {
        // The bytes come from outside: only a picture that decodes is copied.
        QBuffer in(&bytes);
        in.open(QIODevice::ReadOnly);
        QImageReader reader(&in);
        if (reader.read().isNull())
            throw std::runtime_error("The file is neither a picture nor a PDF: " + picked->name.toStdString());
        // The extension becomes part of a path.
        static const QRegularExpression plain(QStringLiteral("^[a-z0-9]{1,12}$"));
        // For example, "jpeg" passes unchanged, while an extension containing a dot or a space
        // becomes "png".
        if (!plain.match(extension).hasMatch()) extension = QStringLiteral("png");
    }
    // The name is built from the kind and the current time in milliseconds.
    const QString name = mediaFileName(QStringLiteral("custom_page"), clock::now().dateTime().toMSecsSinceEpoch(),
                                       extension);
    auto write = writeIntoMedia(dataFolder, name, bytes);
    co_return co_await write;
}

// The design switches to "custom" and the page path is set in one change, so both are saved
// together.
QCoro::Task<> SettingsScreenState::chooseCustomPage(QWidget* dialogParent) {
    QPointer<SettingsScreenState> guard(this);
    auto import = importCustomPageImage(dialogParent);
    const std::optional<QString> path = co_await import;
    if (!guard || !path) co_return;
    ProfileChanges ch;
    ch.invoiceTemplate = QStringLiteral("custom");
    ch.customPagePath = *path;
    auto save = changeAtOnce(ch);
    co_await save;
}

QCoro::Task<> SettingsScreenState::removeCustomPage() {
    // The image file stays in the media folder. Which design follows depends on the profile as
    // it is when the save runs, so the change is worked out then.
    return changeAtOnce(ProfileEdit([](const BusinessProfile& p) {
        ProfileChanges ch;
        ch.customPagePath = QString();
        // For example, a profile on "custom" drops to "wave", while any other design stays as it
        // is.
        if (p.invoiceTemplate == QLatin1String("custom")) ch.invoiceTemplate = QStringLiteral("wave");
        return p.copyWith(ch);
    }));
}

// The slider step becomes a margin through topMarginForStep.
QCoro::Task<> SettingsScreenState::setTopMarginStep(int step) {
    ProfileChanges ch;
    ch.customPageTopMargin = topMarginForStep(step);
    return changeAtOnce(ch);
}

QCoro::Task<> SettingsScreenState::selectBrandColor(QString hex) {
    ProfileChanges ch;
    ch.brandColorHex = std::move(hex);
    return changeAtOnce(ch);
}

QCoro::Task<> SettingsScreenState::setDesignSwitch(DesignSwitch which, bool on) {
    ProfileChanges ch;
    switch (which) {
    case DesignSwitch::headerLogo: ch.showHeaderLogo = on; break;
    case DesignSwitch::watermark: ch.showWatermark = on; break;
    case DesignSwitch::signature: ch.showSignature = on; break;
    case DesignSwitch::seal: ch.showSeal = on; break;
    }
    return changeAtOnce(ch);
}

QCoro::Task<> SettingsScreenState::setOpacityStep(int step) {
    ProfileChanges ch;
    ch.watermarkOpacity = opacityForStep(step);
    return changeAtOnce(ch);
}

QCoro::Task<> SettingsScreenState::selectInvoiceLanguage(QuilletLocale locale) {
    ProfileChanges ch;
    ch.invoiceLocale = code(locale);
    return changeAtOnce(ch);
}

// An empty ProfileEdit appends nothing, so a batch holding only the language skips saveProfile.
// When edits share the batch, the language is set after they are saved.
QCoro::Task<> SettingsScreenState::selectUiLanguage(QuilletLocale locale) {
    // setUiLanguage writes the whole profile too: it waits its turn behind this page's saves, or a
    // save finishing after it would bring the old language back.
    return changeAtOnce(ProfileEdit(), code(locale));
}

// Dark mode goes straight to the app and bypasses the save queue.
QCoro::Task<> SettingsScreenState::setDarkMode(bool on) { return app_.setDarkMode(on); }

// The sample invoice uses the saved profile, so typed but unsaved fields do not show in it.
Invoice SettingsScreenState::sampleInvoice() const { return sampleInvoiceFor(app_.profile(), clock::now()); }

}  // namespace quillet
