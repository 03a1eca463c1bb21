#pragma once
// What every part of the host console is made of: labels that show set texts
// as plain text, buttons that never take Enter as their default, type scaled
// to the host's screen, and commands that reach the game session once the
// console's own handler has returned.
#include "core/session/GameSession.h"

#include <QFont>
#include <QMetaObject>
#include <QString>
#include <utility>

class QLabel;
class QPushButton;
class QWidget;

namespace pryx {

QLabel *NewConsoleLabel(const QString &name, QWidget *parent, const QString &accessibleName = {});
QPushButton *NewConsoleButton(const QString &name, const QString &text, const QString &accessibleName, QWidget *parent);
// A button's caption from a text that may come from a set or a phone: an
// "&" stays an "&" and never becomes a keyboard shortcut.
QString ButtonText(QString text);
// Turns a control on or off; one that had the focus hands it to its window
// first, so that the focus never wanders into a typed field by itself.
void SetEnabledKeepingFocus(QWidget *control, bool enabled);
// Type scaled to the screen: readable at a glance from a laptop's seat.
int ConsoleTypePixels(int screenHeight);
QFont ScaledFont(const QFont &base, double factor, bool bold = false);

// A command for the session, carried out after the console's handler has
// returned: the session's steps may wait for a cue or close the game, and
// the console may be closed meanwhile.
template <typename Command> void PostToSession(GameSession &session, Command &&command)
{
    QMetaObject::invokeMethod(
        &session, [&session, command = std::forward<Command>(command)]() mutable { command(session); },
        Qt::QueuedConnection);
}

} // namespace pryx
