/*
 * Checks what happens between program start and the first window: choosing the picture numbers for
 * the screen width, building the library paths, loading the picture and sound libraries, and
 * releasing them again. A failed load must lead to a message and not stop the program, with
 * graphics reported before sound. The messages go to scripted prompts, which keep them for
 * comparison. One test runs the whole start through the Navigator, while the others call the
 * functions directly on a bare GameState. Tests that need the built libraries find them through
 * PRYX_PROGRAM_DIR and are skipped when the files are absent.
 */
#include "app/Navigator.h"
#include "game/Startup.h"
#include "select/frmSelect.h"
#include "tests/support/ScriptedSeams.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace pryx;

class tst_startup : public QObject {
    Q_OBJECT

private slots:
    void pictureSetByWidth_data();
    void pictureSetByWidth();
    void trailingSeparator_data();
    void trailingSeparator();
    void missingLibrariesGiveTwoMessagesInOrder();
    void unloadableFileCountsAsMissing();
    void realLibrariesLoadWithoutMessages();
    void releaseLibrariesSkipsEverythingAfterwards();
};

void tst_startup::pictureSetByWidth_data()
{
    QTest::addColumn<int>("width");
    // Holds the first of four consecutive picture numbers. The rows sit on both sides of each
    // limit: 640 and 641, 949 and 950.
    QTest::addColumn<int>("first");
    QTest::newRow("320") << 320 << 200;
    QTest::newRow("640 takes the small set") << 640 << 200;
    QTest::newRow("641") << 641 << 300;
    QTest::newRow("800") << 800 << 300;
    QTest::newRow("949") << 949 << 300;
    QTest::newRow("950 takes the large set") << 950 << 400;
    QTest::newRow("1024") << 1024 << 400;
    QTest::newRow("3840") << 3840 << 400;
}

void tst_startup::pictureSetByWidth()
{
    QFETCH(int, width);
    QFETCH(int, first);
    const auto ids = PictureIdsForScreenWidth(width);
    for (int i = 0; i < 4; ++i)
        QCOMPARE(ids[i], first + i);
}

void tst_startup::trailingSeparator_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("expected");
    QTest::newRow("plain") << "/opt/games"
                           << "/opt/games/";
    QTest::newRow("already ends in one") << "/opt/games/"
                                         << "/opt/games/";
    QTest::newRow("root gets no second") << "/"
                                         << "/";
}

void tst_startup::trailingSeparator()
{
    QFETCH(QString, folder);
    QFETCH(QString, expected);
    QCOMPARE(WithTrailingSeparator(folder), expected);
    // The path functions only append the file name, so they must be given a folder that already
    // ends in a separator.
    QCOMPARE(PictureLibraryPath(expected), expected + "libPryxTBmp.so");
    QCOMPARE(SoundLibraryPath(expected), expected + "libPryxTSnd.so");
}

namespace {
// The services hold a pointer to the prompts of the same object, so prompts must be declared
// first, and a copied Fixture would still point at the original's prompts.
struct Fixture {
    ScriptedPrompts prompts;
    Services services{&prompts};
};
} // namespace

void tst_startup::missingLibrariesGiveTwoMessagesInOrder()
{
    QTemporaryDir dir;
    Fixture f;
    // The folder is passed without a trailing separator; the paths in the messages show that one
    // is added during the start.
    Navigator game(f.services, dir.path());
    game.Start(1024);

    QCOMPARE(f.prompts.shown.size(), 2);
    const QString folder = dir.path() + "/";
    QCOMPARE(f.prompts.shown[0].text,
             "Unable to load " + folder + "libPryxTBmp.so. The game will still work, but with no graphics.");
    QCOMPARE(f.prompts.shown[1].text,
             "Unable to load " + folder + "libPryxTSnd.so. The game will still work, but with no sounds.");
    for (const auto &box : f.prompts.shown) {
        QCOMPARE(box.buttons, PromptButtons::Ok);
        QCOMPARE(box.icon, PromptIcon::None);
        QCOMPARE(box.title, kProgramTitle);
    }
    QVERIFY(!game.context.state.PictureLibrary);
    QVERIFY(!game.context.state.SoundLibrary);
    // The start must carry on after both failures: the round is set, the pictures are chosen and
    // the selection window is open.
    QCOMPARE(game.context.session.play().CurrentRound, int16_t(1));
    // A width of 1024 is at least 950 and so takes the set starting at 400, whose last number is
    // 403.
    QCOMPARE(game.context.state.ScreenPictureIds[3], 403);
    QVERIFY(game.existingSelect());
    QVERIFY(game.existingSelect()->isVisible());
    QCOMPARE(game.existingSelect()->windowTitle(), QString("Select the question set to use"));
}

