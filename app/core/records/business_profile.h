/*
 * Declares the single business-profile record, whose members, column names and initial values all
 * come from the QUILLET_BUSINESS_PROFILE_FIELDS X-macro list. ProfileChanges holds one optional
 * per field that copyWith may replace. fromMap and toMap work over the same field list, so a new
 * column needs only a line in the macro to be read and written. A field that copyWith should also
 * edit needs a member in ProfileChanges and a matching line in copyWith.
 */
#pragma once

#include "app/core/records/record_fields.h"
#include "app/core/records/tax_regime.h"

#include <optional>

namespace quillet {

// The fields that BusinessProfile::copyWith may replace; each one left empty keeps the old value.
struct ProfileChanges {
    // An optional that holds an empty QString still replaces the old value with empty text; only
    // an unset optional keeps it.
    std::optional<QString> name;
    std::optional<TaxRegime> taxRegime;
    std::optional<QString> taxId;
    std::optional<QString> address;
    std::optional<QString> phone;
    std::optional<QString> upiId;
    std::optional<QString> invoicePrefix;
    std::optional<QString> uiLocale;
    std::optional<QString> invoiceLocale;
    // The initial value is false in the field list, and copyWith is the way this flag changes
    // here.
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
    // This is a plain double with no range check in copyWith; the field list starts it at 0.09.
    std::optional<double> watermarkOpacity;
    std::optional<bool> showSignature;
    std::optional<bool> showSeal;
    std::optional<QString> signatoryName;
    std::optional<QString> customPagePath;
    // The field list starts this at 115.0, and copyWith applies any value as given.
    std::optional<double> customPageTopMargin;
};

// The columns of `business_profiles`, in the table's order: X(kind, member, column[, initial value]).
#define QUILLET_BUSINESS_PROFILE_FIELDS(X)                               \
    X(Integer, id, "id", 1)                                              \
    X(Text, name, "name", QStringLiteral("My Business"))                 \
    X(Text, countryCode, "country_code", QStringLiteral("IN"))           \
    X(Text, stateCode, "state_code", QStringLiteral("WB"))               \
    X(Text, currencyCode, "currency_code", QStringLiteral("INR"))        \
    X(Text, currencySymbol, "currency_symbol", QStringLiteral("₹"))      \
    X(Regime, taxRegime, "tax_regime", TaxRegime::indiaGst)              \
    X(Text, taxId, "tax_id")                                             \
    X(Text, address, "address")                                          \
    X(Text, phone, "phone")                                              \
    X(Text, email, "email")                                              \
    X(Text, upiId, "upi_id")                                             \
    X(Text, invoicePrefix, "invoice_prefix", QStringLiteral("INV-"))     \
    X(Integer, nextInvoiceNo, "next_invoice_no", 1001)                   \
    X(Text, uiLocale, "ui_locale", QStringLiteral("en"))                 \
    X(Text, invoiceLocale, "invoice_locale", QStringLiteral("en"))       \
    X(Flag, onboardingDone, "onboarding_done", false)                    \
    X(Text, defaultTerms, "default_terms")                               \
    X(Text, website, "website")                                          \
    X(Text, logoPath, "logo_path")                                       \
    X(Text, sealPath, "seal_path")                                       \
    X(Text, signaturePath, "signature_path")                             \
    X(Text, brandColorHex, "brand_color_hex", QStringLiteral("#112B75")) \
    X(Text, invoiceTemplate, "invoice_template", QStringLiteral("wave")) \
    X(Flag, showHeaderLogo, "show_header_logo", true)                    \
    X(Flag, showWatermark, "show_watermark", true)                       \
    X(Number, watermarkOpacity, "watermark_opacity", 0.09)               \
    X(Flag, showSignature, "show_signature", true)                       \
    X(Flag, showSeal, "show_seal", true)                                 \
    X(Text, signatoryName, "signatory_name")                             \
    X(Text, customPagePath, "custom_page_path")                          \
    X(Number, customPageTopMargin, "custom_page_top_margin", 115.0)

// The one business profile (row id 1 of `business_profiles`); its id is always written.
struct BusinessProfile {
    // The members listed in QUILLET_BUSINESS_PROFILE_FIELDS, with their initial values, come from
    // this expansion for the table business_profiles.
    QUILLET_STORED_FIELDS("business_profiles", QUILLET_BUSINESS_PROFILE_FIELDS)

    static BusinessProfile fromMap(const RowMap& map);
    RowMap toMap() const;
    // With the default empty ProfileChanges the result is an unchanged copy.
    BusinessProfile copyWith(const ProfileChanges& changes = {}) const;

    // Compares every member, the doubles included, with exact equality.
    bool operator==(const BusinessProfile&) const = default;
};

// The profile that stands in for a missing row.
const BusinessProfile& defaultBusinessProfile();

}  // namespace quillet
