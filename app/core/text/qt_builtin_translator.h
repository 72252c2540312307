#pragma once

#include "app/core/text/quillet_locale.h"

#include <QTranslator>

#include <atomic>

namespace quillet {

// Qt ships no Bengali or Hindi catalogue of its own texts. This translator gives them for
// the widgets the program shows: standard dialog buttons (QPlatformTheme, QGnomeTheme), the
// edit context menus of line edits, text views and spin boxes (the calendar's year field
// included) and the message box's details button. English, unknown language codes and
// texts it does not hold give a null string, so Qt falls through to its own source text.
//
// Install it once on the application and switch it with setLanguage(); Qt may ask it from
// any thread, so the language is held atomically.
class QtBuiltinTranslator : public QTranslator {
    Q_OBJECT

public:
    explicit QtBuiltinTranslator(QStringView languageCode = u"en", QObject *parent = nullptr);

    // The code given last, unchanged (an unknown code translates nothing).
    QString languageCode() const;

    // Switches the language; when it changes, the application gets a LanguageChange event so
    // that widgets already shown re-read their texts.
    void setLanguage(QStringView languageCode);

    QString translate(const char *context, const char *sourceText,
                      const char *disambiguation = nullptr, int n = -1) const override;

    // Never empty: it has texts for some languages even while set to English.
    bool isEmpty() const override;

private:
    std::atomic<int> language_;  // -1: no texts of ours; else a QuilletLocale
    QString languageCode_;       // read and written on the owning thread only
};

}  // namespace quillet
