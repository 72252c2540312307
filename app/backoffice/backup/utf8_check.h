#pragma once

// Strict UTF-8 as Unicode defines it: no overlong forms, no surrogates (U+D800..U+DFFF, which
// CESU-8 writes out in three bytes), nothing past U+10FFFF.

#include <cstddef>
#include <string_view>

namespace quillet {

// Checks a text fed in pieces of any size: a character may be cut between two pieces.
class Utf8Check {
public:
    // False from the first fault on.
    bool feed(const unsigned char* p, std::size_t n);
    // Whether everything fed was UTF-8 and no character was left cut off.
    bool finish() const { return ok_ && need_ == 0; }

private:
    int need_ = 0;
    unsigned char lo_ = 0x80, hi_ = 0xBF;
    bool ok_ = true;
};

bool isUtf8(std::string_view s);

}  // namespace quillet
