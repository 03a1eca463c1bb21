#pragma once
// Draws a list entry "name TAB description" as two columns: the text before
// the first TAB at the left, the rest from a common tab stop on.
#include <QStyledItemDelegate>

class TabbedItemDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // Pixels from the item's text start to the second column.
    int tabStop() const { return tabStop_; }
    void setTabStop(int pixels) { tabStop_ = pixels; }

    // A stop just past the widest first column of these texts, never closer
    // than minimum and never beyond maximum.
    static int TabStopFor(const QStringList &texts, const QFontMetrics &metrics, int minimum, int maximum);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    int tabStop_ = 120;
};
