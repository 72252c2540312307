#include "app/core/rules/line_tax.h"

#include <algorithm>
#include <cmath>

namespace quillet {

double r2(double v)
{
    // std::round rounds halfway cases away from zero.
    return std::round(v * 100) / 100;
}

LineTaxSplit computeLineTax(bool interstate,
                            TaxRegime regime,
                            bool taxInclusive,
                            double qty,
                            double taxRate,
                            double unitPrice,
                            double discount)
{
    if (qty < 0)
        qty = 0;
    double rate = taxRate;
    if (regime == TaxRegime::none || rate < 0)
        rate = 0;

    const double gross = unitPrice * qty;
    // max before min: with a (never passed) negative price gross < 0 and the taken discount
    // becomes gross, so net is 0 rather than std::clamp's undefined result.
    const double discountTaken = std::min(std::max(discount, 0.0), gross);
    const double net = gross - discountTaken;

    LineTaxSplit s;
    if (rate == 0) {
        s.taxableValue = r2(net);
        s.lineTotal = s.taxableValue;
        s.taxAmount = 0;
    } else if (taxInclusive) {
        s.lineTotal = r2(net);
        s.taxableValue = r2(s.lineTotal / (rate / 100 + 1));
        s.taxAmount = r2(s.lineTotal - s.taxableValue);
    } else {
        s.taxableValue = r2(net);
        s.taxAmount = r2(rate * s.taxableValue / 100);
        s.lineTotal = r2(s.taxableValue + s.taxAmount);
    }

    if (regime == TaxRegime::indiaGst && s.taxAmount > 0) {
        if (interstate) {
            s.igst = s.taxAmount;
        } else {
            // CGST takes the larger half of an odd cent. Halving the double (r2(tax / 2)) misses
            // that for about one odd cent in fifteen: 1.13 / 2 is 0.56499999…, giving 0.56 and
            // leaving SGST the larger 0.57. Halving the whole cents always gives CGST 0.57.
            const double cents = std::round(s.taxAmount * 100);
            s.cgst = std::ceil(cents / 2) / 100;
            s.sgst = r2(s.taxAmount - s.cgst);
        }
    }
    return s;
}

}  // namespace quillet
