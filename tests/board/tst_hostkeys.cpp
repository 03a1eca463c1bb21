// The board beside its own keys and clicks: a presentation remote's keys, F11,
// the room's scoreboard and its scores box, and the final's music cut short.
// With none of them used the board is as it always was.
#include "BoardPlay.h"

#include "board/ScorePlate.h"

#include "board/RoomScoreboard.h"
#include "core/rules/BoardRules.h"
#include "core/rules/PlayRules.h"
#include "game/SoundPlayer.h"
#include "platform/Prompts.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QDialog>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <optional>

using pryxtest::BoardPlay;

namespace {

// Pressed with N, these take the game on to the next round; two such presses from round 1 reach
// the final.
constexpr auto kHostKeys = Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier;

// Places of the board's rows from the top down, the category row at index 0 and the question rows
// after it. Whole lists can be compared, so one call before a change and one after show whether a
// single row has moved.
QList<QRect> RowRects(const frmMain &board)
{
    QList<QRect> rects{board.vseCategories->geometry()};
    for (auto *row : board.vseQuestions)
        rects << row->geometry();
    return rects;
}

} // namespace

// The tests that play a game each build a fresh BoardPlay, so scores, clock and recorded sounds do
// not carry over from one to the next. Its clock moves when told to, its prompts are recorded and
// its sound device is scripted, which lets a test step through waits and message boxes without a
// person. The two box tests need no game and build their dialogs straight from a PromptRequest.
class HostKeysTest : public QObject {
    Q_OBJECT
private slots:
    void remoteKeysClickTheTv_data();
    void remoteKeysClickTheTv();
    void f11SwitchesFullScreen();
    void roomScoreboard();
    void scoresBox_data();
    void scoresBox();
    void roomSizedBoxKeepsItsLines();
    void musicCutShortEndsTheWaitAsItsEnd();
    void cutWithoutAWaitDoesNothing();
    void theBoardsMenuOffersTheRoomsScoreboard();
    void theScoresOnTheDailyDoubleStandOnAPlate();
    void aBoxOverAWindowNotYetShownIsCentred();
};

void HostKeysTest::remoteKeysClickTheTv_data()
{
    QTest::addColumn<int>("key");
    QTest::newRow("Page Down") << int(Qt::Key_PageDown);
    QTest::newRow("Right") << int(Qt::Key_Right);
    QTest::newRow("Space") << int(Qt::Key_Space);
}

// One clue is walked from closed TV to answer to reply to closed TV by the remote's key alone. The
// clock has to be moved before each accepted press, because the TV refuses a step that comes too
// soon after the last one.
void HostKeysTest::remoteKeysClickTheTv()
{
    QFETCH(int, key);
    BoardPlay play;
    QVERIFY(play.writeSet(pryx::FullSampleSet()));
    QVERIFY(play.start(2));
    const auto remote = [&] { play.key(Qt::Key(key)); };
    remote(); // the TV is not shown: nothing
    QVERIFY(!play.tvShown());
    play.press(7);
    remote(); // within 3 seconds: refused like a click
    QCOMPARE(play.board->Tv().step, pryx::TvStep::Answer);
    // Exactly three seconds is enough: the limit itself counts as waited out.
    play.clock.advanceSeconds(3);
    remote();
    QCOMPARE(play.board->Tv().step, pryx::TvStep::Question);
    play.clock.advanceSeconds(3);
    remote();
    QVERIFY(!play.tvShown());
    play.key(Qt::Key(key), Qt::ShiftModifier); // with a modifier: not the remote
    // One clue was opened and finished, so one cell is cleared, whatever the extra presses did.
    QCOMPARE(play.play().ClearedCells, int16_t(1));
}

