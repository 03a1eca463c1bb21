// The host console offscreen: what it shows follows the game model, and its
// commands run the board's own code for the keys and clicks they stand for.
#include "ConsoleGame.h"

#include <QLineEdit>

#include "core/rules/PlayRules.h"

#include <QAccessible>
#include <QContextMenuEvent>
#include <QMenu>

using pryxtest::ConsoleGame;

namespace {

// Held with a left press on a cell this takes the cell out or brings it back; held with N it ends
// the round.
constexpr auto kOverride = Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier;

} // namespace

// Each test plays a game of its own: it writes a set, starts the board, opens the console where it
// needs one, acts on either window and compares the session, the board and the console's labels.
// The set has to be written before the start. Cells are numbered along rows of six, so in round 1
// cell 6 is Alpha $200 and cell 13 is Beta $300. The draws passed to ConsoleGame decide where the
// daily double lies. Time moves only when the fake clock is advanced.
class ConsoleTest : public QObject {
    Q_OBJECT
private slots:
    void opensOnF2AndFromTheBoardsMenu();
    void followsTheClue();
    void miniatureBoardPressesTheBoardsCells();
    void tvCommandKeepsTheThreeSecondRule();
    void scoreButtonsAreTheTeamKeys();
    void undoAndRedo_data();
    void undoAndRedo();
    void typedCorrections_data();
    void typedCorrections();
    void dailyDoubleWager();
    void finalWagersAndTheMusic();
    void endRoundAndGameAsTheHostKeys();
    void everyControlHasANameAndTheKeyboard();
    void aResumedGameIsShownAfresh();
    void aTypedWagerIsKept_data();
    void aTypedWagerIsKept();
    void aWagerIsJudgedOnce();
    void theFocusNeverLandsInAScoreField();
    void theStepsOfferOnlyTheirValue();
    void theBoardsKeysWorkInTheConsole_data();
    void theBoardsKeysWorkInTheConsole();
    void setTextsNeverBecomeShortcuts();
};

void ConsoleTest::opensOnF2AndFromTheBoardsMenu()
{
    ConsoleGame g;
    QVERIFY(g.writeSetText(pryxtest::SmallSet()));
    QVERIFY(g.start(2));
    QVERIFY(!g.game->existingConsole()); // one screen: only on request

    // The board's menu on its background; a press on a cell keeps its meaning.
    const QPoint onCell = g.board->vseQuestion[0]->mapTo(g.board.data(), QPoint(5, 5));
    // The event is sent straight to the board at a point inside a cell, where a right press
    // chooses the cell and so must not open the menu.
    QContextMenuEvent cellMenu(QContextMenuEvent::Mouse, onCell, g.board->mapToGlobal(onCell));
    QApplication::sendEvent(g.board.data(), &cellMenu);
    // The menu may not exist yet, so a missing one counts as not shown.
    QVERIFY(!g.board->BoardMenu() || !g.board->BoardMenu()->isVisible());
    // Two pixels from the left edge and just above the bottom, a point on the board's background.
    const QPoint margin(2, g.board->height() - 3);
    QContextMenuEvent menu(QContextMenuEvent::Mouse, margin, g.board->mapToGlobal(margin));
    QApplication::sendEvent(g.board.data(), &menu);
    QVERIFY(g.board->BoardMenu()->isVisible());
    g.board->findChild<QAction *>(QStringLiteral("mnuConsole"))->trigger();
    // trigger() runs the action without a click on the menu, so the menu has to be hidden by hand.
    g.board->BoardMenu()->hide();
    frmConsole *console = g.game->existingConsole();
    QVERIFY(console);
    QVERIFY(console->isVisible());
    // One screen: a window of its own over part of the board, never all of it.
    QVERIFY(!console->windowState().testFlag(Qt::WindowMaximized));
    const QRect screen = console->screen()->availableGeometry();
    QVERIFY(console->frameGeometry().width() < screen.width());
    // The board's banner and its left margin stay in sight.
    QVERIFY(console->geometry().top() > screen.top() + screen.height() / 10);
    QVERIFY(console->geometry().left() > screen.left() + screen.width() / 10);

    // F2 again hides it, and once more brings it back.
    g.key(Qt::Key_F2);
    // Hidden and already deleted both count as gone, and the check is repeated until one of them
    // holds.
    QTRY_VERIFY(!g.game->existingConsole() || !g.game->existingConsole()->isVisible());
    // processEvents does not carry out deletions asked for with deleteLater here, so they are
    // delivered explicitly. The old window is then gone before F2 opens the console again.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(g.openConsole());
    // Fetched anew, because the earlier pointer may belong to a deleted window.
    console = g.console;
    QVERIFY(console->isVisible());
    // Closed, it comes back where the host left it.
    console->setWindowState(Qt::WindowNoState);
    const QRect placed(20, 30, 760, 540);
    console->setGeometry(placed);
    console->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Closing deletes the window, so its place has to be remembered outside it for the next one to
    // take up.
    QVERIFY(!g.game->existingConsole());
    QVERIFY(g.openConsole());
    QCOMPARE(g.console->geometry(), placed);
    QCOMPARE(g.board->vseTV->isVisible(), false); // the game went on untouched
}

