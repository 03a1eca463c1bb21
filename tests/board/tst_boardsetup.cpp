// Opening the board, starting a game on it for 0..10 teams, and closing it,
// also in the middle of a cue.
#include "BoardFixture.h"

#include "FakeSound.h"
#include "platform/PictureBox.h"
#include "select/frmSelect.h"

#include <QPointer>
#include <QtTest>

using pryxtest::BoardFixture;

namespace {

// Compared with the box text character for character, so a change of wording in the board has to
// be made here too.
const QString kSoundInitFailed = QStringLiteral(
    "I am unable to initialize the sound device. This might be caused if a sound is currently playing. "
    "Click RETRY after all sounds have stopped to try again. Click CANCEL to play the game WITHOUT sound.");

// Carries out pending deleteLater() calls. processEvents() alone does not do so while no event
// loop has been entered, so the deferred deletes are sent by type first.
void processDeferredDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

} // namespace

// Most tests replace the sound library with a fake that logs its calls. Its status reads also
// serve as a hook into the middle of StartGame: the last two tests act from there, while the
// opening cue is still being waited for.
class tst_boardsetup : public QObject {
    Q_OBJECT

private slots:
    void soundInitRetryOrCancel_data();
    void soundInitRetryOrCancel();
    void boardOpenReadsTheAnswerTimeAndKeepsDesignCaptions();
    void startGame_data();
    void startGame();
    void closeShutsSoundDownAndGivesTheNextGameAFreshBoard();
    void inputDuringTheOpeningCueIsIgnored();
    void closingDuringTheOpeningCueStopsTheGame();
};

void tst_boardsetup::soundInitRetryOrCancel_data()
{
    QTest::addColumn<int>("failures");
    QTest::addColumn<QVector<pryx::PromptAnswer>>("answers");
    QTest::addColumn<int>("boxes");
    QTest::addColumn<bool>("initialised");
    using A = pryx::PromptAnswer;
    QTest::newRow("opens at once") << 0 << QVector<A>{} << 0 << true;
    // A failed attempt shows one box, so fail, Retry, fail, Retry, success makes two.
    QTest::newRow("retry twice, then it opens") << 2 << QVector<A>{A::Retry, A::Retry} << 2 << true;
    // Cancel ends the attempts: two boxes appear although five failures are scripted, and the
    // device stays closed.
    QTest::newRow("cancel plays without sound") << 5 << QVector<A>{A::Retry, A::Cancel} << 2 << false;
}

void tst_boardsetup::soundInitRetryOrCancel()
{
    QFETCH(int, failures);
    QFETCH(QVector<pryx::PromptAnswer>, answers);
    QFETCH(int, boxes);
    QFETCH(bool, initialised);

    BoardFixture f;
    pryxtest::FakeSound sound;
    QVERIFY(sound.install(f.game.context.state));
    if (failures > 0)
        sound.scriptInit(-7, failures);
    // The fake and the answers must be in place before Board(), because creating the board is what
    // opens the sound device.
    f.prompts.script = answers;

    f.game.Board();
    QCOMPARE(f.prompts.shown.size(), boxes);
    for (const auto &box : f.prompts.shown) {
        QCOMPARE(box.text, kSoundInitFailed);
        QCOMPARE(box.buttons, pryx::PromptButtons::RetryCancel);
        QCOMPARE(box.icon, pryx::PromptIcon::Critical);
        QCOMPARE(box.title, pryx::kProgramTitle);
    }
    QCOMPARE(sound.isInitialised(), initialised);
    QVERIFY(f.game.context.state.SoundLibrary); // Cancel keeps the library loaded
}

