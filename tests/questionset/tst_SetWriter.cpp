/*
 * Compares what the set writer produces with exact text, line positions and bytes, and then checks
 * how WriteSetFile treats the file on disk. Layout cases use SetFileLines and SetFileBytes, which
 * need no file; the others write into a temporary folder and read the result back, either raw or
 * through the loader. Two sample sets serve most cases: a small one with its complete expected
 * text, and FullSampleSet, whose texts name their own place, such as R1C0A2. The failure cases
 * check that an unsuccessful save reports the system's error and leaves the folder as it was.
 */
#include "core/questionset/ProfileReader.h"
#include "core/questionset/SetLoader.h"
#include "core/questionset/SetWriter.h"
#include "tests/support/DiskFull.h"
#include "tests/support/SetFixtures.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <csignal>
#include <cstring>

#include <sys/resource.h>
#include <sys/stat.h>

using namespace pryx;

namespace {

// Builds the set whose file is spelled out in kWorkedExampleText. The two belong together: a
// change to a text here needs the same change there.
QuestionSet WorkedExample()
{
    QuestionSet set;
    set.Description = QStringLiteral("Sample set");
    set.Timer = 20;
    set.RoundCount = 1;
    // Two categories in round 1. The 6 for round 2 has no effect while RoundCount is 1.
    set.CategoryCount = {2, 6};
    CategoryEntry &rivers = set.Categories[0][0];
    rivers.Title = QStringLiteral("Rivers");
    const char *cities[] = {"Cairo", "Paris", "London", "Vienna", "Baghdad"};
    const char *rivs[] = {"Nile", "Seine", "Thames", "Danube", "Tigris"};
    for (int j = 0; j < 5; ++j) {
        rivers.Answers[j] = QStringLiteral("This river flows through %1").arg(QLatin1String(cities[j]));
        rivers.Questions[j] = QStringLiteral("What is the %1?").arg(QLatin1String(rivs[j]));
    }
    CategoryEntry &colours = set.Categories[0][1];
    colours.Title = QStringLiteral("Colours");
    const char *mixes[] = {"blue and yellow", "red and white", "red and blue", "red and yellow", "black and white"};
    const char *results[] = {"green", "pink", "purple", "orange", "grey"};
    for (int j = 0; j < 5; ++j) {
        colours.Answers[j] = QStringLiteral("Mix %1").arg(QLatin1String(mixes[j]));
        colours.Questions[j] = QStringLiteral("What is %1?").arg(QLatin1String(results[j]));
    }
    // Round 2 holds texts that must not be written while RoundCount is 1.
    set.Categories[1][0].Title = QStringLiteral("Hidden");
    CategoryEntry &final = set.Categories[kFinalRoundIndex][0];
    final.Title = QStringLiteral("Planets");
    final.Answers[0] = QStringLiteral("The largest planet of the solar system");
    final.Questions[0] = QStringLiteral("What is Jupiter?");
    return set;
}

// The complete expected file. Lines end in CR LF, a blank line stands before each section but the
// first, and none follows the last. Within a pair the answer comes before the question.
const char kWorkedExampleText[] = "[Round1]\r\n"
                                  "Description=Sample set\r\n"
                                  "Timer=20\r\n"
                                  "Category0=Rivers\r\n"
                                  "Category1=Colours\r\n"
                                  "\r\n"
                                  "[Round1Category0]\r\n"
                                  "Answer0=This river flows through Cairo\r\n"
                                  "Question0=What is the Nile?\r\n"
                                  "Answer1=This river flows through Paris\r\n"
                                  "Question1=What is the Seine?\r\n"
                                  "Answer2=This river flows through London\r\n"
                                  "Question2=What is the Thames?\r\n"
                                  "Answer3=This river flows through Vienna\r\n"
                                  "Question3=What is the Danube?\r\n"
                                  "Answer4=This river flows through Baghdad\r\n"
                                  "Question4=What is the Tigris?\r\n"
                                  "\r\n"
                                  "[Round1Category1]\r\n"
                                  "Answer0=Mix blue and yellow\r\n"
                                  "Question0=What is green?\r\n"
                                  "Answer1=Mix red and white\r\n"
                                  "Question1=What is pink?\r\n"
                                  "Answer2=Mix red and blue\r\n"
                                  "Question2=What is purple?\r\n"
                                  "Answer3=Mix red and yellow\r\n"
                                  "Question3=What is orange?\r\n"
                                  "Answer4=Mix black and white\r\n"
                                  "Question4=What is grey?\r\n"
                                  "\r\n"
                                  "[Final]\r\n"
                                  "Category=Planets\r\n"
                                  "Answer=The largest planet of the solar system\r\n"
                                  "Question=What is Jupiter?\r\n";

// An unreadable file gives a marker text and not an empty array, so it cannot be mistaken for an
// empty file and the failed comparison shows what happened.
QByteArray ReadAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// Sets up files that exist before the save. True only if all bytes were taken.
bool WriteBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace

// The shared folder serves the tests that use their own file names. Tests that compare the
// folder's whole content make a fresh local one.
class tst_SetWriter : public QObject {
    Q_OBJECT

