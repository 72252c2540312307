#pragma once

#include <QLocale>
#include <QString>

namespace quillet {

// The number format of money texts for a locale name: "en_IN" gives Indian grouping
// (12,34,567.50), every other name US grouping (1,234,567.50). Money is always written with
// exactly two fraction digits, a point and a comma (see formatMoneyFor).
QLocale moneyNumberFormat(const QString &localeName);

// The one money text of the program: "-" when the amount is below zero (decided before
// rounding, so -0.004 gives "-₹0.00"), the currency symbol exactly as stored, then the
// magnitude with two decimals, halves away from zero, grouped the Indian way when the country
// code upper-cased is "IN" and in threes otherwise. No spaces are added.
QString formatMoneyFor(const QString &countryCode, const QString &currencySymbol, double amount);

}  // namespace quillet
