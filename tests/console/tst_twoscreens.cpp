// The board and the console on two screens: the board full screen on the
// room's screen, the console on the host's, each kept where the host moves
// it. A whole game played from both, with a screenshot of each screen at
// every step when PRYX_SHOTS_DIR names a folder (run it on a real X server
// with two monitors to look at the program; offscreen it runs on two
// configured screens).
#include "ConsoleGame.h"

#include "board/RoomScoreboard.h"
#include "core/rules/PlayRules.h"
#include "platform/Prompts.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QScreen>
#include <QTemporaryFile>
#include <QTimer>

using pryxtest::ConsoleGame;

namespace {

using pryxtest::HostScreen;
using pryxtest::RoomScreen;
using pryxtest::Shots;

// Answers every question Yes; the scores box is shown for real (in room
// type when asked for) so that it can be looked at, then closed.
class ShowingPrompts final : public pryx::Prompts {
public:
    explicit ShowingPrompts(Shots &shots) : shots_(shots) {}
    pryx::PromptAnswer ask(const pryx::PromptRequest &request) override
    {
        shown.append(request);
        if (request.title != pryx::rules::kScoresTitle)
            return request.buttons == pryx::PromptButtons::YesNo ? pryx::PromptAnswer::Yes
                                                                 : pryx::defaultAnswerOf(request);
        std::unique_ptr<QDialog> box = pryx::MessageBoxPrompts::build(request);
        box->show();
        if (!QTest::qWaitForWindowExposed(box.get()))
            qWarning("scores box not exposed");
        boxFont = box->font();
        boxScreen = box->screen();
        shots_.take(QStringLiteral("scores-box"));
        box->close();
        return pryx::PromptAnswer::Ok;
    }
    QVector<pryx::PromptRequest> shown;
    QFont boxFont;
    QScreen *boxScreen = nullptr;

private:
    Shots &shots_;
};

bool CopySampleSet(const QString &name, const QString &to)
{
    QFile::remove(to);
    return QFile::copy(qEnvironmentVariable("PRYX_PROGRAM_DIR") + QLatin1Char('/') + name, to);
}

} // namespace

class TwoScreensTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void boardOnTheRoomsScreenConsoleOnTheHosts();
    void windowsStayWhereTheHostPutsThem();
    void aWholeGameFromTheConsole();
    void theRoomsScoreboardStandsOnTheProjector();
    void aResumedGameOpensBothWindows();
    void theScoresBoxReachesTheHost();
    void aBoxForTheHostAnswersForBoth();
};

void TwoScreensTest::initTestCase()
{
    if (QGuiApplication::screens().size() < 2)
        QSKIP("needs two screens");
}

void TwoScreensTest::boardOnTheRoomsScreenConsoleOnTheHosts()
{
    Shots shots;
    ConsoleGame g;
    QVERIFY(g.writeSetText(pryxtest::SmallSet()));
    QVERIFY(g.start(10));
    QVERIFY(g.console); // opened at once, without F2
    QVERIFY(QTest::qWaitForWindowExposed(g.console.data()));
    shots.take(QStringLiteral("ten-teams"));
    QCOMPARE(g.board->screen(), RoomScreen());
    QVERIFY(g.board->windowState().testFlag(Qt::WindowFullScreen));
    QCOMPARE(g.board->geometry(), RoomScreen()->geometry());
    QCOMPARE(g.console->screen(), HostScreen());
    QVERIFY(g.console->isVisible());
    QVERIFY(g.console->windowState().testFlag(Qt::WindowMaximized));
    QVERIFY(HostScreen()->geometry().contains(g.console->geometry().center()));

    // F11 makes the board a window on its screen, and full screen again.
    QVERIFY(g.board->ToggleFullScreen());
    QVERIFY(!g.board->windowState().testFlag(Qt::WindowFullScreen));
    QCOMPARE(g.board->screen(), RoomScreen());
    QVERIFY(g.board->ToggleFullScreen());
    QVERIFY(g.board->windowState().testFlag(Qt::WindowFullScreen));
}

