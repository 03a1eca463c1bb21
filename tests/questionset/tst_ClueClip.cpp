// A clue's clip: the part to play after "#", the path rules shared with
// pictures, the size limits of each kind, the format told by the first bytes,
// and the opened file a player gets.
#include "core/questionset/ClueClip.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

using namespace pryx;

// QTest stores table cells in QVariant, so an enum used as a column type has to be declared as a
// metatype. The macro specialises a Qt template, which is why these lines stand at global scope
// and spell out the pryx namespace.
Q_DECLARE_METATYPE(pryx::ClipProblem)
Q_DECLARE_METATYPE(pryx::FragmentProblem)
Q_DECLARE_METATYPE(pryx::ClipKind)
Q_DECLARE_METATYPE(pryx::ClipFormat)

namespace {

// Returns false when the file can't be opened or when fewer bytes than given were written. An
// existing file loses its old content first. The QFile closes as the function returns, so a later
// open by name finds the bytes there.
bool WriteBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// A file of `size` bytes that starts with `head`, the rest a hole.
bool SparseFile(const QString &path, const QByteArray &head, qint64 size)
{
    // The order matters: opening for writing empties the file, the head goes in at offset 0, and
    // the resize then stretches the file behind it. Where the filesystem supports holes, even a
    // 500 MiB file takes hardly any disk space or time.
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(head) == head.size() && file.resize(size);
}

// A file that can't be opened gives an empty array, just like an empty file. Callers therefore
// compare the result with content that isn't empty, so a failed open shows up as a mismatch.
QByteArray ReadBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The first bytes of each format, as their writers put them; the rest zeros.
QByteArray Head(const QByteArray &start)
{
    // The padding makes even a four-byte signature a file of 36 bytes, so a reader that wants more
    // than the signature isn't cut short. A plain literal passed as `start` ends at its first NUL,
    // so heads with NULs inside are built with an explicit length.
    return start + QByteArray(32, '\0');
}
const QByteArray kOgg = Head("OggS");
// This head and the AAC one both begin with 0xFF and part ways at the second byte, 0xFB against
// 0xF1. Telling them apart takes more than the first byte.
const QByteArray kMp3 = Head("\xFF\xFB\x90\x64");
const QByteArray kAac = Head("\xFF\xF1\x50\x80");
const QByteArray kFlac = Head("fLaC");
// The length is given because the literal holds NULs: 4 bytes of RIFF, 4 of size and 8 of "WAVEfmt
// " make 16. Without it the array would end after the fifth byte.
const QByteArray kWav = Head(QByteArray("RIFF\x24\0\0\0WAVEfmt ", 16));
// The literal is split after \x18 because a hex escape takes every hex digit that follows, and the
// f of "ftyp" is one. The length 12 is 4 bytes of size plus the 8 letters; without it the leading
// NUL would leave the array empty.
const QByteArray kMp4 = Head(QByteArray("\0\0\0\x18"
                                        "ftypisom",
                                        12));
const QByteArray kWebm = Head("\x1A\x45\xDF\xA3\x9F\x42\x86\x81");
// An ID3 tag of 20 bytes (10 of header, 10 of frames) in front.
const QByteArray kId3 = QByteArray("ID3\x04\0\0\0\0\0\x0A", 10) + QByteArray(10, 'T');

} // namespace

// A set folder with clips good and bad:
//   root/outside.ogg, root/sets/Quiz.TQ2, root/sets/beside.ogg
//   root/sets/Quiz.media/: theme.ogg, tune.mp3, tagged.mp3, tagged.flac,
//     news.aac, song.flac, drum.wav, film.mp4, film.webm, notes.ogg (text),
//     list.m3u (a playlist), tagged-list.mp3 (a tag, then a playlist),
//     empty.ogg, exact.ogg (50 MiB), huge.ogg (one byte more), exact.webm
//     (500 MiB), huge.webm (one byte more), folder/, fifo, and links:
//     in -> theme.ogg, out -> ../../outside.ogg, loop1 <-> loop2
class tst_ClueClip : public QObject {
    Q_OBJECT

