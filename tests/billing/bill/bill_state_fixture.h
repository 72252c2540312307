/*
 * Runs each bill test against a real AppState in a fresh temporary folder, with every asynchronous
 * ledger call made blocking through QCoro::waitFor. After each write the helpers wait on
 * settled(), so the app state's lists already hold the stored rows when the helpers read them
 * back. RecordingMessages is the message sink handed to the BillScreenState and keeps every
 * message in order. startState must run before save, since save works on the state object that
 * startState created.
 */
#pragma once

// A bill screen state over a real ledger in a temporary data folder, with a message sink that
// keeps what the screen showed.

#include "app/billing/bill/bill_screen_state.h"
#include "app/core/shell/platform_services.h"
#include "app/core/state/app_state.h"

#include <QTemporaryDir>
#include <QTest>

#include <qcoro/qcorotask.h>

#include <memory>

namespace quillet::testing {

class RecordingMessages : public MessageSink {
public:
    struct Shown {
        QString text;
        Tone tone;
    };
    void showMessage(const QString& text, Tone tone) override { shown.append({text, tone}); }
    // With no message shown, last gives a null string and lastTone gives neutral, so checks on an
    // empty sink still work.
    QString last() const { return shown.isEmpty() ? QString() : shown.last().text; }
    Tone lastTone() const { return shown.isEmpty() ? Tone::neutral : shown.last().tone; }
    QList<Shown> shown;
};

// The defaults give an untaxed goods item priced 0, sold in pcs, with ten in stock. Tests fill it
// by position, so the member order is what brace lists follow: name, price, unit, rate, barcode,
// sku, stock, service, inclusive.
struct ItemSpec {
    QString name;
    double price = 0;
    QString unit = QStringLiteral("pcs");
    double rate = 0;
    QString barcode;
    QString sku;
    double stock = 10;
    bool service = false;
    bool inclusive = false;
};

class BillFixture {
public:
    BillFixture() {
        // Without a folder the ledger has nowhere to live, so the whole test run stops here.
        if (!dir.isValid()) qFatal("no temporary folder");
        app = std::make_unique<AppState>(dir.path());
        // Awaiting initialize here means each test starts with the ledger open and loaded.
        QCoro::waitFor(app->initialize());
    }

    Item addItem(const ItemSpec& want) {
        Item it;
        it.name = want.name;
        it.salePrice = want.price;
        it.unit = want.unit;
        it.taxRate = want.rate;
        it.barcode = want.barcode;
        it.sku = want.sku;
        it.stockQty = want.stock;
        it.isService = want.service;
        it.taxInclusive = want.inclusive;
        it.updatedAt = clock::now();
        QCoro::waitFor(app->saveItem(it));
        // The item is read back by name so that it carries the id the ledger gave it. If two items
        // share a name, the first one in the list is returned.
        QCoro::waitFor(app->settled());
        return item(want.name);
    }

    Item item(const QString& name) const {
        for (const Item& it : app->items())
            if (it.name == name) return it;
        qFatal("no item %s", qPrintable(name));
        return {};
    }

    Party addParty(const QString& name, const QString& company = {}, const QString& phone = {},
                   const QString& type = QStringLiteral("customer")) {
        Party p;
        p.name = name;
        p.companyName = company;
        p.phone = phone;
        p.type = type;
        // A party with a company gets a fixed tax id and one without gets none, so tests can
        // compare the stored tax id with the party's.
        p.taxId = company.isEmpty() ? QString() : QStringLiteral("19AAACT1234A1Z5");
        p.createdAt = clock::now();
        const qint64 id = QCoro::waitFor(app->saveParty(p));
        QCoro::waitFor(app->settled());
        // The party is found by the id that saveParty returned, not by its name, so two parties
        // with the same name are told apart.
        for (const Party& stored : app->parties())
            if (stored.id == id) return stored;
        qFatal("party not stored");
        return {};
    }

    void setProfile(const ProfileChanges& changes) {
        // Only the given changes are laid over the current profile. Unlike the item and party
        // helpers, this one does not wait on settled.
        QCoro::waitFor(app->saveProfile(app->profile().copyWith(changes)));
    }

    // The state, started as the screen starts it.
    BillScreenState& startState() {
        // Each call destroys the previous state, so only the reference from the latest call can be
        // used.
        state = std::make_unique<BillScreenState>(*app, &messages);
        state->start();
        return *state;
    }

    // Saves the bill and waits until the reload that follows has been shown.
    void save(SavePostAction action = SavePostAction::saveOnly) {
        // state is used as it is, so startState must have been called first.
        QCoro::waitFor(state->saveBill(action));
        QCoro::waitFor(app->settled());
    }

    // The newest stored invoice (the app state's list is newest first).
    Invoice newestInvoice() const {
        // An empty invoice list stops the run, since first() needs at least one row.
        if (app->invoices().isEmpty()) qFatal("no invoice stored");
        return app->invoices().first();
    }

    // Members are destroyed in reverse order. The state therefore goes before the messages and app
    // it points to, and the folder is removed last, after the ledger inside it has closed.
    QTemporaryDir dir;
    std::unique_ptr<AppState> app;
    RecordingMessages messages;
    std::unique_ptr<BillScreenState> state;
};

}  // namespace quillet::testing
