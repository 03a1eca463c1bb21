#include "core/questionset/ProfileReader.h"

#include "core/questionset/TextEncoding.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pryx {
namespace {

constexpr qsizetype kChunkBytes = 64 * 1024;
// A NUL among the first bytes marks a binary file (the way text tools decide).
constexpr qsizetype kBinarySniffBytes = kChunkBytes;
// How much of one line is kept; names and values that matter are far shorter.
constexpr qsizetype kLineHeadUnits = 64 * 1024;

template <typename Unit> constexpr bool IsBlank(Unit u)
{
    return u == ' ' || u == '\t' || u == '\n' || u == '\v' || u == '\f' || u == '\r' || u == 0x1A;
}

template <typename Unit> constexpr bool IsLineEnd(Unit u)
{
    return u == '\r' || u == '\n';
}

QString TrimBlanks(const QString &text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && IsBlank(text[start].unicode()))
        ++start;
    while (end > start && IsBlank(text[end - 1].unicode()))
        --end;
    return text.mid(start, end - start);
}

QString DefaultText(const QString &defaultValue)
{
    qsizetype end = defaultValue.size();
    while (end > 0 && defaultValue[end - 1] == u' ')
        --end;
    return defaultValue.left(std::min<qsizetype>(end, kProfileValueLimit));
}

QString DecodeName(const uint8_t *data, qsizetype size)
{
    const QByteArrayView bytes(data, size);
    return IsValidUtf8(bytes) ? QString::fromUtf8(bytes) : DecodeWindows1252(bytes);
}

QString DecodeName(const char16_t *data, qsizetype size)
{
    return QString(reinterpret_cast<const QChar *>(data), size);
}

// A section or key name as asked for; ASCII names (all the game asks for)
// compare without decoding the file's bytes.
class RequestedName {
public:
    explicit RequestedName(const QString &name) : text_(TrimBlanks(name))
    {
        ascii_ = std::all_of(text_.cbegin(), text_.cend(), [](QChar c) { return c.unicode() < 0x80; });
        if (ascii_) {
            for (QChar c : text_)
                lowered_.push_back(static_cast<char>(ToLower(c.unicode())));
        }
    }

    template <typename Unit> bool matches(const Unit *data, qsizetype size) const
    {
        if (!ascii_)
            return QString::compare(DecodeName(data, size), text_, Qt::CaseInsensitive) == 0;
        if (size != qsizetype(lowered_.size()))
            return false;
        for (qsizetype i = 0; i < size; ++i) {
            const auto u = static_cast<uint32_t>(data[i]);
            if (u >= 0x80 || ToLower(u) != static_cast<uint32_t>(lowered_[i]))
                return false;
        }
        return true;
    }

private:
    static uint32_t ToLower(uint32_t u) { return (u >= 'A' && u <= 'Z') ? u + ('a' - 'A') : u; }

    QString text_;
    bool ascii_ = true;
    std::string lowered_;
};

enum class Progress { Continue, Missing, Found };

// What lies beyond the kept head of an overlong line.
struct LineTail {
    bool overflowed = false; // some non-blank unit lies beyond the head
    uint32_t lastNonBlank = 0;
    bool closeBracketBeyond = false;
    bool equalsBeyond = false;
};

