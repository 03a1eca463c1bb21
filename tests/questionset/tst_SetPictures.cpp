// The Picture keys of a set file: where the writer puts them, and what the
// editor's loading makes of them.
#include "core/questionset/ProfileReader.h"
#include "core/questionset/SetLoader.h"
#include "core/questionset/SetWriter.h"
#include "tests/support/SetFixtures.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace pryx;

namespace {

// Returns false on a failed open or a short write, and the file is closed on return, before the
// loader opens it.
bool WriteBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Adds a picture to a pair in the middle of a category, to the last pair of round 2 and to the
// final round, so the tests see one followed by another pair, one by a blank line and one by the
// end of the file.
QuestionSet WithPictures()
{
    QuestionSet set = FullSampleSet();
    set.Categories[0][0].Pictures[2] = QStringLiteral("Full.media/flag.png");
    set.Categories[1][5].Pictures[4] = QStringLiteral("Full.media/last.jpg");
    set.Categories[kFinalRoundIndex][0].Pictures[0] = QStringLiteral("Full.media/final.svg");
    return set;
}

} // namespace

// The tests share one folder, so each file they write has a name of its own.
class tst_SetPictures : public QObject {
    Q_OBJECT

    QTemporaryDir dir;

private slots:
    void writtenRightAfterTheirQuestion()
    {
        const QStringList plain = SetFileLines(FullSampleSet());
        const QStringList lines = SetFileLines(WithPictures());
        // Three pictures add exactly three lines; pairs without a picture get no empty Picture
        // key.
        QCOMPARE(lines.size(), plain.size() + 3);
        // If the line is not found, indexOf gives -1. value() returns an empty string for places
        // out of range, so the checks then fail without a crash.
        const qsizetype first = lines.indexOf(QStringLiteral("Question2=R1C0Q2"));
        QCOMPARE(lines.value(first - 1), QStringLiteral("Answer2=R1C0A2"));
        QCOMPARE(lines.value(first + 1), QStringLiteral("Picture2=Full.media/flag.png"));
        QCOMPARE(lines.value(first + 2), QStringLiteral("Answer3=R1C0A3"));
        const qsizetype last = lines.indexOf(QStringLiteral("Question4=R2C5Q4"));
        QCOMPARE(lines.value(last + 1), QStringLiteral("Picture4=Full.media/last.jpg"));
        // The blank line that separates the last category from [Final] must come after the
        // picture, not before it.
        QCOMPARE(lines.value(last + 2), QString());
        // The final round has a single pair, so its keys, Picture included, carry no number.
        QCOMPARE(lines.mid(lines.size() - 5), (QStringList{"[Final]", "Category=FinalC", "Answer=FinalA",
                                                           "Question=FinalQ", "Picture=Full.media/final.svg"}));
        // Without the three pictures the lines are those of the set without them.
        QStringList without = lines;
        without.removeAll(QStringLiteral("Picture2=Full.media/flag.png"));
        without.removeAll(QStringLiteral("Picture4=Full.media/last.jpg"));
        without.removeAll(QStringLiteral("Picture=Full.media/final.svg"));
        // Removing the pictures must give back the plain file line for line, so a picture moves
        // its neighbours but changes none of them.
        QCOMPARE(without, plain);
        QVERIFY(!SetFileBytes(FullSampleSet()).contains("Picture"));
    }

    void picturesOfHiddenCategoriesAreNotWritten()
    {
        QuestionSet set = WithPictures();
        // One round hides last.jpg in round 2, and one category hides hidden.png in category 1.
        // Only flag.png, in category 0, is still within the counts.
        set.RoundCount = 1;
        set.CategoryCount[0] = 1;
        set.Categories[0][1].Pictures[0] = QStringLiteral("hidden.png");
        const QByteArray bytes = SetFileBytes(set);
        QVERIFY(bytes.contains("Picture2=Full.media/flag.png\r\n"));
        QVERIFY(!bytes.contains("hidden.png"));
        QVERIFY(!bytes.contains("last.jpg"));
    }

    void loadedWithTheSet()
    {
        const QString path = dir.filePath(QStringLiteral("pictures.TQ2"));
        QVERIFY(WriteSetFile(path, WithPictures()).ok);
        // Compares the whole sets with ==, as the pictures are what matters here.
        QCOMPARE(LoadSetFile(path), WithPictures());
        // An older reader asks only for the keys it knows, and gets them.
        QCOMPARE(ProfileLookup(QStringLiteral("Round1Category0"), QStringLiteral("Question2"), QString(), path),
                 QStringLiteral("R1C0Q2"));
        QCOMPARE(ProfileLookup(QStringLiteral("Final"), QStringLiteral("Question"), QString(), path),
                 QStringLiteral("FinalQ"));
    }

    void loading_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("picture0"); // of round 1, category 0, pair 0
        QTest::addColumn<QString>("finalPicture");
        // The blanks around f.png are deliberate: all rows expect the final picture without them.
        const QByteArray head = "[Round1]\r\nCategory0=A\r\n[Final]\r\nCategory=F\r\nPicture= f.png \r\n";
        QTest::newRow("missing key") << "a.TQ2" << head + "[Round1Category0]\r\nAnswer0=a\r\n"
                                     << ""
                                     << "f.png";
        // An empty picture stays empty, the same as a missing one. The "Nothing" used for missing
        // texts would be taken for a file name here.
        QTest::newRow("empty value") << "b.TQ2" << head + "[Round1Category0]\r\nPicture0=\r\n"
                                     << ""
                                     << "f.png";
        QTest::newRow("any letter case") << "c.TQ2" << head + "[round1category0]\r\npicture0=a.png\r\n"
                                         << "a.png"
                                         << "f.png";
        // The older format exchanges answer and question only; the picture stays with its pair.
        QTest::newRow("older format keeps the key") << "d.tqa" << head + "[Round1Category0]\r\nPicture0=a.png\r\n"
                                                    << "a.png"
                                                    << "f.png";
    }

    void loading()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, content);
        QFETCH(QString, picture0);
        QFETCH(QString, finalPicture);
        const QString path = dir.filePath(name);
        QVERIFY(WriteBytes(path, content));
        const QuestionSet set = LoadSetFile(path);
        QCOMPARE(set.Categories[0][0].Pictures[0], picture0);
        QCOMPARE(set.Categories[kFinalRoundIndex][0].Pictures[0], finalPicture);
        // ReadSetAsWritten must agree on the picture in all rows, including those where it is
        // missing.
        QCOMPARE(ReadSetAsWritten(path).Categories[0][0].Pictures[0], picture0);
    }
};

QTEST_GUILESS_MAIN(tst_SetPictures)
#include "tst_SetPictures.moc"
