// Resuming through the selection window: the question after the libraries'
// messages and over the selection window, Yes bringing the board back as it
// stood (by Start Game's road, without the opening cue or the board
// filling), No, a set whose bytes changed, an unreadable journal, a board
// closed by accident, and what a host who never resumes sees: nothing new.
#include "PipeGuard.h"
#include "ResumeProgram.h"

#include "core/questionset/ProfileReader.h"
#include "core/rules/Cue.h"
#include "core/rules/PlayRules.h"
#include "core/session/SetShape.h"

#include <QLockFile>
#include <sys/stat.h>

using pryx::JournalStatus;
using namespace pryxtest;
namespace j = pryx::journal;

namespace {

// Half of round 2 with three teams: round 1 partly played with an override,
// then in round 2 a whole column gone (its title in the stash), a daily
// double and scores for every team.
void PlayIntoRoundTwo(ResumeProgram &p)
{
    p.playCell(0);
    p.key(Qt::Key_1);
    p.playCell(1);
    p.key(Qt::Key_2, Qt::ShiftModifier);
    p.override(2);
    p.nextRoundKey();
    QCOMPARE(p.play().CurrentRound, int16_t(2));
    for (int cell : {0, 6, 12, 18, 24}) {
        p.playCell(cell);
        p.key(Qt::Key_3);
    }
    p.override(5);
    p.playCell(7);
    p.key(Qt::Key_1);
}

} // namespace

class ResumeTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    void aHostWhoNeverResumesSeesNothingNew();
    void yesBringsTheBoardBackAsItStood();
    void yesGoesTheRoadOfStartGame();
    void resumingWhileTheTvWasShown_data();
    void resumingWhileTheTvWasShown();
    void noTeamsAndACleardBoardMovesOn();
    void aCutShortLastLineResumesFromTheLineBefore();
    void aGameAnotherCopyIsPlayingIsLeftAlone();
    void noDiscardsTheGame();
    void aSetThatChanged_data();
    void aSetThatChanged();
    void anUnreadableJournal_data();
    void anUnreadableJournal();
    void aJournalThatCannotBeResumedIsSetAside_data();
    void aJournalThatCannotBeResumedIsSetAside();
    void aJournalWithNothingPlayedIsDroppedSilently_data();
    void aJournalWithNothingPlayedIsDroppedSilently();
    void aBoardClosedByAccident_data();
    void aBoardClosedByAccident();
    void aJournalThatCannotBeWrittenIsToldOnceAfterTheGame();
};

void ResumeTest::aHostWhoNeverResumesSeesNothingNew()
{
    ResumeProgram p;
    p.start();
    QCOMPARE(p.prompts.shown.size(), 2); // the two missing libraries, as without a journal
    QVERIFY(p.prompts.texts().at(0).startsWith(kUnableToLoad));
    QPointer<frmMain> board = p.startGame(2);
    QVERIFY(board && board->InputReady());
    QVERIFY(p.playToEnd());
    QCOMPARE(p.prompts.count(QStringLiteral("Team ")), 1); // the scores box
    QCOMPARE(p.prompts.shown.size(), 3);
    p.start();
    QCOMPARE(p.prompts.shown.size(), 5);
    QCOMPARE(FilesIn(p.store.folder()), QStringList());
}

