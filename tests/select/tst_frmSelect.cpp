// The selection window: its controls, the catalogue, the start, editor, help
// and close commands, and the layout pass.
#include "SelectFixture.h"

#include "FakeSound.h"
#include "board/frmMain.h"
#include "editor/frmEditor.h"
#include "game/Pictures.h"
#include "help/frmHowToPlay.h"
#include "platform/CaptionPanel.h"
#include "select/WrappingButton.h"

#include <QBuffer>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>

using pryx::PromptIcon;
using pryxtest::SelectFixture;

namespace {

// A banner picture for the layout: 800 x 120, every column its own colour.
QByteArray bannerPng;
// Answers for id 203 alone; other ids get -1 and leave the outputs untouched. The pointer handed
// out refers to bannerPng's own bytes, so it holds only while that array stays unchanged and the
// caller must not free it.
int32_t fakeGetPicture(int32_t id, const uint8_t **data, int32_t *size)
{
    if (id != 203)
        return -1;
    *data = reinterpret_cast<const uint8_t *>(bannerPng.constData());
    *size = int32_t(bannerPng.size());
    return 0;
}
// Red counts 0 to 255 and green steps by 60 at each wrap, so the 800 columns all differ: column
// 100 is (100, 0, 77) and column 799 is (31, 180, 77). A single pixel therefore tells which banner
// column was drawn there.
QRgb bannerColumn(int x)
{
    return qRgb(x % 256, x / 256 * 60, 77);
}

void installBanner(pryx::GameState &state)
{
    // The picture is encoded once and shared by the tests that follow. PNG is lossless, which lets
    // them compare exact colours.
    if (bannerPng.isEmpty()) {
        QImage picture(800, 120, QImage::Format_RGB32);
        for (int x = 0; x < 800; ++x)
            for (int y = 0; y < 120; ++y)
                picture.setPixel(x, y, bannerColumn(x));
        QBuffer buffer(&bannerPng);
        buffer.open(QIODevice::WriteOnly);
        picture.save(&buffer, "PNG");
    }
    // This QLibrary names no file and loads nothing. It only makes the pointer non-null, while the
    // function is set by hand on the next line.
    state.PictureLibrary = std::make_unique<QLibrary>();
    state.Pictures.PRYX_GetPicture = &fakeGetPicture;
}

} // namespace

// Each test function builds its own SelectFixture, so files, prompts and game state do not carry
// over to the next. A function ending in _data supplies rows, and its partner runs once per row
// with a new fixture each time.
class tst_frmSelect : public QObject {
    Q_OBJECT

private slots:
    void controlsAndLoad()
    {
        SelectFixture f;
        // The set that sorts second is written first and in the other folder, so a.TQ2 at the top
        // shows an order by name rather than by folder or time of writing.
        f.writeSet(f.programDir, QStringLiteral("b.TQ2"), QStringLiteral("Second"));
        f.writeSet(f.documentsDir, QStringLiteral("a.TQ2"), QStringLiteral("First"));
        frmSelect &w = f.window();
        QCOMPARE(w.windowTitle(), QStringLiteral("Select the question set to use"));
        // The index in this box is the number of teams, from 0 for no scoring up to 10.
        // startGameWithTheChosenTeams depends on that.
        QCOMPARE(w.cmbScore->count(), 11);
        QCOMPARE(w.cmbScore->itemText(0), QStringLiteral("No scoring"));
        QCOMPARE(w.cmbScore->itemText(3), QStringLiteral("Three teams"));
        QCOMPARE(w.cmbScore->itemText(10), QStringLiteral("Ten teams!"));
        QCOMPARE(w.cmbScore->currentIndex(), 3);
        QVERIFY(!w.cmbScore->isEditable());
        QCOMPARE(w.lblScore->text(), QStringLiteral("Keep score for:"));
        QCOMPARE(w.cmdStart->text(), QStringLiteral("Start Game"));
        QVERIFY(w.cmdStart->isDefault());
        QCOMPARE(w.cmdEditor->text(), QStringLiteral("Question Editor/Creator"));
        QCOMPARE(w.cmdHowToPlay->text(), QStringLiteral("How To Play"));
        QCOMPARE(w.cmdExport->text(), QStringLiteral(">> Export File"));
        QCOMPARE(w.cmdImport->text(), QStringLiteral("<< Import File(s)"));
        // Looks the controls up by object name, which is separate from the member name, and
        // reports the name that was not found.
        for (const char *name : {"lstQuestions", "lblScore", "cmbScore", "vseButtons", "cmdStart", "cmdEditor",
                                 "cmdHowToPlay", "vseImportExport", "cmdExport", "cmdImport", "picText"})
            QVERIFY2(w.findChild<QWidget *>(QString::fromLatin1(name)), name);
        QVERIFY(f.prompts.shown.isEmpty());
        // The first entry is selected at load.
        QVERIFY(w.SelectedEntry());
        QCOMPARE(w.SelectedEntry()->text(), QStringLiteral("a.TQ2\tFirst"));
    }

