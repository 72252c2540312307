#pragma once

#include "app/core/ledger/ledger_error.h"

#include <QDeadlineTimer>
#include <QSqlDatabase>
#include <QSqlError>
#include <QString>

#include <optional>

namespace quillet {

// The ledger file's name inside the data folder.
inline constexpr const char* kLedgerFileName = "quillet_ledger.db";
// Kept in the SQLite header's user version.
inline constexpr int kLedgerSchemaVersion = 1;

// How long a statement waits for a lock that another program holds on the ledger file.
inline constexpr int kLedgerLockWaitMs = 5000;

// The ledger's path inside a data folder.
QString ledgerDatabasePathIn(const QString& dataFolder);

// Opens the ledger at `path` on the calling thread: configures the connection, then, in one
// transaction, creates the schema when the file is new, stamps the version and adds missing
// columns. A second open of the same path on the same thread gives the same connection; each
// open must be paired with one releaseLedgerDatabase. A file that the open refuses (not a SQLite
// database, another program's database, a ledger missing a table) fails with a LedgerError and
// is left exactly as it was. Creates the folder when it is missing.
QSqlDatabase openLedgerDatabase(const QString& path);
// Drops one user of the connection; the last one closes it.
void releaseLedgerDatabase(const QString& path);

// The steps of the open, each on the given connection.
void configureDatabase(QSqlDatabase& db);
// How many rows of invoices, invoice_items and payments have been changed through this connection
// since it was opened, by whoever used it (SQLite's update hook counts them). A reader that keeps
// figures of those tables knows from it whether anyone but itself has written.
quint64 ledgerDocumentChanges(QSqlDatabase& db);

// By default a statement of this thread's ledger connections waits up to kLedgerLockWaitMs for
// each lock that another program holds. With a deadline set, every such wait ends at that one
// deadline, so a whole series of statements (start-up's open and reads) waits at most once.
void setLedgerLockDeadline(std::optional<QDeadlineTimer> deadline);
// How many lock waits, on any thread, have slept at least once. A statement that meets the lock
// after its deadline has passed gives up without sleeping, so a series under one deadline adds
// one however many of its statements meet the lock: tests count waits instead of timing them.
quint64 ledgerLockWaitsTaken();
void createSchema(QSqlDatabase& db, int version);
void migrateSchema(QSqlDatabase& db);
// Rewrites well-formed every stored date text that a clock before 1970 wrote with a negative
// microsecond remainder (repairedNegativeRemainder); part of the open's upgrade step, and of a
// restore, whose rows may come from such a ledger.
void repairNegativeRemainderDates(QSqlDatabase& db);
void addColumnIfMissing(QSqlDatabase& db, const QString& table, const QString& column,
                        const QString& declaration);

// One column that older ledgers may lack, added by migrateSchema.
struct ColumnUpgrade {
    const char* table;
    const char* column;
    const char* declaration;
};
inline constexpr ColumnUpgrade kColumnUpgrades[] = {
    {"business_profiles", "default_terms", "TEXT NOT NULL DEFAULT ''"},
    {"business_profiles", "website", "TEXT NOT NULL DEFAULT ''"},
    {"business_profiles", "logo_path", "TEXT NOT NULL DEFAULT ''"},
    {"business_profiles", "seal_path", "TEXT NOT NULL DEFAULT ''"},
    {"business_profiles", "signature_path", "TEXT NOT NULL DEFAULT ''"},
    {"business_profiles", "brand_color_hex", "TEXT NOT NULL DEFAULT '#112B75'"},
    {"business_profiles", "invoice_template", "TEXT NOT NULL DEFAULT 'wave'"},
    {"business_profiles", "show_header_logo", "INTEGER NOT NULL DEFAULT 1"},
    {"business_profiles", "show_watermark", "INTEGER NOT NULL DEFAULT 1"},
    {"business_profiles", "watermark_opacity", "REAL NOT NULL DEFAULT 0.09"},
    {"business_profiles", "show_signature", "INTEGER NOT NULL DEFAULT 1"},
    {"business_profiles", "show_seal", "INTEGER NOT NULL DEFAULT 1"},
    {"business_profiles", "signatory_name", "TEXT NOT NULL DEFAULT ''"},
    {"business_profiles", "custom_page_path", "TEXT NOT NULL DEFAULT ''"},
    {"business_profiles", "custom_page_top_margin", "REAL NOT NULL DEFAULT 115.0"},
    {"parties", "company_name", "TEXT NOT NULL DEFAULT ''"},
    {"parties", "logo_path", "TEXT NOT NULL DEFAULT ''"},
    {"items", "image_path", "TEXT NOT NULL DEFAULT ''"},
    {"invoices", "party_company_name", "TEXT NOT NULL DEFAULT ''"},
    {"invoices", "party_logo_path", "TEXT NOT NULL DEFAULT ''"},
    {"invoices", "tax_applied", "INTEGER NOT NULL DEFAULT 1"},
};

// The error of a failed statement, as the database gave it.
LedgerError ledgerErrorOf(const QSqlError& error);

}  // namespace quillet
