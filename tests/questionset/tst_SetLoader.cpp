/*
 * Runs the set loader on small set files and compares the resulting QuestionSet, field by field,
 * with what the keys should give. Most cases come in pairs: a slot ending in _data fills a table,
 * and the slot of the same name runs once per row, writes the row's bytes into a temporary folder
 * and loads them. The expected values set out the loader's rules for missing, empty and
 * out-of-range keys, the end of a category list, the second round and the older .TQA format. A few
 * cases go through WriteSetFile first, to show what a saved set looks like when it is read back.
 */
#include "core/questionset/SetLoader.h"
#include "core/questionset/SetWriter.h"
#include "tests/support/SetFixtures.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <cerrno>

using namespace pryx;

namespace {

// Expected wherever the loader asked for a title, answer or question and found it missing or
// empty. An empty QString in a check means something else: that place was not read at all.
const QString kNothing = QStringLiteral("Nothing");
// Stands for a missing final title. As a category title in a file it ends the list, just as a
// missing title does.
const QString kNone = QStringLiteral("-> NONE <-");

// False if the file cannot be opened or takes fewer bytes than given. The QFile closes when the
// function returns, so the bytes are flushed before a test loads the path.
bool WriteBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Compares the texts of all three rows, used or not, so a stray value in a hidden category fails
// too. CategoryCount[1] and the pictures are left out, so a test that depends on them needs its
// own check. A failing QCOMPARE only leaves this helper: the failure is recorded, but the calling
// test runs on.
void CompareSets(const QuestionSet &actual, const QuestionSet &expected)
{
    QCOMPARE(actual.Description, expected.Description);
    QCOMPARE(actual.Timer, expected.Timer);
    QCOMPARE(actual.RoundCount, expected.RoundCount);
    QCOMPARE(actual.CategoryCount[0], expected.CategoryCount[0]);
    // Rows 0 and 1 are the two normal rounds. With 3 rows, 6 categories and 5 pairs this covers 90
    // answers and 90 questions.
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 6; ++c) {
            const CategoryEntry &a = actual.Categories[r][c];
            const CategoryEntry &e = expected.Categories[r][c];
            QCOMPARE(a.Title, e.Title);
            for (int j = 0; j < 5; ++j) {
                QCOMPARE(a.Answers[j], e.Answers[j]);
                QCOMPARE(a.Questions[j], e.Questions[j]);
            }
        }
    }
}

} // namespace

// QTest calls the private slots in the order they are declared, on one object, so the folder and
// the counter are shared by all of them. The folder and its files are removed when the object is
// destroyed.
class tst_SetLoader : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    // Incremented before use, so the names run set1, set2 and so on, and no test row loads a file
    // left by an earlier one.
    int counter = 0;

    // Writes the content under a fresh name and returns its path. The extension is appended as
    // given and may be empty, because the loader takes the file format from the name.
    QString fileWith(const QByteArray &content, const QString &extension = QStringLiteral(".TQ2"))
    {
        const QString path = dir.filePath(QStringLiteral("set%1").arg(++counter) + extension);
        // The QTest check macros leave with a plain return, which a function returning QString
        // cannot do, so a failed write aborts the whole run.
        if (!WriteBytes(path, content))
            qFatal("cannot write fixture");
        return path;
    }

