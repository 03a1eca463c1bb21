#include "select/frmSelect.h"

#include "app/Game.h"

frmSelect::frmSelect(pryx::Game &game, QWidget *parent) : QWidget(parent), game_(game)
{
    setObjectName(QStringLiteral("frmSelect"));
    setWindowTitle(QStringLiteral("Select the question set to use"));
}
