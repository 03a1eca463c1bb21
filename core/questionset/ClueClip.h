#pragma once
// A clue's audio or video clip. A set names a clip as a picture is named (a
// path relative to the set file's folder, normally in its media folder),
// optionally followed by the part to play in seconds:
//   "Rivers.media/theme.ogg#t=30,45"   from 0:30 to 0:45
//   "Rivers.media/theme.ogg#t=30"      from 0:30, for at most a minute
//   "Rivers.media/theme.ogg#t=,45"     from the start to 0:45
// ("#t=npt:30,45" is the same as "#t=30,45"; seconds may have up to three
// decimals, "#t=30.5,45"). The path obeys the picture rules; the file must be
// at most 50 MB of audio or 500 MB of video, in a format whose first bytes
// say what it is; a clip plays at most 60 seconds. These functions turn a
// value into a file that is safe to hand to a player, opened and checked,
// plus the part to play, or say why the clue plays no clip.
#include "core/questionset/SetMediaFile.h"

#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include <optional>

namespace pryx {

enum class ClipKind { Audio, Video };

inline constexpr qint64 kAudioSizeLimit = qint64(50) * 1024 * 1024;
inline constexpr qint64 kVideoSizeLimit = qint64(500) * 1024 * 1024;
// The longest a clip plays, from its start.
inline constexpr qint64 kClipLengthLimitMs = 60'000;
// The largest start or end a value may give: 999999 seconds.
inline constexpr qint64 kClipTimeLimitMs = qint64(999'999) * 1000;

qint64 ClipSizeLimit(ClipKind kind);

// Why the part after "#" cannot be used.
enum class FragmentProblem {
    None,
    Empty,             // "#" or "#t=" with nothing to say
    NotATime,          // another kind of fragment ("#xywh=...", "#track=...")
    NotSeconds,        // hours and minutes ("#t=1:30"), or frames or clock times
    BadNumber,         // not seconds such as 30 or 30.5
    StartNotBeforeEnd, // "#t=45,30"
    LongerThanLimit,   // more than kClipLengthLimitMs from start to end
};

QString FragmentProblemText(FragmentProblem problem);

// The part of a clip to play, in milliseconds.
struct ClipPart {
    qint64 startMs = 0;
    std::optional<qint64> endMs; // none: to the end, at most kClipLengthLimitMs

    // Where playing stops: the end, or kClipLengthLimitMs after the start.
    qint64 stopMs() const { return endMs.value_or(startMs + kClipLengthLimitMs); }
    bool isWhole() const { return startMs == 0 && !endMs; }
    bool operator==(const ClipPart &) const = default;
};

struct ParsedFragment {
    FragmentProblem problem = FragmentProblem::None;
    ClipPart part;
    bool ok() const { return problem == FragmentProblem::None; }
};

// Reads the text after "#" ("t=30,45"). Accepted: "t=" then START, START,END
// or ,END, each seconds with at most three decimals, optionally after "npt:";
// the start before the end, at most kClipLengthLimitMs apart.
ParsedFragment ParseClipFragment(QStringView fragment);

// The fragment for a part, without "#": "t=30,45", "t=30.5", "t=,45";
// empty for the whole clip.
QString ClipFragmentText(const ClipPart &part);

// Seconds as a value writes them: "30", "30.5", "0.125".
QString ClipSecondsText(qint64 ms);
// Seconds as a host types them ("30", "30.5", " 7 "): milliseconds, or none.
std::optional<qint64> ParseClipSeconds(QStringView text);

// A value split at its first "#": the path, and what follows the "#".
struct ClipValueParts {
    QString path;
    QString fragment;
    bool hasFragment = false;
};
ClipValueParts SplitClipValue(const QString &value);
// The value for a path and a part: "x.ogg#t=30,45", or "x.ogg" for the whole.
QString ClipValue(const QString &path, const ClipPart &part);

// The first values are MediaFileProblem's, in its order.
enum class ClipProblem {
    None,             // the clip can be played
    NoClip,           // the value is empty, or names no file before its "#"
    BadCharacters,    // the path holds control characters
    Absolute,         // an absolute path
    Backslash,        // "\" between folders
    ClimbsOut,        // a ".." part
    Missing,          // no such file
    LinkLoop,         // links that lead round in a loop
    OutsideSetFolder, // a link that leads out of the set's folder
    NotAFile,         // a folder, a pipe, a device...
    TooLarge,         // more than ClipSizeLimit(kind) bytes
    Unreadable,       // no permission, or a read error
    BadFragment,      // the part after "#" (see FragmentProblem)
    NotAClip,         // the file's first bytes are no format the game plays as this kind
    Unplayable,       // opened, but the player cannot play it (the player's finding)
};

ClipProblem ClipProblemOf(MediaFileProblem problem);

// Why a clip is not played, as the host reads it ("the file does not exist").
QString ClipProblemText(ClipProblem problem, ClipKind kind, FragmentProblem fragment = FragmentProblem::None);

struct ClipCheck {
    ClipProblem problem = ClipProblem::NoClip;
    FragmentProblem fragment = FragmentProblem::None;
    ClipPart part;
    bool ok() const { return problem == ClipProblem::None; }
};

// The checks on the value's form alone (no file is looked at): the path's
// form as a picture's, then the fragment.
ClipCheck CheckClipValue(const QString &value);

// The fragment's check alone: None (the whole clip when there is no "#") or
// BadFragment, whatever the path before the "#" is.
ClipCheck CheckClipPart(const QString &value);

// The container formats the first bytes tell apart.
enum class ClipFormat { Unknown, Mp3, Aac, Flac, Wav, Ogg, Mp4, Matroska };

// What the first bytes of a file are (12 of them tell). An ID3 tag in front
// is not looked through here: Id3TagSize says where the bytes to sniff begin.
ClipFormat SniffClipFormat(QByteArrayView head);
// The size of an ID3v2 tag at the start of `head` (its header included), or 0.
qint64 Id3TagSize(QByteArrayView head);
// The format of an opened file, through one ID3 tag in front (which only
// MP3, AAC and FLAC may carry).
ClipFormat SniffClipFormat(const OpenedMediaFile &file);
// True when a clip of this kind may have that format: audio in MP3, AAC,
// FLAC, WAV, Ogg, MP4 (M4A) or Matroska (WebM); video in MP4 or Matroska.
bool FormatFitsKind(ClipFormat format, ClipKind kind);

// A clip opened for playing: the file, checked on its descriptor, kept open
// while this lives, and the part to play.
struct OpenedClip {
    ClipKind kind = ClipKind::Audio;
    ClipProblem problem = ClipProblem::NoClip;
    FragmentProblem fragment = FragmentProblem::None;
    ClipPart part;
    ClipFormat format = ClipFormat::Unknown;
    OpenedMediaFile file; // open when ok()

    bool ok() const { return problem == ClipProblem::None; }
    QString problemText() const { return ClipProblemText(problem, kind, fragment); }
    // The name a player opens: this very file, whatever its folders became
    // since the checks ("/proc/self/fd/N"); empty unless ok(). Keep this
    // open for as long as the player may open that name: once closed, the
    // number may stand for another file.
    QString playerPath() const { return ok() ? file.reopenPath() : QString(); }
};

// Checks the value's form, resolves its path as a picture's (inside the set's
// folder, links followed, an ordinary file of at most ClipSizeLimit(kind)
// bytes), opens it, checks it again on the descriptor and reads its first
// bytes for its format. Never waits; reads at most a few bytes.
OpenedClip OpenClueClip(const QString &setFilePath, const QString &value, ClipKind kind);

// The same for a file the host chose (an absolute path) and a part of it.
OpenedClip OpenChosenClip(const QString &path, const ClipPart &part, ClipKind kind);

} // namespace pryx
