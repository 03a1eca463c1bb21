/*
 * Tests the CSV import and export of question sets, in memory and through files. Most tests pair a
 * table of inputs with one check: text is parsed and shown as a short dump, or its problem
 * messages are compared in full. The round-trip tests send a set file through CSV and back and
 * compare bytes, in both directions, so a change to either writer or reader shows up. The file
 * tests cover what cannot be read or written, and that a failed write leaves the old file and its
 * folder as they were. Fixtures go into one temporary folder under numbered names, except where a
 * test needs a folder of its own to list.
 */
#include "core/questionset/CsvSet.h"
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
#include <cstring>

#include <sys/stat.h>
#include <unistd.h>

using namespace pryx;

// Lets a whole set be a column of a test table, as in setFileRoundTrip_data. The macro has to
// stand outside any namespace, hence the full name.
Q_DECLARE_METATYPE(pryx::QuestionSet)

namespace {

// True when the file opened and took all the bytes. Opening for writing empties an older file, and
// the file is closed on return, so a reader can follow at once.
bool WriteBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// An unreadable file gives a marker text instead of nothing, so a comparison can tell it from an
// empty file.
QByteArray ReadAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// Hidden entries are included so that a leftover temporary file shows up. Sorting by name makes
// two listings comparable.
QStringList FolderEntries(const QString &path)
{
    return QDir(path).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

// The part of a set that its files hold, one short text: description, timer,
// round count, then each category shown as
// Title{answer=question@picture&A:audio&V:video|...}.
QString Dump(const QuestionSet &set)
{
    // The smallest set gives D=;T=20;R=1;1:A{a=q|=|=|=|=};F:F{fa=fq}. Rounds and categories beyond
    // the counts are left out, so two sets that differ just there have equal dumps.
    QStringList parts{QStringLiteral("D=") + set.Description, QStringLiteral("T=%1").arg(set.Timer),
                      QStringLiteral("R=%1").arg(set.RoundCount)};
    // The caller says how many pairs to show: five for a category of a round, one for the final.
    // Empty pairs still print their "=", so a clue in the wrong place is visible.
    const auto category = [](const CategoryEntry &entry, int pairs) {
        QStringList clues;
        for (int j = 0; j < pairs; ++j) {
            QString clue = entry.Answers[j] + QLatin1Char('=') + entry.Questions[j];
            // Media is appended when present, which keeps the expected texts of the many clues
            // without any short.
            if (!entry.Pictures[j].isEmpty())
                clue += QLatin1Char('@') + entry.Pictures[j];
            if (!entry.AudioClips[j].isEmpty())
                clue += QStringLiteral("&A:") + entry.AudioClips[j];
            if (!entry.VideoClips[j].isEmpty())
                clue += QStringLiteral("&V:") + entry.VideoClips[j];
            clues << clue;
        }
        return entry.Title + QLatin1Char('{') + clues.join(QLatin1Char('|')) + QLatin1Char('}');
    };
    for (int r = 0; r < set.RoundCount; ++r) {
        QStringList categories;
        for (int c = 0; c < set.CategoryCount[r]; ++c)
            categories << category(set.Categories[r][c], 5);
        parts << QString::number(r + 1) + QLatin1Char(':') + categories.join(QLatin1String(" / "));
    }
    // The final lives at an index of its own and is not part of the round count, so the loop above
    // does not reach it.
    parts << QStringLiteral("F:") + category(set.Categories[kFinalRoundIndex][0], 1);
    return parts.join(QLatin1Char(';'));
}

// One text for each problem, in the order reported; joined with line ends it also explains a
// failed check.
QStringList Messages(const CsvReadResult &result)
{
    QStringList messages;
    for (const CsvProblem &problem : result.problems)
        messages << problem.message();
    return messages;
}

// A set that the editor can hold and save: every text on one line.
QuestionSet OneRound(const QString &title = QStringLiteral("A"))
{
    QuestionSet set;
    set.RoundCount = 1;
    // The second count belongs to a round this set does not use. Six is what a new set has there
    // and what the import leaves when the file has no round 2.
    set.CategoryCount = {1, 6};
    CategoryEntry &category = set.Categories[0][0];
    category.Title = title;
    for (int j = 0; j < 5; ++j) {
        category.Answers[j] = QStringLiteral("a%1").arg(j + 1);
        category.Questions[j] = QStringLiteral("q%1").arg(j + 1);
    }
    CategoryEntry &final = set.Categories[kFinalRoundIndex][0];
    final.Title = QStringLiteral("F");
    final.Answers[0] = QStringLiteral("fa");
    final.Questions[0] = QStringLiteral("fq");
    return set;
}

const QByteArray kHeader = "Round,Category,Answer,Question\r\n";
const QByteArray kFinalRow = "Final,F,fa,fq\r\n";
// The last four of five pairs, all empty. It follows a first pair and its bar, as in "a=q|" and
// then this.
const QString kEmptyPairs = QStringLiteral("=|=|=|=");

} // namespace

// Qt Test runs all slots on one object, so the temporary folder and the counter last through the
// whole run.
class tst_CsvSet : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    // Raised before each use, so the first fixture is file1 and no later one overwrites an earlier
    // one.
    int counter = 0;

    // The caller picks the extension because the set reader goes by it: readSetAsWritten expects
    // .TQA files to have questions and answers exchanged.
    QString fileWith(const QByteArray &content, const QString &extension)
    {
        const QString path = dir.filePath(QStringLiteral("file%1").arg(++counter) + extension);
        // QVERIFY returns without a value, which a function returning a string cannot do. A
        // fixture that cannot be written therefore stops the program.
        if (!WriteBytes(path, content))
            qFatal("cannot write fixture");
        return path;
    }

    // TQ2 -> CSV -> TQ2 through the files and the export's reading.
    QByteArray SetFileThroughCsv(const QByteArray &setFile, QByteArray *csv = nullptr)
    {
        const QString path = fileWith(setFile, QStringLiteral(".TQ2"));
        // Uses the reading that keeps empty texts empty. The editor's own loading would change
        // them, and the bytes at the end would then differ.
        const QByteArray exported = CsvSetBytes(ReadSetAsWritten(path));
        if (csv)
            *csv = exported;
        const CsvReadResult imported = ParseCsvSet(exported);
        // The reasons are returned in place of the set file. They cannot equal one, so the
        // caller's comparison fails and prints them.
        if (!imported.ok())
            return "import failed: " + Messages(imported).join(u'\n').toUtf8();
        return SetFileBytes(imported.set);
    }

private slots:
    // Fixes the exported form byte by byte. The round-trip tests would not notice a change that
    // the writer and the reader made together.
    void exactBytes()
    {
        QuestionSet set = OneRound(QStringLiteral("Rivers, lakes"));
        set.Description = QStringLiteral("Say \"hi\"");
        set.Timer = 30;
        // Inside the quotes the line end stays a bare LF, while the rows themselves end in CR LF.
        set.Categories[0][0].Answers[1] = QStringLiteral("two\nlines");
        // Written as '=1+1 so that a spreadsheet takes it for text and not for a formula. The
        // import removes the apostrophe again.
        set.Categories[0][0].Questions[2] = QStringLiteral("=1+1");
        // One picture is enough to bring in the Picture column, and the other rows then end with
        // an empty field. No clip is set, so there are no columns for audio or video.
        set.Categories[0][0].Pictures[3] = QStringLiteral("Quiz.media/a b.png");
        set.Categories[1][0].Title = QStringLiteral("hidden round 2 is not written");
        // The final leaves its Row empty but still writes the field, so that its answer stays
        // under the Answer heading.
        const QByteArray expected = "\xEF\xBB\xBF"
                                    "#description,\"Say \"\"hi\"\"\"\r\n"
                                    "#timer,30\r\n"
                                    "Round,Category,Row,Answer,Question,Picture\r\n"
                                    "1,\"Rivers, lakes\",1,a1,q1,\r\n"
                                    "1,\"Rivers, lakes\",2,\"two\nlines\",q2,\r\n"
                                    "1,\"Rivers, lakes\",3,a3,'=1+1,\r\n"
                                    "1,\"Rivers, lakes\",4,a4,q4,Quiz.media/a b.png\r\n"
                                    "1,\"Rivers, lakes\",5,a5,q5,\r\n"
                                    "Final,F,,fa,fq,\r\n";
        QCOMPARE(CsvSetBytes(set), expected);
    }