void ResumeTest::yesBringsTheBoardBackAsItStood()
{
    ResumeProgram p;
    p.start();
    QVERIFY(p.startGame(3));
    PlayIntoRoundTwo(p);
    const QString before = p.boardView();
    QCOMPARE(before, QStringLiteral("R2 |R2C1|R2C2|R2C3|R2C4|R2C5 "
                                    ".####...####.#####.#####.##### c7 500,-100,2100 dd11,24 board"));
    const QString stashed = p.board()->StashedTitle[0];
    const int16_t value = p.board()->CurrentValue;
    p.crash();

    p.prompts.shown.clear();
    frmSelect &select = p.start();
    QCOMPARE(p.prompts.shown.size(), 3);
    const Shown &question = p.prompts.shown.last();
    QCOMPARE(question.request.text, kResumeQuestion + QStringLiteral("Round 2; Team 1: $ 500, Team 2: $ -100, Team 3: "
                                                                     "$ 2,100).\n\nResume it where it stopped?"));
    QVERIFY(question.overSelection); // after the libraries' messages, over the selection window
    QCOMPARE(question.request.parent, &select);
    QCOMPARE(question.request.buttons, pryx::PromptButtons::YesNo);
    QCOMPARE(question.request.icon, pryx::PromptIcon::Question);
    QCOMPARE(pryx::defaultAnswerOf(question.request), pryx::PromptAnswer::Yes);

    QPointer<frmMain> board = p.board();
    QVERIFY(board && board->isVisible() && board->InputReady());
    QVERIFY(!select.isVisible());
    QCOMPARE(p.boardView(), before);
    QCOMPARE(board->StashedTitle[0], stashed);
    QCOMPARE(board->CurrentValue, value);
    QCOMPARE(board->lblScore[2]->text(), QStringLiteral("$ 2100"));
    QVERIFY(!p.sound.cues.contains(pryx::Cue::Opening));
    QVERIFY(!p.sound.cues.contains(pryx::Cue::BoardFill));
    QVERIFY(p.sleeper.pauses.isEmpty()); // no animation either

    // The game goes on, and on to its end.
    p.key(Qt::Key_2);
    QCOMPARE(p.play().Scores[1], 300);
    p.override(5);
    QVERIFY(!board->vseQuestion[5]->caption().isEmpty());
    QVERIFY(p.playToEnd());
    QCOMPARE(p.prompts.count(QStringLiteral("Team ")), 1); // the scores box
    QVERIFY(p.prompts.texts().last().contains(QStringLiteral("Team 3: $ 2,100")));
    QCOMPARE(FilesIn(p.store.folder()), QStringList());
}

// ChosenSetPath is written before the board opens (it reads the answer time
// from it), the teams come through the team list, the sounds are waited for.
void ResumeTest::yesGoesTheRoadOfStartGame()
{
    ResumeProgram p;
    QVERIFY(QFile::copy(QStringLiteral(PRYX_FAKE_SOUND_PATH), p.folders.program + QStringLiteral("libPryxTSnd.so")));
    p.start();
    QVERIFY(p.startGame(5));
    p.playCell(3);
    p.crash();

    p.prompts.shown.clear();
    frmSelect &select = p.start();
    QStringList texts = p.prompts.texts();
    QCOMPARE(texts.size(), 3);
    QVERIFY(texts[0].startsWith(kUnableToLoad)); // the pictures; the sound library is there
    QVERIFY(texts[1].startsWith(kResumeQuestion));
    QCOMPARE(texts[2], QStringLiteral("Please wait until all sounds playing have stopped, then click OK to start!"));
    QVERIFY(!p.prompts.shown[2].overSelection);
    QCOMPARE(p.state().ChosenSetPath, p.setPath());
    QCOMPARE(p.board()->tmrQuestion->interval(), 20000);
    QCOMPARE(select.cmbScore->currentIndex(), 5);
    QCOMPARE(int(p.board()->Teams), 5);
    QCOMPARE(select.SelectedEntry()->text().section(u'\t', 0, 0), QStringLiteral("Resume.TQ2"));
}

void ResumeTest::resumingWhileTheTvWasShown_data()
{
    QTest::addColumn<QString>("when");
    QTest::addColumn<int>("clicks");    // TV clicks after choosing cell 8 ($200), or at the final
    QTest::addColumn<QString>("board"); // what the resumed board shows
    QTest::addColumn<int>("value");     // what a team key adds then
    const QString played = QStringLiteral("R1 R1C0|R1C1|R1C2|R1C3|R1C4|R1C5 ########.##################### c1 ");
    QTest::newRow("the answer shown") << "clue" << 0 << played + QStringLiteral("0,0 dd11,24 board") << 200;
    QTest::newRow("the question shown") << "clue" << 1 << played + QStringLiteral("0,0 dd11,24 board") << 200;
    QTest::newRow("a daily double's picture") << "daily double" << 0 << QString() << 100;
    QTest::newRow("a daily double's answer") << "daily double" << 1 << QString() << 100;
    QTest::newRow("the final's picture") << "final" << 0 << QStringLiteral("final") << 0;
    QTest::newRow("the final's category") << "final" << 1 << QStringLiteral("final") << 0;
    QTest::newRow("the final's question") << "final" << 3 << QStringLiteral("final") << 0;
    QTest::newRow("the final played") << "final" << 4 << QStringLiteral("final played") << 100;
}

