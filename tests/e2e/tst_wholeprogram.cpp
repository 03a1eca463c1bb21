// The whole program, run in this process as main() runs it, on a temporary
// program folder with the built libraries and a temporary documents folder,
// driven only by clicks and keys: the selection window, a whole game with
// two teams, the editor and the help window, and the program's end.
#include "FakeSound.h"
#include "ProgramDriver.h"
#include "ProgramFolder.h"

#include "app/Program.h"
#include "core/questionset/ProfileReader.h"
#include "core/rules/HelpTopics.h"
#include "editor/frmEditor.h"
#include "help/frmHowToPlay.h"
#include "tests/support/ScriptedSeams.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

using namespace pryxtest;

static const QString kWaitForSounds =
    QStringLiteral("PRYX(tm) Trivolo!: Please wait until all sounds playing have stopped, then click OK to start!");

class tst_WholeProgram : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void startsWithTheRealLibrariesAndPlaysTheirSound();
    void tourOfEveryWindow();

private:
    void playQuickDemo(pryx::Program &program, FakeSound &sound);
    void createSaveAndReopenInTheEditor(pryx::Program &program);
    void readEveryHelpTopic(pryx::Program &program);

    ProgramFolders *folders_ = nullptr;
    pryx::ScriptedPrompts *prompts_ = nullptr;
    pryx::FakeClock *clock_ = nullptr;
    pryx::ScriptedFileDialogs *dialogs_ = nullptr;
};

void tst_WholeProgram::initTestCase()
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    for (const char *name : {"libPryxTSnd.so", "libPryxTBmp.so", "QuickDemo.TQ2", "TriviaNight.TQ2"})
        QVERIFY2(QFile::exists(ProgramFolders::built() + QLatin1String(name)), name);
}

