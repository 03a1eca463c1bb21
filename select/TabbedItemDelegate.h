#pragma once
// Draws a list entry "name TAB description" as two columns: the text before
// the first TAB at the left, the rest from a common tab stop on. Hovering an
// entry shows the text after the TAB as a tooltip, always as plain text: it
// comes from a file and may hold anything, markup included.
#include <QFont>
#include <QStyledItemDelegate>

class TabbedItemDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // Pixels from the item's text start to the second column.
    int tabStop() const { return tabStop_; }
    void setTabStop(int pixels) { tabStop_ = pixels; }

    // Measures the first columns of these texts once; later tab stops for
    // other list widths come from that measure.
    void measureFirstColumns(const QStringList &firstColumns, const QFont &font);
    bool measuredWith(const QFont &font) const { return measured_ && font == measuredFont_; }
    // A stop just past the widest measured first column, never closer than
    // minimum and never beyond maximum.
    int tabStopWithin(int minimum, int maximum) const;

    // The widest of these texts in pixels. Each distinct width is measured
    // once: the texts are first estimated by their letters' advances, and
    // only those that may be the widest are measured whole, one per distinct
    // estimate (names such as "set0001.TQ2" ... "set9999.TQ2" share one).
    static int WidestText(const QStringList &texts, const QFont &font);

    // The tooltip for a text from outside: rich text that shows `text`
    // literally, whatever markup it holds.
    static QString PlainTextTip(const QString &text);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    bool helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                   const QModelIndex &index) override;

private:
    int tabStop_ = 120;
    int widest_ = 0;
    bool measured_ = false;
    QFont measuredFont_;
};