    void catalogueRules_data()
    {
        QTest::addColumn<QStringList>("files"); // "P|D name description" or "P|D name =raw content"
        QTest::addColumn<QStringList>("expected");
        // The space at the end leaves an empty third part, so the file gets a Description key with
        // no value. A key without a value is enough to be listed.
        QTest::newRow("empty description listed") << QStringList{"P a.TQ2 "} << QStringList{"0 a.TQ2\t"};
        QTest::newRow("-NONE- left out, other case kept")
            << QStringList{"P x.TQ2 -NONE-", "P y.TQ2 -none-"} << QStringList{"0 y.TQ2\t-none-"};
        // Three ways to have no description: the right section without the key, the key in another
        // section, and a file of no bytes.
        QTest::newRow("missing key or section left out")
            << QStringList{"P k.TQ2 =[Round1]\nTimer=20\n", "P s.TQ2 =[Round2]\nDescription=Other\n", "P e.TQ2 ="}
            << QStringList{};
        // A comparison by character code would put Mix before low, as capitals come first. The
        // expected order shows that case is ignored in sorting as well as in the extension.
        QTest::newRow("extension in any case")
            << QStringList{"D low.tq2 Lower", "P Mix.Tq2 Mixed"} << QStringList{"1 low.tq2\tLower", "0 Mix.Tq2\tMixed"};
        // The name has to end in the extension with its dot, which rules out a.TQ2.bak and aTQ2. A
        // hidden file is left out even though its extension fits.
        QTest::newRow("other names ignored")
            << QStringList{"P a.TQA Old", "P a.TQ2.bak Backup", "P .hidden.TQ2 Hidden", "P aTQ2 NoDot"}
            << QStringList{};
        QTest::newRow("folders interleaved by name, case ignored")
            << QStringList{"P b.TQ2 B", "P d.TQ2 D", "D a.TQ2 A", "D C.TQ2 C", "D e.TQ2 E"}
            << QStringList{"1 a.TQ2\tA", "0 b.TQ2\tB", "1 C.TQ2\tC", "0 d.TQ2\tD", "1 e.TQ2\tE"};
        // With equal names the program folder's entry comes first; resolveSetPath relies on this
        // order for its two rows.
        QTest::newRow("same name in both folders")
            << QStringList{"P s.TQ2 Same", "D s.TQ2 Same"} << QStringList{"0 s.TQ2\tSame", "1 s.TQ2\tSame"};
    }
    void catalogueRules()
    {
        QFETCH(QStringList, files);
        SelectFixture f;
        for (const QString &fileSpec : files) {
            const QString folder = fileSpec.startsWith(QLatin1Char('P')) ? f.programDir : f.documentsDir;
            // The name is the second word and the rest runs to the end of the string, so
            // descriptions may contain spaces. In "P k.TQ2 =[Round1]..." the name is k.TQ2, and
            // the leading = sends what follows to the file unchanged, without the usual section
            // and keys.
            const QString name = fileSpec.section(QLatin1Char(' '), 1, 1);
            const QString rest = fileSpec.section(QLatin1Char(' '), 2);
            if (rest.startsWith(QLatin1Char('=')))
                QVERIFY(SelectFixture::writeFile(folder + name, rest.mid(1).toUtf8()));
            else
                SelectFixture::writeSet(folder, name, rest);
        }
        QDir().mkpath(f.programDir + QStringLiteral("folder.TQ2")); // a folder is no set
        f.window();
        QTEST(f.entries(), "expected");
        // The start button is hidden exactly when the list has no entries.
        QCOMPARE(f.window().cmdStart->isHidden(), f.entries().isEmpty());
        QVERIFY(f.prompts.shown.isEmpty()); // the load passes OhHush
    }