void tst_boardsetup::boardOpenReadsTheAnswerTimeAndKeepsDesignCaptions()
{
    BoardFixture f; // the sample set's Timer is 20
    frmMain &b = f.game.Board();
    // The set gives seconds and the timer takes milliseconds: 20 x 1000.
    QCOMPARE(b.tmrQuestion->interval(), 20000);
    QVERIFY(!b.tmrQuestion->isActive());
    QVERIFY(b.tmrQuestion->isSingleShot());
    QVERIFY(b.windowState() & Qt::WindowMaximized);
    // Maximized is only the state the window will open in; creating the board does not show it.
    QVERIFY(!b.isVisible());
    QCOMPARE(b.CurrentValue, int16_t(0));
    QCOMPARE(b.HorizontalGap, 5);
    QCOMPARE(b.VerticalGap, 5);
    for (int c = 0; c < 6; ++c) {
        // The set's own category names reach the titles only with StartGame; until then they keep
        // the design caption.
        QCOMPARE(b.vseCategory[c]->caption(), QStringLiteral("PotPourri"));
        QCOMPARE(b.vseCategory[c]->objectName(), QStringLiteral("vseCategory_%1").arg(c));
    }
    for (int i = 0; i < 30; ++i) {
        // i / 6 is the row, counted from 0, so cell 12 reads $300.
        QCOMPARE(b.vseQuestion[i]->caption(), QStringLiteral("$%1").arg((i / 6 + 1) * 100));
        QCOMPARE(b.vseQuestion[i]->objectName(), QStringLiteral("vseQuestion_%1").arg(i));
        QVERIFY(b.vseQuestion[i]->fontBold() && b.vseQuestion[i]->fontItalic());
    }
    // isHidden() is asked rather than !isVisible(): while the board itself is not shown its
    // children are all invisible, and only isHidden() tells that these were hidden in their own
    // right.
    QVERIFY(b.vseTV->isHidden());
    QVERIFY(b.lstWinner->isHidden());
    QVERIFY(b.picText->isHidden());
    // Cell 29 is in row 4, worth 500, and the second argument doubles it to 1000. Cell 7 is in row
    // 1 and stays at 200.
    QCOMPARE(frmMain::CellValue(29, 2), 1000);
    QCOMPARE(frmMain::CellValue(7, 1), 200);
}

void tst_boardsetup::startGame_data()
{
    QTest::addColumn<int>("teams");
    QTest::newRow("no scoring") << 0;
    QTest::newRow("one team") << 1;
    QTest::newRow("ten teams") << 10;
}

void tst_boardsetup::startGame()
{
    QFETCH(int, teams);
    BoardFixture f;
    pryxtest::FakeSound sound;
    QVERIFY(sound.install(f.game.context.state));
    // What an earlier game left: scores and a later round.
    pryx::SessionSnapshot earlier;
    // These values all differ from those of a fresh game, so anything StartGame fails to reset
    // shows up below.
    earlier.teams = 10;
    earlier.round = 2;
    earlier.scores.fill(700);
    f.game.context.session.resumeGame(earlier, f.game.context.state.ChosenSetPath);
    f.game.context.session.boardClosed();
    // Makes sure the old scores outlived the closing; otherwise the zeros checked after StartGame
    // would prove nothing.
    QCOMPARE(f.game.context.session.play().Scores[0], 700);

    frmMain &b = f.game.Board();
    b.StartGame(teams);

    QCOMPARE(b.Teams, int16_t(teams));
    QVERIFY(b.isVisible());
    QVERIFY(b.InputReady());
    QCOMPARE(f.game.context.session.play().CurrentRound, int16_t(1));
    for (int32_t score : f.game.context.session.play().Scores)
        QCOMPARE(score, 0);
    // Without scoring one set of labels still exists, only hidden, so index 0 is valid for 0 teams
    // too.
    const size_t pairs = size_t(qMax(1, teams));
    QCOMPARE(b.lblTeam.size(), pairs);
    QCOMPARE(b.lblScore.size(), pairs);
    QCOMPARE(b.lblTeam2.size(), pairs);
    QCOMPARE(b.lblScore2.size(), pairs);
    QCOMPARE(b.lblTeam[0]->isVisible(), teams > 0);
    QCOMPARE(b.lblScore[0]->isVisible(), teams > 0);
    for (size_t i = 0; i < pairs; ++i)
        QVERIFY(b.lblTeam2[i]->isHidden());
    if (teams == 10)
        QCOMPARE(b.lblTeam[9]->text(), QStringLiteral("Team 10:"));
    // Cue 107 is the opening cue. contains() on the list matches whole entries, so the logged
    // result has to agree as well.
    QVERIFY(sound.calls().contains(QStringLiteral("load 107 -> 1")));
    // Round 1 of the sample set is on the board.
    QCOMPARE(b.vseCategory[0]->caption().replace(QLatin1Char('\n'), QString()), QStringLiteral("R1C0"));
}

