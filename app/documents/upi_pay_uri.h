#pragma once

#include <QString>

namespace quillet {

// The UPI payment link "upi://pay?pa=…&pn=…&am=…&cu=INR&tn=…", or "" when the UPI id is blank or
// the amount is not a finite number above 0.
// Keys and values are percent-encoded as query components: letters, digits and - . _ ~ stay,
// a space becomes +, every other byte of the UTF-8 text becomes %XX (upper-case hex).
QString buildUpiPayUri(const QString& invoiceNumber, const QString& payeeName, const QString& upiId, double amount);

}  // namespace quillet
