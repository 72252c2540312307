/*
 * Feeds the JSON reader the bytes of a payload file read in blocks of one MiB, each block checked
 * as UTF-8 when it arrives, and decodes an image's Base64 value straight into its file instead of
 * handing it to the reader. When image_ is set, the next slowGet first decodes the value that
 * follows, writes it through IncomingMedia, and then serves the three characters :"" so that the
 * reader sees an empty text in its place. before_ counts the bytes of blocks already used up.
 */
#include "app/backoffice/backup/payload_input.h"

#include "app/backoffice/backup/incoming_media.h"

#include <QtGlobal>

#include <array>
#include <stdexcept>

namespace quillet {

PayloadInput::PayloadInput(const QString& path) : file_(path), buffer_(size_t(1) << 20) {
    if (!file_.open(QIODevice::ReadOnly))
        throw std::runtime_error(QStringLiteral("Could not open %1: %2").arg(path, file_.errorString()).toStdString());
}

int PayloadInput::slowGet() {
    // A pending image is decoded first, since its Base64 value is the next thing in the file.
    if (image_) decodeImage();
    // Injected bytes come before the file's, so the substitute text appears right where the image
    // stood.
    if (injected_ < inject_.size()) return static_cast<unsigned char>(inject_[injected_++]);
    if (pos_ == len_ && !fill()) return -1;
    limit_ = len_;
    return static_cast<unsigned char>(buffer_[pos_++]);
}

bool PayloadInput::fill() {
    if (atEnd_) return false;
    const qint64 n = file_.read(buffer_.data(), qint64(buffer_.size()));
    if (n < 0)
        throw std::runtime_error(QStringLiteral("Could not read %1: %2").arg(file_.fileName(), file_.errorString()).toStdString());
    // The finished block's length is added before len_ is replaced; on the first fill it is zero.
    before_ += qint64(len_);
    pos_ = 0;
    len_ = size_t(n);
    if (n == 0) {
        atEnd_ = true;
        // atEnd_ makes this final check run once, however often fill is called afterwards.
        if (!utf8_.finish()) throw std::runtime_error("The backup is not valid UTF-8 text");
        return false;
    }
    if (!utf8_.feed(reinterpret_cast<const unsigned char*>(buffer_.data()), len_))
        throw std::runtime_error("The backup is not valid UTF-8 text");
    return true;
}

int PayloadInput::skipBlanks() {
    int c = rawGet();
    while (c == ' ' || c == '\t' || c == '\n' || c == '\r') c = rawGet();
    return c;
}

void PayloadInput::notBase64() const {
    throw std::runtime_error(QStringLiteral("The image %1 is not valid Base64").arg(imageName_).toStdString());
}

void PayloadInput::decodeImage() {
    IncomingMedia& media = *image_;
    image_ = nullptr;
    // The image's key has been read; a colon and an opening quote must follow, with blanks allowed
    // before each.
    if (skipBlanks() != ':') notBase64();
    if (skipBlanks() != '"')
        throw std::runtime_error(QStringLiteral("The image for %1 is not Base64 text").arg(imageName_).toStdString());
    // Built once: each character of the Base64 alphabet maps to its value 0 to 63, every other
    // byte to -1.
    static const std::array<signed char, 256> digit = [] {
        std::array<signed char, 256> t{};
        t.fill(-1);
        const char* alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
        for (int i = 0; i < 64; ++i) t[static_cast<unsigned char>(alphabet[i])] = static_cast<signed char>(i);
        return t;
    }();
    std::string out;
    // Decoded bytes leave in pieces once they reach kOutPiece, so the image is never held whole;
    // the extra 3 is room for the group that crosses that size.
    out.reserve(kOutPiece + 3);
    quint32 acc = 0;
    int have = 0, pads = 0;
    // Each digit adds six bits; four digits make 24 bits, given out as three bytes, high byte
    // first.
    const auto take = [&](quint32 d) {
        acc = (acc << 6) | d;
        if (++have < 4) return;
        out.push_back(char(acc >> 16));
        out.push_back(char(acc >> 8));
        out.push_back(char(acc));
        acc = 0;
        have = 0;
    };
    for (;;) {
        if (pos_ == len_ && !fill()) notBase64();  // the text never ends
        const char* p = buffer_.data() + pos_;
        const char* end = buffer_.data() + len_;
        // The common run: digits only.
        while (p != end && pads == 0) {
            const int d = digit[static_cast<unsigned char>(*p)];
            if (d < 0) break;
            take(quint32(d));
            if (out.size() >= kOutPiece) {
                media.write(out.data(), qint64(out.size()));
                out.clear();
            }
            ++p;
        }
        pos_ = size_t(p - buffer_.data());
        // The block ran out inside the text: the loop refills, so one text may span many blocks.
        if (p == end) continue;
        const char c = *p;
        ++pos_;
        if (c == '"') break;
        if (c == '=' && pads < 2) {
            ++pads;
            continue;
        }
        // The escaped slash stands for '/', whose Base64 value is 63; any other escape fails.
        if (c == '\\' && pads == 0 && rawGet() == '/') {  // JSON may escape the slash
            take(63u);
            continue;
        }
        notBase64();
    }
    // The last group: two or three digits give one or two bytes; padding, when present,
    // fills the group to four.
    if (have == 1 || (pads > 0 && (have == 0 || have + pads != 4))) notBase64();
    // Two digits hold 12 bits: the top 8 are the byte, and the low 4 are dropped.
    if (have == 2) out.push_back(char(acc >> 4));
    if (have == 3) {
        // Three digits hold 18 bits: the top 16 are two bytes, and the low 2 are dropped.
        out.push_back(char(acc >> 10));
        out.push_back(char(acc >> 2));
    }
    media.write(out.data(), qint64(out.size()));
    media.close();
    // What the reader sees in place of the text.
    inject_ = ":\"\"";
    injected_ = 0;
}

}  // namespace quillet
