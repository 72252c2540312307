/*
 * Two reads of the invoices table, each run on the ledger worker and handed back as a future.
 */
#include "app/billing/bill/bill_save_checks.h"

#include "app/core/ledger/ledger_statement.h"

namespace quillet {

QFuture<QSet<QString>> storedEstimateNumbers(LedgerWorker& worker) {
    return worker.run([](LedgerRepository& r) {
        // substr counts from 1, so a row matches only when its first four characters are EST-.
        LedgerStatement st(r.database(),
                           QStringLiteral("SELECT invoice_number FROM invoices WHERE substr(invoice_number, 1, 4) = 'EST-'"));
        st.exec();
        QSet<QString> numbers;
        while (st.next()) numbers.insert(st.value(0).toString());
        return numbers;
    });
}

QFuture<bool> invoiceIsStored(LedgerWorker& worker, qint64 invoiceId) {
    return worker.run([invoiceId](LedgerRepository& r) {
        LedgerStatement st(r.database(), QStringLiteral("SELECT 1 FROM invoices WHERE id = ?"));
        st.bind(invoiceId).exec();
        // next() is true only when a row matched the id.
        return st.next();
    });
}

}  // namespace quillet