void ConsoleTest::followsTheClue()
{
    // These draws put the daily double on cell 13, out of the way of the ordinary clue on cell 6.
    ConsoleGame g({0.45, 0.2});
    QVERIFY(g.writeSetText(pryxtest::SmallSet()));
    QVERIFY(g.start(3));
    frmConsole *console = g.openConsole();
    QVERIFY(console);
    QCOMPARE(console->teamRows.size(), size_t(3));
    QCOMPARE(console->lblRound->text(), QStringLiteral("Round 1"));
    QCOMPARE(console->lblColumn[1]->text(), QStringLiteral("Beta"));
    // The set fills only two of the six columns. The third has an empty title, and its cells, such
    // as cell 8, carry no value.
    QCOMPARE(console->lblColumn[2]->text(), QString());
    QCOMPARE(console->cmdCell[6]->text(), QStringLiteral("$200"));
    QCOMPARE(console->cmdCell[8]->text(), QString());

    g.press(6);
    QCOMPARE(console->lblAnswer->text(), QStringLiteral("Answer: Round1Category0 A1"));
    QCOMPARE(console->lblQuestion->text(), QStringLiteral("Reply: Round1Category0 Q1"));
    QVERIFY(!g.board->vseTV->caption().contains(QStringLiteral("Q1"))); // the room has not seen it
    QCOMPARE(console->lblClue->text(), QStringLiteral("Round 1 \u00b7 Alpha \u00b7 $200"));
    QCOMPARE(console->lblTv->text(), QStringLiteral("The room sees the answer"));
    QCOMPARE(console->cmdCell[6]->text(), QStringLiteral("on TV"));
    // The 20 seconds come from the Timer line in the set.
    QCOMPARE(console->lblCountdown->text(), QStringLiteral("Answer time: 20 s"));
    QCOMPARE(console->lblClickWait->text(), QStringLiteral("Next click on the TV in 3 s"));
    // 18.5 seconds of answer time and 1.5 of the click wait are left, shown as 19 and 2: both
    // counts round up, so neither shows zero early. UpdateCountdown is called by hand because
    // moving the fake clock does not fire the console's timer.
    g.clock.advanceMilliseconds(1500);
    console->UpdateCountdown();
    QCOMPARE(console->lblCountdown->text(), QStringLiteral("Answer time: 19 s"));
    QCOMPARE(console->lblClickWait->text(), QStringLiteral("Next click on the TV in 2 s"));
    // Exactly three seconds have passed now, and that is enough for the next click.
    g.clock.advanceMilliseconds(1500);
    console->UpdateCountdown();
    QCOMPARE(console->lblClickWait->text(), QStringLiteral("The TV takes the next click"));
    QCOMPARE(console->cmdTv->text(), QStringLiteral("Show the reply"));

    // The answer time runs out: the console says so, the answer stays.
    g.clock.advanceMilliseconds(17000);
    // 1.5 + 1.5 + 17 makes the full 20 seconds; the board's timer handler is called directly,
    // since real time has hardly moved.
    g.board->tmrQuestion_Timer();
    QCOMPARE(console->lblCountdown->text(), QStringLiteral("Answer time is up"));

    g.clickTV();
    QCOMPARE(console->cmdTv->text(), QStringLiteral("Back to the board"));
    QCOMPARE(console->lblCountdown->text(), QString());
    g.nextOnTV();
    QCOMPARE(console->lblTv->text(), QStringLiteral("The room sees the board"));
    QVERIFY(!console->cmdTv->isEnabled());
    // A played cell shows a dash, while the clue label keeps the last clue, whose value the team
    // keys still score.
    QCOMPARE(console->cmdCell[6]->text(), QStringLiteral("\u2014"));
    QCOMPARE(console->lblClue->text(), QStringLiteral("Last clue: Round 1 \u00b7 Alpha \u00b7 $200"));

    g.key(Qt::Key_2);
    QCOMPARE(g.row(2).score->text(), QStringLiteral("$200"));
    // The entry names its number, the time, the change, the new score, the source and the clue.
    // The test itself moved the clock by 20 of the 23 seconds; the rest passes in the driver's
    // helpers.
    QCOMPARE(g.log(), QStringList{QStringLiteral("#1  0:23  Team 2  +$200 \u2192 $200  \u00b7  team key  \u00b7  "
                                                 "Round 1 \u00b7 Alpha \u00b7 $200")});
    // The button goes on offering the value after one team has scored, so another team can be
    // scored on the same clue.
    QCOMPARE(g.row(2).plus->text(), QStringLiteral("+ $200"));
}

void ConsoleTest::miniatureBoardPressesTheBoardsCells()
{
    ConsoleGame g({0.45, 0.2});
    QVERIFY(g.writeSetText(pryxtest::SmallSet()));
    QVERIFY(g.start(2));
    frmConsole *console = g.openConsole();

    // Shift+Ctrl+Alt with the left button takes a cell out, as on the board.
    g.pressMini(1, Qt::LeftButton, kOverride);
    // The session, the board's caption and the miniature are checked in turn, because a press on
    // the console has to go through the board and come back as a change of the model.
    QCOMPARE(g.session().cell(1), pryx::CellState::Out);
    QCOMPARE(g.board->vseQuestion[1]->caption(), QString());
    QCOMPARE(console->cmdCell[1]->text(), QStringLiteral("out"));
    // Pressing a cell also selects it, and the override button takes its text and its target from
    // the selection.
    QCOMPARE(console->SelectedCell(), 1);
    QCOMPARE(console->cmdOverride->text(), QStringLiteral("Bring back: Beta $100"));
    // The command button brings it back through the same press.
    g.click(console->cmdOverride);
    QCOMPARE(g.session().cell(1), pryx::CellState::InPlay);
    QCOMPARE(g.board->vseQuestion[1]->caption(), QStringLiteral("$100"));

    // A press with the right button chooses the cell, as on the board.
    g.pressMini(7, Qt::RightButton);
    QVERIFY(g.board->vseTV->isVisible());
    QCOMPARE(g.session().clue().cell, 7);
    // While the TV covers the board, presses on it do nothing.
    g.pressMini(0);
    QCOMPARE(g.session().clue().cell, 7);
    // The override button goes off with the board covered, so it offers nothing that a press would
    // not do.
    QVERIFY(!console->cmdOverride->isEnabled());
}

