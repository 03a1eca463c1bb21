#include "platform/OptionButton.h"

#include <QButtonGroup>
#include <QPushButton>

namespace pryx {

namespace {

const QString kOptionButtonStyle = QStringLiteral(
    "QPushButton { background-color: #ececec; color: black; border: 1px solid #202020; border-radius: 3px; }"
    "QPushButton:hover { background-color: #ffffff; }"
    "QPushButton:checked { background-color: #ffd23f; border: 2px solid #ffffff; }");

} // namespace

QPushButton *NewOptionButton(const QString &caption, const QString &objectName, const QFont &font, QButtonGroup &group,
                             int id, QWidget *parent)
{
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(objectName);
    button->setFont(font);
    button->setStyleSheet(kOptionButtonStyle);
    button->setCheckable(true);
    group.addButton(button, id);
    return button;
}

} // namespace pryx
