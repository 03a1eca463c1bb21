/*
 * Builds the console's top row and keeps it in step with the session. Clicks on undo, redo and the
 * scoreboard switch are posted to the session and change nothing on the row themselves; the labels
 * and captions follow when refresh() reads the session again. The buzzers' switch takes another
 * way: its click goes out as buzzersToggled, and its look follows showBuzzersOn().
 */
#include "console/ConsoleHeader.h"

#include "console/ConsoleText.h"
#include "console/ConsoleWidgets.h"
#include "core/session/GameSession.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>

namespace pryx {

// The widgets are children of `parent`, because a layout cannot own them as a parent widget does.
// The layout itself gets no parent here, so the caller has to put it into a window or another
// layout.
ConsoleHeader::ConsoleHeader(GameSession &session, QWidget *parent) : session_(session)
{
    lblRound = NewConsoleLabel(QStringLiteral("lblRound"), parent, QStringLiteral("Round"));
    lblTv = NewConsoleLabel(QStringLiteral("lblTv"), parent, QStringLiteral("What the room sees"));
    cmdUndo = NewConsoleButton(QStringLiteral("cmdUndo"), QStringLiteral("Undo"),
                               QStringLiteral("Undo the last score change"), parent);
    cmdRedo = NewConsoleButton(QStringLiteral("cmdRedo"), QStringLiteral("Redo"),
                               QStringLiteral("Redo the score change"), parent);
    chkRoomView = new QCheckBox(QStringLiteral("Room's &scoreboard"), parent);
    chkRoomView->setObjectName(QStringLiteral("chkRoomView"));
    chkRoomView->setAccessibleName(QStringLiteral("Show the room's scoreboard on the board"));
    cmdBuzzers = NewConsoleButton(QStringLiteral("cmdBuzzers"), QStringLiteral("Phone &buzzers"),
                                  QStringLiteral("Phone buzzers"), parent);
    cmdBuzzers->setCheckable(true);
    cmdBuzzers->setAccessibleDescription(QStringLiteral("Phones in the room as buzzers: on or off"));
    lblTv->setWordWrap(true);
    // Buttons whose text follows the game may be narrower than their text.
    for (QPushButton *button : {cmdUndo, cmdRedo})
        button->setMinimumWidth(90);
    addWidget(lblRound);
    addSpacing(16);
    addWidget(lblTv, 1);
    addWidget(cmdUndo);
    addWidget(cmdRedo);
    addSpacing(12);
    addWidget(chkRoomView);
    addSpacing(12);
    addWidget(cmdBuzzers);

    connect(cmdUndo, &QPushButton::clicked, this,
            [this] { PostToSession(session_, [](GameSession &s) { s.undo(); }); });
    connect(cmdRedo, &QPushButton::clicked, this,
            [this] { PostToSession(session_, [](GameSession &s) { s.redo(); }); });
    connect(chkRoomView, &QCheckBox::toggled, this,
            [this](bool on) { PostToSession(session_, [on](GameSession &s) { s.setRoomView(on); }); });
    // The click has already flipped the button when this runs. Setting it back to buzzersOn_
    // afterwards keeps it honest: if a receiver called showBuzzersOn(true) during the signal, it
    // stays down, and if nothing came on, it pops up again. setChecked() does not emit clicked, so
    // this cannot loop.
    connect(cmdBuzzers, &QPushButton::clicked, this, [this](bool on) {
        emit buzzersToggled(on);
        cmdBuzzers->setChecked(buzzersOn_);
    });
}

void ConsoleHeader::refresh()
{
    lblRound->setText(RoundText(session_.round()));
    lblTv->setText(TvText(session_));
    {
        // Without the blocker, setChecked() would emit toggled and post the session's own state
        // back to it as a new command.
        const QSignalBlocker quiet(chkRoomView);
        chkRoomView->setChecked(session_.roomView());
    }
    chkRoomView->setEnabled(session_.teams() > 0);

    const ScoreEntry *undo = session_.undoTarget();
    const ScoreEntry *redo = session_.redoTarget();
    // A null target means there is nothing to undo or redo; the pointer turns into false and the
    // button goes off.
    SetEnabledKeepingFocus(cmdUndo, undo);
    SetEnabledKeepingFocus(cmdRedo, redo);
    // The two texts go into one arg() call, so a team name that contains "%3" is not taken for a
    // placeholder. Entry 4 of team Red with a change of 300 reads "Undo #4: Red +$300".
    cmdUndo->setText(undo ? ButtonText(QStringLiteral("Undo #%1: %2 %3")
                                           .arg(undo->number)
                                           .arg(session_.teamName(undo->team), SignedDollars(undo->change)))
                          : QStringLiteral("Undo"));
    cmdRedo->setText(redo ? ButtonText(QStringLiteral("Redo #%1: %2 %3")
                                           .arg(redo->number)
                                           .arg(session_.teamName(redo->team), SignedDollars(redo->change)))
                          : QStringLiteral("Redo"));
    cmdUndo->setAccessibleDescription(cmdUndo->text());
    cmdRedo->setAccessibleDescription(cmdRedo->text());
}

void ConsoleHeader::showBuzzersOn(bool on)
{
    // Stored before anything else, since the click handler above reads it once its signal returns.
    buzzersOn_ = on;
    cmdBuzzers->setChecked(on);
    cmdBuzzers->setText(on ? QStringLiteral("Phone &buzzers: on") : QStringLiteral("Phone &buzzers: off"));
}

void ConsoleHeader::scaleType(const QFont &base)
{
    lblRound->setFont(ScaledFont(base, 1.5, true));
    lblTv->setFont(ScaledFont(base, 1.1));
}

} // namespace pryx
