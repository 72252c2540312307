/*
 * Validates UTF-8 in pieces. feed walks the bytes and skips ASCII eight bytes at a time. It keeps
 * in need_ how many continuation bytes are still due and in lo_ and hi_ the range the next one
 * must fall in, so a character cut between two calls is resumed on the next call. A refused byte
 * sets ok_ to false for good. isUtf8 runs one feed and finish over a whole string.
 */
#include "app/backoffice/backup/utf8_check.h"

#include <QtGlobal>

#include <cstring>

namespace quillet {

bool Utf8Check::feed(const unsigned char* p, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) {
        if (need_ == 0) {
            // Runs of ASCII, eight bytes at a time.
            while (i + 8 <= n) {
                quint64 word;
                std::memcpy(&word, p + i, 8);
                // If any of the eight bytes has its high bit set, the loop stops and that word is
                // checked byte by byte below.
                if (word & 0x8080808080808080ull) break;
                i += 8;
            }
            if (i == n) break;
        }
        const unsigned char c = p[i];
        if (need_ == 0) {
            if (c < 0x80) continue;
            // C0, C1 and F5 upwards fall to the final else. After E0, ED, F0 and F4 only the first
            // continuation's range is narrowed. For example, ED A0 is refused because A0 lies
            // above 9F.
            if (c >= 0xC2 && c <= 0xDF) { need_ = 1; lo_ = 0x80; hi_ = 0xBF; }
            else if (c == 0xE0) { need_ = 2; lo_ = 0xA0; hi_ = 0xBF; }
            else if ((c >= 0xE1 && c <= 0xEC) || c == 0xEE || c == 0xEF) { need_ = 2; lo_ = 0x80; hi_ = 0xBF; }
            else if (c == 0xED) { need_ = 2; lo_ = 0x80; hi_ = 0x9F; }
            else if (c == 0xF0) { need_ = 3; lo_ = 0x90; hi_ = 0xBF; }
            else if (c >= 0xF1 && c <= 0xF3) { need_ = 3; lo_ = 0x80; hi_ = 0xBF; }
            else if (c == 0xF4) { need_ = 3; lo_ = 0x80; hi_ = 0x8F; }
            else return ok_ = false;
        } else {
            if (c < lo_ || c > hi_) return ok_ = false;
            // Only the first continuation has a narrowed range; later ones take any 80..BF.
            lo_ = 0x80;
            hi_ = 0xBF;
            --need_;
        }
    }
    return ok_;
}

bool isUtf8(std::string_view s) {
    Utf8Check check;
    return check.feed(reinterpret_cast<const unsigned char*>(s.data()), s.size()) && check.finish();
}

}  // namespace quillet
