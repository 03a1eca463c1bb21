// The Question Editor/Creator as the host uses it: fields and selectors, the
// seconds rule, and the file commands with scripted boxes and dialogs.
#include "EditorFixture.h"

#include "core/questionset/SetWriter.h"
#include "dialogs/clsOpenSaveDlgFlags.h"
#include "game/Pictures.h"
#include "platform/CaptionPanel.h"
#include "select/frmSelect.h"
#include "tests/support/DiskFull.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QMenuBar>
#include <QPushButton>
#include <QtTest>

#include <optional>

#include <csignal>
#include <sys/resource.h>
#include <unistd.h>

using namespace pryx;
using pryx::testing::EditorFixture;

namespace {

// What clicking an item of a drop-down list does.
void choose(QComboBox *box, int index)
{
    // setCurrentIndex does not send activated, which Qt keeps for a choice made by the user. The
    // signal is therefore sent by hand after the index has changed, in the order a real click
    // would cause.
    box->setCurrentIndex(index);
    emit box->activated(index);
}

// A set whose every text names its place; round 1 has `categories` categories.
QuestionSet NamedSet(int rounds, int categories)
{
    // All twelve normal categories get texts, even those the counts hide, so a text from a wrong
    // place can be recognised. Titles count rounds from 1 and categories from 0: Categories[0][0]
    // is "R1C0", and its first clue is "R1C0 clue 0". The final uses category 0 and pair 0 of its
    // own round.
    QuestionSet set;
    set.Description = QStringLiteral("Named set");
    set.Timer = 25;
    set.RoundCount = int16_t(rounds);
    set.CategoryCount = {int16_t(categories), 6};
    for (int r = 0; r < 2; ++r) {
        for (int c = 0; c < 6; ++c) {
            CategoryEntry &entry = set.Categories[r][c];
            entry.Title = QStringLiteral("R%1C%2").arg(r + 1).arg(c);
            for (int j = 0; j < 5; ++j) {
                entry.Answers[j] = entry.Title + QStringLiteral(" clue %1").arg(j);
                entry.Questions[j] = entry.Title + QStringLiteral(" reply %1").arg(j);
            }
        }
    }
    CategoryEntry &final = set.Categories[kFinalRoundIndex][0];
    final.Title = QStringLiteral("Final title");
    final.Answers[0] = QStringLiteral("Final clue");
    final.Questions[0] = QStringLiteral("Final reply");
    return set;
}

// The file of `set`; in the older layout the pair keys hold each other's text.
QByteArray SetFileText(const QuestionSet &set, bool olderLayout)
{
    // The lines come from the set writer in the newer layout and are turned into the older one by
    // swapping the two key names, so "Answer0=x" becomes "Question0=x". The second test must be an
    // else: a line just renamed to "Question" would otherwise be turned straight back. The text
    // after the "=" is not touched.
    QStringList lines = SetFileLines(set);
    if (olderLayout) {
        for (QString &line : lines) {
            if (line.startsWith(QLatin1String("Answer")))
                line.replace(0, 6, QStringLiteral("Question"));
            else if (line.startsWith(QLatin1String("Question")))
                line.replace(0, 8, QStringLiteral("Answer"));
        }
    }
    return (lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8();
}

// Only rounds and categories within the expected counts are compared, since hidden ones are not
// saved and would differ after a reload. QCOMPARE returns from this function alone: on a
// difference the test is marked as failed, but the calling test runs on with its next line.
void CompareShownSets(const QuestionSet &got, const QuestionSet &expected)
{
    QCOMPARE(got.Description, expected.Description);
    QCOMPARE(got.Timer, expected.Timer);
    QCOMPARE(got.RoundCount, expected.RoundCount);
    for (int r = 0; r < expected.RoundCount; ++r) {
        QCOMPARE(got.CategoryCount[r], expected.CategoryCount[r]);
        for (int c = 0; c < expected.CategoryCount[r]; ++c) {
            const CategoryEntry &g = got.Categories[r][c];
            const CategoryEntry &e = expected.Categories[r][c];
            QCOMPARE(g.Title, e.Title);
            for (int j = 0; j < 5; ++j) {
                QCOMPARE(g.Answers[j], e.Answers[j]);
                QCOMPARE(g.Questions[j], e.Questions[j]);
            }
        }
    }
    const CategoryEntry &g = got.Categories[kFinalRoundIndex][0];
    const CategoryEntry &e = expected.Categories[kFinalRoundIndex][0];
    QCOMPARE(g.Title, e.Title);
    QCOMPARE(g.Answers[0], e.Answers[0]);
    QCOMPARE(g.Questions[0], e.Questions[0]);
}

// isHidden asks whether the button itself was hidden. isVisible would also be false when a parent
// or the whole window is not shown, and the captions would then be missing for another reason.
QStringList VisibleCaptions(const QList<QPushButton *> &buttons)
{
    QStringList captions;
    for (QPushButton *button : buttons)
        if (!button->isHidden())
            captions.append(button->text());
    return captions;
}

} // namespace

// Each test makes its own EditorFixture and takes the editor, the documents folder and the
// scripted answers from it, so nothing carries over between tests. Answers for boxes and dialogs
// are queued before a command is triggered, because trigger runs the whole command before it
// returns. Afterwards the test looks at what was asked, what was written and what the window
// shows.
class tst_frmEditor : public QObject {
    Q_OBJECT

private slots:
    void opensWithANewSet();
    void menuHoldsTheFourCommandsAndTheNewOnes();
    void opensFileToLoadWhenShown_data();
    void opensFileToLoadWhenShown();
    void secondsField_data();
    void secondsField();
    void timerTypedJustBeforeACommandIsSaved();
    void secondsFieldLeftAfterADialog();
    void destroyedWhileAFieldHasTheFocus();
    void fieldsStoreIntoTheShownCategory();
    void roundCountHidesAndRestoresRoundTwo();
    void categoryCountHidesAndRestoresCategories();
    void finalRoundShowsOnePair();
    void browsingMarksTheSetModified();
    void commandsAskNothingWithoutChanges();
    void confirmSaveWork_data();
    void confirmSaveWork();
    void openSetFile_data();
    void openSetFile();
    void saveAsProposesTheOpenedFile();
    void saveAsNames_data();
    void saveAsNames();
    void saveAsAsksBeforeReplacingUnderTheAddedExtension();
    void failedSave_data();
    void failedSave();
    void roundTripKeepsTheTypedTexts();
    void closingShowsTheSelectionWindow();
    void panelsFollowTheWindowSize();
    void saveAsAvoidsAFolderItCannotWrite_data();
    void saveAsAvoidsAFolderItCannotWrite();
    void openTakesOneFile();
    void longPaths_data();
    void longPaths();
    void aMissingDocumentsFolderIsMade();
    void aDocumentsFolderThatCannotBeMadeIsReported();
};

// A fresh editor must come up unmodified, without a box or a dialog, and with no file behind it.
// The test checks the fields against the set as well, because each could be filled without the
// other.
void tst_frmEditor::opensWithANewSet()
{
    EditorFixture f;
    frmEditor &editor = f.openEditor();
    QCOMPARE(editor.windowTitle(), QStringLiteral("Question Editor/Creator"));
    QCOMPARE(editor.frameGeometry().size(), QSize(640, 480));
    QVERIFY(!editor.IsModified());
    QVERIFY(f.prompts.shown.isEmpty());
    QVERIFY(f.dialogs.requests.isEmpty());
    QCOMPARE(editor.CurrentFileBase(), QString());

    QCOMPARE(editor.txtSecs->text(), QStringLiteral("20"));
    QCOMPARE(editor.txtDesc->text(), QString());
    // The lists start at 1 while their indexes start at 0, so index 1 means two rounds and index 5
    // means six categories. The shown round and category are indexes too, with 0 for the first.
    QCOMPARE(editor.cmbRounds->currentIndex(), 1);
    QCOMPARE(editor.cmbCategories->currentIndex(), 5);
    QCOMPARE(editor.ShownRound(), 0);
    QCOMPARE(editor.ShownCategory(), 0);
    QVERIFY(editor.optRound[0]->isChecked());
    QVERIFY(editor.optCategory[0]->isChecked());
    QCOMPARE(VisibleCaptions({editor.optRound.begin(), editor.optRound.end()}),
             QStringList({"Round 1", "Round 2", "Final"}));
    QCOMPARE(VisibleCaptions({editor.optCategory.begin(), editor.optCategory.end()}),
             QStringList({"Cat. 1", "Cat. 2", "Cat. 3", "Cat. 4", "Cat. 5", "Cat. 6"}));

    const QuestionSet &set = editor.Set();
    QCOMPARE(set.Timer, int16_t(20));
    QCOMPARE(set.RoundCount, int16_t(2));
    QCOMPARE(set.CategoryCount[0], int16_t(6));
    QCOMPARE(set.CategoryCount[1], int16_t(6));

    // Every field carries its label, in the order the rows run.
    const QStringList labels{"Description:", "Secs/Answer:", "Rounds:",   "Categories:", "Cat. Title:",
                             "Answer 1:",    "Question 1:",  "Answer 5:", "Question 5:"};
    // The labels are found by their text among the children of the panel, as the loop has no other
    // handle on them. Once found is true it stays true, so one match among many labels is enough,
    // and the missing text is printed on failure.
    for (const QString &text : labels) {
        bool found = false;
        for (QLabel *label : editor.vseMain->findChildren<QLabel *>())
            found = found || label->text() == text;
        QVERIFY2(found, qPrintable(text));
    }
    // The rows are compared by position rather than by exact pixels, so a change of font or
    // spacing does not break the test while a change of order does.
    QVERIFY(editor.txtDesc->y() < editor.cmbRounds->y());
    QVERIFY(editor.cmbRounds->y() < editor.cmbCategories->y());
    QVERIFY(editor.cmbCategories->y() < editor.txtName->y());
    for (size_t j = 0; j < 5; ++j) {
        QVERIFY(editor.txtAnswer[j]->y() < editor.txtQuestion[j]->y());
        if (j > 0)
            QVERIFY(editor.txtQuestion[j - 1]->y() < editor.txtAnswer[j]->y());
    }
    QVERIFY(editor.txtDesc->geometry().right() < editor.txtSecs->x());
}

void tst_frmEditor::menuHoldsTheFourCommandsAndTheNewOnes()
{
    EditorFixture f;
    frmEditor &editor = f.openEditor();
    QStringList texts;
    for (QAction *action : editor.menuBar->actions()) {
        // The commands sit directly on the menu bar. An action that opens a submenu would have a
        // menu here and fail.
        QVERIFY(!action->menu());
        texts.append(action->text());
    }
    // The four commands in their order, and Save, Import and Export beside them.
    QStringList four = texts;
    // Taking the three newer commands out of a copy checks the order of the old four by itself.
    // The comparison after it then fixes where the newer ones stand between them.
    four.removeAll(QStringLiteral("Sa&ve"));
    four.removeAll(QStringLiteral("&Import CSV..."));
    four.removeAll(QStringLiteral("Ex&port CSV..."));
    QCOMPARE(four, QStringList({"&New", "&Open...", "&Save As...", "&Exit"}));
    QCOMPARE(texts,
             QStringList({"&New", "&Open...", "Sa&ve", "&Save As...", "&Import CSV...", "Ex&port CSV...", "&Exit"}));
    // mnuSave is the Save As command, which the tests below trigger to get a save dialog. The
    // plain Save with the usual shortcut is mnuSaveFile.
    QCOMPARE(editor.mnuSave->objectName(), QStringLiteral("mnuSave"));
    QCOMPARE(editor.mnuSaveFile->shortcut(), QKeySequence(QKeySequence::Save));
}

void tst_frmEditor::opensFileToLoadWhenShown_data()
{
    QTest::addColumn<bool>("exists");
    QTest::newRow("set file") << true;
    QTest::newRow("file gone since the list was built") << false;
}

void tst_frmEditor::opensFileToLoadWhenShown()
{
    QFETCH(bool, exists);
    EditorFixture f;
    // The documents path ends in a slash, so file names can be added to it directly. Tests that
    // need the bare folder clean the path first.
    const QString path = f.documents() + QStringLiteral("named.TQ2");
    if (exists)
        QVERIFY(WriteSetFile(path, NamedSet(2, 6)).ok);
    frmEditor &editor = f.openEditor(path);
    // The base is the path without its extension. It is set even when the file has gone, so the
    // editor still knows which file it was asked to show.
    QCOMPARE(editor.CurrentFileBase(), f.documents() + QStringLiteral("named"));
    QVERIFY(!editor.IsModified());
    QVERIFY(f.prompts.shown.isEmpty());
    if (exists) {
        QCOMPARE(editor.txtDesc->text(), QStringLiteral("Named set"));
        QCOMPARE(editor.txtSecs->text(), QStringLiteral("25"));
        QCOMPARE(editor.txtName->text(), QStringLiteral("R1C0"));
        return;
    }
    // Every key missing: one round of one category with the loader's defaults.
    QCOMPARE(editor.txtDesc->text(), QString());
    QCOMPARE(editor.txtSecs->text(), QStringLiteral("20"));
    QCOMPARE(editor.cmbRounds->currentIndex(), 0);
    QCOMPARE(editor.cmbCategories->currentIndex(), 0);
    QCOMPARE(editor.txtName->text(), QStringLiteral("Nothing"));
    QCOMPARE(editor.txtAnswer[0]->text(), QStringLiteral("Nothing"));
}

void tst_frmEditor::secondsField_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("leave");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<int>("timer");
    // The rule applied on leaving accepts 5 to 60 and turns anything else into 20, as the rows for
    // 4 and 61 show. While the field is still in use the number is stored as typed, so "3" gives 3
    // and an empty field gives 0 for the time being. A leading zero is dropped only on leaving.
    // Letters and a third digit do not get in at all.
    QTest::newRow("below five, left") << "4" << true << "20" << 20;
    QTest::newRow("sixty stays") << "60" << true << "60" << 60;
    QTest::newRow("above sixty, left") << "61" << true << "20" << 20;
    QTest::newRow("leading zero, left") << "05" << true << "5" << 5;
    QTest::newRow("leading zero, not yet left") << "05" << false << "05" << 5;
    QTest::newRow("letters refused") << "a1b2" << false << "12" << 12;
    QTest::newRow("two characters at most") << "123" << false << "12" << 12;
    QTest::newRow("emptied, not yet left") << "" << false << "" << 0;
    QTest::newRow("emptied, left") << "" << true << "20" << 20;
    QTest::newRow("out of range while still in the field") << "3" << false << "3" << 3;
}