private slots:
    void fullSetRoundTrips()
    {
        const QString path = dir.filePath(QStringLiteral("full.TQ2"));
        QVERIFY(WriteFixtureSet(path, FullSampleSet()));
        CompareSets(LoadSetFile(path), FullSampleSet());
        // Checked separately because CompareSets does not look at the second count.
        QCOMPARE(LoadSetFile(path).CategoryCount[1], int16_t(6));
    }

    // With no keys at all the set still has one round with one category, and that category's title
    // and ten texts read as "Nothing". The second category has no title, so the list ends there
    // and its texts stay empty.
    void everyDefaultOfAnEmptyFile()
    {
        const QuestionSet set = LoadSetFile(fileWith(""));
        QCOMPARE(set.Description, QString());
        QCOMPARE(set.Timer, int16_t(20));
        QCOMPARE(set.CategoryCount[0], int16_t(1));
        QCOMPARE(set.Categories[0][0].Title, kNothing);
        QCOMPARE(set.Categories[0][1].Title, QString());
        for (int j = 0; j < 5; ++j) {
            QCOMPARE(set.Categories[0][0].Answers[j], kNothing);
            QCOMPARE(set.Categories[0][0].Questions[j], kNothing);
            QCOMPARE(set.Categories[0][1].Answers[j], QString()); // not read
        }
        QCOMPARE(set.RoundCount, int16_t(1));
        QCOMPARE(set.Categories[1][0].Title, QString());
        const CategoryEntry &final = set.Categories[kFinalRoundIndex][0];
        // The final title has a default of its own, the sentinel, while the final answer and
        // question fall back to "Nothing" like any other pair.
        QCOMPARE(final.Title, kNone);
        QCOMPARE(final.Answers[0], kNothing);
        QCOMPARE(final.Questions[0], kNothing);
    }

    // The column round1 holds the lines put below [Round1], count is the expected length of the
    // list, and titles gives all six places, with empty strings behind the end.
    void categoryList_data()
    {
        QTest::addColumn<QByteArray>("round1");
        QTest::addColumn<int>("count");
        QTest::addColumn<QStringList>("titles");
        QTest::newRow("all six")
            << QByteArray("Category0=a\r\nCategory1=b\r\nCategory2=c\r\nCategory3=d\r\nCategory4=e\r\nCategory5=f\r\n")
            << 6 << QStringList{"a", "b", "c", "d", "e", "f"};
        // Category2 is absent, so the loader stops at index 2 and never reaches Category3=d. The
        // count is 2, not 3: titles behind a gap are dropped, not moved up.
        QTest::newRow("missing title ends the list") << QByteArray("Category0=a\r\nCategory1=b\r\nCategory3=d\r\n") << 2
                                                     << QStringList{"a", "b", "", "", "", ""};
        QTest::newRow("empty title ends the list")
            << QByteArray("Category0=a\r\nCategory1=b\r\nCategory2=\r\nCategory3=d\r\n") << 2
            << QStringList{"a", "b", "", "", "", ""};
        // Index 0 is the exception to the rule above. An empty or missing first title becomes
        // "Nothing" and the list goes on, so Category1=b still counts and the result is 2.
        QTest::newRow("empty first title reads Nothing")
            << QByteArray("Category0=\r\nCategory1=b\r\n") << 2 << QStringList{"Nothing", "b", "", "", "", ""};
        QTest::newRow("missing first title reads Nothing")
            << QByteArray("Category1=b\r\n") << 2 << QStringList{"Nothing", "b", "", "", "", ""};
        QTest::newRow("only the first") << QByteArray("Category0=a\r\n") << 1 << QStringList{"a", "", "", "", "", ""};
        QTest::newRow("the sentinel as text ends the list")
            << QByteArray("Category0=a\r\nCategory1=-> NONE <-\r\nCategory2=c\r\n") << 1
            << QStringList{"a", "", "", "", "", ""};
        // Keys are found whatever their letter case or order, and the unknown key between them is
        // skipped. The digit in the key decides the place, so b goes to index 1 although it comes
        // first.
        QTest::newRow("other case and order")
            << QByteArray("cATEGORY1=b\r\nextra=1\r\ncategory0=a\r\n") << 2 << QStringList{"a", "b", "", "", "", ""};
    }

    void categoryList()
    {
        QFETCH(QByteArray, round1);
        QFETCH(int, count);
        QFETCH(QStringList, titles);
        // Each row's lines end in a line break, so the section header that follows starts on a
        // line of its own. The sections for categories 0 and 3 are present in all rows, whether or
        // not the list reaches index 3.
        const QString path = fileWith("[Round1]\r\n" + round1 +
                                      "[Round1Category0]\r\nAnswer0=a0\r\n[Round1Category3]\r\nAnswer0=d0\r\n");
        QuestionSet set = LoadSetFile(path);
        QCOMPARE(set.CategoryCount[0], int16_t(count));
        for (int i = 0; i < 6; ++i)
            QCOMPARE(set.Categories[0][i].Title, titles[i]);
        QCOMPARE(set.Categories[0][0].Answers[0], QStringLiteral("a0"));
        // The section holds only Answer0, so a missing answer within a category that is read
        // becomes "Nothing".
        QCOMPARE(set.Categories[0][0].Answers[1], kNothing);
        // Pairs of categories behind the end of the list are not read.
        QCOMPARE(set.Categories[0][3].Answers[0], count > 3 ? QStringLiteral("d0") : QString());
    }

    // The first title of round 2 decides whether the round exists. Unlike in round 1, a missing or
    // empty Category0 is not replaced by "Nothing": the set stays at one round, the second count
    // keeps its default of 6 and the titles stay empty.
    void secondRound_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<int>("roundCount");
        QTest::addColumn<int>("count2");
        QTest::addColumn<QString>("title0");
        QTest::newRow("no round 2") << QByteArray("[Round1]\r\nCategory0=a\r\n") << 1 << 6 << QString();
        QTest::newRow("empty first title")
            << QByteArray("[Round2]\r\nCategory0=\r\nCategory1=b\r\n") << 1 << 6 << QString();
        QTest::newRow("round 2 without titles") << QByteArray("[Round2]\r\nCategory1=b\r\n") << 1 << 6 << QString();
        QTest::newRow("three categories")
            << QByteArray("[Round2]\r\nCategory0=x\r\nCategory1=y\r\nCategory2=z\r\n") << 2 << 3 << QStringLiteral("x");
        // A section with pairs does not make a round by itself. Answer0=x is in the file, yet the
        // test expects an empty answer.
        QTest::newRow("only round 2 sections")
            << QByteArray("[Round2Category0]\r\nAnswer0=x\r\n") << 1 << 6 << QString();
    }

    void secondRound()
    {
        QFETCH(QByteArray, content);
        QFETCH(int, roundCount);
        QFETCH(int, count2);
        QFETCH(QString, title0);
        // The same pair section is added to all rows, so the only thing that decides whether
        // Question4 is loaded is the round count.
        const QuestionSet set = LoadSetFile(fileWith(content + "\r\n[Round2Category0]\r\nQuestion4=q\r\n"));
        QCOMPARE(set.RoundCount, int16_t(roundCount));
        QCOMPARE(set.CategoryCount[1], int16_t(count2));
        QCOMPARE(set.Categories[1][0].Title, title0);
        QCOMPARE(set.Categories[1][0].Questions[4], roundCount == 2 ? QStringLiteral("q") : QString());
        // Answer0 shows both kinds of absence: "Nothing" when the round is read and the key is
        // missing, empty when the round is skipped.
        QCOMPARE(set.Categories[1][0].Answers[0], roundCount == 2 ? kNothing : QString());
    }

    // A timer counts only if the whole value is a whole number from 5 to 60. Anything else gives
    // the default of 20 and is not moved to the nearest limit: 61 becomes 20, not 60.
    void timer_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<int>("timer");
        QTest::newRow("25") << QByteArray("Timer=25") << 25;
        QTest::newRow("lowest 5") << QByteArray("Timer=5") << 5;
        QTest::newRow("highest 60") << QByteArray("Timer=60") << 60;
        QTest::newRow("3 is too short") << QByteArray("Timer=3") << 20;
        QTest::newRow("61 is too long") << QByteArray("Timer=61") << 20;
        QTest::newRow("0") << QByteArray("Timer=0") << 20;
        QTest::newRow("negative") << QByteArray("Timer=-30") << 20;
        QTest::newRow("plus sign") << QByteArray("Timer=+30") << 30;
        // Blanks and tabs around the value are dropped before it is judged, and so is the pair of
        // double quotes in the next row.
        QTest::newRow("blanks around") << QByteArray("Timer=  30\t") << 30;
        QTest::newRow("quoted") << QByteArray("Timer=\"30\"") << 30;
        QTest::newRow("missing") << QByteArray("Other=1") << 20;
        QTest::newRow("empty") << QByteArray("Timer=") << 20;
        QTest::newRow("letters") << QByteArray("Timer=abc") << 20;
        // Not cut down to 7, which would be in range. In the same way "30 seconds" below is
        // refused as a whole instead of being read as 30.
        QTest::newRow("fraction") << QByteArray("Timer=7.5") << 20;
        QTest::newRow("trailing text") << QByteArray("Timer=30 seconds") << 20;
        // One more than an int16_t can hold. Numbers too large for the field must end in the
        // default and not wrap round to some other value.
        QTest::newRow("beyond 16 bits") << QByteArray("Timer=32768") << 20;
        QTest::newRow("far beyond 16 bits") << QByteArray("Timer=99999999999999999999") << 20;
        QTest::newRow("16-bit limit") << QByteArray("Timer=32767") << 20;
        QTest::newRow("leading zeros") << QByteArray("Timer=0030") << 30;
    }

    void timer()
    {
        QFETCH(QByteArray, line);
        QFETCH(int, timer);
        QCOMPARE(LoadSetFile(fileWith("[Round1]\r\n" + line + "\r\n")).Timer, int16_t(timer));
    }

    // The name alone selects the older format: it must end in .TQA, in any letter case. In
    // .TQA.bak the last extension is .bak, so that file is read as a normal set.
    void keyExchange_data()
    {
        QTest::addColumn<QString>("extension");
        QTest::addColumn<bool>("legacy");
        QTest::newRow(".TQA") << ".TQA" << true;
        QTest::newRow(".tqa") << ".tqa" << true;
        QTest::newRow(".TqA") << ".TqA" << true;
        QTest::newRow(".TQ2") << ".TQ2" << false;
        QTest::newRow(".tq2") << ".tq2" << false;
        QTest::newRow(".TQA.bak") << ".TQA.bak" << false;
        QTest::newRow("no extension") << "" << false;
    }

    void keyExchange()
    {
        QFETCH(QString, extension);
        QFETCH(bool, legacy);
        // Pair 0 has both keys and shows the exchange. Pair 3 has only Question3 and shows on
        // which side the default lands.
        const QByteArray content = "[Round1]\r\nDescription=Old set\r\nTimer=30\r\nCategory0=Old\r\n"
                                   "[Round1Category0]\r\nQuestion0=clue0\r\nAnswer0=reply0\r\nQuestion3=clue3\r\n"
                                   "[Final]\r\nCategory=Fin\r\nQuestion=final clue\r\nAnswer=final reply\r\n";
        const QString path = fileWith(content, extension);
        QCOMPARE(IsLegacySetPath(path), legacy);
        const QuestionSet set = LoadSetFile(path);
        const CategoryEntry &c = set.Categories[0][0];
        const CategoryEntry &f = set.Categories[kFinalRoundIndex][0];
        // Description, timer and titles are the same in both formats; only the answer and question
        // of a pair are exchanged.
        QCOMPARE(set.Description, QStringLiteral("Old set"));
        QCOMPARE(set.Timer, int16_t(30));
        QCOMPARE(c.Title, QStringLiteral("Old"));
        QCOMPARE(f.Title, QStringLiteral("Fin"));
        if (legacy) {
            QCOMPARE(c.Answers[0], QStringLiteral("clue0"));
            QCOMPARE(c.Questions[0], QStringLiteral("reply0"));
            QCOMPARE(c.Answers[3], QStringLiteral("clue3"));
            // Answer3 is the missing key. In the older format its text belongs in Questions, so
            // the default appears there and not in Answers.
            QCOMPARE(c.Questions[3], kNothing);
            QCOMPARE(f.Answers[0], QStringLiteral("final clue"));
            QCOMPARE(f.Questions[0], QStringLiteral("final reply"));
        } else {
            QCOMPARE(c.Answers[0], QStringLiteral("reply0"));
            QCOMPARE(c.Questions[0], QStringLiteral("clue0"));
            QCOMPARE(c.Answers[3], kNothing);
            QCOMPARE(c.Questions[3], QStringLiteral("clue3"));
            QCOMPARE(f.Answers[0], QStringLiteral("final reply"));
            QCOMPARE(f.Questions[0], QStringLiteral("final clue"));
        }
    }

    // These paths are judged as plain text and no files are created for them. Only the end of the
    // path counts, so a folder named sets.TQA does not make its content old, and "TQA" without the
    // dot is no extension.
    void isLegacySetPath_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("legacy");
        QTest::newRow("bare extension") << ".TQA" << true;
        QTest::newRow("folder with extension") << "/sets.TQA/x.TQ2" << false;
        QTest::newRow("short") << "TQA" << false;
        QTest::newRow("empty") << "" << false;
    }

    void isLegacySetPath()
    {
        QFETCH(QString, path);
        QFETCH(bool, legacy);
        QCOMPARE(IsLegacySetPath(path), legacy);
    }

    // Converting an old file: the written .TQ2 holds the clue under "Answer".
    void convertedLegacyFileSwapsPairKeys()
    {
        const QString old =
            fileWith("[Round1]\r\nCategory0=T\r\n[Round1Category0]\r\nQuestion0=clue\r\nAnswer0=reply\r\n", ".TQA");
        const QString converted = dir.filePath(QStringLiteral("converted.TQ2"));
        // The exchange happened on loading, so the writer simply puts Answers under "Answer".
        // Reading the .TQ2 does not exchange again, and the pair keeps its meaning.
        QVERIFY(WriteSetFile(converted, LoadSetFile(old)).ok);
        const QuestionSet set = LoadSetFile(converted);
        QCOMPARE(set.Categories[0][0].Answers[0], QStringLiteral("clue"));
        QCOMPARE(set.Categories[0][0].Questions[0], QStringLiteral("reply"));
        QCOMPARE(set.Categories[kFinalRoundIndex][0].Title, kNone); // a missing final title is kept as the sentinel
    }

    void emptyTextsSavedReadAsNothing()
    {
        QuestionSet set = FullSampleSet();
        // Category 2 is the last one still read after the list is cut at index 3. An answer
        // cleared behind that point would come back empty, not as "Nothing".
        set.Categories[0][2].Answers[1].clear();
        set.Categories[1][4].Questions[0].clear();
        set.Categories[0][0].Title.clear();
        set.Categories[0][3].Title.clear(); // ends the list on reading
        const QString path = dir.filePath(QStringLiteral("empties.TQ2"));
        QVERIFY(WriteSetFile(path, set).ok);
        const QuestionSet loaded = LoadSetFile(path);
        QCOMPARE(loaded.Categories[0][2].Answers[1], kNothing);
        QCOMPARE(loaded.Categories[1][4].Questions[0], kNothing);
        QCOMPARE(loaded.Categories[0][0].Title, kNothing);
        // Categories 0 to 2 remain. The cleared title at 0 does not end the list, the one at 3
        // does, so the titles saved for 4 and 5 are not read back.
        QCOMPARE(loaded.CategoryCount[0], int16_t(3));
        QCOMPARE(loaded.Categories[0][4].Title, QString());
    }

    // The caller's reset set keeps whatever the file does not fill.
    void fillsTheCallersSet()
    {
        QuestionSet set;
        // The file below has a single category, so index 5 is never read and this text must
        // survive the call.
        set.Categories[0][5].Answers[2] = QStringLiteral("kept");
        LoadSetFile(fileWith("[Round1]\r\nCategory0=a\r\n"), set);
        QCOMPARE(set.Categories[0][0].Title, QStringLiteral("a"));
        QCOMPARE(set.Categories[0][5].Answers[2], QStringLiteral("kept"));
    }

    // keysFound counts the set keys that are present, whatever their value, and one is enough for
    // isSet(). The final-round row gives 2, for Category and Answer; the missing Question adds
    // nothing.
    void readSetFile_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<int>("keysFound");
        QTest::addColumn<bool>("isSet");
        QTest::newRow("a description only") << QByteArray("[Round1]\r\nDescription=x\r\n") << 1 << true;
        QTest::newRow("an empty description counts") << QByteArray("[Round1]\r\nDescription=\r\n") << 1 << true;
        QTest::newRow("a final round only") << QByteArray("[Final]\r\nCategory=F\r\nAnswer=a\r\n") << 2 << true;
        QTest::newRow("text without set keys") << QByteArray("[Notes]\r\nmilk=2\r\n") << 0 << false;
        // The explicit length keeps the bytes behind the zero byte, where a plain literal would
        // end. The Description after it is not counted, so the expected number of keys is 0.
        QTest::newRow("binary") << QByteArray("[Round1]\0\r\nDescription=x\r\n", 25) << 0 << false;
        QTest::newRow("empty") << QByteArray() << 0 << false;
    }

    // Whether a file holds a set at all, for a conversion that must not
    // write a set of defaults over it.
    void readSetFile()
    {
        QFETCH(QByteArray, content);
        QFETCH(int, keysFound);
        QFETCH(bool, isSet);
        // Hides the member of the same name. Each row gets an empty folder, so the fixed file name
        // can be used again.
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("s.TQ2"));
        QVERIFY(WriteBytes(path, content));
        const SetFileReading reading = ReadSetFile(path);
        // Finding no set is not an error. The rows with binary or empty content were read without
        // trouble and differ only in isSet().
        QVERIFY(!reading.error);
        QCOMPARE(reading.keysFound, keysFound);
        QCOMPARE(reading.isSet(), isSet);
        // The set is filled as LoadSetFile would fill it, even when no key was found, so a caller
        // must ask isSet() before using these defaults.
        CompareSets(reading.set, LoadSetFile(path));
    }

    // Here reading itself fails, and the system's error number tells a missing file from a path
    // that is a folder.
    void readSetFileOfWhatCannotBeRead()
    {
        QTemporaryDir dir;
        const SetFileReading missing = ReadSetFile(dir.filePath(QStringLiteral("none.TQ2")));
        QCOMPARE(missing.error.number, ENOENT);
        QVERIFY(!missing.isSet());
        const SetFileReading folder = ReadSetFile(dir.path());
        QCOMPARE(folder.error.number, EISDIR);
    }
};

// Supplies a main() without a GUI. The .moc include after it is needed because the Q_OBJECT class
// is defined in a .cpp file.
QTEST_GUILESS_MAIN(tst_SetLoader)
#include "tst_SetLoader.moc"
