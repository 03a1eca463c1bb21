// The Audio and Video keys of a set file: where the writer puts them, that a
// set without clips keeps its bytes, and what the loading makes of them.
#include "core/questionset/ProfileReader.h"
#include "core/questionset/SetLoader.h"
#include "core/questionset/SetWriter.h"
#include "tests/support/SetFixtures.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace pryx;

namespace {

bool WriteBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Adds media at places that show the order of writing: a pair with picture, sound and film, the
// last pair of a category with a film alone, and the final with a picture and a sound. Indexes
// start at 0, while the sample texts count rounds from 1, so Categories[1][5] is the entry with
// the texts of R2C5.
QuestionSet WithClips()
{
    QuestionSet set = FullSampleSet();
    CategoryEntry &first = set.Categories[0][0];
    first.Pictures[2] = QStringLiteral("Full.media/flag.png");
    first.AudioClips[2] = QStringLiteral("Full.media/anthem.ogg#t=30,45");
    first.VideoClips[2] = QStringLiteral("Full.media/parade.webm");
    set.Categories[1][5].VideoClips[4] = QStringLiteral("Full.media/last.mp4#t=,10");
    CategoryEntry &final = set.Categories[kFinalRoundIndex][0];
    final.Pictures[0] = QStringLiteral("Full.media/final.svg");
    final.AudioClips[0] = QStringLiteral("Full.media/final.mp3");
    return set;
}

} // namespace

class tst_SetClips : public QObject {
    Q_OBJECT

    QTemporaryDir dir;

private slots:
    void writtenAfterTheirPicture()
    {
        const QStringList plain = SetFileLines(FullSampleSet());
        const QStringList lines = SetFileLines(WithClips());
        const qsizetype first = lines.indexOf(QStringLiteral("Question2=R1C0Q2"));
        // The clips stand between their own question and the next answer, in the order picture,
        // audio, video.
        QCOMPARE(lines.mid(first, 5), (QStringList{"Question2=R1C0Q2", "Picture2=Full.media/flag.png",
                                                   "Audio2=Full.media/anthem.ogg#t=30,45",
                                                   "Video2=Full.media/parade.webm", "Answer3=R1C0A3"}));
        const qsizetype last = lines.indexOf(QStringLiteral("Question4=R2C5Q4"));
        // Pair 4 has neither picture nor sound, so its film follows the question directly. No
        // empty keys are written for the media it lacks.
        QCOMPARE(lines.value(last + 1), QStringLiteral("Video4=Full.media/last.mp4#t=,10"));
        // The blank line that closes the section comes after the clip, not before it.
        QCOMPARE(lines.value(last + 2), QString());
        QCOMPARE(lines.mid(lines.size() - 6),
                 (QStringList{"[Final]", "Category=FinalC", "Answer=FinalA", "Question=FinalQ",
                              "Picture=Full.media/final.svg", "Audio=Full.media/final.mp3"}));
        // Without the media the lines are those of the set without them.
        QStringList without = lines;
        // Walks the full list and removes from the copy, so the list in the loop does not change.
        // The comparison below relies on the sample set writing no media lines itself, as those
        // would be removed too and then be missing.
        for (const QString &line : lines) {
            if (line.startsWith(u"Picture") || line.startsWith(u"Audio") || line.startsWith(u"Video"))
                without.removeAll(line);
        }
        QCOMPARE(without, plain);
    }

    void theFinalHasNoVideo()
    {
        QuestionSet set = FullSampleSet();
        set.Categories[kFinalRoundIndex][0].VideoClips[0] = QStringLiteral("Full.media/final.webm");
        // The writer drops a film set on the final without a trace, so the bytes equal those of
        // the plain sample.
        QCOMPARE(SetFileBytes(set), SetFileBytes(FullSampleSet()));
    }

