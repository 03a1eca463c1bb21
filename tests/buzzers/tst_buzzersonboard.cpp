// Buzzers on a real board: the join panel beside the board, the strip with
// the team that buzzed and its cue, and the buzzed team's key on the TV. A
// host who never turns buzzers on sees the board as it always was.
#include "BoardPlay.h"
#include "BuzzerRoom.h"

#include "board/BuzzerJoinPanel.h"
#include "buzzers/BuzzerServer.h"

using namespace pryxtest;

class BuzzersOnBoardTest : public QObject {
    Q_OBJECT
private slots:
    void withoutBuzzersKeysOnTheTvDoNothing();
    void theJoinPanelShowsBesideTheBoard_data();
    void theJoinPanelShowsBesideTheBoard();
    void aBuzzShowsTheStripAndPlaysTheCue();
    void wrongReplyOnTheTvTakesAwayAndReopens();
    void rightReplyOnTheTvCredits();
    void dailyDoublesHaveNoBuzzing();
};

namespace {

struct BuzzedBoard {
    BoardPlay play;
    pryx::ScriptedRandom pins{{0.12345}};
    std::unique_ptr<pryx::buzzers::BuzzerServer> server;
    frmMain *board = nullptr;

    explicit BuzzedBoard(int teams = 3, QSize size = QSize(1024, 768))
    {
        pryx::buzzers::BuzzerSettings settings;
        settings.addresses = {QHostAddress(QHostAddress::LocalHost)};
        settings.port = 0;
        server = std::make_unique<pryx::buzzers::BuzzerServer>(play.game->context.session, pins, settings);
        if (!server->start() || !play.writeSet(pryx::FullSampleSet()))
            return;
        play.game->SetBuzzers(server.get());
        play.game->context.state.ChosenSetPath = play.setPath();
        board = &play.game->Board();
        play.board = board;
        board->resize(size);
        board->StartGame(teams);
    }
    pryx::GameSession &session() { return play.game->context.session; }
};

} // namespace

void BuzzersOnBoardTest::withoutBuzzersKeysOnTheTvDoNothing()
{
    BoardPlay play;
    QVERIFY(play.writeSet(pryx::FullSampleSet()));
    frmMain *board = play.start(3);
    QVERIFY(!board->pnlBuzzerJoin->isVisible());
    play.press(3);
    QVERIFY(play.tvShown());
    QVERIFY(!play.game->context.session.buzz().open);
    play.key(Qt::Key_2);
    play.key(Qt::Key_2, Qt::ShiftModifier);
    QCOMPARE(play.play().Scores[1], 0);
    QVERIFY(!board->lblBuzzer->isVisible());
}

void BuzzersOnBoardTest::theJoinPanelShowsBesideTheBoard_data()
{
    QTest::addColumn<QSize>("size");
    QTest::newRow("4:3, in the banner") << QSize(1024, 768);
    QTest::newRow("16:9, right of the board") << QSize(1920, 1080);
}

void BuzzersOnBoardTest::theJoinPanelShowsBesideTheBoard()
{
    QFETCH(QSize, size);
    BuzzedBoard game(3, size);
    QVERIFY(game.board);
    frmMain &board = *game.board;
    pryx::BuzzerJoinPanel &panel = *board.pnlBuzzerJoin;
    QVERIFY(panel.isVisible());
    QCOMPARE(panel.pin(), QStringLiteral("1234"));
    QCOMPARE(panel.address(), game.server->address());
    QVERIFY(board.rect().contains(panel.geometry()));
    // It covers none of the board's titles or cells.
    QVERIFY(!panel.geometry().intersects(board.vseCategories->geometry()));
    for (auto *row : board.vseQuestions)
        QVERIFY(!panel.geometry().intersects(row->geometry()));
    // The code is drawn large enough to scan, whole modules on whole pixels.
    const QImage shot = panel.grab().toImage();
    QVERIFY(panel.codeRect().width() >= 2 * game.server->qrImage().width());
    QCOMPARE(panel.codeRect().width() % game.server->qrImage().width(), 0);
    QVERIFY(!shot.isNull());
    // The TV covers it while a clue is shown, and comes down again after.
    game.play.press(2);
    QVERIFY(game.play.tvShown());
    QVERIFY(board.vseTV->geometry().contains(panel.geometry()));
    QVERIFY(board.children().indexOf(board.vseTV) > board.children().indexOf(&panel));
    // A phone joining is counted on the panel.
    Phone phone;
    QVERIFY(phone.open(QUrl(game.server->address().replace(QStringLiteral("http"), QStringLiteral("ws")) + "ws")));
    phone.send({{QStringLiteral("type"), QStringLiteral("pin")}, {QStringLiteral("pin"), QStringLiteral("1234")}});
    QVERIFY(phone.waitFor(QStringLiteral("teams")));
    phone.send({{QStringLiteral("type"), QStringLiteral("join")}, {QStringLiteral("team"), 1}});
    QVERIFY(Await([&] { return panel.phones() == 1; }));
}