// F11 is tried in three situations: on the bare board it enters full screen, with a clue on the TV
// it changes nothing, and once the clue is over it goes back to maximised.
void HostKeysTest::f11SwitchesFullScreen()
{
    BoardPlay play;
    QVERIFY(play.writeSet(pryx::FullSampleSet()));
    QVERIFY(play.start(1));
    QVERIFY(!play.board->windowState().testFlag(Qt::WindowFullScreen)); // one screen: maximised, as always
    play.key(Qt::Key_F11);
    QVERIFY(play.board->windowState().testFlag(Qt::WindowFullScreen));
    QCOMPARE(play.board->geometry(), play.board->screen()->geometry());
    play.press(0);
    play.key(Qt::Key_F11); // the TV fills the window it was zoomed into
    QVERIFY(play.board->windowState().testFlag(Qt::WindowFullScreen));
    play.nextOnTV();
    play.nextOnTV();
    play.key(Qt::Key_F11);
    QVERIFY(!play.board->windowState().testFlag(Qt::WindowFullScreen));
    QVERIFY(play.board->windowState().testFlag(Qt::WindowMaximized));
}

void HostKeysTest::roomScoreboard()
{
    BoardPlay play;
    QVERIFY(play.writeSet(pryx::FullSampleSet()));
    frmMain *board = play.start(3);
    QVERIFY(board);
    // Taken before the strip exists, as the measure for the last check: turning the view off must
    // give back these very places.
    const QList<QRect> usual = RowRects(*board);
    const auto expected = pryx::ComputeBoardGeometry(board->width(), board->height(), board->VerticalGap);
    QCOMPARE(usual[0], pryx::RoundedRect(expected.X0, expected.categoryTop, expected.BW, expected.RH));
    // The strip is made when the room's view is first turned on, so callers must expect null until
    // then.
    QVERIFY(!board->RoomScoreboardWidget());

    play.game->context.session.setRoomView(true);
    pryx::RoomScoreboard *strip = board->RoomScoreboardWidget();
    QVERIFY(strip);
    QVERIFY(strip->isVisible());
    // QRect's bottom is y + height - 1, so this means the strip touches the window's last pixel
    // row.
    QCOMPARE(strip->geometry().bottom(), board->height() - 1);
    QCOMPARE(strip->width(), board->width());
    // A board 768 pixels high, for example, gets a strip of qRound(92.16) = 92 pixels.
    QCOMPARE(strip->height(), qRound(0.12 * board->height()));
    // The board's rows make room for it.
    for (const QRect &row : RowRects(*board))
        QVERIFY(row.bottom() < strip->y());
    // The letters take at least a 25th of the board's height: at 768 pixels, 31 or more, since 30
    // x 25 is just 750.
    QVERIFY(strip->textPixelSize() * 25 >= board->height());

    play.key(Qt::Key_1); // no clue yet: nothing
    // Cell 12 is worth $ 300. One press for team 2 makes $ 300 and two for team 3 make $ 600,
    // while team 1 stays at nothing because its key came before any clue. Hence the places 3rd,
    // 2nd and 1st.
    play.playClue(12);
    play.key(Qt::Key_2);
    play.key(Qt::Key_3);
    play.key(Qt::Key_3);
    QCOMPARE(strip->placeLine(1), QStringLiteral("3rd  Team 1"));
    QCOMPARE(strip->placeLine(2), QStringLiteral("2nd  Team 2"));
    QCOMPARE(strip->placeLine(3), QStringLiteral("1st  Team 3"));
    QCOMPARE(strip->scoreLine(3), QStringLiteral("$ 600"));
    QVERIFY(strip->accessibleDescription().contains(QStringLiteral("1st  Team 3: $ 600")));

    // Over the TV too, and clicks go through it to the TV.
    play.press(0);
    // Qt paints sibling widgets in the order of the child list, so a later index means the strip
    // lies on top of the TV.
    QVERIFY(board->children().indexOf(strip) > board->children().indexOf(board->vseTV));
    QVERIFY(strip->testAttribute(Qt::WA_TransparentForMouseEvents));
    play.nextOnTV();
    QCOMPARE(board->Tv().step, pryx::TvStep::Question);
    play.nextOnTV();

    play.game->context.session.setRoomView(false);
    // The strip is hidden, not deleted, which is why the pointer taken earlier can still be asked.
    QVERIFY(!strip->isVisible());
    QCOMPARE(RowRects(*board), usual);
}

