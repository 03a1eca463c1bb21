// A set named on the command line, as a file manager names the file the host
// double-clicked: the selection window with that set selected (listed for
// the run when it lies elsewhere), the editor on a set of the older format,
// a message for anything else; and the command line that carries it.
#include "app/Program.h"
#include "app/desktop/SetFileArgument.h"
#include "core/session/JournalFormat.h"
#include "editor/frmEditor.h"
#include "game/GameJournal.h"
#include "select/frmSelect.h"
#include "tests/support/ScriptedSeams.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

using pryx::Program;
using pryx::SetFileArgument;

namespace {

// One round with one category and one clue, in the current format: the clue stands under "Answer0"
// and the reply under "Question0". The description goes in unescaped, so it must not contain a
// line break.
QByteArray SetText(const QByteArray &description)
{
    return "[Round1]\r\nDescription=" + description +
           "\r\nTimer=20\r\nCategory0=Birds\r\n\r\n[Round1Category0]\r\n"
           "Answer0=It cannot fly\r\nQuestion0=What is a penguin?\r\n";
}

// The older format: the clue under "Question", the reply under "Answer".
QByteArray OlderSetText(const QByteArray &description)
{
    // Besides the swapped keys, this text has plain line feeds and no Timer entry, unlike
    // SetText().
    return "[Round1]\nDescription=" + description +
           "\nCategory0=Rivers\n\n[Round1Category0]\n"
           "Question0=It flows through Cairo\nAnswer0=What is the Nile?\n";
}

// Replaces an existing file. A short write counts as a failure, as does write() returning -1,
// because the byte count must match.
bool WriteFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(content) == content.size();
}

// A program folder and a documents folder holding one set each, a folder
// outside both, and the game on scripted seams.
struct Fixture : pryxtest::ScriptedSeams {
    // Members are destroyed in reverse order, so the game goes first, while its folders still
    // exist. The scripted seams, being the base, outlive both.
    QTemporaryDir root;
    // Each ends in a slash, so a file name can be appended directly.
    QString program, documents, outside;
    // Empty until start() is called; select(), names() and selectedPath() need it.
    std::unique_ptr<Program> game;

    // Lays out the folders and points the process environment at them. This must be finished
    // before start() creates the Program, so that the documents folder found is the temporary one
    // and not the tester's. The variables stay set until the next Fixture overwrites them.
    Fixture()
    {
        program = root.filePath(QStringLiteral("program")) + QLatin1Char('/');
        documents = root.filePath(QStringLiteral("home/Documents")) + QLatin1Char('/');
        outside = root.filePath(QStringLiteral("stick/quiz night")) + QLatin1Char('/');
        for (const QString &dir : {program, documents, outside})
            QDir().mkpath(dir);
        const QString config = root.filePath(QStringLiteral("config"));
        QDir().mkpath(config);
        qputenv("HOME", root.filePath(QStringLiteral("home")).toUtf8());
        qputenv("XDG_CONFIG_HOME", config.toUtf8());
        // Qt finds the documents folder on Linux through this file in the configuration folder,
        // which is why XDG_CONFIG_HOME is set as well as HOME.
        WriteFile(config + QStringLiteral("/user-dirs.dirs"), "XDG_DOCUMENTS_DIR=\"" + documents.toUtf8() + "\"\n");
        // The real libraries, so that the start gives no message of its own.
        const QString built = qEnvironmentVariable("PRYX_PROGRAM_DIR") + QLatin1Char('/');
        // The tests count the prompts shown, so an extra message at the start would make them
        // fail.
        for (const QString &library : {QStringLiteral("libPryxTSnd.so"), QStringLiteral("libPryxTBmp.so")})
            QFile::copy(built + library, program + library);
        // One set in each folder: an ordinary start lists Mine.TQ2 and then Sample.TQ2, the base
        // that the expected lists build on.
        WriteFile(program + QStringLiteral("Sample.TQ2"), SetText("The sample"));
        WriteFile(documents + QStringLiteral("Mine.TQ2"), SetText("My own"));
    }

