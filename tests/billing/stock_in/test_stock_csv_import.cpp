/*
 * Checks the stock CSV import at two levels. The first is the reader alone, fed bytes from an
 * in-memory buffer. The second is the whole import, run by a bill screen state over a real ledger
 * in a temporary folder, with scripted file dialogs. Reader cases turn each item into one
 * "SKU|name|qty|unit|price|tax" text, so a single list comparison checks order, numbering and
 * defaults together. Import cases await the app state's settled() before they read items, because
 * the ledger reload comes after the commit.
 */
#include "app/billing/stock_in/stock_csv_import.h"

#include "stock_in_fixture.h"

#include <QBuffer>
#include <QFile>
#include <QTest>

#include <qcoro/qcorotask.h>

using namespace quillet;

namespace {

// One expected row: "SKU|name|qty|unit|price|tax".
QString describe(const Item& it) {
    // QString::number gives the shortest form, so 10.0 prints as "10" and 1.5 as "1.5", and the
    // expected rows can write whole numbers bare.
    return QStringList{it.sku, it.name, QString::number(it.stockQty), it.unit, QString::number(it.salePrice),
                       QString::number(it.taxRate)}
        .join(QLatin1Char('|'));
}

QStringList describeAll(const QList<Item>& items) {
    QStringList rows;
    for (const Item& it : items) rows.append(describe(it));
    return rows;
}

// Every item the import's reader gives for the file's bytes, in order.
QList<Item> readStockCsv(const QByteArray& bytes, const LocalDateTime& now) {
    // The reader needs an open device. A failed open ends the run, so it can never pass as one of
    // the cases that expect no rows.
    QBuffer device;
    device.setData(bytes);
    if (!device.open(QIODevice::ReadOnly)) qFatal("cannot open the buffer");
    // The reader hands out one item per next() call until it gives nullopt. Every item gets `now`
    // as its updatedAt.
    StockCsvReader reader(device, now);
    QList<Item> items;
    while (std::optional<Item> item = reader.next()) items.append(std::move(*item));
    return items;
}

// The file sits in the fixture's temporary folder and is deleted with it. A short write ends the
// run, so the import never sees a cut-off file.
QString writeFile(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes) {
    const QString path = dir.filePath(name);
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size()) qFatal("cannot write %s", qPrintable(path));
    return path;
}

}  // namespace

class TestStockCsvImport : public QObject {
    Q_OBJECT

private slots:
    // Outer blanks are trimmed. One surrounding pair of quotes is removed and the blanks inside it
    // stay. A leading U+FEFF is dropped. A quote inside an unquoted cell is deleted.
    void cleanCells() {
        QCOMPARE(cleanCsvCell(QStringLiteral("  \"Sugar\"  ")), QStringLiteral("Sugar"));
        QCOMPARE(cleanCsvCell(QStringLiteral("\"  Dal  \"")), QStringLiteral("  Dal  "));
        QCOMPARE(cleanCsvCell(QString(QChar(0xFEFF)) + QStringLiteral("Name ")), QStringLiteral("Name"));
        QCOMPARE(cleanCsvCell(QStringLiteral("5\" Pipe")), QStringLiteral("5 Pipe"));
    }

