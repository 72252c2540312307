/*
 * Holds the parts of JsonTextWriter kept out of line: key texts prepared once, doubles in
 * nlohmann's shortest form, and the escaping of texts that hold quotes, backslashes, control bytes
 * or non-ASCII bytes. A text that fails the UTF-8 check goes through QString first, so its invalid
 * sequences reach the escaper as replacement characters.
 */
#include "app/backoffice/backup/json_text_writer.h"

#include "app/backoffice/backup/utf8_check.h"

#include <QString>

#include <nlohmann/json.hpp>

#include <cmath>

namespace quillet {

std::string JsonTextWriter::keyText(std::string_view k, bool first) const {
    // An empty result sends the caller to key(), which escapes.
    if (!isPlainAscii(k)) return {};
    std::string t = first ? "" : ",";
    // The key sits one level below the open stack: with two containers open and indent 2, it gets
    // a newline and six blanks.
    if (indent_ >= 0) t += '\n' + std::string((stack_.size() + 1) * size_t(indent_), ' ');
    t += '"';
    t += k;
    t += indent_ >= 0 ? "\": " : "\":";
    return t;
}

void JsonTextWriter::real(double v) {
    beforeValue();
    // Infinities and NaN become null, as nlohmann's dump writes them.
    if (!std::isfinite(v)) {
        put(std::string_view("null"));
        return;
    }
    // nlohmann's own shortest form that reads back as the same double ("0.09", "115.0").
    char buf[64];
    char* end = nlohmann::detail::to_chars(buf, buf + sizeof buf, v);
    put(buf, end - buf);
}

void JsonTextWriter::escapeText(std::string_view s) {
    if (isUtf8(s)) {
        escape(s);
        return;
    }
    const QByteArray fixed = QString::fromUtf8(s.data(), qsizetype(s.size())).toUtf8();
    escape(std::string_view(fixed.constData(), size_t(fixed.size())));
}

void JsonTextWriter::escape(std::string_view s) {
    static const char hex[] = "0123456789abcdef";
    size_t run = 0;  // start of the bytes not yet copied
    for (size_t i = 0; i < s.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        // Bytes from 0x80 up pass untouched, so valid UTF-8 is copied as it is.
        if (c >= 0x20 && c != '"' && c != '\\') continue;
        put(s.data() + run, qsizetype(i - run));
        run = i + 1;
        switch (c) {
        case '"': put(std::string_view("\\\"")); break;
        case '\\': put(std::string_view("\\\\")); break;
        case '\b': put(std::string_view("\\b")); break;
        case '\f': put(std::string_view("\\f")); break;
        case '\n': put(std::string_view("\\n")); break;
        case '\r': put(std::string_view("\\r")); break;
        case '\t': put(std::string_view("\\t")); break;
        default: {
            const char u[6] = {'\\', 'u', '0', '0', hex[c >> 4], hex[c & 15]};
            put(u, 6);
        }
        }
    }
    put(s.data() + run, qsizetype(s.size() - run));
}

}  // namespace quillet
