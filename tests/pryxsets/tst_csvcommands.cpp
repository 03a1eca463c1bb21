// pryxsets import-csv and export-csv, run as the host runs them.
#include "core/questionset/CsvSet.h"
#include "core/questionset/SetWriter.h"
#include "tests/pryxsets/PryxSetsRun.h"
#include "tests/support/SetFixtures.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace pryxtest;

namespace {

// A sheet that import accepts: the "#description" line stands above the header, and the four
// columns shown are enough. It has one clue for round 1, none for round 2, and a final. The
// failure rows also use it as the reference for an untouched input, so a change here reaches
// several tests.
const QByteArray kSmallCsv = "#description,From a sheet\r\n"
                             "Round,Category,Answer,Question\r\n"
                             "1,Rivers,This river flows through Cairo,What is the Nile?\r\n"
                             "Final,Planets,The largest planet,What is Jupiter?\r\n";

} // namespace

// The slots that write files each make their own QTemporaryDir, so none depends on what another
// left behind or on the order they run in. Qt Test calls a slot once per row of the slot with the
// same name plus "_data". Three exit codes are told apart: 0 for success, 1 for work that failed,
// 2 for arguments that were refused.
class tst_csvcommands : public QObject {
    Q_OBJECT

private slots:
    // Rows come from the folder at run time, so a set added to sets/ is tested without a change
    // here. The name filter ignores case, as QDir does unless told otherwise.
    void sampleSetsRoundTrip_data()
    {
        QTest::addColumn<QString>("path");
        const QDir samples(QStringLiteral(PRYX_SOURCE_DIR "/sets"));
        for (const QString &name : samples.entryList({QStringLiteral("*.TQ2")}, QDir::Files, QDir::Name))
            QTest::newRow(qPrintable(name)) << samples.filePath(name);
    }

    // Exports a set, imports the sheet again and compares bytes, not meaning. A sample therefore
    // passes only if it is already laid out just as import writes it, with the same key order and
    // line ends; a hand-edited sample may fail here although it loads well.
    void sampleSetsRoundTrip()
    {
        QFETCH(QString, path);
        QTemporaryDir dir;
        const QString csv = dir.filePath(QStringLiteral("set.csv"));
        const QString back = dir.filePath(QStringLiteral("back.TQ2"));
        const Run exported = RunTool({QStringLiteral("export-csv"), path, csv});
        QCOMPARE(exported.exitCode, 0);
        QCOMPARE(exported.err, QByteArray());
        // The three bytes are the UTF-8 byte order mark, by which spreadsheet programs recognise
        // the encoding. It must come before "#description", at the very start of the file.
        QVERIFY(ReadAll(csv).startsWith("\xEF\xBB\xBF#description,"));
        const Run imported = RunTool({QStringLiteral("import-csv"), csv, back});
        QCOMPARE(imported.exitCode, 0);
        QCOMPARE(imported.err, QByteArray());
        QCOMPARE(ReadAll(back), ReadAll(path));
    }

    void importsTheSampleCsv()
    {
        QTemporaryDir dir;
        const QString out = dir.filePath(QStringLiteral("Sample.TQ2"));
        const Run run =
            RunTool({QStringLiteral("import-csv"), QStringLiteral(PRYX_SOURCE_DIR "/sets/SpreadsheetQuiz.csv"), out});
        QCOMPARE(run.exitCode, 0);
        const QByteArray bytes = ReadAll(out);
        QVERIFY(bytes.startsWith("[Round1]\r\nDescription=Spreadsheet Quiz: "));
        QVERIFY(bytes.contains("\r\nTimer=25\r\n"));
        QVERIFY(bytes.contains("\r\n[Final]\r\n"));
        // A sheet without rows for round 2 must give no [Round2] section at all, not an empty one.
        QVERIFY(!bytes.contains("[Round2]"));
    }

    // The sheet's own "#description" is used unless --description is given, which then wins: "From
    // a sheet" becomes "Given". The second run writes to the same path as the first, so this also
    // shows that import replaces an existing output.
    void description()
    {
        QTemporaryDir dir;
        const QString in = dir.filePath(QStringLiteral("in.csv"));
        QVERIFY(WriteBytes(in, kSmallCsv));
        const QString out = dir.filePath(QStringLiteral("out.TQ2"));
        QCOMPARE(RunTool({QStringLiteral("import-csv"), in, out}).exitCode, 0);
        QVERIFY(ReadAll(out).contains("\r\nDescription=From a sheet\r\n"));
        QCOMPARE(
            RunTool({QStringLiteral("import-csv"), QStringLiteral("--description"), QStringLiteral("Given"), in, out})
                .exitCode,
            0);
        QVERIFY(ReadAll(out).contains("\r\nDescription=Given\r\n"));
    }

