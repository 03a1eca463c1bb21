// The roles, states and values Orca's choice of what to say depends on, in
// every window: choices with their value, options as radio buttons, text
// fields read to their last character, console labels with caption and
// value, the set list and the help from the keyboard.
#include "ScreenReaderEar.h"
#include "tests/support/ScriptedSeams.h"

#include "app/Navigator.h"
#include "console/ConsoleWidgets.h"
#include "editor/frmEditor.h"
#include "help/frmHowToPlay.h"
#include "platform/PanelAccessibility.h"
#include "select/frmSelect.h"

#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

using pryxtest::ScreenReaderEar;

namespace {

// Opens the program's windows on scripted services over a temporary folder and compares what Qt's
// accessibility interfaces give with what the widgets show. Apart from the console labels, each
// test builds its own Windows, shows the window it needs and asks for a widget's interface through
// Reader. Tests of spoken changes make their ScreenReaderEar just before the action, so that
// earlier events are not among what it heard. InstallAccessibility runs before all of them,
// because Qt keeps the interface it first made for an object.
QAccessibleInterface *Reader(QObject *object)
{
    return QAccessible::queryAccessibleInterface(object);
}

// The program's windows on scripted seams, with one set in its folder.
struct Windows {
    Windows()
    {
        QFile set(dir.filePath(QStringLiteral("Quiz.TQ2")));
        if (set.open(QIODevice::WriteOnly))
            set.write("[Round1]\r\nDescription=A quiz\r\nCategory0=One\r\n");
        // Closing flushes the text to disk, so the set is complete before the Navigator is given
        // the folder.
        set.close();
        game = std::make_unique<pryx::Navigator>(seams.services(), dir.path());
    }

    // Activates the window as well as showing it, since key focus belongs to the active window. A
    // window not exposed in time gives a warning only: QVERIFY leaves with a plain return, which a
    // function that returns a reference cannot do.
    template <typename Window> Window &shown(Window &window)
    {
        window.show();
        window.activateWindow();
        if (!QTest::qWaitForWindowExposed(&window))
            qWarning("the window was not exposed");
        return window;
    }

    // cmbScore comes from the selection window; any other name is looked up among the editor's
    // children by object name. A name that is not there gives null, which the caller has to check.
    // The window is shown on the way, so that the box can take the focus.
    QComboBox *choice(const QString &name)
    {
        if (name == QLatin1String("cmbScore"))
            return shown(game->Select()).cmbScore;
        return shown(game->Editor()).findChild<QComboBox *>(name);
    }

    // Members are destroyed in reverse order, so the Navigator goes first, while the services and
    // the folder it was given still exist. Keep game last.
    QTemporaryDir dir;
    pryxtest::ScriptedSeams seams;
    std::unique_ptr<pryx::Navigator> game;
};

} // namespace

class ReaderRolesTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { pryx::InstallAccessibility(); }
    void choicesGiveTheirValueAndSpeakANewOne_data();
    void choicesGiveTheirValueAndSpeakANewOne();
    void optionsAreRadioButtons_data();
    void optionsAreRadioButtons();
    void fieldsAreReadToTheirLastCharacter();
    void leavingAFieldKeepsItsSelectionForTheReader();
    void consoleLabelsGiveCaptionAndValue_data();
    void consoleLabelsGiveCaptionAndValue();
    void theSetListNamesItsSetOnFocus();
    void helpTopicsFromTheKeyboard();
    void helpTextHasACaretOnceTheKeyboardIsUsed();
    void editorSelectorsAndTheirButtonsInTabOrder();
    void leavingTheSecondsUnchangedLeavesTheFieldAlone();
};

void ReaderRolesTest::choicesGiveTheirValueAndSpeakANewOne_data()
{
    // Up moves a combo box one entry towards the top, so each row's starting value needs another
    // entry above it: "Three teams" goes to "Two teams", "6" to "5".
    QTest::addColumn<QString>("choice");
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after"); // after the Up key
    QTest::newRow("the teams to score") << "cmbScore"
                                        << "Three teams"
                                        << "Two teams";
    QTest::newRow("the editor's rounds") << "cmbRounds"
                                         << "2"
                                         << "1";
    QTest::newRow("the editor's categories") << "cmbCategories"
                                             << "6"
                                             << "5";
}