    // The Column field is exported when a title alone cannot say which category a row belongs to.
    // "A" and "a" count as different titles; two equal ones or an empty one call for it.
    void columnOnlyWhenTitlesAreAmbiguous_data()
    {
        QTest::addColumn<QStringList>("titles"); // of round 1
        QTest::addColumn<bool>("column");
        QTest::newRow("distinct") << QStringList{"A", "B", "a"} << false;
        QTest::newRow("same title twice") << QStringList{"A", "B", "A"} << true;
        QTest::newRow("an empty title") << QStringList{"A", ""} << true;
    }

    void columnOnlyWhenTitlesAreAmbiguous()
    {
        QFETCH(QStringList, titles);
        QFETCH(bool, column);
        QuestionSet set = OneRound();
        set.CategoryCount[0] = int16_t(titles.size());
        // Only the first category has clues; the others get a title and five empty pairs, and
        // these must survive the trip too.
        for (int c = 0; c < titles.size(); ++c)
            set.Categories[0][c].Title = titles[c];
        const QByteArray bytes = CsvSetBytes(set);
        // The two header checks together demand that one form is there and the other is not.
        QCOMPARE(bytes.contains("\r\nRound,Column,Category,Row,Answer,Question\r\n"), column);
        QCOMPARE(bytes.contains("\r\nRound,Category,Row,Answer,Question\r\n"), !column);
        // Looks for the last row of the last category. With the titles A, B, A that is 1,3,A,5,,
        // and with A and an empty title 1,2,,5,, so the number tells the categories apart.
        if (column)
            QVERIFY(
                bytes.contains(QStringLiteral("\r\n1,%1,%2,5,,\r\n").arg(titles.size()).arg(titles.last()).toUtf8()));
        // Dumps are compared, not whole sets, because the CSV does not carry what lies beyond the
        // counts.
        const CsvReadResult back = ParseCsvSet(bytes);
        QVERIFY2(back.ok(), qPrintable(Messages(back).join(u'\n')));
        QCOMPARE(Dump(back.set), Dump(set));
    }

    // From 5 to 60 the timer is written as it is. Outside that range the file gets 20: both 3 and
    // 61 come out as #timer,20.
    void timerAsTheEditorReadsIt_data()
    {
        QTest::addColumn<int>("timer");
        QTest::addColumn<QByteArray>("line");
        QTest::newRow("5") << 5 << QByteArray("#timer,5");
        QTest::newRow("60") << 60 << QByteArray("#timer,60");
        QTest::newRow("3 typed without leaving the field") << 3 << QByteArray("#timer,20");
        QTest::newRow("61") << 61 << QByteArray("#timer,20");
    }

    void timerAsTheEditorReadsIt()
    {
        QFETCH(int, timer);
        QFETCH(QByteArray, line);
        QuestionSet set = OneRound();
        set.Timer = int16_t(timer);
        // The line ends on both sides make this match a whole row; without them #timer,5 would
        // also be found in a longer number.
        QVERIFY(CsvSetBytes(set).contains("\r\n" + line + "\r\n"));
    }