    // Import reports the problems of the whole sheet in one run and writes only if there are none.
    void problemsWriteNothing()
    {
        QTemporaryDir dir;
        const QString in = dir.filePath(QStringLiteral("in.csv"));
        // Two mistakes, with the header counted as row 1. Round "3" stands in row 2. Round 1 then
        // gets category A in row 3 and B to F in rows 5 to 9, which makes six, so G in row 10 is
        // the seventh. Rows with an empty answer and question still count as categories.
        QVERIFY(WriteBytes(in, "Round,Category,Answer,Question\r\n3,A,a,q\r\n1,A,a,q\r\nFinal,F,fa,fq\r\n"
                               "1,B,,\r\n1,C,,\r\n1,D,,\r\n1,E,,\r\n1,F,,\r\n1,G,,\r\n"));
        const QString out = dir.filePath(QStringLiteral("out.TQ2"));
        const QString existing = dir.filePath(QStringLiteral("existing.TQ2"));
        QVERIFY(WriteBytes(existing, "keep"));
        const QStringList before = FolderEntries(dir.path());

        // One target does not exist yet and must not appear; the other exists and must keep its
        // content.
        for (const QString &target : {out, existing}) {
            const Run run = RunTool({QStringLiteral("import-csv"), in, target});
            QCOMPARE(run.exitCode, 1);
            QCOMPARE(run.out, QByteArray());
            QCOMPARE(QString::fromUtf8(run.err),
                     QStringLiteral("pryxsets: %1: row 2, column A (Round): unknown round \"3\": use 1, 2 or Final\n"
                                    "pryxsets: %1: row 10, column B (Category): a seventh category for round 1: a "
                                    "round has at most six\n"
                                    "pryxsets: nothing was written\n")
                         .arg(in));
        }
        // The listing would also show a temporary file left behind. It compares names only, hence
        // the separate look at the content of the existing file.
        QCOMPARE(FolderEntries(dir.path()), before);
        QCOMPARE(ReadAll(existing), QByteArray("keep"));
    }

    // Clips and their parts to play go through the sheet and back unchanged.
    void clipsRoundTrip()
    {
        QTemporaryDir dir;
        pryx::QuestionSet set = pryx::FullSampleSet();
        // The comma in "30,45" is also the separator of the sheet, so this clip goes through only
        // if the field is quoted. The next one has an end but no start ("#t=,10"), in the last
        // category a round can hold. The final gets audio only, because import refuses a video
        // there.
        set.Categories[0][0].AudioClips[0] = QStringLiteral("Full.media/theme.ogg#t=30,45");
        set.Categories[1][5].VideoClips[4] = QStringLiteral("Full.media/parade.webm#t=,10");
        set.Categories[pryx::kFinalRoundIndex][0].AudioClips[0] = QStringLiteral("Full.media/final.mp3");
        const QString path = dir.filePath(QStringLiteral("Full.TQ2"));
        QVERIFY(pryx::WriteFixtureSet(path, set));
        const QString csv = dir.filePath(QStringLiteral("Full.csv"));
        const QString back = dir.filePath(QStringLiteral("back.TQ2"));
        QCOMPARE(RunTool({QStringLiteral("export-csv"), path, csv}).exitCode, 0);
        const QByteArray sheet = ReadAll(csv);
        // The header is looked for after a line end because the description line comes first.
        QVERIFY(sheet.contains("\r\nRound,Category,Row,Answer,Question,Audio,Video\r\n"));
        // The quoted audio field is followed by an empty Video field, hence the comma just before
        // the line end.
        QVERIFY(sheet.contains(",\"Full.media/theme.ogg#t=30,45\",\r\n"));
        const Run imported = RunTool({QStringLiteral("import-csv"), csv, back});
        QCOMPARE(imported.err, QByteArray());
        QCOMPARE(ReadAll(back), ReadAll(path));
    }

    // Columns are named by their spreadsheet letter: Audio is the fifth column, E, and Video the
    // sixth, F. Times must be plain seconds, so "1:30,2:00" is refused. The example in the message
    // works it out: 1:30 is 60 + 30 = 90 and 1:45 is 60 + 45 = 105.
    void clipProblemsAreListed()
    {
        QTemporaryDir dir;
        const QString in = dir.filePath(QStringLiteral("in.csv"));
        QVERIFY(WriteBytes(in, "Round,Category,Answer,Question,Audio,Video\r\n1,A,a,q,\"a.ogg#t=1:30,2:00\",\r\n"
                               "Final,F,fa,fq,,f.webm\r\n"));
        const Run run = RunTool({QStringLiteral("import-csv"), in, dir.filePath(QStringLiteral("out.TQ2"))});
        QCOMPARE(run.exitCode, 1);
        QCOMPARE(QString::fromUtf8(run.err),
                 QStringLiteral("pryxsets: %1: row 2, column E (Audio): the audio clip cannot be used: give the start "
                                "and end in seconds, such as \"#t=90,105\" for 1:30 to 1:45\n"
                                "pryxsets: %1: row 3, column F (Video): the final has no video: leave its Video empty "
                                "(the final keeps its picture and thinking music)\n"
                                "pryxsets: nothing was written\n")
                     .arg(in));
    }

