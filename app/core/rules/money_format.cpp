/*
 * Builds the program's money text from three parts: a sign, the stored currency symbol, and a
 * two-decimal magnitude. The magnitude is grouped by a US or Indian English QLocale chosen from
 * the country code.
 */
#include "app/core/rules/money_format.h"

#include "app/core/rules/fixed_decimals.h"

namespace quillet {

QLocale moneyNumberFormat(const QString &localeName)
{
    if (localeName == QLatin1String("en_IN"))
        return QLocale(QLocale::English, QLocale::India);
    return QLocale(QLocale::English, QLocale::UnitedStates);
}

QString formatMoneyFor(const QString &countryCode, const QString &currencySymbol, double amount)
{
    // Only "IN", in any letter case, gets Indian grouping; an empty code or any other code gets US
    // grouping.
    const QLocale format = moneyNumberFormat(countryCode.toUpper() == QLatin1String("IN")
                                                 ? QStringLiteral("en_IN")
                                                 : QStringLiteral("en_US"));
    const QString sign = amount < 0 ? QStringLiteral("-") : QString();
    // A negative zero is not below zero, and must not be written as one either.
    const double magnitude = amount == 0 ? 0.0 : (amount < 0 ? -amount : amount);
    return sign + currencySymbol + formatGroupedMagnitude(magnitude, 2, format);
}

}  // namespace quillet