void tst_frmEditor::secondsField()
{
    QFETCH(QString, typed);
    QFETCH(bool, leave);
    QFETCH(QString, shown);
    QFETCH(int, timer);
    EditorFixture f;
    frmEditor &editor = f.openEditor();
    // The typed text takes the place of the 20 that a new set shows. Without the step that leaves
    // the field, the test sees the state in the middle of typing.
    EditorFixture::type(editor.txtSecs, typed);
    if (leave)
        EditorFixture::leave(editor.txtSecs);
    QCOMPARE(editor.txtSecs->text(), shown);
    QCOMPARE(int(editor.Set().Timer), timer);
    // Typing marks the set as modified even where the result is the old value again: "4" becomes
    // 20 on leaving, which is what the new set started with.
    QVERIFY(editor.IsModified());
}

void tst_frmEditor::timerTypedJustBeforeACommandIsSaved()
{
    EditorFixture f;
    frmEditor &editor = f.openEditor();
    EditorFixture::type(editor.txtSecs, QStringLiteral("3"));
    // A dialog or menu taking the focus is not leaving the field.
    EditorFixture::leave(editor.txtSecs, Qt::ActiveWindowFocusReason);
    EditorFixture::leave(editor.txtSecs, Qt::PopupFocusReason);
    EditorFixture::leave(editor.txtSecs, Qt::MenuBarFocusReason);
    QCOMPARE(editor.txtSecs->text(), QStringLiteral("3"));

    // The command applies the field's rule first: 3 is outside 5..60.
    const QString path = f.documents() + QStringLiteral("short.TQ2");
    f.dialogs.pushChoice(path);
    editor.mnuSave->trigger();
    // The line breaks around the key make sure that a whole line is matched. A value such as 205
    // or a key that merely ends in "Timer" would not pass.
    QVERIFY(EditorFixture::readFile(path).contains("\r\nTimer=20\r\n"));
    QCOMPARE(editor.txtSecs->text(), QStringLiteral("20"));
    QVERIFY(!editor.IsModified());

    // Opening the same file again shows that the corrected 20 is what was stored, not just what
    // the field displayed. No box is expected, as the save has cleared the modified state.
    f.dialogs.pushChoice(path);
    editor.mnuOpen->trigger();
    QCOMPARE(editor.txtSecs->text(), QStringLiteral("20"));
    QCOMPARE(editor.Set().Timer, int16_t(20));
}

