// The buzzer page in a real browser against the real program: the program
// runs here offscreen with buzzers on (loopback, any free port) and a game of
// two teams; Debian's chromium, driven by puppeteer-core from npm, joins
// from a phone-sized page and buzzes, step by step with the host's moves
// made here. Skipped, with the reason, without chromium, Node.js or the npm
// packages. Screenshots of every state go to the build folder.
#include "app/Program.h"
#include "board/BuzzerJoinPanel.h"
#include "board/frmMain.h"
#include "buzzers/BuzzerServer.h"
#include "tests/support/ScriptedSeams.h"
#include "tests/support/SetFixtures.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>
#include <unistd.h>

namespace {

// Runs the event loop on the calling thread until done() holds or timeoutMs has passed. The
// program, its server and the QProcess handlers below depend on this loop, so a plain sleep here
// would stop the very things being waited for. A condition that already holds returns true without
// handling an event.
bool Await(const std::function<bool()> &done, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > timeoutMs)
            return false;
        // Each turn handles events for up to 10 ms and then rests 2 ms, so that waiting does not
        // keep a processor core busy.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QTest::qSleep(2);
    }
    return true;
}

// PRYX_CHROMIUM, when set, decides alone: a path that cannot be executed gives an empty string and
// the PATH is not searched. Otherwise the first of the two names found on the PATH wins.
QString Chromium()
{
    const QString set = qEnvironmentVariable("PRYX_CHROMIUM");
    if (!set.isEmpty())
        return QFileInfo(set).isExecutable() ? set : QString();
    for (const char *name : {"chromium", "chromium-browser"}) {
        const QString found = QStandardPaths::findExecutable(QString::fromLatin1(name));
        if (!found.isEmpty())
            return found;
    }
    return {};
}

} // namespace

// initTestCase fills the fields before the browser test reads them. Qt Test runs it first, and a
// QSKIP or a failure in it keeps the browser test from running.
class BuzzerBrowserTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void aPhoneJoinsBuzzesAndReadsTheResult();

private:
    QString chromium_, node_, work_, shots_;
};

