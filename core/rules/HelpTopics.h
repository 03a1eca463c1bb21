#pragma once
// The five built-in topics of the How To Play window.
#include <QString>

namespace pryx {

inline constexpr int kHelpTopicCount = 5;

// Caption of topic button `index` (0..4); empty outside that range.
QString HelpTopicCaption(int index);

// The full text of topic `index` (0..4), paragraphs separated by a blank
// line (CR LF CR LF), no line break at the end; empty outside that range.
QString HelpTopicText(int index);

} // namespace pryx