void ReaderRolesTest::choicesGiveTheirValueAndSpeakANewOne()
{
    QFETCH(QString, choice);
    QFETCH(QString, before);
    QFETCH(QString, after);
    Windows windows;
    QComboBox *box = windows.choice(choice);
    QVERIFY(box);
    QAccessibleInterface *reader = Reader(box);
    QCOMPARE(reader->role(), QAccessible::ComboBox);
    // Orca's value of a combo box is its text.
    QVERIFY(reader->textInterface());
    QCOMPARE(reader->textInterface()->text(0, reader->textInterface()->characterCount()), before);
    box->setFocus();
    QVERIFY(box->hasFocus());
    // Made after the box has the focus, so the focus change itself is not counted among the
    // phrases.
    ScreenReaderEar ear;
    QTest::keyClick(box, Qt::Key_Up);
    QCOMPARE(box->currentText(), after);
    // Comparing the whole list checks the number of phrases too: the new value is said once, with
    // nothing before or after it.
    QCOMPARE(ear.heard, QStringList{after});
    QCOMPARE(reader->textInterface()->text(0, reader->textInterface()->characterCount()), after);
    // A value set by the program while the host is elsewhere says nothing.
    box->clearFocus();
    box->setCurrentIndex(0);
    QCOMPARE(ear.heard, QStringList{after});
}

void ReaderRolesTest::optionsAreRadioButtons_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("option");
    QTest::addColumn<bool>("selected");
    QTest::newRow("the help topic shown at first") << "help"
                                                   << "optHelp_0" << true;
    QTest::newRow("another help topic") << "help"
                                        << "optHelp_1" << false;
    QTest::newRow("the editor's round edited") << "editor"
                                               << "optRound_0" << true;
    QTest::newRow("another round") << "editor"
                                   << "optRound_1" << false;
}

void ReaderRolesTest::optionsAreRadioButtons()
{
    QFETCH(QString, window);
    QFETCH(QString, option);
    QFETCH(bool, selected);
    Windows windows;
    // The two branches give different window types. Casting one to QWidget & gives the conditional
    // a common type that the editor converts to, so the result is a reference to the window
    // itself.
    QWidget &shown = window == QLatin1String("help") ? static_cast<QWidget &>(windows.shown(windows.game->Help()))
                                                     : windows.shown(windows.game->Editor());
    auto *button = shown.findChild<QPushButton *>(option);
    QVERIFY(button);
    QAccessibleInterface *reader = Reader(button);
    QCOMPARE(reader->role(), QAccessible::RadioButton);
    QVERIFY(reader->state().checkable);
    // The state's flags are one-bit fields of a wider integer, while QCOMPARE wants both sides of
    // one type, hence the cast.
    QCOMPARE(bool(reader->state().checked), selected);
    QCOMPARE(reader->text(QAccessible::Name), button->text());
}

// Qt's own reading gives runs of no length, and Orca read every line of a
// field without its last character.
void ReaderRolesTest::fieldsAreReadToTheirLastCharacter()
{
    Windows windows;
    frmEditor &editor = windows.shown(windows.game->Editor());
    editor.txtName->setText(QStringLiteral("Colours & Shapes"));
    QAccessibleTextInterface *text = Reader(editor.txtName)->textInterface();
    QVERIFY(text);
    QCOMPARE(Reader(editor.txtName)->role(), QAccessible::EditableText);
    // Both start at -1, so that offsets the call never wrote cannot pass for the expected 0.
    int start = -1, end = -1;
    // Offset 7 is the space after "Colours", which takes 0 to 6. The run around it must cover the
    // whole text of 16 characters, from 0 up to an end of 16 that is itself not included.
    text->attributes(7, &start, &end);
    QCOMPARE(start, 0);
    QCOMPARE(end, 16);
    QCOMPARE(text->text(start, end), QStringLiteral("Colours & Shapes"));
    QCOMPARE(text->characterCount(), 16);
    editor.txtName->setFocus();
    editor.txtName->setSelection(0, 7);
    // Seven characters from offset 0 give the range 0 to 7, end excluded, so text() must return
    // "Colours" with its last letter.
    text->selection(0, &start, &end);
    QCOMPARE(text->text(start, end), QStringLiteral("Colours"));
}