void BuzzersOnBoardTest::aBuzzShowsTheStripAndPlaysTheCue()
{
    BuzzedBoard game;
    QVERIFY(game.board);
    frmMain &board = *game.board;
    game.play.press(8);
    QVERIFY(game.session().buzz().open);
    const int cuesBefore = game.play.cues().count(108);
    QVERIFY(game.session().buzz(2, QStringLiteral("<b>Ada</b>")));
    QVERIFY(board.lblBuzzer->isVisible());
    QCOMPARE(board.lblBuzzer->textFormat(), Qt::PlainText);
    QCOMPARE(board.lblBuzzer->text(), QStringLiteral("Team 2 buzzed: <b>Ada</b>"));
    QCOMPARE(game.play.cues().count(108), cuesBefore + 1);
    // Along the bottom, below the box the clue is fitted into.
    const QRect strip = board.lblBuzzer->geometry();
    QVERIFY(strip.top() >= qRound(0.875 * board.vseTV->height()));
    QVERIFY(strip.bottom() < board.vseTV->height());
    QCOMPARE(strip.width(), board.vseTV->width());
    // The reply and then the board: the strip goes with the clue.
    game.play.nextOnTV();
    QVERIFY(board.lblBuzzer->isVisible());
    game.play.nextOnTV();
    QVERIFY(!game.play.tvShown());
    QVERIFY(!board.lblBuzzer->isVisible());
}

void BuzzersOnBoardTest::wrongReplyOnTheTvTakesAwayAndReopens()
{
    BuzzedBoard game;
    QVERIFY(game.board);
    game.play.press(8); // $200 in round 1
    QVERIFY(game.session().buzz(2));
    game.play.key(Qt::Key_3, Qt::ShiftModifier); // not the team that buzzed: nothing
    game.play.key(Qt::Key_2, Qt::ControlModifier);
    QCOMPARE(game.play.play().Scores[2], 0);
    QCOMPARE(game.play.play().Scores[1], 0);
    game.play.key(Qt::Key_2, Qt::ShiftModifier);
    QCOMPARE(game.play.play().Scores[1], -200);
    QVERIFY(game.session().buzz().open);
    QVERIFY(game.session().buzz().isLockedOut(2));
    QVERIFY(!game.board->lblBuzzer->isVisible());
    QVERIFY(!game.session().buzz(2)); // team 2 sits the clue out
    QVERIFY(game.session().buzz(3));
    QVERIFY(game.play.tvShown()); // the answer stayed on the TV throughout
}

void BuzzersOnBoardTest::rightReplyOnTheTvCredits()
{
    BuzzedBoard game;
    QVERIFY(game.board);
    game.play.press(14); // $300
    QVERIFY(game.session().buzz(1));
    game.play.key(Qt::Key_1);
    QCOMPARE(game.play.play().Scores[0], 300);
    QVERIFY(!game.session().buzz().open);
    QCOMPARE(game.session().buzz().winner, 1);
    // Once the reply is shown the TV takes no keys, as always.
    game.play.nextOnTV();
    game.play.key(Qt::Key_1, Qt::ShiftModifier);
    QCOMPARE(game.play.play().Scores[0], 300);
    game.play.nextOnTV();
    game.play.key(Qt::Key_2); // the board again: keys score as always
    QCOMPARE(game.play.play().Scores[1], 300);
}

void BuzzersOnBoardTest::dailyDoublesHaveNoBuzzing()
{
    BuzzedBoard game;
    QVERIFY(game.board);
    game.play.press(29); // the daily double of the scripted draws
    QVERIFY(game.play.tvShown());
    QVERIFY(!game.session().buzz().open);
    game.play.nextOnTV(); // its answer
    QCOMPARE(game.session().tv().step, pryx::TvStep::Answer);
    QVERIFY(!game.session().buzz().open);
    QVERIFY(!game.session().buzz(1));
}

QTEST_MAIN(BuzzersOnBoardTest)
#include "tst_buzzersonboard.moc"
