// The room's view: a scoreboard in large type along the bottom of the board
// and the TV, and the scores box at the end in type scaled to the screen.
// Off, the board and the box are exactly as they are without it.
#include "board/frmMain.h"

#include "board/RoomScoreboard.h"
#include "game/GameContext.h"

#include <QScreen>
#include <QtMath>

namespace {

constexpr double kScoreboardShare = 0.12;    // of the window's height
constexpr int kScoresBoxLinesPerScreen = 25; // the scores box's type: at least 1/25 of the screen's height

} // namespace

// Follows the session's view setting, which the console's switch changes.
void frmMain::ApplyRoomView(bool On)
{
    if (BoardClosed() || roomView_ == On)
        return;
    roomView_ = On;
    if (On && !roomScoreboard_)
        roomScoreboard_ = new pryx::RoomScoreboard(context_.session, this);
    // The board's rows make room for the strip (or take the room back).
    Form_Resize();
    for (int column = 0; column < 6; ++column)
        vseCategory_RealignFrame(column);
    for (int cell = 0; cell < 30; ++cell)
        vseQuestion_RealignFrame(cell);
}

int frmMain::RoomViewHeight() const
{
    return roomView_ && Teams > 0 ? qRound(kScoreboardShare * height()) : 0;
}

void frmMain::PlaceRoomScoreboard()
{
    if (!roomScoreboard_)
        return;
    const int strip = RoomViewHeight();
    roomScoreboard_->setVisible(strip > 0);
    if (strip <= 0)
        return;
    roomScoreboard_->setGeometry(0, height() - strip, width(), strip);
    roomScoreboard_->raise();
}

int frmMain::ScoresBoxPixelSize() const
{
    if (!roomView_)
        return 0;
    const QScreen *screen = this->screen();
    const int screenHeight = qMax(screen ? screen->geometry().height() : 0, height());
    return qCeil(double(screenHeight) / kScoresBoxLinesPerScreen);
}
