// The host's keyboard: team keys credit (or, with Shift, debit) the value of
// the last clue; Shift+Alt+Ctrl+N ends the round, Shift+Alt+Ctrl+Q quits.
#include "board/frmMain.h"

#include "core/rules/PlayRules.h"
#include "game/GameContext.h"
#include "platform/LabelWidth.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QtMath>
#include <algorithm>
#include <limits>

namespace rules = pryx::rules;

namespace {

// Native scan codes are X keycodes only on the X11 and Wayland platforms.
quint32 XkbKeycodeOf(const QKeyEvent &event)
{
    static const bool xkb = QGuiApplication::platformName() == QLatin1String("xcb") ||
                            QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
    return xkb ? event.nativeScanCode() : 0;
}

} // namespace

void frmMain::keyPressEvent(QKeyEvent *event)
{
    if (HostKeyDown(event->key(), rules::ModifierSum(event->modifiers())) ||
        KeyboardPlayKey(event->key(), event->modifiers())) {
        event->accept();
        return;
    }
    const int keyCode = rules::BoardKeyCode(event->key(), event->modifiers(), XkbKeycodeOf(*event));
    if (Form_KeyDown(keyCode, rules::ModifierSum(event->modifiers())))
        event->accept();
    else
        QWidget::keyPressEvent(event);
}

bool frmMain::Form_KeyDown(int KeyCode, int Shift)
{
    if (!InputReady() || BoardClosed())
        return false;
    if (!vseTV->isHidden())
        return JudgeBuzzedReply(KeyCode, Shift); // else nothing while something is on the TV
    const rules::KeyAction action = rules::InterpretKey(KeyCode, Shift, CurrentValue, Teams);
    switch (action.command) {
    case rules::KeyCommand::CloseBoard:
        context_.session.quitGame();
        close();
        break;
    case rules::KeyCommand::NextRound:
        ++context_.state.CurrentRound;
        BeginRound();
        break;
    case rules::KeyCommand::Score:
        AddToScore(action.team, action.delta);
        break;
    case rules::KeyCommand::None:
        break;
    }
    return action.consumed;
}

void frmMain::AddToScore(int Team, int32_t Delta)
{
    const pryx::Clue &clue = context_.session.clue();
    const auto reason = clue.dailyDouble || clue.final ? pryx::ScoreReason::Wager : pryx::ScoreReason::TeamKey;
    // The labels follow the model's change (ShowScore).
    context_.session.changeScore(Team, Delta, reason);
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
