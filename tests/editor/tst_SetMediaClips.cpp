// Clips in the editor's media folder: how a save carries them along with
// their parts to play, which files count as clips, and how a CSV file sees
// them.
#include "core/questionset/SetMedia.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace pryx;

namespace {

// This makes the folders on the way to the file, so a test can start from an empty temporary
// folder. It gives false on a short write too, and the tests wrap the call in QVERIFY to stop
// before they judge a setup that is not there.
bool WriteBytes(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// The first bytes a format's writer puts down, then a little more.
const QByteArray kOgg = QByteArray("OggS") + QByteArray(28, '\0');
// Both samples are 32 bytes long: a 4-byte start and 28 zero bytes. The zeros come from the
// constructor that takes a count, since a QByteArray made from a plain string literal would end at
// the first zero. They are enough for a check of the first bytes but cannot be played.
const QByteArray kWebm = QByteArray("\x1A\x45\xDF\xA3") + QByteArray(28, '\0');

bool AnyFile(const QString &)
{
    return true;
}

QuestionSet OneRound(int categories)
{
    QuestionSet set;
    set.RoundCount = 1;
    set.CategoryCount = {int16_t(categories), 6};
    return set;
}

// These two shorten the setup, where a value is assigned through the reference. They take a set
// that can be changed, so the checks on a const PictureCarry call MediaValueOf directly.
QString &Audio(QuestionSet &set, const ClueSlot &slot)
{
    return MediaValueOf(set, slot, MediaKind::Audio);
}
QString &Video(QuestionSet &set, const ClueSlot &slot)
{
    return MediaValueOf(set, slot, MediaKind::Video);
}

} // namespace

class tst_SetMediaClips : public QObject {
    Q_OBJECT

private slots:
    void clipNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("picture");
        QTest::addColumn<bool>("clip");
        QTest::newRow("plain") << "theme.ogg" << true << true;
        // A "#" in a clip's value begins the part to play, so "track#2.ogg" could not be told
        // apart from a file called "track" with something after it. Picture values have no such
        // part, which is why the same name passes there.
        QTest::newRow("a hash") << "track#2.ogg" << true << false;
        QTest::newRow("hidden") << ".theme.ogg" << false << false;
    }
    void clipNames()
    {
        QFETCH(QString, name);
        QFETCH(bool, picture);
        QFETCH(bool, clip);
        QCOMPARE(IsSafeMediaFileName(name, MediaKind::Picture), picture);
        QCOMPARE(IsSafeMediaFileName(name, MediaKind::Audio), clip);
        QCOMPARE(IsSafeMediaFileName(name, MediaKind::Video), clip);
    }

    void theFinalHoldsNoVideo()
    {
        // HoldsMedia answers for a slot, not for a set: the final clue takes a picture and audio
        // but no video. The last check uses the last clue of round 2 to show that the limit
        // belongs to the final alone.
        QVERIFY(HoldsMedia({kFinalRoundIndex, 0, 0}, MediaKind::Picture));
        QVERIFY(HoldsMedia({kFinalRoundIndex, 0, 0}, MediaKind::Audio));
        QVERIFY(!HoldsMedia({kFinalRoundIndex, 0, 0}, MediaKind::Video));
        QVERIFY(HoldsMedia({1, 5, 4}, MediaKind::Video));
    }

