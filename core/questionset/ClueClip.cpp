/*
 * Turns a clue's clip value, such as "x.ogg#t=30,45", into an opened file and the part to play, or
 * into one reason why not. The value is split at its "#", the path's form and then the fragment
 * are checked as text, and only then is the file opened and its first bytes sniffed. The first
 * step that finds a problem ends the work, so a value with several faults reports one. Other
 * functions go the opposite way and build a value from a path and a part.
 */
#include "core/questionset/ClueClip.h"

#include <QStringList>

namespace pryx {

// ClipProblemOf converts by number alone, so the shared values of both enums must stand at equal
// positions. These asserts pin NoClip and Unreadable; the order of the values between them has to
// be kept by hand.
static_assert(int(ClipProblem::Unreadable) == int(MediaFileProblem::Unreadable));
static_assert(int(ClipProblem::NoClip) == int(MediaFileProblem::NoFile));

namespace {

constexpr int kMostDecimals = 3;
constexpr int kMostWholeDigits = 6;

bool IsDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// One time of a fragment: seconds, digits with at most three decimals.
struct Time {
    FragmentProblem problem = FragmentProblem::None;
    qint64 ms = 0;
};

// Counts in whole milliseconds, without floating point, so nothing is rounded. "30.5" gives 30,
// then 30000, then 5 * 100 on top: 30500. "30." passes as 30000, while ".5" is refused because the
// whole part is required.
Time ParseTime(QStringView text)
{
    // Tested before the digits, so that "1:30" is reported as not being in seconds rather than as
    // a bad number.
    if (text.contains(u':'))
        return {FragmentProblem::NotSeconds};
    const qsizetype dot = text.indexOf(u'.');
    const QStringView whole = dot < 0 ? text : text.left(dot);
    const QStringView decimals = dot < 0 ? QStringView() : text.mid(dot + 1);
    if (whole.isEmpty() || whole.size() > kMostWholeDigits || decimals.size() > kMostDecimals)
        return {FragmentProblem::BadNumber};
    qint64 ms = 0;
    for (const QChar c : whole) {
        if (!IsDigit(c))
            return {FragmentProblem::BadNumber};
        ms = ms * 10 + (c.unicode() - u'0');
    }
    ms *= 1000;
    // The first decimal is worth 100 ms, the second 10, the third 1; the limit on decimals.size()
    // above keeps the scale from reaching 0 while digits remain.
    qint64 scale = 100;
    for (const QChar c : decimals) {
        if (!IsDigit(c))
            return {FragmentProblem::BadNumber};
        ms += (c.unicode() - u'0') * scale;
        scale /= 10;
    }
    return {FragmentProblem::None, ms};
}

ClipProblem CheckPath(const QString &path)
{
    return ClipProblemOf(CheckMediaPath(path));
}

// The file's checks as a clip's: its format after the file's own.
OpenedClip Finish(OpenedClip clip, OpenedMediaFile file)
{
    // The file is moved into the clip only after its own checks and the format test have passed,
    // so a failed clip never holds an open file.
    clip.problem = ClipProblemOf(file.problem);
    if (!file.ok())
        return clip;
    clip.format = SniffClipFormat(file);
    if (!FormatFitsKind(clip.format, clip.kind)) {
        clip.problem = ClipProblem::NotAClip;
        return clip;
    }
    clip.file = std::move(file);
    return clip;
}

} // namespace

qint64 ClipSizeLimit(ClipKind kind)
{
    return kind == ClipKind::Video ? kVideoSizeLimit : kAudioSizeLimit;
}

QString FragmentProblemText(FragmentProblem problem)
{
    switch (problem) {
    case FragmentProblem::None:
        return QStringLiteral("the part to play can be used");
    case FragmentProblem::Empty:
        return QStringLiteral("nothing follows \"#\": give the part to play in seconds, such as \"#t=30,45\", or "
                              "leave the \"#\" out");
    case FragmentProblem::NotATime:
        return QStringLiteral("only the part to play may follow \"#\", in seconds, such as \"#t=30,45\"");
    case FragmentProblem::NotSeconds:
        return QStringLiteral("give the start and end in seconds, such as \"#t=90,105\" for 1:30 to 1:45");
    case FragmentProblem::BadNumber:
        return QStringLiteral("the start and end must be seconds such as 30 or 30.5 (at most three decimals), "
                              "such as \"#t=30,45\"");
    case FragmentProblem::StartNotBeforeEnd:
        return QStringLiteral("the part ends before it starts: its end must come after its start");
    case FragmentProblem::LongerThanLimit:
        return QStringLiteral("the part lasts more than 60 seconds; a clip plays at most 60 seconds");
    }
    return {};
}

ParsedFragment ParseClipFragment(QStringView fragment)
{
    ParsedFragment parsed;
    // Clears the part too, since a step may fail after the start was stored: "t=45,30" has startMs
    // at 45000 by the time its end is refused.
    const auto fail = [&](FragmentProblem problem) {
        parsed.problem = problem;
        parsed.part = {};
        return parsed;
    };
    if (fragment.isEmpty() || fragment == u"t=")
        return fail(FragmentProblem::Empty);
    if (!fragment.startsWith(u"t="))
        return fail(FragmentProblem::NotATime);
    QStringView times = fragment.mid(2);
    // "npt:" means plain seconds, so it is dropped and the rest read as usual. "smpte" is matched
    // without a colon, so that forms with a frame rate, such as "smpte-25:", are caught too.
    if (times.startsWith(u"npt:"))
        times = times.mid(4);
    else if (times.startsWith(u"smpte") || times.startsWith(u"clock:"))
        return fail(FragmentProblem::NotSeconds);
    if (times.contains(u'&'))
        return fail(FragmentProblem::NotATime);
    if (times.isEmpty() || times == u",")
        return fail(FragmentProblem::Empty);
    const qsizetype comma = times.indexOf(u',');
    if (comma >= 0 && times.indexOf(u',', comma + 1) >= 0)
        return fail(FragmentProblem::BadNumber);
    const QStringView startText = comma < 0 ? times : times.left(comma);
    const QStringView endText = comma < 0 ? QStringView() : times.mid(comma + 1);
    if (comma >= 0 && endText.isEmpty())
        return fail(FragmentProblem::BadNumber); // "t=30," ends without its end
    // An empty start, as in "t=,45", leaves startMs at 0. It can only come with an end, since
    // empty times and a lone "," were turned away above.
    if (!startText.isEmpty()) {
        const Time start = ParseTime(startText);
        if (start.problem != FragmentProblem::None)
            return fail(start.problem);
        parsed.part.startMs = start.ms;
    }
    if (comma >= 0) {
        const Time end = ParseTime(endText);
        if (end.problem != FragmentProblem::None)
            return fail(end.problem);
        // Equal times are refused too, so a part is never empty: "t=30,30" and "t=,0" both end
        // here. The length test below lets exactly a minute through: "t=30,90" gives 60000 and
        // passes, "t=30,90.001" gives 60001 and does not.
        if (end.ms <= parsed.part.startMs)
            return fail(FragmentProblem::StartNotBeforeEnd);
        if (end.ms - parsed.part.startMs > kClipLengthLimitMs)
            return fail(FragmentProblem::LongerThanLimit);
        parsed.part.endMs = end.ms;
    }
    return parsed;
}

QString ClipSecondsText(qint64 ms)
{
    QString text = QString::number(ms / 1000);
    if (const qint64 rest = ms % 1000) {
        // Padding to three digits keeps each decimal in its place: 30050 leaves a rest of 50,
        // written "050" and trimmed to "05", which gives "30.05" and not "30.5".
        QString decimals = QStringLiteral("%1").arg(rest, 3, 10, QLatin1Char('0'));
        while (decimals.endsWith(QLatin1Char('0')))
            decimals.chop(1);
        text += QLatin1Char('.') + decimals;
    }
    return text;
}

std::optional<qint64> ParseClipSeconds(QStringView text)
{
    // ParseTime takes no spaces, so typed text is trimmed here. The reason for a refusal is
    // dropped: "1:30" and "abc" both give none.
    const QStringView trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    const Time time = ParseTime(trimmed);
    if (time.problem != FragmentProblem::None)
        return std::nullopt;
    return time.ms;
}

QString ClipFragmentText(const ClipPart &part)
{
    if (part.isWhole())
        return {};
    QString text = QStringLiteral("t=");
    // A start of 0 is left out before an end, so a part from 0 to 45000 becomes "t=,45", which
    // reads back as the same part.
    if (part.startMs > 0 || !part.endMs)
        text += ClipSecondsText(part.startMs);
    if (part.endMs)
        text += QLatin1Char(',') + ClipSecondsText(*part.endMs);
    return text;
}

ClipValueParts SplitClipValue(const QString &value)
{
    ClipValueParts parts;
    const qsizetype hash = value.indexOf(QLatin1Char('#'));
    parts.path = hash < 0 ? value : value.left(hash);
    // Keeps "x.ogg#" apart from "x.ogg": both have an empty fragment, but the first is refused as
    // Empty and the second plays whole.
    parts.hasFragment = hash >= 0;
    if (parts.hasFragment)
        parts.fragment = value.mid(hash + 1);
    return parts;
}

QString ClipValue(const QString &path, const ClipPart &part)
{
    const QString fragment = ClipFragmentText(part);
    return fragment.isEmpty() ? path : path + QLatin1Char('#') + fragment;
}

ClipProblem ClipProblemOf(MediaFileProblem problem)
{
    return ClipProblem(int(problem));
}

QString ClipProblemText(ClipProblem problem, ClipKind kind, FragmentProblem fragment)
{
    const bool video = kind == ClipKind::Video;
    switch (problem) {
    case ClipProblem::None:
        return QStringLiteral("the clip can be played");
    case ClipProblem::NoClip:
        return video ? QStringLiteral("the clue has no video clip") : QStringLiteral("the clue has no audio clip");
    case ClipProblem::BadCharacters:
        return QStringLiteral("its path holds control characters");
    case ClipProblem::Absolute:
        return QStringLiteral("its path is absolute; a clip's path starts in the set's folder");
    case ClipProblem::Backslash:
        return QStringLiteral("its path uses \"\\\"; folders are separated by \"/\"");
    case ClipProblem::ClimbsOut:
        return QStringLiteral("its path climbs out of the set's folder with \"..\"");
    case ClipProblem::Missing:
        return QStringLiteral("the file does not exist");
    case ClipProblem::LinkLoop:
        return QStringLiteral("its links lead round in a loop");
    case ClipProblem::OutsideSetFolder:
        return QStringLiteral("it is a link that leads outside the set's folder");
    case ClipProblem::NotAFile:
        return QStringLiteral("it is not an ordinary file");
    // These sizes repeat kVideoSizeLimit and kAudioSizeLimit in words and must change with them.
    case ClipProblem::TooLarge:
        return video ? QStringLiteral("the file is larger than 500 MB")
                     : QStringLiteral("the file is larger than 50 MB");
    case ClipProblem::Unreadable:
        return QStringLiteral("the file cannot be read");
    case ClipProblem::BadFragment:
        return FragmentProblemText(fragment);
    case ClipProblem::NotAClip:
        return video
                   ? QStringLiteral("it is not a video the game can play (MP4 or WebM)")
                   : QStringLiteral("it is not a sound file the game can play (MP3, Ogg, Opus, FLAC, WAV, AAC or M4A)");
    case ClipProblem::Unplayable:
        return video ? QStringLiteral("the video does not play: its pictures or sound cannot be decoded")
                     : QStringLiteral("the sound does not play: it cannot be decoded");
    }
    return {};
}

ClipCheck CheckClipValue(const QString &value)
{
    ClipCheck check;
    check.problem = CheckPath(SplitClipValue(value).path);
    if (check.problem != ClipProblem::None)
        return check;
    return CheckClipPart(value);
}

ClipCheck CheckClipPart(const QString &value)
{
    ClipCheck check;
    // ClipCheck starts as NoClip, so success has to be set here; otherwise a value without "#"
    // would be reported as having no clip.
    check.problem = ClipProblem::None;
    const ClipValueParts parts = SplitClipValue(value);
    if (!parts.hasFragment)
        return check;
    const ParsedFragment parsed = ParseClipFragment(parts.fragment);
    if (!parsed.ok()) {
        check.problem = ClipProblem::BadFragment;
        check.fragment = parsed.problem;
        return check;
    }
    check.part = parsed.part;
    return check;
}

qint64 Id3TagSize(QByteArrayView head)
{
    // "ID3", version, flags, then four bytes of seven bits each.
    if (head.size() < 10 || !head.startsWith("ID3"))
        return 0;
    // Size bytes 00 00 02 01 give (2 << 7) | 1 = 257, so the whole tag takes 267 bytes, or 277
    // with a footer. A tag that is found counts at least 10 bytes, which leaves 0 free to mean
    // that there is none.
    qint64 size = 0;
    for (int i = 6; i < 10; ++i) {
        const auto byte = quint8(head[i]);
        if (byte & 0x80)
            return 0;
        size = (size << 7) | byte;
    }
    const bool footer = quint8(head[5]) & 0x10;
    return 10 + size + (footer ? 10 : 0);
}

ClipFormat SniffClipFormat(QByteArrayView head)
{
    // The "WAVE" test reads bytes 8 to 11, and the tests below index the head without looking at
    // its size again.
    if (head.size() < 12)
        return ClipFormat::Unknown;
    const auto byte = [&](int i) { return quint8(head[i]); };
    if (head.startsWith("RIFF") && head.sliced(8, 4) == "WAVE")
        return ClipFormat::Wav;
    if (head.startsWith("OggS"))
        return ClipFormat::Ogg;
    if (head.startsWith("fLaC"))
        return ClipFormat::Flac;
    if (head.sliced(4, 4) == "ftyp")
        return ClipFormat::Mp4;
    if (byte(0) == 0x1A && byte(1) == 0x45 && byte(2) == 0xDF && byte(3) == 0xA3)
        return ClipFormat::Matroska;
    // MPEG audio: eleven bits of sync; layer bits 00 are AAC's ADTS.
    if (byte(0) == 0xFF && (byte(1) & 0xE0) == 0xE0) {
        // FF FB 90 has layer bits 01, version bits 11 and bit rate 1001, so it is Mp3. FF F1 has
        // layer bits 00 after twelve set bits, so it is Aac.
        const int layer = (byte(1) >> 1) & 0x03;
        const int version = (byte(1) >> 3) & 0x03;
        if (layer == 0)
            return (byte(1) & 0xF0) == 0xF0 ? ClipFormat::Aac : ClipFormat::Unknown;
        if (version != 1 && (byte(2) >> 4) != 0x0F) // version 01 and bit rate 1111 are reserved
            return ClipFormat::Mp3;
    }
    return ClipFormat::Unknown;
}

ClipFormat SniffClipFormat(const OpenedMediaFile &file)
{
    const QByteArray head = file.bytesAt(0, 16);
    const qint64 tag = Id3TagSize(head);
    if (tag == 0)
        return SniffClipFormat(head);
    // Looks right behind the tag, once: a second tag there, or a format that may not carry one,
    // such as WAV, comes out as Unknown.
    const ClipFormat inside = SniffClipFormat(file.bytesAt(tag, 16));
    const bool taggable = inside == ClipFormat::Mp3 || inside == ClipFormat::Aac || inside == ClipFormat::Flac;
    return taggable ? inside : ClipFormat::Unknown;
}

bool FormatFitsKind(ClipFormat format, ClipKind kind)
{
    switch (format) {
    // Both containers can hold sound alone or pictures with sound, and the first bytes do not tell
    // which, so they fit either kind.
    case ClipFormat::Mp4:
    case ClipFormat::Matroska:
        return true;
    case ClipFormat::Mp3:
    case ClipFormat::Aac:
    case ClipFormat::Flac:
    case ClipFormat::Wav:
    case ClipFormat::Ogg:
        return kind == ClipKind::Audio;
    case ClipFormat::Unknown:
        return false;
    }
    return false;
}

OpenedClip OpenClueClip(const QString &setFilePath, const QString &value, ClipKind kind)
{
    OpenedClip clip;
    clip.kind = kind;
    const ClipCheck check = CheckClipValue(value);
    clip.problem = check.problem;
    clip.fragment = check.fragment;
    clip.part = check.part;
    // A value refused for its form returns before OpenMediaFile is called, with the reason already
    // copied for problemText().
    if (!check.ok())
        return clip;
    return Finish(std::move(clip), OpenMediaFile(setFilePath, SplitClipValue(value).path, ClipSizeLimit(kind)));
}

OpenedClip OpenChosenClip(const QString &path, const ClipPart &part, ClipKind kind)
{
    OpenedClip clip;
    clip.kind = kind;
    // The part comes as numbers, so there is no fragment to parse and clip.fragment stays None.
    clip.part = part;
    return Finish(std::move(clip), OpenChosenFile(path, ClipSizeLimit(kind)));
}

} // namespace pryx
