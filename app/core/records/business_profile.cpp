#include "app/core/records/business_profile.h"

namespace quillet {

const QStringList& BusinessProfile::columns() {
    static const QStringList c = {
        QStringLiteral("id"), QStringLiteral("name"), QStringLiteral("country_code"),
        QStringLiteral("state_code"), QStringLiteral("currency_code"), QStringLiteral("currency_symbol"),
        QStringLiteral("tax_regime"), QStringLiteral("tax_id"), QStringLiteral("address"),
        QStringLiteral("phone"), QStringLiteral("email"), QStringLiteral("upi_id"),
        QStringLiteral("invoice_prefix"), QStringLiteral("next_invoice_no"), QStringLiteral("ui_locale"),
        QStringLiteral("invoice_locale"), QStringLiteral("onboarding_done"), QStringLiteral("default_terms"),
        QStringLiteral("website"), QStringLiteral("logo_path"), QStringLiteral("seal_path"),
        QStringLiteral("signature_path"), QStringLiteral("brand_color_hex"), QStringLiteral("invoice_template"),
        QStringLiteral("show_header_logo"), QStringLiteral("show_watermark"), QStringLiteral("watermark_opacity"),
        QStringLiteral("show_signature"), QStringLiteral("show_seal"), QStringLiteral("signatory_name"),
        QStringLiteral("custom_page_path"), QStringLiteral("custom_page_top_margin")};
    return c;
}

BusinessProfile BusinessProfile::fromMap(const RowMap& m) {
    const QStringList& c = columns();
    using namespace rowread;
    BusinessProfile p;
    p.id = integer(m, c[0], 1, 0);
    p.name = text(m, c[1], QStringLiteral("My Business"), 1);
    p.countryCode = text(m, c[2], QStringLiteral("IN"), 2);
    p.stateCode = text(m, c[3], QStringLiteral("WB"), 3);
    p.currencyCode = text(m, c[4], QStringLiteral("INR"), 4);
    p.currencySymbol = text(m, c[5], QStringLiteral("₹"), 5);
    p.taxRegime = taxregime::fromStored(text(m, c[6], QStringLiteral("india_gst"), 6));
    p.taxId = text(m, c[7], {}, 7);
    p.address = text(m, c[8], {}, 8);
    p.phone = text(m, c[9], {}, 9);
    p.email = text(m, c[10], {}, 10);
    p.upiId = text(m, c[11], {}, 11);
    p.invoicePrefix = text(m, c[12], QStringLiteral("INV-"), 12);
    p.nextInvoiceNo = integer(m, c[13], 1001, 13);
    p.uiLocale = text(m, c[14], QStringLiteral("en"), 14);
    p.invoiceLocale = text(m, c[15], QStringLiteral("en"), 15);
    p.onboardingDone = flag(m, c[16], 0, 16);
    p.defaultTerms = text(m, c[17], {}, 17);
    p.website = text(m, c[18], {}, 18);
    p.logoPath = text(m, c[19], {}, 19);
    p.sealPath = text(m, c[20], {}, 20);
    p.signaturePath = text(m, c[21], {}, 21);
    p.brandColorHex = text(m, c[22], QStringLiteral("#112B75"), 22);
    p.invoiceTemplate = text(m, c[23], QStringLiteral("wave"), 23);
    p.showHeaderLogo = flag(m, c[24], 1, 24);
    p.showWatermark = flag(m, c[25], 1, 25);
    p.watermarkOpacity = number(m, c[26], 0.09, 26);
    p.showSignature = flag(m, c[27], 1, 27);
    p.showSeal = flag(m, c[28], 1, 28);
    p.signatoryName = text(m, c[29], {}, 29);
    p.customPagePath = text(m, c[30], {}, 30);
    p.customPageTopMargin = number(m, c[31], 115.0, 31);
    return p;
}

RowMap BusinessProfile::toMap() const {
    const QStringList& c = columns();
    RowMap m;
    m.reserve(c.size());
    m.append(c[0], id);
    m.append(c[1], name);
    m.append(c[2], countryCode);
    m.append(c[3], stateCode);
    m.append(c[4], currencyCode);
    m.append(c[5], currencySymbol);
    m.append(c[6], taxregime::storedText(taxRegime));
    m.append(c[7], taxId);
    m.append(c[8], address);
    m.append(c[9], phone);
    m.append(c[10], email);
    m.append(c[11], upiId);
    m.append(c[12], invoicePrefix);
    m.append(c[13], nextInvoiceNo);
    m.append(c[14], uiLocale);
    m.append(c[15], invoiceLocale);
    m.append(c[16], flagValue(onboardingDone));
    m.append(c[17], defaultTerms);
    m.append(c[18], website);
    m.append(c[19], logoPath);
    m.append(c[20], sealPath);
    m.append(c[21], signaturePath);
    m.append(c[22], brandColorHex);
    m.append(c[23], invoiceTemplate);
    m.append(c[24], flagValue(showHeaderLogo));
    m.append(c[25], flagValue(showWatermark));
    m.append(c[26], watermarkOpacity);
    m.append(c[27], flagValue(showSignature));
    m.append(c[28], flagValue(showSeal));
    m.append(c[29], signatoryName);
    m.append(c[30], customPagePath);
    m.append(c[31], customPageTopMargin);
    return m;
}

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
    static const BusinessProfile p = [] {
        BusinessProfile d;
        d.name = QStringLiteral("Quillet Store");
        return d;
    }();
    return p;
}

}  // namespace quillet