void TwoScreensTest::windowsStayWhereTheHostPutsThem()
{
    ConsoleGame g({0.45, 0.2});
    QVERIFY(g.writeSetText(pryxtest::SmallSet()));
    QVERIFY(g.start(2));
    QVERIFY(g.console);

    // The host moves the console onto the room's screen, as a window.
    const QRect moved(RoomScreen()->geometry().topLeft() + QPoint(100, 80), QSize(1300, 700));
    g.console->setWindowState(Qt::WindowNoState);
    g.console->setGeometry(moved);
    QCoreApplication::processEvents();
    const QRect boardBefore = g.board->geometry();

    g.playClue(0);
    g.key(Qt::Key_1);
    g.key(Qt::Key_N, Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier); // the next round
    QCOMPARE(g.play().CurrentRound, int16_t(2));
    QCOMPARE(g.console->geometry(), moved);
    QCOMPARE(g.board->geometry(), boardBefore);

    // Closed and opened again with F2: back where the host left it.
    g.console->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!g.game->existingConsole());
    QVERIFY(g.openConsole());
    QCOMPARE(g.console->geometry(), moved);
}

void TwoScreensTest::aWholeGameFromTheConsole()
{
    Shots shots;
    ShowingPrompts prompts(shots);
    // Daily doubles of round 1: cells 8 and 27.
    ConsoleGame g({0.28, 0.91}, qEnvironmentVariable("PRYX_PROGRAM_DIR"), &prompts);
    QVERIFY(CopySampleSet(QStringLiteral("TriviaNight.TQ2"), g.setPath()));
    QVERIFY(g.startProgram(RoomScreen()->geometry().width()));
    QVERIFY(g.start(3));
    frmConsole *console = g.console;
    QVERIFY(console);
    QVERIFY(QTest::qWaitForWindowExposed(g.board.data()));
    QVERIFY(QTest::qWaitForWindowExposed(console));
    shots.take(QStringLiteral("round-1"));

    // A clue chosen on the console's miniature board: the host sees the reply.
    g.pressMini(0);
    QVERIFY(g.board->vseTV->isVisible());
    QCOMPARE(console->lblQuestion->text(), QStringLiteral("Reply: What is Paris?"));
    QVERIFY(!g.board->vseTV->caption().contains(QStringLiteral("Paris")));
    shots.take(QStringLiteral("answer"));
    g.clock.advanceSeconds(3);
    g.click(console->cmdTv);
    QVERIFY(g.board->vseTV->caption().contains(QStringLiteral("Paris")));
    shots.take(QStringLiteral("reply"));
    g.clock.advanceSeconds(3);
    g.click(console->cmdTv);
    QVERIFY(!g.board->vseTV->isVisible());
    g.key(Qt::Key_2);
    QCOMPARE(g.session().score(2), 100);
    shots.take(QStringLiteral("team-2-scored"));

    // A clue played on the board, and team 1 credited twice by mistake.
    g.playClue(7);
    g.key(Qt::Key_1);
    g.key(Qt::Key_1);
    QCOMPARE(g.scoreLabel(1), QStringLiteral("$ 400"));
    shots.take(QStringLiteral("wrong-score"));
    g.key(Qt::Key_Z, Qt::ControlModifier); // undo on the board
    QCOMPARE(g.session().score(1), 200);
    QCOMPARE(g.scoreLabel(1), QStringLiteral("$ 200"));
    QVERIFY(g.log().first().contains(QStringLiteral("undo of #3")));
    shots.take(QStringLiteral("undone"));

    // Team 3 credited for a wrong reply: its score typed in again.
    g.playClue(14);
    g.key(Qt::Key_3);
    QCOMPARE(g.session().score(3), 300);
    g.type(g.row(3).correction, QStringLiteral("-300"));
    QCOMPARE(g.session().score(3), -300);
    QCOMPARE(g.scoreLabel(3), QStringLiteral("$ -300"));
    QVERIFY(g.log().first().contains(QStringLiteral("typed correction")));
    shots.take(QStringLiteral("corrected"));

    // The room's scoreboard.
    console->chkRoomView->setChecked(true);
    QCoreApplication::processEvents();
    QVERIFY(g.board->RoomView());
    QVERIFY(g.board->RoomScoreboardWidget()->isVisible());
    shots.take(QStringLiteral("room-scoreboard"));

    // A daily double with a typed wager: refused above the cap, then taken.
    g.pressMini(8);
    QCOMPARE(g.board->Tv().step, pryx::TvStep::DailyDoublePicture);
    QVERIFY(console->lblClue->text().contains(QStringLiteral("DAILY DOUBLE")));
    g.type(g.row(2).wager, QStringLiteral("2000"));
    QCOMPARE(console->lblMessage->text(), QStringLiteral("Team 2 may wager at most $500."));
    QCOMPARE(g.session().wager(2), -1);
    g.type(g.row(2).wager, QStringLiteral("500"));
    QCOMPARE(g.session().wager(2), 500);
    shots.take(QStringLiteral("daily-double-wager"));
    g.clock.advanceSeconds(3);
    g.click(console->cmdTv);
    g.clock.advanceSeconds(3);
    g.click(console->cmdTv);
    g.click(g.row(2).right);
    QCOMPARE(g.session().score(2), 600);
    shots.take(QStringLiteral("daily-double-scored"));
    g.clock.advanceSeconds(3);
    g.click(console->cmdTv);

    // Round 2 from the console's command.
    g.click(console->cmdEndRound);
    QCOMPARE(g.play().CurrentRound, int16_t(2));
    shots.take(QStringLiteral("round-2"));
    g.pressMini(3);
    g.clock.advanceSeconds(3);
    g.click(console->cmdTv);
    shots.take(QStringLiteral("round-2-reply"));
    g.clock.advanceSeconds(3);
    g.click(console->cmdTv);
    g.click(g.row(1).plus);
    QCOMPARE(g.session().score(1), 400);

    // The final: category, typed wagers, the music ended early, the reply.
    g.click(console->cmdEndRound);
    QCOMPARE(g.play().CurrentRound, int16_t(3));
    shots.take(QStringLiteral("final-picture"));
    g.clock.advanceSeconds(3);
    g.click(console->cmdTv);
    QCOMPARE(g.board->Tv().step, pryx::TvStep::FinalCategory);
    g.type(g.row(1).wager, QStringLiteral("400"));
    g.type(g.row(2).wager, QStringLiteral("600"));
    g.type(g.row(3).wager, QStringLiteral("0"));
    QCOMPARE(g.session().wager(1), 400);
    QCOMPARE(g.session().wager(3), 0);
    shots.take(QStringLiteral("final-wagers"));

    g.sound.finishAfterReads(-1); // the music plays until it is ended
    int reads = 0;
    bool ended = false;
    g.sound.onStatusRead([&](int32_t) {
        if (++reads != 5 || ended)
            return;
        ended = true;
        g.clock.advanceSeconds(9);
        console->UpdateCountdown();
        QCOMPARE(console->lblCountdown->text(), QStringLiteral("Thinking music: 23 s"));
        shots.take(QStringLiteral("final-thinking"));
        QTest::mouseClick(console->cmdEndMusic, Qt::LeftButton);
    });
    g.clock.advanceSeconds(3);
    g.click(console->cmdTv);
    QVERIFY(ended);
    g.sound.onStatusRead(nullptr);
    g.sound.finishAfterReads(0);
    QCOMPARE(g.board->Tv().step, pryx::TvStep::Answer);
    QCOMPARE(g.session().musicDeadline(), 0);
    shots.take(QStringLiteral("final-answer"));
    g.clock.advanceSeconds(3);
    g.click(console->cmdTv);
    g.click(g.row(1).right);
    g.click(g.row(2).wrong);
    g.click(g.row(3).right);
    QCOMPARE(g.session().score(1), 800);
    QCOMPARE(g.session().score(2), 0);
    QCOMPARE(g.session().score(3), -300);
    shots.take(QStringLiteral("final-scored"));
    g.clock.advanceSeconds(3);
    g.click(console->cmdTv);

    // A press on the empty board ends the game: the scores box in room type.
    g.pressMini(0);
    QCOMPARE(prompts.shown.last().title, pryx::rules::kScoresTitle);
    const int roomHeight = RoomScreen()->geometry().height();
    QVERIFY(prompts.shown.last().textPixelSize * 25 >= roomHeight);
    QCOMPARE(prompts.boxFont.pixelSize(), prompts.shown.last().textPixelSize);
    QCOMPARE(prompts.boxScreen, RoomScreen());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!g.game->existingBoard());
    QVERIFY(!g.game->existingConsole());
}

