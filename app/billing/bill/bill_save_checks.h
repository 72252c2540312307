#pragma once

#include "app/core/ledger/ledger_worker.h"

#include <QFuture>
#include <QSet>
#include <QString>

namespace quillet {

// Two small ledger reads that saving a bill needs beside the AppState operations.

// Every stored invoice number that starts with "EST-".
QFuture<QSet<QString>> storedEstimateNumbers(LedgerWorker& worker);

// Whether an invoice with this id is stored. An edit of an invoice deleted meanwhile writes
// nothing, and this is how the bill screen tells that apart from a stored edit.
QFuture<bool> invoiceIsStored(LedgerWorker& worker, qint64 invoiceId);

}  // namespace quillet