    // The program started as main() starts it with `file` on its command line.
    void start(const QString &file, pryx::JournalStore *journal = nullptr)
    {
        // Only the journal is replaced in this copy of the seams. It is null unless a test passes
        // a store, as the one on resuming does.
        pryx::Services seams = services();
        seams.journal = journal;
        game = std::make_unique<Program>(seams, program);
        // The file is handed over before Start(), which opens the first window and acts on it.
        game->OpenAtStart(file);
        game->Start();
    }
    // Dereferences without a check, so it may be called only after start() has created the
    // selection window.
    frmSelect &select() { return *game->game().existingSelect(); }

    // The file names in the order shown. An entry's text is the name, a tab and the description:
    // "Party.TQ2\tFrom a stick" gives "Party.TQ2".
    QStringList names()
    {
        QStringList out;
        for (int row = 0; row < select().lstQuestions->count(); ++row)
            out << select().lstQuestions->item(row)->text().section(QLatin1Char('\t'), 0, 0);
        return out;
    }
    QString selectedPath()
    {
        QListWidgetItem *entry = select().SelectedEntry();
        // The placeholder names no existing file, so Canonical() turns it into an empty string and
        // the comparison fails with a readable result instead of a crash on a null entry.
        return entry ? select().ResolveSetPath(*entry) : QStringLiteral("<none selected>");
    }
};

// Resolves links and relative parts, so two routes to one file compare equal. The result is empty
// for a file that doesn't exist, so at least one side of a comparison must be known to exist.
QString Canonical(const QString &path)
{
    return QFileInfo(path).canonicalFilePath();
}

} // namespace

// arguments() checks the command line alone. The other tests build a Fixture, start the whole game
// on a file and look at the windows and prompts that result. Each row has a Fixture of its own, so
// no row sees the files of another.
class tst_openset : public QObject {
    Q_OBJECT

private slots:
    void arguments_data();
    void arguments();
    void setIsSelected_data();
    void setIsSelected();
    void setFromElsewhereStaysListedForTheRun();
    void unfinishedGameOnTheOpenedSetCanResume();
    void olderSetOpensInTheEditor();
    void fileThatIsNoSetGetsAMessage_data();
    void fileThatIsNoSetGetsAMessage();
};

void tst_openset::arguments_data()
{
    QTest::addColumn<QStringList>("arguments");
    // In rows where this is false the columns after it are placeholders; arguments() returns
    // before reading them.
    QTest::addColumn<bool>("valid");
    QTest::addColumn<QString>("setFile");
    QTest::addColumn<QString>("language");
    QTest::addColumn<bool>("buzzers");
    QTest::newRow("a file") << QStringList{"/media/stick/Quiz.TQ2"} << true << "/media/stick/Quiz.TQ2"
                            << "" << false;
    QTest::newRow("a file and the buzzers") << QStringList{"--buzzers", "Quiz.TQ2"} << true << "Quiz.TQ2"
                                            << "" << true;
    // After "--" nothing is an option any more, so the text is taken as the file and the buzzers
    // stay off.
    QTest::newRow("a file named like an option, after --") << QStringList{"--", "--buzzers"} << true << "--buzzers"
                                                           << "" << false;
    // Only one set can be opened, so a second file is an error and isn't silently dropped.
    QTest::newRow("two files") << QStringList{"a.TQ2", "b.TQ2"} << false << ""
                               << "" << false;
    QTest::newRow("--language CODE") << QStringList{"--language", "de"} << true << ""
                                     << "de" << false;
    QTest::newRow("--language=CODE") << QStringList{"--language=pt_BR"} << true << ""
                                     << "pt_BR" << false;
    // The option uses up the argument after it, and what follows that is the file again.
    QTest::newRow("--language, then a file") << QStringList{"--language", "fr", "x.TQ2"} << true << "x.TQ2"
                                             << "fr" << false;
    QTest::newRow("--language without its code") << QStringList{"--language"} << false << ""
                                                 << "" << false;
    // An empty code after the equals sign is refused just like a missing one.
    QTest::newRow("--language= without its code") << QStringList{"--language="} << false << ""
                                                  << "" << false;
    QTest::newRow("a path for a code") << QStringList{"--language", "../../etc/x"} << false << ""
                                       << "" << false;
    // Codes are case-sensitive: "de" passes and "DE" doesn't.
    QTest::newRow("a code in capitals") << QStringList{"--language=DE"} << false << ""
                                        << "" << false;
    QTest::newRow("still unknown") << QStringList{"--set=x"} << false << ""
                                   << "" << false;
}