    void rows_data() {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("header, full row, short row")
            << QByteArray("Name,Qty,Unit,SalePrice,GST\nSugar,10,kg,45,5\nSoap,24\n")
            << QStringList{"CSV-101|Sugar|10|kg|45|5", "CSV-102|Soap|24|pcs|0|5"};
        QTest::newRow("no header: numbering from 100")
            << QByteArray("Sugar,10,kg,45,5\r\nSoap,24\r\n") << QStringList{"CSV-100|Sugar|10|kg|45|5", "CSV-101|Soap|24|pcs|0|5"};
        QTest::newRow("name only") << QByteArray("Salt") << QStringList{"CSV-100|Salt|0|pcs|0|5"};
        QTest::newRow("quoted comma stays in the name, blanks inside quotes stay")
            << QByteArray("\"Rice, Basmati\",10,kg,120,12\n\"  Dal  \",2\n")
            << QStringList{"CSV-100|Rice, Basmati|10|kg|120|12", "CSV-101|  Dal  |2|pcs|0|5"};
        QTest::newRow("doubled quote inside a quoted name")
            << QByteArray("\"12\"\" Pipe, PVC\",4,pcs,80,18\n") << QStringList{"CSV-100|12 Pipe, PVC|4|pcs|80|18"};
        // The opening quote is only dropped, and every comma still splits, which gives Rice, 10
        // and kg.
        QTest::newRow("unclosed quote: every comma splits")
            << QByteArray("\"Rice,10,kg\n") << QStringList{"CSV-100|Rice|10|kg|0|5"};
        QTest::newRow("quote inside a plain cell is only removed")
            << QByteArray("5\" Pipe,3\n") << QStringList{"CSV-100|5 Pipe|3|pcs|0|5"};
        // The mark is skipped before the header test, so "Name" is still seen as a header and
        // Sugar is numbered 101.
        QTest::newRow("byte-order mark before a header")
            << QByteArray("\xEF\xBB\xBFName,Qty\nSugar,1\n") << QStringList{"CSV-101|Sugar|1|pcs|0|5"};
        QTest::newRow("byte-order mark before data")
            << QByteArray("\xEF\xBB\xBFSugar,1\n") << QStringList{"CSV-100|Sugar|1|pcs|0|5"};
        QTest::newRow("lone carriage returns end lines")
            << QByteArray("Sugar,10,kg,45,5\rSoap,24\r") << QStringList{"CSV-100|Sugar|10|kg|45|5", "CSV-101|Soap|24|pcs|0|5"};
        QTest::newRow("malformed UTF-8 becomes replacement characters")
            << QByteArray("Caf\xE9,3\n\xC3\xA0 la carte,1\n")
            << QStringList{QString::fromUtf16(u"CSV-100|Caf\uFFFD|3|pcs|0|5"), QString::fromUtf16(u"CSV-101|\u00E0 la carte|1|pcs|0|5")};
        QTest::newRow("bengali names")
            << QByteArray("চাল,5,kg,60,0\n") << QStringList{QString::fromUtf8("CSV-100|চাল|5|kg|60|0")};
        QTest::newRow("blank lines dropped before numbering")
            << QByteArray("\n   \nSugar,1\n\t\n\nSoap,2\n") << QStringList{"CSV-100|Sugar|1|pcs|0|5", "CSV-101|Soap|2|pcs|0|5"};
        QTest::newRow("header only on the first line")
            << QByteArray("Sugar,1\nNameplate,2\n") << QStringList{"CSV-100|Sugar|1|pcs|0|5", "CSV-101|Nameplate|2|pcs|0|5"};
        // Only the first non-blank line can be taken as a header. When it looks like one, its
        // product is lost, and the next line keeps index 1.
        QTest::newRow("a first product named like a header is skipped")
            << QByteArray("Nameplate,2\nNameplate,3\n") << QStringList{"CSV-101|Nameplate|3|pcs|0|5"};
        // Rows with an empty name give no item but still use their index, so Tea on the third line
        // is CSV-102.
        QTest::newRow("empty name skipped, its line still counts")
            << QByteArray(",5,kg\n\"\",3\nTea,1\n") << QStringList{"CSV-102|Tea|1|pcs|0|5"};
        // "abc", "", "nan", "inf" and the overflowing "1e999" all fall back: quantity 0, price 0,
        // tax 5. An empty unit becomes "pcs".
        QTest::newRow("unreadable numbers take the defaults")
            << QByteArray("Oil,abc,,x,nan\nGhee,inf,L,1e999,\n") << QStringList{"CSV-100|Oil|0|pcs|0|5", "CSV-101|Ghee|0|L|0|5"};
        QTest::newRow("negative stock kept, negative price and rate refused")
            << QByteArray("Oil,-3,L,-5,-1\n") << QStringList{"CSV-100|Oil|-3|L|0|5"};
        QTest::newRow("cells after the fifth ignored")
            << QByteArray("Tea,1.5,pkt,10.25,12,extra,more\n") << QStringList{"CSV-100|Tea|1.5|pkt|10.25|12"};
        QTest::newRow("padding around cells")
            << QByteArray("  Tea  , 2 , box , 7.5 , 18 \n") << QStringList{"CSV-100|Tea|2|box|7.5|18"};
        // The explicit length keeps the bytes after the NUL. A NUL inside the probe rejects the
        // whole file, even its valid first line.
        QTest::newRow("not text: NUL in the first 8 KiB") << QByteArray("Sugar,1\n\0\x01\x02", 11) << QStringList{};
        QTest::newRow("UTF-16 file is not text") << QByteArray("S\0u\0g\0a\0r\0,\0001\0", 14) << QStringList{};
        QTest::newRow("empty file") << QByteArray() << QStringList{};
        // The file is read a chunk at a time: a line, or a character, across the seam is whole.
        QTest::newRow("line across a chunk seam")
            << QByteArray(kStockCsvReadChunk - 2, ' ') + "Tea,1\nSoap,2" << QStringList{"CSV-100|Tea|1|pcs|0|5", "CSV-101|Soap|2|pcs|0|5"};
        // Here the 0xC3 0xA9 pair of "é" falls on both sides of the seam. In the row above, "Te"
        // sits before the seam, and the last line has no newline but is still read.
        QTest::newRow("UTF-8 character across a chunk seam")
            << QByteArray(kStockCsvReadChunk - 4, ' ') + "Caf\xc3\xa9,1\n" << QStringList{"CSV-100|Café|1|pcs|0|5"};
    }
    // Besides the columns, each item read from the CSV has no id yet and is goods, not
    // tax-inclusive. It also has empty codes, purchase price 0, low-stock alert 5, and the given
    // timestamp.
    void rows() {
        QFETCH(QByteArray, file);
        QFETCH(QStringList, expected);
        const LocalDateTime now = clock::now();
        const QList<Item> items = readStockCsv(file, now);
        QCOMPARE(describeAll(items), expected);
        for (const Item& it : items) {
            QVERIFY(!it.id);
            QVERIFY(!it.isService && !it.taxInclusive);
            QVERIFY(it.barcode.isEmpty() && it.hsnSac.isEmpty() && it.imagePath.isEmpty());
            QCOMPARE(it.purchasePrice, 0.0);
            QCOMPARE(it.lowStockAlert, 5.0);
            QCOMPARE(it.updatedAt, now);
        }
    }