    void reads_data()
    {
        QTest::addColumn<QByteArray>("csv");
        QTest::addColumn<QString>("dump");
        // The result that several differently written files below must share. The timer is 20
        // because they either give that or no timer at all.
        const QString plain = QStringLiteral("D=;T=20;R=1;1:A{a=q|") + kEmptyPairs + QStringLiteral("};F:F{fa=fq}");

        QTest::newRow("smallest") << kHeader + "1,A,a,q\r\n" + kFinalRow << plain;
        QTest::newRow("lf line ends, no line end at the end") << QByteArray("Round,Category,Answer,Question\n1,A,a,q\n"
                                                                            "Final,F,fa,fq")
                                                              << plain;
        QTest::newRow("cr line ends") << QByteArray("Round,Category,Answer,Question\r1,A,a,q\rFinal,F,fa,fq\r")
                                      << plain;
        // Heading names are matched without regard to case, blanks or order, and so is the round
        // name "final". The NOTES column is skipped.
        QTest::newRow("names in any case and order, other columns ignored")
            << QByteArray(" answer ,NOTES,QUESTION,category,rOuNd\r\na,note,q,A,1\r\nfa,,fq,F,final\r\n") << plain;
        // Cells that hold nothing but blanks or a tab count as empty, so such a row is skipped
        // like a blank line. Empty cells after the last column do no harm in the settings, the
        // header or the clues.
        QTest::newRow("blank rows and spreadsheet padding skipped")
            << QByteArray("\r\n,,,\r\n#timer,20,,,\r\nRound,Category,Answer,Question,,\r\n\r\n1,A,a,q,,\r\n , ,\t,\r\n"
                          "Final,F,fa,fq\r\n,,,\r\n")
            << plain;
        // The timer " 07 " reads as 7: blanks around it and a leading zero are accepted. The
        // description needs its quotes because of the comma.
        QTest::newRow("settings, utf-8 byte-order mark")
            << QByteArray("\xEF\xBB\xBF#description,\"Rivers, lakes \xE2\x82\xAC\"\r\n#TIMER, 07 \r\n") + kHeader +
                   "1,A,a,q\r\n" + kFinalRow
            << QStringLiteral("D=Rivers, lakes \u20AC;T=7;R=1;1:A{a=q|") + kEmptyPairs + QStringLiteral("};F:F{fa=fq}");
        // A doubled quote gives one quote. CR LF, LF and CR inside a field each become one blank,
        // since a text in a set stands on one line.
        QTest::newRow("rfc 4180 quoting")
            << kHeader + "1,\"A\",\"a, \"\"quoted\"\", a\",\"line\r\nbreak\nand\rmore\"\r\n" + kFinalRow
            << QStringLiteral("D=;T=20;R=1;1:A{a, \"quoted\", a=line break and more|") + kEmptyPairs +
                   QStringLiteral("};F:F{fa=fq}");
        // Blanks go outside the quotes and inside them as well: " q " in quotes reads as q, while
        // the blank within "a b" stays.
        QTest::newRow("blanks around fields and quotes dropped")
            << kHeader + "1 ,  \"A\"  ,\t a b \t, \" q \"\r\n" + kFinalRow
            << QStringLiteral("D=;T=20;R=1;1:A{a b=q|") + kEmptyPairs + QStringLiteral("};F:F{fa=fq}");
        // With semicolons between the columns, a comma is an ordinary letter. This must hold for
        // the description too, although it stands before the header.
        QTest::newRow("semicolons, commas in the texts")
            << QByteArray("#description;Set, one\r\nRound;Category;Answer;Question\r\n1;Rivers, lakes;a,b;\"x;y\"\r\n"
                          "Final;F;fa;fq\r\n")
            << QStringLiteral("D=Set, one;T=20;R=1;1:Rivers, lakes{a,b=x;y|") + kEmptyPairs +
                   QStringLiteral("};F:F{fa=fq}");
        // E9 alone is not UTF-8, so the file is read as Windows-1252, where 80 is the euro sign
        // and 93 and 94 are curly quotes. Those quotes are letters and do not enclose the field.
        QTest::newRow("windows-1252 when not utf-8")
            << kHeader + "1,Caf\xE9,\x80 5,\x93quoted\x94\r\n" + kFinalRow
            << QStringLiteral("D=;T=20;R=1;1:Caf\u00E9{\u20AC 5=\u201Cquoted\u201D|") + kEmptyPairs +
                   QStringLiteral("};F:F{fa=fq}");
        static const char16_t utf16[] = u"Round,Category,Answer,Question\r\n1,\u00C5,a,q\r\nFinal,F,fa,fq\r\n";
        // The size less two bytes leaves out the closing zero that the compiler adds. The array is
        // in the machine's own byte order, so the mark FF FE fits a little-endian machine.
        QTest::newRow("utf-16 with its byte-order mark")
            << QByteArray("\xFF\xFE") + QByteArray(reinterpret_cast<const char *>(utf16), sizeof(utf16) - 2)
            << QStringLiteral("D=;T=20;R=1;1:\u00C5{a=q|") + kEmptyPairs + QStringLiteral("};F:F{fa=fq}");
        // B appears first and so becomes the first category, although A comes earlier in the
        // alphabet. The two B rows fill its first and second pair even with an A row between them.
        QTest::newRow("categories in the order their titles appear, pairs filled in order")
            << kHeader + "1,B,b1,x\r\n1,A,a1,x\r\n1,B,b2,x\r\n2,C,c1,x\r\n" + kFinalRow
            << QStringLiteral("D=;T=20;R=2;1:B{b1=x|b2=x|=|=|=} / A{a1=x|") + kEmptyPairs +
                   QStringLiteral("};2:C{c1=x|") + kEmptyPairs + QStringLiteral("};F:F{fa=fq}");
        // Numbered rows are placed before the others: "one" takes 1 and "five" takes 5. Then p, r
        // and s fill 2, 3 and 4 in file order, although p stood first in the file.
        QTest::newRow("rows with Row first, the others fill the rest from the top")
            << QByteArray("Round,Category,Row,Answer,Question\r\n1,A,,p,x\r\n1,A,1,one,x\r\n1,A,,r,x\r\n"
                          "1,A,5,five,x\r\n1,A,,s,x\r\n") +
                   "Final,F,,fa,fq\r\n"
            << QStringLiteral("D=;T=20;R=1;1:A{one=x|p=x|r=x|s=x|five=x};F:F{fa=fq}");
        // Z takes column 1 and Y column 3 by number. A and B then get the free columns 2 and 4.
        // The second Z row has no number and joins column 1 by its title.
        QTest::newRow("rows with Column first, new titles fill the free columns")
            << QByteArray("Round,Column,Category,Answer,Question\r\n1,,A,a,x\r\n1,1,Z,z,x\r\n1,,B,b,x\r\n"
                          "1,,Z,z2,x\r\n1,3,Y,y,x\r\n") +
                   "Final,,F,fa,fq\r\n"
            << QStringLiteral("D=;T=20;R=1;1:Z{z=x|z2=x|=|=|=} / A{a=x|") + kEmptyPairs + QStringLiteral("} / Y{y=x|") +
                   kEmptyPairs + QStringLiteral("} / B{b=x|") + kEmptyPairs + QStringLiteral("};F:F{fa=fq}");
        // Here the numbers alone place the categories: the file gives column 2 before column 1,
        // and the dump shows them in order.
        QTest::newRow("same title twice and an empty title, by Column")
            << QByteArray("Round,Column,Category,Answer,Question\r\n1,2,Same,b,x\r\n1,1,Same,a,x\r\n1,3,,c,x\r\n") +
                   "Final,,F,fa,fq\r\n"
            << QStringLiteral("D=;T=20;R=1;1:Same{a=x|") + kEmptyPairs + QStringLiteral("} / Same{b=x|") + kEmptyPairs +
                   QStringLiteral("} / {c=x|") + kEmptyPairs + QStringLiteral("};F:F{fa=fq}");
        // The final may give 1 for both numbers, since it has one category and one clue. With a
        // Column given, its title may be empty.
        QTest::newRow("final with Row and Column 1, without a title")
            << QByteArray("Round,Column,Category,Row,Answer,Question\r\n1,,A,,a,q\r\nFINAL,1,,1,fa,fq\r\n")
            << QStringLiteral("D=;T=20;R=1;1:A{a=q|") + kEmptyPairs + QStringLiteral("};F:{fa=fq}");
        QTest::newRow("pictures") << QByteArray(
                                         "Round,Category,Answer,Question,Picture\r\n1,A,a,q,Quiz.media/flag.png\r\n"
                                         "Final,F,fa,fq,./Quiz.media/f.svg\r\n")
                                  << QStringLiteral("D=;T=20;R=1;1:A{a=q@Quiz.media/flag.png|") + kEmptyPairs +
                                         QStringLiteral("};F:F{fa=fq@./Quiz.media/f.svg}");
        // The quotes are needed because a clip's time part and a file name may hold commas. The
        // text after "#" is kept as written, not turned into a standard form.
        QTest::newRow("clips") << QByteArray("Round,Category,Answer,Question,video,AUDIO\r\n"
                                             "1,A,a,q,,\"Quiz.media/theme.ogg#t=30,45\"\r\n"
                                             "1,A,b,q,\"Quiz.media/film.webm#t=npt:,10\",\r\n"
                                             "1,A,c,q,\"Quiz.media/a, b.mp4\",\r\n"
                                             "Final,F,fa,fq,,Quiz.media/final.mp3\r\n")
                               << QStringLiteral("D=;T=20;R=1;1:A{a=q&A:Quiz.media/theme.ogg#t=30,45|"
                                                 "b=q&V:Quiz.media/film.webm#t=npt:,10|c=q&V:Quiz.media/a, b.mp4|=|=};"
                                                 "F:F{fa=fq&A:Quiz.media/final.mp3}");
        // One apostrophe is dropped where a formula sign follows, so '+44 gives +44. Before an
        // ordinary letter it stays, as in 'hello, and ''=x loses just the first of its two.
        QTest::newRow("a defused formula gets its text back")
            << kHeader + "1,'=A,'+44,'-5\r\n1,'=A,'@x,'hello\r\n1,'=A,''=x, -1\r\n" + kFinalRow
            << QStringLiteral("D=;T=20;R=1;1:=A{+44=-5|@x='hello|'=x=-1|=|=};F:F{fa=fq}");
        QTest::newRow("tabs inside stay")
            << kHeader + "1,A,\"a\tb\",q\r\n" + kFinalRow
            << QStringLiteral("D=;T=20;R=1;1:A{a\tb=q|") + kEmptyPairs + QStringLiteral("};F:F{fa=fq}");
        // 1999 bytes is the most a text may take in the set file; the problems below show that
        // 2000 is refused.
        QTest::newRow("longest text") << kHeader + "1,A," + QByteArray(1999, 'x') + ",q\r\n" + kFinalRow
                                      << QStringLiteral("D=;T=20;R=1;1:A{") + QString(1999, u'x') +
                                             QStringLiteral("=q|") + kEmptyPairs + QStringLiteral("};F:F{fa=fq}");
        // The limit counts bytes as the set file will store them. These letters take one byte each
        // in Windows-1252, so 1999 fit, though in UTF-8 they would take 3998.
        QTest::newRow("longest text of one-byte letters in windows-1252")
            << kHeader + "1,A," + QByteArray(1999, '\xE9') + ",q\r\n" + kFinalRow
            << QStringLiteral("D=;T=20;R=1;1:A{") + QString(1999, QChar(0xE9)) + QStringLiteral("=q|") + kEmptyPairs +
                   QStringLiteral("};F:F{fa=fq}");
    }

