#pragma once

#include "app/backoffice/backup/utf8_check.h"

#include <QFile>
#include <QString>

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace quillet {

class IncomingMedia;

// The file's bytes for the JSON reader (json_events.h), read in large pieces and checked as
// strict UTF-8 on the way. An image's Base64 text does not pass through the reader: once told
// the key of an image, the input decodes the text that follows straight into the image's file
// and gives the reader an empty text in its place, so that no image is ever held whole.
class PayloadInput {
public:
    explicit PayloadInput(const QString& path);

    // The next character, or -1 at the end: in the plain case one comparison. `limit_` is 0
    // while an image is to be diverted or characters injected, which sends each call the slow
    // way.
    int get() {
        if (pos_ < limit_) return static_cast<unsigned char>(buffer_[pos_++]);
        return slowGet();
    }
    // The bytes that get() would give one by one in the plain case, to be taken at once.
    std::string_view plain() const { return {buffer_.data() + pos_, limit_ > pos_ ? limit_ - pos_ : 0}; }
    void skip(size_t n) { pos_ += n; }
    qint64 offset() const { return before_ + qint64(pos_); }
    // The value after the key just read is the Base64 text of the image that `media` has open.
    void divertImage(IncomingMedia& media, const QString& name) {
        image_ = &media;
        imageName_ = name;
        limit_ = 0;
    }

private:
    int slowGet();
    bool fill();
    int rawGet() {
        if (pos_ == len_ && !fill()) return -1;
        return static_cast<unsigned char>(buffer_[pos_++]);
    }
    int skipBlanks();
    [[noreturn]] void notBase64() const;
    void decodeImage();

    static constexpr size_t kOutPiece = 256 * 1024;
    QFile file_;
    std::vector<char> buffer_;
    size_t pos_ = 0, len_ = 0;
    qint64 before_ = 0;  // bytes of the file before the buffer's
    bool atEnd_ = false;
    Utf8Check utf8_;
    std::string inject_;
    size_t injected_ = 0;
    IncomingMedia* image_ = nullptr;
    QString imageName_;
    size_t limit_ = 0;  // get() reads plainly up to here
};

}  // namespace quillet