// Missing tools and a failed npm install skip the test, because they belong to the machine. Unset
// folders or unreadable source files fail it, because they belong to the build.
void BuzzerBrowserTest::initTestCase()
{
    chromium_ = Chromium();
    if (chromium_.isEmpty())
        QSKIP("chromium is not installed (Debian: apt-get install chromium; or set PRYX_CHROMIUM)");
    node_ = QStandardPaths::findExecutable(QStringLiteral("node"));
    const QString npm = QStandardPaths::findExecutable(QStringLiteral("npm"));
    if (node_.isEmpty() || npm.isEmpty())
        QSKIP("Node.js and npm are not installed (Debian: apt-get install nodejs npm)");

    // The committed package files, installed once into the build folder;
    // puppeteer-core only: no browser is downloaded.
    work_ = QString::fromLocal8Bit(qgetenv("PRYX_BROWSER_WORK"));
    const QString source = QString::fromLocal8Bit(qgetenv("PRYX_BROWSER_SOURCE"));
    QVERIFY2(!work_.isEmpty() && !source.isEmpty(), "PRYX_BROWSER_WORK and PRYX_BROWSER_SOURCE");
    QVERIFY(QDir().mkpath(work_));
    bool changed = false;
    // Copies a file only when its bytes differ, so an unchanged work folder needs no new install.
    for (const char *name : {"package.json", "package-lock.json", "buzz.test.mjs"}) {
        QFile from(source + QLatin1Char('/') + QLatin1String(name));
        QFile to(work_ + QLatin1Char('/') + QLatin1String(name));
        QVERIFY(from.open(QIODevice::ReadOnly));
        const QByteArray bytes = from.readAll();
        if (to.open(QIODevice::ReadOnly) && to.readAll() == bytes)
            continue;
        // An open QFile cannot be opened again, so the read handle goes before the write. When the
        // first open failed, as for a file not there yet, close does nothing.
        to.close();
        // Only the two package files call for an install. A changed buzz.test.mjs is copied and
        // run with the modules already there.
        changed = changed || QByteArray(name) != "buzz.test.mjs";
        QVERIFY(to.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QCOMPARE(to.write(bytes), bytes.size());
    }
    // The second condition catches a work folder whose package files are current but whose modules
    // are absent.
    if (changed || !QFile::exists(work_ + QStringLiteral("/node_modules/puppeteer-core/package.json"))) {
        QProcess install;
        install.setWorkingDirectory(work_);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("PUPPETEER_SKIP_DOWNLOAD"), QStringLiteral("1"));
        env.insert(QStringLiteral("PUPPETEER_SKIP_CHROME_DOWNLOAD"), QStringLiteral("1"));
        install.setProcessEnvironment(env);
        install.setProcessChannelMode(QProcess::MergedChannels);
        // npm ci installs exactly what the lock file lists, and --ignore-scripts keeps the
        // packages' own install scripts from running.
        install.start(npm, {QStringLiteral("ci"), QStringLiteral("--no-audit"), QStringLiteral("--no-fund"),
                            QStringLiteral("--ignore-scripts")});
        // waitForFinished is also false when npm could not start or is still busy after four
        // minutes. With the channels merged, the last 400 bytes hold the end of both outputs for
        // the skip message.
        if (!install.waitForFinished(240'000) || install.exitCode() != 0) {
            const QByteArray why = install.readAll().right(400);
            install.kill();
            QSKIP(qPrintable(QStringLiteral("npm could not install puppeteer-core (is the npm registry reachable?): ") +
                             QString::fromLocal8Bit(why)));
        }
    }
    shots_ = QString::fromLocal8Bit(qgetenv("PRYX_BROWSER_SHOTS"));
    QVERIFY(!shots_.isEmpty() && QDir().mkpath(shots_));
}

// The two processes move in lock step: the script prints "STEP name", this side checks the
// program's state and makes the host's next move, then sends GO. Checks made before GO therefore
// see the state that belongs to that step.
void BuzzerBrowserTest::aPhoneJoinsBuzzesAndReadsTheResult()
{
    // Declared before the program, so the folder is removed only after the program that uses it is
    // gone.
    QTemporaryDir folder;
    const QString set = folder.filePath(QStringLiteral("Game.TQ2"));
    QVERIFY(pryx::WriteFixtureSet(set, pryx::FullSampleSet()));
    pryxtest::ScriptedSeams seams({0.99, 0.95});
    pryx::Program program(seams.services(), folder.path());
    pryx::buzzers::BuzzerSettings settings;
    settings.addresses = {QHostAddress(QHostAddress::LocalHost)};
    // Port 0 lets the system choose, so the real port exists only after StartBuzzers. The script
    // gets its URL from server.address() for that reason.
    settings.port = 0;
    QVERIFY(program.StartBuzzers(settings));
    program.Start();
    pryx::Navigator &game = program.game();
    game.context.state.ChosenSetPath = set;
    frmMain &board = game.Board();
    board.resize(1280, 720);
    board.StartGame(2);
    pryx::buzzers::BuzzerServer &server = *program.buzzers();
    QVERIFY(!server.pin().isEmpty());

    QProcess node;
    node.setWorkingDirectory(work_);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("PRYX_URL"), server.address());
    env.insert(QStringLiteral("PRYX_PIN"), server.pin());
    env.insert(QStringLiteral("PRYX_SHOTS"), shots_);
    env.insert(QStringLiteral("PRYX_CHROMIUM"), chromium_);
    node.setProcessEnvironment(env);
    QByteArray out, err;
    QStringList steps;
    QObject::connect(&node, &QProcess::readyReadStandardError, [&] { err += node.readAllStandardError(); });
    // Output arrives in arbitrary pieces, so only complete lines are taken and the rest stays in
    // out. "STEP joi" followed by "ned\n" gives the one step "joined". Other lines go to the test
    // log.
    QObject::connect(&node, &QProcess::readyReadStandardOutput, [&] {
        out += node.readAllStandardOutput();
        qsizetype end;
        while ((end = out.indexOf('\n')) >= 0) {
            const QString line = QString::fromUtf8(out.left(end)).trimmed();
            out.remove(0, end + 1);
            if (line.startsWith(QLatin1String("STEP ")))
                steps << line.mid(5);
            else if (!line.isEmpty())
                qInfo("%s", qPrintable(line));
        }
    });
    node.start(node_, {QStringLiteral("buzz.test.mjs")});
    QVERIFY(node.waitForStarted(10'000));
    // Also stops waiting when the script has ended, so a crash fails at once and not after 60
    // seconds. The steps are looked up again afterwards, because the script may have printed the
    // name just before it ended.
    auto reached = [&](const QString &name) {
        return Await([&] { return steps.contains(name) || node.state() == QProcess::NotRunning; }, 60'000) &&
               steps.contains(name);
    };
    auto go = [&] { node.write("GO\n"); };
    auto fail = [&] { return QString::fromLocal8Bit(err).right(1500); };

    QVERIFY2(reached(QStringLiteral("joined")), qPrintable(fail()));
    const auto players = server.players();
    QCOMPARE(players.size(), 1);
    QCOMPARE(players[0].team, 2);
    // The nickname holds markup on purpose: the server keeps it character for character, and the
    // board's label below must carry the same characters.
    QCOMPARE(players[0].nickname, QStringLiteral("<b>Ada</b>"));
    const int player = players[0].id;
    // The panel may learn of the phone later than the server does, so its count gets up to three
    // seconds.
    QVERIFY(Await([&] { return board.pnlBuzzerJoin->phones() == 1; }, 3000));
    QVERIFY(board.grab().save(shots_ + QStringLiteral("/board-join-panel.png")));
    QTest::mousePress(board.vseQuestion[8], Qt::LeftButton); // $200 in round 1
    QTest::mouseRelease(board.vseQuestion[8], Qt::LeftButton);
    QVERIFY(game.context.session.buzz().open);
    go();

    QVERIFY2(reached(QStringLiteral("buzzed")), qPrintable(fail()));
    QCOMPARE(game.context.session.buzz().winner, 2);
    QVERIFY(board.lblBuzzer->isVisible());
    QCOMPARE(board.lblBuzzer->text(), QStringLiteral("Team 2 buzzed: <b>Ada</b>"));
    QVERIFY(board.grab().save(shots_ + QStringLiteral("/board-tv-strip.png")));
    QTest::keyClick(&board, Qt::Key_2, Qt::ShiftModifier); // wrong
    // Teams count from 1 but Scores from 0, so team 2 is Scores[1]. Its wrong reply to a $200 clue
    // takes it from 0 to -200, and the buzzers open again.
    QCOMPARE(game.context.session.play().Scores[1], -200);
    QVERIFY(game.context.session.buzz().open);
    go();

    QVERIFY2(reached(QStringLiteral("reconnected")), qPrintable(fail()));
    // Winner 0 means that nobody holds the buzz.
    QCOMPARE(game.context.session.buzz().winner, 0);
    // Back by its token: the same player, not a new one that typed the PIN again.
    QCOMPARE(server.players().size(), 1);
    QCOMPARE(server.players()[0].id, player);
    // Moves the scripted clock, so three seconds pass for the program without the test waiting.
    seams.clock.advanceSeconds(3);
    QTest::mouseClick(board.vseTV, Qt::LeftButton); // the reply
    QVERIFY(game.context.session.isReplyShown());
    go();

    // After the last GO the script ends by itself. A crash and a nonzero exit code both count as
    // failure, and the end of its error output is shown.
    QVERIFY(Await([&] { return node.state() == QProcess::NotRunning; }, 60'000));
    QVERIFY2(node.exitStatus() == QProcess::NormalExit && node.exitCode() == 0, qPrintable(fail()));
    board.close();
}

// The board is made of widgets, so this test needs the full application object and not just an
// event loop.
QTEST_MAIN(BuzzerBrowserTest)
#include "tst_buzzerbrowser.moc"
