/*
 * Turns a locale into its code and leaves the lookup and its fallbacks to the shared UI text
 * table.
 */
#include "app/core/text/translator.h"

#include "app/core/text/ui_text_table.h"

namespace quillet {

QString Translator::translate(const QString &key) const
{
    return lookupUiText(uiTextTable(), code(locale_), key);
}

Translator translatorForUi(QStringView uiLocaleCode)
{
    return Translator(localeFromCode(uiLocaleCode));
}

}  // namespace quillet
