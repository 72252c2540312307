#pragma once

#include <QStringList>

namespace quillet {

// The font families of every text, in fallback order: Latin, then Bengali, then Devanagari.
const QStringList& appFontFamilies();

// Makes the compiled-in assets (fonts, logo) reachable under ":/". A static library's resources
// are linked only when something names them, so every user of ":/" calls this first.
void ensureCompiledAssets();

// Registers the six compiled-in font files with Qt. Qt adds a file again on every call, so this
// does the work once per process; later calls give the same answer. False when a file failed.
bool registerAppFonts();

}  // namespace quillet
