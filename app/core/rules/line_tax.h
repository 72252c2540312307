#pragma once

#include "app/core/records/tax_regime.h"

namespace quillet {

// Rounds to cents: round(v × 100) ÷ 100 with halves away from zero (2.5 → 3, −2.5 → −3),
// on the double exactly as given. Every amount of a bill line goes through it, in the order
// computeLineTax states, which is what decides the last cent.
double r2(double v);

// What may be left to pay on a document and still count as paid: one paisa (cent). Sums of
// rounded line amounts and typed payments leave float residues far below it.
inline constexpr double kPaidTolerance = 0.01;

// True while a document's remaining amount is more than that tolerance, i.e. something is due.
inline bool isStillDue(double remaining) { return remaining > kPaidTolerance; }

// The money of one bill line, every figure rounded by r2. Under indiaGst cgst + sgst + igst
// equal taxAmount to the cent; under the other regimes the three split fields are 0.
struct LineTaxSplit {
    double taxableValue = 0;
    double taxAmount = 0;
    double cgst = 0;
    double sgst = 0;
    double igst = 0;
    double lineTotal = 0;

    bool operator==(const LineTaxSplit &) const = default;
};

// Works out one line. A negative quantity counts as 0; regime none or a negative rate counts as
// rate 0; the discount is clamped to [0, gross]. With tax included the tax is taken out of the
// net; otherwise it is added to it. Under indiaGst an interstate line puts the whole tax into
// IGST, else CGST takes the larger half of an odd cent (halved on whole cents) and SGST the rest.
LineTaxSplit computeLineTax(bool interstate,
                            TaxRegime regime,
                            bool taxInclusive,
                            double qty,
                            double taxRate,
                            double unitPrice,
                            double discount = 0);

}  // namespace quillet
