#include "board/ScorePlate.h"

#include <QPainter>

namespace pryx {

namespace {

constexpr int kMargin = 8;

} // namespace

ScorePlate::ScorePlate(QWidget *tv) : QWidget(tv)
{
    setObjectName(QStringLiteral("picScorePlate"));
    setAttribute(Qt::WA_TransparentForMouseEvents); // a click on it is a click on the TV
    setAttribute(Qt::WA_NoSystemBackground);
    hide();
}

void ScorePlate::cover(const QList<QWidget *> &labels)
{
    QRect area;
    for (const QWidget *label : labels)
        if (label->isVisible())
            area |= label->geometry();
    if (area.isEmpty()) {
        hide();
        return;
    }
    setGeometry(area.adjusted(-kMargin, -kMargin, kMargin, kMargin));
    show();
    // Above the TV's picture, below the scores it carries.
    stackUnder(labels.first());
}

void ScorePlate::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(232, 180, 60), 2));
    painter.setBrush(QColor(4, 10, 60, 225));
    painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 8, 8);
}

} // namespace pryx
