#pragma once

// A streaming JSON reader that gives a handler the events of nlohmann's SAX interface, in the
// same order and with the same kinds of numbers, without its lexer's cost per character: texts
// are copied in runs straight from the input's bytes. A backup of a few hundred MB is mostly
// texts; nlohmann's lexer read it at about 130 MB/s, and the restore waited for it.
//
// The input gives `int get()` (the next byte, or -1 at the end), `std::string_view plain()`
// (bytes that may be taken at once, possibly none), `void skip(size_t)` (takes that many of
// them) and `qint64 offset()` (bytes taken so far). The input checks that the text is UTF-8.
// The handler's events stop the reading by throwing; their results are not looked at.

#include <QLocale>
#include <QtGlobal>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>


namespace quillet {

// The text is not JSON; what() says what was expected and at which byte.
class JsonSyntaxError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

template <class Input, class Handler>
class JsonEvents {
public:
    JsonEvents(Input& in, Handler& handler) : in_(in), h_(handler) {}

    // Reads one JSON value and then the end of the input: only blanks may follow. A UTF-8 byte
    // order mark may come first.
    void run() {
        std::vector<char> open;  // '{' or '[' for each container not yet closed
        int c = get();
        if (c == 0xEF) {
            if (get() != 0xBB || get() != 0xBF) fail("a broken byte order mark");
        } else {
            pending_ = c;
        }
        c = nextNonBlank();
        for (;;) {
            // A value begins at c.
            bool done = true;
            switch (c) {
            case '{':
                h_.start_object(std::size_t(-1));
                c = nextNonBlank();
                if (c == '}') {
                    h_.end_object();
                    break;
                }
                open.push_back('{');
                key(c);
                c = nextNonBlank();
                done = false;
                break;
            case '[':
                h_.start_array(std::size_t(-1));
                c = nextNonBlank();
                if (c == ']') {
                    h_.end_array();
                    break;
                }
                open.push_back('[');
                done = false;
                break;
            case '"':
                string(text_);
                h_.string(text_);
                break;
            case 't':
                literal("rue");
                h_.boolean(true);
                break;
            case 'f':
                literal("alse");
                h_.boolean(false);
                break;
            case 'n':
                literal("ull");
                h_.null();
                break;
            default:
                if (c != '-' && (c < '0' || c > '9')) fail(c < 0 ? "the text ends where a value belongs" : "a value was expected");
                number(c);
            }
            if (!done) continue;
            // A value is complete: what follows it closes containers or begins the next one.
            for (;;) {
                if (open.empty()) {
                    if (nextNonBlank() >= 0) fail("the text goes on after its end");
                    return;
                }
                c = nextNonBlank();
                const bool inObject = open.back() == '{';
                if (c == ',') {
                    c = nextNonBlank();
                    if (inObject) {
                        key(c);
                        c = nextNonBlank();
                    }
                    break;
                }
                if (c != (inObject ? '}' : ']')) fail(inObject ? "',' or '}' was expected" : "',' or ']' was expected");
                open.pop_back();
                if (inObject) h_.end_object();
                else h_.end_array();
            }
        }
    }

private:
    int get() {
        if (pending_ >= -1) {
            const int c = pending_;
            pending_ = -2;
            return c;
        }
        return in_.get();
    }
    int nextNonBlank() {
        for (;;) {
            const int c = get();
            if (c != ' ' && c != '\n' && c != '\r' && c != '\t') return c;
        }
    }
    [[noreturn]] void fail(const char* what) const {
        throw JsonSyntaxError(std::string(what) + " at byte " + std::to_string(in_.offset()));
    }

    // A member's name and its colon; c is the character that begins the name.
    void key(int c) {
        if (c != '"') fail(c < 0 ? "the text ends where a name belongs" : "a name in quotes was expected");
        string(key_);
        h_.key(key_);
        if (nextNonBlank() != ':') fail("':' was expected");
    }

    void literal(const char* rest) {
        for (const char* p = rest; *p; ++p)
            if (get() != *p) fail("true, false or null was misspelt");
    }

