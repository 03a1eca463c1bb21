#pragma once
// A label whose width follows its caption: the caption's width in the
// label's font and a pixel either side.
#include <QFont>
#include <QFontMetrics>
#include <QString>

namespace pryx {

inline int LabelWidthForCaption(const QFont &font, const QString &caption)
{
    return QFontMetrics(font).horizontalAdvance(caption) + 2;
}

} // namespace pryx