    void programFolderIsTheDocumentsFolder()
    {
        SelectFixture f;
        // Both locations now name one folder. Its file is listed once for each, so entries are not
        // merged by path.
        f.pointUserDirs(f.programDir, f.desktopDir);
        f.writeSet(f.programDir, QStringLiteral("Both.TQ2"), QStringLiteral("Twice"));
        QCOMPARE(f.entries(), (QStringList{"0 Both.TQ2\tTwice", "1 Both.TQ2\tTwice"}));
    }

    void resolveSetPath()
    {
        SelectFixture f;
        f.writeSet(f.programDir, QStringLiteral("s.TQ2"), QStringLiteral("1 Program"));
        f.writeSet(f.documentsDir, QStringLiteral("s.TQ2"), QStringLiteral("2 Documents"));
        frmSelect &w = f.window();
        QCOMPARE(w.RememberedProgramFolder(), f.programDir);
        // Both entries have the same file name, so only the location stored with each can tell
        // their paths apart.
        QCOMPARE(w.ResolveSetPath(*w.lstQuestions->item(0)), f.programDir + QStringLiteral("s.TQ2"));
        QCOMPARE(w.ResolveSetPath(*w.lstQuestions->item(1)), f.documentsDir + QStringLiteral("s.TQ2"));
        // The documents folder is looked up again each time.
        const QString moved = f.root.filePath(QStringLiteral("Elsewhere")) + QLatin1Char('/');
        // No s.TQ2 is written into the new folder, yet a path into it is expected below: the
        // folder has to exist, the file does not.
        QDir().mkpath(moved);
        f.pointUserDirs(moved, f.desktopDir);
        QCOMPARE(w.ResolveSetPath(*w.lstQuestions->item(1)), moved + QStringLiteral("s.TQ2"));
        // Gone altogether: no path at all, never a name relative to the working folder.
        QDir(moved).removeRecursively();
        QCOMPARE(w.ResolveSetPath(*w.lstQuestions->item(1)), QString());
    }

    void emptyCatalogueMessage_data()
    {
        QTest::addColumn<bool>("hush");
        QTest::newRow("asked to keep quiet") << true;
        QTest::newRow("with the message") << false;
    }
    void emptyCatalogueMessage()
    {
        QFETCH(bool, hush);
        SelectFixture f;
        f.writeSet(f.programDir, QStringLiteral("a.TQ2"), QStringLiteral("A"));
        frmSelect &w = f.window();
        QVERIFY(!w.cmdStart->isHidden());
        // The set disappears after the window has loaded, so the call below rebuilds a list that
        // had an entry into an empty one. The flag decides only whether the message appears; the
        // list and the button end up the same.
        QFile::remove(f.programDir + QStringLiteral("a.TQ2"));
        w.PopulateTQ2(hush);
        QCOMPARE(w.lstQuestions->count(), 0);
        QVERIFY(w.cmdStart->isHidden());
        // The position is checked while the button is hidden, and again below once it is back.
        QCOMPARE(w.cmdStart->x(), 0);
        if (hush) {
            QVERIFY(f.prompts.shown.isEmpty());
        } else {
            QCOMPARE(f.prompts.shown.size(), 1);
            QCOMPARE(f.prompts.shown[0].text, QStringLiteral("I'm sorry, but I am unable to locate any .TQ2 files."));
            QCOMPARE(f.prompts.shown[0].icon, PromptIcon::Critical);
            QCOMPARE(f.prompts.shown[0].buttons, pryx::PromptButtons::Ok);
            QCOMPARE(f.prompts.shown[0].title, pryx::kProgramTitle);
        }
        // Back again: the button shows at the left of its row.
        f.writeSet(f.documentsDir, QStringLiteral("b.TQ2"), QStringLiteral("B"));
        w.PopulateTQ2(true);
        QVERIFY(!w.cmdStart->isHidden());
        QCOMPARE(w.cmdStart->x(), 0);
        QVERIFY(!w.SelectedEntry()); // a rebuild selects nothing
    }

