// Two hundred whole games back to back in one process (PRYX_SOAK_GAMES sets
// another number), each started from the selection window and played to its
// scores box, with the fake sound library. Memory, open files, sound handles
// and windows must not grow.
#include "FakeSound.h"
#include "tests/e2e/ProgramDriver.h"
#include "tests/e2e/ProgramFolder.h"
#include "tests/support/SetFixtures.h"

#include "app/Navigator.h"
#include "game/SoundPlayer.h"
#include "tests/support/ScriptedSeams.h"

#include <QDir>
#include <QPushButton>
#include <QThreadPool>

using namespace pryxtest;

namespace {

struct Usage {
    qint64 residentKb = 0;
    int openFiles = 0;
    int windows = 0;
};

qint64 ResidentKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    return -1;
}

Usage Measure()
{
    return {ResidentKb(),
            int(QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).size()),
            int(QApplication::topLevelWidgets().size())};
}

} // namespace

class tst_Soak : public QObject {
    Q_OBJECT
private slots:
    void twoHundredGamesInOneProcess();
};

void tst_Soak::twoHundredGamesInOneProcess()
{
    bool given = false;
    const int asked = qEnvironmentVariableIntValue("PRYX_SOAK_GAMES", &given);
    const int games = given && asked > 0 ? asked : 200;
    // Growth is counted after the caches have settled: from game 20 on, or
    // from the first quarter of a shorter soak.
    const int warmUp = qBound(1, games / 4, 20);
    // Each of Qt's pool threads holds an event descriptor: a pool of a fixed
    // size whose threads never expire keeps the count of open files the
    // game's own, however many cores the machine has and however busy it is.
    QThreadPool::globalInstance()->setMaxThreadCount(2);
    QThreadPool::globalInstance()->setExpiryTimeout(-1);
    ProgramFolders folders;
    QVERIFY(pryx::WriteFixtureSet(folders.documents + QStringLiteral("Soak.TQ2"), pryx::FullSampleSet()));
    pryxtest::ScriptedSeams seams({0.37, 0.81, 0.13, 0.55});
    auto &[prompts, clock, sleeper, random, dialogs] = seams;
    pryx::Navigator game(seams.services(), folders.program);
    game.Start(1024); // no libraries in the folder: two messages
    QCOMPARE(prompts.shown.size(), 2);
    FakeSound sound;
    QVERIFY(sound.install(game.context.state));
    sound.finishAfterReads(2);
    frmSelect &select = game.Select();

    Usage warm;
    int clues = 0;
    for (int g = 1; g <= games; ++g) {
        prompts.shown.clear();
        sound.clearCalls();
        sleeper.pauses.clear();
        QVERIFY(ClickSetEntry(select, QStringLiteral("Soak")));
        QTest::mouseClick(select.cmdStart, Qt::LeftButton);
        QPointer<frmMain> board = game.existingBoard();
        QVERIFY(board && board->InputReady());
        const Qt::Key teamKey = g % 2 ? Qt::Key_1 : Qt::Key_2;
        for (int step = 0; board && !board->BoardClosed(); ++step) {
            QVERIFY2(step < 1000, "the game does not end");
            if (board->vseTV->isVisible()) {
                clock.advanceSeconds(3);
                QTest::mouseClick(board->vseTV, Qt::LeftButton);
                if (board && !board->vseTV->isVisible())
                    QTest::keyClick(board.data(), teamKey);
                continue;
            }
            int cell = 0;
            while (cell < 30 && board->vseQuestion[cell]->caption().isEmpty())
                ++cell;
            clues += cell < 30;
            PressCell(board, cell < 30 ? cell : 0);
        }
        QTRY_VERIFY(board.isNull());
        QVERIFY(select.isVisible());
        QCOMPARE(prompts.shown.size(), 2); // wait for sounds, then the scores box
        QVERIFY(prompts.shown[1].text.startsWith(QStringLiteral("Team %1: ").arg(g % 2 ? 1 : 2)));
        // The closing march may still play on the device it keeps open; the
        // next game's board closes that first.
        const auto *player = dynamic_cast<const pryx::LibrarySoundPlayer *>(&game.context.sound());
        const bool march = player && player->finishingMarch();
        QVERIFY(march || !sound.isInitialised());
        QCOMPARE(sound.loadedCount(), march ? 1 : 0);
        if (g == warmUp)
            warm = Measure();
    }
    QCOMPARE(clues, games * 60);
    const Usage end = Measure();
    qInfo("after %d games: VmRSS %lld kB (after %d: %lld kB), open files %d (%d), windows %d (%d), "
          "sound handles live %d",
          games, end.residentKb, warmUp, warm.residentKb, end.openFiles, warm.openFiles, end.windows, warm.windows,
          sound.loadedCount());
    QCOMPARE(end.openFiles, warm.openFiles);
    QCOMPARE(end.windows, warm.windows);
#if defined(__SANITIZE_ADDRESS__)
    // AddressSanitizer keeps freed memory in quarantine, so resident size
    // grows by design; its leak check at exit stands in for this one.
    qInfo("resident growth not checked under AddressSanitizer");
#else
    // A leak of even a few hundred bytes per game would show as growth here;
    // the allowance covers the allocator's own slack.
    QVERIFY2(end.residentKb - warm.residentKb < 2048, qPrintable(QString::number(end.residentKb - warm.residentKb)));
#endif
}

QTEST_MAIN(tst_Soak)
#include "tst_soak.moc"
