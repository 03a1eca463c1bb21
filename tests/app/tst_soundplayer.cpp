// The sound player over the fake sound library: the closing march outlives
// the board that started it, and the next game still finds the device closed.
#include "FakeSound.h"
#include "game/GameState.h"
#include "game/SoundPlayer.h"
#include "game/Startup.h"
#include "tests/support/RecordingSleeper.h"

#include <QtTest>

using pryx::Cue;

class SoundPlayerTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void theClosingMarchPlaysToItsEnd();
    void aNewGameCutsTheMarchShort();
    void closingTheProgramCutsTheMarchShort();
    void otherCuesDieWithTheDevice_data();
    void otherCuesDieWithTheDevice();
    void aCueNobodyWaitsForIsAskedAboutAfterItsLength();

private:
    pryxtest::FakeSound sound;
    pryx::GameState state;
    pryx::RecordingSleeper sleeper;
    std::unique_ptr<pryx::LibrarySoundPlayer> player;
};

void SoundPlayerTest::init()
{
    state = pryx::GameState{};
    QVERIFY(sound.install(state));
    player = std::make_unique<pryx::LibrarySoundPlayer>(state, sleeper, 1);
    QCOMPARE(player->openDevice(1), 0);
    sound.finishAfterReads(-1); // every sound plays until finishNow()
}

void SoundPlayerTest::cleanup()
{
    // The player goes before the libraries are released, the reverse of the order in init.
    player.reset();
    pryx::ReleaseLibraries(state);
}

void SoundPlayerTest::theClosingMarchPlaysToItsEnd()
{
    player->play(Cue::Closing);
    sound.clearCalls();

    // While the closing march plays, closing the device only starts a delayed shutdown: the board
    // can go, but the device stays open until the sound ends.
    player->closeDevice();
    QVERIFY(!sound.calls().contains(QStringLiteral("shutdown")));
    QVERIFY(player->finishingMarch());
    QTest::qWait(20);
    QVERIFY(sound.isInitialised()); // still playing

    sound.finishNow();
    // The shutdown comes from a timer, so the check keeps handling events until it appears in the
    // log or the time limit passes.
    QTRY_VERIFY(sound.calls().contains(QStringLiteral("shutdown")));
    QVERIFY(!player->finishingMarch());
    QCOMPARE(state.CurrentSound, 0);
    // The shutdown alone disposes of the march. Searching the joined log finds an unload of any
    // handle.
    QVERIFY(!sound.calls().join(u' ').contains(QStringLiteral("unload")));
}

void SoundPlayerTest::aNewGameCutsTheMarchShort()
{
    player->play(Cue::Closing);
    player->closeDevice();
    sound.clearCalls();

    QCOMPARE(player->openDevice(1), 0);
    // The postponed shutdown is carried out at once, before the new init, so the new game never
    // opens a device that is already open.
    QCOMPARE(sound.calls(), QStringList({QStringLiteral("shutdown"), QStringLiteral("init")}));
    QVERIFY(!player->finishingMarch());
    QCOMPARE(state.CurrentSound, 0);
}

void SoundPlayerTest::closingTheProgramCutsTheMarchShort()
{
    player->play(Cue::Closing);
    player->closeDevice();
    pryx::ReleaseLibraries(state);
    // The release resets CurrentSound immediately, whereas finishingMarch() may stay true until
    // the player's timer next runs.
    QCOMPARE(state.CurrentSound, 0);
    QTRY_VERIFY(!player->finishingMarch()); // the timer finds no library and stops
}

void SoundPlayerTest::otherCuesDieWithTheDevice_data()
{
    QTest::addColumn<int>("cue");
    QTest::newRow("time's up") << int(Cue::TimesUp);
    QTest::newRow("board fill") << int(Cue::BoardFill);
    QTest::newRow("daily double") << int(Cue::DailyDouble);
}

void SoundPlayerTest::otherCuesDieWithTheDevice()
{
    QFETCH(int, cue);
    player->play(Cue(cue));
    sound.clearCalls();
    player->closeDevice();
    // Only the closing march is allowed to play on; for these cues the shutdown follows directly,
    // without a stop or an unload.
    QCOMPARE(sound.calls(), QStringList({QStringLiteral("shutdown")}));
    QVERIFY(!player->finishingMarch());
    QCOMPARE(state.CurrentSound, 0);
}

// So the library learns it has ended and can rest its output.
void SoundPlayerTest::aCueNobodyWaitsForIsAskedAboutAfterItsLength()
{
    player->play(Cue::TimesUp);
    // The first check is due 100 ms after the cue's nominal end, so one question is normally
    // enough.
    QCOMPARE(player->cueEndCheckMilliseconds(), pryx::CueLengthMilliseconds(Cue::TimesUp) + 100);
    sound.clearCalls();
    player->askWhetherTheCueEnded(); // still playing: asked again a little later
    QCOMPARE(sound.calls(), QStringList({QStringLiteral("status 1 -> 1")}));
    // The library answered that the sound still plays, so another check is set for 1 ms later. A
    // value of -1 means that no check is pending.
    QCOMPARE(player->cueEndCheckMilliseconds(), 1);

    sound.finishNow();
    sound.clearCalls();
    player->askWhetherTheCueEnded();
    QCOMPARE(sound.calls(), QStringList({QStringLiteral("status 1 -> 0")}));
    QCOMPARE(player->cueEndCheckMilliseconds(), -1);

    // play() sets up a check again, and playToEnd() has to leave none behind, since its own reads
    // already see the end of its cue.
    player->play(Cue::TimesUp);
    sound.finishAfterReads(1);
    player->playToEnd(Cue::RoundCleared); // reads the status itself
    QCOMPARE(player->cueEndCheckMilliseconds(), -1);
}

QTEST_MAIN(SoundPlayerTest)
#include "tst_soundplayer.moc"
