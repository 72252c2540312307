/*
 * Gives each parties test a fresh app state on a ledger in its own temporary folder, plus builders
 * that store parties and invoices through it. The constructor waits for initialization. addParty
 * and bill save, wait for the app state to settle, then read the record back by id or invoice
 * number and throw if it is absent. makeInvoice only builds an invoice, so it can also be inserted
 * straight on the ledger worker.
 */
#pragma once

// A shop on a real ledger file in a temporary folder, with the few builders the parties tests need.

#include "app/core/state/app_state.h"
#include "support/await_task.h"

#include <QTemporaryDir>

#include <qcoro/qcorofuture.h>

#include <memory>
#include <optional>
#include <stdexcept>

namespace quillet::partiestest {

struct PartyFields {
    QString name;
    QString company = {};
    QString phone = {};
    QString type = QStringLiteral("customer");
    double balance = 0;
};

class Shop {
public:
    Shop() : app(std::make_unique<AppState>(dir.path())) { test::awaitTask(app->initialize()); }

    // Stored straight through the app state; a balance is given as a sync or backup brings one.
    Party addParty(const PartyFields& fields) {
        Party p;
        p.name = fields.name;
        p.companyName = fields.company;
        p.phone = fields.phone;
        p.type = fields.type;
        p.balance = fields.balance;
        // A constant creation time rather than the clock, so every party added here carries the
        // same timestamp.
        p.createdAt = LocalDateTime(QDateTime(QDate(2024, 2, 3), QTime(10, 30)));
        const qint64 id = test::awaitTask(app->saveParty(p));
        // party(id) searches app->parties(), so the save is settled before the lookup.
        test::awaitTask(app->settled());
        return party(id);
    }

    Party party(qint64 id) const {
        for (const Party& p : app->parties())
            if (p.id == id) return p;
        throw std::runtime_error("party not stored");
    }
    std::optional<Party> named(const QString& name) const {
        for (const Party& p : app->parties())
            if (p.name == name) return p;
        return std::nullopt;
    }

    // A sale (or other kind) on credit to the party, through the real invoice transaction.
    Invoice bill(const QString& number, const Party& party, double total, double paid, QDateTime when,
                 const QString& docType = QStringLiteral("sale")) {
        test::awaitTask(app->saveNewInvoice(makeInvoice(number, party, total, paid, when, docType)));
        test::awaitTask(app->settled());
        for (const Invoice& inv : app->invoices())
            if (inv.invoiceNumber == number) return inv;
        throw std::runtime_error("invoice not stored");
    }

    static Invoice makeInvoice(const QString& number, const Party& party, double total, double paid, QDateTime when,
                               const QString& docType = QStringLiteral("sale")) {
        Invoice inv;
        inv.invoiceNumber = number;
        inv.docType = docType;
        inv.partyId = party.id;
        inv.partyName = party.name;
        inv.partyCompanyName = party.companyName;
        inv.partyPhone = party.phone;
        inv.issueDate = LocalDateTime(when);
        inv.subtotal = total;
        inv.grandTotal = total;
        inv.paidAmount = paid;
        inv.balanceDue = total - paid;
        // A due of 0.01 or less counts as paid. Traced: 800 total, 200 paid leaves 600, so
        // "partial"; 300 and 0 gives "unpaid"; 500 and 500 gives "paid".
        inv.status = total - paid > 0.01 ? (paid > 0 ? QStringLiteral("partial") : QStringLiteral("unpaid"))
                                         : QStringLiteral("paid");
        return inv;
    }

    // Declared before app, so it is built first (the constructor passes dir.path() to AppState)
    // and destroyed after it.
    QTemporaryDir dir;
    std::unique_ptr<AppState> app;
};

}  // namespace quillet::partiestest