    QTemporaryDir root;
    // Filled in by initTestCase. Clip values are resolved against the folder that holds this file,
    // root/sets, which is why the values in the tables begin with "Quiz.media/".
    QString setFile;
    // Ends in a slash, so a file name can be appended directly.
    QString media;

    // Follows links to the real path, so expected paths still match when the temporary folder
    // itself is reached through a link. It gives an empty string for a path that doesn't exist, so
    // the file has to be there before this is called.
    QString canonical(const QString &relative) const { return QFileInfo(root.filePath(relative)).canonicalFilePath(); }

private slots:
    // Qt Test runs this once before the tests, and they share the tree it builds. A check that
    // fails here keeps the tests from running on half a tree.
    void initTestCase()
    {
        QVERIFY(root.isValid());
        QDir top(root.path());
        // Makes sets and Quiz.media on the way to the innermost folder. It has to come before the
        // writes below, since opening a file for writing creates no folders.
        QVERIFY(top.mkpath(QStringLiteral("sets/Quiz.media/folder")));
        setFile = root.filePath(QStringLiteral("sets/Quiz.TQ2"));
        media = root.filePath(QStringLiteral("sets/Quiz.media/"));
        QVERIFY(WriteBytes(setFile, "[Round1]\r\n"));
        QVERIFY(WriteBytes(root.filePath(QStringLiteral("outside.ogg")), kOgg));
        QVERIFY(WriteBytes(root.filePath(QStringLiteral("sets/beside.ogg")), kOgg));
        // Names and contents disagree on purpose in some entries: notes.ogg holds text, and
        // tagged.flac carries the same tag as tagged.mp3. A check that trusted the extension, or
        // took a tag as proof of MP3, would fail the rows that use them.
        const QList<QPair<QString, QByteArray>> files{
            {"theme.ogg", kOgg},
            {"tune.mp3", kMp3},
            {"tagged.mp3", kId3 + kMp3},
            {"tagged.flac", kId3 + kFlac},
            {"news.aac", kAac},
            {"song.flac", kFlac},
            {"drum.wav", kWav},
            {"film.mp4", kMp4},
            {"film.webm", kWebm},
            {"notes.ogg", "These are notes, not a clip."},
            {"list.m3u", "#EXTM3U\n#EXTINF:10,Other\nfile:///etc/passwd\n"},
            {"tagged-list.mp3", kId3 + "#EXTM3U\nhttp://example.invalid/x.mp3\n"},
            {"empty.ogg", QByteArray()},
        };
        // The file name is passed as the message, since the loop would otherwise report the same
        // line for whichever entry failed.
        for (const auto &[name, bytes] : files)
            QVERIFY2(WriteBytes(media + name, bytes), qPrintable(name));
        // Each limit gets a pair of files, one exactly at it and one a byte above. For audio that
        // is 52428800 bytes, which must open, and 52428801, which must not, so a mix-up of < and
        // <= is caught.
        QVERIFY(SparseFile(media + QStringLiteral("exact.ogg"), kOgg, kAudioSizeLimit));
        QVERIFY(SparseFile(media + QStringLiteral("huge.ogg"), kOgg, kAudioSizeLimit + 1));
        QVERIFY(SparseFile(media + QStringLiteral("exact.webm"), kWebm, kVideoSizeLimit));
        QVERIFY(SparseFile(media + QStringLiteral("huge.webm"), kWebm, kVideoSizeLimit + 1));
        // Nothing ever writes to this pipe. An ordinary blocking open for reading would wait
        // forever, so the code under test has to recognise it without waiting.
        QCOMPARE(::mkfifo(QFile::encodeName(media + QStringLiteral("fifo")).constData(), 0600), 0);
        // The target is stored as given and, when relative, is read from the folder of the link.
        // From sets/Quiz.media, "../../outside.ogg" therefore climbs to the root.
        const auto link = [&](const QString &target, const QString &name) { return QFile::link(target, media + name); };
        QVERIFY(link(QStringLiteral("theme.ogg"), QStringLiteral("in")));
        QVERIFY(link(QStringLiteral("../../outside.ogg"), QStringLiteral("out")));
        // The target needn't exist when a link is made, so loop1 can point at loop2 before loop2
        // is there.
        QVERIFY(link(QStringLiteral("loop2"), QStringLiteral("loop1")));
        QVERIFY(link(QStringLiteral("loop1"), QStringLiteral("loop2")));
    }

