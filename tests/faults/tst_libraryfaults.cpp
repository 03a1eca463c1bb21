// The libraries beside the program missing, unloadable or failing: the
// game gives its one message at start-up and plays on without them; a sound
// device that fails to open asks Retry/Cancel; sounds failing between cues
// or during a wait never stop the game; a picture that is not there is no
// picture.
#include "FaultGame.h"

#include "game/Startup.h"

using namespace pryxtest;

class tst_LibraryFaults : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    void librariesMissingOrBroken_data();
    void librariesMissingOrBroken();
    void soundDeviceFailsAtStart_data();
    void soundDeviceFailsAtStart();
    void soundFailsDuringTheGame_data();
    void soundFailsDuringTheGame();
    void picturesMissingFromTheLibrary();
};

// What lies in the program folder under a library's name.
static bool PlaceLibrary(const QString &kind, const QString &path, const QString &realOne)
{
    if (kind == QLatin1String("missing"))
        return true;
    if (kind == QLatin1String("garbage"))
        return FaultGame::writeBytes(path, QByteArray("\x7f"
                                                      "ELF but not really",
                                                      20)
                                               .repeated(100));
    if (kind == QLatin1String("fake")) // the same file as the test's, so its controls reach it
        return QFile::link(FakeSound::libraryPath(), path);
    return QFile::copy(realOne, path);
}

void tst_LibraryFaults::librariesMissingOrBroken_data()
{
    QTest::addColumn<QString>("sound");
    QTest::addColumn<QString>("pictures");
    QTest::newRow("sound missing") << "missing"
                                   << "real";
    QTest::newRow("sound not a library") << "garbage"
                                         << "real";
    QTest::newRow("pictures missing") << "fake"
                                      << "missing";
    QTest::newRow("pictures not a library") << "fake"
                                            << "garbage";
    QTest::newRow("both missing") << "missing"
                                  << "missing";
}

void tst_LibraryFaults::librariesMissingOrBroken()
{
    QFETCH(QString, sound);
    QFETCH(QString, pictures);
    FaultGame f;
    QVERIFY(f.writeSet());
    const QString soundPath = pryx::SoundLibraryPath(f.folders.program);
    const QString picturePath = pryx::PictureLibraryPath(f.folders.program);
    QVERIFY(PlaceLibrary(sound, soundPath, ProgramFolders::built() + QStringLiteral("libPryxTSnd.so")));
    QVERIFY(PlaceLibrary(pictures, picturePath, ProgramFolders::built() + QStringLiteral("libPryxTBmp.so")));
    if (sound == QLatin1String("fake")) {
        QVERIFY(f.sound.bindControls());
        f.sound.reset();
    }

    f.start(false);
    QStringList expected;
    if (pictures != QLatin1String("real"))
        expected << pryx::kProgramTitle + QStringLiteral(": Unable to load ") + picturePath +
                        QStringLiteral(". The game will still work, but with no graphics.");
    if (sound != QLatin1String("fake"))
        expected << pryx::kProgramTitle + QStringLiteral(": Unable to load ") + soundPath +
                        QStringLiteral(". The game will still work, but with no sounds.");
    QCOMPARE(ShownTexts(f.prompts), expected.join(QLatin1Char('\n')));
    QCOMPARE(bool(f.game->context.state.PictureLibrary), pictures == QLatin1String("real"));
    QCOMPARE(bool(f.game->context.state.SoundLibrary), sound == QLatin1String("fake"));
    f.prompts.shown.clear();

    QPointer<frmMain> board = f.startGame();
    QVERIFY(board && board->InputReady());
    QVERIFY(f.playToEnd(board));
    QCOMPARE(f.shownWithText(QStringLiteral("Team 1: $ ")), 1);
    if (sound == QLatin1String("fake")) {
        QVERIFY(f.sound.calls().filter(QStringLiteral("load ")).last().startsWith(QStringLiteral("load 106 -> ")));
        QCOMPARE(f.sound.loadedCount(), 0);
    }
    // Closing home frees what did load; nothing is left to crash on exit.
    f.game->existingSelect()->close();
    QVERIFY(!f.game->context.state.SoundLibrary && !f.game->context.state.PictureLibrary);
}