// Tab selects the whole text of the field it enters and unselects the one
// it leaves; Orca said "text unselected" at every Tab.
void ReaderRolesTest::leavingAFieldKeepsItsSelectionForTheReader()
{
    Windows windows;
    frmEditor &editor = windows.shown(windows.game->Editor());
    editor.txtName->setText(QStringLiteral("Rivers"));
    // The reason matters: a line edit selects all its text when the focus comes by Tab, but not on
    // a plain setFocus().
    editor.txtName->setFocus(Qt::TabFocusReason);
    QVERIFY(editor.txtName->hasSelectedText());
    QAccessibleTextInterface *text = Reader(editor.txtName)->textInterface();
    QCOMPARE(text->selectionCount(), 1);
    QTest::keyClick(editor.txtName, Qt::Key_Tab);
    QVERIFY(!editor.txtName->hasFocus());
    QVERIFY(!editor.txtName->hasSelectedText()); // as the eye sees it
    QCOMPARE(text->selectionCount(), 1);         // as the reader last heard it
    int start = -1, end = -1;
    text->selection(0, &start, &end);
    QCOMPARE(text->text(start, end), QStringLiteral("Rivers"));
}

// The rows cover how the name is put together: caption, colon and shown text as a rule, but the
// caption alone when the text is empty or the caption already holds it, as "Category 1: Planets"
// holds "Planets". The value is the shown text by itself, and a mnemonic's ampersand is dropped
// from both.
void ReaderRolesTest::consoleLabelsGiveCaptionAndValue_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("value");
    QTest::newRow("a reply") << "Reply"
                             << "What is a triangle?"
                             << "Reply: What is a triangle?"
                             << "What is a triangle?";
    QTest::newRow("a score") << "Team 1 score"
                             << "$ 300"
                             << "Team 1 score: $ 300"
                             << "$ 300";
    QTest::newRow("nothing shown yet") << "Countdown"
                                       << ""
                                       << "Countdown"
                                       << "";
    QTest::newRow("a caption that holds its text") << "Category 1: Planets"
                                                   << "Planets"
                                                   << "Category 1: Planets"
                                                   << "Planets";
    QTest::newRow("a buddy's mnemonic") << "Score log"
                                        << "Score &log, newest first"
                                        << "Score log: Score log, newest first"
                                        << "Score log, newest first";
}

void ReaderRolesTest::consoleLabelsGiveCaptionAndValue()
{
    QFETCH(QString, caption);
    QFETCH(QString, shown);
    QFETCH(QString, name);
    QFETCH(QString, value);
    QWidget parent;
    QLabel *label = pryx::NewConsoleLabel(QStringLiteral("lblTest"), &parent, caption);
    // The text is set after the label is made, so name and value have to follow what the label
    // shows at the time they are asked for.
    label->setText(shown);
    QAccessibleInterface *reader = Reader(label);
    QCOMPARE(reader->role(), QAccessible::StaticText);
    QCOMPARE(reader->text(QAccessible::Name), name);
    QCOMPARE(reader->text(QAccessible::Value), value);
}

void ReaderRolesTest::theSetListNamesItsSetOnFocus()
{
    Windows windows;
    frmSelect &select = windows.shown(windows.game->Select());
    // The focus starts on another control so that the list really gains it: setFocus() on a widget
    // that already has it sends no event.
    select.cmdStart->setFocus();
    ScreenReaderEar ear;
    select.lstQuestions->setFocus(Qt::TabFocusReason);
    // The phrase joins the file's name and its Description from the constructor of Windows. The
    // comparison is repeated until it holds or times out, since the phrase may come only once
    // events have been processed.
    QTRY_COMPARE(ear.last(), QStringLiteral("Quiz.TQ2: A quiz"));
}