    void reads()
    {
        QFETCH(QByteArray, csv);
        QFETCH(QString, dump);
        const CsvReadResult result = ParseCsvSet(csv);
        QVERIFY2(result.ok(), qPrintable(Messages(result).join(u'\n')));
        QCOMPARE(Dump(result.set), dump);
    }

    // A round that the file does not mention keeps the six categories of a new set instead of
    // dropping to zero.
    void oneRoundKeepsTheNewSetsSecondRound()
    {
        const CsvReadResult result = ParseCsvSet(kHeader + "1,A,a,q\r\n" + kFinalRow);
        QVERIFY(result.ok());
        QCOMPARE(result.set.RoundCount, int16_t(1));
        QCOMPARE(result.set.CategoryCount[0], int16_t(1));
        QCOMPARE(result.set.CategoryCount[1], int16_t(6));
    }

    // A description passed by the caller wins over the file's #description. It is tidied in the
    // same way: the line end becomes one blank and the outer blanks go, which gives "given here".
    void descriptionGivenByTheCaller()
    {
        const QByteArray csv = "#description,from the file\r\n" + kHeader + "1,A,a,q\r\n" + kFinalRow;
        QCOMPARE(ParseCsvSet(csv).set.Description, QStringLiteral("from the file"));
        QCOMPARE(ParseCsvSet(csv, QStringLiteral(" given\r\nhere ")).set.Description, QStringLiteral("given here"));
        // The caller's text has no place in the file, so these messages start without a row or
        // column.
        const CsvReadResult tooLong = ParseCsvSet(csv, QString(2000, u'd'));
        QCOMPARE(Messages(tooLong),
                 QStringList{"the description is too long: it takes 2000 bytes in the set file, and at most 1999 fit"});
        QCOMPARE(Messages(ParseCsvSet(csv, QStringLiteral("a\x01"))),
                 QStringList{"the description: the text holds a control character (code 1)"});
    }