void ConsoleTest::tvCommandKeepsTheThreeSecondRule()
{
    ConsoleGame g({0.45, 0.2});
    QVERIFY(g.writeSetText(pryxtest::SmallSet()));
    QVERIFY(g.start(2));
    frmConsole *console = g.openConsole();
    // Opening the clue starts the three seconds that the clicks below are measured from.
    g.pressMini(0);
    g.click(console->cmdTv); // too soon
    QCOMPARE(g.board->Tv().step, pryx::TvStep::Answer);
    g.clock.advanceSeconds(2);
    g.click(console->cmdTv); // still too soon, and the count does not restart
    QCOMPARE(g.board->Tv().step, pryx::TvStep::Answer);
    // Two seconds and one make three since the clue opened. Had either refused click restarted the
    // count, this one would be refused as well.
    g.clock.advanceSeconds(1);
    g.click(console->cmdTv);
    QCOMPARE(g.board->Tv().step, pryx::TvStep::Question);
    QVERIFY(g.session().isReplyShown());
    // The reply starts a wait of its own, so a click straight after it leaves the TV open.
    g.click(console->cmdTv);
    QVERIFY(g.board->vseTV->isVisible());
    // The remote's Page Down on the console is the same click.
    g.clock.advanceSeconds(3);
    g.activate(console);
    QTest::keyClick(console, Qt::Key_PageDown);
    QCoreApplication::processEvents();
    QVERIFY(!g.board->vseTV->isVisible());
    QTest::keyClick(console, Qt::Key_PageDown); // TV closed: nothing
    QCoreApplication::processEvents();
    QVERIFY(!g.board->vseTV->isVisible());
}

void ConsoleTest::scoreButtonsAreTheTeamKeys()
{
    ConsoleGame g({0.45, 0.2});
    QVERIFY(g.writeSetText(pryxtest::SmallSet()));
    QVERIFY(g.start(3));
    frmConsole *console = g.openConsole();
    QVERIFY(!g.row(1).plus->isEnabled()); // no clue yet: the keys do nothing either
    // The session is asked directly as well, so the refusal is shown to lie in the model and not
    // just in the disabled button.
    QVERIFY(!g.session().teamKey(1, false, pryx::ScoreSource::Console));

    // Cell 12 is the first of the third row, hence $300.
    g.playClue(12); // $300
    g.click(g.row(2).plus);
    g.click(g.row(3).minus);
    QCOMPARE(g.session().score(2), 300);
    // A wrong answer may take a score below zero.
    QCOMPARE(g.session().score(3), -300);
    QCOMPARE(g.scoreLabel(2), QStringLiteral("$ 300"));
    QCOMPARE(g.session().scoreLog().last().reason, pryx::ScoreReason::ConsoleButton);
    QVERIFY(g.log().first().contains(QStringLiteral("console button")));

    // While the TV shows an ordinary clue the keys and buttons do nothing.
    g.press(0);
    QVERIFY(!g.row(1).plus->isEnabled());
    QVERIFY(!g.session().teamKey(1, false, pryx::ScoreSource::Console));
    // The same refusal is tried by button, by session call and by key, since all three lead to the
    // same rule.
    g.key(Qt::Key_1);
    QCOMPARE(g.session().score(1), 0);
    Q_UNUSED(console);
}

void ConsoleTest::undoAndRedo_data()
{
    QTest::addColumn<QString>("where");
    QTest::addColumn<QKeySequence>("redo");
    QTest::newRow("board, Ctrl+Shift+Z") << "board" << QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z);
    QTest::newRow("board, Ctrl+Y") << "board" << QKeySequence(Qt::CTRL | Qt::Key_Y);
    QTest::newRow("console, Ctrl+Shift+Z") << "console" << QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z);
    // A line edit has its own undo and redo for typed text; with the focus in one, the shortcuts
    // must still reach the scores.
    QTest::newRow("console field, Ctrl+Y") << "field" << QKeySequence(Qt::CTRL | Qt::Key_Y);
}

void ConsoleTest::undoAndRedo()
{
    QFETCH(QString, where);
    QFETCH(QKeySequence, redo);
    ConsoleGame g({0.45, 0.2});
    QVERIFY(g.writeSetText(pryxtest::SmallSet()));
    QVERIFY(g.start(2));
    frmConsole *console = g.openConsole();
    g.playClue(6);
    g.key(Qt::Key_1);
    g.key(Qt::Key_1); // once too often
    QCOMPARE(g.scoreLabel(1), QStringLiteral("$ 400"));

    // The casts give the three branches one type. The last row uses the wager field, so the keys
    // arrive where text could be typed.
    QWidget *target = where == QLatin1String("board")     ? static_cast<QWidget *>(g.board.data())
                      : where == QLatin1String("console") ? static_cast<QWidget *>(console)
                                                          : g.row(1).wager;
    const auto send = [&](const QKeySequence &keys) {
        // The window is made active before the widget gets the focus, because in an inactive
        // window the focus would not take effect.
        g.activate(target->window());
        target->setFocus();
        QTest::keySequence(target, keys);
        QCoreApplication::processEvents();
    };
    send(QKeySequence(Qt::CTRL | Qt::Key_Z));
    QCOMPARE(g.session().score(1), 200);
    QCOMPARE(g.scoreLabel(1), QStringLiteral("$ 200")); // as a key press writes it
    QCOMPARE(g.board->lblScore2[0]->text(), QStringLiteral("$ 200"));
    // An undo is a new entry that names the one it reverses; the log is not shortened.
    QVERIFY(g.log().first().contains(QStringLiteral("undo of #2")));
    QCOMPARE(g.session().cell(6), pryx::CellState::Taken); // clues stay played

    send(redo);
    QCOMPARE(g.session().score(1), 400);
    QVERIFY(g.log().first().contains(QStringLiteral("redo of #2")));
    // A redo with nothing to bring back changes no score and adds no entry.
    send(redo); // nothing left to redo
    QCOMPARE(g.session().score(1), 400);
    send(QKeySequence(Qt::CTRL | Qt::Key_Z));
    send(QKeySequence(Qt::CTRL | Qt::Key_Z));
    QCOMPARE(g.session().score(1), 0);
    // Two key presses, an undo, a redo and two more undos make six; the redo that was refused left
    // no line.
    QCOMPARE(g.log().size(), 6);

    // Also while the TV shows a clue: undo concerns only scores.
    g.press(0);
    // Both key presses are undone at this point. Redo starts with the one undone last, the first
    // press, so the score goes from 0 to 200.
    g.click(console->cmdRedo);
    QCOMPARE(g.session().score(1), 200);
    QCOMPARE(g.board->lblScore2[0]->text(), QStringLiteral("$ 200"));
    QVERIFY(g.board->vseTV->isVisible());
}