// Walks the lines of a file, unit by unit (bytes or UTF-16 code units), until
// the answer for one section and key is settled.
template <typename Unit> class SectionKeyScanner {
public:
    SectionKeyScanner(const RequestedName &section, const RequestedName &key) : section_(section), key_(key) {}

    Progress progress() const { return progress_; }
    const std::vector<Unit> &value() const { return value_; }
    bool valueCut() const { return valueCut_; }

    void feed(const Unit *data, qsizetype size)
    {
        qsizetype i = 0;
        while (i < size && progress_ == Progress::Continue) {
            if (!linePending_ && IsLineEnd(data[i])) {
                ++i;
                continue;
            }
            qsizetype j = i;
            while (j < size && !IsLineEnd(data[j]))
                ++j;
            if (j == size) {
                append(data + i, j - i);
                linePending_ = true;
                return;
            }
            if (!linePending_) {
                evaluateLine(data + i, j - i, LineTail{});
            } else {
                append(data + i, j - i);
                evaluatePending();
            }
            i = j + 1;
        }
    }

    void finish()
    {
        if (progress_ == Progress::Continue && linePending_)
            evaluatePending();
        if (progress_ == Progress::Continue)
            progress_ = Progress::Missing;
    }

private:
    void evaluatePending()
    {
        evaluateLine(pending_.data(), qsizetype(pending_.size()), tail_);
        pending_.clear();
        tail_ = LineTail{};
        linePending_ = false;
    }

    void append(const Unit *data, qsizetype size)
    {
        const qsizetype room = std::max<qsizetype>(0, kLineHeadUnits - qsizetype(pending_.size()));
        const qsizetype kept = std::min(room, size);
        pending_.insert(pending_.end(), data, data + kept);
        for (qsizetype k = kept; k < size; ++k) {
            const Unit u = data[k];
            if (IsBlank(u))
                continue;
            tail_.overflowed = true;
            tail_.lastNonBlank = static_cast<uint32_t>(u);
            tail_.closeBracketBeyond |= (u == ']');
            tail_.equalsBeyond |= (u == '=');
        }
    }

    void enterSection(bool matching)
    {
        if (inMatchedSection_)
            progress_ = Progress::Missing; // only the first matching section counts
        else
            inMatchedSection_ = matching;
    }

    void evaluateLine(const Unit *head, qsizetype size, const LineTail &tail)
    {
        qsizetype s = 0;
        while (s < size && IsBlank(head[s]))
            ++s;
        if (s == size)
            return; // an empty line, or one whose text starts beyond what is kept
        qsizetype e = size;
        if (!tail.overflowed) {
            while (e > s && IsBlank(head[e - 1]))
                --e;
        }

        if (head[s] == '[') {
            if (tail.closeBracketBeyond) {
                enterSection(false); // a name longer than anything asked for
                return;
            }
            qsizetype close = e - 1;
            while (close > s && head[close] != ']')
                --close;
            if (close > s) {
                qsizetype ns = s + 1;
                qsizetype ne = close;
                while (ns < ne && IsBlank(head[ns]))
                    ++ns;
                while (ne > ns && IsBlank(head[ne - 1]))
                    --ne;
                enterSection(section_.matches(head + ns, ne - ns));
                return;
            }
            // "[" without "]": an ordinary line of the current section
        }
        if (!inMatchedSection_)
            return;

        const Unit *eqPos = std::find(head + s, head + e, Unit('='));
        if (eqPos == head + e) {
            if (!tail.overflowed && key_.matches(head + s, e - s))
                progress_ = Progress::Missing; // a key without a value reads as the default
            return;
        }
        const qsizetype eq = eqPos - head;
        qsizetype ke = eq;
        while (ke > s && IsBlank(head[ke - 1]))
            --ke;
        if (!key_.matches(head + s, ke - s))
            return;

        qsizetype v = eq + 1;
        qsizetype ve = e;
        while (v < ve && IsBlank(head[v]))
            ++v;
        if (v < ve && (head[v] == '"' || head[v] == '\'')) {
            const auto quote = static_cast<uint32_t>(head[v]);
            if (tail.overflowed) {
                if (tail.lastNonBlank == quote)
                    ++v; // its partner lies beyond the kept head, past the cut
            } else if (ve - v >= 2 && static_cast<uint32_t>(head[ve - 1]) == quote) {
                ++v;
                --ve;
            }
        }
        // The limit counts bytes: one per byte unit, two per UTF-16 unit.
        constexpr qsizetype limit = sizeof(Unit) == 1 ? kProfileValueLimit : kProfileValueLimit / 2;
        qsizetype length = ve - v;
        if (length > limit || tail.overflowed) {
            length = std::min(length, limit);
            valueCut_ = true;
            if constexpr (sizeof(Unit) == 2) {
                if (length > 0 && QChar::isHighSurrogate(head[v + length - 1]))
                    --length; // never split a surrogate pair
            }
        }
        value_.assign(head + v, head + v + length);
        progress_ = Progress::Found;
    }

    const RequestedName &section_;
    const RequestedName &key_;
    Progress progress_ = Progress::Continue;
    bool inMatchedSection_ = false;
    bool linePending_ = false;
    std::vector<Unit> pending_;
    LineTail tail_;
    std::vector<Unit> value_;
    bool valueCut_ = false;
};