    void saveUnderANewNameCarriesTheClipsWithTheirParts()
    {
        QTemporaryDir dir;
        const QString old = dir.filePath(QStringLiteral("Quiz.TQ2"));
        const QString target = dir.filePath(QStringLiteral("copies/Night.TQ2"));
        QVERIFY(QDir().mkpath(dir.filePath(QStringLiteral("copies"))));
        QVERIFY(WriteBytes(dir.filePath(QStringLiteral("Quiz.media/theme.ogg")), kOgg));
        // The extra bytes make flag.ogg differ from theme.ogg in content while it still begins
        // like a clip. A mix-up of the two would then be a mix-up of different files.
        QVERIFY(WriteBytes(dir.filePath(QStringLiteral("Quiz.media/flag.ogg")), kOgg + "another"));
        QVERIFY(WriteBytes(dir.filePath(QStringLiteral("Quiz.media/parade.webm")), kWebm));
        QVERIFY(WriteBytes(dir.filePath(QStringLiteral("Quiz.media/flag.png")), "a picture"));
        QuestionSet quiz = OneRound(1);
        // The part after "#t=" is in seconds and either end may be left out: "30,45" has both,
        // ",10" has no start, and "5" below has no end. It belongs to the value, not to the file
        // name, so it has to be split off before the file is looked up and put back afterwards.
        Audio(quiz, {0, 0, 0}) = QStringLiteral("Quiz.media/theme.ogg#t=30,45");
        Audio(quiz, {0, 0, 1}) = QStringLiteral("Quiz.media/theme.ogg"); // the same file again
        Video(quiz, {0, 0, 2}) = QStringLiteral("Quiz.media/parade.webm#t=,10");
        // A picture and a clip whose names share a stem keep their own names.
        PictureOf(quiz, {0, 0, 3}) = QStringLiteral("Quiz.media/flag.png");
        Audio(quiz, {0, 0, 3}) = QStringLiteral("Quiz.media/flag.ogg");
        Audio(quiz, {kFinalRoundIndex, 0, 0}) = QStringLiteral("Quiz.media/gone.ogg#t=5");

        const PictureCarry carry = PlanPictureCarry(quiz, {old, {}}, target, AnyFile);
        QCOMPARE(MediaValueOf(carry.set, {0, 0, 0}, MediaKind::Audio), "Night.media/theme.ogg#t=30,45");
        QCOMPARE(MediaValueOf(carry.set, {0, 0, 1}, MediaKind::Audio), "Night.media/theme.ogg");
        QCOMPARE(MediaValueOf(carry.set, {0, 0, 2}, MediaKind::Video), "Night.media/parade.webm#t=,10");
        QCOMPARE(MediaValueOf(carry.set, {0, 0, 3}, MediaKind::Picture), "Night.media/flag.png");
        QCOMPARE(MediaValueOf(carry.set, {0, 0, 3}, MediaKind::Audio), "Night.media/flag.ogg");
        // A value that finds nothing is kept as the host wrote it.
        QCOMPARE(MediaValueOf(carry.set, {kFinalRoundIndex, 0, 0}, MediaKind::Audio), "Quiz.media/gone.ogg#t=5");
        // The four copies are theme.ogg, parade.webm, flag.png and flag.ogg. theme.ogg is named by
        // two clues with different parts but is copied once, and gone.ogg has no file to copy.
        QCOMPARE(carry.copies.size(), 4);
        // The map finds a copy by file name, so the checks do not depend on the order of the list.
        // Each copy carries the limit of its own kind, because a picture, a sound and a film may
        // differ in size.
        QMap<QString, qint64> limits;
        for (const PictureCopy &copy : carry.copies)
            limits.insert(copy.fileName, copy.sizeLimit);
        QCOMPARE(limits.value(QStringLiteral("theme.ogg")), kAudioSizeLimit);
        QCOMPARE(limits.value(QStringLiteral("parade.webm")), kVideoSizeLimit);
        QCOMPARE(limits.value(QStringLiteral("flag.png")), kPictureSizeLimit);
    }

