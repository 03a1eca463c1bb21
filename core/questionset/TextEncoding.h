#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include <cstdint>

namespace pryx {

// Windows-1252, the single-byte code page the question files have always used.
// Bytes 0x81, 0x8D, 0x8F, 0x90 and 0x9D have no letter there; they map to the
// control characters of the same number, so every byte round-trips.
QString DecodeWindows1252(QByteArrayView bytes);
// False (and `out` unspecified) when some character has no Windows-1252 byte.
bool EncodeWindows1252(QStringView text, QByteArray &out);

// Incremental UTF-8 check (no overlongs, no surrogates, nothing above U+10FFFF).
class Utf8Validator {
public:
    void feed(const uint8_t *data, qsizetype size);
    // True while everything fed so far can still be the start of valid UTF-8.
    bool stillValid() const { return valid_; }
    // True when everything fed so far is complete, valid UTF-8.
    bool completeAndValid() const { return valid_ && pending_ == 0; }

private:
    bool valid_ = true;
    int pending_ = 0;           // continuation bytes still expected
    uint8_t lowerBound_ = 0x80; // bounds of the next continuation byte
    uint8_t upperBound_ = 0xBF;
};

bool IsValidUtf8(QByteArrayView bytes);

} // namespace pryx
