/*
 * Converts the profile to and from a row map through the generic field-list helpers, applies
 * partial edits from a ProfileChanges, and builds the default profile once.
 */
#include "app/core/records/business_profile.h"

namespace quillet {

BusinessProfile BusinessProfile::fromMap(const RowMap& m) { return recordFromMap<BusinessProfile>(m); }

RowMap BusinessProfile::toMap() const { return recordToMap(*this); }

// The result starts as a copy, so a field keeps its value when its optional is empty. Fields that
// ProfileChanges has no member for also keep theirs: id, country, state, currency code and symbol,
// email and nextInvoiceNo.
BusinessProfile BusinessProfile::copyWith(const ProfileChanges& ch) const {
    BusinessProfile p = *this;
    if (ch.name) p.name = *ch.name;
    if (ch.taxRegime) p.taxRegime = *ch.taxRegime;
    if (ch.taxId) p.taxId = *ch.taxId;
    if (ch.address) p.address = *ch.address;
    if (ch.phone) p.phone = *ch.phone;
    if (ch.upiId) p.upiId = *ch.upiId;
    if (ch.invoicePrefix) p.invoicePrefix = *ch.invoicePrefix;
    if (ch.uiLocale) p.uiLocale = *ch.uiLocale;
    if (ch.invoiceLocale) p.invoiceLocale = *ch.invoiceLocale;
    if (ch.onboardingDone) p.onboardingDone = *ch.onboardingDone;
    if (ch.defaultTerms) p.defaultTerms = *ch.defaultTerms;
    if (ch.website) p.website = *ch.website;
    if (ch.logoPath) p.logoPath = *ch.logoPath;
    if (ch.sealPath) p.sealPath = *ch.sealPath;
    if (ch.signaturePath) p.signaturePath = *ch.signaturePath;
    if (ch.brandColorHex) p.brandColorHex = *ch.brandColorHex;
    if (ch.invoiceTemplate) p.invoiceTemplate = *ch.invoiceTemplate;
    if (ch.showHeaderLogo) p.showHeaderLogo = *ch.showHeaderLogo;
    if (ch.showWatermark) p.showWatermark = *ch.showWatermark;
    if (ch.watermarkOpacity) p.watermarkOpacity = *ch.watermarkOpacity;
    if (ch.showSignature) p.showSignature = *ch.showSignature;
    if (ch.showSeal) p.showSeal = *ch.showSeal;
    if (ch.signatoryName) p.signatoryName = *ch.signatoryName;
    if (ch.customPagePath) p.customPagePath = *ch.customPagePath;
    if (ch.customPageTopMargin) p.customPageTopMargin = *ch.customPageTopMargin;
    return p;
}

const BusinessProfile& defaultBusinessProfile() {
    // The static local is initialised once, on first call, even if several threads call at the
    // same time. Only name is set here, so every other field keeps the initial value from the
    // field list; the field list's own initial name is different.
    static const BusinessProfile p = [] {
        BusinessProfile d;
        d.name = QStringLiteral("Quillet Store");
        return d;
    }();
    return p;
}

}  // namespace quillet
