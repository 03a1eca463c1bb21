/*
 * Runs the lookup, convert and list commands of the tool as separate processes and judges them by
 * exit code, both output streams and the files they leave. A test writes exact bytes to a scratch
 * folder, hands the paths to RunTool and compares the result byte by byte. Convert is also checked
 * against the set loader and writer linked into this test, so tool and library must agree. Failing
 * runs must leave their folder as it was, and one of them uses POSIX signals and resource limits
 * to make a write fail half-way.
 */
#include "core/questionset/SetLoader.h"
#include "core/questionset/SetWriter.h"
#include "tests/pryxsets/PryxSetsRun.h"
#include "tests/support/SetFixtures.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

#include <sys/resource.h>

using namespace pryxtest;

namespace {

// The old layout, with the clue stored under Question and the reply under Answer. The values are
// named by their role, so a swap shows in the output. The used entries are the first of one
// category and the fifth of the other, and there is no round 2.
const QByteArray kLegacySet = "[Round1]\r\nDescription=Old set\r\nTimer=15\r\nCategory0=Old\r\nCategory1=Older\r\n"
                              "[Round1Category0]\r\nQuestion0=clue0\r\nAnswer0=reply0\r\n"
                              "[Round1Category1]\r\nQuestion4=clue4\r\nAnswer4=reply4\r\n"
                              "[Final]\r\nCategory=Fin\r\nQuestion=final clue\r\nAnswer=final reply\r\n";

} // namespace

// The member folder lives as long as the test object, so files from earlier rows and slots are
// still in it. Tests that share it use distinct file names or overwrite their own; tests that
// compare a folder listing make a local folder instead.
class tst_pryxsets : public QObject {
    Q_OBJECT

