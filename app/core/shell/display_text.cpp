/*
 * Cuts a text to kDisplayTextMaxChars UTF-16 units plus an ellipsis, dropping a high surrogate
 * left alone at the cut.
 */
#include "app/core/shell/display_text.h"

namespace quillet {

QString cutForDisplay(const QString& text) {
    if (text.size() <= kDisplayTextMaxChars) return text;
    qsizetype keep = kDisplayTextMaxChars;
    if (text.at(keep - 1).isHighSurrogate()) --keep;
    return text.left(keep) + QChar(0x2026);
}

}  // namespace quillet
