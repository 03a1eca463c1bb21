// Phone buzzers from the host console, offscreen: its switch starts and stops
// the server (on 127.0.0.1, any free port), its join panel shows the PIN and
// the code, a phone's buzz marks the team, and the console's "+" and "-" on
// the team that buzzed judge it as the team key and Shift with it do.
#include "ConsoleGame.h"

#include "board/BuzzerJoinPanel.h"
#include "buzzers/BuzzerServer.h"
#include "console/JoinCode.h"
#include "core/session/TeamColours.h"
#include "tests/buzzers/BuzzerRoom.h"
#include "tests/support/ScriptedRandom.h"

#include <QAccessible>
#include <QStackedWidget>
#include <QTcpServer>

using pryxtest::Await;
using pryxtest::ConsoleGame;
using pryxtest::Phone;
using pryxtest::RawHttp;
using pryxtest::Shots;

namespace {

// A game of three teams with the console open; buzzers off until the
// host turns them on. Cell 6 is Alpha $200, an ordinary clue.
struct BuzzerConsole {
    ConsoleGame g{{0.45, 0.2}};
    pryx::ScriptedRandom pins{{0.42715, 0.9001}}; // PINs 4271, then 9001
    pryx::buzzers::BuzzerSettings settings;
    frmConsole *console = nullptr;

    explicit BuzzerConsole(int teams = 3, quint16 port = 0)
    {
        settings.addresses = {QHostAddress(QHostAddress::LocalHost)};
        settings.port = port;
        g.game->SetBuzzerSettings(settings, &pins);
        if (!g.writeSetText(pryxtest::SmallSet()) || !g.start(teams))
            return;
        console = g.openConsole();
    }
    pryx::buzzers::BuzzerServer *server() const { return g.game->buzzers(); }
    void turn() { g.click(console->cmdBuzzers); }
    QUrl socketUrl() const { return QUrl(QStringLiteral("ws://127.0.0.1:%1/ws").arg(server()->port())); }

    // A phone in the game: PIN, team and nickname.
    bool join(Phone &phone, int team, const QString &nickname = QString())
    {
        if (!server() || !phone.open(socketUrl()))
            return false;
        phone.send({{QStringLiteral("type"), QStringLiteral("pin")}, {QStringLiteral("pin"), server()->pin()}});
        if (!phone.waitFor(QStringLiteral("teams")))
            return false;
        phone.send({{QStringLiteral("type"), QStringLiteral("join")},
                    {QStringLiteral("team"), team},
                    {QStringLiteral("nickname"), nickname}});
        return phone.waitFor(QStringLiteral("joined"));
    }
    bool buzz(Phone &phone, int team)
    {
        phone.buzz();
        return Await([&] { return g.session().buzz().winner == team; });
    }
};

} // namespace

class ConsoleBuzzersTest : public QObject {
    Q_OBJECT
private slots:
    void theSwitchStartsAndStopsTheServer();
    void aTakenPortIsSaidAndTheGameGoesOn();
    void theJoinPanelShowsThePinAndTheCode();
    void aBuzzMarksTheTeam();
    void judgingFromTheConsoleIsTheTeamKey_data();
    void judgingFromTheConsoleIsTheTeamKey();
    void theSwitchHasANameAndTheKeyboard();
    void tenTeamsLeaveRoomForTheCode();
    void onFromTheCommandLineTheConsoleShowsIt();
};