    QTemporaryDir dir;

private slots:
    // Each row gives the file's bytes, the three arguments after the path, and the exact output,
    // which is the value and one newline.
    void lookup_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QStringList>("arguments"); // SECTION KEY DEFAULT
        QTest::addColumn<QByteArray>("out");
        // Section and key are found whatever their letter case; the value is printed as stored.
        QTest::newRow("value") << QByteArray("[Round1]\r\nDescription=Fun set\r\n")
                               << QStringList{"round1", "DESCRIPTION", "-NONE-"} << QByteArray("Fun set\n");
        // Byte E9 is é in windows-1252 and becomes C3 A9; byte 80 is the euro sign and becomes E2
        // 82 AC.
        QTest::newRow("windows-1252 printed as utf-8")
            << QByteArray("[S]\r\nK=Caf\xE9 \x80\r\n") << QStringList{"S", "K", "x"}
            << QByteArray("Caf\xC3\xA9 \xE2\x82\xAC\n");
        // A key that is present but empty counts as found, so the default "x" is not used.
        QTest::newRow("empty value") << QByteArray("[S]\r\nK=\r\n") << QStringList{"S", "K", "x"} << QByteArray("\n");
        QTest::newRow("missing key") << QByteArray("[S]\r\n") << QStringList{"S", "K", "Answer3"}
                                     << QByteArray("Answer3\n");
        QTest::newRow("default loses trailing spaces")
            << QByteArray("") << QStringList{"S", "K", "d  "} << QByteArray("d\n");
        // Here the file holds UTF-8 (C3 9C is Ü) and its section must match the argument. The
        // literal is split because "b" and "e" are hex digits and would otherwise be read as part
        // of the \x9C escape.
        QTest::newRow("utf-8 arguments") << QByteArray("[\xC3\x9C"
                                                       "ber]\r\nK=v\r\n")
                                         << QStringList{"\u00DCber", "K", "x"} << QByteArray("v\n");
    }

    void lookup()
    {
        QFETCH(QByteArray, content);
        QFETCH(QStringList, arguments);
        QFETCH(QByteArray, out);
        const QString path = dir.filePath(QStringLiteral("lookup.TQ2"));
        QVERIFY(WriteBytes(path, content));
        // The path is fixed for all rows; opening it for writing cuts off what the row before left
        // there.
        const Run run = RunTool(QStringList{"lookup", path} + arguments);
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.out, out);
        QCOMPARE(run.err, QByteArray());
    }

    // For lookup a missing file is no error: it prints the default and exits with 0. Convert
    // treats a missing input as a failure.
    void lookupOfMissingFileGivesDefault()
    {
        const Run run =
            RunTool({"lookup", dir.filePath(QStringLiteral("none.TQ2")), "Round1", "Description", "-NONE-"});
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.out, QByteArray("-NONE-\n"));
    }

    // Whether the texts are swapped depends on the extension of the input, .TQA in either letter
    // case, and not on its content or on the output name. The same bytes under .TQ2 are taken as
    // they stand.
    void convertLegacyFile_data()
    {
        QTest::addColumn<QString>("inputName");
        QTest::addColumn<QString>("outputName");
        QTest::addColumn<bool>("swapped");
        QTest::newRow(".TQA") << "old.TQA"
                              << "new.TQ2" << true;
        QTest::newRow(".tqa, output without extension") << "old2.tqa"
                                                        << "plain" << true;
        QTest::newRow("old layout under .TQ2 is not swapped") << "old3.TQ2"
                                                              << "new3.TQ2" << false;
    }

    void convertLegacyFile()
    {
        QFETCH(QString, inputName);
        QFETCH(QString, outputName);
        QFETCH(bool, swapped);
        const QString input = dir.filePath(inputName);
        const QString output = dir.filePath(outputName);
        QVERIFY(WriteBytes(input, kLegacySet));
        const Run run = RunTool({"convert", input, output});
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.err, QByteArray());
        QCOMPARE(run.out, QByteArray());
        QCOMPARE(ReadAll(input), kLegacySet); // the old file is never changed
        const QByteArray written = ReadAll(output);
        // The expected bytes come from the library reading the same input, so the swap must happen
        // on loading and the tool may add nothing of its own.
        QCOMPARE(written, pryx::SetFileBytes(pryx::LoadSetFile(input)));
        QVERIFY(
            written.startsWith("[Round1]\r\nDescription=Old set\r\nTimer=15\r\nCategory0=Old\r\nCategory1=Older\r\n"));
        // Question0=clue0 and Answer0=reply0 come out as Answer0=clue0 and Question0=reply0, and
        // the final is swapped likewise. Answer is written before Question in both layouts, so the
        // order of the lines alone does not show a swap.
        if (swapped) {
            QVERIFY(written.contains("\r\nAnswer0=clue0\r\nQuestion0=reply0\r\n"));
            QVERIFY(written.contains("\r\nAnswer4=clue4\r\nQuestion4=reply4\r\n"));
            QVERIFY(written.endsWith("[Final]\r\nCategory=Fin\r\nAnswer=final clue\r\nQuestion=final reply\r\n"));
        } else {
            QVERIFY(written.contains("\r\nAnswer0=reply0\r\nQuestion0=clue0\r\n"));
        }
        QVERIFY(!written.contains("[Round2]"));
    }

    // Output failures and input failures carry the same system messages, so a row is told apart
    // only by which path is wrong.
    void convertFailures_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("output");
        QTest::addColumn<QByteArray>("message");
        QTest::newRow("missing output folder")
            << "in.TQ2"
            << "no/such/out.TQ2" << QByteArray("No such file or directory (error 2)");
        QTest::newRow("output is a folder") << "in.TQ2"
                                            << "folder" << QByteArray("Is a directory (error 21)");
        QTest::newRow("missing input") << "absent.TQ2"
                                       << "out.TQ2" << QByteArray("No such file or directory (error 2)");
        QTest::newRow("input is a folder") << "folder"
                                           << "out.TQ2" << QByteArray("Is a directory (error 21)");
    }

    void convertFailures()
    {
        QFETCH(QString, input);
        QFETCH(QString, output);
        QFETCH(QByteArray, message);
        // A folder of its own keeps the listing below free of files from other tests.
        QTemporaryDir local;
        QVERIFY(WriteBytes(local.filePath(QStringLiteral("in.TQ2")), kLegacySet));
        QVERIFY(QDir(local.path()).mkdir(QStringLiteral("folder")));
        const QStringList before = FolderEntries(local.path());
        const Run run = RunTool({"convert", local.filePath(input), local.filePath(output)});
        QCOMPARE(run.exitCode, 1);
        QCOMPARE(run.out, QByteArray());
        // Exactly one line is expected, so a failure is reported once and not again by each layer
        // it passes.
        QCOMPARE(run.err.count('\n'), 1);
        QVERIFY2(run.err.startsWith("pryxsets: "), run.err.constData());
        QVERIFY2(run.err.contains(message), run.err.constData());
        // Neither a partial output nor a temporary file may remain.
        QCOMPARE(FolderEntries(local.path()), before);
    }

    // A write that fails half-way (the file size limit stands in for a full
    // disk) leaves OUTPUT exactly as it was.
    void failedConvertKeepsOutput()
    {
        QTemporaryDir local;
        const QString input = local.filePath(QStringLiteral("in.TQ2"));
        const QString output = local.filePath(QStringLiteral("out.TQ2"));
        QVERIFY(pryx::WriteFixtureSet(input, pryx::FullSampleSet()));
        QVERIFY(WriteBytes(output, "old output\r\n"));
        // The function runs in the child process before the tool is started, so the limit binds
        // the tool and not this test.
        const Run run = RunTool({"convert", input, output}, [] {
            // By default SIGXFSZ ends the process at the limit, and RunTool would then give -1. An
            // ignored signal stays ignored in the started program, so the write fails with error
            // 27 (file too large) and the tool can report it.
            std::signal(SIGXFSZ, SIG_IGN);
            rlimit limit{};
            ::getrlimit(RLIMIT_FSIZE, &limit);
            // Only the soft limit is lowered; the hard limit read above is handed back unchanged.
            // The set being converted must be larger than these 1024 bytes, or the write would
            // succeed.
            limit.rlim_cur = 1024;
            ::setrlimit(RLIMIT_FSIZE, &limit);
        });
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.err.contains("(error 27)"), run.err.constData());
        QCOMPARE(ReadAll(output), QByteArray("old output\r\n"));
        // The extra parentheses keep the comma inside the braces from splitting the macro's
        // arguments.
        QCOMPARE(FolderEntries(local.path()), (QStringList{"in.TQ2", "out.TQ2"}));
    }

    // Two folders are merged into one list ordered by name without regard to case, so A.tq2 from
    // the second comes before b.TQ2 from the first. A name found in both is listed twice. A
    // description of -NONE- and a .txt name keep a file out, while an empty description keeps it
    // in, with nothing after the tab.
    void list()
    {
        QTemporaryDir first;
        QTemporaryDir second;
        QVERIFY(WriteBytes(first.filePath(QStringLiteral("b.TQ2")), "[Round1]\r\nDescription=Bee\r\n"));
        QVERIFY(WriteBytes(first.filePath(QStringLiteral("none.TQ2")), "[Round1]\r\nDescription=-NONE-\r\n"));
        QVERIFY(WriteBytes(first.filePath(QStringLiteral("notes.txt")), "[Round1]\r\nDescription=txt\r\n"));
        QVERIFY(WriteBytes(second.filePath(QStringLiteral("A.tq2")), "[Round1]\r\nDescription=\r\n"));
        QVERIFY(WriteBytes(second.filePath(QStringLiteral("c.TQ2")), "[Round1]\r\nDescription=Caf\xE9\r\n"));
        QVERIFY(WriteBytes(second.filePath(QStringLiteral("b.TQ2")), "[Round1]\r\nDescription=Bee\r\n"));
        // One path ends with a slash and the other does not; both forms must work.
        const Run run = RunTool({"list", first.path(), second.path() + u'/'});
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.err, QByteArray());
        QCOMPARE(run.out, QByteArray("A.tq2\t\nb.TQ2\tBee\nb.TQ2\tBee\nc.TQ2\tCaf\xC3\xA9\n"));
    }

    // Names and descriptions are escaped in the C style, which leaves the tab between them as the
    // only raw one.
    void listEscapesControlCharacters_data()
    {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<QByteArray>("description");
        QTest::addColumn<QByteArray>("line");
        // Escape is 1B, octal 033, and has no letter of its own here; the bell, 07, is written as
        // \a.
        QTest::newRow("escape sequences in a description")
            << QByteArray("a.TQ2") << QByteArray("\x1b]0;owned\x07\x1b[2J\x1b[31mred")
            << QByteArray("a.TQ2\t\\033]0;owned\\a\\033[2J\\033[31mred\n");
        QTest::newRow("a newline in a file name")
            << QByteArray("two\nlines.TQ2") << QByteArray("Fine") << QByteArray("two\\nlines.TQ2\tFine\n");
        // The backslash itself is doubled, otherwise a name holding a real backslash and "t" would
        // look the same as one holding a tab.
        QTest::newRow("tab, return and backslash")
            << QByteArray("tab\there\r.TQ2") << QByteArray("back\\slash\tand tab")
            << QByteArray("tab\\there\\r.TQ2\tback\\\\slash\\tand tab\n");
        QTest::newRow("other controls in octal")
            << QByteArray("b.TQ2") << QByteArray("\x01\x08\x0b\x0c\x7f") << QByteArray("b.TQ2\t\\001\\b\\v\\f\\177\n");
        // U+009B starts a terminal command without an escape character. In UTF-8 it is C2 9B,
        // shown as octal 302 and 233. The literal is split so that the "2" after it is not read as
        // part of the hex escape.
        QTest::newRow("a C1 control by its bytes") << QByteArray("c.TQ2")
                                                   << QByteArray("\xC2\x9B"
                                                                 "2J")
                                                   << QByteArray("c.TQ2\t\\302\\2332J\n");
        QTest::newRow("letters stay as they are")
            << QByteArray("\xC3\xA9t\xC3\xA9.TQ2") << QByteArray("Caf\xC3\xA9 \xE2\x82\xAC")
            << QByteArray("\xC3\xA9t\xC3\xA9.TQ2\tCaf\xC3\xA9 \xE2\x82\xAC\n");
    }

    // One line per set whatever the names hold, and nothing in the output
    // that a terminal would take as a command.
    void listEscapesControlCharacters()
    {
        QFETCH(QByteArray, name);
        QFETCH(QByteArray, description);
        QFETCH(QByteArray, line);
        QTemporaryDir folder;
        QVERIFY(
            WriteBytes(folder.filePath(QString::fromUtf8(name)), "[Round1]\r\nDescription=" + description + "\r\n"));
        const Run run = RunTool({"list", folder.path()});
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.out, line);
        QCOMPARE(run.out.count('\n'), 1);
        // The cast matters: where char is signed, the bytes of é are negative and would fail the
        // comparison.
        for (char c : run.out)
            QVERIFY2(uchar(c) >= 0x20 || c == '\t' || c == '\n', run.out.toHex().constData());
    }

    void listEmptyFolderPrintsNothing()
    {
        QTemporaryDir empty;
        const Run run = RunTool({"list", empty.path()});
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.out, QByteArray());
    }

    // The good folder comes first and still nothing may be printed, so one bad folder means no
    // partial list.
    void listMissingFolderFails()
    {
        const Run run = RunTool({"list", dir.path(), dir.filePath(QStringLiteral("absent"))});
        QCOMPARE(run.exitCode, 1);
        QCOMPARE(run.out, QByteArray());
        QVERIFY(run.err.contains("not a folder"));
    }

    // Commands must be given in lower case and with the exact number of arguments. "LIST" gets a
    // folder that exists, so only its spelling can be at fault.
    void wrongArguments_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("none") << QStringList{};
        QTest::newRow("unknown command") << QStringList{"show", "x"};
        QTest::newRow("lookup with too few") << QStringList{"lookup", "f", "s", "k"};
        QTest::newRow("lookup with too many") << QStringList{"lookup", "f", "s", "k", "d", "e"};
        QTest::newRow("convert with one") << QStringList{"convert", "in"};
        QTest::newRow("convert with three") << QStringList{"convert", "a", "b", "c"};
        QTest::newRow("list without folder") << QStringList{"list"};
        QTest::newRow("help with more") << QStringList{"--help", "lookup"};
        QTest::newRow("upper-case command") << QStringList{"LIST", "."};
    }

    // Standard output stays empty, so a caller reading it never takes the usage text for a result.
    void wrongArguments()
    {
        QFETCH(QStringList, arguments);
        const Run run = RunTool(arguments);
        QCOMPARE(run.exitCode, 2);
        QCOMPARE(run.out, QByteArray());
        QVERIFY(run.err.startsWith("Usage:\n"));
        QVERIFY(run.err.contains("pryxsets convert INPUT OUTPUT"));
    }

    // Help that was asked for is a success: the usage goes to standard output and the exit code is
    // 0, the reverse of wrongArguments().
    void help()
    {
        const Run run = RunTool({"--help"});
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.err, QByteArray());
        QVERIFY(run.out.startsWith("Usage:\n"));
        QVERIFY(run.out.contains("pryxsets lookup FILE SECTION KEY DEFAULT"));
        QVERIFY(run.out.contains("pryxsets list FOLDER..."));
        QVERIFY(run.out.contains("as ls -b shows them"));
    }
};

// No display is needed, as the guiless main creates only a QCoreApplication.
QTEST_GUILESS_MAIN(tst_pryxsets)
#include "tst_pryxsets.moc"
