#pragma once

#include "app/core/shell/glyph.h"
#include "app/core/shell/shell_navigator.h"

#include <QString>
#include <QStringView>

namespace quillet {

class Translator;

// The label key of a page in the UI text table ("dashboard", "quick_bill", ...).
QString shellPageLabelKey(int index);
// The page's label in the translator's language.
QString shellPageLabel(const Translator& translator, int index);
// The short label of the bottom bar (pages 0 to 5) for a stored ui_locale: Bengali for "bn",
// Hindi for "hi", English for any other code.
QString shellShortLabel(int index, QStringView uiLocale);
// The page's icon.
Glyph shellPageGlyph(int index);

}  // namespace quillet

namespace quillet {

// What the bars of the shell show; made from the app state on every refresh.
struct ShellSnapshot {
    QString uiLocale;        // the profile's ui_locale, as stored
    int selectedTab = 0;
    bool dark = false;
    QString businessName;
};

}  // namespace quillet