    void startGameWithTheChosenTeams_data()
    {
        QTest::addColumn<int>("teams");
        QTest::newRow("no scoring") << 0;
        QTest::newRow("three") << 3;
        QTest::newRow("ten") << 10;
    }
    void startGameWithTheChosenTeams()
    {
        QFETCH(int, teams);
        SelectFixture f;
        f.writeSet(f.documentsDir, QStringLiteral("Game.TQ2"), QStringLiteral("A game"));
        frmSelect &w = f.window();
        w.show();
        // No entry is chosen here because loading has already selected the only one. The index set
        // is the team count expected on the board.
        w.cmbScore->setCurrentIndex(teams);
        QTest::mouseClick(w.cmdStart, Qt::LeftButton);
        QCOMPARE(f.game->context.state.ChosenSetPath, f.documentsDir + QStringLiteral("Game.TQ2"));
        QVERIFY(w.isHidden());
        QVERIFY(f.prompts.shown.isEmpty()); // no sound library: no wait message
        // A failed QVERIFY returns from the test, so the lines below can use the board's pointer
        // without checking it again.
        QVERIFY(f.game->existingBoard());
        QCOMPARE(int(f.game->existingBoard()->Teams), teams);
        QVERIFY(f.game->existingBoard()->isVisible());
    }

    void startWithoutSelection()
    {
        SelectFixture f;
        f.writeSet(f.programDir, QStringLiteral("Game.TQ2"), QStringLiteral("A game"));
        frmSelect &w = f.window();
        w.show();
        // Loading selects the first entry, so the selection has to be removed to reach this case.
        w.lstQuestions->clearSelection();
        w.cmdStart_Click();
        QCOMPARE(f.prompts.shown.size(), 1);
        QCOMPARE(f.prompts.shown[0].text,
                 QStringLiteral("Please select a question set to use before starting the game."));
        QCOMPARE(f.prompts.shown[0].icon, PromptIcon::Information);
        // A refused start leaves everything as it was: no board, the window still open and no path
        // recorded.
        QVERIFY(!f.game->existingBoard());
        QVERIFY(w.isVisible());
        QVERIFY(f.game->context.state.ChosenSetPath.isEmpty());
    }

    void startWaitsForSoundsWhileTheLibraryIsLoaded()
    {
        SelectFixture f;
        f.writeSet(f.programDir, QStringLiteral("Game.TQ2"), QStringLiteral("A game"));
        frmSelect &w = f.window();
        pryxtest::FakeSound sound;
        // Having the sound library in the game state is what brings up the wait message; the test
        // above starts without one and sees no prompt.
        QVERIFY(sound.install(f.game->context.state));
        w.show();
        w.cmdStart_Click();
        QCOMPARE(f.prompts.shown.size(), 1);
        QCOMPARE(f.prompts.shown[0].text,
                 QStringLiteral("Please wait until all sounds playing have stopped, then click OK to start!"));
        QCOMPARE(f.prompts.shown[0].icon, PromptIcon::Exclamation);
        QCOMPARE(f.prompts.shown[0].buttons, pryx::PromptButtons::Ok);
        QVERIFY(f.game->existingBoard());
        // The fake sound is declared after the fixture and so is destroyed before the game.
        // Closing the board and running pending events here lets its shutdown work happen while
        // the fake still exists.
        if (auto *board = f.game->existingBoard())
            board->close();
        QCoreApplication::processEvents();
    }

