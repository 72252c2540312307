#include "app/documents/upi_pay_uri.h"

#include "app/core/rules/fixed_decimals.h"

#include <QUrl>

#include <cmath>

namespace quillet {

namespace {

QString queryComponent(const QString& text) {
    // toPercentEncoding keeps exactly the unreserved characters and writes a space as %20; a "%"
    // of the text itself becomes %25, so every %20 left is a space.
    QByteArray encoded = QUrl::toPercentEncoding(text);
    encoded.replace("%20", "+");
    return QString::fromLatin1(encoded);
}

}  // namespace

QString buildUpiPayUri(const QString& invoiceNumber, const QString& payeeName, const QString& upiId, double amount) {
    const QString pa = upiId.trimmed();
    if (pa.isEmpty()) return {};
    // A link asks the payer for the amount: nothing to ask for, or no sensible amount, no link.
    if (!std::isfinite(amount) || amount <= 0) return {};
    QString pn = payeeName.trimmed();
    if (pn.isEmpty()) pn = QStringLiteral("Quillet Merchant");
    const std::pair<QString, QString> params[] = {
        {QStringLiteral("pa"), pa},
        {QStringLiteral("pn"), pn},
        {QStringLiteral("am"), formatFixedDecimals(amount, 2)},
        {QStringLiteral("cu"), QStringLiteral("INR")},
        {QStringLiteral("tn"), QStringLiteral("Invoice ") + invoiceNumber},
    };
    QStringList parts;
    for (const auto& [key, value] : params) parts.append(queryComponent(key) + QLatin1Char('=') + queryComponent(value));
    return QStringLiteral("upi://pay?") + parts.join(QLatin1Char('&'));
}

}  // namespace quillet
