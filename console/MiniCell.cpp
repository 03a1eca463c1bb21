/*
 * Turns mouse presses and keys on one cell into pressedAs and moveRequested, and leaves it to the
 * receiver to act on them. The mouse counts on the press, and the base class sees neither that
 * press nor Space, so neither makes the button emit clicked().
 */
#include "console/MiniCell.h"

#include "core/rules/PlayRules.h"

#include <QKeyEvent>
#include <QMouseEvent>

namespace pryx {

MiniCell::MiniCell(int index, QWidget *parent) : QPushButton(parent), index_(index)
{
    setObjectName(QStringLiteral("cmdCell_") + QString::number(index));
    setFocusPolicy(Qt::StrongFocus);
    setAutoDefault(false);
}

void MiniCell::mousePressEvent(QMouseEvent *event)
{
    int button = 0;
    if (event->button() == Qt::LeftButton)
        button = 1;
    else if (event->button() == Qt::RightButton)
        button = 2;
    else if (event->button() == Qt::MiddleButton)
        button = 4;
    event->accept();
    // Focus first, so that whoever watches for it has the cell selected before the press is
    // reported.
    setFocus(Qt::MouseFocusReason);
    emit pressedAs(index_, button, rules::ModifierSum(event->modifiers()));
}

void MiniCell::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept(); // the press has acted already, as on the board
}

void MiniCell::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // A held key counts once; the repeats are swallowed. The arrows have no such check and
        // keep moving while held.
        if (event->isAutoRepeat())
            break;
        emit pressedAs(index_, 1, rules::ModifierSum(event->modifiers()));
        break;
    case Qt::Key_Left:
        emit moveRequested(index_, -1, 0);
        break;
    case Qt::Key_Right:
        emit moveRequested(index_, 1, 0);
        break;
    case Qt::Key_Up:
        emit moveRequested(index_, 0, -1);
        break;
    case Qt::Key_Down:
        emit moveRequested(index_, 0, 1);
        break;
    default:
        QPushButton::keyPressEvent(event);
        return;
    }
    event->accept();
}

} // namespace pryx