    // Lists the problems for each input in full. Many inputs hold several mistakes to show that
    // reading goes on after the first one.
    void problems_data()
    {
        QTest::addColumn<QByteArray>("csv");
        QTest::addColumn<QStringList>("messages");
        const QByteArray header5 = "Round,Category,Row,Answer,Question\r\n";
        QTest::newRow("empty file") << QByteArray()
                                    << QStringList{"row 1, column A: the file has no header row naming the columns "
                                                   "Round, Category, Answer and Question"};
        // A setting is not a header, so a file with nothing else fails like an empty one, at a
        // later row.
        QTest::newRow("only settings") << QByteArray("#timer,20\r\n\r\n")
                                       << QStringList{"row 2, column A: the file has no header row naming the "
                                                      "columns Round, Category, Answer and Question"};
        QTest::newRow("missing columns")
            << QByteArray("Round,Category,Notes\r\n1,A,x\r\n")
            << QStringList{"row 1: the header has no columns \"Answer\", \"Question\"; it needs Round, Category, "
                           "Answer and Question, and reads \"Round\", \"Category\", \"Notes\""};
        QTest::newRow("one column missing")
            << QByteArray("Round,Category,Answer,Notes\r\n")
            << QStringList{"row 1: the header has no \"Question\" column; it needs Round, Category, Answer and "
                           "Question, and reads \"Round\", \"Category\", \"Answer\", \"Notes\""};
        // Headings are compared without regard to case, so "answer" repeats "Answer". The message
        // points at the second and names the first.
        QTest::newRow("a column twice") << QByteArray("Round,Category,Answer,Question,answer\r\n")
                                        << QStringList{"row 1, column E (Answer): a second \"Answer\" column (the "
                                                       "first is column C)"};
        // The timer in row 2 is out of range but still counts as the first, so row 3 is reported
        // as a repeat. In row 4 the comma without quotes splits the description, and its second
        // half lands in column C.
        QTest::newRow("settings")
            << QByteArray("#descripton,x\r\n#timer,4\r\n#timer,20\r\n#description,Rivers, lakes\r\n") + kHeader +
                   "1,A,a,q\r\n" + kFinalRow
            << QStringList{"row 1, column A: unknown setting \"#descripton\": before the header only #description and "
                           "#timer may stand",
                           "row 2, column B: the timer \"4\" is not a whole number of seconds from 5 to 60",
                           "row 3, column A: a second #timer row (the first is row 2)",
                           "row 4, column C: more than one value after #description: put a text that holds the "
                           "separator in quotes"};
        QTest::newRow("timers")
            << QByteArray("#timer,61\r\n") + kHeader + "1,A,a,q\r\n" + kFinalRow
            << QStringList{"row 1, column B: the timer \"61\" is not a whole number of seconds from 5 to 60"};
        QTest::newRow("timer not a whole number")
            << QByteArray("#timer,7.5\r\n") + kHeader + "1,A,a,q\r\n" + kFinalRow
            << QStringList{"row 1, column B: the timer \"7.5\" is not a whole number of seconds from 5 to 60"};
        // The fourth clue row is valid, so round 1 has a category and nothing is added about a
        // missing round. "Round 1" is refused; just the number will do.
        QTest::newRow("rounds") << kHeader + "3,A,a,q\r\n,A,a,q\r\nRound 1,A,a,q\r\n1,A,a,q\r\n" + kFinalRow
                                << QStringList{"row 2, column A (Round): unknown round \"3\": use 1, 2 or Final",
                                               "row 3, column A (Round): the round is missing: use 1, 2 or Final",
                                               "row 4, column A (Round): unknown round \"Round 1\": use 1, 2 or Final"};
        // A to F fill rows 2 to 7, and G in row 8 is one too many. The last row goes back to A and
        // is accepted, since it adds no category.
        QTest::newRow("a seventh category")
            << kHeader + "1,A,a,q\r\n1,B,a,q\r\n1,C,a,q\r\n1,D,a,q\r\n1,E,a,q\r\n1,F,a,q\r\n1,G,a,q\r\n1,A,a,q\r\n" +
                   kFinalRow
            << QStringList{"row 8, column B (Category): a seventh category for round 1: a round has at most six"};
        // Row 6 claims place 5 and rows 2 to 5 take the other four, which leaves none for row 7.
        // The category A of round 2 is counted apart from that of round 1.
        QTest::newRow("a sixth clue")
            << header5 + "1,A,,a,q\r\n1,A,,a,q\r\n1,A,,a,q\r\n1,A,,a,q\r\n1,A,5,a,q\r\n1,A,,a,q\r\n2,A,,a,q\r\n" +
                   "Final,F,,fa,fq\r\n"
            << QStringList{"row 7, column B (Category): a sixth clue for \"A\" in round 1: a category holds five"};
        // Row numbers are counted within one category, so B may also use 2. Only the second use in
        // A is a problem.
        QTest::newRow("a Row twice")
            << header5 + "1,A,2,a,q\r\n1,B,2,a,q\r\n1,A,2,a,q\r\nFinal,F,,fa,fq\r\n"
            << QStringList{"row 4, column C (Row): row 2 of \"A\" in round 1 is already given in row 2"};
        // All six rows are refused here, yet the list does not go on to say that round 1 and the
        // final have no rows. That would mislead, since the rows are there.
        QTest::newRow("Row and Column numbers")
            << QByteArray("Round,Column,Category,Row,Answer,Question\r\n1,7,A,1,a,q\r\n1,1,A,0,a,q\r\n1,1,A,x,a,q\r\n"
                          "1,-1,A,,a,q\r\nFinal,2,F,,fa,fq\r\nFinal,,F,3,fa,fq\r\n")
            << QStringList{"row 2, column B (Column): the column \"7\" is not a number from 1 to 6",
                           "row 3, column D (Row): the row \"0\" is not a number from 1 to 5",
                           "row 4, column D (Row): the row \"x\" is not a number from 1 to 5",
                           "row 5, column B (Column): the column \"-1\" is not a number from 1 to 6",
                           "row 6, column B (Column): the final has one category: leave its Column empty",
                           "row 7, column D (Row): the final has one clue: leave its Row empty"};
        // A missing row has no place of its own, so the message points at the Round heading.
        QTest::newRow("no final") << kHeader + "1,A,a,q\r\n"
                                  << QStringList{"row 1, column A (Round): no row is for the final: add one whose "
                                                 "Round is Final"};
        QTest::newRow("a second final")
            << kHeader + "1,A,a,q\r\n" + kFinalRow + kFinalRow
            << QStringList{"row 4, column A (Round): a second final: the final has one clue, given in row 3"};
        QTest::newRow("only the final")
            << kHeader + kFinalRow
            << QStringList{"row 1, column A (Round): no row is for round 1; a set needs at least one category there"};
        // This gets a message of its own at the row for round 2, in place of the one for a file
        // with just the final.
        QTest::newRow("round 2 without round 1")
            << kHeader + "2,A,a,q\r\n" + kFinalRow
            << QStringList{"row 2, column A (Round): round 2 without round 1: the set's first round is round 1"};
        QTest::newRow("a category without a title")
            << kHeader + "1,,a,q\r\n1, ,a,q\r\n" + kFinalRow
            << QStringList{"row 2, column B (Category): the category has no title: give it one (or a Column, for a "
                           "category without a title)",
                           "row 3, column B (Category): the category has no title: give it one (or a Column, for a "
                           "category without a title)"};
        // Row 2 names column 1 "A", so "B" in row 3 contradicts it. Row 4 may give column 2 the
        // same title, but after that row 5, with the title alone, could mean either column.
        QTest::newRow("columns and titles that disagree")
            << QByteArray("Round,Column,Category,Answer,Question\r\n1,1,A,a,q\r\n1,1,B,a,q\r\n1,2,A,a,q\r\n"
                          "1,,A,a,q\r\nFinal,,F,fa,fq\r\n")
            << QStringList{"row 3, column C (Category): column 1 of round 1 is titled \"A\" in row 2",
                           "row 5, column C (Category): round 1 has two categories titled \"A\": give this row its "
                           "Column"};
        // A gets column 1 and B asks for 4, so columns 2 and 3 stay empty. Each gap is a message,
        // both at the row that reaches past them.
        QTest::newRow("a column left empty")
            << QByteArray("Round,Column,Category,Answer,Question\r\n1,,A,a,q\r\n1,4,B,a,q\r\nFinal,,F,fa,fq\r\n")
            << QStringList{"row 3, column B (Column): round 1 has no rows for column 2, but this row is for column 4",
                           "row 3, column B (Column): round 1 has no rows for column 3, but this row is for column 4"};
        // The zero byte is added as an array of length one because it would end a plain literal.
        // Code 127 is refused like the low codes, while a tab inside a text is accepted.
        QTest::newRow("control characters")
            << kHeader + "1,A,a\x01,q\r\n1,A,a,\"q" + QByteArray(1, '\0') + "\"\r\n1,A,a\x7F,q\r\n" + kFinalRow
            << QStringList{"row 2, column C (Answer): the text holds a control character (code 1)",
                           "row 3, column D (Question): the text holds a control character (code 0)",
                           "row 4, column C (Answer): the text holds a control character (code 127)"};
        // Paths are judged by their text alone; none of these files exists. A drive letter counts
        // as absolute, and ".." is refused where it leads above the set's folder.
        QTest::newRow("pictures that cannot be used")
            << QByteArray("Round,Category,Answer,Question,Picture\r\n1,A,a,q,/etc/passwd\r\n1,A,a,q,a/../../x.png\r\n"
                          "1,A,a,q,Quiz.media\\x.png\r\n1,A,a,q,C:/x.png\r\nFinal,F,fa,fq,\r\n")
            << QStringList{"row 2, column E (Picture): the picture cannot be used: its path is absolute; a picture's "
                           "path starts in the set's folder",
                           "row 3, column E (Picture): the picture cannot be used: its path climbs out of the set's "
                           "folder with \"..\"",
                           "row 4, column E (Picture): the picture cannot be used: its path uses \"\\\"; folders are "
                           "separated by \"/\"",
                           "row 5, column E (Picture): the picture cannot be used: its path is absolute; a picture's "
                           "path starts in the set's folder"};
        // Row 7 is missing from the list because a clue may have both audio and video. The part
        // from 0 to 90 seconds is over the limit of 60, and the one from 45 to 30 ends before it
        // starts.
        QTest::newRow("clips that cannot be used")
            << QByteArray("Round,Category,Answer,Question,Audio,Video\r\n1,A,a,q,/music/a.ogg,\r\n"
                          "1,A,a,q,,../film.mp4\r\n1,A,a,q,#t=1,\r\n1,A,a,q,\"a.ogg#t=45,30\",\r\n"
                          "1,A,a,q,\"a.ogg#t=0,90\",\r\n1,A,a,q,a.ogg,b.webm\r\nFinal,F,fa,fq,,f.webm\r\n")
            << QStringList{"row 2, column E (Audio): the audio clip cannot be used: its path is absolute; a clip's "
                           "path starts in the set's folder",
                           "row 3, column F (Video): the video cannot be used: its path climbs out of the set's "
                           "folder with \"..\"",
                           "row 4, column E (Audio): the audio clip names no file: write its path before the \"#\"",
                           "row 5, column E (Audio): the audio clip cannot be used: the part ends before it starts: "
                           "its end must come after its start",
                           "row 6, column E (Audio): the audio clip cannot be used: the part lasts more than 60 "
                           "seconds; a clip plays at most 60 seconds",
                           "row 8, column F (Video): the final has no video: leave its Video empty (the final keeps "
                           "its picture and thinking music)"};
        // Rows 3 and 4 share the same overlong title, which is reported once, at its first row.
        // The question of 1999 letters in row 4 just fits.
        QTest::newRow("texts too long")
            << QByteArray("#description,") + QByteArray(2000, 'd') + "\r\n" + kHeader + "1," + QByteArray(2000, 't') +
                   ",a,q\r\n1," + QByteArray(2000, 't') + ",a," + QByteArray(1999, 'q') + "\r\n" + kFinalRow
            << QStringList{"row 1, column B: the description is too long: it takes 2000 bytes in the set file, and at "
                           "most 1999 fit",
                           "row 3, column B (Category): the text is too long: it takes 2000 bytes in the set file, and "
                           "at most 1999 fit"};
        // 1000 letters of one byte each in Windows-1252 take two each once
        // another letter forces the file into UTF-8.
        QTest::newRow("too long in the utf-8 that another text calls for")
            << kHeader + "1,A," + QString(1000, QChar(0xE9)).toUtf8() + ",q\r\n" + "Final,F,\xE2\x84\xA6,fq\r\n"
            << QStringList{
                   "row 2, column C (Answer): the text is too long: it takes 2000 bytes in the set file, and at "
                   "most 1999 fit"};
        // The open quote swallows the rest of the file, final included. The message gives the
        // place where the quote opens and does not add that the final is missing.
        QTest::newRow("an unclosed quote")
            << kHeader + "1,A,a,q\r\n1,A,\"a,\r\nq\r\n" + kFinalRow
            << QStringList{"row 3, column C: the quoted text that starts here has no closing quote"};
        QTest::newRow("a quote inside a text without quotes")
            << kHeader + "1,A,5'11\",q\r\n" + kFinalRow
            << QStringList{"row 2, column C: a quote in the middle of a text: put the whole text in quotes and double "
                           "each quote inside it"};
        // The blank line is skipped but still counted, so the row number agrees with what a text
        // editor or spreadsheet shows.
        QTest::newRow("text after a closing quote")
            << kHeader + "\r\n1,A,\"a\"b,q\r\n" + kFinalRow
            << QStringList{"row 3, column C: a quote in the middle of a text: put the whole text in quotes and double "
                           "each quote inside it"};
    }

