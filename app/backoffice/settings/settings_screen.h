#pragma once

#include "app/backoffice/settings/settings_extras.h"

#include <QList>
#include <QPointer>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <array>

class QBoxLayout;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QSlider;
class QVBoxLayout;

namespace quillet {

class AppState;
class ChoiceChip;
class ImagePickerTile;
class SettingsColorSwatch;
class SettingsScreenState;
class ToggleSwitch;
struct PlatformServices;

// Page 6 of the shell: the business profile, the invoice design, the languages and the theme,
// with the places of the sync card (first) and the backup buttons (last row of the preferences).
// Every control but the nine text fields follows the app state's profile at each notification;
// the widgets are built once and updated in place, so a slider being dragged is never replaced.
class SettingsScreen : public QWidget {
    Q_OBJECT
public:
    // Below this width of the page, side-by-side fields and the image tiles stack.
    static constexpr int kPairedMinWidth = 560;
    static constexpr int kTilesInRowMinWidth = 860;

    SettingsScreen(AppState& state, PlatformServices& services, SettingsExtras extras = {}, QWidget* parent = nullptr);

    SettingsScreenState& state() const { return *state_; }

    // Refills the nine business fields from the app state's current profile. Called after the
    // whole profile was replaced from outside (a restored backup, a received sync); nothing else
    // refills them, so typed but unsaved text survives every other profile change.
    void refillBusinessFields();

    // The save action of both save buttons: saves the nine fields, then says so for 4 seconds
    // when the page is still shown.
    QCoro::Task<> saveBusinessProfileForm();
    // "Preview A4 PDF": the sample invoice in the preview with the design chooser.
    QCoro::Task<> previewSampleInvoice();

    // For tests and the shell's screenshots.
    // The nine fields in the order of BusinessFields.
    const std::array<QLineEdit*, 9>& fields() const { return fields_; }
    const QList<ChoiceChip*>& templateChips() const { return chips_; }
    const QList<SettingsColorSwatch*>& swatches() const { return swatches_; }
    const std::array<ToggleSwitch*, 4>& designSwitches() const { return switches_; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QFrame* buildBusinessCard(QWidget* parent);
    QFrame* buildDesignCard(QWidget* parent);
    QFrame* buildPreferencesCard(QWidget* parent);
    // buildTemplateChip and buildColorSwatch of the design card.
    ChoiceChip* buildTemplateChip(const QString& templateId, const QString& label, QWidget* parent);
    SettingsColorSwatch* buildColorSwatch(const QString& hex, QWidget* parent);
    QWidget* labelledField(int index, QWidget* parent);
    // Shows the current profile in every control but the text fields.
    void refresh();
    void refreshIcons();
    void showFields();
    void updateWidthLayout();
    void start(QCoro::Task<> task);

    AppState& app_;
    PlatformServices& services_;
    SettingsExtras extras_;
    SettingsScreenState* state_;
    QScrollArea* scroll_ = nullptr;
    QPointer<QWidget> syncCard_;
    QPointer<QWidget> backupButtons_;

    QLabel* businessTitle_ = nullptr;
    std::array<QLineEdit*, 9> fields_{};
    std::array<QLabel*, 9> fieldLabels_{};
    QList<QBoxLayout*> pairRows_;
    QLabel* regimeLabel_ = nullptr;
    QComboBox* regime_ = nullptr;
    QBoxLayout* tileRow_ = nullptr;
    std::array<ImagePickerTile*, 3> imageTiles_{};
    QPushButton* save_ = nullptr;

    QFrame* designCard_ = nullptr;
    QPushButton* preview_ = nullptr;
    QList<ChoiceChip*> chips_;
    QWidget* customGroup_ = nullptr;
    ImagePickerTile* customTile_ = nullptr;
    QSlider* marginSlider_ = nullptr;
    QLabel* marginValue_ = nullptr;
    QList<SettingsColorSwatch*> swatches_;
    std::array<ToggleSwitch*, 4> switches_{};
    QLabel* logoSubtitle_ = nullptr;
    QWidget* opacityRow_ = nullptr;
    QSlider* opacitySlider_ = nullptr;
    QLabel* opacityValue_ = nullptr;
    QPushButton* saveDesign_ = nullptr;

    QLabel* uiLanguageLabel_ = nullptr;
    QComboBox* uiLanguage_ = nullptr;
    QLabel* invoiceLanguageLabel_ = nullptr;
    QComboBox* invoiceLanguage_ = nullptr;
    ToggleSwitch* darkMode_ = nullptr;
    bool restylePending_ = false;
};

}  // namespace quillet
