#include "help/frmHowToPlay.h"

#include "app/Game.h"

frmHowToPlay::frmHowToPlay(pryx::Game &game, QWidget *parent) : QWidget(parent), game_(game)
{
    setObjectName(QStringLiteral("frmHowToPlay"));
    setWindowTitle(QStringLiteral("How To Play Trivolo!"));
}