void ConsoleTest::typedCorrections_data()
{
    // Team 1 holds $200 from a key press before anything is typed, which is why the refused rows
    // expect 200.
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("score");
    QTest::addColumn<QString>("message");
    QTest::newRow("a negative score") << "-300" << -300 << "";
    QTest::newRow("dollars, grouped") << "$1,500" << 1500 << "";
    QTest::newRow("letters") << "lots" << 200
                             << "Team 1: type the corrected score as a whole number of dollars, "
                                "such as 1200 or -300.";
    // A fraction is refused and not rounded, so the host never gets a score other than the one
    // typed.
    QTest::newRow("a fraction") << "150.5" << 200
                                << "Team 1: type the corrected score as a whole number of "
                                   "dollars, such as 1200 or -300.";
}

void ConsoleTest::typedCorrections()
{
    QFETCH(QString, typed);
    QFETCH(int, score);
    QFETCH(QString, message);
    ConsoleGame g({0.45, 0.2});
    QVERIFY(g.writeSetText(pryxtest::SmallSet()));
    QVERIFY(g.start(2));
    frmConsole *console = g.openConsole();
    g.playClue(6);
    g.key(Qt::Key_1);
    // type() ends with Enter, which is what applies the correction.
    g.type(g.row(1).correction, typed);
    QCOMPARE(g.session().score(1), score);
    QCOMPARE(console->lblMessage->text(), message);
    if (!message.isEmpty()) {
        // The one entry is the key press from before; a refused correction leaves no trace in the
        // log.
        QCOMPARE(g.session().scoreLog().size(), 1);
        return;
    }
    QCOMPARE(g.scoreLabel(1), pryx::rules::ScoreText(score));
    const pryx::ScoreEntry &entry = g.session().scoreLog().last();
    QCOMPARE(entry.reason, pryx::ScoreReason::Correction);
    // The log keeps the difference and not the typed score: -300 is stored as a change of -500,
    // and 1500 as 1300.
    QCOMPARE(entry.change, score - 200);
    // The field is emptied once its text is applied, so a second Enter has nothing to apply again.
    QVERIFY(g.row(1).correction->text().isEmpty());
    g.click(console->cmdUndo);
    QCOMPARE(g.session().score(1), 200);
}

void ConsoleTest::dailyDoubleWager()
{
    ConsoleGame g({0.45, 0.2}); // the daily double is cell 13, Beta $300
    QVERIFY(g.writeSetText(pryxtest::SmallSet()));
    QVERIFY(g.start(2));
    frmConsole *console = g.openConsole();
    // Outside a daily double or the final the wager field is off.
    QVERIFY(!g.row(1).wager->isEnabled());
    g.playClue(0);
    g.key(Qt::Key_1); // team 1: $100

    g.press(13);
    QCOMPARE(g.board->Tv().step, pryx::TvStep::DailyDoublePicture);
    QVERIFY(console->lblClue->text().endsWith(QStringLiteral("DAILY DOUBLE")));
    QVERIFY(g.row(1).wager->isEnabled());
    // Team 1 holds just $100 and may still wager $500, so on a daily double the limit is not
    // simply the score.
    QCOMPARE(g.row(1).wager->placeholderText(), QStringLiteral("max 500"));

    // Each refusal has its own message: over the limit, below zero, and not a whole number. "1e3"
    // shows that a number in exponent form is not taken for 1000.
    const QList<QPair<QString, QString>> refused{
        {QStringLiteral("600"), QStringLiteral("Team 1 may wager at most $500.")},
        {QStringLiteral("-5"), QStringLiteral("Team 1: a wager cannot be negative.")},
        {QStringLiteral("1e3"), QStringLiteral("Team 1: type the wager as a whole number of dollars, such as 500.")},
    };
    for (const auto &[typed, message] : refused) {
        g.type(g.row(1).wager, typed);
        QCOMPARE(console->lblMessage->text(), message);
        // -1 stands for no wager, which keeps it apart from a real wager of $0. A refused text
        // must leave it so.
        QCOMPARE(g.session().wager(1), -1);
    }
    g.type(g.row(1).wager, QStringLiteral("400"));
    QCOMPARE(g.session().wager(1), 400);
    // A team and its wager never part at the end of a line.
    QVERIFY(console->lblWagers->text().contains(QStringLiteral("Team\u00a01\u00a0$400")));
    // The room does not see the wager.
    for (QLabel *label : g.board->findChildren<QLabel *>())
        QVERIFY2(!label->text().contains(QStringLiteral("400")), qPrintable(label->objectName()));
    // The TV's caption is checked apart from the labels, since its text is read through caption().
    QVERIFY(!g.board->vseTV->caption().contains(QStringLiteral("400")));

    // The driver's step moves the TV from the picture to the answer.
    g.nextOnTV(); // the answer
    g.click(g.row(1).right);
    // The $100 held plus the $400 wagered.
    QCOMPARE(g.session().score(1), 500);
    QCOMPARE(g.board->lblScore2[0]->text(), QStringLiteral("$ 500")); // scored: now the room sees it
    QCOMPARE(g.session().scoreLog().last().reason, pryx::ScoreReason::TypedWager);
    // The console's step buttons take $100 steps, as the keys do, even with the TV shown.
    g.click(g.row(2).minus);
    // The step is $100 although the clue is worth $300: with a daily double, the buttons count out
    // a wager.
    QCOMPARE(g.session().score(2), -100);
    // One step shows the reply and the next goes back to the board; the $100 steps still hold
    // there.
    g.nextOnTV();
    g.nextOnTV();
    g.key(Qt::Key_1); // the one-key-per-$100 entry keeps working beside it
    QCOMPARE(g.session().score(1), 600);
    // Counting by keys is logged as Wager and the typed amount as TypedWager, so the log tells the
    // two ways apart.
    QCOMPARE(g.session().scoreLog().last().reason, pryx::ScoreReason::Wager);

    // A wager applied wrong, typed and applied in one go.
    QTest::keyClicks(g.row(2).wager, QStringLiteral("500"));
    // No Enter was pressed. The click on Wrong has to take the typed 500 first and then judge it:
    // -100 - 500 = -600.
    g.click(g.row(2).wrong);
    QCOMPARE(g.session().score(2), -600);
    // The next clue takes no wager.
    g.press(18);
    QVERIFY(!g.row(1).wager->isEnabled());
    // Choosing a new clue drops the wagers of the last one, so an old amount cannot be judged
    // against it.
    QCOMPARE(g.session().wager(1), -1);
    QVERIFY(!g.session().judgeWager(1, true));
}