    void startOnAFileThatWentAway_data()
    {
        QTest::addColumn<bool>("othersRemain");
        QTest::newRow("others remain") << true;
        QTest::newRow("it was the last") << false;
    }
    void startOnAFileThatWentAway()
    {
        QFETCH(bool, othersRemain);
        SelectFixture f;
        f.writeSet(f.programDir, QStringLiteral("Gone.TQ2"), QStringLiteral("Gone soon"));
        if (othersRemain)
            f.writeSet(f.programDir, QStringLiteral("Kept.TQ2"), QStringLiteral("Still here"));
        frmSelect &w = f.window();
        pryxtest::FakeSound sound;
        QVERIFY(sound.install(f.game->context.state));
        w.show();
        // The clicks below are aimed at an item's rectangle, so the window has to be on screen and
        // laid out first.
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QVERIFY(f.select(QStringLiteral("Gone.TQ2")));
        // Removed only after the catalogue was read, so the list still offers a file that no
        // longer exists.
        QFile::remove(f.programDir + QStringLiteral("Gone.TQ2"));
        // A double click: press, release, then the second press as a double click.
        const QPoint at = w.lstQuestions->visualItemRect(w.lstQuestions->item(0)).center();
        QTest::mouseClick(w.lstQuestions->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(w.lstQuestions->viewport(), Qt::LeftButton, {}, at);

        // The path is recorded even though the start fails, unlike a start with nothing selected.
        QCOMPARE(f.game->context.state.ChosenSetPath, f.programDir + QStringLiteral("Gone.TQ2"));
        QVERIFY(!f.game->existingBoard());
        QVERIFY(w.isVisible());
        // The start button stays visible in both rows, even with the list empty. That differs from
        // PopulateTQ2 on an empty catalogue, which hides it.
        QVERIFY(!w.cmdStart->isHidden());
        QVERIFY(!w.SelectedEntry());
        if (othersRemain) {
            QCOMPARE(f.entries(), QStringList{"0 Kept.TQ2\tStill here"});
            // The sound library is loaded, yet no wait message appeared: the missing file is
            // noticed before that step.
            QVERIFY(f.prompts.shown.isEmpty());
            QVERIFY(f.game->context.state.SoundLibrary);
        } else {
            QCOMPARE(w.lstQuestions->count(), 0);
            QCOMPARE(f.prompts.shown.size(), 1);
            // This text says "valid", unlike the message PopulateTQ2 shows for an empty catalogue.
            // The two are separate strings and have to be kept apart.
            QCOMPARE(f.prompts.shown[0].text,
                     QStringLiteral("I'm sorry, but I am unable to locate any valid .TQ2 files."));
            QCOMPARE(f.prompts.shown[0].icon, PromptIcon::Critical);
            // The libraries stay for the sets that come later.
            QVERIFY(f.game->context.state.SoundLibrary);
            QVERIFY(f.game->context.state.Sound.PRYX_PlaySound);
        }
    }

    void enterStartsTheGame()
    {
        SelectFixture f;
        f.writeSet(f.programDir, QStringLiteral("Game.TQ2"), QStringLiteral("A game"));
        frmSelect &w = f.window();
        w.show();
        w.lstQuestions->setFocus();
        // The key goes to the list, not to the start button, so this covers starting from the
        // keyboard while an entry has the focus.
        QTest::keyClick(w.lstQuestions, Qt::Key_Return);
        QVERIFY(f.game->existingBoard());
        QVERIFY(w.isHidden());
    }

    void editorCommand_data()
    {
        QTest::addColumn<bool>("selected");
        QTest::addColumn<pryx::PromptAnswer>("answer");
        QTest::addColumn<bool>("loadsTheSet");
        // Yes is queued although no question is expected. Should the window ask anyway, the prompt
        // check fails instead of the answer passing unnoticed.
        QTest::newRow("nothing selected: a new set, no question") << false << pryx::PromptAnswer::Yes << false;
        QTest::newRow("yes edits the set") << true << pryx::PromptAnswer::Yes << true;
        QTest::newRow("no makes a new set") << true << pryx::PromptAnswer::No << false;
    }
    void editorCommand()
    {
        QFETCH(bool, selected);
        QFETCH(pryx::PromptAnswer, answer);
        QFETCH(bool, loadsTheSet);
        SelectFixture f;
        f.writeSet(f.documentsDir, QStringLiteral("Mine.TQ2"), QStringLiteral("My set"));
        frmSelect &w = f.window();
        w.show();
        if (!selected)
            w.lstQuestions->clearSelection();
        // The answer must be queued before the click, because the question is asked and answered
        // while the click is being handled.
        f.prompts.push(answer);
        QTest::mouseClick(w.cmdEditor, Qt::LeftButton);

        if (selected) {
            QCOMPARE(f.prompts.shown.size(), 1);
            const pryx::PromptRequest &q = f.prompts.shown[0];
            QCOMPARE(q.text, QStringLiteral("Click YES to edit Mine.TQ2, else click NO to create a new Question set."));
            QCOMPARE(q.title, QStringLiteral("Question Editor/Creator"));
            QCOMPARE(q.buttons, pryx::PromptButtons::YesNo);
            QCOMPARE(q.icon, PromptIcon::Question);
        } else {
            QVERIFY(f.prompts.shown.isEmpty());
        }
        QVERIFY(w.isHidden());
        QVERIFY(f.game->existingEditor());
        QVERIFY(f.game->existingEditor()->isVisible());
        // An empty FileToLoad stands for a new set; otherwise it is the full path, here in the
        // documents folder.
        QCOMPARE(f.game->existingEditor()->FileToLoad,
                 loadsTheSet ? f.documentsDir + QStringLiteral("Mine.TQ2") : QString());
    }

    void helpCommand()
    {
        SelectFixture f;
        // No set is written, so help is shown to work with an empty catalogue too.
        frmSelect &w = f.window();
        w.show();
        QTest::mouseClick(w.cmdHowToPlay, Qt::LeftButton);
        QVERIFY(w.isHidden());
        QVERIFY(f.game->existingHelp());
        QVERIFY(f.game->existingHelp()->isVisible());
    }

    void closingReleasesTheLibraries()
    {
        SelectFixture f;
        frmSelect &w = f.window();
        pryxtest::FakeSound sound;
        QVERIFY(sound.install(f.game->context.state));
        // Both libraries are put in place first; otherwise the checks for null at the end would
        // pass without anything having been released.
        installBanner(f.game->context.state);
        w.show();
        QVERIFY(w.close());
        // Deferred deletion waits for an event loop, and none is running here. Delivering those
        // events by hand destroys the window before the checks, so w must not be used after this
        // line.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!f.game->existingSelect());
        QVERIFY(!f.game->context.state.SoundLibrary);
        QVERIFY(!f.game->context.state.PictureLibrary);
    }

    void layoutAtTheDesignSize_data()
    {
        QTest::addColumn<bool>("withBanner");
        QTest::newRow("with the banner") << true;
        QTest::newRow("without pictures") << false;
    }
    void layoutAtTheDesignSize()
    {
        QFETCH(bool, withBanner);
        SelectFixture f;
        f.writeSet(f.programDir, QStringLiteral("a.TQ2"), QStringLiteral("A"));
        // The game is made before the window so that the banner is already in its state when the
        // window is created and laid out.
        f.makeGame();
        if (withBanner)
            installBanner(f.game->context.state);
        frmSelect &w = f.window();
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // 640 x 480 outside, centred; the layout works on the inner size.
        QCOMPARE(w.frameGeometry().size(), QSize(640, 480));
        const QRect screen = w.screen()->geometry();
        QCOMPARE(w.frameGeometry().topLeft(), QPoint((screen.width() - 640) / 2, (screen.height() - 480) / 2));
        // The frame's thickness depends on the platform, so the expected geometry is worked out
        // from the inner size and the real combo box height instead of fixed numbers.
        const int W = w.width();
        const int H = w.height();
        const int PH = withBanner ? 120 : 0;
        const int comboHeight = w.cmbScore->height();
        // The 105 is made up of 5 pixels between list and combo box, 30 from there to the button
        // row, the row's 55 and the bottom margin of 15. With H 480, the banner and a combo box 24
        // high, the list gets 480 - 105 - 135 - 24 = 216.
        const int listHeight = H - 105 - (PH + 15) - comboHeight;
        // The width leaves 15 on the left, 15 between list and side panel, the panel's 75 and 15
        // on the right, 120 in all.
        QCOMPARE(w.lstQuestions->geometry(), QRect(15, PH + 15, W - 120, listHeight));
        const int T2 = PH + 15 + listHeight + 5;
        const int labelWidth =
            QFontMetrics(w.lblScore->font()).horizontalAdvance(QStringLiteral("Keep score for:")) + 2;
        QCOMPARE(w.lblScore->geometry(), QRect(15, T2, labelWidth, comboHeight));
        QCOMPARE(w.cmbScore->pos(), QPoint(15 + labelWidth + 4, T2));
        QCOMPARE(w.vseButtons->geometry(), QRect(15, H - 70, W - 30, 55));
        QCOMPARE(w.vseImportExport->geometry(), QRect(W - 90, PH + 15, 75, listHeight));
        // QRect::right() is the last column inside the rectangle, hence the added 1 before the
        // margin of 15.
        QCOMPARE(w.vseImportExport->geometry().right() + 1 + 15, W);

        // The buttons share their rows 20 pixels apart.
        const int third = (W - 30 - 40) / 3;
        QCOMPARE(w.cmdStart->geometry(), QRect(0, 0, third, 55));
        QCOMPARE(w.cmdEditor->geometry(), QRect(third + 20, 0, third, 55));
        QCOMPARE(w.cmdHowToPlay->geometry(), QRect(2 * third + 40, 0, third, 55));
        // Import is placed from the bottom edge, so an odd pixel goes into the gap: a height of
        // 217 gives two buttons of 98 with 21 between them.
        const int half = (listHeight - 20) / 2;
        QCOMPARE(w.cmdExport->geometry(), QRect(0, 0, 75, half));
        QCOMPARE(w.cmdImport->geometry(), QRect(0, listHeight - half, 75, half));

        const QImage &background = pryx::RetainedBackground(w);
        QCOMPARE(background.size(), QSize(W, H));
        if (withBanner) {
            // The middle of the 800-pixel banner.
            const int start = (800 - W) / 2;
            QCOMPARE(background.pixel(0, 10), bannerColumn(start));
            QCOMPARE(background.pixel(W - 1, 119), bannerColumn(start + W - 1));
        }
        // The panels carry the background behind them.
        QCOMPARE(w.vseButtons->picture(), background.copy(w.vseButtons->geometry()));
        QCOMPARE(w.vseImportExport->picture(), background.copy(w.vseImportExport->geometry()));
    }

    void layoutFollowsTheSize()
    {
        SelectFixture f;
        f.makeGame();
        installBanner(f.game->context.state);
        frmSelect &w = f.window();
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));

