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

#include <sys/stat.h>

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
        // The limit counts bytes in a byte-wide file and characters (code
        // units) in a UTF-16 one, so a UTF-16 file keeps as long a text as
        // a Windows-1252 one.
        constexpr qsizetype limit = kProfileValueLimit;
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

// One block of the file as the lookup reads it. Every block but the last is
// kChunkBytes long; `last` is set when a short block shows the end was reached.
struct Block {
    const uint8_t *data = nullptr;
    qsizetype size = 0; // 0: the end of the file
    bool last = false;
};

// The blocks of an open file; never more than kMaxSetFileBytes in all, even
// when the file grows while it is read.
class FileBlocks {
public:
    explicit FileBlocks(RegularFileReader &file) : file_(file), buffer_(ThreadBuffer()) {}

    // False on a read error or when the file has outgrown any set.
    bool next(Block &block)
    {
        const qsizetype got = file_.read(buffer_.get(), kChunkBytes);
        if (got < 0)
            return false;
        total_ += got;
        if (total_ > kMaxSetFileBytes)
            return false;
        block = {reinterpret_cast<const uint8_t *>(buffer_.get()), got, got < kChunkBytes};
        return true;
    }

private:
    // One block buffer per thread, kept: a scan of many files allocates none.
    static std::unique_ptr<char[]> &ThreadBuffer()
    {
        thread_local std::unique_ptr<char[]> buffer = std::make_unique_for_overwrite<char[]>(size_t(kChunkBytes));
        return buffer;
    }

    RegularFileReader &file_;
    std::unique_ptr<char[]> &buffer_;
    qint64 total_ = 0;
};

// The same blocks cut from bytes in memory, so that a snapshot answers
// exactly as the file would.
class MemoryBlocks {
public:
    explicit MemoryBlocks(QByteArrayView bytes) : bytes_(bytes) {}

    bool next(Block &block)
    {
        const qsizetype size = std::min(kChunkBytes, bytes_.size() - position_);
        block = {reinterpret_cast<const uint8_t *>(bytes_.data()) + position_, size, size < kChunkBytes};
        position_ += size;
        return true;
    }

private:
    QByteArrayView bytes_;
    qsizetype position_ = 0;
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

template <typename Blocks>
std::optional<QString> LookupSingleByte(Blocks &blocks, Block block, bool utf8Marked, const RequestedName &section,
                                        const RequestedName &key)
{
    const qsizetype offset = utf8Marked ? 3 : 0;
    if (std::memchr(block.data + offset, 0, size_t(std::min(block.size, kBinarySniffBytes) - offset)) != nullptr)
        return std::nullopt;

    // Blocks are checked for UTF-8 only once the next one is needed, so the
    // usual lookup in a small file with a plain ASCII value checks nothing.
    Utf8Validator validator;
    SectionKeyScanner<uint8_t> scanner(section, key);
    Block unchecked{block.data + offset, block.size - offset, block.last};
    auto nextBlock = [&] {
        validator.feed(unchecked.data, unchecked.size);
        if (!blocks.next(block))
            return false;
        unchecked = block;
        return true;
    };
    scanner.feed(block.data + offset, block.size - offset);
    while (scanner.progress() == Progress::Continue) {
        if (!nextBlock())
            return std::nullopt;
        if (block.size == 0) {
            scanner.finish();
            break;
        }
        scanner.feed(block.data, block.size);
    }
    if (scanner.progress() != Progress::Found)
        return std::nullopt;

    const std::vector<uint8_t> &value = scanner.value();
    if (IsAscii(value))
        return QString::fromLatin1(reinterpret_cast<const char *>(value.data()), qsizetype(value.size()));
    if (utf8Marked)
        return DecodeUtf8Value(value, scanner.valueCut());
    // An unmarked file is UTF-8 when the bytes read so far are; a character
    // that runs on past them is read to its end first.
    validator.feed(unchecked.data, unchecked.size);
    bool atEnd = block.size == 0 || block.last;
    while (validator.stillValid() && !validator.completeAndValid() && !atEnd) {
        if (!blocks.next(block))
            return std::nullopt;
        atEnd = block.size == 0 || block.last;
        validator.feed(block.data, block.size);
    }
    if (validator.completeAndValid())
        return DecodeUtf8Value(value, scanner.valueCut());
    return DecodeWindows1252(QByteArrayView(value.data(), qsizetype(value.size())));
}

template <typename Blocks>
std::optional<QString> LookupUtf16(Blocks &blocks, Block block, bool bigEndian, const RequestedName &section,
                                   const RequestedName &key)
{
    std::vector<char16_t> units;
    int carry = -1; // an odd byte left over from the previous block
    auto toUnits = [&](const uint8_t *data, qsizetype size) {
        units.clear();
        qsizetype i = 0;
        auto unitOf = [bigEndian](uint8_t first, uint8_t second) {
            return bigEndian ? char16_t((first << 8) | second) : char16_t((second << 8) | first);
        };
        if (carry >= 0 && size > 0) {
            units.push_back(unitOf(uint8_t(carry), data[0]));
            carry = -1;
            i = 1;
        }
        for (; i + 1 < size; i += 2)
            units.push_back(unitOf(data[i], data[i + 1]));
        if (i < size)
            carry = data[i];
    };

    toUnits(block.data + 2, block.size - 2);
    if (std::find(units.begin(), units.end(), u'\0') != units.end())
        return std::nullopt;
    SectionKeyScanner<char16_t> scanner(section, key);
    scanner.feed(units.data(), qsizetype(units.size()));
    while (scanner.progress() == Progress::Continue) {
        if (!blocks.next(block))
            return std::nullopt;
        if (block.size == 0) {
            scanner.finish();
            break;
        }
        toUnits(block.data, block.size);
        scanner.feed(units.data(), qsizetype(units.size()));
    }
    if (scanner.progress() != Progress::Found)
        return std::nullopt;
    const std::vector<char16_t> &value = scanner.value();
    return QString(reinterpret_cast<const QChar *>(value.data()), qsizetype(value.size()));
}

template <typename Blocks>
std::optional<QString> LookupIn(Blocks &blocks, const QString &sectionName, const QString &keyName)
{
    Block first;
    if (!blocks.next(first) || first.size == 0)
        return std::nullopt;

    const RequestedName section(sectionName);
    const RequestedName key(keyName);
    const uint8_t *b = first.data;
    if (first.size >= 2 && ((b[0] == 0xFF && b[1] == 0xFE) || (b[0] == 0xFE && b[1] == 0xFF)))
        return LookupUtf16(blocks, first, b[0] == 0xFE, section, key);
    const bool utf8Marked = first.size >= 3 && b[0] == 0xEF && b[1] == 0xBB && b[2] == 0xBF;
    return LookupSingleByte(blocks, first, utf8Marked, section, key);
}

std::optional<QString> LookupInFile(RegularFileReader &file, const QString &section, const QString &key)
{
    if (!file.isOpen() || file.size() > kMaxSetFileBytes)
        return std::nullopt; // a file that size is no set, and is not read at all
    FileBlocks blocks(file);
    return LookupIn(blocks, section, key);
}

bool SameState(const struct stat &a, const struct stat &b)
{
    return a.st_size == b.st_size && a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec &&
           a.st_ctim.tv_sec == b.st_ctim.tv_sec && a.st_ctim.tv_nsec == b.st_ctim.tv_nsec;
}

} // namespace

