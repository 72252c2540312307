#pragma once

#include "app/backoffice/onboarding/onboarding_screen_state.h"
#include "app/core/shell/glyph.h"

#include <QList>
#include <QWidget>

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QFrame;
class QTimer;

namespace quillet {

class ImagePickerTile;
class LogoMark;
class ToggleSwitch;

class ChoiceChip;

// The first-run setup: a centred card (at most 680 wide) in a scrolling view, in the language
// chosen on it, with the region presets, the business fields, the logo choice, the sample-data
// switch and the start button.
class OnboardingScreen : public QWidget {
    Q_OBJECT
public:
    OnboardingScreen(AppState& state, PlatformServices services, QWidget* parent = nullptr);

    OnboardingScreenState& screenState() { return *state_; }

    // The parts, for tests and the screenshots.
    ChoiceChip* languageChip(QuilletLocale locale) const;

private:
    void refresh();
    QWidget* fieldBlock(QLabel*& label, QLineEdit*& edit, Glyph glyph, QWidget* parent);

    OnboardingScreenState* state_;
    QFrame* card_;
    LogoMark* logo_;
    QLabel* tagline_;
    QLabel* welcome_;
    QLabel* welcomeSub_;
    QLabel* languageLabel_;
    QList<ChoiceChip*> languageChips_;
    QLabel* regionLabel_;
    QComboBox* region_;
    QLabel* nameLabel_;
    QLineEdit* name_;
    QLabel* nameError_;
    QLabel* phoneLabel_;
    QLineEdit* phone_;
    QLabel* taxIdLabel_;
    QLineEdit* taxId_;
    QWidget* upiBlock_;
    QLabel* upiLabel_;
    QLineEdit* upi_;
    QLabel* addressLabel_;
    QLineEdit* address_;
    QLabel* websiteLabel_;
    QLineEdit* website_;
    QLabel* brandingTitle_;
    ChoiceChip* noLogo_;
    ChoiceChip* showLogo_;
    ImagePickerTile* logoTile_;
    ToggleSwitch* demo_;
    QPushButton* start_;
    QTimer* spin_;
    QList<std::pair<QAction*, Glyph>> fieldIcons_;
    int spinAngle_ = 0;
};

}  // namespace quillet