    QTemporaryDir dir;

private slots:
    void workedExampleByteForByte()
    {
        const QString path = dir.filePath(QStringLiteral("sample.TQ2"));
        const WriteResult result = WriteSetFile(path, WorkedExample());
        // Prints the writer's error text if the save fails, which says more than a mismatch in the
        // next check.
        QVERIFY2(result.ok, qPrintable(result.errorText));
        QCOMPARE(ReadAll(path), QByteArray(kWorkedExampleText));
    }

    // With n categories, round 1 takes 3 + n lines for its own section and 12 for each category: a
    // blank line, the header and ten texts. [Final] with its blank line adds 5, so one round gives
    // 8 + 13n: 21, 34 and 47 lines for 1, 2 and 3 categories. A second round with m categories
    // adds 2 + 13m, so the full set has 86 + 80 = 166.
    void lineCounts_data()
    {
        QTest::addColumn<int>("rounds");
        QTest::addColumn<int>("count1");
        QTest::addColumn<int>("count2");
        QTest::addColumn<int>("lines");
        QTest::newRow("full set") << 2 << 6 << 6 << 166;
        QTest::newRow("one round, one category") << 1 << 1 << 6 << 21;
        QTest::newRow("worked example shape") << 1 << 2 << 6 << 34;
        QTest::newRow("two rounds, one category each") << 2 << 1 << 1 << 36;
        // The count of 1 for round 2 must add nothing, so the total is the 47 of three categories
        // alone.
        QTest::newRow("round 2 count ignored with one round") << 1 << 3 << 1 << 47;
    }

    void lineCounts()
    {
        QFETCH(int, rounds);
        QFETCH(int, count1);
        QFETCH(int, count2);
        QFETCH(int, lines);
        QuestionSet set = FullSampleSet();
        set.RoundCount = int16_t(rounds);
        set.CategoryCount = {int16_t(count1), int16_t(count2)};
        const QByteArray bytes = SetFileBytes(set);
        // Equal numbers of CR LF pairs, line feeds and carriage returns mean that neither
        // character occurs outside a pair.
        QCOMPARE(bytes.count("\r\n"), lines);
        QCOMPARE(bytes.count('\n'), lines); // no bare line feeds
        QCOMPARE(bytes.count('\r'), lines);
        QVERIFY(bytes.endsWith("Question=FinalQ\r\n"));
        // The line list has no extra empty entry for the line break at the end of the file.
        QCOMPARE(SetFileLines(set).size(), lines);
    }

    // Positions count from 0. In round 1 the header of category k is at 10 + 12k, so category 5
    // starts at 70 and ends at 80, just before the blank line at 81. In round 2 it is at 90 + 12k,
    // which puts the last question, ten lines below header 150, at 160.
    void fullSetLayout()
    {
        const QStringList lines = SetFileLines(FullSampleSet());
        QCOMPARE(lines.value(0), QStringLiteral("[Round1]"));
        QCOMPARE(lines.value(3), QStringLiteral("Category0=R1C0"));
        QCOMPARE(lines.value(9), QString());
        QCOMPARE(lines.value(10), QStringLiteral("[Round1Category0]"));
        QCOMPARE(lines.value(11), QStringLiteral("Answer0=R1C0A0"));
        QCOMPARE(lines.value(12), QStringLiteral("Question0=R1C0Q0"));
        QCOMPARE(lines.value(81), QString());
        QCOMPARE(lines.value(82), QStringLiteral("[Round2]"));
        QCOMPARE(lines.value(83), QStringLiteral("Category0=R2C0"));
        QCOMPARE(lines.value(160), QStringLiteral("Question4=R2C5Q4"));
        QCOMPARE(lines.value(161), QString());
        QCOMPARE(lines.value(162), QStringLiteral("[Final]"));
        QVERIFY(!lines.join(u'\n').contains(u'\t'));
    }

