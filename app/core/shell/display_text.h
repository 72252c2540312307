#pragma once

#include <QString>

namespace quillet {

// A stored name or note can be megabytes long; laying that out stalls the window. Screens show
// at most this many characters of such a text, then an ellipsis. The stored text is unchanged.
inline constexpr qsizetype kDisplayTextMaxChars = 500;

// The text itself when it is short enough, else its first kDisplayTextMaxChars characters (a
// surrogate pair is never split) followed by "…".
QString cutForDisplay(const QString& text);

}  // namespace quillet