void ConsoleBuzzersTest::theSwitchStartsAndStopsTheServer()
{
    BuzzerConsole room;
    QVERIFY(room.console);
    frmConsole &console = *room.console;
    // Off by default: no server, nothing of buzzers shows.
    QVERIFY(!room.server());
    QVERIFY(!console.cmdBuzzers->isChecked());
    QCOMPARE(console.cmdBuzzers->text(), QStringLiteral("Phone &buzzers: off"));
    QVERIFY(!console.fraJoin->isVisible());
    QVERIFY(!console.lblBuzz->isVisible());
    QVERIFY(!room.g.board->pnlBuzzerJoin->isVisible());
    QVERIFY(!room.g.session().buzz().enabled);

    room.turn();
    QVERIFY(room.server());
    QVERIFY(room.server()->isRunning());
    const quint16 port = room.server()->port();
    QVERIFY(port > 0);
    QVERIFY(console.cmdBuzzers->isChecked());
    QCOMPARE(console.cmdBuzzers->text(), QStringLiteral("Phone &buzzers: on"));
    QVERIFY(room.g.session().buzz().enabled);
    QVERIFY(console.fraJoin->isVisible());
    QCOMPARE(console.lblJoinPin->text(), QStringLiteral("PIN 4271"));
    QCOMPARE(console.lblJoinAddress->text(), QStringLiteral("http://127.0.0.1:%1/").arg(port));
    // The room's board shows the same code while no clue is on its TV.
    QVERIFY(room.g.board->pnlBuzzerJoin->isVisible());
    QCOMPARE(room.g.board->pnlBuzzerJoin->pin(), QStringLiteral("4271"));
    QCOMPARE(RawHttp(port, "GET / HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n").status, 200);

    // Phones are counted per team on the panel.
    Phone ada, bob;
    QVERIFY(room.join(ada, 2, QStringLiteral("Ada")));
    QVERIFY(room.join(bob, 2));
    QVERIFY(Await([&] { return console.lblJoinPhones->text().contains(QStringLiteral("Team 2: 2")); }));
    QCOMPARE(console.lblJoinPhones->text(),
             QStringLiteral("2 phones in \u00b7 Team 1: 0 \u00b7 Team 2: 2 \u00b7 Team 3: 0"));

    // Off: the server stops, every phone is dropped, nothing shows.
    room.turn();
    QVERIFY(!room.server());
    QVERIFY(ada.waitClosed());
    QVERIFY(bob.waitClosed());
    QVERIFY(!console.cmdBuzzers->isChecked());
    QVERIFY(!console.fraJoin->isVisible());
    QVERIFY(!console.lblBuzz->isVisible());
    QVERIFY(!room.g.board->pnlBuzzerJoin->isVisible());
    QVERIFY(!room.g.session().buzz().enabled);
    QCOMPARE(RawHttp(port, "GET / HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n", 500).status, 0);

    // On again: a new PIN, and the phones join afresh.
    room.turn();
    QVERIFY(room.server() && room.server()->isRunning());
    QCOMPARE(console.lblJoinPin->text(), QStringLiteral("PIN 9001"));
    QCOMPARE(room.g.board->pnlBuzzerJoin->pin(), QStringLiteral("9001"));
    QVERIFY(console.lblJoinPhones->text().startsWith(QStringLiteral("0 phones in")));
    Phone late;
    QVERIFY(room.join(late, 3));
    QVERIFY(Await([&] { return console.lblJoinPhones->text().endsWith(QStringLiteral("Team 3: 1")); }));
}

void ConsoleBuzzersTest::aTakenPortIsSaidAndTheGameGoesOn()
{
    QTcpServer taken;
    QVERIFY(taken.listen(QHostAddress::LocalHost, 0));
    BuzzerConsole room(3, taken.serverPort());
    QVERIFY(room.console);
    frmConsole &console = *room.console;
    const int boxes = room.g.prompts.shown.size();
    room.turn();
    QVERIFY(!room.server());
    QVERIFY(!console.cmdBuzzers->isChecked());
    QVERIFY(!console.fraJoin->isVisible());
    QVERIFY(!room.g.session().buzz().enabled);
    QVERIFY2(console.lblMessage->text().startsWith(QStringLiteral("The phone buzzers could not start: 127.0.0.1: ")),
             qPrintable(console.lblMessage->text()));
    QVERIFY(console.lblMessage->text().endsWith(QStringLiteral("The game goes on without them.")));
    QCOMPARE(room.g.prompts.shown.size(), boxes); // said in the console, no box in the way
    // The game goes on.
    room.g.playClue(6);
    room.g.click(room.g.row(1).plus);
    QCOMPARE(room.g.session().score(1), 200);

    // Once the port is free the switch works, and the message goes.
    taken.close();
    room.turn();
    QVERIFY(room.server() && room.server()->isRunning());
    QCOMPARE(room.server()->port(), room.settings.port);
    QVERIFY(console.lblMessage->text().isEmpty());
}

