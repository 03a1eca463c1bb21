#include "editor/frmEditor.h"

#include "app/Game.h"

frmEditor::frmEditor(pryx::Game &game, QWidget *parent) : QWidget(parent), game_(game)
{
    setObjectName(QStringLiteral("frmEditor"));
    setWindowTitle(QStringLiteral("Question Editor/Creator"));
}
