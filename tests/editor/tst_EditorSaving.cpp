// The editor's Save beside Save As, the caption that names the file, the list
// of what a half-written set misses, and the CSV commands.
#include "EditorFixture.h"

#include "core/questionset/CsvSet.h"
#include "core/questionset/SetLoader.h"
#include "core/questionset/SetWriter.h"

#include <QAction>
#include <QComboBox>
#include <QPushButton>
#include <QtTest>

#include <unistd.h>

using namespace pryx;
using pryx::testing::EditorFixture;

namespace {

// Drives the editor window through its menu actions and checks what reaches the disk, the caption
// and the recorded prompts and dialogs. Each test makes its own EditorFixture, so none depends on
// what another left behind. Answers to prompts and file dialogs must be queued before the action
// is triggered, because they are asked for while trigger() runs; the requests are examined
// afterwards. OlderLayout() supplies files in the older layout, and SaveDialogs() tells a silent
// save from one that asked for a name.
const QString kCaption = QStringLiteral("Question Editor/Creator");

// Opening a file is recorded in the same list as saving one, so only the requests marked as save
// are counted. The count covers the fixture's whole life; a test that saved earlier compares two
// counts.
int SaveDialogs(const EditorFixture &f)
{
    int count = 0;
    for (const FileDialogRequest &request : f.dialogs.requests)
        count += request.save ? 1 : 0;
    return count;
}

// The file of `set` in the older layout: the pair keys hold each other's text.
QByteArray OlderLayout(const QuestionSet &set)
{
    // Starts from the lines the current writer makes and renames keys only, so everything but the
    // pairs stays as in a current file.
    QStringList lines = SetFileLines(set);
    for (QString &line : lines) {
        // Only the start of a line is replaced, 6 or 8 characters for the key's word: Answer0=Clue
        // becomes Question0=Clue, and the same word inside a text is left alone. The else matters:
        // without it a line just renamed to Question would be turned back.
        if (line.startsWith(QLatin1String("Answer")))
            line.replace(0, 6, QStringLiteral("Question"));
        else if (line.startsWith(QLatin1String("Question")))
            line.replace(0, 8, QStringLiteral("Answer"));
    }
    // join() sets breaks between lines only, so the last line gets its own here.
    return (lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8();
}

} // namespace

class tst_EditorSaving : public QObject {
    Q_OBJECT

private slots:
    void captionNamesTheFileAndTheMark();
    void saveWritesTheFileOpenedOrLastSaved_data();
    void saveWritesTheFileOpenedOrLastSaved();
    void saveOfAFileItCannotWriteGoesThroughSaveAs_data();
    void saveOfAFileItCannotWriteGoesThroughSaveAs();
    void aFailedSaveSaysSo();
    void halfWrittenSetIsListedBeforeSaving_data();
    void halfWrittenSetIsListedBeforeSaving();
    void aCompleteSetSavesWithoutAQuestion();
    void declinedListKeepsTheWorkOnExit();
    void importCsv();
    void importCsvWithProblemsChangesNothing();
    void importCsvAsksToSaveTheWorkFirst();
    void exportCsv();
    void exportCsvFailureIsReported();
};

// Takes a single window through its states in turn, so each caption also shows that nothing of the
// one before is left: new, changed, saved, changed again, saved by Save, an older set opened, and
// new again.
void tst_EditorSaving::captionNamesTheFileAndTheMark()
{
    EditorFixture f;
    frmEditor &editor = f.openEditor();
    QCOMPARE(editor.windowTitle(), kCaption);
    EditorFixture::type(editor.txtDesc, QStringLiteral("Caption"));
    QCOMPARE(editor.windowTitle(), kCaption + QLatin1Char('*'));

    const QString path = f.documents() + QStringLiteral("Quiz.TQ2");
    f.dialogs.pushChoice(path);
    // The set has hardly any text, so the question about an incomplete set comes up here too. No
    // answer is queued for it, and its default, Yes, lets the save go on.
    editor.mnuSave->trigger();
    QCOMPARE(editor.windowTitle(), kCaption + QStringLiteral(" - Quiz.TQ2"));
    // Save As keeps CurrentFileBase as the file opened; Save now writes here.
    QCOMPARE(editor.CurrentFileBase(), QString());
    QCOMPARE(editor.SaveFilePath(), path);
    EditorFixture::type(editor.txtName, QStringLiteral("Changed"));
    QCOMPARE(editor.windowTitle(), kCaption + QStringLiteral(" - Quiz.TQ2*"));
    // No file is queued this time: Save knows the path from the Save As before.
    editor.mnuSaveFile->trigger();
    QCOMPARE(editor.windowTitle(), kCaption + QStringLiteral(" - Quiz.TQ2"));

    const QString older = f.documents() + QStringLiteral("Old.TQA");
    QVERIFY(EditorFixture::writeFile(older, OlderLayout(EditorFixture::completeSet())));
    f.dialogs.pushChoice(older);
    editor.mnuOpen->trigger();
    QCOMPARE(editor.windowTitle(), kCaption + QStringLiteral(" - Old.TQA"));
    // A new set drops the file name along with the mark.
    editor.mnuNew->trigger();
    QCOMPARE(editor.windowTitle(), kCaption);
}

void tst_EditorSaving::saveWritesTheFileOpenedOrLastSaved_data()
{
    QTest::addColumn<QString>("start"); // what the editor holds when Save is chosen
    QTest::addColumn<bool>("dialog");   // Save goes through Save As
    QTest::newRow("a set opened") << "opened" << false;
    QTest::newRow("a new set") << "new" << true;
    // The older file is not written over: Save asks for a name, as for a set that has no file.
    QTest::newRow("an older set") << "older" << true;
    QTest::newRow("a set saved under another name") << "saved as" << false;
}

// One course for all rows: bring the editor to its start, change the description, choose Save, and
// see which file received the change. Then Save once more, which must be silent in every row.
void tst_EditorSaving::saveWritesTheFileOpenedOrLastSaved()
{
    QFETCH(QString, start);
    QFETCH(bool, dialog);
    EditorFixture f;
    const QuestionSet stored = EditorFixture::completeSet();
    const QString opened = f.documents() + QStringLiteral("Opened.TQ2");
    const QString older = f.documents() + QStringLiteral("Older.TQA");
    const QString savedAs = f.documents() + QStringLiteral("Other.TQ2");
    QVERIFY(WriteSetFile(opened, stored).ok);
    QVERIFY(EditorFixture::writeFile(older, OlderLayout(stored)));
    // Kept to show later that converting the set leaves the older file as it was, byte for byte.
    const QByteArray olderBytes = EditorFixture::readFile(older);

    // An empty path opens the editor on a new set. The "saved as" row begins from the opened file
    // too and gets its other name just below.
    frmEditor &editor = f.openEditor(start == QLatin1String("new") ? QString() : start == "older" ? older : opened);
    if (start == QLatin1String("saved as")) {
        f.dialogs.pushChoice(savedAs);
        editor.mnuSave->trigger();
        // The base still names the file opened, though Save As wrote another. Save therefore
        // cannot go by the base, or it would write over Opened.TQ2.
        QCOMPARE(editor.CurrentFileBase(), f.documents() + QStringLiteral("Opened"));
    }
    // The "saved as" row has already used one dialog, so only the difference from here on counts.
    const int dialogsBefore = SaveDialogs(f);
    EditorFixture::type(editor.txtDesc, QStringLiteral("Saved by Save"));
    // Makes sure there is a change to save; otherwise the same check after Save could pass without
    // anything written.
    QVERIFY(editor.IsModified());

    // The new and the older set both end up in Chosen.TQ2. The dialog is answered with "Chosen"
    // alone, so this also covers the extension being added.
    const QString expected = start == QLatin1String("opened") ? opened
                             : start == "saved as"            ? savedAs
                                                              : f.documents() + "Chosen.TQ2";
    // A choice is queued only where a dialog is expected.
    if (dialog)
        f.dialogs.pushChoice(f.documents() + QStringLiteral("Chosen"));
    editor.mnuSaveFile->trigger();
    QCOMPARE(SaveDialogs(f) - dialogsBefore, dialog ? 1 : 0);
    QVERIFY(!editor.IsModified());
    // A new set is half-written: only that is asked (and saved on Yes, the default).
    QCOMPARE(f.prompts.shown.size(), f.promptsTitled(QStringLiteral("Incomplete Set")).size());
    // With the check above, this allows one prompt for the new set and none at all for the other
    // rows.
    QCOMPARE(f.prompts.shown.size(), start == QLatin1String("new") ? 1 : 0);
    QCOMPARE(LoadSetFile(expected).Description, QStringLiteral("Saved by Save"));
    QCOMPARE(editor.SaveFilePath(), expected);
    if (start == QLatin1String("older")) {
        // Save As proposes the converted file beside the old one, which stays.
        QCOMPARE(f.dialogs.requests.last().fileName, QStringLiteral("Older"));
        QCOMPARE(EditorFixture::readFile(older), olderBytes);
    }
    // The file first opened must still hold its old description: Save went to the other one alone.
    if (start == QLatin1String("saved as"))
        QCOMPARE(LoadSetFile(opened).Description, stored.Description);

    // The next Save goes to the same file without a dialog.
    EditorFixture::type(editor.txtDesc, QStringLiteral("Again"));
    // Only file dialogs are compared here. The new set is still half-written, so a further
    // question about that would not fail the test.
    const int dialogsNow = SaveDialogs(f);
    editor.mnuSaveFile->trigger();
    QCOMPARE(SaveDialogs(f), dialogsNow);
    QCOMPARE(LoadSetFile(expected).Description, QStringLiteral("Again"));
}

void tst_EditorSaving::saveOfAFileItCannotWriteGoesThroughSaveAs_data()
{
    QTest::addColumn<bool>("folderLocked"); // else the file alone is read-only
    // Here the file's own permissions are left alone, and it is the folder that refuses. That must
    // be enough to send Save to Save As.
    QTest::newRow("a folder it cannot write") << true;
    QTest::newRow("a read-only file") << false;
}

// The program's own samples, installed: Save proposes the documents folder.
void tst_EditorSaving::saveOfAFileItCannotWriteGoesThroughSaveAs()
{
    QFETCH(bool, folderLocked);
    EditorFixture f;
    // Lies outside the documents folder, so that the folder proposed later can be told from the
    // folder of the file.
    const QString folder = f.home.filePath(QStringLiteral("samples"));
    QVERIFY(QDir().mkpath(folder));
    const QString path = folder + QStringLiteral("/Sample.TQ2");
    QVERIFY(WriteSetFile(path, EditorFixture::completeSet()).ok);
    const QString locked = folderLocked ? folder : path;
    // Takes away the right to write and keeps the rest: a folder needs the execute right to be
    // entered, or the sample in it could not even be opened.
    QVERIFY(QFile::setPermissions(locked, QFile::ReadOwner | QFile::ExeOwner));
    // QVERIFY, QCOMPARE and QSKIP leave the function at once, so the right to write is given back
    // by a guard and not by a last line. Locals are destroyed in reverse order, so this happens
    // before the fixture goes, while a locked folder would keep its files from being removed.
    const auto unlock =
        qScopeGuard([&] { QFile::setPermissions(locked, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner); });
    // Permission bits do not hold back root, for whom access() still reports the path as writable.
    // The case cannot be set up then, so it is skipped instead of failing. The check needs the
    // path in the system's own encoding.
    if (::access(QFile::encodeName(locked).constData(), W_OK) == 0)
        QSKIP("this user may write anywhere");
    frmEditor &editor = f.openEditor(path);
    EditorFixture::type(editor.txtDesc, QStringLiteral("Mine"));
    f.dialogs.pushChoice(f.documents() + QStringLiteral("Sample"));
    editor.mnuSaveFile->trigger();
    // Opening by path used no save dialog, so the one counted here comes from Save.
    QCOMPARE(SaveDialogs(f), 1);
    // Either way the documents folder: the game does not list this folder.
    QCOMPARE(f.dialogs.requests.last().initialFolder, f.documents());
    // Save turns to Save As without reporting an error first, and the complete set gives no reason
    // for a question.
    QVERIFY(f.prompts.shown.isEmpty());
    QCOMPARE(LoadSetFile(f.documents() + QStringLiteral("Sample.TQ2")).Description, QStringLiteral("Mine"));
    // "Complete" is the description the sample was written with: the locked file has not changed.
    QCOMPARE(LoadSetFile(path).Description, QStringLiteral("Complete"));
}

// A save that fails must leave the work marked as unsaved and name the reason for the host.
void tst_EditorSaving::aFailedSaveSaysSo()
{
    EditorFixture f;
    const QString path = f.documents() + QStringLiteral("Quiz.TQ2");
    QVERIFY(WriteSetFile(path, EditorFixture::completeSet()).ok);
    frmEditor &editor = f.openEditor(path);
    EditorFixture::type(editor.txtDesc, QStringLiteral("Lost?"));
    // The file has become a folder since it was opened.
    QVERIFY(QFile::remove(path));
    QVERIFY(QDir().mkpath(path));
    editor.mnuSaveFile->trigger();
    const QVector<PromptRequest> told = f.promptsTitled(QStringLiteral("Save"));
    QCOMPARE(told.size(), 1);
    QCOMPARE(told[0].icon, PromptIcon::Critical);
    // Only the start is fixed; the number after it depends on the system's error.
    QVERIFY2(told[0].text.startsWith(QStringLiteral("Save file error #:")), qPrintable(told[0].text));
    QVERIFY(editor.IsModified());
    // The caption keeps both the name and the mark, in step with IsModified().
    QCOMPARE(editor.windowTitle(), kCaption + QStringLiteral(" - Quiz.TQ2*"));
}

void tst_EditorSaving::halfWrittenSetIsListedBeforeSaving_data()
{
    QTest::addColumn<bool>("saveAs"); // else Save over the opened file
    QTest::addColumn<bool>("anyway");
    QTest::newRow("Save As, saved anyway") << true << true;
    QTest::newRow("Save As, not saved") << true << false;
    QTest::newRow("Save, saved anyway") << false << true;
    QTest::newRow("Save, not saved") << false << false;
}

// Runs the same half-written set through both commands and both answers. The list and the question
// must be the same each time; only the outcome differs.
void tst_EditorSaving::halfWrittenSetIsListedBeforeSaving()
{
    QFETCH(bool, saveAs);
    QFETCH(bool, anyway);
    EditorFixture f;
    const QString path = f.documents() + QStringLiteral("Half.TQ2");
    // One round of two categories, so the missing texts can come from Round 1 and the final alone,
    // and the final is complete.
    QVERIFY(WriteSetFile(path, EditorFixture::completeSet(1, 2)).ok);
    const QByteArray before = EditorFixture::readFile(path);
    frmEditor &editor = f.openEditor(path);
    EditorFixture::type(editor.txtDesc, QStringLiteral("Changed"));
    // Eleven texts emptied: the first category's pairs and the second's title.
    for (size_t j = 0; j < 5; ++j) {
        EditorFixture::type(editor.txtAnswer[j], QString());
        EditorFixture::type(editor.txtQuestion[j], QString());
    }
    // The click moves the fields to the second category, so the title emptied next is that of Cat.
    // 2. It comes eleventh in the list, behind the ten texts of Cat. 1, and so is the one not
    // shown by name.
    QTest::mouseClick(editor.optCategory[1], Qt::LeftButton);
    EditorFixture::type(editor.txtName, QString());

    f.prompts.push(anyway ? PromptAnswer::Yes : PromptAnswer::No);
    // The file is queued even when the answer is No. It must then stay unused, as the count of
    // dialogs below confirms.
    if (saveAs)
        f.dialogs.pushChoice(path);
    (saveAs ? editor.mnuSave : editor.mnuSaveFile)->trigger();

    const QVector<PromptRequest> asked = f.promptsTitled(QStringLiteral("Incomplete Set"));
    QCOMPARE(asked.size(), 1);
    QCOMPARE(asked[0].buttons, PromptButtons::YesNo);
    // Yes is the default, so a host who just confirms gets the file saved.
    QCOMPARE(asked[0].defaultAnswer, std::optional<PromptAnswer>(PromptAnswer::Yes));
    // Ten lines at most, in the editor's numbering, then how many more.
    QStringList expected{"This set is not complete yet:", ""};
    // Answer and question alternate, so five pairs fill exactly the ten lines that are shown.
    for (int j = 1; j <= 5; ++j)
        expected << QStringLiteral("Round 1, Cat. 1, Answer %1").arg(j)
                 << QStringLiteral("Round 1, Cat. 1, Question %1").arg(j);
    // 11 missing less 10 shown leaves 1. The empty entries are the blank lines that set the list
    // off from the question.
    expected << "...and 1 more"
             << ""
             << "Save it anyway?";
    QCOMPARE(asked[0].text.split(QStringLiteral("\r\n")), expected);

    // A declined save writes nothing and asks for no file.
    QCOMPARE(SaveDialogs(f), anyway && saveAs ? 1 : 0);
    // The three checks belong together: after No the mark stays, the file keeps its bytes and the
    // fields keep the text; after Yes the mark is gone and the file differs.
    QCOMPARE(editor.IsModified(), !anyway);
    QCOMPARE(EditorFixture::readFile(path) == before, !anyway);
    QCOMPARE(editor.txtDesc->text(), QStringLiteral("Changed"));
}

void tst_EditorSaving::aCompleteSetSavesWithoutAQuestion()
{
    EditorFixture f;
    const QString path = f.documents() + QStringLiteral("Full.TQ2");
    // Both rounds with all six categories, so no text is left out for being hidden.
    QVERIFY(WriteSetFile(path, EditorFixture::completeSet(2, 6)).ok);
    frmEditor &editor = f.openEditor(path);
    EditorFixture::type(editor.txtDesc, QStringLiteral("Still full"));
    editor.mnuSaveFile->trigger();
    // No prompt of any title may appear, not just none about missing texts.
    QVERIFY(f.prompts.shown.isEmpty());
    QVERIFY(!editor.IsModified());
}

// Asked to save on leaving, the host declines the half-written save: the
// window stays with the work.
void tst_EditorSaving::declinedListKeepsTheWorkOnExit()
{
    EditorFixture f;
    frmEditor &editor = f.openEditor();
    EditorFixture::type(editor.txtName, QStringLiteral("Half"));
    // Answers are used in the order they are queued: the first goes to the question on leaving,
    // the second to the list of missing texts that the save then brings up.
    f.prompts.push(PromptAnswer::Yes); // save the work
    f.prompts.push(PromptAnswer::No);  // not as it is
    editor.mnuExit->trigger();
    // A save called off also calls off the exit, though the host had said Yes to saving.
    QVERIFY(editor.isVisible());
    QVERIFY(editor.IsModified());
    QCOMPARE(editor.txtName->text(), QStringLiteral("Half"));
    // The list is declined before a name is asked for, so no dialog was opened.
    QCOMPARE(SaveDialogs(f), 0);
}

void tst_EditorSaving::importCsv()
{
    EditorFixture f;
    // Apart from the documents folder, so that the two cannot be confused in the proposals checked
    // below.
    const QString folder = f.home.filePath(QStringLiteral("sheets"));
    const QString csv = folder + QStringLiteral("/Sheet.csv");
    QVERIFY(QDir().mkpath(folder));
    // Lines with # hold settings and stand before the header. The two rows for Rivers share round
    // and category and so become its answers 1 and 2. That makes two rounds with one category
    // each, and a final.
    QVERIFY(EditorFixture::writeFile(csv, "#description,From a sheet\r\n#timer,30\r\n"
                                          "Round,Category,Answer,Question,Picture\r\n"
                                          "1,Rivers,Flows through Paris,What is the Seine?,Sheet.media/seine.png\r\n"
                                          "1,Rivers,Flows through Cairo,What is the Nile?,\r\n"
                                          "2,Colours,Blue and yellow,What is green?,\r\n"
                                          "Final,Planets,The largest,What is Jupiter?,\r\n"));
    QVERIFY(EditorFixture::writePicture(folder + QStringLiteral("/Sheet.media/seine.png")));
    frmEditor &editor = f.openEditor();
    f.dialogs.pushChoice(csv);
    editor.mnuImportCsv->trigger();
    // The window is untouched, so there is no work to ask about, and the sheet has no problems to
    // list.
    QVERIFY(f.prompts.shown.isEmpty());
    const FileDialogRequest &request = f.dialogs.requests.last();
    QVERIFY(!request.save);
    QCOMPARE(request.title, QStringLiteral("Import CSV"));
    QCOMPARE(request.filters.size(), 1);
    QCOMPARE(request.filters[0].pattern, QStringLiteral("*.csv"));
    QCOMPARE(request.initialFolder, f.documents());

    QCOMPARE(editor.txtDesc->text(), QStringLiteral("From a sheet"));
    QCOMPARE(editor.txtSecs->text(), QStringLiteral("30"));
    QCOMPARE(editor.txtName->text(), QStringLiteral("Rivers"));
    QCOMPARE(editor.txtAnswer[1]->text(), QStringLiteral("Flows through Cairo"));
    // The boxes count from 0: index 0 stands for one category and index 1 for two rounds.
    QCOMPARE(editor.cmbCategories->currentIndex(), 0);
    QCOMPARE(editor.cmbRounds->currentIndex(), 1);
    // Not saved as a set yet.
    QVERIFY(editor.IsModified());
    QCOMPARE(editor.windowTitle(), kCaption + QLatin1Char('*'));
    // The sheet does not become the set's file. With no path, Save has to ask, and the CSV file is
    // not written over.
    QCOMPARE(editor.SaveFilePath(), QString());

    // Saving proposes the documents folder, where the game lists the set,
    // under the sheet's name; saved beside the sheet all the same, the
    // picture the sheet names is found there and stays where it is.
    f.dialogs.pushChoice(folder + QStringLiteral("/Sheet"));
    editor.mnuSaveFile->trigger(); // the missing texts of a small sheet: saved anyway
    QCOMPARE(f.dialogs.requests.last().initialFolder, f.documents());
    QCOMPARE(f.dialogs.requests.last().fileName, QStringLiteral("Sheet"));
    QVERIFY(!editor.IsModified());
    // The set is written in the current layout, where Answer0 holds the clue, and the picture
    // keeps the path relative to the file that it had in the sheet.
    QVERIFY(EditorFixture::readFile(folder + QStringLiteral("/Sheet.TQ2"))
                .contains("\r\nAnswer0=Flows through Paris\r\nQuestion0=What is the Seine?\r\n"
                          "Picture0=Sheet.media/seine.png\r\n"));
    // One file and no other: the save made no second copy of the picture.
    QCOMPARE(QDir(folder + QStringLiteral("/Sheet.media")).entryList(QDir::Files), QStringList({"seine.png"}));
}

void tst_EditorSaving::importCsvWithProblemsChangesNothing()
{
    EditorFixture f;
    const QString csv = f.documents() + QStringLiteral("Broken.csv");
    // Rows are counted from the header as row 1, so the round 3 in the third line is what the
    // message places at row 3, column A. The last line has a category but neither answer nor
    // question.
    QVERIFY(EditorFixture::writeFile(csv, "Round,Category,Answer,Question\r\n"
                                          "1,Rivers,Flows through Paris,What is the Seine?\r\n"
                                          "3,Rivers,Flows through Cairo,What is the Nile?\r\n"
                                          "1,Rivers,,\r\n"));
    frmEditor &editor = f.openEditor();
    EditorFixture::type(editor.txtDesc, QStringLiteral("Kept"));
    // Taken after typing, so it holds the unsaved change that has to survive the failed import.
    const QuestionSet before = editor.Set();
    f.prompts.push(PromptAnswer::No); // the work need not be saved
    f.dialogs.pushChoice(csv);
    editor.mnuImportCsv->trigger();
    const QVector<PromptRequest> told = f.promptsTitled(QStringLiteral("Import CSV"));
    // Both prompts carry the same title: first the question about saving, then, after the file is
    // read, the list of problems.
    QCOMPARE(told.size(), 2);
    const CsvReadResult expected = ReadCsvSet(csv);
    QVERIFY(!expected.ok());
    // The expected messages come from the reader itself, so a change of wording there does not
    // break the loop. The check after it pins one place by hand.
    for (const CsvProblem &problem : expected.problems)
        QVERIFY2(told[1].text.contains(problem.message()), qPrintable(told[1].text));
    QVERIFY(told[1].text.contains(QStringLiteral("row 3, column A (Round)")));
    QCOMPARE(editor.Set(), before);
    QCOMPARE(editor.txtDesc->text(), QStringLiteral("Kept"));
    QVERIFY(editor.IsModified());
    // Answering No to the question wrote no set file either.
    QCOMPARE(QDir(f.documents()).entryList(QDir::Files), QStringList({"Broken.csv"}));
}

void tst_EditorSaving::importCsvAsksToSaveTheWorkFirst()
{
    EditorFixture f;
    frmEditor &editor = f.openEditor();
    EditorFixture::type(editor.txtDesc, QStringLiteral("Work"));
    // Cancel stops the import before a file is even asked for, which is why no choice is queued
    // and no dialog may be recorded.
    f.prompts.push(PromptAnswer::Cancel);
    editor.mnuImportCsv->trigger();
    const QVector<PromptRequest> asked = f.promptsTitled(QStringLiteral("Import CSV"));
    QCOMPARE(asked.size(), 1);
    QCOMPARE(asked[0].text, QStringLiteral("Would you like to save your work?"));
    QVERIFY(f.dialogs.requests.isEmpty());
    QCOMPARE(editor.txtDesc->text(), QStringLiteral("Work"));
}

void tst_EditorSaving::exportCsv()
{
    EditorFixture f;
    const QString path = f.documents() + QStringLiteral("Quiz.TQ2");
    // Two rounds of three categories, so [1][2], compared further down, is the last category in
    // use.
    QuestionSet stored = EditorFixture::completeSet(2, 3);
    stored.Categories[0][0].Pictures[0] = QStringLiteral("Quiz.media/flag.png");
    QVERIFY(EditorFixture::writePicture(f.documents() + QStringLiteral("Quiz.media/flag.png")));
    QVERIFY(WriteSetFile(path, stored).ok);
    frmEditor &editor = f.openEditor(path);
    EditorFixture::type(editor.txtSecs, QStringLiteral("3")); // still in the field: its rule applies first

    // The name is given without an extension, and the file is looked for below as Quiz.csv.
    f.dialogs.pushChoice(f.documents() + QStringLiteral("Quiz"));
    editor.mnuExportCsv->trigger();
    const FileDialogRequest &request = f.dialogs.requests.last();
    QVERIFY(request.save);
    QCOMPARE(request.title, QStringLiteral("Export CSV"));
    QCOMPARE(request.fileName, QStringLiteral("Quiz"));
    QCOMPARE(request.initialFolder, f.documents());
    QVERIFY(f.prompts.shown.isEmpty());

    // The file is checked by reading it back, so this covers the writer and the reader together.
    const CsvReadResult read = ReadCsvSet(f.documents() + QStringLiteral("Quiz.csv"));
    QVERIFY(read.ok());
    QuestionSet expected = stored;
    // The 3 still in the field is below the lowest allowed value, 5, and so becomes 20 before the
    // export, as on leaving the field.
    expected.Timer = 20;
    QCOMPARE(read.set.Description, expected.Description);
    QCOMPARE(read.set.Timer, expected.Timer);
    QCOMPARE(read.set.Categories[0][0], expected.Categories[0][0]);
    QCOMPARE(read.set.Categories[1][2], expected.Categories[1][2]);
    QCOMPARE(read.set.CategoryCount, expected.CategoryCount);
    // Exporting is no save of the set.
    QVERIFY(editor.IsModified());

    // Elsewhere, the CSV file cannot name the picture: the host is told.
    const QString away = f.home.filePath(QStringLiteral("away"));
    QVERIFY(QDir().mkpath(away));
    f.dialogs.pushChoice(away + QStringLiteral("/Quiz.csv"));
    editor.mnuExportCsv->trigger();
    const QVector<PromptRequest> told = f.promptsTitled(QStringLiteral("Export CSV"));
    // The list covers both exports. A single prompt means the first one, beside the picture, gave
    // no warning.
    QCOMPARE(told.size(), 1);
    QVERIFY2(told[0].text.contains(QStringLiteral("Round 1, Cat. 1, Answer 1")), qPrintable(told[0].text));
    // The file is written all the same, with the picture's cell left empty.
    QCOMPARE(ReadCsvSet(away + QStringLiteral("/Quiz.csv")).set.Categories[0][0].Pictures[0], QString());
}

void tst_EditorSaving::exportCsvFailureIsReported()
{
    EditorFixture f;
    frmEditor &editor = f.openEditor();
    // The name already has its extension, so it is used as it stands and meets the folder. Writing
    // there fails whatever rights the user has.
    const QString folder = f.documents() + QStringLiteral("Quiz.csv");
    QVERIFY(QDir().mkpath(folder)); // a folder where the file should go
    f.dialogs.pushChoice(folder);
    editor.mnuExportCsv->trigger();
    const QVector<PromptRequest> told = f.promptsTitled(QStringLiteral("Export CSV"));
    QCOMPARE(told.size(), 1);
    QCOMPARE(told[0].icon, PromptIcon::Critical);
    const QStringList lines = told[0].text.split(QStringLiteral("\r\n"));
    // The message has three lines. The first is checked for its start and the last only for having
    // text, so the wording of the reason is left open.
    QCOMPARE(lines.size(), 3);
    QVERIFY2(lines[0].startsWith(QStringLiteral("Export file error #:")), qPrintable(lines[0]));
    QVERIFY(!lines[2].isEmpty());
}

// Unlike the main of the rules test, this one creates the application object, without which no
// window can be opened.
QTEST_MAIN(tst_EditorSaving)
#include "tst_EditorSaving.moc"