    void waitingClipsGoIntoTheFirstMediaFolder()
    {
        QTemporaryDir dir;
        const QString target = dir.filePath(QStringLiteral("First.TQ2"));
        const QString chosen = dir.filePath(QStringLiteral("Music/river.ogg"));
        const QString hashed = dir.filePath(QStringLiteral("Music/track#2.ogg"));
        const QString film = dir.filePath(QStringLiteral("Videos/river.webm"));
        const QString notes = dir.filePath(QStringLiteral("Music/notes.ogg"));
        QVERIFY(WriteBytes(chosen, kOgg));
        QVERIFY(WriteBytes(hashed, kOgg + "2"));
        QVERIFY(WriteBytes(film, kWebm));
        QVERIFY(WriteBytes(notes, "not a clip"));
        QuestionSet quiz = OneRound(1);
        HeldMedia held;
        // A waiting clip is split between two places: its path in the map and its part to play in
        // the set's value. The save joins them again, so "#t=30,45" and river.ogg become
        // "First.media/river.ogg#t=30,45".
        held.waitingAudio.insert({0, 0, 0}, chosen);
        Audio(quiz, {0, 0, 0}) = QStringLiteral("#t=30,45"); // a waiting clip keeps only its part
        held.waitingAudio.insert({0, 0, 1}, hashed);
        held.waitingVideo.insert({0, 0, 2}, film);
        held.waitingAudio.insert({0, 0, 3}, notes);
        held.waitingAudio.insert({0, 2, 0}, chosen); // a hidden category: not written now
        Audio(quiz, {0, 2, 0}) = QStringLiteral("#t=1");

        const PictureCarry carry = PlanPictureCarry(quiz, held, target, AnyFile);
        QCOMPARE(MediaValueOf(carry.set, {0, 0, 0}, MediaKind::Audio), "First.media/river.ogg#t=30,45");
        // A "#" would start the part to play: the file gets another name.
        QCOMPARE(MediaValueOf(carry.set, {0, 0, 1}, MediaKind::Audio), "First.media/audio.ogg");
        // river.webm keeps its name beside river.ogg, as the full names differ and no "-2" is
        // needed.
        QCOMPARE(MediaValueOf(carry.set, {0, 0, 2}, MediaKind::Video), "First.media/river.webm");
        // The file exists but does not begin like a clip, so the slot ends up empty. A value
        // already written in a set is treated differently: onlyClipsAreCarried shows that it stays
        // as it was.
        QCOMPARE(MediaValueOf(carry.set, {0, 0, 3}, MediaKind::Audio), QString()); // no clip: left out
        QCOMPARE(MediaValueOf(carry.set, {0, 2, 0}, MediaKind::Audio), "#t=1");
        QCOMPARE(carry.held.waitingAudio.keys(), QList<ClueSlot>({{0, 2, 0}}));
        // The three copies are river.ogg, the renamed track and river.webm. The hidden category
        // also waits for river.ogg but adds no copy now, and its part "#t=1" stays in the set for
        // the save that will write it.
        QCOMPARE(carry.copies.size(), 3);
    }

    // A set file cannot make the editor copy other files of its folder: only
    // files whose first bytes are a clip's go along.
    void onlyClipsAreCarried()
    {
        QTemporaryDir dir;
        const QString old = dir.filePath(QStringLiteral("Quiz.TQ2"));
        const QString target = dir.filePath(QStringLiteral("away/Night.TQ2"));
        QVERIFY(QDir().mkpath(dir.filePath(QStringLiteral("away"))));
        QVERIFY(WriteBytes(dir.filePath(QStringLiteral("secret.ogg")), "not for sharing"));
        QVERIFY(WriteBytes(dir.filePath(QStringLiteral("theme.ogg")), kOgg));
        QuestionSet quiz = OneRound(1);
        Audio(quiz, {0, 0, 0}) = QStringLiteral("secret.ogg");
        Video(quiz, {0, 0, 1}) = QStringLiteral("theme.ogg"); // audio is no video
        // AnyFile would accept both files, yet nothing is copied: that function is asked about
        // pictures, while clips are judged by their first bytes and their kind. The Ogg file is a
        // clip, but not one for a video slot.
        const PictureCarry carry = PlanPictureCarry(quiz, {old, {}}, target, AnyFile);
        QVERIFY(carry.copies.isEmpty());
        QCOMPARE(MediaValueOf(carry.set, {0, 0, 0}, MediaKind::Audio), "secret.ogg");
        QCOMPARE(MediaValueOf(carry.set, {0, 0, 1}, MediaKind::Video), "theme.ogg");
    }

