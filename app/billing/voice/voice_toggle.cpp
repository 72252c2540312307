/*
 * Keeps the Voice toggle in step with the bill screen. The constructor connects a tap to starting
 * a capture, and connects both the screen's and the app's change signals to showState. showState
 * redraws the tooltip, colours, glyph and active flag from state_.listening(). A tap hands
 * runVoiceInput's task to startGuarded together with the screen's messages.
 */
#include "app/billing/voice/voice_toggle.h"

#include "app/billing/bill/bill_screen_state.h"
#include "app/billing/voice/voice_input.h"
#include "app/core/shell/guarded_task.h"
#include "app/core/shell/theme.h"
#include "app/core/state/app_state.h"

namespace quillet {

VoiceToggleButton::VoiceToggleButton(BillScreenState& state, ProcessRunner& runner, QWidget* parent)
    : ToolToggleButton(BillGlyph::microphone, QStringLiteral("Voice"), QString(), parent), state_(state), runner_(runner) {
    setObjectName(QStringLiteral("voiceToggle"));
    connect(this, &ToolToggleButton::tapped, this, &VoiceToggleButton::startVoiceInput);
    connect(&state_, &BillScreenState::changed, this, &VoiceToggleButton::showState);
    connect(&state_.app(), &AppState::changed, this, &VoiceToggleButton::showState);
    // Called once here so the button is drawn right before any change signal arrives.
    showState();
}

void VoiceToggleButton::showState() {
    const QString tip = state_.translator().translate(QStringLiteral("voice_speak")) +
                        QStringLiteral(" (EN / বাংলা / हिन्दी)");
    // showState runs on every screen or app change, so the tooltip is set only when its text
    // differs.
    if (toolTip() != tip) setToolTip(tip);
    const Theme& theme = activeTheme();
    setColors(colors::red, theme.fieldFill, theme.primary);
    setGlyph(state_.listening() ? BillGlyph::soundWave : BillGlyph::microphone);
    setActive(state_.listening());
}

void VoiceToggleButton::startVoiceInput() {
    // The capture targets the screen's product field and is given this button's window and the
    // runner passed at construction.
    startGuarded(runVoiceInput(&state_, &state_.productField(), true, window(), runner_), state_.messages());
}

}  // namespace quillet