void ConsoleBuzzersTest::theJoinPanelShowsThePinAndTheCode()
{
    BuzzerConsole room;
    QVERIFY(room.console);
    frmConsole &console = *room.console;
    room.turn();
    QVERIFY(room.server());
    const QImage code = room.server()->qrImage();
    QVERIFY(!code.isNull());
    QCoreApplication::processEvents();

    // The code as the server made it, drawn by whole pixels per module,
    // at least four, and nothing blurred: each module one flat square.
    const auto drawnExactly = [&](pryx::JoinCode &view) {
        const QImage shot = view.grab().toImage().convertToFormat(QImage::Format_Grayscale8);
        const QRect drawn = view.codeRect();
        if (view.code() != code || drawn.width() % code.width() != 0 || drawn.width() < 4 * code.width())
            return false;
        const QImage expected = code.scaled(drawn.size(), Qt::IgnoreAspectRatio, Qt::FastTransformation);
        return shot.copy(drawn) == expected.convertToFormat(QImage::Format_Grayscale8);
    };
    QVERIFY(console.picJoinCode->isVisible());
    QVERIFY(drawnExactly(*console.picJoinCode));
    QVERIFY(console.fraJoin->accessibleName().contains(QStringLiteral("PIN 4271")));

    // "Large code" fills the console with it; a clue brings the console back.
    room.g.click(console.cmdLargeCode);
    QCOMPARE(console.stkBody->currentIndex(), 1);
    QCoreApplication::processEvents();
    QVERIFY(console.picLargeCode->isVisible());
    Shots(QStringLiteral("buzzers-")).take(QStringLiteral("large-code"));
    QVERIFY(drawnExactly(*console.picLargeCode));
    QVERIFY(console.picLargeCode->modulePixels() > console.picJoinCode->modulePixels());
    QCOMPARE(console.lblLargePin->text(), QStringLiteral("PIN 4271"));
    room.g.click(console.cmdSmallCode);
    QCOMPARE(console.stkBody->currentIndex(), 0);
    room.g.click(console.cmdLargeCode);
    room.g.press(6);
    QCOMPARE(console.stkBody->currentIndex(), 0);
    QVERIFY(console.lblAnswer->isVisible());
    // Buzzers off takes the large code away too.
    room.g.nextOnTV();
    room.g.nextOnTV();
    room.g.click(console.cmdLargeCode);
    room.turn();
    QCOMPARE(console.stkBody->currentIndex(), 0);
}

void ConsoleBuzzersTest::aBuzzMarksTheTeam()
{
    BuzzerConsole room;
    QVERIFY(room.console);
    frmConsole &console = *room.console;
    room.turn();
    Phone ada, cy;
    QVERIFY(room.join(ada, 2, QStringLiteral("<b>Ada</b>")));
    QVERIFY(room.join(cy, 3));
    QVERIFY(console.lblBuzz->isVisible());
    QCOMPARE(console.lblBuzz->text(), QStringLiteral("Buzzers open when the answer is on the TV."));
    Shots shots(QStringLiteral("buzzers-"));
    shots.take(QStringLiteral("join-panel"));

    room.g.press(6);
    QVERIFY(room.g.session().buzz().open);
    QCOMPARE(console.lblBuzz->text(), QStringLiteral("Buzzers open: the first phone to buzz wins."));
    for (int team = 1; team <= 3; ++team)
        QVERIFY(!room.g.row(team).plus->isEnabled()); // nobody to judge yet, as the keys

    shots.take(QStringLiteral("buzzers-open"));
    QVERIFY(room.buzz(ada, 2));
    shots.take(QStringLiteral("team-buzzed"));
    // The team's row in its colour and in words; the others stay as they were.
    QCOMPARE(room.g.row(2).name->text(), QStringLiteral("\u25b6 Team 2"));
    QVERIFY(room.g.row(2).name->styleSheet().contains(pryx::TeamColour(2)));
    QVERIFY(room.g.row(2).score->styleSheet().contains(pryx::TeamColour(2)));
    QCOMPARE(room.g.row(2).name->accessibleName(), QStringLiteral("Team 2, buzzed first"));
    QVERIFY(!room.g.row(1).name->styleSheet().contains(QStringLiteral("background")));
    QCOMPARE(room.g.row(3).name->text(), QStringLiteral("Team 3"));
    QCOMPARE(console.lblBuzz->textFormat(), Qt::PlainText);
    QCOMPARE(console.lblBuzz->text(), QStringLiteral("Team 2 buzzed first: <b>Ada</b> \u2014 \u201c+\u201d if right, "
                                                     "\u201c\u2212\u201d if wrong (the others may buzz again)."));
    QVERIFY(console.lblBuzz->styleSheet().contains(pryx::TeamColour(2)));
    // Only the team that buzzed can be judged while its answer is on the TV.
    QVERIFY(room.g.row(2).plus->isEnabled());
    QVERIFY(room.g.row(2).minus->isEnabled());
    QVERIFY(!room.g.row(1).plus->isEnabled());
    QVERIFY(!room.g.row(3).minus->isEnabled());
    // Every phone is told who buzzed.
    QVERIFY(cy.waitForPhase(QStringLiteral("buzzed")));
    QCOMPARE(cy.last(QStringLiteral("state")).value(QLatin1String("winner")).toObject().value("team").toInt(), 2);

    // The reply on the TV: judged no more, the mark stays for the clue.
    room.g.nextOnTV();
    QVERIFY(!room.g.row(2).plus->isEnabled());
    QCOMPARE(console.lblBuzz->text(), QStringLiteral("Team 2 buzzed first: <b>Ada</b>"));
    room.g.nextOnTV();
    QCOMPARE(room.g.row(2).name->text(), QStringLiteral("Team 2"));
    QVERIFY(!room.g.row(2).name->styleSheet().contains(QStringLiteral("background")));
}

