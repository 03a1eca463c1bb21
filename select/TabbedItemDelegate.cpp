#include "select/TabbedItemDelegate.h"

#include <QApplication>
#include <QPainter>

namespace {
constexpr int kColumnGap = 24;
constexpr int kTextMargin = 4;
} // namespace

int TabbedItemDelegate::TabStopFor(const QStringList &texts, const QFontMetrics &metrics, int minimum, int maximum)
{
    int widest = 0;
    for (const QString &text : texts)
        widest = qMax(widest, metrics.horizontalAdvance(text.section(QLatin1Char('\t'), 0, 0)));
    return qBound(minimum, widest + kColumnGap, qMax(minimum, maximum));
}

void TabbedItemDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const QString text = opt.text;
    opt.text.clear();
    const QWidget *widget = opt.widget;
    QStyle *style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);

    const qsizetype tab = text.indexOf(QLatin1Char('\t'));
    const QString first = tab < 0 ? text : text.left(tab);
    const QString rest = tab < 0 ? QString() : text.mid(tab + 1);

    const QRect area = opt.rect.adjusted(kTextMargin, 0, -kTextMargin, 0);
    const QRect firstRect(area.left(), area.top(), qMin(area.width(), tabStop_ - kColumnGap / 2), area.height());
    const QRect restRect(area.left() + tabStop_, area.top(), area.width() - tabStop_, area.height());

    const bool selected = opt.state & QStyle::State_Selected;
    const QPalette::ColorGroup group = (opt.state & QStyle::State_Enabled) ? QPalette::Normal : QPalette::Disabled;
    painter->save();
    painter->setFont(opt.font);
    painter->setPen(opt.palette.color(group, selected ? QPalette::HighlightedText : QPalette::Text));
    const QFontMetrics metrics(opt.font);
    painter->drawText(firstRect, Qt::AlignLeft | Qt::AlignVCenter,
                      metrics.elidedText(first, Qt::ElideRight, firstRect.width()));
    if (restRect.width() > 0)
        painter->drawText(restRect, Qt::AlignLeft | Qt::AlignVCenter,
                          metrics.elidedText(rest, Qt::ElideRight, restRect.width()));
    painter->restore();
}