        // Wider than the banner: the banner centred, the gradient beside it.
        w.resize(1000, 700);
        const QImage background = pryx::RetainedBackground(w);
        QCOMPARE(background.size(), QSize(1000, 700));
        QCOMPARE(background.pixel(100, 5), bannerColumn(0));
        QCOMPARE(background.pixel(899, 5), bannerColumn(799));
        // Blue rises from 0 at the left edge to 255 in the middle. At x 50 of 500 that is 25.5,
        // which comes out as 25.
        QCOMPARE(background.pixel(50, 5), qRgb(0, 0, 25));
        QCOMPARE(background.pixel(0, 300), qRgb(0, 0, 0));
        QCOMPARE(background.pixel(500, 300), qRgb(0, 0, 255));
        // Same rules as at the design size: 1000 - 120 = 880 wide, starting at 120 + 15 = 135.
        QCOMPARE(w.lstQuestions->geometry(), QRect(15, 135, 880, 700 - 105 - 135 - w.cmbScore->height()));
        QCOMPARE(w.vseImportExport->geometry().left(), 910);
        QCOMPARE(w.vseButtons->geometry(), QRect(15, 630, 970, 55));
        QCOMPARE(w.vseButtons->picture(), background.copy(w.vseButtons->geometry()));

        // The host cannot make it smaller than the layout needs...
        w.resize(100, 120);
        QCOMPARE(w.size(), QSize(frmSelect::kMinimumWidth, frmSelect::kMinimumHeight));
        QVERIFY(w.lstQuestions->height() > 0);
        // ...and should it get smaller all the same, no size goes negative.
        w.setMinimumSize(0, 0);
        w.resize(100, 120);
        // The casts give the braced list one element type, which the loop needs in order to deduce
        // it.
        for (QWidget *widget : {static_cast<QWidget *>(w.lstQuestions), static_cast<QWidget *>(w.vseButtons),
                                static_cast<QWidget *>(w.vseImportExport), static_cast<QWidget *>(w.cmdStart),
                                static_cast<QWidget *>(w.cmdExport)}) {
            QVERIFY2(widget->width() >= 0 && widget->height() >= 0, qPrintable(widget->objectName()));
        }
        QCOMPARE(w.lstQuestions->height(), 0);
    }

    // At the smallest size the window allows, every button shows its whole
    // caption (wrapped, and smaller where it must be).
    void captionsFitAtTheMinimumSize_data()
    {
        QTest::addColumn<bool>("withBanner");
        QTest::newRow("with the banner") << true;
        QTest::newRow("without pictures") << false;
    }
    void captionsFitAtTheMinimumSize()
    {
        QFETCH(bool, withBanner);
        SelectFixture f;
        f.makeGame();
        if (withBanner)
            installBanner(f.game->context.state);
        frmSelect &w = f.window();
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // Going from the smallest size to 640 x 480 also shows that a font made smaller returns to
        // 9.75 once there is room.
        for (QSize size : {QSize(frmSelect::kMinimumWidth, frmSelect::kMinimumHeight), QSize(640, 480)}) {
            w.resize(size);
            QCoreApplication::processEvents();
            for (QPushButton *button : {w.cmdStart, w.cmdEditor, w.cmdHowToPlay, w.cmdExport, w.cmdImport}) {
                // A plain push button would draw its caption on one line.
                QVERIFY2(qobject_cast<WrappingButton *>(button), qPrintable(button->objectName()));
                QStyleOptionButton option;
                option.initFrom(button);
                // The style's contents rectangle leaves out the button's border, so the caption is
                // measured against the space where text can really be drawn.
                const QRect area = button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
                // The result may be larger than the rectangle passed in, for instance when one
                // word is wider than the line. That is why both width and height are compared with
                // the area afterwards.
                const QRect needed =
                    QFontMetrics(button->font())
                        .boundingRect(area.adjusted(2, 0, -2, 0), Qt::AlignCenter | Qt::TextWordWrap, button->text());
                QVERIFY2(
                    needed.width() <= area.width() && needed.height() <= area.height(),
                    qPrintable(
                        QStringLiteral("%1 at %2x%3").arg(button->objectName()).arg(size.width()).arg(size.height())));
                if (size == QSize(640, 480))
                    QCOMPARE(button->font().pointSizeF(), 9.75); // the design size wherever it fits
            }
        }
    }

    void listDrawsTheTabAsAColumnGap()
    {
        SelectFixture f;
        // The names are chosen so that the long one sorts first: row 0 is the long name and row 1
        // the short one.
        f.writeSet(f.programDir, QStringLiteral("AMuchLongerName.TQ2"), QStringLiteral("One"));
        f.writeSet(f.programDir, QStringLiteral("Short.TQ2"), QStringLiteral("Two"));
        frmSelect &w = f.window();
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // Highlight and focus marks would count as ink in the scan below, so both the selection
        // and the current item are cleared.
        w.lstQuestions->clearSelection();
        w.lstQuestions->setCurrentItem(nullptr);
        const QImage shot = w.lstQuestions->viewport()->grab().toImage();
        const QFontMetrics metrics(w.lstQuestions->font());

        // The first column of ink right of the entry's file name.
        auto descriptionStart = [&](int row) {
            const QListWidgetItem *item = w.lstQuestions->item(row);
            const QRect rect = w.lstQuestions->visualItemRect(item);
            // The background colour is sampled near the right edge of the row, so the descriptions
            // must be short enough not to reach it.
            const QRgb paper = shot.pixel(rect.right() - 1, rect.center().y());
            // The scan begins just past the file name, so that the name's own letters are not
            // taken for the description. It returns the first column with a differing pixel, or -1
            // when the rest of the row is blank.
            const int from =
                rect.left() + 4 + metrics.horizontalAdvance(item->text().section(QLatin1Char('\t'), 0, 0)) + 2;
            for (int x = from; x < rect.right(); ++x)
                for (int y = rect.top(); y <= rect.bottom(); ++y)
                    if (shot.pixel(x, y) != paper)
                        return x;
            return -1;
        };
        const int longRow = descriptionStart(0);
        const int shortRow = descriptionStart(1);
        QVERIFY(longRow > 0);
        // The descriptions begin with different letters, whose ink starts at slightly different
        // distances from the pen position, so two pixels of difference are allowed.
        QVERIFY2(qAbs(longRow - shortRow) <= 2, qPrintable(QStringLiteral("%1 vs %2").arg(longRow).arg(shortRow)));
        // Lining up is not enough: the shared column also has to clear the longest name by a
        // visible gap.
        QVERIFY(longRow > metrics.horizontalAdvance(QStringLiteral("AMuchLongerName.TQ2")) + 12);
    }
};

// Supplies main() with the application object that widgets need. The moc include after it is
// required because the Q_OBJECT class is defined in a source file, not in a header.
QTEST_MAIN(tst_frmSelect)
#include "tst_frmSelect.moc"
