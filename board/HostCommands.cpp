// What the host does beside the game's own keys and clicks: the host
// console's commands, the score log's undo and redo, the keys of a
// presentation remote, full screen, the board's menu and the placement of
// the board on the room's screen. Each command runs the code of the key or
// click it stands for.
#include "board/frmMain.h"

#include "core/rules/PlayRules.h"
#include "game/GameContext.h"
#include "game/SoundPlayer.h"

#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QMenu>
#include <QScreen>
#include <limits>

namespace rules = pryx::rules;

namespace {

constexpr int kSecondsBetweenClicks = 3;
constexpr int kNoModifier = 0;
constexpr int kCtrl = 2;
constexpr int kCtrlShift = 3;

// The screen that is not the host's: the first one besides the primary.
QScreen *RoomScreen()
{
    const QList<QScreen *> screens = QGuiApplication::screens();
    if (screens.size() < 2)
        return nullptr;
    for (QScreen *screen : screens)
        if (screen != QGuiApplication::primaryScreen())
            return screen;
    return nullptr;
}

} // namespace

void frmMain::SetCurrentValue(int16_t Value)
{
    CurrentValue = Value;
    context_.session.setCurrentValue(Value);
}

void frmMain::NoteClickTime(qint64 Now)
{
    LastClickTime = Now;
    context_.session.setNextClickAt((Now + kSecondsBetweenClicks) * 1000);
}

bool frmMain::TvShowsWagerClue() const
{
    const pryx::Clue &clue = context_.session.clue();
    return context_.session.isClueOpen() && (clue.dailyDouble || clue.final);
}

bool frmMain::HostKeyDown(int QtKey, int Shift)
{
    if (BoardClosed())
        return false;
    switch (QtKey) {
    case Qt::Key_F2:
        if (Shift != kNoModifier)
            return false;
        emit consoleRequested();
        return true;
    case Qt::Key_F11:
        if (Shift != kNoModifier)
            return false;
        ToggleFullScreen();
        return true;
    case Qt::Key_Z:
        if (Shift == kCtrl)
            UndoScore();
        else if (Shift == kCtrlShift)
            RedoScore();
        else
            return false;
        return true;
    case Qt::Key_Y:
        if (Shift != kCtrl)
            return false;
        RedoScore();
        return true;
    case Qt::Key_PageDown:
    case Qt::Key_Right:
    case Qt::Key_Space:
        // What a presentation remote sends: a click on the TV while it is
        // shown, nothing otherwise.
        if (Shift != kNoModifier || vseTV->isHidden())
            return false;
        vseTV_Click();
        return true;
    default:
        return false;
    }
}

bool frmMain::ScoreStep(int Team, int Sign)
{
    if (!InputReady() || BoardClosed() || Team < 1 || Team > 10)
        return false;
    if (!vseTV->isHidden() && !TvShowsWagerClue())
        return false;
    const int keyCode = Team == 10 ? Qt::Key_0 : Qt::Key_0 + Team;
    const rules::KeyAction action = rules::InterpretKey(keyCode, Sign < 0 ? 1 : 0, CurrentValue, Teams);
    if (action.command != rules::KeyCommand::Score)
        return false;
    context_.session.changeScore(action.team, action.delta, pryx::ScoreReason::ConsoleButton);
    return true;
}

bool frmMain::SetWager(int Team, int32_t Amount)
{
    if (!InputReady() || BoardClosed())
        return false;
    return context_.session.setWager(Team, Amount);
}

bool frmMain::ApplyWager(int Team, bool Right)
{
    if (!InputReady() || BoardClosed() || Team < 1 || Team > Teams)
        return false;
    const int32_t wager = context_.session.wager(Team);
    if (wager < 0 || context_.session.wagerLimit(Team) < 0)
        return false;
    context_.session.changeScore(Team, Right ? wager : -wager, pryx::ScoreReason::TypedWager);
    return true;
}

