#pragma once

#include "app/core/records/business_profile.h"
#include "app/core/records/invoice.h"
#include "app/core/records/local_date_time.h"

#include <QString>
#include <QStringList>

namespace quillet {

// The six brand colours the design card offers, in their order.
const QStringList& brandColorSwatches();
// A swatch is selected when the stored colour, upper-cased, is its text.
bool swatchSelected(const QString& storedHex, const QString& swatch);

// The custom page group shows while the design is "custom" or a custom page is stored.
bool showsCustomPageGroup(const BusinessProfile& profile);

// The sliders work in whole steps: the top margin 24..240 in 36 steps of 6, the watermark opacity
// 0.04..0.22 in 9 steps of 0.02. A stored value outside the range puts the slider at its end.
inline constexpr int kTopMarginSteps = 36;
inline constexpr int kOpacitySteps = 9;
double topMarginForStep(int step);
int topMarginStepFor(double margin);
double opacityForStep(int step);
int opacityStepFor(double opacity);
// What the texts beside the sliders read: the stored value, not the slider's place.
QString topMarginText(double margin);  // "115 px"
QString opacityText(double opacity);   // "9%"

// The invoice the "Preview A4 PDF" button shows: never stored, fixed figures under every regime.
Invoice sampleInvoiceFor(const BusinessProfile& profile, LocalDateTime issued);

}  // namespace quillet