void ConsoleBuzzersTest::judgingFromTheConsoleIsTheTeamKey_data()
{
    QTest::addColumn<bool>("fromConsole");
    QTest::addColumn<int>("sign");
    QTest::addColumn<int>("score");
    QTest::addColumn<bool>("reopened");
    QTest::newRow("console \u2212") << true << -1 << -200 << true;
    QTest::newRow("Shift+team key") << false << -1 << -200 << true;
    QTest::newRow("console +") << true << +1 << 200 << false;
    QTest::newRow("team key") << false << +1 << 200 << false;
}

void ConsoleBuzzersTest::judgingFromTheConsoleIsTheTeamKey()
{
    QFETCH(bool, fromConsole);
    QFETCH(int, sign);
    QFETCH(int, score);
    QFETCH(bool, reopened);
    BuzzerConsole room;
    QVERIFY(room.console);
    frmConsole &console = *room.console;
    room.turn();
    Phone ada, cy;
    QVERIFY(room.join(ada, 2, QStringLiteral("Ada")));
    QVERIFY(room.join(cy, 3));
    room.g.press(6); // $200
    QVERIFY(room.buzz(ada, 2));
    const int buzzCues = room.g.sound.calls().filter(QStringLiteral("load 108")).size();

    if (fromConsole)
        room.g.click(sign < 0 ? room.g.row(2).minus : room.g.row(2).plus);
    else
        room.g.key(Qt::Key_2, sign < 0 ? Qt::ShiftModifier : Qt::NoModifier);
    QCOMPARE(room.g.session().score(2), score);
    QCOMPARE(room.g.scoreLabel(2), pryx::rules::ScoreText(score));
    QCOMPARE(room.g.session().scoreLog().size(), 1);
    QVERIFY(room.g.board->vseTV->isVisible()); // the answer stays on the TV
    const pryx::BuzzState &buzz = room.g.session().buzz();
    QCOMPARE(buzz.open, reopened);
    QCOMPARE(buzz.isLockedOut(2), reopened);
    QCOMPARE(buzz.winner, reopened ? 0 : 2);
    if (!reopened) {
        QCOMPARE(room.g.row(2).name->text(), QStringLiteral("\u25b6 Team 2"));
        return;
    }
    // Wrong: the console shows the team sitting out, and the others may buzz.
    if (fromConsole)
        Shots(QStringLiteral("buzzers-")).take(QStringLiteral("team-2-sits-out"));
    QCOMPARE(room.g.row(2).name->text(), QStringLiteral("Team 2 (out)"));
    QCOMPARE(room.g.row(2).name->accessibleName(), QStringLiteral("Team 2, sits out this clue"));
    QVERIFY(!room.g.row(2).minus->isEnabled());
    QCOMPARE(console.lblBuzz->text(),
             QStringLiteral("Buzzers open: the first phone to buzz wins. Sitting out this clue: Team 2."));
    ada.buzz(); // sits out: nothing
    QVERIFY(ada.waitFor(QStringLiteral("lockout")));
    QCOMPARE(room.g.session().buzz().winner, 0);
    QVERIFY(room.buzz(cy, 3));
    QCOMPARE(room.g.row(3).name->text(), QStringLiteral("\u25b6 Team 3"));
    QCOMPARE(room.g.row(2).name->text(), QStringLiteral("Team 2 (out)"));
    QCOMPARE(room.g.sound.calls().filter(QStringLiteral("load 108")).size(), buzzCues + 1); // the buzzer cue
    // Team 3 wrong too: every team that had phones is out; team 1 may still buzz.
    room.g.click(room.g.row(3).minus);
    QCOMPARE(room.g.session().score(3), -200);
    QVERIFY(room.g.session().buzz().open);
    QVERIFY(console.lblBuzz->text().endsWith(QStringLiteral("Sitting out this clue: Team 2, Team 3.")));
}