    // An empty text still gets its key, so the layout depends only on the counts and not on the
    // content. Pictures differ: they are empty here too, and the 21 lines leave no room for a
    // Picture key.
    void emptyValuesEndInEquals()
    {
        QuestionSet set; // all texts empty
        set.RoundCount = 1;
        set.CategoryCount = {1, 6};
        const QStringList lines = SetFileLines(set);
        QCOMPARE(lines.size(), 21);
        QCOMPARE(lines.value(1), QStringLiteral("Description="));
        QCOMPARE(lines.value(2), QStringLiteral("Timer=20"));
        QCOMPARE(lines.value(3), QStringLiteral("Category0="));
        QCOMPARE(lines.value(6), QStringLiteral("Answer0="));
        QCOMPARE(lines.value(20), QStringLiteral("Question="));
    }

    // The writer does not apply the loader's range of 5 to 60. A timer of -7 is saved as it is,
    // and it is the loader that would replace it with 20.
    void timerWrittenInDecimal_data()
    {
        QTest::addColumn<int>("timer");
        QTest::addColumn<QString>("line");
        QTest::newRow("5") << 5 << "Timer=5";
        QTest::newRow("60") << 60 << "Timer=60";
        QTest::newRow("negative kept") << -7 << "Timer=-7";
    }

    void timerWrittenInDecimal()
    {
        QFETCH(int, timer);
        QFETCH(QString, line);
        QuestionSet set;
        set.Timer = int16_t(timer);
        QCOMPARE(SetFileLines(set).value(2), line);
    }

    // Values are written exactly as held; the reader returns them unchanged.
    void valuesRoundTrip_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("encoded"); // the line's bytes after "Answer0="
        // Only the first equals sign in a line separates key and value, so later ones, and
        // brackets, belong to the text.
        QTest::newRow("equals and brackets") << QStringLiteral("a=b [c] ]=[") << QByteArray("a=b [c] ]=[");
        // Looks like a section header but stands behind "Answer0=", so it must not start a
        // section.
        QTest::newRow("section-like text") << QStringLiteral("[Final]") << QByteArray("[Final]");
        // All these characters have a single byte in Windows-1252: E9 for the accented e, 80 for
        // the euro sign and 92 for the closing quote.
        QTest::newRow("windows-1252 letters")
            << QStringLiteral("Caf\u00E9 \u20AC\u2019") << QByteArray("Caf\xE9 \x80\x92");
        // The first letter does not exist in Windows-1252. The second does, as E9, but is written
        // as C3 A9 too, because the encoding is not chosen letter by letter.
        QTest::newRow("beyond windows-1252 gives utf-8")
            << QStringLiteral("\u65E5\u00E9") << QByteArray("\xE6\x97\xA5\xC3\xA9");
        // These two letters, written in Windows-1252, would read back as one
        // UTF-8 letter; the writer uses UTF-8 instead.
        QTest::newRow("1252 bytes that look like utf-8")
            << QStringLiteral("\u00C3\u00A9") << QByteArray("\xC3\x83\xC2\xA9");
    }

    void valuesRoundTrip()
    {
        QFETCH(QString, text);
        QFETCH(QByteArray, encoded);
        QuestionSet set = FullSampleSet();
        // Replaces the first answer of the file, so anything the text breaks would also show in
        // the sections after it.
        set.Categories[0][0].Answers[0] = text;
        const QString path = dir.filePath(QStringLiteral("values.TQ2"));
        QVERIFY(WriteSetFile(path, set).ok);
        const QByteArray bytes = ReadAll(path);
        // UTF-8 is written without a byte order mark, so the reader has to recognise the encoding
        // from the content.
        QVERIFY(!bytes.startsWith("\xEF\xBB\xBF"));
        QVERIFY2(bytes.contains("\r\nAnswer0=" + encoded + "\r\n"), bytes.left(300).constData());
        // The value is read back in two ways, by a lookup of the single key and by loading the
        // whole set.
        QCOMPARE(ProfileLookup(QStringLiteral("Round1Category0"), QStringLiteral("Answer0"), QString(), path), text);
        QCOMPARE(LoadSetFile(path).Categories[0][0].Answers[0], text);
        // A text near the end of the file shows that the unusual value did not disturb what
        // follows it.
        QCOMPARE(LoadSetFile(path).Categories[1][5].Questions[4], QStringLiteral("R2C5Q4"));
    }

    void replacesWholeFile()
    {
        const QString path = dir.filePath(QStringLiteral("replace.TQ2"));
        // Far longer than the new content, so a save that only wrote over the beginning would
        // leave a tail of x behind.
        QVERIFY(WriteBytes(path, QByteArray(100000, 'x')));
        QVERIFY(WriteSetFile(path, WorkedExample()).ok);
        QCOMPARE(ReadAll(path), QByteArray(kWorkedExampleText));
    }