// Start-up finds both real libraries (no message), and the board opens the
// real sound device on the null output and plays the start cue for its real
// length before the first round is set up.
void tst_WholeProgram::startsWithTheRealLibrariesAndPlaysTheirSound()
{
    ProgramFolders folders;
    QVERIFY(folders.copyLibraries());
    QVERIFY(folders.copyBuilt(QStringLiteral("TriviaNight.TQ2"), folders.program));
    pryxtest::ScriptedSeams seams({0.5, 0.25});
    pryx::SteadyClock clock; // the start cue is timed on the real clock
    pryx::Services services = seams.services();
    services.clock = &clock;
    pryx::ScriptedPrompts &prompts = seams.prompts;
    pryx::Program program(services, folders.program);

    bool done = false;
    qint64 startCueMs = -1;
    const int rc = RunDriven(program, [&] {
        pryx::Navigator &game = program.game();
        QVERIFY2(prompts.shown.isEmpty(), qPrintable(ShownTexts(prompts)));
        QVERIFY(game.context.state.SoundLibrary && game.context.state.PictureLibrary);
        frmSelect *select = game.existingSelect();
        QVERIFY(select && select->isVisible());
        QCOMPARE(EntryNames(*select), QStringList({QStringLiteral("TriviaNight.TQ2")}));
        QVERIFY(ClickSetEntry(*select, QStringLiteral("TriviaNight")));
        QElapsedTimer timer;
        timer.start();
        QTest::mouseClick(select->cmdStart, Qt::LeftButton);
        startCueMs = timer.elapsed();
        QPointer<frmMain> board = game.existingBoard();
        QVERIFY(board && board->isVisible() && board->InputReady());
        // With a sound library the host is asked to let other sounds end
        // first; after that the device opened without a message.
        QCOMPARE(ShownTexts(prompts), kWaitForSounds);
        QCOMPARE(board->vseQuestion[0]->caption(), QStringLiteral("$100"));
        // The host ends the game early; the board closes and home comes back.
        QTest::keyClick(board.data(), Qt::Key_Q, Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
        QTRY_VERIFY(board.isNull());
        QVERIFY(select->isVisible());
        select->close();
        done = true;
    });
    QVERIFY(done);
    QCOMPARE(rc, 0);
    // Cue 107 (38,699 bytes at 11,025 per second) then cue 103 are waited for.
    qInfo("start of a game with the real sound library: %lld ms", startCueMs);
    QVERIFY2(startCueMs >= 3000, qPrintable(QString::number(startCueMs)));
    QVERIFY(!program.game().context.state.SoundLibrary && !program.game().context.state.PictureLibrary);
}

void tst_WholeProgram::tourOfEveryWindow()
{
    ProgramFolders folders;
    QVERIFY(folders.copyLibraries());
    QVERIFY(folders.copyBuilt(QStringLiteral("TriviaNight.TQ2"), folders.program));
    QVERIFY(folders.copyBuilt(QStringLiteral("QuickDemo.TQ2"), folders.documents));
    pryxtest::ScriptedSeams seams({0.91, 0.31}); // daily doubles in cells 27 and 9
    auto &[prompts, clock, sleeper, random, dialogs] = seams;
    pryx::Program program(seams.services(), folders.program);
    folders_ = &folders;
    prompts_ = &prompts;
    clock_ = &clock;
    dialogs_ = &dialogs;

    bool done = false;
    const int rc = RunDriven(program, [&] {
        pryx::Navigator &game = program.game();
        QVERIFY2(prompts.shown.isEmpty(), qPrintable(ShownTexts(prompts)));
        frmSelect *select = game.existingSelect();
        QVERIFY(select && select->isVisible());
        QVERIFY(QTest::qWaitForWindowExposed(select));
        QCOMPARE(select->windowTitle(), QStringLiteral("Select the question set to use"));
        QCOMPARE(EntryNames(*select),
                 QStringList({QStringLiteral("QuickDemo.TQ2"), QStringLiteral("TriviaNight.TQ2")}));

        // The game itself with sounds that end at once: the real cues would
        // hold it up for a minute (cue 105 alone lasts 31 s).
        FakeSound sound;
        QVERIFY(sound.install(game.context.state));
        playQuickDemo(program, sound);
        if (QTest::currentTestFailed())
            return;
        QVERIFY(select->isVisible());

        createSaveAndReopenInTheEditor(program);
        if (QTest::currentTestFailed())
            return;
        readEveryHelpTopic(program);
        if (QTest::currentTestFailed())
            return;
        select->close();
        done = true;
    });
    QVERIFY(done);
    QCOMPARE(rc, 0);
    QVERIFY(!program.game().existingSelect());
    QVERIFY(!program.game().context.state.SoundLibrary && !program.game().context.state.PictureLibrary);
}

void tst_WholeProgram::playQuickDemo(pryx::Program &program, FakeSound &sound)
{
    pryx::Navigator &game = program.game();
    frmSelect &select = *game.existingSelect();
    const QString set = folders_->documents + QStringLiteral("QuickDemo.TQ2");
    auto text = [&](const QString &section, const QString &key) {
        return pryx::ProfileLookup(section, key, QString(), set).simplified();
    };

    QVERIFY(ClickSetEntry(select, QStringLiteral("QuickDemo")));
    QTest::keyClick(select.cmbScore, Qt::Key_Up); // three teams -> two
    QCOMPARE(select.cmbScore->currentIndex(), 2);
    QTest::mouseClick(select.cmdStart, Qt::LeftButton);
    QVERIFY(select.isHidden());
    QCOMPARE(ShownTexts(*prompts_), kWaitForSounds);
    prompts_->shown.clear();
    QCOMPARE(game.context.state.ChosenSetPath, set);
    QPointer<frmMain> board = game.existingBoard();
    QVERIFY(board && board->isVisible() && board->InputReady());
    QCOMPARE(int(board->Teams), 2);
    QCOMPARE(board->lblTeam.size(), std::size_t(2));
    // The demo has four categories; the two columns without one are empty.
    std::array<bool, 6> columnInPlay{};
    for (int c = 0; c < 6; ++c) {
        const QString title = text(QStringLiteral("Round1"), QStringLiteral("Category%1").arg(c));
        columnInPlay[c] = !title.isEmpty();
        QCOMPARE(board->vseCategory[c]->caption().replace(QLatin1Char('\n'), QLatin1Char(' ')).simplified(), title);
    }
    QCOMPARE(std::count(columnInPlay.begin(), columnInPlay.end(), true), 4);
    QCOMPARE(int(game.context.session.play().ClearedCells), 10);

    auto nextOnTV = [&] {
        clock_->advanceSeconds(3);
        QTest::mouseClick(board->vseTV, Qt::LeftButton);
    };
    std::array<int, 2> expected{0, 0};
    const std::array<Qt::Key, 2> teamKey{Qt::Key_1, Qt::Key_2};
    for (int cell = 0; cell < 30; ++cell) {
        const int value = (cell / 6 + 1) * 100;
        const QString section = QStringLiteral("Round1Category%1").arg(cell % 6);
        const QString row = QString::number(cell / 6);
        if (!columnInPlay[cell % 6]) {
            QCOMPARE(board->vseQuestion[cell]->caption(), QString());
            continue;
        }
        QCOMPARE(board->vseQuestion[cell]->caption(), QStringLiteral("$%1").arg(value));
        PressCell(board, cell);
        QVERIFY(board->vseTV->isVisible());
        const bool dailyDouble = cell == 27 || cell == 9;
        if (dailyDouble) {
            QCOMPARE(board->TvMarker(), QStringLiteral("SQ|%1").arg(cell));
            nextOnTV();
        }
        QCOMPARE(TvLine(*board), text(section, QStringLiteral("Answer") + row));
        QCOMPARE(board->lblValue->text(), QStringLiteral("$%1").arg(value));
        nextOnTV();
        QCOMPARE(TvLine(*board), text(section, QStringLiteral("Question") + row));
        nextOnTV();
        QVERIFY(!board->vseTV->isVisible());
        QCOMPARE(board->vseQuestion[cell]->caption(), QString());
        const int team = cell % 2;
        const int presses = dailyDouble ? 3 : 1; // a daily double's wager goes in steps of 100
        for (int i = 0; i < presses; ++i)
            QTest::keyClick(board.data(), teamKey[team]);
        expected[team] += dailyDouble ? 300 : value;
        if (cell % 7 == 3) { // a wrong reply first: Shift takes the value off
            QTest::keyClick(board.data(), teamKey[1 - team], Qt::ShiftModifier);
            expected[1 - team] -= value;
        }
        QCOMPARE(game.context.session.play().Scores[0], expected[0]);
        QCOMPARE(game.context.session.play().Scores[1], expected[1]);
    }
    QCOMPARE(int(game.context.session.play().ClearedCells), 30);

    // The set has no second round: the next press goes to the final.
    PressCell(board, 0);
    QCOMPARE(int(game.context.session.play().CurrentRound), 3);
    QCOMPARE(board->TvMarker(), QStringLiteral("FC|-1"));
    nextOnTV();
    QCOMPARE(TvLine(*board), text(QStringLiteral("Final"), QStringLiteral("Category")));
    nextOnTV();
    QCOMPARE(TvLine(*board), text(QStringLiteral("Final"), QStringLiteral("Answer")));
    nextOnTV();
    QCOMPARE(TvLine(*board), text(QStringLiteral("Final"), QStringLiteral("Question")));
    nextOnTV();
    QVERIFY(!board->vseTV->isVisible());
    for (int i = 0; i < 3; ++i) // the final's wager also goes in steps of 100
        QTest::keyClick(board.data(), Qt::Key_1);
    expected[0] += 300;
    QCOMPARE(game.context.session.play().Scores[0], expected[0]);
    QVERIFY(prompts_->shown.isEmpty());

    PressCell(board, 7);
    QTRY_VERIFY(board.isNull());
    QCOMPARE(prompts_->shown.size(), 1);
    QCOMPARE(prompts_->shown[0].title, QStringLiteral("Scores"));
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    const int winner = expected[0] > expected[1] ? 0 : 1;
    QVERIFY(expected[0] != expected[1]);
    QCOMPARE(prompts_->shown[0].text, QStringLiteral("Team %1: $ %2  WINNER\r\nTeam %3: $ %4")
                                          .arg(winner + 1)
                                          .arg(english.toString(expected[winner]))
                                          .arg(2 - winner)
                                          .arg(english.toString(expected[1 - winner])));
    prompts_->shown.clear();

    // Every cue of the game, each loaded, played and unloaded in turn; the
    // device was shut down when the board closed.
    QStringList cues;
    for (const QString &call : sound.calls())
        if (call.startsWith(QLatin1String("load ")))
            cues << call.section(QLatin1Char(' '), 1, 1);
    QCOMPARE(cues.join(QLatin1Char(' ')), QStringLiteral("107 103 101 101 102 104 105 106"));
    QCOMPARE(sound.loadedCount(), 0);
    QVERIFY(!sound.isInitialised());
    QTRY_VERIFY(select.isVisible());
}

static void typeInto(QLineEdit *field, const QString &text)
{
    field->setFocus();
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Backspace);
    QTest::keyClicks(field, text);
}