QString ProfileLookup(const QString &section, const QString &key, const QString &defaultValue, const QString &path)
{
    RegularFileReader file(path);
    if (std::optional<QString> value = LookupInFile(file, section, key))
        return *value;
    return DefaultText(defaultValue);
}

QString ProfileLookupAt(int folderFd, const QByteArray &name, const QString &section, const QString &key,
                        const QString &defaultValue)
{
    RegularFileReader file(folderFd, name);
    if (std::optional<QString> value = LookupInFile(file, section, key))
        return *value;
    return DefaultText(defaultValue);
}

QString ReadProfileValue(const QString &section, const QString &key, const QString &defaultValue, const QString &path)
{
    QString value = ProfileLookup(section, key, defaultValue, path);
    return value.isEmpty() ? defaultValue : value;
}

ProfileSnapshot ProfileSnapshot::Read(const QString &path)
{
    ProfileSnapshot snapshot;
    // A file rewritten in place while it is read is read again; one replaced
    // by a rename is not, as the open file stays the old one.
    constexpr int kAttempts = 4;
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        RegularFileReader file(path);
        if (!file.isOpen()) {
            snapshot.error_ = file.error();
            return snapshot;
        }
        if (file.size() > kMaxSetFileBytes) {
            snapshot.error_ = ErrorFromNumber(EFBIG);
            return snapshot;
        }
        QByteArray bytes(qsizetype(file.size()) + 1, Qt::Uninitialized);
        qsizetype got = 0;
        for (;;) {
            const qsizetype n = file.read(bytes.data() + got, bytes.size() - got);
            if (n < 0) {
                snapshot.error_ = file.error();
                return snapshot;
            }
            got += n;
            if (got < bytes.size())
                break;
            if (bytes.size() > kMaxSetFileBytes) { // it grew beyond any set
                snapshot.error_ = ErrorFromNumber(EFBIG);
                return snapshot;
            }
            bytes.resize(std::min<qsizetype>(bytes.size() * 2, kMaxSetFileBytes + 1));
        }
        bytes.resize(got);
        snapshot.bytes_ = bytes;
        struct stat now {};
        if (file.statNow(now) && SameState(now, file.info()))
            break;
    }
    return snapshot;
}

std::optional<QString> ProfileSnapshot::find(const QString &section, const QString &key) const
{
    MemoryBlocks blocks(bytes_);
    return LookupIn(blocks, section, key);
}

QString ProfileSnapshot::lookup(const QString &section, const QString &key, const QString &defaultValue) const
{
    if (std::optional<QString> value = find(section, key))
        return *value;
    return DefaultText(defaultValue);
}

QString ProfileSnapshot::readValue(const QString &section, const QString &key, const QString &defaultValue) const
{
    QString value = lookup(section, key, defaultValue);
    return value.isEmpty() ? defaultValue : value;
}

} // namespace pryx