    // Saves through a symbolic link. The link must still be a link afterwards, the new text must
    // be in the file it points to, and that file must keep its mode. Simply renaming a new file
    // onto the given path would replace the link itself.
    void keepsPermissionsAndLinks()
    {
        const QString real = dir.filePath(QStringLiteral("real.TQ2"));
        const QString link = dir.filePath(QStringLiteral("link.TQ2"));
        QVERIFY(WriteBytes(real, "old"));
        QVERIFY(QFile::setPermissions(real, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
        QVERIFY(QFile::link(real, link));
        QVERIFY(WriteSetFile(link, WorkedExample()).ok);
        QVERIFY(QFileInfo(link).isSymLink());
        QCOMPARE(ReadAll(real), QByteArray(kWorkedExampleText));
        struct stat info {};
        QCOMPARE(::stat(QFile::encodeName(real).constData(), &info), 0);
        // The mask removes the file type bits. 0640 is what was set above: read and write for the
        // owner, read for the group.
        QCOMPARE(info.st_mode & 0777, mode_t(0640));
    }

    // Each row fails for a different reason, and the caller must get the matching errno value and
    // not just a general failure.
    void failures_data()
    {
        QTest::addColumn<QString>("relativePath");
        QTest::addColumn<int>("errorNumber");
        QTest::newRow("missing folder") << "no/such/folder/set.TQ2" << ENOENT;
        QTest::newRow("path is a folder") << "folder.TQ2" << EISDIR;
        QTest::newRow("folder part is a file") << "plain.txt/set.TQ2" << ENOTDIR;
    }

    void failures()
    {
        QFETCH(QString, relativePath);
        QFETCH(int, errorNumber);
        // A new folder for each row, so that the listings before and after the save hold nothing
        // from other tests.
        QTemporaryDir local;
        QVERIFY(QDir(local.path()).mkdir(QStringLiteral("folder.TQ2")));
        QVERIFY(WriteBytes(local.filePath(QStringLiteral("plain.txt")), "keep"));
        // Hidden entries are included, so a temporary file left behind under a dotted name would
        // be noticed as well.
        const QStringList before = QDir(local.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);

        const WriteResult result = WriteSetFile(local.filePath(relativePath), FullSampleSet());
        QVERIFY(!result.ok);
        QCOMPARE(result.errorNumber, errorNumber);
        // The text is the system's own message for the number, so the two cannot disagree.
        QCOMPARE(result.errorText, QString::fromLocal8Bit(std::strerror(errorNumber)));
        QCOMPARE(QDir(local.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), before);
        QCOMPARE(ReadAll(local.filePath(QStringLiteral("plain.txt"))), QByteArray("keep"));
    }

    void readOnlyFileIsRefused()
    {
        // File permissions do not stop root, so the save would succeed and the test would prove
        // nothing.
        if (::geteuid() == 0)
            QSKIP("root may write every file");
        const QString path = dir.filePath(QStringLiteral("readonly.TQ2"));
        QVERIFY(WriteBytes(path, "old"));
        QVERIFY(QFile::setPermissions(path, QFile::ReadOwner));
        // The folder itself is writable, so replacing the file by a rename would be possible. The
        // writer must respect the file's own permission and refuse with EACCES.
        const WriteResult result = WriteSetFile(path, FullSampleSet());
        QVERIFY(!result.ok);
        QCOMPARE(result.errorNumber, EACCES);
        QCOMPARE(ReadAll(path), QByteArray("old"));
    }

    // A write that fails half-way (here: the file size limit, as a full disk
    // would) leaves the old file as it was and no partial file behind.
    void failedWriteKeepsOldFile()
    {
        QTemporaryDir local;
        const QString path = local.filePath(QStringLiteral("set.TQ2"));
        QVERIFY(WriteBytes(path, "old contents\r\n"));

        // The lambda limits the life of the object: it exists while WriteSetFile runs and is gone
        // before the checks below read files and print results.
        const WriteResult result = [&] {
            // The full sample set is far longer than 512 bytes, so the write begins normally and
            // fails part of the way through.
            pryxtest::DiskFullAt full(512);
            return WriteSetFile(path, FullSampleSet());
        }();

        QVERIFY(!result.ok);
        // EFBIG is the error for passing the file size limit; it must reach the caller unchanged
        // by any cleaning up after the failure.
        QCOMPARE(result.errorNumber, EFBIG);
        QVERIFY(!result.errorText.isEmpty());
        QCOMPARE(ReadAll(path), QByteArray("old contents\r\n"));
        // Only the old file may be left. A partly written temporary file would appear as a second
        // entry.
        QCOMPARE(QDir(local.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{QStringLiteral("set.TQ2")});
    }
};

// No GUI is needed, as the tests work only with files and strings.
QTEST_GUILESS_MAIN(tst_SetWriter)
#include "tst_SetWriter.moc"
