#pragma once

#include "app/billing/voice/process_runner.h"
#include "app/billing/voice/tool_toggle_button.h"

namespace quillet {

class BillScreenState;

// The Voice toggle of the product entry: a microphone (a sound wave while listening), red while
// a capture runs. A click runs voice input for the product field.
class VoiceToggleButton : public ToolToggleButton {
    Q_OBJECT
public:
    explicit VoiceToggleButton(BillScreenState& state, ProcessRunner& runner = desktopProcessRunner(),
                               QWidget* parent = nullptr);

    void showState();

private:
    void startVoiceInput();

    BillScreenState& state_;
    ProcessRunner& runner_;
};

}  // namespace quillet