    // Qt Test pairs this table with fragments() by the _data suffix and runs that test once per
    // row. Refused rows expect start 0 and no end: a fragment with a fault must not leave a
    // half-read part behind.
    void fragments_data()
    {
        QTest::addColumn<QString>("fragment");
        QTest::addColumn<FragmentProblem>("problem");
        QTest::addColumn<qint64>("startMs");
        QTest::addColumn<qint64>("endMs"); // -1: none
        using F = FragmentProblem;
        // The LL suffix is needed: QTest compares the type of each streamed value with its column,
        // and a plain int is not a qint64.
        QTest::newRow("start and end") << "t=30,45" << F::None << 30000LL << 45000LL;
        QTest::newRow("start only") << "t=30" << F::None << 30000LL << -1LL;
        QTest::newRow("end only") << "t=,45" << F::None << 0LL << 45000LL;
        // Decimals count as fractions of a second, not as a number of milliseconds: ".5" is 500 ms
        // and ".25" is 250 ms.
        QTest::newRow("decimals") << "t=30.5,45.25" << F::None << 30500LL << 45250LL;
        QTest::newRow("three decimals") << "t=0.125,1" << F::None << 125LL << 1000LL;
        QTest::newRow("a dot without decimals") << "t=30.,45" << F::None << 30000LL << 45000LL;
        QTest::newRow("npt") << "t=npt:30,45" << F::None << 30000LL << 45000LL;
        QTest::newRow("npt, end only") << "t=npt:,45" << F::None << 0LL << 45000LL;
        QTest::newRow("leading zeros") << "t=007,010" << F::None << 7000LL << 10000LL;
        // The limit applies to the length, not to the end: 70 - 10 is exactly 60 seconds and
        // passes, though the end lies beyond one minute.
        QTest::newRow("exactly a minute") << "t=10,70" << F::None << 10000LL << 70000LL;
        // Six digits of whole seconds are the most accepted; the row with seven digits below is
        // refused as a bad number.
        QTest::newRow("a late start") << "t=999999" << F::None << 999999000LL << -1LL;

        QTest::newRow("nothing") << "" << F::Empty << 0LL << -1LL;
        QTest::newRow("t= alone") << "t=" << F::Empty << 0LL << -1LL;
        QTest::newRow("a comma alone") << "t=," << F::Empty << 0LL << -1LL;
        QTest::newRow("npt alone") << "t=npt:" << F::Empty << 0LL << -1LL;
        // The prefix must be exactly "t=", in lower case and with nothing before it. A second
        // dimension joined with & spoils a time that would be valid by itself.
        QTest::newRow("a region") << "xywh=0,0,10,10" << F::NotATime << 0LL << -1LL;
        QTest::newRow("a track") << "track=audio" << F::NotATime << 0LL << -1LL;
        QTest::newRow("a time and a region") << "t=30,45&xywh=0,0,1,1" << F::NotATime << 0LL << -1LL;
        QTest::newRow("a capital T") << "T=30" << F::NotATime << 0LL << -1LL;
        QTest::newRow("blank before t") << " t=30" << F::NotATime << 0LL << -1LL;
        // Times with colons and the other time formats get a problem of their own, apart from text
        // that is no number at all, so the user can be told to write plain seconds.
        QTest::newRow("minutes and seconds") << "t=1:30,1:45" << F::NotSeconds << 0LL << -1LL;
        QTest::newRow("npt hours") << "t=npt:0:01:30" << F::NotSeconds << 0LL << -1LL;
        QTest::newRow("smpte frames") << "t=smpte-30:0:01:30:00" << F::NotSeconds << 0LL << -1LL;
        QTest::newRow("a clock time") << "t=clock:2011-10-01T12:00:00Z" << F::NotSeconds << 0LL << -1LL;
        QTest::newRow("a minus") << "t=-5" << F::BadNumber << 0LL << -1LL;
        QTest::newRow("a plus") << "t=+5" << F::BadNumber << 0LL << -1LL;
        QTest::newRow("a blank") << "t= 5" << F::BadNumber << 0LL << -1LL;
        QTest::newRow("a unit") << "t=5s" << F::BadNumber << 0LL << -1LL;
        QTest::newRow("an exponent") << "t=1e3" << F::BadNumber << 0LL << -1LL;
        // The comma separates start from end, so "30,5,45" has one field too many and isn't read
        // as 30.5 to 45.
        QTest::newRow("a decimal comma") << "t=30,5,45" << F::BadNumber << 0LL << -1LL;
        QTest::newRow("four decimals") << "t=30.1234" << F::BadNumber << 0LL << -1LL;
        QTest::newRow("no whole seconds") << "t=.5" << F::BadNumber << 0LL << -1LL;
        // A comma after a start calls for an end. Without the comma, "t=30" is a valid open part.
        QTest::newRow("no end after the comma") << "t=30," << F::BadNumber << 0LL << -1LL;
        // Escapes are not decoded: "%33%30" would stand for "30" in a URL, but here the percent
        // sign makes it a bad number.
        QTest::newRow("percent escapes") << "t=%33%30" << F::BadNumber << 0LL << -1LL;
        QTest::newRow("seven digits") << "t=1000000" << F::BadNumber << 0LL << -1LL;
        QTest::newRow("two dots") << "t=1.2.3" << F::BadNumber << 0LL << -1LL;
        QTest::newRow("end before start") << "t=45,30" << F::StartNotBeforeEnd << 0LL << -1LL;
        QTest::newRow("end at the start") << "t=30,30" << F::StartNotBeforeEnd << 0LL << -1LL;
        // A missing start counts as 0, so this is the part from 0 to 0, which is as empty as 30 to
        // 30.
        QTest::newRow("end at zero") << "t=,0" << F::StartNotBeforeEnd << 0LL << -1LL;
        // One millisecond over: 60001 ms against a limit of 60000.
        QTest::newRow("a minute and a bit") << "t=0,60.001" << F::LongerThanLimit << 0LL << -1LL;
        QTest::newRow("ninety seconds") << "t=10,100" << F::LongerThanLimit << 0LL << -1LL;
    }

