// The rules a payload's text is held to, each where it lives: strict UTF-8 (Utf8Check), and the
// kinds of values a column takes (PayloadReader), read from small payload files.

#include "app/backoffice/backup/incoming_media.h"
#include "app/backoffice/backup/payload_input.h"
#include "app/backoffice/backup/payload_reader.h"
#include "app/backoffice/backup/row_pipe.h"
#include "app/backoffice/backup/utf8_check.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <limits>

using namespace quillet;

// Lets QFETCH take a std::string column, which holds bytes that are not valid UTF-8 without any
// conversion.
Q_DECLARE_METATYPE(std::string)

namespace {

// finish() is what refuses a sequence cut off at the end, as in the "cut off at the end" case,
// where every byte fed so far was acceptable.
bool checkedWhole(const std::string& bytes) {
    Utf8Check check;
    return check.feed(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()) && check.finish();
}

// One table with a column of each kind.
std::vector<SnapshotTable> oneTable() {
    const auto column = [](const char* name, ColumnKind kind, bool notNull) {
        return SnapshotColumn{QString::fromLatin1(name), name, kind, notNull};
    };
    // The column order fixes cell positions: id is cells[0]; id and name must hold a value, the
    // others may be null.
    return {SnapshotTable{QStringLiteral("items"),
                          "items",
                          {column("id", ColumnKind::Integer, true), column("price", ColumnKind::Number, false),
                           column("name", ColumnKind::Text, true), column("is_service", ColumnKind::Flag, false),
                           column("updated_at", ColumnKind::DateText, false)}}};
}

struct ReadResult {
    std::vector<ReadRow> rows;
    QString fault;
};

// Reads `json` as a backup file would be read, with the rows taken after the whole text.
ReadResult readPayload(const QByteArray& json) {
    // The temporary directory, the payload file and the media folder are removed when dir goes out
    // of scope at return.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("in.quillet"));
    QFile file(path);
    // A payload that cannot be written stops the whole test run rather than one row.
    if (!file.open(QIODevice::WriteOnly) || file.write(json) != json.size()) qFatal("cannot write the payload");
    file.close();
    const std::vector<SnapshotTable> tables = oneTable();
    RowPipe<ReadRow> pipe;
    PayloadInput input(path);
    IncomingMedia media(dir.filePath(QStringLiteral("media")));
    PayloadReader reader(tables, pipe, input, media, false);
    // The reader runs to its end on this thread before any batch is taken, so a fault means no
    // batch is read afterwards.
    ReadResult out;
    try {
        reader.run();
        pipe.finish();
    } catch (const std::exception& e) {
        out.fault = QString::fromUtf8(e.what());
        // The fault text is already kept in out.fault; the exception is handed to the pipe as
        // well, so draining below may throw it again.
        pipe.fail(std::current_exception());
    }
    try {
        while (RowPipe<ReadRow>::Batch* batch = pipe.next()) {
            // Only the first used entries of a batch hold rows.
            for (size_t i = 0; i < batch->used; ++i) out.rows.push_back(batch->rows[i]);
            pipe.giveBack(batch);
        }
    } catch (const std::exception&) {
    }
    return out;
}

QByteArray bareSnapshot(const QByteArray& row) {
    // Example: row {"id": 1, "name": "a"} becomes a document with format and an empty exported_at,
    // whose items array holds just that row, which the reader calls row 1.
    return R"({"format": "quillet_backup_v1", "exported_at": "", "items": [)" + row + "]}";
}

}  // namespace

class PayloadRules : public QObject {
    Q_OBJECT

private slots:
    void utf8IsStrict_data() {
        QTest::addColumn<std::string>("bytes");
        QTest::addColumn<bool>("valid");
        QTest::newRow("ascii") << std::string("Karim & Sons, 12 pcs") << true;
        QTest::newRow("bengali") << std::string("\xe0\xa6\xa6\xe0\xa7\x8b\xe0\xa6\x95\xe0\xa6\xbe\xe0\xa6\xa8") << true;
        QTest::newRow("U+10FFFF, the last") << std::string("\xf4\x8f\xbf\xbf") << true;
        QTest::newRow("U+FFFD") << std::string("\xef\xbf\xbd") << true;
        QTest::newRow("U+D7FF, before the surrogates") << std::string("\xed\x9f\xbf") << true;
        QTest::newRow("U+E000, after them") << std::string("\xee\x80\x80") << true;
        // 0xED followed by 0xA0 to 0xBF would encode U+D800 to U+DFFF, which strict UTF-8 refuses.
        QTest::newRow("a high surrogate (CESU-8)") << std::string("\xed\xa0\x80") << false;
        QTest::newRow("a low surrogate") << std::string("\xed\xbf\xbf") << false;
        QTest::newRow("overlong slash, two bytes") << std::string("\xc0\xaf") << false;
        QTest::newRow("overlong slash, three bytes") << std::string("\xe0\x80\xaf") << false;
        QTest::newRow("overlong slash, four bytes") << std::string("\xf0\x80\x80\xaf") << false;
        QTest::newRow("past U+10FFFF") << std::string("\xf4\x90\x80\x80") << false;
        QTest::newRow("F5, never a lead byte") << std::string("\xf5\x80\x80\x80") << false;
        QTest::newRow("a lone continuation") << std::string("ab\x80") << false;
        QTest::newRow("cut off at the end") << std::string("ab\xe0\xa6") << false;
        QTest::newRow("a lead byte before ascii") << std::string("\xe0" "abc") << false;
        // The ASCII fast path reads eight bytes at a time: a fault just past a run of them.
        QTest::newRow("after eight ascii") << std::string("abcdefgh\xff") << false;
        QTest::newRow("sixteen ascii then a character") << std::string("abcdefghijklmnop\xc3\xa9") << true;
    }
    void utf8IsStrict() {
        QFETCH(std::string, bytes);
        QFETCH(bool, valid);
        QCOMPARE(checkedWhole(bytes), valid);
        // The whole-string helper must agree with the streaming check on every case.
        QCOMPARE(isUtf8(bytes), valid);
        // Cut anywhere, fed in two pieces: the same answer.
        for (size_t cut = 0; cut <= bytes.size(); ++cut) {
            Utf8Check check;
            const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
            // The && skips the second feed once the first refuses, and finish() is only asked
            // after both feeds succeed.
            const bool fed = check.feed(p, cut) && check.feed(p + cut, bytes.size() - cut);
            QVERIFY2((fed && check.finish()) == valid, qPrintable(QStringLiteral("cut at %1").arg(cut)));
        }
    }