void tst_WholeProgram::createSaveAndReopenInTheEditor(pryx::Program &program)
{
    pryx::Navigator &game = program.game();
    frmSelect &select = *game.existingSelect();
    // With an entry selected the editor asks whether to edit it: No, a new set.
    prompts_->push(pryx::PromptAnswer::No);
    QTest::mouseClick(select.cmdEditor, Qt::LeftButton);
    QCOMPARE(prompts_->shown.size(), 1);
    QCOMPARE(prompts_->shown[0].title, QStringLiteral("Question Editor/Creator"));
    prompts_->shown.clear();
    QPointer<frmEditor> editor = game.existingEditor();
    QVERIFY(editor && editor->isVisible());
    QVERIFY(select.isHidden());
    QVERIFY(QTest::qWaitForWindowExposed(editor.data()));
    QCOMPARE(editor->txtDesc->text(), QString());

    typeInto(editor->txtDesc, QStringLiteral("Tour set"));
    typeInto(editor->txtSecs, QStringLiteral("25"));
    QTest::mouseClick(editor->optCategory[1], Qt::LeftButton);
    typeInto(editor->txtName, QStringLiteral("Rivers"));
    typeInto(editor->txtAnswer[0], QStringLiteral("It flows through Cairo"));
    typeInto(editor->txtQuestion[0], QStringLiteral("What is the Nile?"));
    QVERIFY(editor->IsModified());

    const QString path = folders_->documents + QStringLiteral("Tour.TQ2");
    dialogs_->pushChoice(path);
    editor->mnuSave->trigger();
    // The set is half-written: the editor lists what it misses and saves on
    // Yes, the default.
    QCOMPARE(prompts_->shown.size(), 1);
    QCOMPARE(prompts_->shown[0].title, QStringLiteral("Incomplete Set"));
    QCOMPARE(prompts_->shown[0].defaultAnswer, std::optional<pryx::PromptAnswer>(pryx::PromptAnswer::Yes));
    prompts_->shown.clear();
    QVERIFY(!editor->IsModified());
    QFile saved(path);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    const QByteArray bytes = saved.readAll();
    QVERIFY2(bytes.startsWith("[Round1]\r\nDescription=Tour set\r\n"), bytes.constData());
    QVERIFY(bytes.contains("[Round1Category1]\r\nAnswer0=It flows through Cairo\r\nQuestion0=What is the Nile?\r\n"));

    editor->mnuNew->trigger();
    QCOMPARE(editor->txtDesc->text(), QString());
    dialogs_->pushChoice(path);
    editor->mnuOpen->trigger();
    QCOMPARE(editor->txtDesc->text(), QStringLiteral("Tour set"));
    QCOMPARE(editor->txtSecs->text(), QStringLiteral("25"));
    QVERIFY(!editor->IsModified());
    QTest::mouseClick(editor->optCategory[1], Qt::LeftButton);
    QCOMPARE(editor->txtName->text(), QStringLiteral("Rivers"));
    QCOMPARE(editor->txtAnswer[0]->text(), QStringLiteral("It flows through Cairo"));
    QCOMPARE(editor->txtQuestion[0]->text(), QStringLiteral("What is the Nile?"));
    QVERIFY(prompts_->shown.isEmpty());

    // Showing another category refilled the fields, which marks the set
    // modified: leaving asks to save the work first; No leaves it as saved.
    QVERIFY(editor->IsModified());
    prompts_->push(pryx::PromptAnswer::No);
    editor->mnuExit->trigger();
    QCOMPARE(prompts_->shown.size(), 1);
    QCOMPARE(prompts_->shown[0].title, QStringLiteral("Exit"));
    prompts_->shown.clear();
    QTRY_VERIFY(editor.isNull());
    QVERIFY(select.isVisible());
    QVERIFY(EntryNames(select).contains(QStringLiteral("Tour.TQ2")));
}

void tst_WholeProgram::readEveryHelpTopic(pryx::Program &program)
{
    pryx::Navigator &game = program.game();
    frmSelect &select = *game.existingSelect();
    QTest::mouseClick(select.cmdHowToPlay, Qt::LeftButton);
    QPointer<frmHowToPlay> help = game.existingHelp();
    QVERIFY(help && help->isVisible());
    QVERIFY(select.isHidden());
    QVERIFY(QTest::qWaitForWindowExposed(help.data()));
    for (int topic : {1, 2, 3, 4, 0}) {
        QTest::mouseClick(help->optHelp[topic], Qt::LeftButton);
        QVERIFY(help->optHelp[topic]->isChecked());
        QCOMPARE(help->txtPlay->toPlainText(),
                 pryx::HelpTopicText(topic).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    }
    help->close();
    QTRY_VERIFY(help.isNull());
    QVERIFY(select.isVisible());
}

QTEST_MAIN(tst_WholeProgram)
#include "tst_wholeprogram.moc"