// An ordinary clue or a daily double on the TV counts as played: the board
// comes back with the TV closed and the keys score it. The final comes back
// at its picture until its TV has closed.
void ResumeTest::resumingWhileTheTvWasShown()
{
    QFETCH(QString, when);
    QFETCH(int, clicks);
    QFETCH(QString, board);
    QFETCH(int, value);
    ResumeProgram p;
    p.start();
    QVERIFY(p.startGame(2));
    int cell = 8;
    if (when == QLatin1String("daily double"))
        cell = p.play().DailyDoubleCells[0];
    if (when == QLatin1String("final")) {
        p.playCell(0);
        p.key(Qt::Key_1);
        p.nextRoundKey();
        p.nextRoundKey();
        QCOMPARE(p.board()->TvMarker(), QStringLiteral("FC|-1"));
    } else {
        p.press(cell);
    }
    for (int c = 0; c < clicks; ++c)
        p.clickTV();
    p.crash();

    p.start();
    QPointer<frmMain> b = p.board();
    QVERIFY(b && b->InputReady());
    if (when == QLatin1String("final")) {
        if (board == QLatin1String("final played")) {
            QVERIFY(!p.tvShown());
            QCOMPARE(int(p.play().ClearedCells), 30);
        } else {
            // The picture, and the final played from there.
            QVERIFY(p.tvShown());
            QCOMPARE(b->TvMarker(), QStringLiteral("FC|-1"));
            QCOMPARE(int(p.play().ClearedCells), 29);
            p.clickTV();
            QCOMPARE(TvLine(*b), QStringLiteral("FinalC"));
            p.clickTV();
            p.clickTV();
            QCOMPARE(TvLine(*b), QStringLiteral("FinalQ"));
            p.clickTV();
            QVERIFY(!p.tvShown());
            value = 100;
        }
        p.key(Qt::Key_2);
        QCOMPARE(p.play().Scores[1], value);
        QVERIFY(p.playToEnd());
        QCOMPARE(p.prompts.count(QStringLiteral("Team 1: $ 100  TIED")), value == 100 ? 1 : 0);
        return;
    }
    QVERIFY(!p.tvShown());
    QVERIFY(b->vseQuestion[cell]->caption().isEmpty());
    if (!board.isEmpty())
        QCOMPARE(p.boardView(), board);
    QCOMPARE(int(p.play().ClearedCells), 1);
    p.key(Qt::Key_2);
    QCOMPARE(p.play().Scores[1], value);
    // The journal follows the resumed game: a second crash resumes the same.
    const QString view = p.boardView();
    p.crash();
    p.start();
    QCOMPARE(p.boardView(), view);
}

void ResumeTest::noTeamsAndACleardBoardMovesOn()
{
    ResumeProgram p;
    QVERIFY(QDir().mkpath(p.store.folder()));
    std::array<QString, 6> titles;
    for (int c = 0; c < 6; ++c)
        titles[size_t(c)] = QStringLiteral("R1C%1").arg(c);
    const QByteArray journal = j::SetLine(p.setPath(), j::FileSha256(p.setPath())) + j::TeamsLine(0) +
                               j::RoundLine(1, titles, Cells("tttttttttttttttttttttttttttttt"), {3, 4}, 30);
    QVERIFY(WriteAll(p.journalPath(), journal));
    p.start();
    QVERIFY(p.board());
    QCOMPARE(p.play().CurrentRound, int16_t(2));
    QCOMPARE(p.board()->vseQuestion[0]->caption(), QStringLiteral("$200"));
    QVERIFY(p.sound.cues.contains(pryx::Cue::BoardFill)); // a new round, filled as ever
}

void ResumeTest::aCutShortLastLineResumesFromTheLineBefore()
{
    ResumeProgram p;
    p.start();
    QVERIFY(p.startGame(2));
    p.playCell(3);
    p.key(Qt::Key_1);
    const QString view = p.boardView();
    p.crash();
    const QByteArray whole = ReadAll(p.journalPath());
    const QByteArray half = j::ScoreLine(2, 400, 400, pryx::ScoreReason::TeamKey).left(25);
    QVERIFY(WriteAll(p.journalPath(), whole + half));
    p.start();
    QVERIFY(p.board());
    QCOMPARE(p.boardView(), view);
    const QByteArray resumed = ReadAll(p.journalPath());
    QVERIFY(resumed.startsWith(whole));
    QVERIFY(!resumed.contains(half));
    QCOMPARE(pryx::ReadJournal(resumed).status, JournalStatus::Resumable);
}

