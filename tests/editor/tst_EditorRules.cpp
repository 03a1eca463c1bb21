// The editor's text rules: the seconds field, the names Save As derives,
// what a half-written set misses, the caption and the category note.
#include "core/rules/EditorRules.h"

#include <QtTest>

using namespace pryx;

// Checks the rules as plain functions, without a window. Each slot ending in _data fills a table,
// and Qt Test runs the slot of the same name once for each row, fetching the columns by name. The
// helper Complete() builds a full set that missingParts_data() then damages field by field, and
// Lines() builds the long expected texts; no slot leaves state for another. The declaration below
// must stand outside any namespace and before the class, since a table column can hold a
// QuestionSet only once Qt knows it as a metatype.
Q_DECLARE_METATYPE(pryx::QuestionSet)

class tst_EditorRules : public QObject {
    Q_OBJECT

private slots:
    // The rows sit on both sides of the limits 5 and 60. A number outside them is not moved to the
    // nearest limit but replaced by 20: 4 gives 20, not 5, and 61 gives 20, not 60.
    void secondsOnLeaving_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");
        QTest::newRow("below five") << "4"
                                    << "20";
        QTest::newRow("lowest allowed") << "5"
                                        << "5";
        // The accepted text is written anew from its number, so the zero goes although 05 is in
        // range.
        QTest::newRow("leading zero dropped") << "05"
                                              << "5";
        QTest::newRow("highest allowed") << "60"
                                         << "60";
        QTest::newRow("above sixty") << "61"
                                     << "20";
        QTest::newRow("two nines") << "99"
                                   << "20";
        QTest::newRow("zero") << "0"
                              << "20";
        // An emptied field holds no number at all and falls back to 20 as well.
        QTest::newRow("emptied") << ""
                                 << "20";
    }
    void secondsOnLeaving()
    {
        QFETCH(QString, text);
        QFETCH(QString, shown);
        QCOMPARE(SecondsOnLeaving(text), shown);
    }

    // The base is the path up to its last dot, with the folder kept; a path without a dot comes
    // back whole.
    void fileBase_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("base");
        QTest::newRow("set file") << "/home/host/Documents/quiz.TQ2"
                                  << "/home/host/Documents/quiz";
        QTest::newRow("older set") << "/sets/old.tqa"
                                   << "/sets/old";
        QTest::newRow("two dots") << "/sets/my.quiz.TQ2"
                                  << "/sets/my.quiz";
        QTest::newRow("no dot") << "/sets/quiz"
                                << "/sets/quiz";
        // The last dot is looked for in the whole path, not just after the last slash, so the cut
        // falls inside the folder name and "c" is lost with it.
        QTest::newRow("dot only in a folder") << "/home/a.b/c"
                                              << "/home/a";
    }
    void fileBase()
    {
        QFETCH(QString, path);
        QFETCH(QString, base);
        QCOMPARE(FileBaseOf(path), base);
    }

    void saveProposal_data()
    {
        QTest::addColumn<QString>("fileBase");
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("name");
        // With no base there is no name to propose, and the folder is the default one.
        QTest::newRow("new set") << ""
                                 << "/docs/"
                                 << "";
        QTest::newRow("opened set") << "/home/host/Documents/quiz"
                                    << "/home/host/Documents/"
                                    << "quiz";
        // This base is what fileBase_data() expects for /home/a.b/c; here it is split at its last
        // slash like any other.
        QTest::newRow("shortened at a folder's dot") << "/home/a"
                                                     << "/home/"
                                                     << "a";
        // The folder keeps its closing slash, so in the root the slash alone is left as the
        // folder.
        QTest::newRow("in the root") << "/quiz"
                                     << "/"
                                     << "quiz";
        QTest::newRow("no folder part") << "quiz"
                                        << "/docs/"
                                        << "quiz";
    }
    void saveProposal()
    {
        QFETCH(QString, fileBase);
        QFETCH(QString, folder);
        QFETCH(QString, name);
        // The default folder is handed over without a closing slash, while the rows expect
        // "/docs/": the function has to add it.
        const SaveProposal proposal = ProposeSaveLocation(fileBase, QStringLiteral("/docs"));
        QCOMPARE(proposal.folder, folder);
        QCOMPARE(proposal.name, name);
    }

    // An extension that is already there counts in any case and stays as typed. Anything else is
    // kept and gets .TQ2 added behind it, never put in its place.
    void setExtension_data()
    {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("written");
        QTest::newRow("no extension") << "/d/quiz"
                                      << "/d/quiz.TQ2";
        QTest::newRow("upper case") << "/d/quiz.TQ2"
                                    << "/d/quiz.TQ2";
        QTest::newRow("lower case") << "/d/quiz.tq2"
                                    << "/d/quiz.tq2";
        QTest::newRow("mixed case") << "/d/quiz.tQ2"
                                    << "/d/quiz.tQ2";
        QTest::newRow("other extension") << "/d/quiz.txt"
                                         << "/d/quiz.txt.TQ2";
        // The older extension is not taken for a set's own, so the written name differs from that
        // of the older file.
        QTest::newRow("older extension") << "/d/quiz.TQA"
                                         << "/d/quiz.TQA.TQ2";
        // The dot belongs to the extension: a name that merely ends in TQ2 still gets one.
        QTest::newRow("extension without dot") << "/d/quizTQ2"
                                               << "/d/quizTQ2.TQ2";
    }
    void setExtension()
    {
        QFETCH(QString, chosen);
        QFETCH(QString, written);
        QCOMPARE(WithSetExtension(chosen), written);
    }

    void csvExtension_data()
    {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("written");
        QTest::newRow("no extension") << "/d/quiz"
                                      << "/d/quiz.csv";
        QTest::newRow("upper case") << "/d/quiz.CSV"
                                    << "/d/quiz.CSV";
        // A set's name keeps its .TQ2 before the .csv, so the export gets a name other than the
        // set's.
        QTest::newRow("set extension") << "/d/quiz.TQ2"
                                       << "/d/quiz.TQ2.csv";
    }
    void csvExtension()
    {
        QFETCH(QString, chosen);
        QFETCH(QString, written);
        QCOMPARE(WithCsvExtension(chosen), written);
    }

    // What a set misses, in the editor's numbering and the order of its fields.
    void missingParts_data()
    {
        QTest::addColumn<QuestionSet>("set");
        QTest::addColumn<QStringList>("missing");

        QTest::newRow("complete") << Complete(2, 6) << QStringList();
        QTest::newRow("complete, one round of one category") << Complete(1, 1) << QStringList();

        // Each row takes its own copy of the set, so this variable can be rebuilt and damaged
        // again for the next row.
        QuestionSet set = Complete(2, 6);
        // Indexes count from 0 and the list from 1: [0][1].Answers[2] is reported as Round 1, Cat.
        // 2, Answer 3.
        set.Categories[0][1].Answers[2].clear();
        // Blanks alone count as no text.
        set.Categories[1][5].Questions[4] = QStringLiteral("   ");
        QTest::newRow("an empty answer, a question of blanks")
            << set << QStringList({"Round 1, Cat. 2, Answer 3", "Round 2, Cat. 6, Question 5"});

        set = Complete(2, 3);
        // All six titles go, also those of the three categories not in use. The round is then
        // reported in one line instead of one line for each category.
        for (int c = 0; c < 6; ++c)
            set.Categories[1][c].Title.clear();
        QTest::newRow("a round without any title") << set << QStringList({"Round 2: no category has a title"});

        set = Complete(2, 6);
        // As long as another title in the round is written, the empty one is listed by itself.
        set.Categories[0][3].Title.clear();
        QTest::newRow("one title empty") << set << QStringList({"Round 1, Cat. 4, Cat. Title"});

        set = Complete(1, 2);
        // Complete() fills hidden entries too, so they are blanked here by hand; otherwise the row
        // would prove nothing about them.
        for (int c = 2; c < 6; ++c)
            set.Categories[0][c] = CategoryEntry{};
        set.Categories[1] = {};
        QTest::newRow("hidden categories and round 2 are not asked for") << set << QStringList();

        set = Complete(1, 1);
        // The whole entry is blank, all five pairs of it, yet only the title and the first pair
        // are missed: the final uses no more than these.
        set.Categories[kFinalRoundIndex][0] = CategoryEntry{};
        QTest::newRow("a final without text")
            << set << QStringList({"Final, Cat. Title", "Final, Answer 1", "Final, Question 1"});

        // Gaps in several places show the order: the round's titles first, then the answer before
        // its question, and the final last.
        set = Complete(1, 1);
        set.Categories[0][0].Title.clear();
        set.Categories[0][0].Answers[0].clear();
        set.Categories[0][0].Questions[0].clear();
        set.Categories[kFinalRoundIndex][0].Questions[0].clear();
        QTest::newRow("in the order of the fields")
            << set
            << QStringList({"Round 1: no category has a title", "Round 1, Cat. 1, Answer 1",
                            "Round 1, Cat. 1, Question 1", "Final, Question 1"});

        // A set built by default counts as two rounds of six categories. Each round misses 1 title
        // line and 6 x 5 x 2 = 60 texts, so the list has 2 x 61 + 3 = 125 lines, the number used
        // again in listedAtMost_data().
        QStringList everything;
        for (int r = 1; r <= 2; ++r) {
            everything << QStringLiteral("Round %1: no category has a title").arg(r);
            for (int c = 1; c <= 6; ++c)
                for (int j = 1; j <= 5; ++j)
                    everything << QStringLiteral("Round %1, Cat. %2, Answer %3").arg(r).arg(c).arg(j)
                               << QStringLiteral("Round %1, Cat. %2, Question %3").arg(r).arg(c).arg(j);
        }
        everything << "Final, Cat. Title"
                   << "Final, Answer 1"
                   << "Final, Question 1";
        QTest::newRow("a new set") << QuestionSet{} << everything;
    }
    void missingParts()
    {
        QFETCH(QuestionSet, set);
        QFETCH(QStringList, missing);
        // The lists are compared entry by entry, so a right line in the wrong place fails too.
        QCOMPARE(MissingParts(set), missing);
    }

    void listedAtMost_data()
    {
        QTest::addColumn<int>("lines");
        QTest::addColumn<QString>("text");
        QTest::newRow("none") << 0 << "";
        QTest::newRow("one") << 1 << "line 1";
        // Ten lines still fit, so no closing line follows; it first appears with the eleventh.
        QTest::newRow("ten") << 10 << Lines(10);
        // The + binds tighter than <<, so both parts form one value for the text column.
        QTest::newRow("eleven") << 11 << Lines(10) + "\r\n...and 1 more";
        // Ten of the 125 lines are shown, which leaves 115.
        QTest::newRow("a new set's") << 125 << Lines(10) + "\r\n...and 115 more";
    }
    void listedAtMost()
    {
        QFETCH(int, lines);
        QFETCH(QString, text);
        QStringList all;
        for (int i = 1; i <= lines; ++i)
            all << QStringLiteral("line %1").arg(i);
        QCOMPARE(ListedAtMost(all), text);
    }

    // The asterisk closes the caption without a space, behind the file name where there is one.
    void caption_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<bool>("modified");
        QTest::addColumn<QString>("caption");
        QTest::newRow("new set") << "" << false << "Question Editor/Creator";
        QTest::newRow("new set, changed") << "" << true << "Question Editor/Creator*";
        QTest::newRow("saved") << "Quiz.TQ2" << false << "Question Editor/Creator - Quiz.TQ2";
        QTest::newRow("saved, changed") << "Quiz.TQ2" << true << "Question Editor/Creator - Quiz.TQ2*";
    }
    void caption()
    {
        QFETCH(QString, fileName);
        QFETCH(bool, modified);
        QFETCH(QString, caption);
        QCOMPARE(EditorCaption(fileName, modified), caption);
    }

    // The first blank column is count + 1 and the last is 6, so four categories leave 5 and 6. Six
    // leave none and 0 means no choice yet: both give an empty list.
    void blankColumnsNotes_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("longest");
        QTest::addColumn<QString>("shortest");
        QTest::newRow("six") << 6 << ""
                             << "";
        QTest::newRow("five") << 5 << "The board leaves column 6 blank"
                              << "Col. 6 blank";
        QTest::newRow("four") << 4 << "The board leaves columns 5 and 6 blank"
                              << "Cols. 5-6 blank";
        QTest::newRow("one") << 1 << "The board leaves columns 2 to 6 blank"
                             << "Cols. 2-6 blank";
        QTest::newRow("none chosen") << 0 << ""
                                     << "";
    }
    void blankColumnsNotes()
    {
        QFETCH(int, count);
        QFETCH(QString, longest);
        QFETCH(QString, shortest);
        const QStringList notes = BlankColumnsNotes(count);
        // value(0) gives an empty string for an empty list, which is what the rows without notes
        // expect.
        QCOMPARE(notes.value(0), longest);
        // last() may not be called on an empty list, hence the check before it.
        QCOMPARE(notes.isEmpty() ? QString() : notes.last(), shortest);
        // Each note must have fewer characters than the one before, not merely as many. With no
        // notes or a single one the loop does not run.
        for (qsizetype i = 1; i < notes.size(); ++i)
            QVERIFY(notes[i].size() < notes[i - 1].size());
    }