void tst_frmEditor::secondsFieldLeftAfterADialog()
{
    EditorFixture f;
    frmEditor &editor = f.openEditor();
    EditorFixture::type(editor.txtSecs, QStringLiteral("3"));
    EditorFixture::leave(editor.txtSecs, Qt::ActiveWindowFocusReason);
    // The menu bar taking the keys, or coming back to the field itself, keeps the text...
    emit qApp->focusChanged(editor.txtSecs, editor.menuBar);
    QCOMPARE(editor.txtSecs->text(), QStringLiteral("3"));
    emit qApp->focusChanged(nullptr, editor.txtSecs);
    QCOMPARE(editor.txtSecs->text(), QStringLiteral("3"));
    // ... while the focus landing on another field once the dialog is gone
    // leaves it, even when the field never got the focus back.
    EditorFixture::leave(editor.txtSecs, Qt::ActiveWindowFocusReason);
    // The old widget is null, as it is when the focus comes back from outside the program. The
    // editor must therefore remember that the seconds field was still open, because the signal no
    // longer names it. With the description field as the new widget, the 3 is corrected to 20.
    emit qApp->focusChanged(nullptr, editor.txtDesc);
    QCOMPARE(editor.txtSecs->text(), QStringLiteral("20"));
    QCOMPARE(editor.Set().Timer, int16_t(20));
}

// The focus leaving a field as the window goes must not reach the window's
// own handlers (the sanitizer run catches a call into the half-destroyed one).
void tst_frmEditor::destroyedWhileAFieldHasTheFocus()
{
    // The fixture is held by a pointer so that the test can destroy it at a chosen moment, while
    // the field has the focus. After the reset the editor reference must not be used any more.
    auto f = std::make_unique<EditorFixture>();
    frmEditor &editor = f->openEditor();
    QApplication::setActiveWindow(&editor);
    editor.txtAnswer[2]->setFocus();
    // The focus may arrive through the event loop, so the check is repeated for a while. Without a
    // focused field the reset below would not exercise the case at all.
    QTRY_COMPARE(QApplication::focusWidget(), editor.txtAnswer[2]);
    f.reset(); // the navigator destroys the editor with its focused field
    QCOMPARE(QApplication::focusWidget(), nullptr);
}

void tst_frmEditor::fieldsStoreIntoTheShownCategory()
{
    EditorFixture f;
    frmEditor &editor = f.openEditor();
    // The second round and third category are chosen because both indexes differ from 0 and from
    // each other. Swapped or ignored indexes would put the texts in another place than
    // Categories[1][2].
    QTest::mouseClick(editor.optRound[1], Qt::LeftButton);
    QTest::mouseClick(editor.optCategory[2], Qt::LeftButton);
    EditorFixture::type(editor.txtName, QStringLiteral("Rivers"));
    EditorFixture::type(editor.txtAnswer[4], QStringLiteral("Flows through Cairo"));
    EditorFixture::type(editor.txtQuestion[4], QStringLiteral("What is the Nile?"));
    EditorFixture::type(editor.txtDesc, QStringLiteral("My set"));

    const QuestionSet &set = editor.Set();
    QCOMPARE(set.Description, QStringLiteral("My set"));
    QCOMPARE(set.Categories[1][2].Title, QStringLiteral("Rivers"));
    QCOMPARE(set.Categories[1][2].Answers[4], QStringLiteral("Flows through Cairo"));
    QCOMPARE(set.Categories[1][2].Questions[4], QStringLiteral("What is the Nile?"));
    // One neighbour has the same category number in the other round, the other the same round with
    // another category. Both must stay empty, which shows that the texts went to a single place.
    QCOMPARE(set.Categories[0][2].Title, QString());
    QCOMPARE(set.Categories[1][0].Title, QString());

    // Another category shows its own texts and leaves the typed ones in place.
    QTest::mouseClick(editor.optCategory[3], Qt::LeftButton);
    QCOMPARE(editor.txtName->text(), QString());
    QTest::mouseClick(editor.optCategory[2], Qt::LeftButton);
    QCOMPARE(editor.txtName->text(), QStringLiteral("Rivers"));
    QCOMPARE(editor.txtQuestion[4]->text(), QStringLiteral("What is the Nile?"));
}

void tst_frmEditor::roundCountHidesAndRestoresRoundTwo()
{
    EditorFixture f;
    frmEditor &editor = f.openEditor();
    QTest::mouseClick(editor.optRound[1], Qt::LeftButton);
    QTest::mouseClick(editor.optCategory[1], Qt::LeftButton);
    EditorFixture::type(editor.txtName, QStringLiteral("Round two title"));

    // A key press in the list chooses "1".
    QTest::keyClick(editor.cmbRounds, Qt::Key_Up);
    // Moving up from index 1 chooses one round. The key press goes through the list itself, unlike
    // the choose helper, so this also covers the path of the keyboard.
    QCOMPARE(editor.cmbRounds->currentIndex(), 0);
    QVERIFY(editor.optRound[1]->isHidden());
    QCOMPARE(VisibleCaptions({editor.optRound.begin(), editor.optRound.end()}), QStringList({"Round 1", "Final"}));
    // The shown round was the second, which has just been hidden. The editor has to move to a
    // round that still exists, and it starts there at the first category instead of keeping
    // category 1.
    QCOMPARE(editor.ShownRound(), 0);
    QCOMPARE(editor.ShownCategory(), 0);
    QVERIFY(editor.optRound[0]->isChecked());
    QCOMPARE(editor.Set().RoundCount, int16_t(1));
    // The visible buttons line up from the left.
    QCOMPARE(editor.optRound[0]->x(), 0);
    // With round 2 hidden, the Final button moves up into the second place. A gap left for the
    // hidden button would put it further to the right than the middle of the panel.
    QVERIFY(editor.optRound[2]->x() < editor.vseRounds->width() / 2);

    choose(editor.cmbRounds, 1);
    QVERIFY(!editor.optRound[1]->isHidden());
    QVERIFY(editor.optRound[1]->x() > editor.optRound[0]->x());
    QVERIFY(editor.optRound[2]->x() > editor.optRound[1]->x());
    QTest::mouseClick(editor.optRound[1], Qt::LeftButton);
    QTest::mouseClick(editor.optCategory[1], Qt::LeftButton);
    // The title comes back because lowering the count hides the round without clearing it. The set
    // in memory keeps the texts as long as the editor shows this set.
    QCOMPARE(editor.txtName->text(), QStringLiteral("Round two title"));
}