void ConsoleBuzzersTest::theSwitchHasANameAndTheKeyboard()
{
    BuzzerConsole room;
    QVERIFY(room.console);
    frmConsole &console = *room.console;
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(console.cmdBuzzers);
    QVERIFY(accessible);
    QCOMPARE(accessible->text(QAccessible::Name), QStringLiteral("Phone buzzers"));
    QVERIFY(accessible->state().checkable);
    QVERIFY(console.cmdBuzzers->focusPolicy() & Qt::TabFocus);
    room.g.activate(&console);
    console.cmdBuzzers->setFocus();
    QTest::keyClick(console.cmdBuzzers, Qt::Key_Space);
    QCoreApplication::processEvents();
    QVERIFY(room.server() && room.server()->isRunning());
    QVERIFY(accessible->state().checked);
    // Every control of the join panel is named and reached by the keyboard.
    for (QAbstractButton *button :
         {static_cast<QAbstractButton *>(console.cmdLargeCode), static_cast<QAbstractButton *>(console.cmdSmallCode)}) {
        QVERIFY(!QAccessible::queryAccessibleInterface(button)->text(QAccessible::Name).isEmpty());
        QVERIFY(button->focusPolicy() & Qt::TabFocus);
    }
    QTest::keyClick(console.cmdBuzzers, Qt::Key_Space);
    QCoreApplication::processEvents();
    QVERIFY(!room.server());
    QVERIFY(!accessible->state().checked);
}

// With ten teams' rows beside it the code still reads, and a buzz moves no
// column of the rows.
void ConsoleBuzzersTest::tenTeamsLeaveRoomForTheCode()
{
    BuzzerConsole room(10);
    QVERIFY(room.console);
    frmConsole &console = *room.console;
    // A laptop's screen (the offscreen one is smaller).
    console.setWindowState(Qt::WindowNoState);
    console.setGeometry(0, 0, 1366, 740);
    room.turn();
    Phone phone;
    QVERIFY(room.join(phone, 10, QStringLiteral("Zed")));
    QCoreApplication::processEvents();
    Shots shots(QStringLiteral("buzzers-ten-teams-"));
    shots.take(QStringLiteral("join-panel"));
    QVERIFY(console.picJoinCode->modulePixels() >= 4);
    QVERIFY(console.rect().contains(console.fraJoin->geometry().translated(console.stkBody->pos())));
    room.g.press(6);
    QCoreApplication::processEvents(); // the layout of the clue's texts
    const QRect plus = room.g.row(10).plus->geometry();
    QVERIFY(room.buzz(phone, 10));
    QCoreApplication::processEvents();
    shots.take(QStringLiteral("team-10-buzzed"));
    QCOMPARE(room.g.row(10).plus->geometry(), plus);
    QVERIFY(room.g.row(10).plus->isEnabled());
    QVERIFY(room.g.row(10).plus->width() >= room.g.row(10).plus->fontMetrics().horizontalAdvance("+ $200"));
    // Team 10's key is "0", as on the board.
    room.g.click(room.g.row(10).minus);
    QCOMPARE(room.g.session().score(10), -200);
    QVERIFY(room.g.session().buzz().isLockedOut(10));
}

// --buzzers turns them on before any game: a console opened later shows them
// on, and its switch turns them off.
void ConsoleBuzzersTest::onFromTheCommandLineTheConsoleShowsIt()
{
    ConsoleGame g({0.45, 0.2});
    pryx::ScriptedRandom pins{{0.1234}};
    pryx::buzzers::BuzzerSettings settings;
    settings.addresses = {QHostAddress(QHostAddress::LocalHost)};
    settings.port = 0;
    g.game->SetBuzzerSettings(settings, &pins);
    QVERIFY(g.game->TurnBuzzersOn());
    QVERIFY(g.writeSetText(pryxtest::SmallSet()));
    QVERIFY(g.start(2));
    frmConsole *console = g.openConsole();
    QVERIFY(console);
    QVERIFY(console->cmdBuzzers->isChecked());
    QVERIFY(console->fraJoin->isVisible());
    QCOMPARE(console->lblJoinPin->text(), QStringLiteral("PIN 1234"));
    QCOMPARE(console->lblJoinPhones->text(), QStringLiteral("0 phones in \u00b7 Team 1: 0 \u00b7 Team 2: 0"));
    g.click(console->cmdBuzzers);
    QVERIFY(!g.game->buzzers());
    QVERIFY(!g.board->pnlBuzzerJoin->isVisible());
}

QTEST_MAIN(ConsoleBuzzersTest)
#include "tst_consolebuzzers.moc"