void ReaderRolesTest::helpTopicsFromTheKeyboard()
{
    Windows windows;
    // Escape may delete the window as well as hide it. The QPointer turns null in that case, and
    // the last check accepts either outcome.
    QPointer<frmHowToPlay> help = &windows.shown(windows.game->Help());
    help->optHelp[0]->setFocus();
    QTest::keyClick(help->optHelp[0], Qt::Key_Right);
    QCOMPARE(QApplication::focusWidget(), help->optHelp[1]);
    QVERIFY(Reader(help->optHelp[1])->state().checked);
    // Choosing one topic has to clear the one before, as in any group of radio buttons, so both
    // ends of the move are checked.
    QVERIFY(!Reader(help->optHelp[0])->state().checked);
    QVERIFY(help->txtPlay->toPlainText().startsWith(QStringLiteral("If you accidently")) ||
            help->txtPlay->toPlainText() != QString());
    // Kept to show that going back to the first topic changes the text again, and not just the
    // focus.
    const QString playing = help->txtPlay->toPlainText();
    QTest::keyClick(help->optHelp[1], Qt::Key_Left);
    QCOMPARE(QApplication::focusWidget(), help->optHelp[0]);
    QVERIFY(help->txtPlay->toPlainText() != playing);
    QTest::keyClick(help->optHelp[0], Qt::Key_Left); // round the group
    QCOMPARE(QApplication::focusWidget(), help->optHelp[4]);
    QTest::keyClick(help.data(), Qt::Key_Escape);
    QTRY_VERIFY(help.isNull() || !help->isVisible());
}

// A click leaves the text as it looked; the keyboard gets a caret to read by.
void ReaderRolesTest::helpTextHasACaretOnceTheKeyboardIsUsed()
{
    Windows windows;
    frmHowToPlay &help = windows.shown(windows.game->Help());
    QVERIFY(help.txtPlay->textInteractionFlags() & Qt::TextSelectableByKeyboard);
    // A scroll area gets its mouse events on the viewport, so the click goes there, while the key
    // further down goes to the text widget itself.
    QTest::mouseClick(help.txtPlay->viewport(), Qt::LeftButton);
    QCOMPARE(help.txtPlay->cursorWidth(), 0);
    QTest::keyClick(help.txtPlay, Qt::Key_Down);
    QCOMPARE(help.txtPlay->cursorWidth(), 1);
    // Where the first paragraph wraps, Down goes to its next line and stays in block 0, so a
    // position past 0 counts as movement too.
    QVERIFY(help.txtPlay->textCursor().blockNumber() > 0 || help.txtPlay->textCursor().position() > 0);
}

void ReaderRolesTest::editorSelectorsAndTheirButtonsInTabOrder()
{
    Windows windows;
    frmEditor &editor = windows.shown(windows.game->Editor());
    QStringList visited;
    editor.txtSecs->setFocus(Qt::TabFocusReason);
    // The focus is noted before each Tab, so seven rounds record txtSecs and the six stops after
    // it. The seventh Tab moves on to a control that is not recorded.
    for (int i = 0; i < 7; ++i) {
        visited << QApplication::focusWidget()->objectName();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    // Tab stops at the chosen button of a group, as with radio buttons; the
    // arrows go to the others.
    QCOMPARE(visited, QStringList({"txtSecs", "cmbRounds", "optRound_0", "cmbCategories", "optCategory_0", "txtName",
                                   "txtAnswer_0"}));
}

// Each rewrite of the field is a text change a reader reads out (and it
// throws away the field's undo).
void ReaderRolesTest::leavingTheSecondsUnchangedLeavesTheFieldAlone()
{
    Windows windows;
    frmEditor &editor = windows.shown(windows.game->Editor());
    editor.txtSecs->setFocus(Qt::TabFocusReason);
    // Focus by Tab has selected what the field held, so typing 25 replaces it and is not added to
    // it.
    QTest::keyClicks(editor.txtSecs, QStringLiteral("25"));
    QCOMPARE(editor.txtSecs->text(), QStringLiteral("25"));
    QTest::keyClick(editor.txtSecs, Qt::Key_Tab);
    QCOMPARE(editor.txtSecs->text(), QStringLiteral("25"));
    // Equal text alone would not show a rewrite with the same "25". The undo history does, because
    // setText() clears it while typed characters stay in it.
    QVERIFY(editor.txtSecs->isUndoAvailable());
}

QTEST_MAIN(ReaderRolesTest)
#include "tst_readerroles.moc"
