/*
 * Keeps one table row per interface language with its code, own name and short label, and answers
 * every lookup by a linear search of those three rows. localeFromCode maps a stored code back to
 * the enum, and every unknown value ends up as English.
 */
#include "app/core/text/quillet_locale.h"

namespace quillet {

namespace {

struct LocaleInfo {
    QuilletLocale locale;
    const char *code;  // also the enumerator's name
    const char *nativeName;
    const char *shortLabel;
};

constexpr LocaleInfo kLocaleInfo[] = {
    {QuilletLocale::en, "en", "English", "EN"},
    {QuilletLocale::bn, "bn", "বাংলা", "বাং"},
    {QuilletLocale::hi, "hi", "हिन्दी", "हिं"},
};

const LocaleInfo &infoOf(QuilletLocale locale)
{
    for (const LocaleInfo &info : kLocaleInfo) {
        if (info.locale == locale)
            return info;
    }
    // An enum value with no row, which only a cast could make, gets English's name and label.
    return kLocaleInfo[0];
}

}  // namespace

QString code(QuilletLocale locale)
{
    // Literals, so that the many lookups per screen build allocate nothing here.
    switch (locale) {
    case QuilletLocale::bn:
        return QStringLiteral("bn");
    case QuilletLocale::hi:
        return QStringLiteral("hi");
    case QuilletLocale::en:
        break;
    }
    return QStringLiteral("en");
}

QString nativeName(QuilletLocale locale)
{
    return QString::fromUtf8(infoOf(locale).nativeName);
}

QString shortLabel(QuilletLocale locale)
{
    return QString::fromUtf8(infoOf(locale).shortLabel);
}

QString toText(QuilletLocale locale)
{
    return QStringLiteral("QuilletLocale.") + QString::fromLatin1(infoOf(locale).code);
}

QuilletLocale localeFromCode(QStringView code)
{
    for (const LocaleInfo &info : kLocaleInfo) {
        // The match is exact, so "EN", " bn" or "bn-IN" all fall through to English.
        if (code == QLatin1StringView(info.code))
            return info.locale;
    }
    return QuilletLocale::en;
}

}  // namespace quillet
