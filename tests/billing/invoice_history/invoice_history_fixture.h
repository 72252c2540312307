/*
 * Runs the invoice history against a real AppState whose ledger lives in a QTemporaryDir, with
 * fakes that record what they are given and prompts whose answers a test sets beforehand. The
 * constructor initializes the app and wires the fakes into `services`. The add helpers then await
 * `settled()`, so the app's in-memory lists already hold the new row when they return. A DocSpec
 * becomes an Invoice through makeInvoice, which `save` and `insertQuietly` both use. `stored`
 * reads the ledger through the worker, while `item` and `party` read the app state's lists.
 */
#pragma once

// The invoice history over a real ledger in a temporary data folder: documents saved through the
// app state (so stock, balances and payments move as in the program), scripted answers for the
// history's dialogs, and platform services that record what they were given.

#include "app/billing/invoice_history/invoice_history_prompts.h"
#include "app/core/ledger/ledger_repository.h"
#include "app/core/shell/platform_services.h"
#include "app/core/state/app_state.h"
#include "support/await_task.h"

#include <QFile>
#include <QTemporaryDir>

#include <memory>
#include <optional>
#include <stdexcept>

namespace quillet::historytest {

// The moment the tests run at: 20 March 2025, 10:00 local time.
inline QDateTime pinnedNow() { return QDateTime(QDate(2025, 3, 20), QTime(10, 0)); }
// Replaces clock::now() with pinnedNow(). If it is not called, addItem and addParty stamp real
// time, while makeInvoice's default date is still pinnedNow(), because it reads that directly.
inline void pinClock() {
    clock::setNowForTesting([] { return LocalDateTime(pinnedNow()); });
}

// Both lists are appended in the same call, so texts[i] and tones[i] always belong to the same
// message.
class Messages : public MessageSink {
public:
    void showMessage(const QString& text, Tone tone) override {
        texts.append(text);
        tones.append(tone);
    }
    QStringList texts;
    QList<Tone> tones;
};

class SaveDialogs : public FileDialogs {
public:
    // When set, saveBytes writes the bytes to this path so a test can read the file back.
    std::optional<QString> answer;  // none: the user cancels
    QStringList suggested;
    // Opening a file is always answered as cancelled.
    QCoro::Task<std::optional<QString>> openFile(QWidget*, QString, FileFilter) override { co_return std::nullopt; }
    // Every call records its suggested name, cancelled or not. It throws if the chosen file cannot
    // be opened or if fewer bytes than given are written.
    QCoro::Task<std::optional<QString>> saveBytes(QWidget*, QString, QString suggestedName, QByteArray bytes) override {
        suggested.append(suggestedName);
        if (answer) {
            QFile file(*answer);
            if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
                throw std::runtime_error("cannot write the chosen file");
        }
        const std::optional<QString> given = answer;
        co_return given;
    }
};

class Shares : public ShareService {
public:
    struct Call {
        QString path, mimeType, caption, subject;
        QByteArray bytes;
    };
    QList<Call> calls;
    // Reads the file's contents at the moment of sharing and records them with the call. The
    // result is always true.
    QCoro::Task<bool> shareFile(QString path, QString mimeType, QString caption, QString subject) override {
        QFile file(path);
        file.open(QIODevice::ReadOnly);
        calls.append({path, mimeType, caption, subject, file.readAll()});
        co_return true;
    }
};

class Prints : public PrintService {
public:
    struct Call {
        QByteArray pdf;
        QString jobName;
    };
    QList<Call> calls;
    // Keeps the PDF bytes and job name of each call and always reports success.
    QCoro::Task<bool> printPdf(QWidget*, QByteArray pdf, QString jobName) override {
        calls.append({pdf, jobName});
        co_return true;
    }
};

// Answers the history's questions from a script and counts them.
class ScriptedPrompts : public InvoiceHistoryPrompts {
public:
    // The three counters go up on every call, including cancelled ones, so a test can tell "not
    // asked" from "asked and cancelled".
    std::optional<PaymentAnswer> payment;  // none: cancelled
    bool confirmDelete = false;
    std::optional<CustomDayRange> range;   // none: cancelled
    int paymentAsked = 0;
    int deleteAsked = 0;
    int rangeAsked = 0;
    // Arguments of the most recent askDateRange call; they are left unchanged when the range is
    // never asked.
    CustomDayRange lastInitialRange;
    QDate lastFirstDay;
    QDate lastLastDay;

