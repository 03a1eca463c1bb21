// What the host does on the board beside the game's own keys and clicks: the
// score log's undo and redo, the keys of a presentation remote, full screen,
// the board's menu and the placement of the board on the room's screen.
#include "board/frmMain.h"

#include "core/rules/PlayRules.h"
#include "game/GameContext.h"

#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QMenu>
#include <QScreen>
#include <limits>

namespace rules = pryx::rules;

namespace {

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
            AnnounceRefusal(Session().undo());
        else if (Shift == kCtrlShift)
            AnnounceRefusal(Session().redo());
        else
            return false;
        return true;
    case Qt::Key_Y:
        if (Shift != kCtrl)
            return false;
        AnnounceRefusal(Session().redo());
        return true;
    case Qt::Key_PageDown:
    case Qt::Key_Right:
    case Qt::Key_Space:
        // What a presentation remote sends: a click on the TV while it is
        // shown, nothing otherwise.
        if (Shift != kNoModifier || !Session().isTvShown())
            return false;
        vseTV_Click();
        return true;
    default:
        return false;
    }
}

// The host's view setting, which a resumed game brings back.
bool frmMain::ToggleFullScreen()
{
    if (BoardClosed() || Session().isTvShown())
        return false;
    Session().setFullScreen(!windowState().testFlag(Qt::WindowFullScreen));
    return true;
}

void frmMain::ApplyFullScreen(bool On)
{
    if (BoardClosed() || windowState().testFlag(Qt::WindowFullScreen) == On)
        return;
    QScreen *screen = this->screen();
    // Also placed by hand: without a window manager nobody acts on the state.
    if (!On) {
        if (screen)
            setGeometry(screen->availableGeometry());
        setWindowState((windowState() & ~Qt::WindowFullScreen) | Qt::WindowMaximized);
    } else {
        if (screen)
            setGeometry(screen->geometry());
        setWindowState(windowState() | Qt::WindowFullScreen);
    }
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
    // The scores in type the room can read, on the board and the TV.
    QAction *roomView = mnuBoard_->addAction(QStringLiteral("Room's scoreboard"));
    roomView->setObjectName(QStringLiteral("mnuRoomView"));
    roomView->setCheckable(true);
    connect(roomView, &QAction::triggered, this, [this](bool on) {
        if (!BoardClosed())
            Session().setRoomView(on);
    });
    connect(mnuBoard_, &QMenu::aboutToShow, this, [this, fullScreen, roomView] {
        fullScreen->setChecked(windowState().testFlag(Qt::WindowFullScreen));
        fullScreen->setEnabled(!Session().isTvShown());
        roomView->setChecked(Session().roomView());
        roomView->setEnabled(Session().teams() > 0);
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
