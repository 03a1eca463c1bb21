// The host's keyboard: team keys credit (or, with Shift, debit) the value of
// the last clue; Shift+Alt+Ctrl+N ends the round, Shift+Alt+Ctrl+Q quits.
// The keys are read here and passed to the session, which decides.
#include "board/frmMain.h"

#include "core/rules/PlayRules.h"
#include "game/GameContext.h"
#include "platform/BoardKeys.h"
#include "platform/LabelWidth.h"

#include <QFontMetricsF>
#include <QKeyEvent>
#include <QLabel>
#include <QtMath>
#include <algorithm>
#include <limits>

namespace rules = pryx::rules;

void frmMain::keyPressEvent(QKeyEvent *event)
{
    if (HostKeyDown(event->key(), rules::ModifierSum(event->modifiers())) ||
        KeyboardPlayKey(event->key(), event->modifiers())) {
        event->accept();
        return;
    }
    const int keyCode = pryx::BoardKeyCodeOf(*event);
    if (Form_KeyDown(keyCode, rules::ModifierSum(event->modifiers())))
        event->accept();
    else
        QWidget::keyPressEvent(event);
}

bool frmMain::Form_KeyDown(int KeyCode, int Shift)
{
    if (!InputReady())
        return false;
    const rules::KeyAction action = rules::InterpretKey(KeyCode, Shift, CurrentValue, Teams);
    pryx::GameSession &session = Session();
    if (session.isTvShown()) {
        // Nothing while something is on the TV, but the key of the team that
        // buzzed, which judges its reply (and a wager's steps); a refused
        // team key says why.
        if (action.command != rules::KeyCommand::Score)
            return false;
        const pryx::Outcome scored = session.teamKey(action.team, action.delta < 0);
        AnnounceRefusal(scored);
        return scored.ok();
    }
    switch (action.command) {
    case rules::KeyCommand::CloseBoard:
        AnnounceRefusal(session.quitGame());
        break;
    case rules::KeyCommand::NextRound:
        AnnounceRefusal(session.endRound());
        break;
    case rules::KeyCommand::Score:
        AnnounceRefusal(session.teamKey(action.team, action.delta < 0));
        break;
    case rules::KeyCommand::None:
        break;
    }
    return action.consumed;
}

void frmMain::ShowScore(int Team, int32_t Total)
{
    const QString text = rules::ScoreText(Total);
    for (auto *labels : {&lblScore, &lblScore2}) {
        if (Team - 1 >= static_cast<int>(labels->size()) || !(*labels)[Team - 1])
            continue;
        QLabel &label = *(*labels)[Team - 1];
        label.setText(text);
        // The label's width follows its caption; its height stays the layout's.
        label.resize(pryx::LabelWidthForCaption(label.font(), text), label.height());
    }
}