void tst_boardsetup::closeShutsSoundDownAndGivesTheNextGameAFreshBoard()
{
    BoardFixture f;
    pryxtest::FakeSound sound;
    QVERIFY(sound.install(f.game.context.state));
    // A QPointer turns null when the board is destroyed, which lets the test see the deletion; a
    // plain reference would be left dangling.
    QPointer<frmMain> first = &f.game.Board();
    first->StartGame(3);
    QVERIFY(f.game.context.session.correctScore(2, 900));
    // Empties the log, so that a shutdown found below cannot stem from the start of the game.
    sound.clearCalls();

    first->close();
    QVERIFY(sound.calls().contains(QStringLiteral("shutdown")));
    // The entries are joined so that the word is found inside a longer entry too. Closing shuts
    // the device down but keeps the library loaded for the next board's init.
    QVERIFY(!sound.calls().join(' ').contains(QStringLiteral("unload")));
    QCOMPARE(f.game.context.state.CurrentSound, 0);
    QVERIFY(f.game.existingSelect() && f.game.existingSelect()->isVisible());
    QCOMPARE(f.game.context.session.play().Scores[1], 900); // kept until the next game
    // close() only schedules the deletion, so it is carried out here before the pointer is checked
    // and a second board is asked for.
    processDeferredDeletes();
    QVERIFY(!first);

    sound.clearCalls();
    frmMain &second = f.game.Board();
    QVERIFY(sound.calls().contains(QStringLiteral("init")));
    second.StartGame(2);
    // Team 2's 900 points end with the new StartGame, not with the closing or the new board.
    QCOMPARE(f.game.context.session.play().Scores[1], 0);
    QCOMPARE(second.lblTeam.size(), size_t(2));
}

void tst_boardsetup::inputDuringTheOpeningCueIsIgnored()
{
    BoardFixture f;
    pryxtest::FakeSound sound;
    QVERIFY(sound.install(f.game.context.state));
    // The cue counts as playing for a few status reads, which gives the hook below its chance to
    // act while StartGame is still waiting.
    sound.finishAfterReads(3);
    frmMain &b = f.game.Board();
    bool pressed = false;
    sound.onStatusRead([&](int32_t) {
        if (pressed)
            return;
        // The hook may run at several reads but must act once. The flag is set before the input,
        // so a read caused by that input cannot start it again.
        pressed = true;
        QVERIFY(!b.InputReady());
        QTest::mousePress(b.vseQuestion[7], Qt::LeftButton);
        QTest::mouseRelease(b.vseQuestion[7], Qt::LeftButton);
        QTest::mouseClick(b.vseCategory[2], Qt::LeftButton);
        QTest::keyClick(&b, Qt::Key_1);
    });
    b.StartGame(2);
    // If the hook never ran, the checks below would pass without any input having been tried.
    QVERIFY(pressed);
    // Had the press on cell 7 been taken, its clue would now be on the TV.
    QVERIFY(b.vseTV->isHidden());
    QCOMPARE(b.CurrentValue, int16_t(0));
    QCOMPARE(f.game.context.session.play().Scores[0], 0);
    QCOMPARE(f.sleeper.pauses.size(), 0);
    QCOMPARE(b.vseQuestion[7]->caption(), QStringLiteral("$200"));
}

void tst_boardsetup::closingDuringTheOpeningCueStopsTheGame()
{
    BoardFixture f;
    pryxtest::FakeSound sound;
    QVERIFY(sound.install(f.game.context.state));
    sound.finishAfterReads(-1); // cue 107 plays until the board goes
    QPointer<frmMain> board = &f.game.Board();
    int reads = 0;
    sound.onStatusRead([&](int32_t) {
        // Closing at the second read means the wait is already under way, and the equality keeps
        // later reads from closing the board again.
        if (++reads == 2 && board)
            board->close();
    });
    // The cue never ends by itself, so StartGame can return only because the closed board breaks
    // off the wait.
    board->StartGame(2);

    QVERIFY(reads >= 2);
    QVERIFY(board); // still alive until control is back in the event loop
    QVERIFY(board->BoardClosed());
    QVERIFY(!board->InputReady());
    QVERIFY(!board->isVisible());
    QCOMPARE(board->vseCategory[0]->caption(), QStringLiteral("PotPourri")); // no round was set up
    QVERIFY(f.game.existingSelect() && f.game.existingSelect()->isVisible());
    QVERIFY(sound.calls().contains(QStringLiteral("shutdown")));
    processDeferredDeletes();
    QVERIFY(!board);
    // The navigator has to forget the deleted board as well, or the next game would be given a
    // dead one.
    QVERIFY(f.game.existingBoard() == nullptr);
}

QTEST_MAIN(tst_boardsetup)
#include "tst_boardsetup.moc"