void tst_openset::arguments()
{
    QFETCH(QStringList, arguments);
    QFETCH(bool, valid);
    QFETCH(QString, setFile);
    QFETCH(QString, language);
    QFETCH(bool, buzzers);
    QString error;
    const auto options = pryx::ParseProgramArguments(arguments, &error);
    QCOMPARE(options.has_value(), valid);
    // A refusal must come with a message. The return is needed because the options are empty here
    // and may not be dereferenced below.
    if (!valid) {
        QVERIFY(!error.isEmpty());
        return;
    }
    QCOMPARE(options->setFile, setFile);
    QCOMPARE(options->language, language);
    QCOMPARE(options->buzzers, buzzers);
}

void tst_openset::setIsSelected_data()
{
    QTest::addColumn<QString>("folder"); // program, documents, outside, or a link to the program folder
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("relative");
    // The complete list in its displayed order, so a set listed twice fails the row as well as a
    // missing one.
    QTest::addColumn<QStringList>("listed");
    const QByteArray set = SetText("Opened from the file manager");
    QTest::newRow("in the program folder")
        << "program"
        << "Sample.TQ2" << SetText("The sample") << false << QStringList{"Mine.TQ2", "Sample.TQ2"};
    QTest::newRow("in the documents folder")
        << "documents"
        << "Mine.TQ2" << SetText("My own") << false << QStringList{"Mine.TQ2", "Sample.TQ2"};
    // The same file reached by another path must select the entry already there and add no second
    // Sample.TQ2.
    QTest::newRow("through a link to the program folder")
        << "link"
        << "Sample.TQ2" << SetText("The sample") << false << QStringList{"Mine.TQ2", "Sample.TQ2"};
    QTest::newRow("outside both folders")
        << "outside"
        << "Party.TQ2" << set << false << QStringList{"Mine.TQ2", "Party.TQ2", "Sample.TQ2"};
    QTest::newRow("outside, named from the working folder")
        << "outside"
        << "Party.TQ2" << set << true << QStringList{"Mine.TQ2", "Party.TQ2", "Sample.TQ2"};
    // The content decides, not the extension: this file is accepted although its name has none.
    QTest::newRow("outside, without its extension")
        << "outside"
        << "Party night" << set << false << QStringList{"Mine.TQ2", "Party night", "Sample.TQ2"};
    // Three bytes stand ahead of "[Round1]" here, and the section must still be recognised.
    QTest::newRow("outside, after a byte-order mark")
        << "outside"
        << "Bom.TQ2" << QByteArray("\xEF\xBB\xBF") + set << false << QStringList{"Bom.TQ2", "Mine.TQ2", "Sample.TQ2"};
    QTest::newRow("a file of the documents folder the catalogue leaves out")
        << "documents"
        << ".hidden.TQ2" << set << false << QStringList{".hidden.TQ2", "Mine.TQ2", "Sample.TQ2"};
}

void tst_openset::setIsSelected()
{
    QFETCH(QString, folder);
    QFETCH(QString, name);
    QFETCH(QByteArray, content);
    QFETCH(bool, relative);
    QFETCH(QStringList, listed);
    Fixture f;
    // The "link" row first falls through to the outside folder; its path is replaced once the link
    // exists.
    QString dir = folder == QLatin1String("program")     ? f.program
                  : folder == QLatin1String("documents") ? f.documents
                                                         : f.outside;
    if (folder == QLatin1String("link")) {
        // absolutePath() drops the closing slash of the program folder. Sample.TQ2 is then named
        // as linked/Sample.TQ2 inside the outside folder.
        QVERIFY(QFile::link(QDir(f.program).absolutePath(), f.outside + QStringLiteral("linked")));
        dir = f.outside + QStringLiteral("linked/");
    }
    QVERIFY(WriteFile(dir + name, content));
    // The working folder belongs to the whole process, so it is kept for restoring after the
    // start.
    const QString working = QDir::currentPath();
    if (relative)
        QVERIFY(QDir::setCurrent(dir));
    // In the relative row the game gets just "Party.TQ2", which means something only while the
    // working folder is that of the file.
    f.start(relative ? name : dir + name);
    // Restored before the first check, since a failed check leaves the function at once and later
    // rows would run in a deleted folder. It also means that the selected path has to be valid
    // without the changed working folder.
    QDir::setCurrent(working);

    QVERIFY(f.select().isVisible());
    QCOMPARE(f.names(), listed);
    // Both sides are resolved, because the link row names the file by another path than the list
    // does.
    QCOMPARE(Canonical(f.selectedPath()), Canonical(dir + name));
    QCOMPARE(f.select().lstQuestions->selectedItems().size(), 1);
    // value(0) gives an empty prompt when the list is empty, where an index would be out of range.
    QVERIFY2(f.prompts.shown.isEmpty(), qPrintable(f.prompts.shown.value(0).text));
}

