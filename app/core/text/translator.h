#pragma once

#include "app/core/text/quillet_locale.h"

#include <QString>

namespace quillet {

// Looks UI texts up in one language. A cheap value: screens make one on every build.
class Translator {
public:
    explicit Translator(QuilletLocale locale = QuilletLocale::en) noexcept : locale_(locale) {}

    QuilletLocale locale() const noexcept { return locale_; }

    // The key's text in this language, else in English, else the key itself.
    QString translate(const QString &key) const;

    QString tagline() const { return translate(QStringLiteral("tagline")); }
    QString dashboard() const { return translate(QStringLiteral("dashboard")); }
    QString quickBill() const { return translate(QStringLiteral("quick_bill")); }
    QString invoices() const { return translate(QStringLiteral("invoices")); }
    QString inventory() const { return translate(QStringLiteral("inventory")); }
    QString parties() const { return translate(QStringLiteral("parties")); }
    QString reports() const { return translate(QStringLiteral("reports")); }
    QString settings() const { return translate(QStringLiteral("settings")); }
    QString newBill() const { return translate(QStringLiteral("new_bill")); }

private:
    QuilletLocale locale_;
};

// The translator for a stored language code (the profile's ui_locale, or invoice_locale
// for documents); unknown codes give English.
Translator translatorForUi(QStringView uiLocaleCode);

}  // namespace quillet