// Offscreen, the two screens of a laptop beside a projector.
// With a screen of its own (a projector) the board shows the room's
// scoreboard unless the host has chosen otherwise; the host's choice stays
// for the next games of the run and the next starts.
void TwoScreensTest::theRoomsScoreboardStandsOnTheProjector()
{
    ConsoleGame g;
    QVERIFY(g.writeSetText(pryxtest::SmallSet()));
    QVERIFY(g.start(3));
    QVERIFY(g.session().roomView());
    QVERIFY(g.board->RoomScoreboardWidget() && g.board->RoomScoreboardWidget()->isVisible());
    QVERIFY(g.console->chkRoomView->isChecked());
    g.click(g.console->chkRoomView);
    QVERIFY(!g.session().roomView());
    QVERIFY(!g.board->RoomScoreboardWidget()->isVisible());
    g.board->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(g.start(3));
    QVERIFY(!g.session().roomView()); // the host turned it off: it stays off
}

// A resumed game opens its windows as a started game does: the console on
// the host's screen at once.
void TwoScreensTest::aResumedGameOpensBothWindows()
{
    ConsoleGame g;
    QVERIFY(g.writeSetText(pryxtest::SmallSet()));
    QVERIFY(g.start(2));
    g.playClue(0);
    const pryx::SessionSnapshot saved = g.session().snapshot();
    g.board->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!g.game->existingConsole());

    emit g.game->Select().resumeRequested(saved, pryx::GameHistory{});
    QVERIFY(g.game->existingBoard() && g.game->existingBoard()->isVisible());
    frmConsole *console = g.game->existingConsole();
    QVERIFY(console && console->isVisible());
    Shots shots(QStringLiteral("resumed-"));
    shots.take(QStringLiteral("both-windows"));
    QCOMPARE(console->screen(), HostScreen());
    QCOMPARE(g.game->existingBoard()->screen(), RoomScreen());
}