// Rebuilding the list (after the editor, an import) keeps the set; Start
// Game plays it from where it lies.
void tst_openset::setFromElsewhereStaysListedForTheRun()
{
    Fixture f;
    const QString path = f.outside + QStringLiteral("Party.TQ2");
    QVERIFY(WriteFile(path, SetText("From a stick")));
    f.start(path);
    // Rebuilds the list from the folders. Party.TQ2 lies in neither of them, so it survives only
    // if the window remembers it.
    f.select().PopulateTQ2(true);
    QCOMPARE(f.names(), (QStringList{"Mine.TQ2", "Party.TQ2", "Sample.TQ2"}));
    // Adding a set that is already listed still reports success and selects it.
    QVERIFY(f.select().AddAndSelectSet(path)); // once more: still listed once
    QCOMPARE(f.names().count(QStringLiteral("Party.TQ2")), 1);
    QCOMPARE(f.select().SelectedEntry()->text(), QStringLiteral("Party.TQ2\tFrom a stick"));

    // Cuts every receiver off the signal, so the click below stores the chosen path but opens no
    // board.
    QObject::disconnect(&f.select(), &frmSelect::startRequested, nullptr, nullptr); // no board
    f.select().cmdStart_Click();
    // The stored path is the resolved one, not the text given at the start.
    QCOMPARE(f.game->game().context.state.ChosenSetPath, Canonical(path));

    // A set removed meanwhile goes from the list at its next rebuild.
    QVERIFY(QFile::remove(path));
    f.select().PopulateTQ2(true);
    QCOMPARE(f.names(), (QStringList{"Mine.TQ2", "Sample.TQ2"}));
}

// A game on a set from a stick stopped by a crash: opening that set again
// lists it before the offer to resume, which finds it.
void tst_openset::unfinishedGameOnTheOpenedSetCanResume()
{
    Fixture f;
    const QString path = f.outside + QStringLiteral("Party.TQ2");
    QVERIFY(WriteFile(path, SetText("From a stick")));
    QTemporaryDir data;
    pryx::JournalStore store(data.path());
    // The journal is written by hand below, so its folder has to exist first.
    QDir().mkpath(store.folder());
    namespace j = pryx::journal;
    std::array<pryx::CellState, 30> cells{}; // one titled column, five left empty
    // Thirty letters, read as five rows of six columns. Each row is "iuuuuu": "i" in the titled
    // first column and "u" in the five columns without a title.
    QVERIFY(j::ParseCellLetters(QStringLiteral("iuuuuuiuuuuuiuuuuuiuuuuuiuuuuu"), cells));
    // Only the first title is given; the other five are empty strings.
    const std::array<QString, 6> titles{QStringLiteral("Birds")};
    // Joins the set, teams and round lines in that order. The set line holds the resolved path and
    // the hash of the file, so Party.TQ2 must already be written, and changing it afterwards would
    // break the match.
    QVERIFY(WriteFile(store.journalPath(), j::SetLine(Canonical(path), j::FileSha256(path)) + j::TeamsLine(2) +
                                               j::RoundLine(1, titles, cells, {6, 6}, 25)));
    // Queued before the start, because the offer to resume is made during it.
    f.prompts.push(pryx::PromptAnswer::No); // not now: no board in this test
    f.start(path, &store);
    QCOMPARE(f.prompts.shown.size(), 1);
    // The round and the scores come from the journal: one round line and no points yet, hence $ 0
    // for both teams. Only the beginning of the message is compared.
    QVERIFY2(f.prompts.shown[0].text.startsWith(
                 QStringLiteral("The last game on Party.TQ2 did not finish (Round 1; Team 1: $ 0, Team 2: $ 0).")),
             qPrintable(f.prompts.shown[0].text));
    // Declining the offer leaves the opened set selected.
    QCOMPARE(Canonical(f.selectedPath()), Canonical(path));
}