    // The spaces push the NUL past kStockCsvTextProbeBytes. The whitespace line is dropped as
    // blank, which leaves Sugar, Soap and "Ta\0x". The NUL means the append needs its length.
    void nulAfterTheProbeStillReadsAsText() {
        // Past the probe a NUL is only a character of a name.
        QByteArray file = "Sugar,1\n" + QByteArray(kStockCsvTextProbeBytes, ' ') + "\nSoap,2\n";
        file.append("Ta\0x,3\n", 7);
        const QList<Item> items = readStockCsv(file, clock::now());
        QCOMPARE(items.size(), 3);
        QCOMPARE(items.last().name, QString(QStringLiteral("Ta") + QChar(0) + QStringLiteral("x")));
    }

    // The header is index 0, so row i is CSV-(101+i), and row 9999 is CSV-10100.
    void tenThousandRows() {
        QByteArray file = "Name,Qty,Unit,SalePrice,GST\n";
        for (int i = 0; i < 10000; ++i) file += "Product " + QByteArray::number(i) + ",2,kg,15.5,12\n";
        const QList<Item> items = readStockCsv(file, clock::now());
        QCOMPARE(items.size(), 10000);
        QCOMPARE(describe(items.first()), QStringLiteral("CSV-101|Product 0|2|kg|15.5|12"));
        QCOMPARE(describe(items.last()), QStringLiteral("CSV-10100|Product 9999|2|kg|15.5|12"));
    }

