/*
 * Sees the application's key presses before the widgets do and turns those meant for the game into
 * posted session commands. The remote's keys are tried first, then the board's key rules.
 * Returning true keeps a key from the focused widget; false lets it through.
 */
#include "console/ConsoleKeys.h"

#include "console/ConsoleWidgets.h"
#include "core/rules/PlayRules.h"
#include "core/session/GameSession.h"
#include "platform/BoardKeys.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>

namespace pryx {

ConsoleKeys::ConsoleKeys(GameSession &session, QWidget &window) : QObject(&window), session_(session), window_(window)
{
    qApp->installEventFilter(this);
}

bool ConsoleKeys::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    auto *widget = qobject_cast<QWidget *>(watched);
    // Qt also delivers a press to the native window object, which is no QWidget; skipping it keeps
    // one press from acting twice.
    if (!widget || widget->window() != &window_ || qobject_cast<QLineEdit *>(widget))
        return false;
    const auto &key = *static_cast<QKeyEvent *>(event);
    const int shift = rules::ModifierSum(key.modifiers());
    const bool remote = key.key() == Qt::Key_PageDown || key.key() == Qt::Key_Right || key.key() == Qt::Key_Space;
    // With Shift held or the TV hidden, these keys fall through to the rules below.
    if (remote && shift == 0 && session_.isTvShown()) {
        PostToSession(session_, [](GameSession &s) { s.clickTv(); });
        return true;
    }
    const rules::KeyAction action =
        rules::InterpretKey(BoardKeyCodeOf(key), shift, session_.currentValue(), session_.teams());
    if (action.command == rules::KeyCommand::Score) {
        const int team = action.team;
        const bool subtract = action.delta < 0;
        PostToSession(session_, [team, subtract](GameSession &s) { s.teamKey(team, subtract); });
        return true;
    }
    return action.consumed;
}

} // namespace pryx