    QCoro::Task<std::optional<PaymentAnswer>> askPayment(QWidget*, Invoice, Translator) override {
        ++paymentAsked;
        const std::optional<PaymentAnswer> given = payment;
        co_return given;
    }
    QCoro::Task<bool> askDelete(QWidget*, Invoice, Translator) override {
        ++deleteAsked;
        const bool given = confirmDelete;
        co_return given;
    }
    QCoro::Task<std::optional<CustomDayRange>> askDateRange(QWidget*, CustomDayRange initial, QDate firstDay,
                                                            QDate lastDay, Translator) override {
        ++rangeAsked;
        lastInitialRange = initial;
        lastFirstDay = firstDay;
        lastLastDay = lastDay;
        const std::optional<CustomDayRange> given = range;
        co_return given;
    }
};

// What a test document is made of; the lines take `qty` of the item when one is given.
struct DocSpec {
    QString number;
    QDateTime when;
    QString docType = QStringLiteral("sale");
    double total = 100;
    double paid = -1;  // below 0: fully paid
    QString party = QStringLiteral("Walk-in");
    std::optional<qint64> partyId;
    QString method = QStringLiteral("cash");
    bool taxApplied = true;
    // When empty, lines have no itemId and are named "Loose item 1", "Loose item 2", and so on.
    std::optional<Item> item;
    double qty = 1;
    // The total is split evenly over this many lines. 0 gives an invoice with no lines.
    int lineCount = 1;
};

class HistoryFixture {
public:
    // `dir` is declared first, so it already exists here. The app is awaited through initialize()
    // before anything else uses it.
    HistoryFixture() {
        if (!dir.isValid()) throw std::runtime_error("no temporary folder");
        app = std::make_unique<AppState>(dir.path());
        test::awaitTask(app->initialize());
        services.messages = &messages;
        services.fileDialogs = &saveDialogs;
        services.share = &shares;
        services.print = &prints;
        services.dataFolder = dir.path();
        // A path inside the temporary folder for the services' scratch files.
        services.tempFolder = dir.filePath(QStringLiteral("tmp"));
    }

    // The name is the lookup key. With two items of the same name, the first one in items() is
    // returned. It throws when the saved item is not found after settling.
    Item addItem(const QString& name, double stock, double price = 50) {
        Item it;
        it.name = name;
        it.salePrice = price;
        it.stockQty = stock;
        it.updatedAt = clock::now();
        test::awaitTask(app->saveItem(it));
        test::awaitTask(app->settled());
        for (const Item& stored : app->items())
            if (stored.name == name) return stored;
        throw std::runtime_error("item not stored");
    }

    // saveParty yields the new id, and the stored party is then read back from parties() by that
    // id.
    Party addParty(const QString& name, const QString& type = QStringLiteral("customer")) {
        Party p;
        p.name = name;
        p.type = type;
        p.createdAt = clock::now();
        const qint64 id = test::awaitTask(app->saveParty(p));
        test::awaitTask(app->settled());
        return party(id);
    }