    // ---- Through the app state and a real ledger ------------------------------------------

    void importMergesIntoTheCatalogue() {
        StockFixture f;
        f.addItem(QStringLiteral("Sugar"), 5, 40, 18, QStringLiteral("kg"), false, QStringLiteral("SUG-1"));
        f.addItem(QStringLiteral("Salt"), 7, 20, 0, QStringLiteral("kg"));
        ScriptedFileDialogs dialogs;
        dialogs.answer = writeFile(f.dir, QStringLiteral("stock.csv"),
                                   "Name,Qty,Unit,SalePrice,GST\n"
                                   "  sugar ,10,box,45,5\n"  // tops up Sugar, keeps its tax and SKU
                                   "Salt\n"               // stock and price stay, unit becomes pcs
                                   "Soap,24\n"
                                   "Soap,6,,0\n");        // the same new name twice: one row, 30
        QCoro::waitFor(importStockCsv(f.screen.get(), &dialogs, nullptr));
        QCoro::waitFor(f.app->settled());

        QCOMPARE(dialogs.titles, QStringList{QString::fromUtf8(kStockCsvDialogTitle)});
        QCOMPARE(dialogs.filters, QList<FileFilter::Kind>{FileFilter::Kind::anyFile});
        QCOMPARE(f.messages.last(), QStringLiteral("Imported / Updated 4 stock item(s)"));
        const Item sugar = *f.find(QStringLiteral("Sugar"));
        QCOMPARE(sugar.stockQty, 15.0);
        QCOMPARE(sugar.salePrice, 45.0);
        QCOMPARE(sugar.taxRate, 18.0);
        QCOMPARE(sugar.unit, QStringLiteral("box"));
        QCOMPARE(sugar.sku, QStringLiteral("SUG-1"));
        const Item salt = *f.find(QStringLiteral("Salt"));
        QCOMPARE(salt.stockQty, 7.0);
        QCOMPARE(salt.salePrice, 20.0);
        QCOMPARE(salt.unit, QStringLiteral("pcs"));
        QCOMPARE(f.countNamed(QStringLiteral("Soap")), 1);
        const Item soap = *f.find(QStringLiteral("Soap"));
        QCOMPARE(soap.stockQty, 30.0);
        QCOMPARE(soap.sku, QStringLiteral("CSV-103"));
        QCOMPARE(soap.taxRate, 5.0);
        QCOMPARE(f.app->items().size(), 3);
    }

    // Numbering restarts with each file, so Tea and Coffee both get CSV-100.
    void secondImportReusesTheSkus() {
        StockFixture f;
        ScriptedFileDialogs dialogs;
        dialogs.answer = writeFile(f.dir, QStringLiteral("a.csv"), "Tea,1\n");
        QCoro::waitFor(importStockCsv(f.screen.get(), &dialogs, nullptr));
        QCoro::waitFor(f.app->settled());
        dialogs.answer = writeFile(f.dir, QStringLiteral("b.csv"), "Coffee,1\n");
        QCoro::waitFor(importStockCsv(f.screen.get(), &dialogs, nullptr));
        QCoro::waitFor(f.app->settled());
        QCOMPARE(f.find(QStringLiteral("Tea"))->sku, QStringLiteral("CSV-100"));
        QCOMPARE(f.find(QStringLiteral("Coffee"))->sku, QStringLiteral("CSV-100"));
    }