void tst_LibraryFaults::soundDeviceFailsAtStart_data()
{
    QTest::addColumn<int>("failures");
    QTest::addColumn<QList<int>>("answers"); // PromptAnswer values, in order
    QTest::addColumn<bool>("opened");
    using A = pryx::PromptAnswer;
    QTest::newRow("Retry, then Cancel") << 5 << QList<int>{int(A::Retry), int(A::Cancel)} << false;
    QTest::newRow("Cancel at once") << 5 << QList<int>{int(A::Cancel)} << false;
    QTest::newRow("Retry, then it opens") << 1 << QList<int>{int(A::Retry)} << true;
}

// The board asks Retry/Cancel while the device will not open; after Cancel
// the game runs silently, after a good Retry with its sounds.
void tst_LibraryFaults::soundDeviceFailsAtStart()
{
    QFETCH(int, failures);
    QFETCH(QList<int>, answers);
    QFETCH(bool, opened);
    FaultGame f;
    QVERIFY(f.writeSet());
    f.start();
    f.sound.scriptInit(-7, failures);
    f.prompts.shown.clear();
    f.prompts.push(pryx::PromptAnswer::Ok); // the wait-for-sounds message
    for (int answer : answers)
        f.prompts.push(pryx::PromptAnswer(answer));

    QPointer<frmMain> board = f.startGame();
    QVERIFY(board && board->InputReady());
    QCOMPARE(f.prompts.shown.size(), 1 + answers.size());
    for (int i = 1; i <= answers.size(); ++i) {
        QCOMPARE(f.prompts.shown[i].buttons, pryx::PromptButtons::RetryCancel);
        QCOMPARE(f.prompts.shown[i].icon, pryx::PromptIcon::Critical);
        QCOMPARE(f.prompts.shown[i].title, pryx::kProgramTitle);
    }
    QCOMPARE(f.sound.isInitialised(), opened);
    // One opening per answer, and one more that either worked or was cancelled.
    QCOMPARE(f.sound.calls().filter(QStringLiteral("init")).size(), answers.size() + (opened ? 1 : 0));
    QVERIFY(f.playToEnd(board));
    QCOMPARE(f.shownWithText(QStringLiteral("Team 1: $ ")), 1);
    // Silent after Cancel: every cue was refused by the closed device.
    const QStringList played = f.sound.calls().filter(QStringLiteral("play "));
    QCOMPARE(played.isEmpty(), !opened);
    QCOMPARE(f.sound.loadedCount(), 0);
}

void tst_LibraryFaults::soundFailsDuringTheGame_data()
{
    QTest::addColumn<QString>("fault");
    QTest::newRow("every load fails") << "load";
    QTest::newRow("the thinking cue fails to load") << "load 105";
    QTest::newRow("status reads fail while a sound never ends") << "status";
}

// Sounds that fail after the device opened: the game neither stops nor
// hangs in a wait, and leaves no sound loaded.
void tst_LibraryFaults::soundFailsDuringTheGame()
{
    QFETCH(QString, fault);
    FaultGame f;
    QVERIFY(f.writeSet());
    f.start();
    QPointer<frmMain> board = f.startGame();
    QVERIFY(board && board->InputReady());
    if (fault == QLatin1String("load"))
        f.sound.failLoads(-3);
    else if (fault == QLatin1String("load 105"))
        f.sound.failLoads(-3, 105);
    else {
        f.sound.finishAfterReads(-1);
        f.sound.failStatus(-5);
    }
    QVERIFY(f.playToEnd(board));
    QCOMPARE(f.shownWithText(QStringLiteral("Team 1: $ ")), 1);
    QCOMPARE(f.sound.loadedCount(), 0);
    QVERIFY(!f.sound.isInitialised());
}

// With the real picture library, picture numbers it does not have leave the
// panels without a background; the game is played as usual.
void tst_LibraryFaults::picturesMissingFromTheLibrary()
{
    FaultGame f;
    QVERIFY(f.writeSet());
    QVERIFY(f.folders.copyBuilt(QStringLiteral("libPryxTBmp.so"), f.folders.program));
    f.start();
    QVERIFY(f.game->context.state.PictureLibrary);
    f.game->context.state.ScreenPictureIds = {990, 991, 992, 993};
    QPointer<frmMain> board = f.startGame();
    QVERIFY(board && board->InputReady());
    QVERIFY(f.playToEnd(board));
    QCOMPARE(f.shownWithText(QStringLiteral("Team 1: $ ")), 1);
}

QTEST_MAIN(tst_LibraryFaults)
#include "tst_libraryfaults.moc"