    void problems()
    {
        QFETCH(QByteArray, csv);
        QFETCH(QStringList, messages);
        const CsvReadResult result = ParseCsvSet(csv);
        QVERIFY(!result.ok());
        QCOMPARE(Messages(result), messages);
        QCOMPARE(result.set, QuestionSet()); // nothing half-read is handed out
    }

    // Of 80 bad rows, 30 are summed up in the last message, so the limit stands at 50. The missing
    // final is not counted among them.
    void problemsAreLimited()
    {
        QByteArray csv = kHeader;
        for (int i = 0; i < 80; ++i)
            csv += "9,A,a,q\r\n";
        const QStringList messages = Messages(ParseCsvSet(csv));
        QCOMPARE(messages.size(), kCsvProblemLimit + 1);
        QCOMPARE(messages.first(), QStringLiteral("row 2, column A (Round): unknown round \"9\": use 1, 2 or Final"));
        QCOMPARE(messages.last(), QStringLiteral("30 more problems are not listed"));
    }

    // Checks that the file reader passes the caller's description on to the parser.
    void readsFiles()
    {
        const QString path = fileWith(kHeader + "1,A,a,q\r\n" + kFinalRow, QStringLiteral(".csv"));
        const CsvReadResult result = ReadCsvSet(path, QStringLiteral("Given"));
        QVERIFY(result.ok());
        QCOMPARE(result.set.Description, QStringLiteral("Given"));
        QCOMPARE(result.set.Categories[0][0].Answers[0], QStringLiteral("a"));
    }

