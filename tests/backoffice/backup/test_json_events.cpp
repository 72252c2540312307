// The backup reader's JSON events against nlohmann's SAX parser, the reference: the same texts
// are accepted, with the same events in the same order, and the same are refused, whatever
// pieces the input hands over at once.

#include "app/backoffice/backup/json_events.h"

#include <QRandomGenerator>
#include <QTest>

#include <nlohmann/json.hpp>

#include <cstring>

using namespace quillet;

namespace {

// Each event as a line; numbers by kind and exact bits.
struct Recorder {
    // Each event becomes one string, so comparing two vectors checks both the events and their
    // order; keys and texts carry a prefix so a key never matches an equal text.
    std::vector<std::string> events;
    bool null() { return add("null"); }
    bool boolean(bool v) { return add(v ? "true" : "false"); }
    bool number_integer(std::int64_t v) { return add("i " + std::to_string(v)); }
    bool number_unsigned(std::uint64_t v) { return add("u " + std::to_string(v)); }
    // The double is recorded by its exact bits, so -0.0 and 0.0, or two rounding results one bit
    // apart, show as different events; the number's source text is ignored.
    bool number_float(double v, const std::string&) {
        std::uint64_t bits;
        std::memcpy(&bits, &v, sizeof bits);
        return add("f " + std::to_string(bits));
    }
    bool string(std::string& v) { return add("s " + v); }
    bool binary(nlohmann::json::binary_t&) { return add("binary"); }
    bool start_object(std::size_t) { return add("{"); }
    bool end_object() { return add("}"); }
    bool start_array(std::size_t) { return add("["); }
    bool end_array() { return add("]"); }
    bool key(std::string& k) { return add("k " + k); }
    // Returning false makes nlohmann's sax_parse stop and return false, which reference() reads as
    // a refusal.
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) { return false; }
    bool add(std::string e) {
        events.push_back(std::move(e));
        return true;
    }
};

// A text handed over at most `piece` bytes at a time.
struct TextInput {
    std::string text;
    size_t piece;
    size_t pos = 0;
    // Bytes come back as 0..255 through unsigned char, so a byte such as 0xFF is never mistaken
    // for the -1 that marks the end.
    int get() { return pos < text.size() ? static_cast<unsigned char>(text[pos++]) : -1; }
    // substr clamps at the end of the text; with piece 0 the view is always empty, and with 1 <<
    // 20 it covers the rest of any text used here.
    std::string_view plain() const { return std::string_view(text).substr(pos, piece); }
    void skip(size_t n) { pos += n; }
    qint64 offset() const { return qint64(pos); }
};

struct Outcome {
    bool accepted;
    std::vector<std::string> events;
};

Outcome reference(const std::string& text) {
    Recorder r;
    const bool ok = nlohmann::json::sax_parse(text, &r);
    // On a refusal the events are dropped: only the verdict is compared, not how far either parser
    // got before stopping.
    return {ok, ok ? r.events : std::vector<std::string>()};
}

Outcome ours(const std::string& text, size_t piece) {
    Recorder r;
    TextInput in{text, piece};
    try {
        JsonEvents<TextInput, Recorder>(in, r).run();
    } catch (const JsonSyntaxError& e) {
        if (!std::strstr(e.what(), " at byte ")) throw;
        return {false, {}};
    }
    return {true, r.events};
}

// Cut to 200 bytes so the 5000-bracket rows do not flood the failure message.
QString shown(const std::string& text) { return QString::fromStdString(text.substr(0, 200)).toHtmlEscaped(); }

void compareWithTheLibrary(const std::string& text) {
    const Outcome want = reference(text);
    for (size_t piece : {size_t(0), size_t(1), size_t(3), size_t(1) << 20}) {
        const Outcome got = ours(text, piece);
        // QVERIFY2 returns only from this helper, so a failure ends the loop over piece sizes but
        // not the caller.
        QVERIFY2(got.accepted == want.accepted, qPrintable(shown(text) + (want.accepted ? " is JSON" : " is not JSON")));
        QVERIFY2(got.events == want.events, qPrintable(shown(text)));
    }
}

}  // namespace

