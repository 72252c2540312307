#pragma once

// A ledger with every kind of row and image, in a data folder of its own, and ways to read back
// what a restore left behind (rows of all seven tables, the media folder's files).

#include "app/core/ledger/ledger_cursor.h"
#include "app/core/ledger/ledger_repository.h"
#include "app/core/ledger/ledger_snapshot.h"
#include "app/core/ledger/ledger_statement.h"
#include "app/core/shell/platform_services.h"
#include "app/core/state/app_paths.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QTemporaryDir>

#include <memory>

namespace quillet::test {

inline void writeFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size()) qFatal("cannot write %s", qPrintable(path));
}

inline QByteArray readFile(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll();
}

// One data folder with its own ledger and media folder, in the system's temporary folder or
// under `parent` (a small disk).
struct Installation {
    QTemporaryDir dir;
    std::unique_ptr<LedgerRepository> repo;

    explicit Installation(const QString& parent = {})
        : dir(parent.isEmpty() ? QTemporaryDir() : QTemporaryDir(QDir(parent).filePath(QStringLiteral("data-XXXXXX")))),
          repo(std::make_unique<LedgerRepository>(ledgerPathIn(dir.path()))) {
        repo->database();
    }

    QString data() const { return dir.path(); }
    QString media() const { return mediaFolderIn(dir.path()); }
    QString mediaFile(const QString& name) const { return QDir(media()).filePath(name); }

    void exec(const QString& sql, const QList<RowValue>& values = {}) {
        LedgerCursor st(repo->database(), sql);
        for (const RowValue& v : values) st.bind(v);
        st.exec();
    }

    // Every row of every table, each as "column=value" texts: equal dumps mean equal ledgers.
    QStringList dump() {
        QStringList out;
        for (const QString& table : snapshotTables()) {
            LedgerCursor st(repo->database(), QStringLiteral("SELECT * FROM %1 ORDER BY rowid").arg(table));
            while (st.next()) {
                QStringList cells;
                for (int i = 0; i < st.columnCount(); ++i)
                    cells << st.columnName(i) + QLatin1Char('=') + st.value(i).debugText() + QLatin1Char(':') +
                                 QString::fromLatin1(RowValue::kindName(st.value(i).kind()));
                out << table + QLatin1Char('|') + cells.join(QLatin1Char('|'));
            }
        }
        return out;
    }

    RowValue cell(const QString& sql) {
        LedgerCursor st(repo->database(), sql);
        return st.next() ? st.value(0) : RowValue();
    }
};

// Every file below a folder (hidden ones too) with the SHA-1 of its bytes.
inline QMap<QString, QByteArray> folderState(const QString& folder) {
    QMap<QString, QByteArray> out;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString p = it.next();
        out.insert(QDir(folder).relativeFilePath(p), QCryptographicHash::hash(readFile(p), QCryptographicHash::Sha1));
    }
    return out;
}