// Read-only access to an ordinary file; FIFOs, devices and folders are refused
// so that a lookup can never block or read without end.
class RegularFile {
public:
    explicit RegularFile(const QString &path)
    {
        const QByteArray name = QFile::encodeName(path);
        if (name.isEmpty() || name.contains('\0'))
            return;
        fd_ = ::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
        if (fd_ < 0)
            return;
        struct stat info {};
        if (::fstat(fd_, &info) != 0 || !S_ISREG(info.st_mode)) {
            ::close(fd_);
            fd_ = -1;
        }
    }
    ~RegularFile()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    RegularFile(const RegularFile &) = delete;
    RegularFile &operator=(const RegularFile &) = delete;

    bool isOpen() const { return fd_ >= 0; }

    // Fills up to `size` bytes; 0 at the end of the file, -1 on a read error.
    qsizetype read(char *buffer, qsizetype size)
    {
        qsizetype total = 0;
        while (total < size) {
            const ssize_t got = ::read(fd_, buffer + total, size_t(size - total));
            if (got < 0) {
                if (errno == EINTR)
                    continue;
                return -1;
            }
            if (got == 0)
                break;
            total += got;
        }
        return total;
    }

private:
    int fd_ = -1;
};

bool IsAscii(const std::vector<uint8_t> &bytes)
{
    return std::all_of(bytes.begin(), bytes.end(), [](uint8_t b) { return b < 0x80; });
}

// Drops a multi-byte sequence that the cut at the byte limit split.
qsizetype WholeUtf8Length(const std::vector<uint8_t> &bytes)
{
    auto size = qsizetype(bytes.size());
    qsizetype k = size - 1;
    while (k >= 0 && (bytes[k] & 0xC0) == 0x80)
        --k;
    if (k < 0)
        return size;
    const uint8_t lead = bytes[k];
    const qsizetype needed = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    return (size - k < needed) ? k : size;
}

QString DecodeUtf8Value(const std::vector<uint8_t> &bytes, bool cut)
{
    const qsizetype length = cut ? WholeUtf8Length(bytes) : qsizetype(bytes.size());
    return QString::fromUtf8(reinterpret_cast<const char *>(bytes.data()), length);
}

std::optional<QString> LookupSingleByte(RegularFile &file, std::unique_ptr<char[]> &buffer, qsizetype got,
                                        bool utf8Marked, const RequestedName &section, const RequestedName &key)
{
    const qsizetype offset = utf8Marked ? 3 : 0;
    const auto *bytes = reinterpret_cast<const uint8_t *>(buffer.get());
    if (std::memchr(bytes + offset, 0, size_t(std::min(got, kBinarySniffBytes) - offset)) != nullptr)
        return std::nullopt;

    Utf8Validator validator;
    SectionKeyScanner<uint8_t> scanner(section, key);
    validator.feed(bytes + offset, got - offset);
    scanner.feed(bytes + offset, got - offset);
    while (scanner.progress() == Progress::Continue) {
        got = file.read(buffer.get(), kChunkBytes);
        if (got < 0)
            return std::nullopt;
        if (got == 0) {
            scanner.finish();
            break;
        }
        validator.feed(bytes, got);
        scanner.feed(bytes, got);
    }
    if (scanner.progress() != Progress::Found)
        return std::nullopt;

    const std::vector<uint8_t> &value = scanner.value();
    if (IsAscii(value))
        return QString::fromLatin1(reinterpret_cast<const char *>(value.data()), qsizetype(value.size()));
    if (utf8Marked)
        return DecodeUtf8Value(value, scanner.valueCut());
    // An unmarked file is UTF-8 only when all of it is; read on to settle that.
    while (validator.stillValid()) {
        got = file.read(buffer.get(), kChunkBytes);
        if (got < 0)
            return std::nullopt;
        if (got == 0)
            break;
        validator.feed(bytes, got);
    }
    if (validator.completeAndValid())
        return DecodeUtf8Value(value, scanner.valueCut());
    return DecodeWindows1252(QByteArrayView(value.data(), qsizetype(value.size())));
}

