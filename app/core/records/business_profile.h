#pragma once

#include "app/core/records/row_value.h"
#include "app/core/records/tax_regime.h"

#include <QStringList>

#include <optional>

namespace quillet {

// The fields that BusinessProfile::copyWith may replace; each one left empty keeps the old value.
struct ProfileChanges {
    std::optional<QString> name;
    std::optional<TaxRegime> taxRegime;
    std::optional<QString> taxId;
    std::optional<QString> address;
    std::optional<QString> phone;
    std::optional<QString> upiId;
    std::optional<QString> invoicePrefix;
    std::optional<QString> uiLocale;
    std::optional<QString> invoiceLocale;
    std::optional<bool> onboardingDone;
    std::optional<QString> defaultTerms;
    std::optional<QString> website;
    std::optional<QString> logoPath;
    std::optional<QString> sealPath;
    std::optional<QString> signaturePath;
    std::optional<QString> brandColorHex;
    std::optional<QString> invoiceTemplate;
    std::optional<bool> showHeaderLogo;
    std::optional<bool> showWatermark;
    std::optional<double> watermarkOpacity;
    std::optional<bool> showSignature;
    std::optional<bool> showSeal;
    std::optional<QString> signatoryName;
    std::optional<QString> customPagePath;
    std::optional<double> customPageTopMargin;
};

// The one business profile (row id 1 of `business_profiles`). The member initialisers are the
// read defaults of a missing column.
struct BusinessProfile {
    qint64 id = 1;
    QString name = QStringLiteral("My Business");
    QString countryCode = QStringLiteral("IN");
    QString stateCode = QStringLiteral("WB");
    QString currencyCode = QStringLiteral("INR");
    QString currencySymbol = QStringLiteral("₹");
    TaxRegime taxRegime = TaxRegime::indiaGst;
    QString taxId;
    QString address;
    QString phone;
    QString email;
    QString upiId;
    QString invoicePrefix = QStringLiteral("INV-");
    qint64 nextInvoiceNo = 1001;
    QString uiLocale = QStringLiteral("en");
    QString invoiceLocale = QStringLiteral("en");
    bool onboardingDone = false;
    QString defaultTerms;
    QString website;
    QString logoPath;
    QString sealPath;
    QString signaturePath;
    QString brandColorHex = QStringLiteral("#112B75");
    QString invoiceTemplate = QStringLiteral("wave");
    bool showHeaderLogo = true;
    bool showWatermark = true;
    double watermarkOpacity = 0.09;
    bool showSignature = true;
    bool showSeal = true;
    QString signatoryName;
    QString customPagePath;
    double customPageTopMargin = 115.0;

    static const QStringList& columns();
    static BusinessProfile fromMap(const RowMap& map);
    RowMap toMap() const;
    BusinessProfile copyWith(const ProfileChanges& changes = {}) const;

    bool operator==(const BusinessProfile&) const = default;
};

// The profile that stands in for a missing row.
const BusinessProfile& defaultBusinessProfile();

}  // namespace quillet