// A shop: a profile with its four images, two parties (one with a logo), three items (two sharing a
// photo, one whose photo was deleted), a sale with two lines, a payment and an expense. Texts in
// Bengali, reals that print long.
inline void seedShop(Installation& s) {
    const QString media = s.media();
    writeFile(s.mediaFile(QStringLiteral("seller_logo_1.png")), QByteArray("LOGO\x00\x01\x02", 7));
    writeFile(s.mediaFile(QStringLiteral("seller_seal_1.png")), "SEAL");
    writeFile(s.mediaFile(QStringLiteral("seller_sig_1.png")), "SIGNATURE");
    writeFile(s.mediaFile(QStringLiteral("custom_page_1.png")), "LETTERHEAD");
    writeFile(s.mediaFile(QStringLiteral("party_1.jpg")), "PARTY");
    writeFile(s.mediaFile(QStringLiteral("item_1.jpg")), QByteArray(3000, 'i'));
    s.exec(QStringLiteral("UPDATE business_profiles SET name = ?, logo_path = ?, seal_path = ?, signature_path = ?, "
                          "custom_page_path = ?, watermark_opacity = ?, next_invoice_no = ?, address = ? WHERE id = 1"),
           {QStringLiteral("দোকান \"Ma\" \\ Store\n\t"), s.mediaFile(QStringLiteral("seller_logo_1.png")),
            s.mediaFile(QStringLiteral("seller_seal_1.png")), s.mediaFile(QStringLiteral("seller_sig_1.png")),
            s.mediaFile(QStringLiteral("custom_page_1.png")), 0.1 + 0.2, qint64(1003), QStringLiteral("a\x01z")});
    s.exec(QStringLiteral("INSERT INTO parties (id, name, logo_path, balance, created_at) VALUES (?, ?, ?, ?, ?)"),
           {qint64(4), QStringLiteral("রহিম"), s.mediaFile(QStringLiteral("party_1.jpg")), 120.5,
            QStringLiteral("2026-03-01T10:00:00.000")});
    s.exec(QStringLiteral("INSERT INTO parties (id, name, balance, created_at) VALUES (?, ?, ?, ?)"),
           {qint64(9), QStringLiteral("Karim"), -1e-7, QStringLiteral("2026-03-02T10:00:00.000")});
    for (int i = 0; i < 3; ++i)
        s.exec(QStringLiteral("INSERT INTO items (id, name, sale_price, stock_qty, image_path, updated_at) VALUES (?, ?, ?, ?, ?, ?)"),
               {qint64(10 + i), QStringLiteral("Item %1").arg(i), 99.99 + i, 1.0 / 3.0,
                i < 2 ? s.mediaFile(QStringLiteral("item_1.jpg")) : s.mediaFile(QStringLiteral("deleted.jpg")),
                QStringLiteral("2026-03-01T10:00:00.000")});
    s.exec(QStringLiteral("INSERT INTO invoices (id, invoice_number, party_id, party_name, party_logo_path, issue_date, "
                          "subtotal, grand_total, balance_due) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
           {qint64(21), QStringLiteral("INV-1001"), qint64(4), QStringLiteral("রহিম"),
            s.mediaFile(QStringLiteral("party_1.jpg")), QStringLiteral("2026-03-03T11:22:33.123456"), 200.0, 236.0, 0.0});
    s.exec(QStringLiteral("INSERT INTO invoice_items (invoice_id, item_id, item_name, qty, unit, unit_price, line_total) "
                          "VALUES (?, ?, ?, ?, ?, ?, ?)"),
           {qint64(21), qint64(10), QStringLiteral("Item 0"), 2.0, QStringLiteral("pcs"), 100.0, 236.0});
    s.exec(QStringLiteral("INSERT INTO invoice_items (invoice_id, item_id, item_name, qty, unit, unit_price, line_total) "
                          "VALUES (?, ?, ?, ?, ?, ?, ?)"),
           {qint64(21), RowValue(), QStringLiteral("Loose"), 0.25, QStringLiteral("kg"), 40.0, 10.0});
    s.exec(QStringLiteral("INSERT INTO payments (party_id, invoice_id, amount, paid_at) VALUES (?, ?, ?, ?)"),
           {qint64(4), qint64(21), 236.0, QStringLiteral("2026-03-03T11:22:33.123")});
    s.exec(QStringLiteral("INSERT INTO expenses (category, title, amount, expense_date) VALUES (?, ?, ?, ?)"),
           {QStringLiteral("Rent"), QStringLiteral("ভাড়া"), 1500.0, QStringLiteral("2026-03-01T00:00:00.000")});
}

// File dialogs with scripted answers.
class ScriptedDialogs : public FileDialogs {
public:
    std::optional<QString> openAnswer;
    std::optional<QString> saveAnswer;  // where saveBytes writes, or none for a cancel
    QString savedTitle, savedName;
    // Copies: GCC 12 moves from a member named in co_return.
    QCoro::Task<std::optional<QString>> openFile(QWidget*, QString, FileFilter) override {
        std::optional<QString> answer = openAnswer;
        co_return answer;
    }
    QCoro::Task<std::optional<QString>> saveBytes(QWidget*, QString title, QString name, QByteArray bytes) override {
        savedTitle = title;
        savedName = name;
        if (saveAnswer) writeFile(*saveAnswer, bytes);
        std::optional<QString> answer = saveAnswer;
        co_return answer;
    }
};

class Messages : public MessageSink {
public:
    QStringList texts;
    QList<Tone> tones;
    void showMessage(const QString& text, Tone tone) override {
        texts << text;
        tones << tone;
    }
};

}  // namespace quillet::test