void ConsoleTest::finalWagersAndTheMusic()
{
    ConsoleGame g({0.45, 0.2});
    QVERIFY(g.writeSetText(pryxtest::SmallSet()));
    QVERIFY(g.start(3));
    frmConsole *console = g.openConsole();
    // The corrections set up the three cases the final tells apart: a positive score, zero for
    // team 2, and a negative one.
    g.type(g.row(1).correction, QStringLiteral("800"));
    g.type(g.row(3).correction, QStringLiteral("-100"));
    const auto nextRound = [&] { g.key(Qt::Key_N, kOverride); };
    // Pressed twice, from round 1 to round 2 and from there to the final, which the game counts as
    // round 3.
    nextRound();
    nextRound();
    QCOMPARE(g.play().CurrentRound, int16_t(3));
    QCOMPARE(g.board->Tv().step, pryx::TvStep::FinalPicture);
    QCOMPARE(console->lblRound->text(), QStringLiteral("Final"));
    // In the final the limit is the score itself, or 0 for a team with nothing or less; the daily
    // double's $500 does not apply.
    QCOMPARE(g.row(1).wager->placeholderText(), QStringLiteral("max 800"));
    QCOMPARE(g.row(2).wager->placeholderText(), QStringLiteral("max 0"));
    QCOMPARE(g.row(3).wager->placeholderText(), QStringLiteral("max 0"));
    g.type(g.row(1).wager, QStringLiteral("800"));
    g.type(g.row(3).wager, QStringLiteral("100"));
    QCOMPARE(console->lblMessage->text(), QStringLiteral("Team 3 may wager at most $0."));
    g.nextOnTV();
    QCOMPARE(g.board->Tv().step, pryx::TvStep::FinalCategory);
    // With no music playing there is nothing to end, and the session says so.
    QVERIFY(!g.session().endThinkingMusic()); // no music yet

    // The thinking music plays until the host ends it from the console.
    g.sound.finishAfterReads(-1);
    // The step to the answer waits while the music plays, so the test has to act from inside that
    // wait. It does so in the fake library's status reads, and these variables carry what it saw
    // out to the checks below.
    int reads = 0;
    QString countdown;
    bool endEnabled = false;
    g.sound.onStatusRead([&](int32_t) {
        // The third read stands for a moment in the middle of the music: ten seconds pass, the
        // console is read, and then the button is clicked.
        if (++reads == 3) {
            g.clock.advanceSeconds(10);
            console->UpdateCountdown();
            countdown = console->lblCountdown->text();
            endEnabled = console->cmdEndMusic->isEnabled();
            QTest::mouseClick(console->cmdEndMusic, Qt::LeftButton);
        }
    });
    // Earlier sounds are dropped from the record, so the list below holds just what this step asks
    // of the library.
    g.sound.clearCalls();
    g.nextOnTV();
    // The callback refers to local variables of this test, so it is taken off before later steps
    // cause more reads.
    g.sound.onStatusRead(nullptr);
    g.sound.finishAfterReads(0);
    // The wait was set to 32 seconds, and ten of them have passed.
    QCOMPARE(countdown, QStringLiteral("Thinking music: 22 s"));
    QVERIFY(endEnabled);
    // The wait ended as at the music's end: the music stopped and unloaded,
    // the answer stands and takes the next click.
    const QStringList calls = g.sound.calls();
    const QStringList loads = calls.filter(QStringLiteral("load 105 -> "));
    QCOMPARE(loads.size(), 1);
    // The entry reads "load 105 -> " and then the handle, so the handle is the field with index 3
    // when split at blanks. Stop and unload must name that same handle.
    const QString handle = loads.first().section(u' ', 3);
    QVERIFY2(calls.indexOf(QStringLiteral("stop ") + handle) >= 0, qPrintable(calls.join(u',')));
    QCOMPARE(calls.last(), QStringLiteral("unload ") + handle);
    // The count stays at three: after the click the wait ends without asking for the status again.
    QCOMPARE(reads, 3);
    QCOMPARE(g.board->Tv().step, pryx::TvStep::Answer);
    // A deadline of 0 means that no music is being waited for.
    QCOMPARE(g.session().musicDeadline(), 0);
    QVERIFY(!console->cmdEndMusic->isEnabled());
    g.nextOnTV();
    QCOMPARE(g.board->Tv().step, pryx::TvStep::Question);

    g.click(g.row(1).wrong);
    QCOMPARE(g.session().score(1), 0);
    // A wager of 0 is within the limit even for a team below zero, and judging it right leaves the
    // score at -100.
    g.type(g.row(3).wager, QStringLiteral("0"));
    g.click(g.row(3).right);
    QCOMPARE(g.session().score(3), -100);
}