void tst_frmEditor::categoryCountHidesAndRestoresCategories()
{
    EditorFixture f;
    frmEditor &editor = f.openEditor();
    QTest::mouseClick(editor.optCategory[4], Qt::LeftButton);
    EditorFixture::type(editor.txtName, QStringLiteral("Fifth"));
    EditorFixture::type(editor.txtAnswer[0], QStringLiteral("Fifth clue"));

    // Index 2 means three categories, so the fifth one, which is being shown, disappears. The
    // editor then falls back to the first category.
    choose(editor.cmbCategories, 2);
    QCOMPARE(VisibleCaptions({editor.optCategory.begin(), editor.optCategory.end()}),
             QStringList({"Cat. 1", "Cat. 2", "Cat. 3"}));
    QCOMPARE(editor.ShownCategory(), 0);
    QCOMPARE(editor.Set().CategoryCount[0], int16_t(3));

    // Hidden categories are not saved.
    const QString path = f.documents() + QStringLiteral("three.TQ2");
    f.dialogs.pushChoice(path);
    editor.mnuSave->trigger();
    const QByteArray saved = EditorFixture::readFile(path);
    QVERIFY(saved.contains("[Round1Category2]"));
    QVERIFY(!saved.contains("[Round1Category4]"));
    // This one search covers both typed texts, as the title and the clue begin with the same word.
    // It would also catch them under a section name the test does not think of.
    QVERIFY(!saved.contains("Fifth"));

    // The file no longer holds the fifth category, so its texts can only come from memory. A save
    // must therefore not drop hidden categories from the set in the editor.
    choose(editor.cmbCategories, 5);
    QTest::mouseClick(editor.optCategory[4], Qt::LeftButton);
    QCOMPARE(editor.txtName->text(), QStringLiteral("Fifth"));
    QCOMPARE(editor.txtAnswer[0]->text(), QStringLiteral("Fifth clue"));
}

void tst_frmEditor::finalRoundShowsOnePair()
{
    EditorFixture f;
    frmEditor &editor = f.openEditor();
    // Button 2 stays the final whether or not round 2 is shown. The final has a title and one
    // pair, so the category controls and pairs 1 to 4 are hidden while pair 0 is used again for
    // its single clue.
    QTest::mouseClick(editor.optRound[2], Qt::LeftButton);
    QCOMPARE(editor.ShownRound(), 2);
    QVERIFY(editor.vseCategories->isHidden());
    QVERIFY(editor.cmbCategories->isHidden());
    QVERIFY(!editor.txtName->isHidden());
    QVERIFY(!editor.txtAnswer[0]->isHidden());
    QVERIFY(!editor.txtQuestion[0]->isHidden());
    for (size_t j = 1; j < 5; ++j) {
        QVERIFY(editor.txtAnswer[j]->isHidden());
        QVERIFY(editor.txtQuestion[j]->isHidden());
    }
    EditorFixture::type(editor.txtName, QStringLiteral("Planets"));
    EditorFixture::type(editor.txtAnswer[0], QStringLiteral("The largest planet"));
    EditorFixture::type(editor.txtQuestion[0], QStringLiteral("What is Jupiter?"));
    // The same title and pair fields now write to category 0 of the final round. The empty title
    // checked at the end of the test shows that the first round, which uses the same fields, did
    // not get these texts.
    const CategoryEntry &final = editor.Set().Categories[kFinalRoundIndex][0];
    QCOMPARE(final.Title, QStringLiteral("Planets"));
    QCOMPARE(final.Answers[0], QStringLiteral("The largest planet"));
    QCOMPARE(final.Questions[0], QStringLiteral("What is Jupiter?"));
    // The normal rounds keep their category counts.
    QCOMPARE(editor.Set().CategoryCount[0], int16_t(6));
    QCOMPARE(editor.Set().CategoryCount[1], int16_t(6));

    QTest::mouseClick(editor.optRound[0], Qt::LeftButton);
    QVERIFY(!editor.vseCategories->isHidden());
    QVERIFY(!editor.cmbCategories->isHidden());
    // The list is shared by the normal rounds and was hidden in between. On the way back it must
    // show the count of round 1 again, where index 5 stands for six categories.
    QCOMPARE(editor.cmbCategories->currentIndex(), 5);
    for (size_t j = 0; j < 5; ++j)
        QVERIFY(!editor.txtQuestion[j]->isHidden());
    QCOMPARE(editor.txtName->text(), QString());
}

void tst_frmEditor::browsingMarksTheSetModified()
{
    EditorFixture f;
    frmEditor &editor = f.openEditor();
    // A click on a round button is enough to set the modified state, without a change to any text.
    // Other tests here rely on typing as well, but this one shows that browsing alone leads to the
    // question.
    QTest::mouseClick(editor.optRound[2], Qt::LeftButton);
    QVERIFY(editor.IsModified());
    f.prompts.push(PromptAnswer::No);
    editor.mnuNew->trigger();
    QCOMPARE(f.prompts.shown.size(), 1);
    QCOMPARE(f.prompts.shown[0].title, QStringLiteral("New"));
    // Answering No lets the command go on: the new set starts unmodified and at round 1, although
    // the final was being shown.
    QVERIFY(!editor.IsModified());
    QCOMPARE(editor.ShownRound(), 0);
}

void tst_frmEditor::commandsAskNothingWithoutChanges()
{
    EditorFixture f;
    frmEditor &editor = f.openEditor();
    editor.mnuNew->trigger();
    // The cancelled dialog is queued for Open, as New shows none. The count of one request below
    // confirms that.
    f.dialogs.pushCancel();
    editor.mnuOpen->trigger();
    QCOMPARE(f.dialogs.requests.size(), 1);
    QVERIFY(!f.dialogs.requests[0].save);
    editor.mnuExit->trigger();
    QVERIFY(f.promptsTitled(QStringLiteral("New")).isEmpty());
    QVERIFY(f.promptsTitled(QStringLiteral("Open")).isEmpty());
    QVERIFY(f.promptsTitled(QStringLiteral("Exit")).isEmpty());
    // Exit hides the window at once, while the object is destroyed a little later by the event
    // loop. That is why the editor can still be asked here, right after the trigger.
    QVERIFY(!editor.isVisible());
}

void tst_frmEditor::confirmSaveWork_data()
{
    QTest::addColumn<QString>("command"); // New, Open, Exit
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("saveDialogConfirmed");
    QTest::addColumn<bool>("goesOn");
    const QStringList commands{"New", "Open", "Exit"};
    for (const QString &command : commands) {
        // Row names are plain character strings, so the command is converted first. Three commands
        // with four outcomes make twelve rows. A command goes on after No, or after Yes when the
        // save went through, and stops in the other two cases.
        const QByteArray c = command.toLatin1();
        QTest::newRow(c + ", Cancel") << command << int(PromptAnswer::Cancel) << false << false;
        QTest::newRow(c + ", No") << command << int(PromptAnswer::No) << false << true;
        QTest::newRow(c + ", Yes, dialog cancelled") << command << int(PromptAnswer::Yes) << false << false;
        QTest::newRow(c + ", Yes, saved") << command << int(PromptAnswer::Yes) << true << true;
    }
}

