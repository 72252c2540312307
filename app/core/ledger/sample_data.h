#pragma once

namespace quillet {

class LedgerRepository;

// Fills an empty catalogue with three parties, four items, two sale invoices and an expense,
// India's variant (GST, rupee prices, UPI) or the one for elsewhere. Does nothing when the
// ledger already holds an item. One transaction: a failure leaves no sample row behind. Runs on
// the ledger worker as part of completing the first-run setup.
void seedSampleData(LedgerRepository& repo, bool isIndia);

}  // namespace quillet
