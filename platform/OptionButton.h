#pragma once
// The windows' option buttons (the editor's rounds and categories, the help
// topics): checkable push buttons of one group, the chosen one clearly set
// apart from the others.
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

} // namespace pryx