// The scores box shows on the projector for the room, and on the host's
// screen too, where the host can close it.
void TwoScreensTest::theScoresBoxReachesTheHost()
{
    Shots shots;
    ShowingPrompts prompts(shots);
    ConsoleGame g({0.45, 0.2}, QString(), &prompts);
    QVERIFY(g.writeSetText(pryxtest::SmallSet()));
    QVERIFY(g.start(2));
    for (int round = 0; round < 3 && g.board; ++round)
        g.key(Qt::Key_N, Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    g.nextOnTV();
    g.nextOnTV();
    g.nextOnTV();
    g.nextOnTV();
    g.press(0); // after the final: the end
    QTRY_VERIFY(!prompts.shown.isEmpty() && prompts.shown.last().title == pryx::rules::kScoresTitle);
    QCOMPARE(prompts.shown.last().alsoFor, static_cast<QWidget *>(g.console.data()));
}

// The box on the room's screen has a copy on the host's window: the copy's
// button answers the box, which blocks only its own window meanwhile.
void TwoScreensTest::aBoxForTheHostAnswersForBoth()
{
    QWidget room, host;
    room.setScreen(RoomScreen());
    room.setGeometry(RoomScreen()->geometry().adjusted(50, 50, -50, -50));
    host.setGeometry(HostScreen()->geometry().adjusted(50, 50, -50, -50));
    room.show();
    host.show();
    pryx::PromptRequest request;
    request.title = pryx::rules::kScoresTitle;
    request.text = QStringLiteral("Team 2: $ 1,200  WINNER\r\nTeam 1: $ 300");
    request.parent = &room;
    request.alsoFor = &host;
    bool copyOnTheHostsScreen = false, hostFree = false;
    QTimer::singleShot(0, [&] {
        for (QWidget *top : QApplication::topLevelWidgets()) {
            auto *box = qobject_cast<QDialog *>(top);
            if (!box || !box->isVisible() || box->parentWidget() != &host)
                continue;
            copyOnTheHostsScreen = box->screen() == HostScreen();
            Shots shots(QStringLiteral("hostbox-"));
            shots.take(QStringLiteral("scores-box-on-both-screens"));
            hostFree = !QApplication::activeModalWidget() ||
                       QApplication::activeModalWidget()->windowModality() != Qt::ApplicationModal;
            if (auto *button = box->findChild<QAbstractButton *>())
                button->click();
        }
    });
    QCOMPARE(pryx::MessageBoxPrompts().ask(request), pryx::PromptAnswer::Ok);
    QVERIFY(copyOnTheHostsScreen);
    QVERIFY(hostFree);
}

int main(int argc, char **argv)
{
    QTemporaryFile screens(QDir::tempPath() + QStringLiteral("/pryx-screens-XXXXXX.json"));
    if (qEnvironmentVariable("QT_QPA_PLATFORM") == QLatin1String("offscreen") && screens.open()) {
        screens.write(R"({"screens": [
            {"name": "Laptop", "x": 0, "y": 0, "width": 1366, "height": 768},
            {"name": "Projector", "x": 1366, "y": 0, "width": 1920, "height": 1080}]})");
        screens.flush();
        qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + screens.fileName().toUtf8());
    }
    QApplication app(argc, argv);
    TwoScreensTest test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_twoscreens.moc"
