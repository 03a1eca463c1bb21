/*
 * Draws list entries in two columns split at the first TAB and shows the second column as a
 * tooltip. The owner first calls measureFirstColumns, which stores the widest name and its font,
 * then passes the result of tabStopWithin to setTabStop; paint only reads that stop. A resize can
 * therefore move the stop without measuring the names again, while a changed font calls for a new
 * measure, which measuredWith reveals.
 */
#include "select/TabbedItemDelegate.h"

#include "platform/PlainText.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QHash>
#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>

namespace {
// A widest name of 150 pixels puts the stop at 174 if the bounds allow it; paint then ends the
// first column at 162, leaving half the gap clear.
constexpr int kColumnGap = 24;
constexpr int kTextMargin = 4;
} // namespace

int TabbedItemDelegate::WidestText(const QStringList &texts, const QFont &font)
{
    const QFontMetrics metrics(font);
    // Fractional advances are used for the sums, as rounding each letter would add up to a large
    // error over a long name.
    const QFontMetricsF estimates(font);
    // Letters whose advances simply add up; anything that shaping may join,
    // reorder or hide is measured whole.
    auto simple = [](char16_t c) { return (c >= 0x20 && c < 0x7F) || (c >= 0xA0 && c < 0x300 && c != 0xAD); };
    QHash<char16_t, qreal> advances;
    QHash<qint64, qsizetype> byEstimate; // estimate in 1/64 px -> a text with it
    int widest = 0;
    qint64 largest = 0;
    for (qsizetype i = 0; i < texts.size(); ++i) {
        const QString &text = texts[i];
        qreal estimate = 0;
        bool plain = true;
        for (QChar c : text) {
            if (!simple(c.unicode())) {
                plain = false;
                break;
            }
            auto found = advances.constFind(c.unicode());
            if (found == advances.constEnd())
                found = advances.insert(c.unicode(), estimates.horizontalAdvance(c));
            estimate += *found;
        }
        if (!plain) {
            widest = qMax(widest, metrics.horizontalAdvance(text));
            continue;
        }
        const auto key = qint64(estimate * 64);
        // A later text with the same estimate replaces the earlier one, so one text stands for the
        // whole group.
        byEstimate.insert(key, i);
        largest = qMax(largest, key);
    }
    // Kerning moves a text's width a little off its estimate; any text that
    // comes within a tenth of the widest estimate is measured.
    const qint64 slack = qMax<qint64>(8 * 64, largest / 10);
    // If the largest estimate is 200 pixels, the slack is 20 and texts estimated at 180 or more
    // are measured. At 50 pixels a tenth would be 5, so the floor of 8 applies.
    for (auto it = byEstimate.cbegin(); it != byEstimate.cend(); ++it) {
        if (it.key() >= largest - slack)
            widest = qMax(widest, metrics.horizontalAdvance(texts[it.value()]));
    }
    return widest;
}

void TabbedItemDelegate::measureFirstColumns(const QStringList &firstColumns, const QFont &font)
{
    widest_ = WidestText(firstColumns, font);
    measuredFont_ = font;
    // Needed beside the font, because a default-constructed measuredFont_ could equal the font
    // asked about before anything was measured.
    measured_ = true;
}

int TabbedItemDelegate::tabStopWithin(int minimum, int maximum) const
{
    // The upper bound is raised to the minimum because qBound needs its bounds in order. With a
    // minimum of 80 and a maximum of 60, the stop is 80.
    return qBound(minimum, widest_ + kColumnGap, qMax(minimum, maximum));
}

QString TabbedItemDelegate::PlainTextTip(const QString &text)
{
    return pryx::PlainTextTip(text);
}

bool TabbedItemDelegate::helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                                   const QModelIndex &index)
{
    if (!event || event->type() != QEvent::ToolTip || !index.isValid())
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    const QString text = index.data(Qt::DisplayRole).toString();
    const qsizetype tab = text.indexOf(QLatin1Char('\t'));
    const QString description = tab < 0 ? QString() : text.mid(tab + 1);
    if (description.isEmpty()) {
        // Removes the tip of a previously hovered entry, which would otherwise linger over one
        // that has no description.
        QToolTip::hideText();
        event->ignore();
        return false;
    }
    QToolTip::showText(event->globalPos(), PlainTextTip(description), view->viewport(), option.rect);
    return true;
}

void TabbedItemDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const QString text = opt.text;
    // The style gets the item without its text, so it draws the background and selection only; the
    // columns are painted on top afterwards. With the text left in, it would appear twice.
    opt.text.clear();
    const QWidget *widget = opt.widget;
    QStyle *style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);

    const qsizetype tab = text.indexOf(QLatin1Char('\t'));
    const QString first = tab < 0 ? text : text.left(tab);
    const QString rest = tab < 0 ? QString() : text.mid(tab + 1);

    const QRect area = opt.rect.adjusted(kTextMargin, 0, -kTextMargin, 0);
    // An entry without a TAB is held to this width too and is elided there. In an area narrower
    // than the stop, restRect gets a negative width and the second column is skipped.
    const QRect firstRect(area.left(), area.top(), qMin(area.width(), tabStop_ - kColumnGap / 2), area.height());
    const QRect restRect(area.left() + tabStop_, area.top(), area.width() - tabStop_, area.height());

    const bool selected = opt.state & QStyle::State_Selected;
    const QPalette::ColorGroup group = (opt.state & QStyle::State_Enabled) ? QPalette::Normal : QPalette::Disabled;
    painter->save();
    painter->setFont(opt.font);
    painter->setPen(opt.palette.color(group, selected ? QPalette::HighlightedText : QPalette::Text));
    const QFontMetrics metrics(opt.font);
    // One line each, whatever line breaks a file name holds.
    const int flags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine;
    painter->drawText(firstRect, flags, metrics.elidedText(first, Qt::ElideRight, firstRect.width()));
    if (restRect.width() > 0)
        painter->drawText(restRect, flags, metrics.elidedText(rest, Qt::ElideRight, restRect.width()));
    painter->restore();
}