void ConsoleTest::endRoundAndGameAsTheHostKeys()
{
    ConsoleGame g({0.45, 0.2});
    QVERIFY(g.writeSetText(pryxtest::SmallSet()));
    QVERIFY(g.start(2));
    frmConsole *console = g.openConsole();
    // The scripted answer has to be queued before the click, because the box takes it while the
    // click is being handled.
    g.prompts.push(pryx::PromptAnswer::No);
    g.click(console->cmdEndRound);
    QCOMPARE(g.play().CurrentRound, int16_t(1));
    // No is the default, so an Enter pressed by mistake does not end the round.
    QCOMPARE(g.prompts.shown.last().defaultAnswer, std::optional(pryx::PromptAnswer::No));
    g.prompts.push(pryx::PromptAnswer::Yes);
    g.click(console->cmdEndRound);
    QCOMPARE(g.play().CurrentRound, int16_t(2));
    QCOMPARE(console->lblRound->text(), QStringLiteral("Round 2"));
    // In round 2 the first row is worth $200 where round 1 had $100.
    QCOMPARE(console->cmdCell[0]->text(), QStringLiteral("$200"));

    // Refused while the TV is shown, as Shift+Alt+Ctrl+N is.
    g.press(0);
    // The key handler is called directly with the three modifiers combined. No answer is queued,
    // as the request must be dropped before a question is asked.
    g.board->Form_KeyDown(pryx::rules::kKeyN, 7);
    QCOMPARE(g.play().CurrentRound, int16_t(2));
    g.nextOnTV();
    g.nextOnTV();

    g.prompts.push(pryx::PromptAnswer::Yes);
    // Counted before the click, so the check at the end sees just the boxes this command brings
    // up.
    const int boxes = g.prompts.shown.size();
    g.click(console->cmdEndGame);
    // The windows are deleted later and not at once; these deletions have to be delivered before
    // the pointers can be checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!g.game->existingBoard());
    QVERIFY(!g.game->existingConsole());
    QCOMPARE(g.prompts.shown.size(), boxes + 1); // the question only: no scores box
}

void ConsoleTest::everyControlHasANameAndTheKeyboard()
{
    ConsoleGame g({0.45, 0.2});
    QVERIFY(g.writeSetText(pryxtest::SmallSet()));
    QVERIFY(g.start(10));
    frmConsole *console = g.openConsole();
    QCOMPARE(console->teamRows.size(), size_t(10));
    int controls = 0;
    for (QWidget *w : console->findChildren<QWidget *>()) {
        const bool control =
            qobject_cast<QAbstractButton *>(w) || qobject_cast<QLineEdit *>(w) || qobject_cast<QListWidget *>(w);
        if (!control)
            continue;
        ++controls;
        // The names are read through the accessibility interface, as a screen reader would get
        // them, and not from the widgets' own texts.
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(w);
        QVERIFY(accessible);
        QVERIFY2(!accessible->text(QAccessible::Name).trimmed().isEmpty(), qPrintable(w->objectName()));
        QVERIFY2(w->focusPolicy() & Qt::TabFocus, qPrintable(w->objectName()));
    }
    // Thirty cells, and seven controls in each of ten rows: plus, minus, correction, set, wager,
    // right and wrong. The count has to exceed these 100, which also shows that the search did
    // find the controls.
    QVERIFY(controls > 30 + 10 * 7);

    // The miniature board by the arrow keys; Space presses the cell.
    g.activate(console);
    console->cmdCell[0]->setFocus();
    QTest::keyClick(console->cmdCell[0], Qt::Key_Right);
    QCOMPARE(QApplication::focusWidget(), console->cmdCell[1]);
    // Down adds six, one full row, so cell 1 leads to cell 7 in the same column.
    QTest::keyClick(console->cmdCell[1], Qt::Key_Down);
    QCOMPARE(QApplication::focusWidget(), console->cmdCell[7]);
    // Moving the focus moves the selection too, so the override button follows the arrow keys.
    QCOMPARE(console->SelectedCell(), 7);
    QTest::keyClick(console->cmdCell[7], Qt::Key_Up);
    QTest::keyClick(console->cmdCell[1], Qt::Key_Up); // the edge: stays
    QCOMPARE(QApplication::focusWidget(), console->cmdCell[1]);
    // Space carries its modifiers like a mouse press, so with the three keys held it takes the
    // cell out. The plain Space that follows must not bring it back.
    QTest::keyClick(console->cmdCell[1], Qt::Key_Space, kOverride);
    QCoreApplication::processEvents();
    QCOMPARE(g.session().cell(1), pryx::CellState::Out);
    QTest::keyClick(console->cmdCell[1], Qt::Key_Space);
    QCoreApplication::processEvents();
    QCOMPARE(g.session().cell(1), pryx::CellState::Out); // out of play: a press does nothing
    QTest::keyClick(console->cmdCell[0], Qt::Key_Space);
    QCoreApplication::processEvents();
    QCOMPARE(g.session().clue().cell, 0);
    QVERIFY(g.board->vseTV->isVisible());
}

