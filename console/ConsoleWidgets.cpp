#include "console/ConsoleWidgets.h"

#include "platform/PanelAccessibility.h"

#include <QLabel>
#include <QPushButton>
#include <QWidget>

namespace pryx {

QLabel *NewConsoleLabel(const QString &name, QWidget *parent, const QString &accessibleName)
{
    auto *label = new QLabel(parent);
    // A reader hears the caption with what the label shows, not the caption
    // alone; marked before its accessible name makes its interface.
    MarkCaptionedValue(*label);
    label->setObjectName(name);
    label->setAccessibleName(accessibleName.isEmpty() ? name : accessibleName);
    label->setTextFormat(Qt::PlainText); // clue texts and titles come from set files
    return label;
}

QPushButton *NewConsoleButton(const QString &name, const QString &text, const QString &accessibleName, QWidget *parent)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(name);
    button->setAccessibleName(accessibleName);
    button->setAutoDefault(false);
    button->setFocusPolicy(Qt::StrongFocus);
    // Narrower than the style's smallest button when the window is: the
    // console then still fits a small screen or half of one.
    button->setMinimumWidth(36);
    return button;
}

QString ButtonText(QString text)
{
    return text.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

void SetEnabledKeepingFocus(QWidget *control, bool enabled)
{
    if (!enabled && control->hasFocus())
        control->window()->setFocus(Qt::OtherFocusReason);
    control->setEnabled(enabled);
}

int ConsoleTypePixels(int screenHeight)
{
    return qBound(14, screenHeight / 45, 28);
}

QFont ScaledFont(const QFont &base, double factor, bool bold)
{
    QFont font = base;
    font.setPixelSize(qMax(1, qRound(base.pixelSize() * factor)));
    font.setBold(bold);
    return font;
}

} // namespace pryx