// A second copy of the program started while the first plays: no question,
// and the journal of the game under way stays as it is.
void ResumeTest::aGameAnotherCopyIsPlayingIsLeftAlone()
{
    ResumeProgram p;
    p.start();
    QVERIFY(p.startGame(2));
    p.playCell(3);
    p.crash();
    const QByteArray journal = ReadAll(p.journalPath());
    QLockFile otherCopy(p.store.lockPath());
    QVERIFY(otherCopy.tryLock(0));
    p.prompts.shown.clear();
    p.start();
    QCOMPARE(p.prompts.shown.size(), 2);
    QVERIFY(!p.board());
    QCOMPARE(ReadAll(p.journalPath()), journal);
}

void ResumeTest::noDiscardsTheGame()
{
    ResumeProgram p;
    p.start();
    QVERIFY(p.startGame(2));
    p.playCell(3);
    p.crash();
    p.prompts.script = {pryx::PromptAnswer::Ok, pryx::PromptAnswer::Ok, pryx::PromptAnswer::No};
    frmSelect &select = p.start();
    QVERIFY(!p.board());
    QVERIFY(select.isVisible());
    QVERIFY(!QFile::exists(p.journalPath()));
    p.prompts.shown.clear();
    p.start();
    QCOMPARE(p.prompts.shown.size(), 2);
}

void ResumeTest::aSetThatChanged_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("says");
    QTest::newRow("its bytes changed") << "edit"
                                       << "has changed since";
    QTest::newRow("deleted") << "delete"
                             << "can no longer be found";
    QTest::newRow("moved to the program folder") << "move"
                                                 << "can no longer be found";
    QTest::newRow("no longer a set") << "spoil"
                                     << "can no longer be found";
}

void ResumeTest::aSetThatChanged()
{
    QFETCH(QString, change);
    QFETCH(QString, says);
    ResumeProgram p;
    p.start();
    QVERIFY(p.startGame(2));
    p.playCell(3);
    p.key(Qt::Key_1);
    p.crash();
    if (change == QLatin1String("edit")) {
        pryx::QuestionSet set = pryx::FullSampleSet();
        set.Categories[0][3].Answers[0] = QStringLiteral("Changed");
        QVERIFY(pryx::WriteFixtureSet(p.setPath(), set));
    } else if (change == QLatin1String("delete")) {
        QVERIFY(QFile::remove(p.setPath()));
    } else if (change == QLatin1String("move")) {
        QVERIFY(QFile::rename(p.setPath(), p.folders.program + QStringLiteral("Resume.TQ2")));
    } else {
        QVERIFY(WriteAll(p.setPath(), "[Round1]\r\nDescription=-NONE-\r\n"));
    }
    const QByteArray journal = ReadAll(p.journalPath());

    // No: kept as it is, and asked again at the next start.
    for (pryx::PromptAnswer answer : {pryx::PromptAnswer::No, pryx::PromptAnswer::Yes}) {
        p.prompts.shown.clear();
        p.prompts.script = {pryx::PromptAnswer::Ok, pryx::PromptAnswer::Ok, answer};
        p.start();
        QCOMPARE(p.prompts.shown.size(), 3);
        const Shown &message = p.prompts.shown.last();
        QCOMPARE(message.request.text,
                 QStringLiteral("The last game on Resume.TQ2 did not finish, but that question set %1, so the game "
                                "cannot be resumed.\n\nStart fresh? (Click NO to keep the unfinished game for a later "
                                "start.)")
                     .arg(says));
        QVERIFY(message.overSelection);
        QCOMPARE(message.request.buttons, pryx::PromptButtons::YesNo);
        QVERIFY(!p.board());
        QCOMPARE(ReadAll(p.journalPath()), answer == pryx::PromptAnswer::No ? journal : QByteArray());
    }
    p.prompts.shown.clear();
    p.start();
    QCOMPARE(p.prompts.shown.size(), 2);
}

void ResumeTest::anUnreadableJournal_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("problem");
    QList<QByteArray> lines = SampleJournal();
    lines[4] = "{\"e\":\"cell\",\"cell\":99,\"v\":1}\n";
    QTest::newRow("a damaged line") << Joined(lines) << "line 5 is damaged";
    QTest::newRow("a question set") << QByteArray("[Round1]\r\nCategory0=Birds\r\n")
                                    << "it is not the journal of a game";
    QTest::newRow("from a newer version")
        << QByteArray("{\"e\":\"set\",\"journal\":\"PryxTriv\",\"path\":\"\",\"sha256\":\"\",\"v\":9}\n")
        << "it was written by a newer version of the game";
}