void tst_startup::unloadableFileCountsAsMissing()
{
    QTemporaryDir dir;
    for (const char *name : {"libPryxTBmp.so", "libPryxTSnd.so"}) {
        // Each file is closed at the end of its loop pass, so its text is on disk before the
        // libraries are loaded. The names are right and the files exist, so it is the loading
        // itself that has to fail.
        QFile garbage(dir.filePath(name));
        QVERIFY(garbage.open(QIODevice::WriteOnly));
        garbage.write("this is not a shared library");
    }
    Fixture f;
    GameState state;
    state.ProgramFolder = dir.path() + "/";
    LoadLibraries(state, f.prompts);
    QCOMPARE(f.prompts.shown.size(), 2);
    QVERIFY(f.prompts.shown[0].text.endsWith("no graphics."));
    QVERIFY(f.prompts.shown[1].text.endsWith("no sounds."));
    // A failed load must leave no function pointer set, as callers could otherwise take the
    // library for present.
    QVERIFY(!state.Sound.PRYX_InitSound);
}

// The libraries of the build sit in the program folder; a copy of them in a
// temporary folder must load silently.
void tst_startup::realLibrariesLoadWithoutMessages()
{
    const QString built = qEnvironmentVariable("PRYX_PROGRAM_DIR");
    for (const char *name : {"libPryxTBmp.so", "libPryxTSnd.so"})
        if (!QFile::exists(built + "/" + name))
            QSKIP("libraries not built");
    QTemporaryDir dir;
    for (const char *name : {"libPryxTBmp.so", "libPryxTSnd.so"})
        QVERIFY(QFile::copy(built + "/" + name, dir.filePath(name)));

    Fixture f;
    GameState state;
    state.ProgramFolder = dir.path() + "/";
    LoadLibraries(state, f.prompts);
    QVERIFY(f.prompts.shown.isEmpty());
    QVERIFY(state.PictureLibrary && state.SoundLibrary);
    QVERIFY(state.Sound.PRYX_LoadSound && state.Pictures.PRYX_GetPicture);
    // Released while the temporary folder still exists, because its destructor deletes the copied
    // files.
    ReleaseLibraries(state);
}

void tst_startup::releaseLibrariesSkipsEverythingAfterwards()
{
    const QString built = qEnvironmentVariable("PRYX_PROGRAM_DIR");
    // Only the sound library is required here. If the picture library is absent, its message goes
    // to the scripted prompts and is not checked.
    if (!QFile::exists(built + "/libPryxTSnd.so"))
        QSKIP("sound library not built");
    Fixture f;
    GameState state;
    state.ProgramFolder = built + "/";
    LoadLibraries(state, f.prompts);
    QVERIFY(state.SoundLibrary);
    ReleaseLibraries(state);
    QVERIFY(!state.SoundLibrary);
    QVERIFY(!state.PictureLibrary);
    // The pointers must be null after the release, since the code they led to is gone and a later
    // call has to be skipped.
    QVERIFY(!state.Sound.PRYX_Shutdown);
    QVERIFY(!state.Pictures.PRYX_GetPicture);
    ReleaseLibraries(state); // a second release does nothing
}

// The start opens a real window, so a full QApplication is needed.
QTEST_MAIN(tst_startup)
#include "tst_startup.moc"
