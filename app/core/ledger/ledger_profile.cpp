// The business profile.

#include "app/core/ledger/ledger_cursor.h"
#include "app/core/ledger/ledger_repository.h"
#include "app/core/ledger/ledger_repository_internal.h"
#include "app/core/ledger/ledger_row_reader.h"
#include "app/core/ledger/ledger_statement.h"

namespace quillet {

using namespace ledger_internal;

// Returns the row with id 1 when there is one. Otherwise it inserts the default profile and
// returns that default, so the next call reads the stored row instead of inserting again.
BusinessProfile LedgerRepository::loadBusinessProfile() {
    QSqlDatabase& db = database();
    {
        LedgerCursor st(db, QStringLiteral("SELECT * FROM business_profiles WHERE id = 1 LIMIT 1"));
        RowReader<BusinessProfile> reader(st);
        // The reader is built over the cursor before next() moves it onto the row, and read()
        // converts that current row.
        if (st.next()) return reader.read();
    }
    const RowMap row = defaultBusinessProfile().toMap();
    LedgerStatement insert(db, insertSql(QStringLiteral("business_profiles"), row));
    insert.bindAll(row).exec();
    return defaultBusinessProfile();
}

void LedgerRepository::upsertBusinessProfile(const BusinessProfile& profile) {
    // The counter never goes down: a profile read before the last sale still carries the old
    // number, and writing it back would hand out that number again.
    static const QString sql = [] {
        QStringList values;
        for (const QString& c : BusinessProfile::columns())
            values << (c == QLatin1String("next_invoice_no")
                           ? QStringLiteral("MAX(?, COALESCE((SELECT next_invoice_no FROM business_profiles WHERE id = ?), 0))")
                           : QStringLiteral("?"));
        return QStringLiteral("INSERT OR REPLACE INTO business_profiles (%1) VALUES (%2)")
            .arg(BusinessProfile::columns().join(QStringLiteral(", ")), values.join(QStringLiteral(", ")));
    }();
    // Binds in the row's order, which has to match the columns() order that built the SQL. The MAX
    // expression has two placeholders, the given number and then the id its subquery looks up, so
    // the id is bound straight after that value.
    const RowMap row = profile.toMap();
    LedgerStatement st(database(), sql);
    for (const auto& [key, value] : row) {
        st.bind(value);
        if (key == QLatin1String("next_invoice_no")) st.bind(profile.id);
    }
    st.exec();
}

}  // namespace quillet
