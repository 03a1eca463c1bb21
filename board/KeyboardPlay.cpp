// The board without a mouse: the arrow keys move a ring over the titles and
// cells, and Enter presses what the ring is on (with Shift+Alt+Ctrl, the
// host's override); Space clicks the TV while it is shown (HostCommands.cpp,
// with the presentation remote's keys). The ring appears only once one of
// these keys is used, so a game played with the mouse looks as it always did.
#include "board/frmMain.h"

#include "game/GameContext.h"
#include "platform/Announcer.h"

#include <QAccessible>
#include <QKeyEvent>

namespace {

constexpr int kOverrideShift = 7; // Shift + Ctrl + Alt

bool IsArrow(int key)
{
    return key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Up || key == Qt::Key_Down;
}

bool IsEnter(int key)
{
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

} // namespace

pryx::CaptionPanel &frmMain::FocusedPanel() const
{
    return keyboardFocus_.onTitle() ? *vseCategory[keyboardFocus_.column] : *vseQuestion[keyboardFocus_.cell()];
}

void frmMain::ShowKeyboardFocus(bool Shown, bool Speak)
{
    for (auto *panel : vseCategory)
        panel->setFocusRing(false);
    for (auto *panel : vseQuestion)
        panel->setFocusRing(false);
    keyboardRingShown_ = Shown;
    if (!Shown)
        return;
    pryx::CaptionPanel &panel = FocusedPanel();
    panel.setFocusRing(true);
    // A screen reader reads the panel the ring is on, with its context; not
    // while the TV covers it and speaks for itself.
    if (!Speak || Session().isTvShown())
        return;
    pryx::GiveAccessibleFocus(QAccessible::queryAccessibleInterface(&panel));
}

bool frmMain::KeyboardPlayKey(int Key, Qt::KeyboardModifiers Modifiers)
{
    if (!InputReady())
        return false;
    const int shift = pryx::rules::ModifierSum(Modifiers);
    if (context_.session.isTvShown())
        return false;
    if (IsArrow(Key) && shift == 0) {
        if (keyboardRingShown_)
            keyboardFocus_ = pryx::MoveBoardFocus(keyboardFocus_, Key);
        ShowKeyboardFocus(true);
        return true;
    }
    if (!IsEnter(Key) || (shift != 0 && shift != kOverrideShift))
        return false;
    if (!keyboardRingShown_) {
        ShowKeyboardFocus(true);
        return true;
    }
    if (shift == kOverrideShift) {
        if (!keyboardFocus_.onTitle())
            vseQuestion_MouseDown(keyboardFocus_.cell(), pryx::CaptionPanel::LeftButton, kOverrideShift);
    } else {
        FocusedPanel().press();
    }
    // The ring stays where it was; what the press did is spoken by itself.
    if (!BoardClosed())
        ShowKeyboardFocus(true, false);
    return true;
}