void tst_frmEditor::confirmSaveWork()
{
    QFETCH(QString, command);
    QFETCH(int, answer);
    QFETCH(bool, saveDialogConfirmed);
    QFETCH(bool, goesOn);
    EditorFixture f;
    frmEditor &editor = f.openEditor();
    QTest::mouseClick(editor.optCategory[3], Qt::LeftButton);
    EditorFixture::type(editor.txtName, QStringLiteral("Unsaved work"));

    f.prompts.push(PromptAnswer(answer));
    const QString savePath = f.documents() + QStringLiteral("work.TQ2");
    // The answer for a save dialog is queued only when one will appear. After No it would be left
    // over, and the Open command would take it for its own dialog.
    if (answer == int(PromptAnswer::Yes)) {
        if (saveDialogConfirmed)
            f.dialogs.pushChoice(savePath);
        else
            f.dialogs.pushCancel();
    }
    f.dialogs.pushCancel(); // the open dialog, when it comes

    QAction *action = command == QLatin1String("New")    ? editor.mnuNew
                      : command == QLatin1String("Open") ? editor.mnuOpen
                                                         : editor.mnuExit;
    // The pointer turns null if the window is destroyed. The test can then check that a stopped
    // command left the editor alive before it uses the reference again.
    QPointer<frmEditor> alive(&editor);
    action->trigger();

    const QVector<PromptRequest> asked = f.promptsTitled(command);
    QCOMPARE(asked.size(), 1);
    QCOMPARE(asked[0].text, QStringLiteral("Would you like to save your work?"));
    QCOMPARE(asked[0].buttons, PromptButtons::YesNoCancel);
    QCOMPARE(asked[0].icon, PromptIcon::Question);
    // The file must exist in exactly the rows where the save dialog was confirmed. The column is
    // false for Cancel and No too, so those rows also check that nothing was written.
    QCOMPARE(QFile::exists(savePath), saveDialogConfirmed);

    int saveDialogs = 0, openDialogs = 0;
    // The requests are counted by kind, because Yes followed by Open leads to two dialogs, one for
    // saving and one for opening. The second may appear only when the command goes on.
    for (const FileDialogRequest &request : f.dialogs.requests)
        (request.save ? saveDialogs : openDialogs)++;
    QCOMPARE(saveDialogs, answer == int(PromptAnswer::Yes) ? 1 : 0);
    QCOMPARE(openDialogs, goesOn && command == QLatin1String("Open") ? 1 : 0);

    if (!goesOn) {
        // Everything as it was: same window, same texts, same category, still unsaved.
        QVERIFY(alive);
        QVERIFY(editor.isVisible());
        QVERIFY(editor.IsModified());
        QCOMPARE(editor.ShownCategory(), 3);
        QCOMPARE(editor.txtName->text(), QStringLiteral("Unsaved work"));
        return;
    }
    if (command == QLatin1String("Exit")) {
        QVERIFY(!editor.isVisible());
        // Leaving the editor must bring the selection window to the front of the program. It is
        // looked up without being made here, so the check fails if the editor did not cause it to
        // exist.
        QVERIFY(f.game->existingSelect() && f.game->existingSelect()->isVisible());
    } else if (command == QLatin1String("New")) {
        QVERIFY(!editor.IsModified());
        QCOMPARE(editor.ShownCategory(), 0);
        QCOMPARE(editor.Set().Categories[0][3].Title, QString());
    } else {
        // The open dialog was cancelled: the work stays, saved or not.
        QCOMPARE(editor.Set().Categories[0][3].Title, QStringLiteral("Unsaved work"));
        // After Yes the work was saved before the open dialog was cancelled, so it is unmodified.
        // After No it is still unsaved, because cancelling the dialog means that no other set
        // replaced it.
        QCOMPARE(editor.IsModified(), !saveDialogConfirmed);
    }
}

void tst_frmEditor::openSetFile_data()
{
    QTest::addColumn<QString>("fileName");
    // The extension decides which way round the pairs are read, whatever its letter case. Each row
    // pairs a name with the layout that belongs to it.
    QTest::addColumn<bool>("olderLayout");
    QTest::newRow("set file") << "quiz.TQ2" << false;
    QTest::newRow("set file in lower case") << "quiz.tq2" << false;
    QTest::newRow("older set in mixed case") << "old.TqA" << true;
    QTest::newRow("older set in lower case") << "old.tqa" << true;
}

void tst_frmEditor::openSetFile()
{
    QFETCH(QString, fileName);
    QFETCH(bool, olderLayout);
    EditorFixture f;
    const QString path = f.documents() + fileName;
    // One round with two categories differs from the new set's two and six. The fields can only
    // show the smaller counts if they were filled from the file.
    const QuestionSet stored = NamedSet(1, 2);
    QVERIFY(EditorFixture::writeFile(path, SetFileText(stored, olderLayout)));

    frmEditor &editor = f.openEditor();
    f.dialogs.pushChoice(path);
    editor.mnuOpen->trigger();

    QCOMPARE(f.dialogs.requests.size(), 1);
    const FileDialogRequest &request = f.dialogs.requests[0];
    QVERIFY(!request.save);
    QCOMPARE(request.title, QStringLiteral("Open"));
    QCOMPARE(request.initialFolder, f.documents());
    QCOMPARE(request.fileName, QString());
    QCOMPARE(request.owner, &editor);
    QCOMPARE(request.filters.size(), 1);
    QCOMPARE(request.filters[0].description, QStringLiteral("PRYX(tm) Trivolo! QA Files (*.TQ2;*.TQA)"));
    QCOMPARE(request.filters[0].pattern, QStringLiteral("*.TQ2;*.TQA"));
    // The flags are tested one bit at a time, so that a failure prints the missing bit in
    // hexadecimal. Further flags in the request are allowed.
    for (uint32_t bit :
         {clsOpenSaveDlgFlags::kExplorer, clsOpenSaveDlgFlags::kHideReadOnly, clsOpenSaveDlgFlags::kLongNames,
          clsOpenSaveDlgFlags::kNoChangeDir, clsOpenSaveDlgFlags::kFileMustExist, clsOpenSaveDlgFlags::kPathMustExist})
        QVERIFY2(request.flags & bit, qPrintable(QString::number(bit, 16)));

    // The expected base cuts the path at its last dot, so "old.TqA" gives "old". Working from the
    // end matters, because a dot in a folder name further left must not shorten the path.
    QCOMPARE(editor.CurrentFileBase(), path.left(path.lastIndexOf(QLatin1Char('.'))));
    QVERIFY(!editor.IsModified());
    QCOMPARE(editor.txtDesc->text(), QStringLiteral("Named set"));
    QCOMPARE(editor.txtSecs->text(), QStringLiteral("25"));
    QCOMPARE(editor.cmbRounds->currentIndex(), 0);
    QVERIFY(editor.optRound[1]->isHidden());
    QCOMPARE(editor.cmbCategories->currentIndex(), 1);
    QCOMPARE(VisibleCaptions({editor.optCategory.begin(), editor.optCategory.end()}),
             QStringList({"Cat. 1", "Cat. 2"}));
    // The clue lands in the answer field in both layouts.
    QCOMPARE(editor.txtName->text(), QStringLiteral("R1C0"));
    QCOMPARE(editor.txtAnswer[0]->text(), QStringLiteral("R1C0 clue 0"));
    QCOMPARE(editor.txtQuestion[4]->text(), QStringLiteral("R1C0 reply 4"));
    // The complete comparison follows the few fields above, because the window shows one category
    // at a time. It covers the counts, the second category and the final as they were read into
    // the set.
    CompareShownSets(editor.Set(), stored);
}