class TestJsonEvents : public QObject {
    Q_OBJECT
private slots:
    void readsAsTheLibraryDoes_data() {
        QTest::addColumn<QByteArray>("text");
        const char* const cases[] = {
            // what backups hold
            "{\"format\": \"quillet_sync_v1\", \"snapshot\": {\"items\": [{\"id\": 1, \"name\": \"Rice\", \"sale_price\": 52.5, \"image_path\": null}]},\n                \"media_b64\": {\"/m/a.jpg\": \"AB8+/w==\"}}",
            "{\"a\": {}, \"b\": [], \"c\": [[]], \"d\": [{}, {\"e\": [1, [2, [3]]]}]}", "  {}  ", "[]", "\"alone\"", "7", "null",
            // texts
            "[\"\", \"\\\"\\\\\\/\\b\\f\\n\\r\\t\", \"\\u00e9\\u0000\\uFFFF\", \"\\ud83d\\ude00\", \"দোকান\", \"a\\u0041b\"]",
            "[\"\\ud83d\"]", "[\"\\ude00\"]", "[\"\\ud83dx\"]", "[\"\\ud83d\\u0041\"]", "[\"\\x\"]", "[\"\\u12\"]", "[\"\\u12G4\"]",
            "[\"tab\tinside\"]", "[\"line\ninside\"]", "[\"open]", "[\"ends with a backslash\\",
            // numbers
            "[0, -0, 1, -1, 10, 0.5, -0.5, 1e5, 1E5, 1e+5, 1e-5, 2.5E-3, 123456789.123456789]",
            "[9223372036854775807, 9223372036854775808, 18446744073709551615, 18446744073709551616]",
            "[-9223372036854775808, -9223372036854775809, 1e-999, -1e-999, 0.1e1, 1.7976931348623157e308]",
            "[4.9e-324, -4.9e-324, 2.2250738585072011e-308, 1e-310, 2.4e-324, 1e-400, 123456789012345678901234567890e-350]",
            "[1e999]", "[-1e999]", "[1.8e308]", "[01]", "[-01]", "[1.]", "[.5]", "[-]", "[+1]", "[1e]", "[1e+]", "[1.e5]", "[0x10]",
            "[1 2]", "[1,]", "[,1]", "12 ", "-",
            // literals and structure
            "[true, false, null]", "[tru]", "[nul]", "[nulll]", "[True]", "{\"a\" 1}", "{\"a\": 1,}", "{\"a\": 1 \"b\": 2}",
            "{a: 1}", "{\"a\": 1]", "[1}", "{} x", "{}{}", "", "   ", "{", "[", "{\"a\":", "{\"a\"", "[[[[", "]]", "/* no */ {}",
            "{\"a\": 1, \"a\": 2}", "\xef\xbb\xbf{}",
        };
        // Each case's own text is its row name.
        for (const char* c : cases) QTest::newRow(c) << QByteArray(c);
        // Deep nesting, balanced and then one bracket short, so both parsers must agree at depth
        // 5000 and on the unclosed text.
        QTest::newRow("deep") << (QByteArray(5000, '[') + QByteArray(5000, ']'));
        QTest::newRow("deep, one short") << (QByteArray(5000, '[') + QByteArray(4999, ']'));
    }
    void readsAsTheLibraryDoes() {
        QFETCH(QByteArray, text);
        compareWithTheLibrary(text.toStdString());
    }

    // Random texts from the characters that matter, and random edits of a real one.
    void randomTextsAsTheLibraryDoes() {
        // A fixed seed makes the same 20000 texts every run, so a failure can be reproduced.
        QRandomGenerator rng(7);
        // The alphabet holds structure, number and escape characters, letters of true, false and
        // null, and \x01, a control byte a string may not hold raw.
        const std::string alphabet = "{}[]\":, \n0123456789-+.eE\\/ubfnrtlsa\x01";
        const std::string base = "{\"snapshot\": {\"items\": [{\"id\": 1, \"name\": \"R\\\"i\\\\ce\\u00e9\", \"p\": -52.5e-1, \"f\": true}, null]}}";
        for (int i = 0; i < 20000; ++i) {
            std::string text;
            // Even rounds build random texts of 0 to 23 characters; odd rounds make one to three
            // erasures, insertions or replacements in base.
            if (i % 2 == 0) {
                const int n = int(rng.bounded(24));
                for (int k = 0; k < n; ++k) text += alphabet[rng.bounded(int(alphabet.size()))];
            } else {
                text = base;
                for (int edits = 1 + int(rng.bounded(3)); edits > 0; --edits) {
                    // Base is far longer than three bytes, so after at most two erasures the bound
                    // passed to bounded is still positive.
                    const size_t at = rng.bounded(int(text.size()));
                    switch (rng.bounded(3)) {
                    case 0: text.erase(at, 1); break;
                    case 1: text.insert(at, 1, alphabet[rng.bounded(int(alphabet.size()))]); break;
                    default: text[at] = alphabet[rng.bounded(int(alphabet.size()))];
                    }
                }
            }
            compareWithTheLibrary(text);
            // The helper's QVERIFY2 returns only from itself, so this check is what stops the loop
            // at the first failing text.
            if (QTest::currentTestFailed()) return;
        }
    }
};

QTEST_GUILESS_MAIN(TestJsonEvents)
#include "test_json_events.moc"