    void openingAHeldClip()
    {
        QTemporaryDir dir;
        const QString set = dir.filePath(QStringLiteral("Quiz.TQ2"));
        const QString chosen = dir.filePath(QStringLiteral("Music/river.ogg"));
        QVERIFY(WriteBytes(dir.filePath(QStringLiteral("Quiz.media/theme.ogg")), kOgg));
        QVERIFY(WriteBytes(chosen, kOgg));
        QuestionSet quiz = OneRound(1);
        Audio(quiz, {0, 0, 0}) = QStringLiteral("Quiz.media/theme.ogg#t=30,45");
        Audio(quiz, {0, 0, 1}) = QStringLiteral("#t=5");
        Audio(quiz, {0, 0, 2}) = QStringLiteral("#t=5,1");
        HeldMedia held{set, {}};
        held.waitingAudio.insert({0, 0, 1}, chosen);
        held.waitingAudio.insert({0, 0, 2}, chosen);

        const OpenedClip kept = OpenHeldClip(quiz, held, {0, 0, 0}, ClipKind::Audio);
        QVERIFY(kept.ok());
        // The parts are held in milliseconds, so "30,45" becomes 30000 and 45000. A part without
        // an end, as in "#t=5" below, gives 5000 and an empty optional instead of a number.
        QCOMPARE(kept.part, (ClipPart{30000, 45000}));
        const OpenedClip waiting = OpenHeldClip(quiz, held, {0, 0, 1}, ClipKind::Audio);
        QVERIFY(waiting.ok());
        QCOMPARE(waiting.file.path, QFileInfo(chosen).canonicalFilePath());
        QCOMPARE(waiting.part, (ClipPart{5000, std::nullopt}));
        // The file behind this slot is the same good one as before, but "5,1" ends before it
        // starts. The bad part is reported instead of being dropped to play the whole clip.
        QCOMPARE(OpenHeldClip(quiz, held, {0, 0, 2}, ClipKind::Audio).problem, ClipProblem::BadFragment);
        // Slot 3 has neither a value nor a waiting path, which is reported as no clip at all. That
        // differs from Missing below, where a value exists but no file can be found for it.
        QCOMPARE(OpenHeldClip(quiz, held, {0, 0, 3}, ClipKind::Audio).problem, ClipProblem::NoClip);
        // A set without a file of its own has no folder to find a value from.
        QCOMPARE(OpenHeldClip(quiz, HeldMedia{}, {0, 0, 0}, ClipKind::Audio).problem, ClipProblem::Missing);
    }

    void clipsSeenFromACsvFile()
    {
        QTemporaryDir dir;
        const QString set = dir.filePath(QStringLiteral("Quiz.TQ2"));
        QVERIFY(WriteBytes(dir.filePath(QStringLiteral("Quiz.media/theme.ogg")), kOgg));
        QVERIFY(WriteBytes(dir.filePath(QStringLiteral("Videos/parade.webm")), kWebm));
        QuestionSet quiz = OneRound(1);
        Audio(quiz, {0, 0, 0}) = QStringLiteral("Quiz.media/theme.ogg#t=30,45");
        Video(quiz, {0, 0, 1}) = QStringLiteral("#t=,10");
        HeldMedia held{set, {}};
        held.waitingVideo.insert({0, 0, 1}, dir.filePath(QStringLiteral("Videos/parade.webm")));

        QList<MediaSlot> leftOut;
        QuestionSet seen = MediaSeenFrom(quiz, held, dir.filePath(QStringLiteral("Quiz.csv")), &leftOut);
        QCOMPARE(MediaValueOf(seen, {0, 0, 0}, MediaKind::Audio), "Quiz.media/theme.ogg#t=30,45");
        // The waiting path is shortened to start at the CSV file's folder, and the part from the
        // set's value is put behind it. Neither half would be enough alone for a reader of the CSV
        // file.
        QCOMPARE(MediaValueOf(seen, {0, 0, 1}, MediaKind::Video), "Videos/parade.webm#t=,10");
        QVERIFY(leftOut.isEmpty());

        QVERIFY(QDir().mkpath(dir.filePath(QStringLiteral("out"))));
        seen = MediaSeenFrom(quiz, held, dir.filePath(QStringLiteral("out/Quiz.csv")), &leftOut);
        QCOMPARE(MediaValueOf(seen, {0, 0, 0}, MediaKind::Audio), QString());
        QCOMPARE(MediaValueOf(seen, {0, 0, 1}, MediaKind::Video), QString());
        // The entries name the kind of media as well as the slot, because one clue can hold
        // several kinds and they can be left out separately. When a clip is left out its part goes
        // too, so no lone "#t=" stays behind.
        QCOMPARE(leftOut, QList<MediaSlot>({{{0, 0, 0}, MediaKind::Audio}, {{0, 0, 1}, MediaKind::Video}}));
    }
};

QTEST_APPLESS_MAIN(tst_SetMediaClips)
#include "tst_SetMediaClips.moc"