void tst_frmEditor::saveAsProposesTheOpenedFile()
{
    EditorFixture f;
    const QString path = f.documents() + QStringLiteral("old.TQA");
    QVERIFY(EditorFixture::writeFile(path, SetFileText(NamedSet(2, 6), true)));
    frmEditor &editor = f.openEditor();
    f.dialogs.pushChoice(path);
    editor.mnuOpen->trigger();

    // Accepting the proposal converts the file beside the old one.
    f.dialogs.pushChoice(f.documents() + QStringLiteral("old"));
    // The first request belongs to Open and the second to this Save As, which is why index 1 is
    // looked at. The proposed name comes without the old extension, and the choice "old" is
    // written as old.TQ2.
    editor.mnuSave->trigger();
    QCOMPARE(f.dialogs.requests.size(), 2);
    const FileDialogRequest &request = f.dialogs.requests[1];
    QVERIFY(request.save);
    QCOMPARE(request.initialFolder, f.documents());
    QCOMPARE(request.fileName, QStringLiteral("old"));
    QCOMPARE(request.title, QString());
    QCOMPARE(request.owner, &editor);
    QCOMPARE(request.filters.size(), 1);
    QCOMPARE(request.filters[0].description, QStringLiteral("TQ2 Files (*.TQ2)"));
    QCOMPARE(request.filters[0].pattern, QStringLiteral("*.TQ2"));
    QCOMPARE(request.defaultExtension, QString());
    for (uint32_t bit : {clsOpenSaveDlgFlags::kExplorer, clsOpenSaveDlgFlags::kHideReadOnly,
                         clsOpenSaveDlgFlags::kLongNames, clsOpenSaveDlgFlags::kNoChangeDir,
                         clsOpenSaveDlgFlags::kNoReadOnlyReturn, clsOpenSaveDlgFlags::kOverwritePrompt})
        QVERIFY2(request.flags & bit, qPrintable(QString::number(bit, 16)));

    const QByteArray converted = EditorFixture::readFile(f.documents() + QStringLiteral("old.TQ2"));
    // In the older file this clue stood under Question0. After the save it stands under Answer0
    // with its reply below it, so the pairs were turned round once on reading and not again on
    // writing.
    QVERIFY(converted.contains("\r\nAnswer0=R1C0 clue 0\r\nQuestion0=R1C0 reply 0\r\n"));
    QVERIFY(converted.contains("\r\nAnswer=Final clue\r\nQuestion=Final reply\r\n"));
    QCOMPARE(EditorFixture::readFile(path), SetFileText(NamedSet(2, 6), true)); // the old file stays
    QVERIFY(!editor.IsModified());
    QCOMPARE(editor.CurrentFileBase(), f.documents() + QStringLiteral("old"));
}

void tst_frmEditor::saveAsNames_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("written");
    // The extension .TQ2 is added unless the name already ends in it, in either letter case.
    // "quiz.txt" therefore becomes "quiz.txt.TQ2" rather than losing its own ending.
    QTest::newRow("no extension") << "quiz"
                                  << "quiz.TQ2";
    QTest::newRow("lower-case extension") << "quiz.tq2"
                                          << "quiz.tq2";
    QTest::newRow("other extension") << "quiz.txt"
                                     << "quiz.txt.TQ2";
}

void tst_frmEditor::saveAsNames()
{
    QFETCH(QString, typed);
    QFETCH(QString, written);
    EditorFixture f;
    frmEditor &editor = f.openEditor();
    EditorFixture::type(editor.txtDesc, QStringLiteral("Named"));
    f.dialogs.pushChoice(f.documents() + typed);
    editor.mnuSave->trigger();
    // The list must hold exactly this one file. That also rules out a second file under the typed
    // name and a temporary file with a plain name left from the save.
    QCOMPARE(QDir(f.documents()).entryList(QDir::Files), QStringList({written}));
    QVERIFY(EditorFixture::readFile(f.documents() + written).startsWith("[Round1]\r\nDescription=Named\r\n"));
    QVERIFY(!editor.IsModified());
    // A new set keeps proposing the documents folder and no name.
    EditorFixture::type(editor.txtDesc, QStringLiteral("Again"));
    f.dialogs.pushCancel();
    editor.mnuSave->trigger();
    QCOMPARE(f.dialogs.requests.last().initialFolder, f.documents());
    QCOMPARE(f.dialogs.requests.last().fileName, QString());
    QVERIFY(editor.IsModified());
}

void tst_frmEditor::saveAsAsksBeforeReplacingUnderTheAddedExtension()
{
    EditorFixture f;
    const QString existing = f.documents() + QStringLiteral("quiz.TQ2");
    QVERIFY(EditorFixture::writeFile(existing, "[Round1]\r\nDescription=Keep me\r\n"));
    frmEditor &editor = f.openEditor();
    EditorFixture::type(editor.txtDesc, QStringLiteral("Other"));

    // The host chose "quiz", which does not exist, so a question asked by the dialog would not
    // cover quiz.TQ2. The editor has to ask for itself once it has added the extension.
    f.dialogs.pushChoice(f.documents() + QStringLiteral("quiz"));
    f.prompts.push(PromptAnswer::Yes); // save the half-written set
    // The answers are used in the order they were queued: first the question about the
    // half-written set, then the one about replacing the file. Swapping them would stop the save
    // at the first box.
    f.prompts.push(PromptAnswer::No);
    editor.mnuSave->trigger();
    const QVector<PromptRequest> asked = f.promptsTitled(QStringLiteral("Save As..."));
    QCOMPARE(asked.size(), 1);
    QVERIFY(asked[0].text.startsWith(QStringLiteral("quiz.TQ2 already exists.")));
    // No is the preset answer, so a hasty press of the Enter key keeps the existing file. After No
    // the bytes on disk are unchanged and the set still counts as modified.
    QCOMPARE(asked[0].defaultAnswer, std::optional<PromptAnswer>(PromptAnswer::No));
    QCOMPARE(EditorFixture::readFile(existing), QByteArray("[Round1]\r\nDescription=Keep me\r\n"));
    QVERIFY(editor.IsModified());

    f.dialogs.pushChoice(f.documents() + QStringLiteral("quiz"));
    f.prompts.push(PromptAnswer::Yes); // save the half-written set
    f.prompts.push(PromptAnswer::Yes);
    editor.mnuSave->trigger();
    QVERIFY(EditorFixture::readFile(existing).contains("Description=Other\r\n"));
    QVERIFY(!editor.IsModified());
}

void tst_frmEditor::failedSave_data()
{
    QTest::addColumn<QString>("why");
    QTest::newRow("read-only folder") << "read-only";
    QTest::newRow("disk full (file size limit)") << "size-limit";
}

void tst_frmEditor::failedSave()
{
    QFETCH(QString, why);
    EditorFixture f;
    // The locked folder lies in the fixture's home and not in the documents folder, so taking away
    // its rights does not disturb the rest of the program.
    const QString folder = f.home.filePath(QStringLiteral("locked"));
    QVERIFY(QDir().mkpath(folder));
    const QString name = QStringLiteral("quiz.TQ2");
    const QString target = folder + QLatin1Char('/') + name;
    const QByteArray oldBytes("[Round1]\r\nDescription=Old\r\n");
    QVERIFY(EditorFixture::writeFile(target, oldBytes));
    if (why == QLatin1String("read-only")) {
        // Reading and entering stay allowed, so the folder can be listed while no file can be made
        // or replaced in it. Some accounts, such as root, may write all the same. The row is then
        // skipped, after the rights are given back so that the temporary folder can be removed.
        QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
        if (::access(QFile::encodeName(folder).constData(), W_OK) == 0) {
            QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
            QSKIP("this user may write into any folder");
        }
    }

    frmEditor &editor = f.openEditor();
    EditorFixture::type(editor.txtDesc, QStringLiteral("New text"));
    f.dialogs.pushChoice(target);
    {
        // A few bytes only: the save fails as on a full disk.
        std::optional<pryxtest::DiskFullAt> limit;
        if (why == QLatin1String("size-limit"))
            limit.emplace(16);
        editor.mnuSave->trigger();
    }
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    const QVector<PromptRequest> errors = f.promptsTitled(QStringLiteral("Save As..."));
    QCOMPARE(errors.size(), 1);
    QCOMPARE(errors[0].icon, PromptIcon::Critical);
    QCOMPARE(errors[0].buttons, PromptButtons::Ok);
    // The message has three lines: the error number, an empty line and the explanation. The
    // pattern asks for a first digit from 1 to 9, so a failure reported with the number 0 would
    // not pass.
    const QStringList lines = errors[0].text.split(QStringLiteral("\r\n"));
    QCOMPARE(lines.size(), 3);
    QVERIFY2(QRegularExpression(QStringLiteral("^Save file error #:[1-9][0-9]*$")).match(lines[0]).hasMatch(),
             qPrintable(lines[0]));
    QCOMPARE(lines[1], QString());
    QVERIFY(!lines[2].isEmpty());
    QVERIFY(editor.IsModified());
    // A failed save must leave the old file as it was, byte for byte, and the set marked as
    // unsaved. The listing includes hidden files, so a temporary file left beside the old one
    // would show up.
    QCOMPARE(EditorFixture::readFile(target), oldBytes);
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList({name}));

    // So a command that asked for this save does not go on.
    f.prompts.push(PromptAnswer::Yes);
    f.dialogs.pushChoice(target);
    if (why == QLatin1String("read-only"))
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner);
    {
        // A few bytes only: the save fails as on a full disk.
        std::optional<pryxtest::DiskFullAt> limit;
        if (why == QLatin1String("size-limit"))
            limit.emplace(16);
        editor.mnuNew->trigger();
    }
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // The typed text is still there, so New stopped when its save failed. Going on would have
    // emptied the field and lost the work.
    QCOMPARE(editor.txtDesc->text(), QStringLiteral("New text"));
}

