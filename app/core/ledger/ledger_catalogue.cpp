// The items: reads, upserts, removal, stock, the CSV merge.

#include "app/core/ledger/ledger_cursor.h"
#include "app/core/ledger/ledger_repository.h"
#include "app/core/ledger/ledger_repository_internal.h"
#include "app/core/ledger/ledger_row_reader.h"
#include "app/core/ledger/ledger_statement.h"

#include <QHash>

namespace quillet {

namespace {

// SQLite's TRIM(x) with one argument removes spaces only.
QStringView trimSpaces(QStringView s) {
    qsizetype b = 0, e = s.size();
    while (b < e && s[b] == QLatin1Char(' ')) ++b;
    while (e > b && s[e - 1] == QLatin1Char(' ')) --e;
    return s.sliced(b, e - b);
}

// SQLite's LOWER() without ICU folds ASCII letters only.
QString asciiLower(QStringView s) {
    QString out = s.toString();
    for (QChar& c : out)
        if (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) c = QChar(c.unicode() + 32);
    return out;
}

}  // namespace

using namespace ledger_internal;

QList<Item> LedgerRepository::fetchItems() {
    LedgerCursor st(database(), QStringLiteral("SELECT * FROM items ORDER BY name COLLATE NOCASE ASC"));
    return RowReader<Item>(st).readAll();
}

qint64 LedgerRepository::countItems() {
    LedgerStatement st(database(), QStringLiteral("SELECT COUNT(*) FROM items"));
    st.exec();
    return st.next() ? st.value(0).toLongLong() : 0;
}

qint64 LedgerRepository::upsertItem(const Item& item, ItemStockWrite stock) {
    const QString table = QStringLiteral("items");
    RowMap row = item.toMap();
    if (!item.id || stock.kind == ItemStockWrite::Kind::asGiven) return upsertRow(table, row, item.id);
    row.remove(QStringLiteral("stock_qty"));
    if (stock.kind == ItemStockWrite::Kind::kept) return upsertRow(table, row, item.id);
    // Added to what the ledger holds, as a refill is: a sale or refill that landed after the
    // screen read the item stays counted.
    LedgerStatement st(database(), updateByIdSql(table, row, {QStringLiteral("stock_qty = stock_qty + ?")}));
    bindAllButId(st, row);
    st.bind(stock.qty).bind(*item.id).exec();
    return *item.id;
}

void LedgerRepository::removeItem(qint64 itemId) {
    LedgerStatement(database(), QStringLiteral("DELETE FROM items WHERE id = ?")).bind(itemId).exec();
}

void LedgerRepository::incrementItemStock(qint64 itemId, double qty) {
    LedgerStatement st(database(), QStringLiteral(
                                       "UPDATE items SET stock_qty = stock_qty + ?, updated_at = ? WHERE id = ? AND is_service = 0"));
    st.bind(qty).bind(nowText()).bind(itemId).exec();
}

int LedgerRepository::mergeImportedItems(const QList<Item>& items) {
    qsizetype at = 0;
    return mergeImportedItems([&]() -> std::optional<Item> {
        if (at >= items.size()) return std::nullopt;
        return items.at(at++);
    });
}

int LedgerRepository::mergeImportedItems(const std::function<std::optional<Item>()>& next) {
    return inTransaction([&] {
        QSqlDatabase& db = database();
        // One read of the catalogue instead of a LOWER(TRIM(name)) scan per entry; the keys follow
        // SQLite's rules (TRIM of spaces on the stored name, LOWER of ASCII letters on both sides),
        // and the first row by id is the one a scan would have found first.
        //
        // The entries are folded per item and written once each at the end, in the order their
        // items were first met: the same rows as one statement per entry, but a file of a million
        // rows over a few thousand names costs a few thousand writes and memory by the names.
        struct Merged {
            std::optional<qint64> id;   // a stored item; none for one this import adds
            qsizetype added = -1;       // its place among the added items
            double stock = 0;
            std::optional<double> price;
            std::optional<QString> unit;
            bool touched = false;
        };
        QHash<QString, Merged> byName;
        {
            LedgerCursor st(db, QStringLiteral("SELECT * FROM items ORDER BY id"));
            RowReader<Item> reader(st);
            while (st.next()) {
                const Item it = reader.read();
                const QString key = asciiLower(trimSpaces(it.name));
                if (it.id && !byName.contains(key)) byName.insert(key, Merged{it.id, -1, it.stockQty, {}, {}, false});
            }
        }

        QList<Item> added;
        QList<QString> touchedOrder;  // stored items, in the order first topped up
        int processed = 0;
        while (std::optional<Item> entry = next()) {
            const Item& item = *entry;
            auto found = byName.find(asciiLower(item.name.trimmed()));
            if (found == byName.end()) {
                // Found by a later entry the way the stored row would be: by its trimmed name.
                const QString storedKey = asciiLower(trimSpaces(item.name));
                if (!byName.contains(storedKey)) byName.insert(storedKey, Merged{std::nullopt, added.size(), 0, {}, {}, true});
                added.append(item);
            } else {
                Merged& m = found.value();
                if (m.id) {
                    if (!m.touched) touchedOrder.append(found.key());
                    m.touched = true;
                    m.stock += item.stockQty;
                    if (item.salePrice > 0) m.price = item.salePrice;
                    if (!item.unit.isEmpty()) m.unit = item.unit;
                } else {
                    Item& first = added[m.added];
                    first.stockQty += item.stockQty;
                    if (item.salePrice > 0) first.salePrice = item.salePrice;
                    if (!item.unit.isEmpty()) first.unit = item.unit;
                }
            }
            ++processed;
        }

        const QString now = nowText();
        for (const QString& key : std::as_const(touchedOrder)) {
            const Merged& m = byName.value(key);
            QString sql = QStringLiteral("UPDATE items SET stock_qty = ?");
            if (m.price) sql += QStringLiteral(", sale_price = ?");
            if (m.unit) sql += QStringLiteral(", unit = ?");
            sql += QStringLiteral(", updated_at = ? WHERE id = ?");
            LedgerStatement update(db, sql);
            update.bind(m.stock);
            if (m.price) update.bind(*m.price);
            if (m.unit) update.bind(*m.unit);
            update.bind(now).bind(*m.id).exec();
        }
        for (const Item& item : std::as_const(added)) {
            const RowMap row = item.toMap();
            LedgerStatement(db, insertSql(QStringLiteral("items"), row)).bindAll(row).exec();
        }
        return processed;
    });
}

}  // namespace quillet