// A game brought back from its journal replaces the whole model: the console
// reads it again, with a log that starts afresh.
void ConsoleTest::aResumedGameIsShownAfresh()
{
    ConsoleGame g({0.45, 0.2});
    QVERIFY(g.writeSetText(pryxtest::SmallSet()));
    QVERIFY(g.start(2));
    g.openConsole();
    g.playClue(6);
    g.key(Qt::Key_1);
    QCOMPARE(g.log().size(), 1);

    pryx::SessionSnapshot resumed = g.session().snapshot();
    // Scores are stored from index 0, so this is team 2.
    resumed.scores[1] = 900;
    g.session().resumeGame(resumed, g.setPath());
    QVERIFY(g.log().isEmpty());
    QVERIFY(g.row(2).score->text().contains(QStringLiteral("900")));
    // Undo must not reach back to the $200 of the game before: that change is not part of the
    // scores just loaded.
    QVERIFY(!g.session().undoTarget());
}

// A wager typed is a wager kept, whatever the host clicks next.
void ConsoleTest::aTypedWagerIsKept_data()
{
    QTest::addColumn<bool>("final");
    QTest::addColumn<int>("typed");
    QTest::newRow("a daily double, then Show the answer") << false << 400;
    // 650 lies within the $800 that team 1 is given before the final, so the limit does not refuse
    // it.
    QTest::newRow("the final, then Show the final category") << true << 650;
}