    // Parses the fragment alone first. A good one then goes through the writer and back, while a
    // bad one is tried again inside a whole clip value, to show that the reason survives the outer
    // check.
    void fragments()
    {
        QFETCH(QString, fragment);
        QFETCH(FragmentProblem, problem);
        QFETCH(qint64, startMs);
        QFETCH(qint64, endMs);
        const ParsedFragment parsed = ParseClipFragment(fragment);
        QCOMPARE(parsed.problem, problem);
        QCOMPARE(parsed.part.startMs, startMs);
        // A part without an end holds no value; -1 stands in for it, since a real end is never
        // negative.
        QCOMPARE(parsed.part.endMs.value_or(-1), endMs);
        // Parts are compared, not texts, because several spellings mean the same part: "t=007,010"
        // and "t=7,10" both run from 7000 to 10000 ms.
        if (parsed.ok()) {
            // What a value writes for the part reads back as the same part.
            QCOMPARE(ParseClipFragment(ClipFragmentText(parsed.part)).part, parsed.part);
        } else {
            QVERIFY(!FragmentProblemText(problem).isEmpty());
            // The '#' is always there, even when the fragment is empty, so "theme.ogg#" counts as
            // a bad fragment and not as a value without one.
            const ClipCheck check = CheckClipValue(QStringLiteral("Quiz.media/theme.ogg#") + fragment);
            QCOMPARE(check.problem, ClipProblem::BadFragment);
            QCOMPARE(check.fragment, problem);
            // For a bad fragment the clip's text must be the fragment's own text, so the user
            // reads the exact reason and not a general one.
            QCOMPARE(ClipProblemText(check.problem, ClipKind::Audio, check.fragment), FragmentProblemText(problem));
        }
    }