std::optional<QString> LookupUtf16(RegularFile &file, std::unique_ptr<char[]> &buffer, qsizetype got, bool bigEndian,
                                   const RequestedName &section, const RequestedName &key)
{
    std::vector<char16_t> units;
    int carry = -1; // an odd byte left over from the previous chunk
    auto toUnits = [&](const char *data, qsizetype size) {
        units.clear();
        qsizetype i = 0;
        auto unitOf = [bigEndian](uint8_t first, uint8_t second) {
            return bigEndian ? char16_t((first << 8) | second) : char16_t((second << 8) | first);
        };
        if (carry >= 0 && size > 0) {
            units.push_back(unitOf(uint8_t(carry), uint8_t(data[0])));
            carry = -1;
            i = 1;
        }
        for (; i + 1 < size; i += 2)
            units.push_back(unitOf(uint8_t(data[i]), uint8_t(data[i + 1])));
        if (i < size)
            carry = uint8_t(data[i]);
    };

    toUnits(buffer.get() + 2, got - 2);
    if (std::find(units.begin(), units.end(), u'\0') != units.end())
        return std::nullopt;
    SectionKeyScanner<char16_t> scanner(section, key);
    scanner.feed(units.data(), qsizetype(units.size()));
    while (scanner.progress() == Progress::Continue) {
        got = file.read(buffer.get(), kChunkBytes);
        if (got < 0)
            return std::nullopt;
        if (got == 0) {
            scanner.finish();
            break;
        }
        toUnits(buffer.get(), got);
        scanner.feed(units.data(), qsizetype(units.size()));
    }
    if (scanner.progress() != Progress::Found)
        return std::nullopt;
    const std::vector<char16_t> &value = scanner.value();
    return QString(reinterpret_cast<const QChar *>(value.data()), qsizetype(value.size()));
}

std::optional<QString> LookupInFile(const QString &sectionName, const QString &keyName, const QString &path)
{
    RegularFile file(path);
    if (!file.isOpen())
        return std::nullopt;
    auto buffer = std::make_unique_for_overwrite<char[]>(size_t(kChunkBytes));
    const qsizetype got = file.read(buffer.get(), kChunkBytes);
    if (got <= 0)
        return std::nullopt;

    const RequestedName section(sectionName);
    const RequestedName key(keyName);
    const auto *b = reinterpret_cast<const uint8_t *>(buffer.get());
    if (got >= 2 && ((b[0] == 0xFF && b[1] == 0xFE) || (b[0] == 0xFE && b[1] == 0xFF)))
        return LookupUtf16(file, buffer, got, b[0] == 0xFE, section, key);
    const bool utf8Marked = got >= 3 && b[0] == 0xEF && b[1] == 0xBB && b[2] == 0xBF;
    return LookupSingleByte(file, buffer, got, utf8Marked, section, key);
}

} // namespace

QString ProfileLookup(const QString &section, const QString &key, const QString &defaultValue, const QString &path)
{
    if (std::optional<QString> value = LookupInFile(section, key, path))
        return *value;
    return DefaultText(defaultValue);
}

QString ReadProfileValue(const QString &section, const QString &key, const QString &defaultValue, const QString &path)
{
    QString value = ProfileLookup(section, key, defaultValue, path);
    return value.isEmpty() ? defaultValue : value;
}

} // namespace pryx