// Renamed aside with every byte, reported in one message, and gone from the
// way: the next start shows nothing.
void ResumeTest::anUnreadableJournal()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, problem);
    ResumeProgram p;
    QVERIFY(QDir().mkpath(p.store.folder()));
    QVERIFY(WriteAll(p.journalPath(), bytes));
    frmSelect &select = p.start();
    QCOMPARE(p.prompts.shown.size(), 3);
    const QStringList files = FilesIn(p.store.folder());
    QCOMPARE(files.size(), 1);
    QVERIFY(files[0].startsWith(QStringLiteral("game.journal.unreadable-")));
    const QString keptAs = QDir::toNativeSeparators(p.store.folder() + QLatin1Char('/') + files[0]);
    QCOMPARE(ReadAll(keptAs), bytes);
    const Shown &message = p.prompts.shown.last();
    QCOMPARE(message.request.text,
             kUnreadable +
                 QStringLiteral(" (%1), so that game cannot be resumed. It was kept as %2.").arg(problem, keptAs));
    QCOMPARE(message.request.buttons, pryx::PromptButtons::Ok);
    QVERIFY(message.overSelection);
    QVERIFY(select.isVisible());
    QVERIFY(!p.board());

    p.prompts.shown.clear();
    p.start();
    QCOMPARE(p.prompts.shown.size(), 2);
    QCOMPARE(FilesIn(p.store.folder()), files);
}

void ResumeTest::aJournalThatCannotBeResumedIsSetAside_data()
{
    QTest::addColumn<QString>("what");
    QTest::addColumn<QString>("problem");
    QTest::newRow("a pipe") << "pipe"
                            << "it is not an ordinary file";
    QTest::newRow("titles that are not the set's") << "other titles"
                                                   << "line 3 is impossible: its categories are not those of the set's "
                                                      "round 1";
    QTest::newRow("round 2 first") << "round 2 first"
                                   << "line 3 is impossible: the set has round 1 before round 2";
    QTest::newRow("a cleared count of -30") << "cleared -30"
                                            << "line 3 is impossible: it counts -30 cells off the board where the "
                                               "board has 0";
}

// A journal of this very set (its bytes unchanged) that the rules or the set
// rule out, or a pipe in its place: the selection window comes up at once,
// says why, and keeps it aside; nothing is offered.
void ResumeTest::aJournalThatCannotBeResumedIsSetAside()
{
    QFETCH(QString, what);
    QFETCH(QString, problem);
    ResumeProgram p;
    QVERIFY(QDir().mkpath(p.store.folder()));
    const pryx::SetShape set = pryx::ReadSetShape(pryx::ProfileSnapshot::Read(p.setPath()));
    QVERIFY(set.has(1) && set.has(2));
    std::array<pryx::CellState, 30> cells{};
    for (int cell = 0; cell < 30; ++cell)
        cells[size_t(cell)] =
            set.titles[0][size_t(cell % 6)].isEmpty() ? pryx::CellState::Unused : pryx::CellState::InPlay;
    std::array<QString, 6> titles = set.titles[0];
    int round = 1;
    int cleared = 0;
    if (what == QLatin1String("other titles"))
        titles[0] = QStringLiteral("Not the set's");
    else if (what == QLatin1String("round 2 first"))
        round = 2, titles = set.titles[1];
    else if (what == QLatin1String("cleared -30"))
        cleared = -30;
    const QByteArray journal = j::SetLine(p.setPath(), j::FileSha256(p.setPath())) + j::TeamsLine(2) +
                               j::RoundLine(round, titles, cells, {3, 4}, cleared);
    QList<QByteArray> pipes;
    if (what == QLatin1String("pipe")) {
        pipes << QFile::encodeName(p.journalPath());
        QCOMPARE(::mkfifo(pipes.first().constData(), 0600), 0);
    } else {
        QVERIFY(WriteAll(p.journalPath(), journal));
    }

    PipeReleaser releaser(pipes);
    p.start();
    QVERIFY2(releaser.done(), "the start waited on a pipe");
    QStringList files = QDir(p.store.folder()).entryList(QDir::Files | QDir::Hidden | QDir::System); // pipes too
    files.removeAll(QStringLiteral("game.journal.lock"));
    QCOMPARE(files.size(), 1);
    QVERIFY(files[0].startsWith(QStringLiteral("game.journal.unreadable-")));
    const QString keptAs = QDir::toNativeSeparators(p.store.folder() + QLatin1Char('/') + files[0]);
    if (pipes.isEmpty())
        QCOMPARE(ReadAll(keptAs), journal);
    QCOMPARE(p.prompts.count(kResumeQuestion), 0);
    QCOMPARE(p.prompts.shown.last().request.text,
             kUnreadable +
                 QStringLiteral(" (%1), so that game cannot be resumed. It was kept as %2.").arg(problem, keptAs));
    QVERIFY(!p.board());
}

