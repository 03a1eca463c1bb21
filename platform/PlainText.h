#pragma once
// Texts that come from set files and file names are shown as they stand:
// never read as markup, which could hide them or grow a window past the
// screen.
#include <QString>

namespace pryx {

// A tooltip that shows `text` literally, line breaks kept. (A tooltip is
// taken as markup whenever it looks like it; this one is markup that says
// exactly the text.)
inline QString PlainTextTip(const QString &text)
{
    return QStringLiteral("<p style='white-space:pre-wrap'>") + text.toHtmlEscaped() + QStringLiteral("</p>");
}

} // namespace pryx