void HostKeysTest::scoresBox_data()
{
    QTest::addColumn<bool>("roomView");
    QTest::newRow("the usual box") << false;
    QTest::newRow("the room's view") << true;
}

// The same short game is played with and without the room's view. The wording, button and icon of
// the closing box must agree in both; the view decides the text size and with it the kind of
// dialog.
void HostKeysTest::scoresBox()
{
    QFETCH(bool, roomView);
    BoardPlay play;
    QVERIFY(play.writeSet(pryx::FullSampleSet()));
    QVERIFY(play.start(2));
    play.game->context.session.setRoomView(roomView);
    play.playClue(0);
    play.key(Qt::Key_2);
    const int screenHeight = play.board->screen()->geometry().height();
    play.key(Qt::Key_N, kHostKeys);
    play.key(Qt::Key_N, kHostKeys); // the final
    // The final takes four steps: its category, the answer, the reply, and the TV closing.
    for (int step = 0; step < 4; ++step)
        play.nextOnTV();
    play.press(0); // the empty board after the final: the end of the game
    QVERIFY(play.closed());
    const pryx::PromptRequest &box = play.prompts.shown.last();
    QCOMPARE(box.title, pryx::rules::kScoresTitle);
    QCOMPARE(box.text, QStringLiteral("Team 2: $ 100  WINNER\r\nTeam 1: $ 0"));
    QCOMPARE(box.buttons, pryx::PromptButtons::Ok);
    QCOMPARE(box.icon, pryx::PromptIcon::None);
    if (!roomView) {
        QCOMPARE(box.textPixelSize, 0);
        // The copy drops its parent so that the box built from it belongs to the returned pointer
        // alone. A text size of 0 asks for the platform's ordinary message box.
        pryx::PromptRequest plain = box;
        plain.parent = nullptr;
        QVERIFY(qobject_cast<QMessageBox *>(pryx::MessageBoxPrompts::build(plain).get()));
    } else {
        // Together the two checks pin the smallest whole size that reaches a 25th of the screen.
        // For 768 pixels that is 31: 31 x 25 = 775 is enough, 30 x 25 = 750 is not.
        QVERIFY(box.textPixelSize * 25 >= screenHeight);
        QVERIFY((box.textPixelSize - 1) * 25 < screenHeight);
    }
}