    // Example for a sale with total 100: paid 40 gives paidAmount 40, balance 60 and "partial";
    // paid 0 gives "unpaid"; paid -1 gives 100, 0 and "paid".
    static Invoice makeInvoice(const DocSpec& doc) {
        Invoice inv;
        inv.invoiceNumber = doc.number;
        inv.docType = doc.docType;
        inv.issueDate = LocalDateTime(doc.when.isValid() ? doc.when : pinnedNow());
        inv.partyName = doc.party;
        inv.partyId = doc.partyId;
        inv.paymentMethod = doc.method;
        inv.taxApplied = doc.taxApplied;
        inv.subtotal = doc.total;
        inv.grandTotal = doc.total;
        // For an estimate with total 100 and paid 30, paidAmount is 0 and status is "paid", yet
        // balanceDue is 70.
        if (doc.docType == QLatin1String("estimate")) {
            // As the bill page stores them: nothing paid, status "paid"; a balance only when asked
            // for (a ledger from elsewhere may hold one).
            inv.paidAmount = 0;
            inv.balanceDue = doc.paid < 0 ? 0 : doc.total - doc.paid;
            inv.status = QStringLiteral("paid");
        } else {
            inv.paidAmount = doc.paid < 0 ? doc.total : doc.paid;
            inv.balanceDue = doc.total - inv.paidAmount;
            inv.status = inv.balanceDue <= 0 ? QStringLiteral("paid")
                         : inv.paidAmount > 0 ? QStringLiteral("partial")
                                              : QStringLiteral("unpaid");
        }
        for (int i = 0; i < doc.lineCount; ++i) {
            InvoiceLine line;
            line.itemId = doc.item ? doc.item->id : std::nullopt;
            line.itemName = doc.item ? doc.item->name : QStringLiteral("Loose item %1").arg(i + 1);
            line.qty = doc.qty;
            // Example: total 100, lineCount 2 and qty 4 give lineTotal 50 and unitPrice 12.5 per
            // line.
            line.unitPrice = doc.total / doc.lineCount / doc.qty;
            line.lineTotal = doc.total / doc.lineCount;
            inv.lines.append(line);
        }
        return inv;
    }

    // Saved through the app state, which applies stock, balance and payments and reloads.
    // Stores the document and waits until the app state holds it.
    Invoice save(const DocSpec& doc) {
        Invoice stored = test::awaitTask(app->saveNewInvoice(makeInvoice(doc)));
        test::awaitTask(app->settled());
        return stored;
    }

    // Written straight through the worker: stored, but the app state neither reloads nor notifies.
    Invoice insertQuietly(const DocSpec& doc) {
        const Invoice inv = makeInvoice(doc);
        // Blocks until the worker's result is ready. Afterwards items(), parties() and the app's
        // invoice view do not reflect this row.
        return app->worker().run([inv](LedgerRepository& r) { return r.insertInvoice(inv); }).result();
    }

    // Scans an unfiltered fetch of every invoice straight from the ledger. It therefore also sees
    // quietly inserted rows, and returns nullopt once a row is deleted.
    std::optional<Invoice> stored(qint64 id) const {
        const QList<Invoice> all =
            app->worker().run([](LedgerRepository& r) { return r.fetchInvoices(std::nullopt, std::nullopt, std::nullopt); }).result();
        for (const Invoice& inv : all)
            if (inv.id == id) return inv;
        return std::nullopt;
    }
    // Reads the app state's list, which can be stale after insertQuietly. It throws when the id is
    // absent.
    Item item(qint64 id) const {
        for (const Item& it : app->items())
            if (it.id == id) return it;
        throw std::runtime_error("no such item");
    }
    Party party(qint64 id) const {
        for (const Party& p : app->parties())
            if (p.id == id) return p;
        throw std::runtime_error("no such party");
    }

    // Members are destroyed in reverse order, so `app` is released before the temporary folder is
    // removed.
    QTemporaryDir dir;
    std::unique_ptr<AppState> app;
    Messages messages;
    SaveDialogs saveDialogs;
    Shares shares;
    Prints prints;
    ScriptedPrompts prompts;
    // Holds pointers to the fakes above, which live exactly as long as the fixture.
    PlatformServices services;
};

}  // namespace quillet::historytest
