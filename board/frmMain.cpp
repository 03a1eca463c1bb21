#include "board/frmMain.h"

#include "app/Game.h"

frmMain::frmMain(pryx::Game &game, QWidget *parent) : QWidget(parent), game_(game)
{
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QStringLiteral("PRYX(tm) Trivolo!"));
}
