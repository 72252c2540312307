#pragma once

#include <QColor>
#include <QIcon>

namespace quillet {

// Voice input's icons that the bill screen's glyphs lack, drawn so that they take any colour.
enum class VoiceIcon { speakingHead };

// The icon in `color` at `size` logical pixels (1x and 2x).
QIcon voiceIcon(VoiceIcon kind, const QColor& color, int size = 24);

}  // namespace quillet