void tst_openset::olderSetOpensInTheEditor()
{
    Fixture f;
    const QString path = f.outside + QStringLiteral("Classics.tqa");
    QVERIFY(WriteFile(path, OlderSetText("Old classics")));
    f.start(path);
    frmEditor *editor = f.game->game().existingEditor();
    // Stops the test here if no editor was opened, before the pointer is used.
    QVERIFY(editor);
    QVERIFY(editor->isVisible());
    QVERIFY(!f.select().isVisible());
    // The editor keeps the path as it was given, so it is compared without Canonical().
    QCOMPARE(editor->FileToLoad, path);
    QCOMPARE(editor->txtDesc->text(), QStringLiteral("Old classics"));
    // Read in the older format: the clue is the set's answer.
    QCOMPARE(editor->Set().Categories[0][0].Answers[0], QStringLiteral("It flows through Cairo"));
    QVERIFY(f.prompts.shown.isEmpty());
    // Leaves no unsaved changes in the editor when the Fixture is destroyed at the end of the
    // test.
    editor->SetModified(false);
}

void tst_openset::fileThatIsNoSetGetsAMessage_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("content"); // "<folder>", "<fifo>", "<missing>" or the file's bytes
    QTest::addColumn<QString>("message");    // %1: the file's full path
    // The marker makes the test create nothing at this path.
    QTest::newRow("missing") << "Gone.TQ2" << QByteArray("<missing>")
                             << "%1 cannot be opened: No such file or directory.";
    QTest::newRow("a folder") << "Folder.TQ2" << QByteArray("<folder>") << "%1 cannot be opened: Is a directory.";
    // Read without blocking, and refused by its type.
    QTest::newRow("a pipe") << "Pipe.TQ2" << QByteArray("<fifo>") << "%1 cannot be opened: Not a regular file.";
    QTest::newRow("empty") << "Empty.TQ2" << QByteArray() << "%1 is not a question set the game can read.";
    QTest::newRow("a text") << "Notes.txt" << QByteArray("Buy milk\n") << "%1 is not a question set the game can read.";
    // The length is given because the data contains zero bytes: 8 + 4 + 4 = 16. Without it the
    // array would end at the first zero, after eight bytes.
    QTest::newRow("binary") << "Picture.TQ2" << QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16)
                            << "%1 is not a question set the game can read.";
    // A round section alone isn't enough; without a description the file is refused.
    QTest::newRow("a section but no description")
        << "NoDescription.TQ2" << QByteArray("[Round1]\r\nCategory0=Birds\r\n")
        << "%1 is not a question set the game can read.";
    QTest::newRow("older format, no set in it")
        << "Old.TQA" << QByteArray("just words\n") << "%1 is not a question set the game can read.";
}

void tst_openset::fileThatIsNoSetGetsAMessage()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, content);
    QFETCH(QString, message);
    Fixture f;
    const QString path = f.outside + name;
    // The markers are compared as plain bytes, so no row may use one of them as real file content.
    if (content == "<folder>")
        QVERIFY(QDir().mkpath(path));
    else if (content == "<fifo>")
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    else if (content != "<missing>")
        QVERIFY(WriteFile(path, content));

    // Asks the check directly first, which tells a wrong verdict apart from a wrong message after
    // the start.
    QCOMPARE(pryx::CheckSetFileArgument(path).kind, SetFileArgument::Refused);
    f.start(path);
    QCOMPARE(f.prompts.shown.size(), 1);
    // %1 becomes the full path, as passed on the command line.
    QCOMPARE(f.prompts.shown[0].text, message.arg(path));
    QCOMPARE(f.prompts.shown[0].icon, pryx::PromptIcon::Exclamation);
    QCOMPARE(f.prompts.shown[0].title, pryx::kProgramTitle);
    // The usual window and list, nothing added.
    QVERIFY(f.select().isVisible());
    QVERIFY(!f.game->game().existingEditor());
    QCOMPARE(f.names(), (QStringList{"Mine.TQ2", "Sample.TQ2"}));
    // The selection is the one of an ordinary start: the first entry of the list.
    QCOMPARE(f.select().SelectedEntry()->text().section(QLatin1Char('\t'), 0, 0), QStringLiteral("Mine.TQ2"));
}

// Creates a full widget application, as the tests open real windows.
QTEST_MAIN(tst_openset)
#include "tst_openset.moc"