    void fragmentTexts_data()
    {
        QTest::addColumn<qint64>("startMs");
        QTest::addColumn<qint64>("endMs"); // -1: none
        QTest::addColumn<QString>("text");
        // The whole clip is written as no text at all, a start of 0 is left out before an end, and
        // trailing zeros of the decimals are dropped: 1250 ms becomes "1.25".
        QTest::newRow("whole") << 0LL << -1LL << "";
        QTest::newRow("start and end") << 30000LL << 45000LL << "t=30,45";
        QTest::newRow("from the start") << 0LL << 45000LL << "t=,45";
        QTest::newRow("start only") << 30500LL << -1LL << "t=30.5";
        QTest::newRow("milliseconds") << 125LL << 1250LL << "t=0.125,1.25";
    }

    void fragmentTexts()
    {
        QFETCH(qint64, startMs);
        QFETCH(qint64, endMs);
        QFETCH(QString, text);
        ClipPart part{startMs, endMs < 0 ? std::nullopt : std::optional<qint64>(endMs)};
        QCOMPARE(ClipFragmentText(part), text);
        // ClipValue must leave out the '#' when there is no part to write. A bare "a.ogg#" would
        // be refused when read back.
        QCOMPARE(ClipValue(QStringLiteral("a.ogg"), part), text.isEmpty() ? "a.ogg" : "a.ogg#" + text);
    }

    void wherePlayingStops()
    {
        // An open part stops at its start plus the length limit, so {30000, none} ends at 90000 ms
        // and not at 60000. A given end is used as it is.
        QCOMPARE((ClipPart{}).stopMs(), kClipLengthLimitMs);
        // The parentheses around the braces are needed: the preprocessor would take the comma
        // inside them as a separator of macro arguments.
        QCOMPARE((ClipPart{30000, std::nullopt}).stopMs(), 30000 + kClipLengthLimitMs);
        QCOMPARE((ClipPart{30000, 45000}).stopMs(), 45000);
    }

