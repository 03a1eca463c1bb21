/*
 * Converts between Windows-1252 bytes and UTF-16 text, and checks byte streams for well-formed
 * UTF-8. Decoding and encoding share one table for 0x80..0x9F, the range where the page departs
 * from Latin-1, so each direction undoes the other. The validator keeps its state between calls to
 * feed, so a character may be split across two blocks; a sequence cut off at the end shows up in
 * completeAndValid, not in stillValid.
 */
#include "core/questionset/TextEncoding.h"

#include <array>
#include <cstring>

namespace pryx {
namespace {

// Code points of bytes 0x80..0x9F; the rest of the page equals Latin-1.
constexpr std::array<char16_t, 32> kHighControls = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                                    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                                    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                                    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Outside the table's range the byte equals the code point. Otherwise the index found gives the
// byte: U+201C sits at index 19, so it becomes 0x93. U+0080 is in neither place and fails.
bool EncodeOne(char16_t c, char &byte)
{
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
        byte = static_cast<char>(c);
        return true;
    }
    for (std::size_t i = 0; i < kHighControls.size(); ++i) {
        if (kHighControls[i] == c) {
            byte = static_cast<char>(0x80 + i);
            return true;
        }
    }
    return false;
}

} // namespace

QString DecodeWindows1252(QByteArrayView bytes)
{
    QString text(bytes.size(), Qt::Uninitialized);
    QChar *out = text.data();
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto b = static_cast<uint8_t>(bytes[i]);
        out[i] = (b >= 0x80 && b < 0xA0) ? QChar(kHighControls[b - 0x80]) : QChar(b);
    }
    return text;
}

// Works on single UTF-16 units, so a character stored as a surrogate pair fails at its first half.
bool EncodeWindows1252(QStringView text, QByteArray &out)
{
    out.resize(text.size());
    char *dst = out.data();
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (!EncodeOne(text[i].unicode(), dst[i]))
            return false;
    }
    return true;
}

void Utf8Validator::feed(const uint8_t *data, qsizetype size)
{
    qsizetype i = 0;
    while (i < size && valid_) {
        // The fast skip is allowed only between characters; inside one, an ASCII byte is an error
        // that must reach the bounds check below.
        if (pending_ == 0) {
            // Runs of ASCII, the bulk of every set, eight bytes at a time.
            while (i + 8 <= size) {
                uint64_t word = 0;
                std::memcpy(&word, data + i, sizeof word);
                if (word & 0x8080808080808080ULL)
                    break;
                i += 8;
            }
            if (i == size)
                return;
        }
        const uint8_t b = data[i++];
        if (pending_ > 0) {
            if (b < lowerBound_ || b > upperBound_) {
                valid_ = false;
                return;
            }
            // The narrowed bounds apply to the first continuation byte alone; later ones take the
            // full range again.
            lowerBound_ = 0x80;
            upperBound_ = 0xBF;
            --pending_;
            continue;
        }
        if (b < 0x80)
            continue;
        // 0xC0 and 0xC1 fall through to the invalid case, since they could only start overlong
        // forms.
        if (b >= 0xC2 && b <= 0xDF) {
            pending_ = 1;
        } else if (b >= 0xE0 && b <= 0xEF) {
            pending_ = 2;
            if (b == 0xE0)
                lowerBound_ = 0xA0; // no overlong forms
            else if (b == 0xED)
                upperBound_ = 0x9F; // no surrogates
        } else if (b >= 0xF0 && b <= 0xF4) {
            pending_ = 3;
            if (b == 0xF0)
                lowerBound_ = 0x90;
            else if (b == 0xF4)
                upperBound_ = 0x8F; // nothing above U+10FFFF
        } else {
            valid_ = false;
        }
    }
}

bool IsValidUtf8(QByteArrayView bytes)
{
    Utf8Validator validator;
    validator.feed(reinterpret_cast<const uint8_t *>(bytes.data()), bytes.size());
    return validator.completeAndValid();
}

} // namespace pryx