void tst_frmEditor::roundTripKeepsTheTypedTexts()
{
    EditorFixture f;
    frmEditor &editor = f.openEditor();
    // This set is filled with the same texts that are typed into the window, so it serves as the
    // expected result after the reload. The equals sign and the brackets in the description also
    // have a meaning in the file's own syntax and must come back as plain text.
    QuestionSet typed;
    typed.Description = QStringLiteral("Typed = set [with] brackets");
    typed.Timer = 45;
    typed.CategoryCount = {6, 4};
    EditorFixture::type(editor.txtDesc, typed.Description);
    EditorFixture::type(editor.txtSecs, QStringLiteral("45"));
    EditorFixture::leave(editor.txtSecs);

    for (int r = 0; r < 2; ++r) {
        QTest::mouseClick(editor.optRound[size_t(r)], Qt::LeftButton);
        // The list works on the round being shown, so the round is clicked first. Its index is the
        // count minus one: 5 for the six categories of round 1 and 3 for the four of round 2.
        choose(editor.cmbCategories, typed.CategoryCount[r] - 1);
        for (int c = 0; c < typed.CategoryCount[r]; ++c) {
            QTest::mouseClick(editor.optCategory[size_t(c)], Qt::LeftButton);
            CategoryEntry &entry = typed.Categories[r][c];
            entry.Title = QStringLiteral("Round %1 category %2").arg(r + 1).arg(c + 1);
            EditorFixture::type(editor.txtName, entry.Title);
            for (int j = 0; j < 5; ++j) {
                // The letter and the currency sign lie outside ASCII, so the clues also test the
                // encoding on both ways. The three numbers name the round, category and pair, all
                // counted from 0, which makes each text unique.
                entry.Answers[j] = QStringLiteral("Clue %1.%2.%3 für 5€").arg(r).arg(c).arg(j);
                entry.Questions[j] = QStringLiteral("What is %1.%2.%3?").arg(r).arg(c).arg(j);
                EditorFixture::type(editor.txtAnswer[size_t(j)], entry.Answers[j]);
                EditorFixture::type(editor.txtQuestion[size_t(j)], entry.Questions[j]);
            }
        }
    }
    QTest::mouseClick(editor.optRound[2], Qt::LeftButton);
    CategoryEntry &final = typed.Categories[kFinalRoundIndex][0];
    final.Title = QStringLiteral("Final category");
    final.Answers[0] = QStringLiteral("Final clue");
    final.Questions[0] = QStringLiteral("Final reply");
    EditorFixture::type(editor.txtName, final.Title);
    EditorFixture::type(editor.txtAnswer[0], final.Answers[0]);
    EditorFixture::type(editor.txtQuestion[0], final.Questions[0]);

    const QString path = f.documents() + QStringLiteral("typed");
    f.dialogs.pushChoice(path);
    editor.mnuSave->trigger();
    QVERIFY(!editor.IsModified());

    // New empties the editor first, so the texts compared below can only come from the file. It
    // asks nothing, because the save has just cleared the modified state, and the list of boxes is
    // still empty after Open.
    editor.mnuNew->trigger();
    QCOMPARE(editor.Set().Description, QString());
    f.dialogs.pushChoice(path + QStringLiteral(".TQ2"));
    editor.mnuOpen->trigger();
    QVERIFY(f.prompts.shown.isEmpty());
    CompareShownSets(editor.Set(), typed);
    QCOMPARE(editor.txtDesc->text(), typed.Description);
    QCOMPARE(editor.txtSecs->text(), QStringLiteral("45"));
    QTest::mouseClick(editor.optRound[1], Qt::LeftButton);
    QCOMPARE(VisibleCaptions({editor.optCategory.begin(), editor.optCategory.end()}),
             QStringList({"Cat. 1", "Cat. 2", "Cat. 3", "Cat. 4"}));
    QTest::mouseClick(editor.optCategory[3], Qt::LeftButton);
    // Opening showed round 1, so round 2 and its fourth category are chosen by hand. The text
    // "What is 1.3.4?" belongs to the last pair of the last category in that round.
    QCOMPARE(editor.txtQuestion[4]->text(), QStringLiteral("What is 1.3.4?"));
}

void tst_frmEditor::closingShowsTheSelectionWindow()
{
    EditorFixture f;
    frmSelect &select = f.game->Select(); // home exists, hidden while the editor is open
    const int listedBefore = select.lstQuestions->count();
    frmEditor &editor = f.openEditor();
    EditorFixture::type(editor.txtDesc, QStringLiteral("Kept set"));
    f.dialogs.pushChoice(f.documents() + QStringLiteral("kept"));
    editor.mnuSave->trigger();
    // This is typed after the save, so it exists in the window alone. Answering No at the end must
    // keep it out of the file, which the check on kept.TQ2 confirms.
    EditorFixture::type(editor.txtName, QStringLiteral("Dropped"));
    const int boxesBefore = f.prompts.shown.size();

    f.prompts.push(PromptAnswer::No);
    // Closing the window by its frame takes the same path as the Exit command, with the same
    // question. close returns true because No lets the window go.
    QVERIFY(editor.close());
    QCOMPARE(f.promptsTitled(QStringLiteral("Exit")).size(), 1);
    QCOMPARE(f.prompts.shown.size(), boxesBefore + 1); // the rebuilt list says nothing
    // The editor must return to the selection window that was already there rather than make a
    // second one. Its list has been read again, which is why it has one entry more than before.
    QCOMPARE(f.game->existingSelect(), &select);
    QVERIFY(select.isVisible());
    QCOMPARE(select.lstQuestions->count(), listedBefore + 1);
    QVERIFY(!select.lstQuestions->findItems(QStringLiteral("kept"), Qt::MatchContains).isEmpty());
    QTRY_VERIFY(!f.game->existingEditor()); // closing destroys the window
    QVERIFY(!EditorFixture::readFile(f.documents() + QStringLiteral("kept.TQ2")).contains("Dropped"));

    // The next editor starts afresh.
    frmEditor &next = f.openEditor();
    QCOMPARE(next.txtDesc->text(), QString());
    QVERIFY(!next.IsModified());
}

void tst_frmEditor::panelsFollowTheWindowSize()
{
    EditorFixture f;
    frmEditor &editor = f.openEditor();
    // The width is kept before the resize, so the test asks for a growing field and not for a
    // certain number of pixels. The last row and the right edge must still lie within the panel.
    const int narrowWidth = editor.txtName->width();
    editor.resize(900, 700);
    QVERIFY(editor.txtName->width() > narrowWidth);
    QVERIFY(editor.txtQuestion[4]->geometry().bottom() < editor.vseMain->height());
    QVERIFY(editor.txtName->geometry().right() < editor.vseMain->width());
    // The button panels show the strip of background that lies behind them.
    const QRect behind(editor.vseRounds->mapTo(&editor, QPoint(0, 0)), editor.vseRounds->size());
    QCOMPARE(editor.vseRounds->picture().size(), behind.size());
    const QImage expected = pryx::BackgroundRegion(editor, behind);
    // Both images are converted to one format first. Images with the same pixels in different
    // formats could otherwise be reported as different.
    QCOMPARE(editor.vseRounds->picture().convertToFormat(QImage::Format_RGB32),
             expected.convertToFormat(QImage::Format_RGB32));
    QCOMPARE(editor.vseCategories->picture(), editor.vseRounds->picture());
}