    void valuesAreCheckedByTheirColumn_data() {
        QTest::addColumn<QByteArray>("row");
        QTest::addColumn<QString>("fault");  // empty: read
        QTest::newRow("the largest integer") << QByteArray(R"({"id": 9223372036854775807, "name": "a"})") << QString();
        QTest::newRow("the smallest integer") << QByteArray(R"({"id": -9223372036854775808, "name": "a"})") << QString();
        // 2^63 is one past qint64's largest value and is refused, as is the unsigned maximum,
        // though both are valid JSON numbers.
        QTest::newRow("one past the largest")
            << QByteArray(R"({"id": 9223372036854775808, "name": "a"})") << "items row 1, column \"id\": a number too large for the ledger";
        QTest::newRow("the largest unsigned")
            << QByteArray(R"({"id": 18446744073709551615, "name": "a"})") << "items row 1, column \"id\": a number too large for the ledger";
        QTest::newRow("a fraction for an id")
            << QByteArray(R"({"id": 1.5, "name": "a"})") << "items row 1, column \"id\": a fraction where a whole number belongs";
        // An Integer value is accepted in a Number column.
        QTest::newRow("an integer for an amount") << QByteArray(R"({"id": 1, "price": 12, "name": "a"})") << QString();
        QTest::newRow("a text for an amount")
            << QByteArray(R"({"id": 1, "price": "12", "name": "a"})") << "items row 1, column \"price\": a text where a number belongs";
        QTest::newRow("a number for a name")
            << QByteArray(R"({"id": 1, "name": 5})") << "items row 1, column \"name\": a number where a text belongs";
        QTest::newRow("null for a name")
            << QByteArray(R"({"id": 1, "name": null})") << "items row 1, column \"name\": null, but the column must hold a value";
        QTest::newRow("1 for a flag") << QByteArray(R"({"id": 1, "name": "a", "is_service": 1})") << QString();
        QTest::newRow("2 for a flag")
            << QByteArray(R"({"id": 1, "name": "a", "is_service": 2})") << "items row 1, column \"is_service\": 2 where a flag (0 or 1) belongs";
        QTest::newRow("a record's date") << QByteArray(R"({"id": 1, "name": "a", "updated_at": "2026-03-04T09:05:00.000"})") << QString();
        // An empty text is accepted as no date, while "yesterday" is refused.
        QTest::newRow("no date") << QByteArray(R"({"id": 1, "name": "a", "updated_at": ""})") << QString();
        QTest::newRow("not a date")
            << QByteArray(R"({"id": 1, "name": "a", "updated_at": "yesterday"})") << "items row 1, column \"updated_at\": \"yesterday\", which is not a date";
        QTest::newRow("true for an amount")
            << QByteArray(R"({"id": 1, "price": true, "name": "a"})") << "items row 1, column \"price\": true or false, which is not a number, a text or null";
        // The JSON events allow a repeated key; refusing it is the reader's rule, per row.
        QTest::newRow("a column given twice")
            << QByteArray(R"({"id": 1, "name": "a", "name": "b"})") << "items row 1, column \"name\": given twice";
        // An unknown column is reported per table, with the row in brackets, not in the per-column
        // form.
        QTest::newRow("an unknown column")
            << QByteArray(R"({"id": 1, "colour": "red"})") << "The table items has no column \"colour\" (row 1)";
    }
    void valuesAreCheckedByTheirColumn() {
        QFETCH(QByteArray, row);
        QFETCH(QString, fault);
        const ReadResult got = readPayload(bareSnapshot(row));
        QCOMPARE(got.fault, fault);
        if (!fault.isEmpty()) {
            QVERIFY(got.rows.empty());  // the faulty row never reaches the inserts
            return;
        }
        QCOMPARE(got.rows.size(), size_t(1));
        const ReadRow& r = got.rows.front();
        // Rows are numbered from 1.
        QCOMPARE(r.row, 1);
        QCOMPARE(r.cells[0].kind, RowValue::Kind::Integer);
        const qint64 id = r.cells[0].integer;
        // The accepted rows have id 1, qint64's largest or its smallest, so any other value means
        // the number was read wrongly.
        QVERIFY(id == 1 || id == std::numeric_limits<qint64>::max() || id == std::numeric_limits<qint64>::min());
        // Ties the value to its case: the largest-integer row must contain 9223372036854775807 as
        // text.
        QVERIFY(row.contains(QByteArray::number(id)));
    }
};

QTEST_GUILESS_MAIN(PayloadRules)
#include "test_payload_rules.moc"