    void secondsAsTyped_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("ms"); // -1: refused
        QTest::newRow("whole") << "30" << 30000LL;
        // Blanks around a typed number are dropped here, whereas the fragment "t= 5" is refused.
        QTest::newRow("blanks around") << " 7 " << 7000LL;
        QTest::newRow("decimals") << "30.5" << 30500LL;
        QTest::newRow("zero") << "0" << 0LL;
        QTest::newRow("empty") << "" << -1LL;
        QTest::newRow("blank") << "  " << -1LL;
        QTest::newRow("minutes") << "1:30" << -1LL;
        QTest::newRow("negative") << "-1" << -1LL;
        QTest::newRow("a decimal comma") << "30,5" << -1LL;
        QTest::newRow("four decimals") << "0.0001" << -1LL;
    }

    void secondsAsTyped()
    {
        QFETCH(QString, text);
        QFETCH(qint64, ms);
        // -1 stands for refused input. It can't hide a real result, since negative input is itself
        // refused.
        QCOMPARE(ParseClipSeconds(text).value_or(-1), ms);
        if (ms >= 0)
            QCOMPARE(ParseClipSeconds(ClipSecondsText(ms)).value_or(-1), ms);
    }

    // A refused row leaves `resolved` empty, and opens() then expects neither a file nor a player
    // path. The format is Unknown in refused rows, except where the content was recognised but
    // doesn't suit the kind.
    void opens_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<ClipKind>("kind");
        QTest::addColumn<ClipProblem>("problem");
        QTest::addColumn<ClipFormat>("format");
        QTest::addColumn<QString>("resolved"); // relative to the root; empty unless it can be played
        using P = ClipProblem;
        using F = ClipFormat;
        const ClipKind audio = ClipKind::Audio;
        const ClipKind video = ClipKind::Video;
        QTest::newRow("ogg") << "Quiz.media/theme.ogg" << audio << P::None << F::Ogg << "sets/Quiz.media/theme.ogg";
        QTest::newRow("ogg with its part")
            << "Quiz.media/theme.ogg#t=30,45" << audio << P::None << F::Ogg << "sets/Quiz.media/theme.ogg";
        QTest::newRow("mp3") << "Quiz.media/tune.mp3" << audio << P::None << F::Mp3 << "sets/Quiz.media/tune.mp3";
        QTest::newRow("mp3 after its tag")
            << "Quiz.media/tagged.mp3" << audio << P::None << F::Mp3 << "sets/Quiz.media/tagged.mp3";
        QTest::newRow("flac after a tag")
            << "Quiz.media/tagged.flac" << audio << P::None << F::Flac << "sets/Quiz.media/tagged.flac";
        QTest::newRow("aac") << "Quiz.media/news.aac" << audio << P::None << F::Aac << "sets/Quiz.media/news.aac";
        QTest::newRow("flac") << "Quiz.media/song.flac" << audio << P::None << F::Flac << "sets/Quiz.media/song.flac";
        QTest::newRow("wav") << "Quiz.media/drum.wav" << audio << P::None << F::Wav << "sets/Quiz.media/drum.wav";
        // The same two container files serve as audio and as video, so the format alone doesn't
        // settle the kind; the caller says which one is wanted.
        QTest::newRow("m4a as audio") << "Quiz.media/film.mp4" << audio << P::None << F::Mp4
                                      << "sets/Quiz.media/film.mp4";
        QTest::newRow("webm as audio") << "Quiz.media/film.webm" << audio << P::None << F::Matroska
                                       << "sets/Quiz.media/film.webm";
        QTest::newRow("mp4") << "Quiz.media/film.mp4" << video << P::None << F::Mp4 << "sets/Quiz.media/film.mp4";
        QTest::newRow("webm") << "Quiz.media/film.webm#t=,10" << video << P::None << F::Matroska
                              << "sets/Quiz.media/film.webm";
        QTest::newRow("beside the set") << "beside.ogg" << audio << P::None << F::Ogg << "sets/beside.ogg";
        // The expected path is the link's target, not the link: the file is reported under its
        // real name.
        QTest::newRow("a link that stays inside")
            << "Quiz.media/in" << audio << P::None << F::Ogg << "sets/Quiz.media/theme.ogg";
        QTest::newRow("exactly 50 MiB of audio")
            << "Quiz.media/exact.ogg" << audio << P::None << F::Ogg << "sets/Quiz.media/exact.ogg";
        QTest::newRow("exactly 500 MiB of video")
            << "Quiz.media/exact.webm" << video << P::None << F::Matroska << "sets/Quiz.media/exact.webm";

        QTest::newRow("empty") << "" << audio << P::NoClip << F::Unknown << "";
        QTest::newRow("a part without a file") << "#t=1,2" << audio << P::NoClip << F::Unknown << "";
        QTest::newRow("absolute") << "/etc/passwd" << audio << P::Absolute << F::Unknown << "";
        QTest::newRow("drive letter") << "C:\\music\\a.mp3" << audio << P::Absolute << F::Unknown << "";
        QTest::newRow("backslashes") << "Quiz.media\\theme.ogg" << audio << P::Backslash << F::Unknown << "";
        QTest::newRow("climbs out") << "../outside.ogg" << audio << P::ClimbsOut << F::Unknown << "";
        QTest::newRow("a line break") << "Quiz.media/theme.ogg\n[Final]" << audio << P::BadCharacters << F::Unknown
                                      << "";
        QTest::newRow("missing") << "Quiz.media/gone.ogg" << audio << P::Missing << F::Unknown << "";
        QTest::newRow("a link out") << "Quiz.media/out" << audio << P::OutsideSetFolder << F::Unknown << "";
        QTest::newRow("a link loop") << "Quiz.media/loop1" << audio << P::LinkLoop << F::Unknown << "";
        QTest::newRow("a folder") << "Quiz.media/folder" << video << P::NotAFile << F::Unknown << "";
        QTest::newRow("a pipe") << "Quiz.media/fifo" << audio << P::NotAFile << F::Unknown << "";
        QTest::newRow("a bad part") << "Quiz.media/theme.ogg#t=45,30" << audio << P::BadFragment << F::Unknown << "";
        // The part is well formed here, so the missing file is what gets reported.
        QTest::newRow("a part of a missing file")
            << "Quiz.media/gone.ogg#t=1" << audio << P::Missing << F::Unknown << "";
        QTest::newRow("a '#' that starts no part")
            << "Quiz.media/theme.ogg#" << audio << P::BadFragment << F::Unknown << "";
        QTest::newRow("one byte over 50 MiB of audio")
            << "Quiz.media/huge.ogg" << audio << P::TooLarge << F::Unknown << "";
        QTest::newRow("one byte over 500 MiB of video")
            << "Quiz.media/huge.webm" << video << P::TooLarge << F::Unknown << "";
        // The limit follows the kind asked for, not the format found. This file of 500 MiB opens
        // as video in a row above but is ten times too large for audio.
        QTest::newRow("500 MiB of video taken for audio")
            << "Quiz.media/exact.webm" << audio << P::TooLarge << F::Unknown << "";
        QTest::newRow("text") << "Quiz.media/notes.ogg" << audio << P::NotAClip << F::Unknown << "";
        QTest::newRow("a playlist") << "Quiz.media/list.m3u" << audio << P::NotAClip << F::Unknown << "";
        QTest::newRow("a playlist behind a tag")
            << "Quiz.media/tagged-list.mp3" << audio << P::NotAClip << F::Unknown << "";
        QTest::newRow("an empty file") << "Quiz.media/empty.ogg" << audio << P::NotAClip << F::Unknown << "";
        // The format is still reported with the refusal, so a sound file offered as video can be
        // told from a file that isn't a clip at all.
        QTest::newRow("ogg as video") << "Quiz.media/theme.ogg" << video << P::NotAClip << F::Ogg << "";
        QTest::newRow("mp3 as video") << "Quiz.media/tune.mp3" << video << P::NotAClip << F::Mp3 << "";
    }

    // Checks the verdict first and then the file itself. Refused clips return early, because
    // everything after that needs an open file.
    void opens()
    {
        QFETCH(QString, value);
        QFETCH(ClipKind, kind);
        QFETCH(ClipProblem, problem);
        QFETCH(ClipFormat, format);
        QFETCH(QString, resolved);

        const OpenedClip clip = OpenClueClip(setFile, value, kind);
        QCOMPARE(clip.problem, problem);
        QCOMPARE(clip.format, format);
        QCOMPARE(clip.kind, kind);
        // Holds for a good clip too: None also has a text.
        QVERIFY(!clip.problemText().isEmpty());
        if (problem != ClipProblem::None) {
            QVERIFY(!clip.file.ok());
            QVERIFY(clip.playerPath().isEmpty());
            return;
        }
        QCOMPARE(clip.file.path, canonical(resolved));
        QCOMPARE(clip.file.size, QFileInfo(canonical(resolved)).size());
        // The player's name for it opens the checked file itself.
        QVERIFY(clip.playerPath().startsWith(QLatin1String("/proc/self/fd/")));
        struct stat opened {};
        struct stat there {};
        // stat follows the /proc entry to the open file, so this inode belongs to what the
        // descriptor holds, whatever its name now points to.
        QCOMPARE(::stat(QFile::encodeName(clip.playerPath()).constData(), &opened), 0);
        QCOMPARE(::stat(QFile::encodeName(canonical(resolved)).constData(), &there), 0);
        QCOMPARE(opened.st_ino, there.st_ino);
        QCOMPARE(clip.part, CheckClipValue(value).part);
    }

    // Shows that the clip is tied to the open file and not to its name: the name is given to
    // another file and then to a link, while the content read through playerPath() stays the same.
    void thePlayerGetsTheFileThatWasChecked()
    {
        const QString path = media + QStringLiteral("swapped.ogg");
        QVERIFY(WriteBytes(path, kOgg + "first"));
        // `clip` has to stay alive for the whole test, since the path under /proc/self/fd works
        // only while its descriptor is open.
        const OpenedClip clip = OpenClueClip(setFile, QStringLiteral("Quiz.media/swapped.ogg"), ClipKind::Audio);
        QVERIFY(clip.ok());
        // Another file put in its place, and then a link out, change nothing.
        const QString other = media + QStringLiteral("other.tmp");
        QVERIFY(WriteBytes(other, "a second file"));
        // rename puts the second file under the old name in one step. The first file has no name
        // left, but the system keeps its content while a descriptor holds it.
        QVERIFY(::rename(QFile::encodeName(other).constData(), QFile::encodeName(path).constData()) == 0);
        // Each read opens the path afresh and so starts at offset 0, which is why the same content
        // can be read twice.
        QCOMPARE(ReadBytes(clip.playerPath()), kOgg + "first");
        // The name must be free first, because QFile::link doesn't replace an existing file.
        QVERIFY(QFile::remove(path));
        QVERIFY(QFile::link(root.filePath(QStringLiteral("outside.ogg")), path));
        QCOMPARE(ReadBytes(clip.playerPath()), kOgg + "first");
        // A new open goes by the name again, meets the link out of the set's folder and is
        // refused.
        QCOMPARE(OpenClueClip(setFile, QStringLiteral("Quiz.media/swapped.ogg"), ClipKind::Audio).problem,
                 ClipProblem::OutsideSetFolder);
    }

    // A chosen file has no set folder to stay inside, so outside.ogg opens here although a clue's
    // value can't reach it. The checks for pipes, size and content still apply.
    void aChosenFile()
    {
        const OpenedClip clip =
            OpenChosenClip(root.filePath(QStringLiteral("outside.ogg")), {1000, 2000}, ClipKind::Audio);
        QVERIFY(clip.ok());
        QCOMPARE(clip.part, (ClipPart{1000, 2000}));
        QCOMPARE(OpenChosenClip(media + QStringLiteral("fifo"), {}, ClipKind::Audio).problem, ClipProblem::NotAFile);
        QCOMPARE(OpenChosenClip(media + QStringLiteral("huge.ogg"), {}, ClipKind::Audio).problem,
                 ClipProblem::TooLarge);
        QCOMPARE(OpenChosenClip(media + QStringLiteral("notes.ogg"), {}, ClipKind::Audio).problem,
                 ClipProblem::NotAClip);
        QCOMPARE(OpenChosenClip(media + QStringLiteral("gone.ogg"), {}, ClipKind::Video).problem, ClipProblem::Missing);
    }

    void everyProblemHasAText()
    {
        for (const ClipKind kind : {ClipKind::Audio, ClipKind::Video}) {
            // Relies on None being the first value and Unplayable the last, with no gaps between
            // them. A problem added after Unplayable isn't covered until this bound is moved.
            for (int p = int(ClipProblem::None); p <= int(ClipProblem::Unplayable); ++p)
                QVERIFY(!ClipProblemText(ClipProblem(p), kind).isEmpty());
        }
        QCOMPARE(ClipProblemText(ClipProblem::TooLarge, ClipKind::Audio),
                 QStringLiteral("the file is larger than 50 MB"));
        QCOMPARE(ClipProblemText(ClipProblem::TooLarge, ClipKind::Video),
                 QStringLiteral("the file is larger than 500 MB"));
        QCOMPARE(ClipProblemText(ClipProblem::BadFragment, ClipKind::Audio, FragmentProblem::LongerThanLimit),
                 QStringLiteral("the part lasts more than 60 seconds; a clip plays at most 60 seconds"));
    }
};

// Supplies main() with a QCoreApplication, so the tests run without a display. The .moc include
// below is needed because a class with Q_OBJECT is defined in this source file.
QTEST_GUILESS_MAIN(tst_ClueClip)
#include "tst_ClueClip.moc"