void ConsoleTest::aTypedWagerIsKept()
{
    QFETCH(bool, final);
    QFETCH(int, typed);
    ConsoleGame g({0.45, 0.2});
    QVERIFY(g.writeSetText(pryxtest::SmallSet()));
    QVERIFY(g.start(2));
    frmConsole *console = g.openConsole();
    // Gives team 1 enough to wager either amount, in the final too, where the limit is the score.
    g.type(g.row(1).correction, QStringLiteral("800"));
    if (final) {
        g.key(Qt::Key_N, Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
        g.key(Qt::Key_N, Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
        QCOMPARE(g.board->Tv().step, pryx::TvStep::FinalPicture);
    } else {
        g.press(13);
        QCOMPARE(g.board->Tv().step, pryx::TvStep::DailyDoublePicture);
    }
    g.activate(console);
    g.row(1).wager->setFocus();
    QTest::keyClicks(g.row(1).wager, QString::number(typed)); // no Enter
    // Lets the three seconds pass, so that the click below is not refused for coming too soon.
    g.clock.advanceSeconds(3);
    g.click(console->cmdTv);
    // The click moves the TV on while the text is still waiting in the field, so the wager has to
    // be stored before that step is taken.
    QCOMPARE(g.session().wager(1), typed);
    QVERIFY(console->lblWagers->text().contains(QString::number(typed)));
}

// Right or Wrong judges a wager once; undo frees it again.
void ConsoleTest::aWagerIsJudgedOnce()
{
    ConsoleGame g({0.45, 0.2});
    QVERIFY(g.writeSetText(pryxtest::SmallSet()));
    QVERIFY(g.start(2));
    g.openConsole();
    // Cell 13 holds the daily double, so a wager is open to team 1 although its score is 0.
    g.press(13);
    g.type(g.row(1).wager, QStringLiteral("400"));
    g.click(g.row(1).right);
    QCOMPARE(g.session().score(1), 400);
    QVERIFY(!g.row(1).right->isEnabled());
    QVERIFY(!g.row(1).wrong->isEnabled());
    // The session refuses with its own reason, apart from the disabled buttons, so a command
    // arriving by another way cannot score the wager twice.
    QCOMPARE(g.session().judgeWager(1, true).refusal, pryx::Refusal::AlreadyJudged);
    g.nextOnTV();
    g.nextOnTV();
    g.nextOnTV(); // back to the board: still judged
    QCOMPARE(g.session().judgeWager(1, true).refusal, pryx::Refusal::AlreadyJudged);
    QCOMPARE(g.session().score(1), 400);
    // Undoing the score also clears the judged mark while the wager of 400 stays, so Wrong can
    // then take the same amount: 0 - 400.
    QVERIFY(g.session().undo());
    QCOMPARE(g.session().score(1), 0);
    QVERIFY(g.row(1).wrong->isEnabled());
    g.click(g.row(1).wrong);
    QCOMPARE(g.session().score(1), -400);
}

// A control that goes off while it has the focus hands it to the console,
// never to the field beside it: the next key is not typed into a score.
void ConsoleTest::theFocusNeverLandsInAScoreField()
{
    ConsoleGame g({0.45, 0.2});
    QVERIFY(g.writeSetText(pryxtest::SmallSet()));
    QVERIFY(g.start(2));
    frmConsole *console = g.openConsole();
    // With buzzers on, a wrong answer makes the team sit out. That is what switches off the very
    // button that has the focus.
    g.session().setBuzzersEnabled(true);
    g.press(0);
    QVERIFY(g.session().buzz(1));
    g.activate(console);
    g.click(g.row(1).minus); // wrong: team 1 sits out, its buttons go off
    QCOMPARE(g.session().score(1), -100);
    QVERIFY(!g.row(1).minus->isEnabled());
    // When a focused widget is disabled, Qt by itself passes the focus along the tab order, which
    // could lead into a typed field.
    QVERIFY(!qobject_cast<QLineEdit *>(QApplication::focusWidget()));
    // Had the focus landed in the correction field, these two keys would have set the score to 2.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_2);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCoreApplication::processEvents();
    QCOMPARE(g.session().score(1), -100);
    QVERIFY(g.row(1).correction->text().isEmpty());
    // A text the host did not type is never applied.
    g.row(1).correction->setText(QStringLiteral("5000"));
    // setText fills the field as a program would, unlike key presses, and Set must tell the two
    // apart.
    g.click(g.row(1).set);
    QCOMPARE(g.session().score(1), -100);
}

// On the final's picture the steps have no value yet: nothing offers the
// previous clue's.
void ConsoleTest::theStepsOfferOnlyTheirValue()
{
    ConsoleGame g({0.45, 0.2});
    QVERIFY(g.writeSetText(pryxtest::SmallSet()));
    QVERIFY(g.start(2));
    g.openConsole();
    // Cell 24 begins the fifth row. Its $500 is the value that must not linger on the buttons.
    g.playClue(24); // $500
    g.key(Qt::Key_N, Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    g.key(Qt::Key_N, Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    QCOMPARE(g.board->Tv().step, pryx::TvStep::FinalPicture);
    QCOMPARE(g.row(1).plus->text(), QStringLiteral("+ value"));
    QVERIFY(!g.row(1).plus->isEnabled());
    // The step is refused by the session too, so the team keys cannot score the old $500 either.
    QVERIFY(!g.session().teamKey(1, false, pryx::ScoreSource::Console));
    g.nextOnTV(); // the final category: steps of $100
    // From the category on the steps count out a wager, as on a daily double.
    QCOMPARE(g.row(1).plus->text(), QStringLiteral("+ $100"));
    g.click(g.row(1).plus);
    QCOMPARE(g.session().score(1), 100);
}

// The remote's keys and the team keys do in the console what they do on the
// board, wherever the focus is but in a typed field.
void ConsoleTest::theBoardsKeysWorkInTheConsole_data()
{
    // Key and modifiers are stored as int and turned back into Qt's types when the key is sent.
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("focus");
    QTest::addColumn<QString>("outcome");
    // With the board in view Right moves the focus between the cells; with the TV shown the same
    // key has to go to the TV instead.
    QTest::newRow("Right on a mini cell clicks the TV") << int(Qt::Key_Right) << 0 << "cell"
                                                        << "reply";
    // Space presses a focused button and is a TV key as well, so one press could otherwise be
    // handled twice.
    QTest::newRow("Space on the TV button clicks the TV once") << int(Qt::Key_Space) << 0 << "tv"
                                                               << "reply";
    QTest::newRow("Page Down on a team's button") << int(Qt::Key_PageDown) << 0 << "plus"
                                                  << "reply";
    QTest::newRow("the team key on a mini cell") << int(Qt::Key_2) << 0 << "cell"
                                                 << "team 2 +";
    QTest::newRow("Shift and the team key") << int(Qt::Key_2) << int(Qt::ShiftModifier) << "tv"
                                            << "team 2 -";
    QTest::newRow("a digit in a typed field is typed") << int(Qt::Key_2) << 0 << "field"
                                                       << "typed";
}

void ConsoleTest::theBoardsKeysWorkInTheConsole()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, focus);
    QFETCH(QString, outcome);
    ConsoleGame g({0.45, 0.2});
    QVERIFY(g.writeSetText(pryxtest::SmallSet()));
    QVERIFY(g.start(2));
    frmConsole *console = g.openConsole();
    // Rows about the TV need a clue on show. The others need it played and closed, since team keys
    // do nothing while an ordinary clue is up.
    const bool onTheTv = outcome == QLatin1String("reply");
    if (onTheTv)
        g.press(0);
    else
        g.playClue(0); // team keys score $100 now
    g.activate(console);
    // Cell 7 is not played in any row, so the last check can tell whether a key pressed it by
    // accident.
    QWidget *target = focus == QLatin1String("cell")   ? static_cast<QWidget *>(console->cmdCell[7])
                      : focus == QLatin1String("tv")   ? static_cast<QWidget *>(console->cmdTv)
                      : focus == QLatin1String("plus") ? static_cast<QWidget *>(g.row(1).plus)
                                                       : static_cast<QWidget *>(g.row(1).correction);
    target->setFocus();
    // Without these three seconds the TV would refuse the key as too soon.
    g.clock.advanceSeconds(3);
    QTest::keyClick(target, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCoreApplication::processEvents();
    if (onTheTv) {
        // Exactly one step on from the answer: the reply is shown and the TV has not closed.
        QCOMPARE(g.board->Tv().step, pryx::TvStep::Question);
        QCOMPARE(g.session().score(1), 0);
    } else if (outcome == QLatin1String("typed")) {
        QCOMPARE(g.row(1).correction->text(), QStringLiteral("2"));
        QCOMPARE(g.session().score(2), 0);
    } else {
        QCOMPARE(g.session().score(2), outcome.endsWith(u'+') ? 100 : -100);
        // The reason is TeamKey and not ConsoleButton, so a key pressed in the console is logged
        // as on the board.
        QCOMPARE(g.session().scoreLog().last().reason, pryx::ScoreReason::TeamKey);
    }
    QCOMPARE(g.session().cell(7), pryx::CellState::InPlay); // no key pressed a cell
}

// A title from the set shows its "&" on the console's buttons.
void ConsoleTest::setTextsNeverBecomeShortcuts()
{
    ConsoleGame g({0.45, 0.2});
    QByteArray set = pryxtest::SmallSet();
    // Changed in the set's text before the game starts, so the title takes the same way as one
    // from a real set.
    set.replace("Category1=Beta", "Category1=Colours & Shapes");
    QVERIFY(g.writeSetText(set));
    QVERIFY(g.start(2));
    frmConsole *console = g.openConsole();
    console->SelectCell(1);
    // In a button's text Qt reads a single "&" as the mark of an Alt shortcut and shows a double
    // one as one sign. The accessible name is not read that way and keeps the title as written.
    QCOMPARE(console->cmdOverride->text(), QStringLiteral("Take out: Colours && Shapes $100"));
    QCOMPARE(console->cmdOverride->accessibleName(), QStringLiteral("Take out: Colours & Shapes $100"));
    QVERIFY(console->cmdOverride->shortcut().isEmpty());
}

// This main function creates a QApplication, which widgets need. The moc file is included below
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(ConsoleTest)
#include "tst_console.moc"
