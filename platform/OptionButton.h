#pragma once
// The windows' option buttons (the editor's rounds and categories, the help
// topics): checkable push buttons of one group, the chosen one clearly set
// apart from the others. A screen reader meets them as radio buttons, the
// chosen one selected.
#include <QString>

class QButtonGroup;
class QFont;
class QPushButton;
class QWidget;

namespace pryx {

// A new option button with this caption, object name and font, in `group`
// under `id`.
QPushButton *NewOptionButton(const QString &caption, const QString &objectName, const QFont &font, QButtonGroup &group,
                             int id, QWidget *parent);

// The option whose content is shown although no button is pressed yet (the
// help's first topic): a reader hears it as the selected one.
void SetOptionShown(QPushButton &button, bool shown);
bool OptionShown(const QPushButton &button);
// Whether a reader hears the option as selected: pressed, or shown.
bool OptionSelected(const QPushButton &button);
bool IsOptionButton(const QPushButton &button);

// The arrow keys go from option to option of the group and choose each one,
// as with radio buttons; Tab leaves the group.
void ChooseOptionsWithArrows(QButtonGroup &group);

} // namespace pryx