    // The rest of a text after its opening quote, unescaped.
    void string(std::string& out) {
        out.clear();
        for (;;) {
            const std::string_view run = in_.plain();
            size_t i = 0;
            while (i < run.size()) {
                const auto b = static_cast<unsigned char>(run[i]);
                if (b == '"' || b == '\\' || b < 0x20) break;
                ++i;
            }
            out.append(run.data(), i);
            in_.skip(i);
            const int c = get();
            if (c == '"') return;
            if (c < 0) fail("the text ends inside a text");
            if (c < 0x20) fail("a control character lies inside a text");
            if (c == '\\') escape(out);
            else out += char(c);
        }
    }
    void escape(std::string& out) {
        const int e = get();
        switch (e) {
        case '"': out += '"'; return;
        case '\\': out += '\\'; return;
        case '/': out += '/'; return;
        case 'b': out += '\b'; return;
        case 'f': out += '\f'; return;
        case 'n': out += '\n'; return;
        case 'r': out += '\r'; return;
        case 't': out += '\t'; return;
        case 'u': break;
        default: fail("a text holds an unknown escape");
        }
        char32_t cp = hex4();
        if (cp >= 0xDC00 && cp <= 0xDFFF) fail("a text holds half of a surrogate pair");
        if (cp >= 0xD800 && cp <= 0xDBFF) {
            if (get() != '\\' || get() != 'u') fail("a text holds half of a surrogate pair");
            const char32_t low = hex4();
            if (low < 0xDC00 || low > 0xDFFF) fail("a text holds half of a surrogate pair");
            cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
        }
        if (cp < 0x80) {
            out += char(cp);
        } else if (cp < 0x800) {
            out += char(0xC0 | (cp >> 6));
            out += char(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            out += char(0xE0 | (cp >> 12));
            out += char(0x80 | ((cp >> 6) & 0x3F));
            out += char(0x80 | (cp & 0x3F));
        } else {
            out += char(0xF0 | (cp >> 18));
            out += char(0x80 | ((cp >> 12) & 0x3F));
            out += char(0x80 | ((cp >> 6) & 0x3F));
            out += char(0x80 | (cp & 0x3F));
        }
    }
    char32_t hex4() {
        char32_t v = 0;
        for (int k = 0; k < 4; ++k) {
            const int c = get();
            v <<= 4;
            if (c >= '0' && c <= '9') v |= char32_t(c - '0');
            else if (c >= 'a' && c <= 'f') v |= char32_t(c - 'a' + 10);
            else if (c >= 'A' && c <= 'F') v |= char32_t(c - 'A' + 10);
            else fail("a \\u escape needs four hexadecimal digits");
        }
        return v;
    }

    // -?(0|[1-9][0-9]*)(.[0-9]+)?([eE][+-]?[0-9]+)?, given as nlohmann gives it: a whole number
    // that fits as unsigned (not negative) or integer (negative), anything else as a double.
    void number(int c) {
        num_.clear();
        const auto digits = [&] {
            if (c < '0' || c > '9') fail("a digit was expected in a number");
            while (c >= '0' && c <= '9') {
                num_ += char(c);
                c = get();
            }
        };
        bool whole = true;
        if (c == '-') {
            num_ += '-';
            c = get();
        }
        if (c == '0') {
            num_ += '0';
            c = get();
        } else {
            digits();
        }
        if (c == '.') {
            whole = false;
            num_ += '.';
            c = get();
            digits();
        }
        if (c == 'e' || c == 'E') {
            whole = false;
            num_ += char(c);
            c = get();
            if (c == '+' || c == '-') {
                num_ += char(c);
                c = get();
            }
            digits();
        }
        pending_ = c;  // the character after the number is read again
        const char* first = num_.data();
        const char* last = first + num_.size();
        if (whole) {
            if (num_[0] == '-') {
                std::int64_t v = 0;
                if (std::from_chars(first, last, v).ec == std::errc()) {
                    h_.number_integer(v);
                    return;
                }
            } else {
                std::uint64_t v = 0;
                if (std::from_chars(first, last, v).ec == std::errc()) {
                    h_.number_unsigned(v);
                    return;
                }
            }
        }
        double d = 0;
        if (std::from_chars(first, last, d).ec != std::errc()) {
            // Out of range (the syntax is checked above): the nearest double, a subnormal, zero
            // or an infinity, read in the C locale whatever the program's own.
            d = QLocale::c().toDouble(QLatin1StringView(first, last - first));
            if (d == 0 && num_[0] == '-') d = -0.0;  // an underflow keeps its sign
        }
        if (!std::isfinite(d)) fail("a number is too large");
        h_.number_float(d, num_);
    }

    Input& in_;
    Handler& h_;
    int pending_ = -2;  // a character read and given back, or -2 for none
    std::string text_, key_, num_;
};

}  // namespace quillet
