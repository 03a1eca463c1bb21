/*
 * Makes checkable push buttons for a group and keeps a second mark, shown, beside Qt's checked
 * state; either one makes an option selected. The marks set here are dynamic properties, so a
 * plain QPushButton is enough. ChooseOptionsWithArrows() filters the buttons in the group at the
 * time of the call, so fill the group first.
 */
#include "platform/OptionButton.h"

#include <QAccessible>
#include <QButtonGroup>
#include <QKeyEvent>
#include <QPushButton>

namespace pryx {

namespace {

const QString kOptionButtonStyle = QStringLiteral(
    "QPushButton { background-color: #ececec; color: black; border: 1px solid #202020; border-radius: 3px; }"
    "QPushButton:hover { background-color: #ffffff; }"
    "QPushButton:checked { background-color: #ffd23f; border: 2px solid #ffffff; }");

constexpr char kOption[] = "pryxOption";
constexpr char kShown[] = "pryxOptionShown";

void TellCheckedChanged(QPushButton &button)
{
    // The state in this event names what changed, not its new value.
    QAccessible::State changed;
    changed.checked = true;
    QAccessibleStateChangeEvent event(&button, changed);
    QAccessible::updateAccessibility(&event);
}

class ArrowsChooseOptions final : public QObject {
public:
    // As a child of the group, the filter is deleted with it.
    explicit ArrowsChooseOptions(QButtonGroup &group) : QObject(&group), group_(group) {}

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        const auto *key = static_cast<QKeyEvent *>(event);
        // Some platforms report the arrow keys with the keypad modifier, so that one is let
        // through.
        if (key->modifiers() & ~Qt::KeypadModifier)
            return false;
        // The count is added before the remainder is taken below, so the index stays positive:
        // with four buttons, left from 0 gives (0 - 1 + 4) % 4 = 3.
        int step = 0;
        if (key->key() == Qt::Key_Right || key->key() == Qt::Key_Down)
            step = 1;
        else if (key->key() == Qt::Key_Left || key->key() == Qt::Key_Up)
            step = -1;
        if (step == 0)
            return false;
        const QList<QAbstractButton *> buttons = group_.buttons();
        const int count = int(buttons.size());
        const int at = int(buttons.indexOf(static_cast<QAbstractButton *>(watched)));
        if (at < 0 || count == 0)
            return false;
        // Round the group, as radio buttons go.
        QAbstractButton *next = buttons[(at + step + count) % count];
        // Runs the click handlers as a mouse click would, before the focus moves.
        next->click();
        next->setFocus(Qt::OtherFocusReason);
        // Swallowed, or the button's own arrow handling would act on the key as well.
        return true;
    }

private:
    QButtonGroup &group_;
};

} // namespace

QPushButton *NewOptionButton(const QString &caption, const QString &objectName, const QFont &font, QButtonGroup &group,
                             int id, QWidget *parent)
{
    auto *button = new QPushButton(parent);
    // Before anything that asks for its accessible interface, which is made
    // once (setting the caption does).
    button->setProperty(kOption, true);
    button->setText(caption);
    button->setObjectName(objectName);
    button->setFont(font);
    button->setStyleSheet(kOptionButtonStyle);
    button->setCheckable(true);
    group.addButton(button, id);
    return button;
}

void SetOptionShown(QPushButton &button, bool shown)
{
    // An unchanged mark sends no event to the screen reader.
    if (OptionShown(button) == shown)
        return;
    button.setProperty(kShown, shown);
    TellCheckedChanged(button);
}

bool OptionShown(const QPushButton &button)
{
    return button.property(kShown).toBool();
}

bool OptionSelected(const QPushButton &button)
{
    return button.isChecked() || OptionShown(button);
}

bool IsOptionButton(const QPushButton &button)
{
    // A property that was not set reads as false, so other push buttons are told apart.
    return button.property(kOption).toBool();
}

void ChooseOptionsWithArrows(QButtonGroup &group)
{
    auto *filter = new ArrowsChooseOptions(group);
    for (QAbstractButton *button : group.buttons())
        button->installEventFilter(filter);
}

} // namespace pryx
