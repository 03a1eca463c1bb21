#pragma once

#include "core/questionset/SafeFile.h"

#include <QByteArray>
#include <QString>

#include <optional>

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
// starts with the UTF-8 mark, otherwise UTF-8 when the bytes read up to the
// answer are valid UTF-8, else Windows-1252. The file is read in blocks of
// 64 KiB, so for every file up to that size (every real set) the choice rests
// on the whole file; in a bigger one it rests on the blocks up to the one
// holding the answer (and on the next, if a character runs across into it).
// A file that is missing, not an ordinary file, unreadable, binary (a NUL
// among its first 64 KiB) or larger than kMaxSetFileBytes reads as if every
// key were missing; the file is read at most up to the answer, and never
// beyond kMaxSetFileBytes, so memory and time stay bounded whatever it holds.
QString ProfileLookup(const QString &section, const QString &key, const QString &defaultValue, const QString &path);

// The same lookup for the file `name` (the file system's bytes) in the open
// folder `folderFd`, which spares a scan of many files the walk along the path.
QString ProfileLookupAt(int folderFd, const QByteArray &name, const QString &section, const QString &key,
                        const QString &defaultValue);

// The editor's form: like ProfileLookup, but an empty result gives `defaultValue`,
// so an empty value and a missing key read the same.
QString ReadProfileValue(const QString &section, const QString &key, const QString &defaultValue, const QString &path);

// A set file read once, whole: every lookup answers from the same bytes,
// exactly as ProfileLookup would from a file that holds them, so a file that
// is replaced meanwhile never mixes two versions.
class ProfileSnapshot {
public:
    // No file: every key is missing.
    ProfileSnapshot() = default;
    explicit ProfileSnapshot(QByteArray bytes) : bytes_(std::move(bytes)) {}

    // Reads the ordinary file at `path` (without blocking, at most
    // kMaxSetFileBytes); a file changed in place while it was read is read
    // again. On failure the snapshot is empty and error() says why.
    static ProfileSnapshot Read(const QString &path);

    const FileError &error() const { return error_; }
    const QByteArray &bytes() const { return bytes_; }

    // The value of `key` in `section`, or nothing when it is missing.
    std::optional<QString> find(const QString &section, const QString &key) const;
    // ProfileLookup on these bytes.
    QString lookup(const QString &section, const QString &key, const QString &defaultValue) const;
    // ReadProfileValue on these bytes.
    QString readValue(const QString &section, const QString &key, const QString &defaultValue) const;

private:
    QByteArray bytes_;
    FileError error_;
};

} // namespace pryx