private:
    // Every text of the rounds in use written; `categories` in both rounds.
    static QuestionSet Complete(int rounds, int categories)
    {
        QuestionSet set;
        set.RoundCount = int16_t(rounds);
        // Braces refuse to narrow an int, so the casts have to be written out.
        set.CategoryCount = {int16_t(categories), int16_t(categories)};
        // Runs over the whole array whatever the counts say, so the final is filled as well, and a
        // hidden category holds text until a test clears it.
        for (auto &round : set.Categories) {
            for (CategoryEntry &entry : round) {
                entry.Title = QStringLiteral("Title");
                for (int j = 0; j < 5; ++j) {
                    entry.Answers[j] = QStringLiteral("Clue");
                    entry.Questions[j] = QStringLiteral("Reply");
                }
            }
        }
        return set;
    }
    static QString Lines(int count)
    {
        // The break stands only between lines, not after the last, so a test that adds a closing
        // line must begin it with a break.
        QStringList lines;
        for (int i = 1; i <= count; ++i)
            lines << QStringLiteral("line %1").arg(i);
        return lines.join(QStringLiteral("\r\n"));
    }
};

// Runs the slots without an application object, which is enough for functions on text; a test that
// opens a window would need another macro. The class is defined in a .cpp file, so its moc output
// has to be included after it.
QTEST_APPLESS_MAIN(tst_EditorRules)
#include "tst_EditorRules.moc"