void ResumeTest::aJournalWithNothingPlayedIsDroppedSilently_data()
{
    QTest::addColumn<QByteArray>("bytes");
    const QList<QByteArray> lines = SampleJournal();
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("its first line cut short") << lines[0].left(30);
    QTest::newRow("killed during the opening cue") << Joined(lines, 2);
    QTest::newRow("killed during the scores box") << Joined(lines) + j::OverLine();
}

void ResumeTest::aJournalWithNothingPlayedIsDroppedSilently()
{
    QFETCH(QByteArray, bytes);
    ResumeProgram p;
    QVERIFY(QDir().mkpath(p.store.folder()));
    QVERIFY(WriteAll(p.journalPath(), bytes));
    p.start();
    QCOMPARE(p.prompts.shown.size(), 2);
    QVERIFY(!p.board());
    QCOMPARE(FilesIn(p.store.folder()), QStringList());
}

void ResumeTest::aBoardClosedByAccident_data()
{
    QTest::addColumn<bool>("resume");
    QTest::newRow("resumed from its button") << true;
    QTest::newRow("a new game instead") << false;
}

// Closing the board mid-game asks nothing: the selection window comes back
// with the unfinished game on a button of its own, the round and the scores
// on it, until the host resumes it or starts another game.
void ResumeTest::aBoardClosedByAccident()
{
    QFETCH(bool, resume);
    ResumeProgram p;
    frmSelect &select = p.start();
    QVERIFY(p.startGame(2));
    p.playCell(28);
    p.key(Qt::Key_2);
    const QString view = p.boardView();
    p.prompts.shown.clear();
    p.board()->close();
    QTRY_VERIFY(select.cmdResume->isVisible());
    QVERIFY(select.isVisible());
    QVERIFY(p.prompts.shown.isEmpty());
    QVERIFY(select.cmdResume->text().contains(QStringLiteral("Round 1; Team 1: $ 0, Team 2: $ 500")));
    QVERIFY(select.cmdResume->geometry().intersects(select.rect()));
    if (!resume) {
        QVERIFY(p.startGame(2)); // the unfinished game is kept aside, never written over
        QVERIFY(!select.cmdResume->isVisible());
        QVERIFY(p.board() && p.board()->isVisible());
        return;
    }
    QTest::mouseClick(select.cmdResume, Qt::LeftButton);
    QTRY_VERIFY(p.board() && p.board()->isVisible());
    QCOMPARE(p.boardView(), view);
    QVERIFY(!select.cmdResume->isVisible());
    QVERIFY(p.playToEnd());
    QTRY_VERIFY(select.isVisible());
    QCOMPARE(FilesIn(p.store.folder()), QStringList());
}

// A journal that cannot be written: nothing during the game, one message
// once the board has gone, and no second one for the next game of the run.
void ResumeTest::aJournalThatCannotBeWrittenIsToldOnceAfterTheGame()
{
    ResumeProgram p;
    QVERIFY(WriteAll(p.store.folder(), "a file where the folder should be"));
    frmSelect &select = p.start();
    for (int game = 0; game < 2; ++game) {
        p.prompts.shown.clear();
        QVERIFY(p.startGame(2));
        p.playCell(0);
        p.key(Qt::Key_1);
        QCOMPARE(p.prompts.shown.size(), 0);
        QVERIFY(p.playToEnd());
        QTRY_VERIFY(select.isVisible());
        QTRY_VERIFY(p.prompts.shown.size() >= (game == 0 ? 2 : 1));
        QTest::qWait(20); // and nothing more
        const QStringList texts = p.prompts.texts();
        QCOMPARE(texts.size(), game == 0 ? 2 : 1);
        QVERIFY(texts[0].startsWith(QStringLiteral("Team 1: $ ")));
        if (game == 0) {
            QVERIFY2(texts[1].startsWith(QStringLiteral("This game could not be recorded for resuming after a crash: "
                                                        "cannot create the folder ")),
                     qPrintable(texts[1]));
            QVERIFY(p.prompts.shown[1].overSelection);
        }
    }
}

QTEST_MAIN(ResumeTest)
#include "tst_resume.moc"
