#pragma once

#include <QString>

namespace pryx {

// Longest value a lookup returns, in bytes of the file's encoding (the
// 2000-byte receiving buffer of the original reader less its terminating zero).
inline constexpr int kProfileValueLimit = 1999;

// One value of a private-profile file (a question set): the value of `key` in
// the first section named `section`, or `defaultValue` (without its trailing
// spaces) when the file, the section or the key is missing. An existing key
// with an empty value gives empty text. Rules:
//  - lines end at any run of CR and LF and are trimmed of blanks (tab, LF, VT,
//    FF, CR, 0x1A, space);
//  - "[name]" starts a section; the name runs to the last "]" of the line;
//    a line with "[" but no "]" is an ordinary line of the current section;
//  - a key line splits at its first "="; a line without "=" is a key with no
//    value, which reads as the default;
//  - names match trimmed and without regard to letter case; the first
//    matching section and within it the first matching key win;
//  - one pair of equal quotation marks (" or ') around the whole value is
//    removed; the value is cut to 1999 bytes, never inside a character.
// Encoding: UTF-16 when the file starts with its byte-order mark, UTF-8 when it
// starts with the UTF-8 mark or all of its bytes are valid UTF-8, otherwise
// Windows-1252. A file that is missing, not an ordinary file, unreadable or
// binary (a NUL among its first 64 KiB) reads as if every key were missing.
// The file is streamed once, at most up to the answer (plus, for a value with
// non-ASCII bytes in an unmarked file, the rest of the file to settle the
// encoding); memory stays bounded whatever the file holds.
QString ProfileLookup(const QString &section, const QString &key, const QString &defaultValue, const QString &path);

// The editor's form: like ProfileLookup, but an empty result gives `defaultValue`,
// so an empty value and a missing key read the same.
QString ReadProfileValue(const QString &section, const QString &key, const QString &defaultValue, const QString &path);

} // namespace pryx