void tst_frmEditor::saveAsAvoidsAFolderItCannotWrite_data()
{
    QTest::addColumn<bool>("gone");
    QTest::newRow("a read-only folder") << false;
    QTest::newRow("a folder that has gone since") << true;
}

// An opened set that lies where this user cannot write (the program's own
// samples when installed): Save As proposes the documents folder instead.
void tst_frmEditor::saveAsAvoidsAFolderItCannotWrite()
{
    QFETCH(bool, gone);
    EditorFixture f;
    const QString folder = f.home.filePath(QStringLiteral("program samples"));
    QVERIFY(QDir().mkpath(folder));
    const QString path = folder + QStringLiteral("/OldClassics.TQA");
    QVERIFY(EditorFixture::writeFile(path, SetFileText(NamedSet(1, 2), true)));
    frmEditor &editor = f.openEditor();
    // The set is opened while its folder can still be written, and the folder is locked or removed
    // afterwards. Whether it can take a file must therefore be judged when Save As is chosen, not
    // when the set was opened.
    f.dialogs.pushChoice(path);
    editor.mnuOpen->trigger();
    if (gone) {
        QVERIFY(QDir(folder).removeRecursively());
    } else {
        QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
        if (::access(QFile::encodeName(folder).constData(), W_OK) == 0) {
            QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
            QSKIP("this user may write into any folder");
        }
    }

    f.dialogs.pushChoice(f.documents() + QStringLiteral("OldClassics"));
    editor.mnuSave->trigger();
    // In the row where the folder has been removed this call fails, and its result is not used. In
    // the other row it gives the rights back before the checks, so that a failing check cannot
    // leave a locked folder behind.
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QCOMPARE(f.dialogs.requests.last().initialFolder, f.documents());
    // Only the folder of the proposal changes. The name of the opened set is still offered,
    // without its extension, and the file then appears in the documents folder without a message.
    QCOMPARE(f.dialogs.requests.last().fileName, QStringLiteral("OldClassics"));
    QVERIFY(QFileInfo::exists(f.documents() + QStringLiteral("OldClassics.TQ2")));
    QVERIFY(f.prompts.shown.isEmpty());
}

// Several files chosen at once would come back as their folder.
void tst_frmEditor::openTakesOneFile()
{
    EditorFixture f;
    frmEditor &editor = f.openEditor();
    f.dialogs.pushCancel();
    editor.mnuOpen->trigger();
    // The cancelled dialog is enough for this test, because the flags are set before the dialog
    // opens. The request is recorded whatever the answer is.
    QCOMPARE(f.dialogs.requests.size(), 1);
    QVERIFY(!(f.dialogs.requests[0].flags & clsOpenSaveDlgFlags::kAllowMultiSelect));
    QVERIFY(f.dialogs.requests[0].flags & clsOpenSaveDlgFlags::kFileMustExist);
}

void tst_frmEditor::longPaths_data()
{
    QTest::addColumn<QString>("relative"); // below the documents folder
    QTest::addColumn<bool>("saved");
    // Forty times "nested/" is 280 characters before the documents path and the file name are
    // added. Each single name stays short, so the length of the path as a whole is what this row
    // tests.
    QTest::newRow("over 260 characters") << QStringLiteral("nested/").repeated(40) + "quiz.TQ2" << true;
    QTest::newRow("a name of 240 bytes") << QString(236, 'q') + ".TQ2" << true;
    // 252 letters and ".TQ2" make 256 bytes, one more than the 255 that common file systems allow
    // for a single name. The row above stays below that limit with 236 + 4 = 240.
    QTest::newRow("a name of 256 bytes") << QString(252, 'q') + ".TQ2" << false;
}

// What the platform takes is saved; what it cannot take is said, and the
// work stays marked unsaved.
void tst_frmEditor::longPaths()
{
    QFETCH(QString, relative);
    QFETCH(bool, saved);
    EditorFixture f;
    const QString path = f.documents() + relative;
    // The nested folders are made by the test, as a host would have chosen a folder that exists.
    // For the two long names this is the documents folder itself.
    QVERIFY(QDir().mkpath(QFileInfo(path).path()));
    frmEditor &editor = f.openEditor();
    EditorFixture::type(editor.txtDesc, QStringLiteral("Long"));
    f.dialogs.pushChoice(path);
    editor.mnuSave->trigger();
    QCOMPARE(QFileInfo::exists(path), saved);
    QCOMPARE(editor.IsModified(), !saved);
    const QVector<PromptRequest> told = f.promptsTitled(QStringLiteral("Save As..."));
    // A save that worked is silent, and one that failed says so in a single box. The modified
    // state follows the same column: it is cleared only when the file is there.
    QCOMPARE(told.size(), saved ? 0 : 1);
    if (!saved)
        QVERIFY2(told[0].text.contains(QStringLiteral("too long")), qPrintable(told[0].text));

    if (saved) {
        // Reading has to cope with the same length as writing. The path is therefore opened again,
        // and the description must come back without a box from the Open command.
        f.dialogs.pushChoice(path);
        editor.mnuOpen->trigger();
        QCOMPARE(editor.txtDesc->text(), QStringLiteral("Long"));
        QVERIFY(f.promptsTitled(QStringLiteral("Open")).isEmpty());
    } else {
        f.dialogs.pushChoice(path);
        editor.mnuOpen->trigger(); // asks to save first: the default Yes, then the failing save
        QVERIFY(f.promptsTitled(QStringLiteral("Open")).size() >= 1);
    }
}

// An account without a documents folder: the editor's dialogs make it and
// start there, not in the program folder.
void tst_frmEditor::aMissingDocumentsFolderIsMade()
{
    EditorFixture f;
    // The folder is removed after the fixture has been made and before the editor opens. The
    // dialog is cancelled, so the folder that exists afterwards was made for the dialog and not by
    // a save.
    QVERIFY(QDir(f.documents()).removeRecursively());
    frmEditor &editor = f.openEditor();
    f.dialogs.pushCancel();
    editor.mnuOpen->trigger();
    QCOMPARE(f.dialogs.requests.last().initialFolder, f.documents());
    QVERIFY(QFileInfo(f.documents()).isDir());
    QVERIFY(f.prompts.shown.isEmpty());
}

void tst_frmEditor::aDocumentsFolderThatCannotBeMadeIsReported()
{
    EditorFixture f;
    QVERIFY(QDir(f.documents()).removeRecursively());
    // cleanPath drops the slash at the end, so a plain file can be made in the place of the
    // folder. The folder can then neither be found nor be made.
    QVERIFY(EditorFixture::writeFile(QDir::cleanPath(f.documents()), "in the way"));
    frmEditor &editor = f.openEditor();
    f.dialogs.pushCancel();
    editor.mnuOpen->trigger();
    QCOMPARE(f.prompts.shown.size(), 1);
    QVERIFY2(f.prompts.shown[0].text.contains(QStringLiteral("documents folder")), qPrintable(f.prompts.shown[0].text));
    // The box carries the program's title and not that of the Open command, as the trouble lies
    // with the folder and not with a set. The dialog still opens, starting in the program folder.
    QCOMPARE(f.prompts.shown[0].title, kProgramTitle);
    QCOMPARE(f.dialogs.requests.last().initialFolder, f.game->context.state.ProgramFolder);
}

// Unlike the tests for values and files alone, these need a QApplication for their widgets, which
// this macro makes before it runs them. The .moc file is included here because the test class is
// declared in this .cpp file.
QTEST_MAIN(tst_frmEditor)
#include "tst_frmEditor.moc"