    void aSetWithoutClipsKeepsItsBytes()
    {
        // Clips of categories and pairs that are not written change nothing either.
        QuestionSet set = FullSampleSet();
        // One round with two categories is left to write. Category 3 of the first round and
        // everything in the second then lie outside the counts, though their entries can still
        // hold text.
        set.RoundCount = 1;
        set.CategoryCount[0] = 2;
        QuestionSet withHidden = set;
        withHidden.Categories[0][3].AudioClips[0] = QStringLiteral("hidden.ogg");
        withHidden.Categories[1][0].VideoClips[1] = QStringLiteral("hidden.webm");
        QCOMPARE(SetFileBytes(withHidden), SetFileBytes(set));
        const QByteArray bytes = SetFileBytes(FullSampleSet());
        QVERIFY(!bytes.contains("Audio"));
        QVERIFY(!bytes.contains("Video"));
    }

    void loadedWithTheSet()
    {
        const QString path = dir.filePath(QStringLiteral("clips.TQ2"));
        // A round trip: both ways of reading have to return the whole set, which works because
        // WithClips() puts no film on the final. That one would be lost on writing.
        QVERIFY(WriteSetFile(path, WithClips()).ok);
        QCOMPARE(LoadSetFile(path), WithClips());
        QCOMPARE(ReadSetAsWritten(path), WithClips());
        // An older reader asks only for the keys it knows, and gets them.
        QCOMPARE(ProfileLookup(QStringLiteral("Round1Category0"), QStringLiteral("Answer3"), QString(), path),
                 QStringLiteral("R1C0A3"));
        QCOMPARE(ProfileLookup(QStringLiteral("Final"), QStringLiteral("Question"), QString(), path),
                 QStringLiteral("FinalQ"));
    }

    void loading_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("audio0"); // of round 1, category 0, pair 0
        QTest::addColumn<QString>("video0");
        QTest::addColumn<QString>("finalAudio");
        // Common to all rows. The blanks around the final's audio value have to be trimmed, giving
        // "f.ogg#t=1", and its Video key is there to be ignored.
        const QByteArray head = "[Round1]\r\nCategory0=A\r\n[Final]\r\nCategory=F\r\nAudio= f.ogg#t=1 \r\n"
                                "Video=f.webm\r\n";
        QTest::newRow("missing keys") << "a.TQ2" << head + "[Round1Category0]\r\nAnswer0=a\r\n"
                                      << ""
                                      << ""
                                      << "f.ogg#t=1";
        // An empty key gives the same as a missing one: no clip.
        QTest::newRow("empty values") << "b.TQ2" << head + "[Round1Category0]\r\nAudio0=\r\nVideo0=\r\n"
                                      << ""
                                      << ""
                                      << "f.ogg#t=1";
        QTest::newRow("any letter case") << "c.TQ2"
                                         << head + "[round1category0]\r\naudio0=a.ogg#t=30,45\r\nVIDEO0=v.mp4\r\n"
                                         << "a.ogg#t=30,45"
                                         << "v.mp4"
                                         << "f.ogg#t=1";
        // The quotes are removed and the blank inside is kept. The part after # is not checked on
        // loading, so "t=x" comes through unchanged.
        QTest::newRow("a value as it stands") << "d.TQ2" << head + "[Round1Category0]\r\nAudio0=\"a b.ogg#t=x\"\r\n"
                                              << "a b.ogg#t=x"
                                              << ""
                                              << "f.ogg#t=1";
    }

    void loading()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, content);
        QFETCH(QString, audio0);
        QFETCH(QString, video0);
        QFETCH(QString, finalAudio);
        const QString path = dir.filePath(name);
        QVERIFY(WriteBytes(path, content));
        // Both readers have to agree on each row, so neither may tidy up a clip value that the
        // other leaves alone.
        for (const QuestionSet &set : {LoadSetFile(path), ReadSetAsWritten(path)}) {
            QCOMPARE(set.Categories[0][0].AudioClips[0], audio0);
            QCOMPARE(set.Categories[0][0].VideoClips[0], video0);
            QCOMPARE(set.Categories[kFinalRoundIndex][0].AudioClips[0], finalAudio);
            QCOMPARE(set.Categories[kFinalRoundIndex][0].VideoClips[0], QString()); // the final has none
        }
    }
};

QTEST_GUILESS_MAIN(tst_SetClips)
#include "tst_SetClips.moc"
