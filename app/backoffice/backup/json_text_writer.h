#pragma once

// Writes JSON exactly as nlohmann's dump does (same indentation, separators, escapes and number
// forms), without building the document first: a backup is mostly Base64 that need not sit in
// memory twice.

#include <QByteArray>
#include <QtGlobal>

#include <algorithm>
#include <charconv>
#include <cstring>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace quillet {

class JsonTextWriter {
public:
    // The text is written straight into `out`'s bytes, grown by doubling; finish() sets its size.
    // `indent` 2 gives the backup file's form, -1 the compact one.
    // Whatever `out` held is dropped; its room is kept.
    JsonTextWriter(QByteArray& out, int indent) : out_(&out), indent_(indent) { out_->resize(0); }

    // Once set, the text gathered so far goes to `spill` at each maybeSpill() past a MiB and at
    // flush(), so that the writer holds no more than about a MiB however long the text grows.
    void setSpill(std::function<void(const char*, qint64)> spill) { spill_ = std::move(spill); }
    void maybeSpill() {
        if (spill_ && used_ >= kSpillBytes) flush();
    }
    // Everything written so far to the spill, at once.
    void flush() {
        if (used_ > 0) spill_(base_, used_);
        used_ = 0;  // keeps its room for the next piece
    }
    void finish() {
        if (spill_) {
            flush();
            out_->clear();
        } else {
            out_->resize(used_);
        }
        base_ = nullptr;
        used_ = 0;
        room_ = 0;
    }
    // Continues a text cut out of a larger one: as if `depth` containers were open, each with
    // a member already, the innermost an array when `array`. Every value or key written next
    // therefore starts with its comma, which the one that comes first in the whole text drops.
    void resumeInside(size_t depth, bool array) {
        stack_.assign(depth, Level{false, false});
        if (depth > 0) stack_.back().array = array;
    }
    // The container now open holds members written elsewhere (put in its place in the text).
    void markFilled() { stack_.back().empty = false; }
    // Room for exactly `n` bytes at the end of the text, which the caller fills.
    char* room(qsizetype n) {
        if (used_ + n > room_) grow(n);
        char* p = base_ + used_;
        used_ += n;
        return p;
    }

    void beginObject() { open('{', false); }
    void endObject() { close('}'); }
    void beginArray() { open('[', true); }
    void endArray() { close(']'); }

    void key(std::string_view k) {
        Level& level = stack_.back();
        if (!level.empty) put(',');
        level.empty = false;
        newline(stack_.size());
        quoted(k);
        put(indent_ >= 0 ? std::string_view(": ") : std::string_view(":"));
        afterKey_ = true;
    }
    // What key() writes for `k` as the first or a later member of an object one level below
    // the current one, made once for keys written many times; empty for a key that needs
    // escaping (key() is then the way).
    std::string keyText(std::string_view k, bool first) const;
    // Writes a key made by keyText for the object now open.
    void preparedKey(std::string_view text) {
        stack_.back().empty = false;
        put(text);
        afterKey_ = true;
    }

    void string(std::string_view s) {
        beforeValue();
        quoted(s);
    }
    void quoted(std::string_view s) {
        put('"');
        if (isPlainAscii(s)) put(s);  // most texts: nothing to escape or check
        else escapeText(s);
        put('"');
    }
    // A text that needs no escaping (Base64), written with room() between these two.
    void openPlainString() {
        beforeValue();
        put('"');
    }
    void closePlainString() { put('"'); }
    void integer(qint64 v) {
        beforeValue();
        char buf[32];
        const auto r = std::to_chars(buf, buf + sizeof buf, v);
        put(buf, r.ptr - buf);
    }
    void real(double v);
    void null() {
        beforeValue();
        put(std::string_view("null"));
    }

private:
    struct Level {
        bool array;
        bool empty;
    };

    void open(char c, bool array) {
        beforeValue();
        put(c);
        stack_.push_back({array, true});
    }
    void close(char c) {
        const bool wasEmpty = stack_.back().empty;
        stack_.pop_back();
        if (!wasEmpty) newline(stack_.size());
        put(c);
    }
    void beforeValue() {
        if (afterKey_) {
            afterKey_ = false;
            return;
        }
        if (stack_.empty()) return;
        Level& level = stack_.back();
        if (!level.empty) put(',');
        level.empty = false;
        newline(stack_.size());
    }
    void newline(size_t depth) {
        if (indent_ < 0) return;
        // One append of a ready run: this is called for every key of every row.
        static const std::string blanks = '\n' + std::string(64, ' ');
        const size_t n = 1 + depth * size_t(indent_);
        if (n <= blanks.size()) {
            put(blanks.data(), qsizetype(n));
        } else {
            put('\n');
            std::memset(room(qsizetype(n - 1)), ' ', n - 1);
        }
    }
    // A text with characters to escape, or one that is not UTF-8 (written with replacement
    // characters).
    void escapeText(std::string_view s);
    void escape(std::string_view s);

    static bool isPlainAscii(std::string_view s) {
        for (const char ch : s) {
            const auto c = static_cast<unsigned char>(ch);
            if (c < 0x20 || c >= 0x80 || c == '"' || c == '\\') return false;
        }
        return true;
    }

    static constexpr qsizetype kSpillBytes = 1 << 20;
    void put(char c) { *room(1) = c; }
    void put(const char* p, qsizetype n) { std::memcpy(room(n), p, size_t(n)); }
    void put(std::string_view v) { put(v.data(), qsizetype(v.size())); }
    void grow(qsizetype n) {
        out_->resize(std::max({2 * out_->size(), used_ + n + 4096, out_->capacity()}));
        base_ = out_->data();
        room_ = out_->size();
    }

    QByteArray* out_ = nullptr;
    char* base_ = nullptr;
    qsizetype used_ = 0;
    qsizetype room_ = 0;  // bytes at base_
    std::function<void(const char*, qint64)> spill_;
    int indent_;
    std::vector<Level> stack_;
    bool afterKey_ = false;
};

}  // namespace quillet