    // A file with only a header, a blank file, and a binary file all show one no-rows message and
    // leave the catalogue equal to its earlier copy. The PNG signature holds NUL bytes, which is
    // why it has an explicit length.
    void filesWithoutRowsChangeNothing_data() {
        QTest::addColumn<QByteArray>("file");
        QTest::newRow("header only") << QByteArray("Name,Qty,Unit,SalePrice,GST\n");
        QTest::newRow("blank") << QByteArray("\n \r\n");
        QTest::newRow("an image") << QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16);
    }
    void filesWithoutRowsChangeNothing() {
        QFETCH(QByteArray, file);
        StockFixture f;
        f.addItem(QStringLiteral("Sugar"), 5);
        const QList<Item> before = f.app->items();
        ScriptedFileDialogs dialogs;
        dialogs.answer = writeFile(f.dir, QStringLiteral("x.csv"), file);
        QCoro::waitFor(importStockCsv(f.screen.get(), &dialogs, nullptr));
        QCoro::waitFor(f.app->settled());
        QCOMPARE(f.messages.texts, QStringList{QString::fromUtf8(kStockCsvNoRowsText)});
        QCOMPARE(f.app->items(), before);
    }

    // An unset answer stands for a cancelled dialog: the dialog is asked once, and nothing is
    // saved or shown.
    void cancelledDialogDoesNothing() {
        StockFixture f;
        ScriptedFileDialogs dialogs;
        QCoro::waitFor(importStockCsv(f.screen.get(), &dialogs, nullptr));
        QCoro::waitFor(f.app->settled());
        QCOMPARE(dialogs.titles.size(), 1);
        QVERIFY(f.messages.texts.isEmpty());
        QVERIFY(f.app->items().isEmpty());
    }

    void unreadableFileThrowsAndChangesNothing() {
        StockFixture f;
        ScriptedFileDialogs dialogs;
        dialogs.answer = f.dir.filePath(QStringLiteral("missing.csv"));
        // waitFor does not return when the task throws, so errorOf turns the throw into text. The
        // text names the file, the progress is cleared, and nothing is saved.
        const QString error = QCoro::waitFor(errorOf(importStockCsv(f.screen.get(), &dialogs, nullptr)));
        QCoro::waitFor(f.app->settled());
        QVERIFY2(error.contains(QStringLiteral("missing.csv")), qPrintable(error));
        QVERIFY(f.messages.texts.isEmpty());
        QVERIFY(!f.screen->csvImportProgress());
        QVERIFY(f.app->items().isEmpty());
    }

    // 1000 items are seeded with stock 1 and tax 18.
    void tenThousandRowsOverAThousandItems() {
        StockFixture f;
        QList<Item> seed;
        for (int i = 0; i < 1000; ++i) {
            Item it;
            it.name = QStringLiteral("Product %1").arg(i);
            it.stockQty = 1;
            it.taxRate = 18;
            it.updatedAt = clock::now();
            seed.append(it);
        }
        QCOMPARE(QCoro::waitFor(f.app->importItems(seed)), 1000);
        QCoro::waitFor(f.app->settled());

        QByteArray file;
        // The rows cycle through 2000 upper-case, space-padded names, 5 rows each. Names 0–999 top
        // up the seeds (1 + 5×2 = 11, tax 18 kept). Names 1000–1999 are new with 10. There is no
        // header, so PRODUCT 1500 first appears at index 1500, which gives CSV-1600.
        for (int i = 0; i < 10000; ++i) file += "PRODUCT " + QByteArray::number(i % 2000) + " ,2,kg,9.5,5\n";
        ScriptedFileDialogs dialogs;
        dialogs.answer = writeFile(f.dir, QStringLiteral("big.csv"), file);
        QCoro::waitFor(importStockCsv(f.screen.get(), &dialogs, nullptr));
        QCoro::waitFor(f.app->settled());

        QCOMPARE(f.messages.last(), QStringLiteral("Imported / Updated 10000 stock item(s)"));
        QCOMPARE(f.app->items().size(), 2000);  // 1000 topped up, 1000 new
        const Item old = *f.find(QStringLiteral("Product 7"));
        QCOMPARE(old.stockQty, 1.0 + 5 * 2);
        QCOMPARE(old.taxRate, 18.0);
        QCOMPARE(old.unit, QStringLiteral("kg"));
        const Item fresh = *f.find(QStringLiteral("PRODUCT 1500"));
        QCOMPARE(fresh.stockQty, 5.0 * 2);
        QCOMPARE(fresh.sku, QStringLiteral("CSV-1600"));
    }
};

QTEST_MAIN(TestStockCsvImport)
#include "test_stock_csv_import.moc"
