#pragma once

#include <QString>
#include <QStringView>

#include <array>

namespace quillet {

// The interface languages, in the order the language pickers list them.
enum class QuilletLocale { en, bn, hi };

inline constexpr std::array<QuilletLocale, 3> kQuilletLocales{QuilletLocale::en, QuilletLocale::bn,
                                                              QuilletLocale::hi};

// The code stored in the profile's ui_locale and invoice_locale ("en", "bn", "hi").
QString code(QuilletLocale locale);
// The language's own name, for the first-run language chips.
QString nativeName(QuilletLocale locale);
// The short label of the language switch ("EN", "বাং", "हिं").
QString shortLabel(QuilletLocale locale);
// The text form: "QuilletLocale.en" and so on. (Not named toString, which QtTest finds by
// argument-dependent lookup and expects to return char *.)
QString toText(QuilletLocale locale);

// The locale whose code equals `code` exactly (case-sensitive); en for anything else.
QuilletLocale localeFromCode(QStringView code);

}  // namespace quillet