    void fileProblems_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("message"); // %1 is the path
        QTest::newRow("missing") << "missing.csv"
                                 << "cannot read %1: No such file or directory";
        QTest::newRow("folder") << "folder.csv"
                                << "cannot read %1: it is a folder";
        // Opening a pipe that nobody writes to can wait forever, so the reader has to look at the
        // kind of file first.
        QTest::newRow("pipe") << "pipe.csv"
                              << "cannot read %1: it is not an ordinary file";
        QTest::newRow("too large") << "large.csv"
                                   << "%1 is larger than 4 MB; a question set's CSV is far smaller";
    }

    // All the odd files are made for each row, and the name picks one. They live in a folder that
    // goes away with the test; "missing.csv" is the name not created.
    void fileProblems()
    {
        QFETCH(QString, name);
        QFETCH(QString, message);
        QTemporaryDir local;
        QVERIFY(QDir(local.path()).mkdir(QStringLiteral("folder.csv")));
        QCOMPARE(::mkfifo(QFile::encodeName(local.filePath(QStringLiteral("pipe.csv"))).constData(), 0600), 0);
        QFile large(local.filePath(QStringLiteral("large.csv")));
        // Sets the length to one byte over the limit without writing four megabytes of content.
        QVERIFY(large.open(QIODevice::WriteOnly) && large.resize(kCsvSizeLimit + 1));
        large.close();

        const QString path = local.filePath(name);
        const CsvReadResult result = ReadCsvSet(path);
        QCOMPARE(result.problems.size(), 1);
        // Row 0 marks a problem of the file as a whole, and its message then has no place in
        // front.
        QCOMPARE(result.problems.first().row, 0);
        QCOMPARE(result.problems.first().message(), message.arg(path));
    }

    // The export's reading keeps what the editor's loading would change.
    void readSetAsWritten()
    {
        // An empty value and a missing key must be told apart here. Category0= gives an empty
        // title, but the absent Question0 of the second category gives "Nothing". The timer is
        // corrected all the same: 3 becomes 20.
        const QByteArray file = "[Round1]\r\nDescription=\r\nTimer=3\r\nCategory0=\r\nCategory1=B\r\n"
                                "[Round1Category0]\r\nAnswer0=\r\nQuestion0=q\r\nPicture0=p.png\r\n"
                                "[Round1Category1]\r\nAnswer0=a\r\n"
                                "[Round2]\r\nCategory0=\r\n"
                                "[Final]\r\nAnswer=\r\n";
        const QuestionSet set = ReadSetAsWritten(fileWith(file, QStringLiteral(".TQ2")));
        QCOMPARE(set.Timer, int16_t(20));
        QCOMPARE(set.RoundCount, int16_t(2));
        QCOMPARE(set.CategoryCount[0], int16_t(2));
        // A category with an empty title still counts, because its key is there.
        QCOMPARE(set.CategoryCount[1], int16_t(1));
        QCOMPARE(set.Categories[0][0].Title, QString());
        QCOMPARE(set.Categories[0][0].Answers[0], QString());
        QCOMPARE(set.Categories[0][0].Pictures[0], QStringLiteral("p.png"));
        QCOMPARE(set.Categories[0][1].Questions[0], QStringLiteral("Nothing")); // missing key: the editor's default
        QCOMPARE(set.Categories[0][1].Pictures[1], QString());
        QCOMPARE(set.Categories[1][0].Title, QString());
        QCOMPARE(set.Categories[kFinalRoundIndex][0].Title, QStringLiteral("-> NONE <-"));
        QCOMPARE(set.Categories[kFinalRoundIndex][0].Answers[0], QString());
        QCOMPARE(set.Categories[kFinalRoundIndex][0].Questions[0], QStringLiteral("Nothing"));

        // The older format's exchanged keys.
        const QuestionSet old = ReadSetAsWritten(fileWith("[Round1]\r\nCategory0=Old\r\n[Round1Category0]\r\n"
                                                          "Question0=clue\r\nAnswer0=reply\r\n",
                                                          QStringLiteral(".TQA")));
        // In .TQA files the Question key holds what this program calls the answer, and the other
        // way round, so the reader swaps them by the extension.
        QCOMPARE(old.Categories[0][0].Answers[0], QStringLiteral("clue"));
        QCOMPARE(old.Categories[0][0].Questions[0], QStringLiteral("reply"));
    }

    // Every set the editor can save comes back byte for byte through CSV.
    void setFileRoundTrip_data()
    {
        // Each row is a set for setFileRoundTrip. They are picked for what could get lost on the
        // way: empty texts, repeated titles, signs with a meaning in CSV, long texts and both text
        // encodings.
        QTest::addColumn<QuestionSet>("set");
        QTest::newRow("full fixture") << FullSampleSet();
        QTest::newRow("one category") << OneRound();
        QTest::newRow("new set, every text empty") << QuestionSet();

        QuestionSet gaps = FullSampleSet();
        // An empty title makes the export add the Column field, so this row also tests the way
        // back through it.
        gaps.Categories[0][2].Title.clear();
        gaps.Categories[1][0].Title.clear();
        gaps.Categories[0][3].Answers[4].clear();
        gaps.Categories[kFinalRoundIndex][0].Title.clear();
        QTest::newRow("empty titles and texts") << gaps;

        QuestionSet same = FullSampleSet();
        same.CategoryCount = {3, 1};
        // With equal titles in columns 1 and 3, rows sorted by title alone would fall into one
        // category.
        same.Categories[0][2].Title = same.Categories[0][0].Title;
        QTest::newRow("one title twice, counts 3 and 1") << same;

        QuestionSet pictures = FullSampleSet();
        pictures.Categories[0][0].Pictures[0] = QStringLiteral("Full.media/a.png");
        pictures.Categories[1][5].Pictures[4] = QStringLiteral("Full.media/sub dir/b, \"c\".jpg");
        pictures.Categories[kFinalRoundIndex][0].Pictures[0] = QStringLiteral("Full.media/final.svg");
        QTest::newRow("pictures") << pictures;

        // Starts from the set with pictures, so the CSV carries the picture, audio and video
        // columns at once.
        QuestionSet clips = pictures;
        clips.Categories[0][0].AudioClips[1] = QStringLiteral("Full.media/theme.ogg#t=30,45");
        clips.Categories[0][0].VideoClips[2] = QStringLiteral("Full.media/a, \"b\".webm#t=,10");
        clips.Categories[0][0].AudioClips[2] = QStringLiteral("Full.media/both.mp3"); // a clue may name both
        clips.Categories[kFinalRoundIndex][0].AudioClips[0] = QStringLiteral("Full.media/final.mp3");
        QTest::newRow("clips") << clips;

        QuestionSet texts = FullSampleSet();
        texts.Description = QStringLiteral("Rivers, \"lakes\"; seas #1");
        const QStringList odd{"=1+1",       "+44 is a dialling code",
                              "-5 degrees", "@home",
                              "'=x",        "''-y",
                              "'quoted",    "a \"b\" c",
                              "#hash",      "Final",
                              "1",          "x=y [z]",
                              "a\tb",       "Caf\u00E9 \u20AC"};
        // Spreads the texts five to a category: 0 to 4 go to the second category of round 1, 5 to
        // 9 to the third, and 10 to 13 to the second of round 2. Number 12, the one with a tab, is
        // the third answer there.
        for (int i = 0; i < odd.size(); ++i)
            texts.Categories[i / 10][i % 10 / 5 + 1].Answers[i % 5] = odd[i];
        texts.Categories[0][0].Title = QStringLiteral("=SUM(A1)");
        QTest::newRow("texts a spreadsheet would mistake") << texts;

        // The Japanese title cannot be written in Windows-1252, so the whole set file becomes
        // UTF-8 and a euro sign takes three bytes instead of one. 666 of them are the most that
        // fit into 1999 bytes.
        QuestionSet utf8 = OneRound(QStringLiteral("\u65E5\u672C"));
        utf8.Categories[0][0].Answers[0] = QString(666, QChar(0x20AC)); // 1998 bytes in UTF-8
        utf8.Categories[0][0].Questions[0] = QStringLiteral("\U0001F600");
        QTest::newRow("utf-8 set file") << utf8;

        QuestionSet longest = OneRound();
        // One byte for each letter as long as no other text needs UTF-8, so this fills the limit
        // exactly.
        longest.Description = QString(1999, QChar(0xE9));
        longest.Categories[0][0].Answers[0] = QString(1999, u'x');
        QTest::newRow("longest texts") << longest;

        QuestionSet hidden = OneRound();
        // The counts do not reach these titles. The set file must leave them out as the CSV does,
        // or its bytes would change on the way.
        hidden.Categories[0][3].Title = QStringLiteral("hidden");
        hidden.Categories[1][0].Title = QStringLiteral("hidden too");
        QTest::newRow("hidden categories") << hidden;

        QuestionSet timer = OneRound();
        timer.Timer = 60;
        QTest::newRow("timer 60") << timer;
    }

    // Bytes are compared, not sets, so that line ends, key order and encoding are checked as well.
    void setFileRoundTrip()
    {
        QFETCH(QuestionSet, set);
        const QByteArray file = SetFileBytes(set);
        QByteArray csv;
        QCOMPARE(SetFileThroughCsv(file, &csv), file);
        // And the CSV comes back byte for byte through the set file.
        const CsvReadResult imported = ParseCsvSet(csv);
        QVERIFY(imported.ok());
        // The second direction needs a real file, because ReadSetAsWritten takes a path.
        const QString path = fileWith(SetFileBytes(imported.set), QStringLiteral(".TQ2"));
        QCOMPARE(CsvSetBytes(ReadSetAsWritten(path)), csv);
    }

    // Texts that the set file itself cannot keep (blanks around them, one
    // pair of quotes around them) still read the same after the round trip.
    void setFileRoundTripOfTextsTheFileChanges()
    {
        // The bytes may differ here, so both files are read and the results compared. Each of the
        // three ways of reading must see the same texts before and after.
        QuestionSet set = FullSampleSet();
        set.Categories[0][0].Answers[0] = QStringLiteral("  blanks  ");
        set.Categories[0][0].Answers[1] = QStringLiteral("\"quoted\"");
        set.Categories[0][0].Answers[2] = QStringLiteral("'single'");
        const QString before = fileWith(SetFileBytes(set), QStringLiteral(".TQ2"));
        const QString after = fileWith(SetFileThroughCsv(SetFileBytes(set)), QStringLiteral(".TQ2"));
        QCOMPARE(LoadSetFile(after), LoadSetFile(before));
        QCOMPARE(ReadSetAsWritten(after), ReadSetAsWritten(before));
        for (int j = 0; j < 3; ++j) {
            const QString key = QStringLiteral("Answer%1").arg(j);
            // Looks the changed keys up directly, below the two set readers, so a difference that
            // both of them smooth over would still show.
            QCOMPARE(ProfileLookup(QStringLiteral("Round1Category0"), key, QString(), after),
                     ProfileLookup(QStringLiteral("Round1Category0"), key, QString(), before));
        }
    }

    // Makes a row of each .TQ2 file in the samples folder, so a new sample is tested without a
    // change here. It must have the exact bytes that the set writer would give it.
    void sampleSetsRoundTrip_data()
    {
        QTest::addColumn<QString>("path");
        const QDir samples(QStringLiteral(PRYX_SOURCE_DIR "/sets"));
        for (const QString &name : samples.entryList({QStringLiteral("*.TQ2")}, QDir::Files, QDir::Name))
            QTest::newRow(qPrintable(name)) << samples.filePath(name);
    }

    void sampleSetsRoundTrip()
    {
        QFETCH(QString, path);
        const QByteArray file = ReadAll(path);
        QByteArray csv;
        QCOMPARE(SetFileThroughCsv(file, &csv), file);
        const CsvReadResult imported = ParseCsvSet(csv);
        QVERIFY(imported.ok());
        // Exports straight from the imported set, without a set file in between as in
        // setFileRoundTrip.
        QCOMPARE(CsvSetBytes(imported.set), csv);
    }

    // The sample may be laid out by hand and need not match the export. What is asked is that it
    // reads without a problem and that the first export no longer changes.
    void sampleCsvRoundTrip()
    {
        const QString path = QStringLiteral(PRYX_SOURCE_DIR "/sets/SpreadsheetQuiz.csv");
        const CsvReadResult read = ReadCsvSet(path);
        QVERIFY2(read.ok(), qPrintable(Messages(read).join(u'\n')));
        QCOMPARE(read.set.RoundCount, int16_t(1));
        QVERIFY(read.set.CategoryCount[0] >= 3);
        QVERIFY(!read.set.Description.isEmpty());
        // A sample should show a full board, so an empty clue in any of its categories fails the
        // test.
        for (int c = 0; c < read.set.CategoryCount[0]; ++c) {
            for (int j = 0; j < 5; ++j) {
                QVERIFY(!read.set.Categories[0][c].Answers[j].isEmpty());
                QVERIFY(!read.set.Categories[0][c].Questions[j].isEmpty());
            }
        }
        // Our own export of it is the canonical form, and that is a fixed point.
        const QByteArray csv = CsvSetBytes(read.set);
        const CsvReadResult again = ParseCsvSet(csv);
        QVERIFY(again.ok());
        // Whole sets are compared, which also covers the parts that a dump leaves out.
        QCOMPARE(again.set, read.set);
        const QString setPath = fileWith(SetFileBytes(again.set), QStringLiteral(".TQ2"));
        QCOMPARE(CsvSetBytes(ReadSetAsWritten(setPath)), csv);
    }

    void writesFiles()
    {
        const QString path = dir.filePath(QStringLiteral("written.csv"));
        // The old file is large, so if the new text were written over it without cutting it off,
        // the rest would be left at the end.
        QVERIFY(WriteBytes(path, QByteArray(100000, 'x')));
        QVERIFY(WriteCsvSet(path, FullSampleSet()).ok);
        QCOMPARE(ReadAll(path), CsvSetBytes(FullSampleSet()));
    }

    // Saving through a link must change the file behind it and leave the link a link. The old
    // permissions, 0640 here, have to survive even if the writer makes a new file.
    void writeKeepsPermissionsAndLinks()
    {
        QTemporaryDir local;
        const QString real = local.filePath(QStringLiteral("real.csv"));
        const QString link = local.filePath(QStringLiteral("link.csv"));
        QVERIFY(WriteBytes(real, "old"));
        QVERIFY(QFile::setPermissions(real, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
        QVERIFY(QFile::link(real, link));
        QVERIFY(WriteCsvSet(link, OneRound()).ok);
        QVERIFY(QFileInfo(link).isSymLink());
        QCOMPARE(ReadAll(real), CsvSetBytes(OneRound()));
        struct stat info {};
        QCOMPARE(::stat(QFile::encodeName(real).constData(), &info), 0);
        QCOMPARE(info.st_mode & 0777, mode_t(0640));
        // Two entries and no more: a temporary file left by the writer would be listed too.
        QCOMPARE(FolderEntries(local.path()), (QStringList{"link.csv", "real.csv"}));
    }

    // Each path fails for a different reason, and the error number must name that reason and not a
    // later, general one.
    void writeFailures_data()
    {
        QTest::addColumn<QString>("relativePath");
        QTest::addColumn<int>("errorNumber");
        QTest::newRow("missing folder") << "no/such/folder/set.csv" << ENOENT;
        QTest::newRow("path is a folder") << "folder.csv" << EISDIR;
        QTest::newRow("folder part is a file") << "plain.txt/set.csv" << ENOTDIR;
    }

    void writeFailures()
    {
        QFETCH(QString, relativePath);
        QFETCH(int, errorNumber);
        QTemporaryDir local;
        QVERIFY(QDir(local.path()).mkdir(QStringLiteral("folder.csv")));
        QVERIFY(WriteBytes(local.filePath(QStringLiteral("plain.txt")), "keep"));
        // Listed before the attempt and again after it, to show that a failed write leaves nothing
        // behind.
        const QStringList before = FolderEntries(local.path());
        const WriteResult result = WriteCsvSet(local.filePath(relativePath), FullSampleSet());
        QVERIFY(!result.ok);
        QCOMPARE(result.errorNumber, errorNumber);
        QCOMPARE(result.errorText, QString::fromLocal8Bit(std::strerror(errorNumber)));
        QCOMPARE(FolderEntries(local.path()), before);
    }

    void failedWriteKeepsOldFile()
    {
        QTemporaryDir local;
        const QString path = local.filePath(QStringLiteral("set.csv"));
        QVERIFY(WriteBytes(path, "old contents\r\n"));
        // The limit holds while its object lives, that is, inside the lambda. It is gone before
        // the checks below read the file and list the folder.
        const WriteResult result = [&] {
            pryxtest::DiskFullAt full(512);
            return WriteCsvSet(path, FullSampleSet());
        }();
        QVERIFY(!result.ok);
        // This is the system's error for a file that grows past its allowed size, which is how the
        // write is made to fail here.
        QCOMPARE(result.errorNumber, EFBIG);
        QCOMPARE(ReadAll(path), QByteArray("old contents\r\n"));
        QCOMPARE(FolderEntries(local.path()), QStringList{QStringLiteral("set.csv")});
    }

    void readOnlyFileIsRefused()
    {
        // The system lets root write regardless of permissions, so the refusal cannot be tested
        // there.
        if (::geteuid() == 0)
            QSKIP("root may write every file");
        const QString path = dir.filePath(QStringLiteral("readonly.csv"));
        QVERIFY(WriteBytes(path, "old"));
        QVERIFY(QFile::setPermissions(path, QFile::ReadOwner));
        const WriteResult result = WriteCsvSet(path, FullSampleSet());
        // The folder is writable, so putting a new file in place of the old one would succeed. The
        // writer has to respect the permissions of the file itself.
        QVERIFY(!result.ok);
        QCOMPARE(result.errorNumber, EACCES);
        QCOMPARE(ReadAll(path), QByteArray("old"));
    }

    // The numbers start at 1, and there is no letter for zero, so the values around each change of
    // length are tested: 26 is Z and 27 is AA, 702 is 26 times 26 plus 26 and gives ZZ, and 703 is
    // AAA.
    void columnLetters_data()
    {
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("letters");
        QTest::newRow("1") << 1 << "A";
        QTest::newRow("26") << 26 << "Z";
        QTest::newRow("27") << 27 << "AA";
        QTest::newRow("702") << 702 << "ZZ";
        QTest::newRow("703") << 703 << "AAA";
    }

    void columnLetters()
    {
        QFETCH(int, column);
        QFETCH(QString, letters);
        QCOMPARE(CsvColumnLetters(column), letters);
    }
};

QTEST_GUILESS_MAIN(tst_CsvSet)
#include "tst_CsvSet.moc"