bool frmMain::CorrectScore(int Team, int32_t Total)
{
    if (!InputReady() || BoardClosed() || Team < 1 || Team > Teams)
        return false;
    const qint64 change = qint64(Total) - context_.session.score(Team);
    if (change < std::numeric_limits<int32_t>::min() || change > std::numeric_limits<int32_t>::max())
        return false;
    if (change != 0)
        context_.session.changeScore(Team, static_cast<int32_t>(change), pryx::ScoreReason::Correction);
    return true;
}

bool frmMain::UndoScore()
{
    if (!InputReady() || BoardClosed())
        return false;
    return context_.session.undoScore();
}

bool frmMain::RedoScore()
{
    if (!InputReady() || BoardClosed())
        return false;
    return context_.session.redoScore();
}

bool frmMain::EndThinkingMusic()
{
    if (!InputReady() || BoardClosed() || !thinking_)
        return false;
    context_.sound().cutWaitShort();
    return true;
}

bool frmMain::ToggleFullScreen()
{
    if (BoardClosed() || !vseTV->isHidden())
        return false;
    QScreen *screen = this->screen();
    // Also placed by hand: without a window manager nobody acts on the state.
    if (windowState() & Qt::WindowFullScreen) {
        if (screen)
            setGeometry(screen->availableGeometry());
        setWindowState((windowState() & ~Qt::WindowFullScreen) | Qt::WindowMaximized);
    } else {
        if (screen)
            setGeometry(screen->geometry());
        setWindowState(windowState() | Qt::WindowFullScreen);
    }
    return true;
}

// With a second screen the board goes full screen there, for the room; the
// primary screen stays the host's.
void frmMain::PlaceOnRoomScreen()
{
    QScreen *room = RoomScreen();
    if (!room)
        return;
    setScreen(room);
    setGeometry(room->geometry());
    setWindowState((windowState() & ~Qt::WindowMaximized) | Qt::WindowFullScreen);
}

void frmMain::BuildBoardMenu()
{
    mnuBoard_ = new QMenu(this);
    mnuBoard_->setObjectName(QStringLiteral("mnuBoard"));
    QAction *console = mnuBoard_->addAction(QStringLiteral("Host console"));
    console->setObjectName(QStringLiteral("mnuConsole"));
    console->setShortcut(QKeySequence(Qt::Key_F2));
    console->setShortcutContext(Qt::WidgetShortcut); // the key goes through HostKeyDown
    connect(console, &QAction::triggered, this, [this] {
        if (!BoardClosed())
            emit consoleRequested();
    });
    QAction *fullScreen = mnuBoard_->addAction(QStringLiteral("Full screen"));
    fullScreen->setObjectName(QStringLiteral("mnuFullScreen"));
    fullScreen->setShortcut(QKeySequence(Qt::Key_F11));
    fullScreen->setShortcutContext(Qt::WidgetShortcut);
    fullScreen->setCheckable(true);
    connect(fullScreen, &QAction::triggered, this, [this] { ToggleFullScreen(); });
    connect(mnuBoard_, &QMenu::aboutToShow, this, [this, fullScreen] {
        fullScreen->setChecked(windowState().testFlag(Qt::WindowFullScreen));
        fullScreen->setEnabled(vseTV->isHidden());
    });
}

// The board's menu, on its background only: a press on a cell, a title or
// the TV keeps its own meaning.
void frmMain::contextMenuEvent(QContextMenuEvent *event)
{
    if (BoardClosed())
        return;
    if (event->reason() == QContextMenuEvent::Mouse) {
        for (QWidget *w = childAt(event->pos()); w && w != this; w = w->parentWidget()) {
            if (w == vseTV || w == vseCategories)
                return;
            for (auto *row : vseQuestions)
                if (w == row)
                    return;
        }
    }
    event->accept();
    if (!mnuBoard_)
        BuildBoardMenu(); // made when first asked for: most games never use it
    const QPoint at = event->reason() == QContextMenuEvent::Mouse ? event->globalPos()
                                                                  : mapToGlobal(QPoint(width() / 2, height() / 2));
    mnuBoard_->popup(at);
}