    // The rows are built before failures() has made its folder, so paths and messages carry %1 and
    // are filled in there. The numbers in the messages are the system's own error codes: 2 for a
    // missing file or folder, 21 for a folder where a file is needed.
    void failures_data()
    {
        QTest::addColumn<QStringList>("arguments"); // %1 in them is the scratch folder
        QTest::addColumn<QString>("message");
        QTest::newRow("import of a missing file")
            << QStringList{"import-csv", "%1/missing.csv", "%1/out.TQ2"}
            << "pryxsets: %1/missing.csv: cannot read %1/missing.csv: No such file or directory\n"
               "pryxsets: nothing was written\n";
        QTest::newRow("export of a missing file")
            << QStringList{"export-csv", "%1/missing.TQ2", "%1/out.csv"}
            << "pryxsets: cannot read %1/missing.TQ2: No such file or directory (error 2)\n";
        QTest::newRow("export of a folder")
            << QStringList{"export-csv", "%1", "%1/out.csv"} << "pryxsets: cannot read %1: Is a directory (error 21)\n";
        QTest::newRow("export into a missing folder")
            << QStringList{"export-csv", "%1/set.TQ2", "%1/no/out.csv"}
            << "pryxsets: cannot write %1/no/out.csv: No such file or directory (error 2)\n";
        QTest::newRow("import into a missing folder")
            << QStringList{"import-csv", "%1/in.csv", "%1/no/out.TQ2"}
            << "pryxsets: cannot write %1/no/out.TQ2: No such file or directory (error 2)\n";
        // The two paths name one file but differ as text, so comparing the strings would not catch
        // it.
        QTest::newRow("export onto itself")
            << QStringList{"export-csv", "%1/set.TQ2", "%1/./set.TQ2"}
            << "pryxsets: %1/set.TQ2 and %1/./set.TQ2 are the same file; writing would destroy the input\n";
        QTest::newRow("import onto itself")
            << QStringList{"import-csv", "%1/in.csv", "%1/in.csv"}
            << "pryxsets: %1/in.csv and %1/in.csv are the same file; writing would destroy the input\n";
    }

    // Both inputs exist in each row, so a row fails for the reason it names and not for want of a
    // file.
    void failures()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, message);
        QTemporaryDir dir;
        QVERIFY(WriteBytes(dir.filePath(QStringLiteral("in.csv")), kSmallCsv));
        QVERIFY(pryx::WriteFixtureSet(dir.filePath(QStringLiteral("set.TQ2")), pryx::FullSampleSet()));
        const QStringList before = FolderEntries(dir.path());
        // The row's arguments are a local copy, so they can be changed in place.
        for (QString &argument : arguments)
            argument.replace(QLatin1String("%1"), dir.path());
        const Run run = RunTool(arguments);
        QCOMPARE(run.exitCode, 1);
        QCOMPARE(QString::fromUtf8(run.err), message.replace(QLatin1String("%1"), dir.path()));
        QCOMPARE(FolderEntries(dir.path()), before);
        // This matters most for the import onto itself, where the output path is the input.
        QCOMPARE(ReadAll(dir.filePath(QStringLiteral("in.csv"))), kSmallCsv);
    }

    // The names "a", "b" and "c" need not exist: the arguments are refused before a file is looked
    // for, otherwise the exit code would be 1 instead of 2.
    void wrongArguments_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("import without output") << QStringList{"import-csv", "in.csv"};
        QTest::newRow("import with three files") << QStringList{"import-csv", "a", "b", "c"};
        QTest::newRow("description without text") << QStringList{"import-csv", "a", "b", "--description"};
        // One option stands before the files and one after them, so the repeat must be noticed
        // wherever it appears.
        QTest::newRow("description twice")
            << QStringList{"import-csv", "--description", "x", "a", "b", "--description", "y"};
        QTest::newRow("export with one file") << QStringList{"export-csv", "a"};
        QTest::newRow("export with a description") << QStringList{"export-csv", "a", "b", "--description", "x"};
    }

    // The usage text goes to standard error and must name both CSV commands along with the
    // optional columns of the sheet.
    void wrongArguments()
    {
        QFETCH(QStringList, arguments);
        const Run run = RunTool(arguments);
        QCOMPARE(run.exitCode, 2);
        QVERIFY(run.err.startsWith("Usage:\n"));
        QVERIFY(run.err.contains("pryxsets import-csv IN.csv OUT.TQ2 [--description TEXT]\n"));
        QVERIFY(run.err.contains("pryxsets export-csv IN.TQ2 OUT.csv\n"));
        QVERIFY(run.err.contains("optionally Row, Column, Picture, Audio and Video)"));
    }
};

// The guiless main creates a QCoreApplication, so no display is needed. The .moc include after it
// is required because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(tst_csvcommands)
#include "tst_csvcommands.moc"