// A text size above 0 builds a plain dialog with its own label and button instead of a
// QMessageBox. Each team must keep to one line, however large the letters.
void HostKeysTest::roomSizedBoxKeepsItsLines()
{
    pryx::PromptRequest request;
    request.title = pryx::rules::kScoresTitle;
    request.text = QStringLiteral("Team 10: $ 1,234,567  WINNER\r\nTeam 2: $ 800\r\nTeam 1: $ -300");
    request.textPixelSize = 44;
    const std::unique_ptr<QDialog> box = pryx::MessageBoxPrompts::build(request);
    QVERIFY(!qobject_cast<QMessageBox *>(box.get()));
    QCOMPARE(box->windowTitle(), pryx::rules::kScoresTitle);
    auto *text = box->findChild<QLabel *>(QStringLiteral("lblText"));
    QVERIFY(text);
    // The replacement works in place, so it is done on a copy. The label holds single line feeds
    // where the request has carriage returns too.
    QCOMPARE(text->text(), QString(request.text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    QVERIFY(!text->wordWrap());
    QCOMPARE(text->font().pixelSize(), 44);
    box->show();
    QVERIFY(QTest::qWaitForWindowExposed(box.get()));
    // The first line is the longest of the three. Its width can be judged only after the box has
    // been shown and laid out.
    QVERIFY(text->width() >=
            QFontMetrics(text->font()).horizontalAdvance(QStringLiteral("Team 10: $ 1,234,567  WINNER")));
    auto *ok = box->findChild<QPushButton *>();
    QVERIFY(ok);
    QCOMPARE(ok->font().pixelSize(), 44);
    QTest::mouseClick(ok, Qt::LeftButton);
    // The dialog answers with QMessageBox's own button value, so a caller reads both kinds of box
    // alike.
    QCOMPARE(box->result(), int(QMessageBox::Ok));
}

void HostKeysTest::musicCutShortEndsTheWaitAsItsEnd()
{
    BoardPlay play;
    QVERIFY(play.writeSet(pryx::FullSampleSet()));
    QVERIFY(play.start(0));
    play.key(Qt::Key_N, kHostKeys);
    play.key(Qt::Key_N, kHostKeys); // the final
    play.nextOnTV();
    QCOMPARE(play.board->Tv().step, pryx::TvStep::FinalCategory);
    // With -1 the device goes on reporting that it plays, so nothing but the cut can end this
    // wait.
    play.sound.finishAfterReads(-1);
    int reads = 0;
    // Starts as a step the wait must not show, so the later comparison fails if the callback did
    // not run.
    pryx::TvStep during = pryx::TvStep::Question;
    qint64 deadline = 0;
    // The step to the answer blocks while the music plays, and the status reads are where the test
    // gets a turn inside it. The cut comes on the fourth read, when the wait is well under way.
    play.sound.onStatusRead([&](int32_t) {
        if (++reads == 4) {
            during = play.board->Tv().step;
            deadline = play.game->context.session.musicDeadline();
            QVERIFY(play.game->context.session.endThinkingMusic());
        }
    });
    play.sound.clearCalls();
    // The step lets the three seconds between clicks pass before the music starts, so the deadline
    // counts from there.
    const qint64 started = play.clock.ms + 3000;
    play.nextOnTV();
    // The callback holds references to locals and would go on counting reads in the later steps.
    play.sound.onStatusRead(nullptr);
    QCOMPARE(during, pryx::TvStep::Nothing); // clicks meet "NO" meanwhile
    QCOMPARE(deadline, started + pryx::CueLengthMilliseconds(pryx::Cue::ThinkingMusic));
    // The wait ends on the read that cut it, without asking the device again.
    QCOMPARE(reads, 4);
    const QStringList calls = play.sound.calls();
    QCOMPARE(calls.filter(QStringLiteral("load 105 -> ")).size(), 1);
    // Split at spaces, "load 105 -> 7" has the handle 7 as field 3.
    const QString handle = calls.filter(QStringLiteral("load 105 -> ")).first().section(u' ', 3);
    // A cut sound is stopped before it is unloaded. One that ends by itself has no stop, as the
    // next test shows.
    QCOMPARE(calls.mid(calls.size() - 3),
             QStringList({QStringLiteral("status ") + handle + QStringLiteral(" -> 1"),
                          QStringLiteral("stop ") + handle, QStringLiteral("unload ") + handle}));
    QCOMPARE(play.board->Tv().step, pryx::TvStep::Answer);
    QCOMPARE(play.game->context.session.musicDeadline(), 0);
    QVERIFY(!play.game->context.session.endThinkingMusic());
    // From here sounds count as finished at the first read, so the remaining step cannot wait
    // forever on the -1 set above.
    play.sound.finishAfterReads(0);
    play.nextOnTV();
    QCOMPARE(play.tvText(), QStringLiteral("FinalQ"));
}

void HostKeysTest::cutWithoutAWaitDoesNothing()
{
    BoardPlay play;
    QVERIFY(play.writeSet(pryx::FullSampleSet()));
    QVERIFY(play.start(1));
    pryx::SoundPlayer &sound = play.game->context.sound();
    sound.cutWaitShort(); // no wait runs: must not end the next one early
    play.sound.finishAfterReads(3);
    play.sound.clearCalls();
    sound.playToEnd(pryx::Cue::RoundCleared);
    // The wait runs to the cue's own end (the cue before it is cut off as usual).
    const QStringList calls = play.sound.calls();
    // Calls that end the previous cue may come first in the list, so the comparison starts after
    // this cue's load.
    const int load = calls.indexOf(QRegularExpression(QStringLiteral("^load 102 -> \\d+$")));
    QVERIFY(load >= 0);
    const QString h = calls[load].section(u' ', 3);
    // Three reads say playing and the fourth says finished, followed by the unload. A cut left
    // over from before would show as fewer reads or a stop.
    QCOMPARE(calls.mid(load + 1),
             QStringList({QStringLiteral("play ") + h, QStringLiteral("status ") + h + " -> 1",
                          QStringLiteral("status ") + h + " -> 1", QStringLiteral("status ") + h + " -> 1",
                          QStringLiteral("status ") + h + " -> 0", QStringLiteral("unload ") + h}));
}

void HostKeysTest::theBoardsMenuOffersTheRoomsScoreboard()
{
    BoardPlay play;
    QVERIFY(play.writeSet(pryx::FullSampleSet()));
    QVERIFY(play.start(3));
    QVERIFY(!play.game->context.session.roomView()); // one screen: the usual board
    const QPoint margin(2, play.board->height() - 3);
    QContextMenuEvent menu(QContextMenuEvent::Mouse, margin, play.board->mapToGlobal(margin));
    QApplication::sendEvent(play.board.data(), &menu);
    QAction *roomView = play.board->findChild<QAction *>(QStringLiteral("mnuRoomView"));
    QVERIFY(roomView && roomView->isEnabled() && !roomView->isChecked());
    roomView->trigger();
    // Triggering the action directly does not close the menu as a click on it would.
    play.board->BoardMenu()->hide();
    QVERIFY(play.game->context.session.roomView());
    QVERIFY(play.board->RoomScoreboardWidget() && play.board->RoomScoreboardWidget()->isVisible());
    // The optional tells a choice that was made from one that was not.
    QCOMPARE(play.preferences.roomView(), std::optional<bool>(true)); // remembered for the next starts
}

// While the daily double's picture stands the teams read their scores on a
// plate, not on the picture's lights; with the answer the plate goes.
void HostKeysTest::theScoresOnTheDailyDoubleStandOnAPlate()
{
    BoardPlay play; // daily doubles in cells 29 and 28
    QVERIFY(play.writeSet(pryx::FullSampleSet()));
    QVERIFY(play.start(3));
    play.press(0);
    QVERIFY(!play.board->picScorePlate->isVisible()); // an ordinary clue: as ever
    play.nextOnTV();
    play.nextOnTV();
    play.press(29);
    QCOMPARE(play.board->Tv().step, pryx::TvStep::DailyDoublePicture);
    QVERIFY(play.board->picScorePlate->isVisible());
    for (int i = 0; i < 3; ++i) {
        QVERIFY(play.board->picScorePlate->geometry().contains(play.board->lblTeam2[i]->geometry()));
        QVERIFY(play.board->picScorePlate->geometry().contains(play.board->lblScore2[i]->geometry()));
    }
    play.nextOnTV();
    QCOMPARE(play.board->Tv().step, pryx::TvStep::Answer);
    QVERIFY(!play.board->picScorePlate->isVisible());
}

// The sound device's question comes while the board is not yet shown: the
// box stands in the middle of the screen, not in its corner.
void HostKeysTest::aBoxOverAWindowNotYetShownIsCentred()
{
    // Never shown, this parent sits at the screen's corner; a box centred on it would land near
    // 150,100.
    QWidget hidden;
    hidden.setGeometry(0, 0, 300, 200);
    pryx::PromptRequest request;
    request.text = QStringLiteral("I am unable to initialize the sound device.");
    request.buttons = pryx::PromptButtons::RetryCancel;
    request.parent = &hidden;
    QPoint centre;
    // The question blocks in its own event loop, so the timer is set beforehand and fires once the
    // box is up. Closing the box is what lets the call return. If no box is found, the centre
    // stays at 0,0 and the check below fails.
    QTimer::singleShot(0, [&] {
        QWidget *box = QApplication::activeModalWidget();
        if (!box)
            return;
        centre = box->geometry().center();
        box->close();
    });
    pryx::MessageBoxPrompts().ask(request);
    const QPoint screen = hidden.screen()->availableGeometry().center();
    // The distances across and down are added, so 5 and 3 pixels off still pass.
    QVERIFY2((centre - screen).manhattanLength() <= 8,
             qPrintable(QStringLiteral("%1,%2").arg(centre.x()).arg(centre.y())));
}

QTEST_MAIN(HostKeysTest)
#include "tst_hostkeys.moc"
