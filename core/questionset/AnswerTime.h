#pragma once

#include <QString>

namespace pryx {

// The answer time used when "Timer" gives nothing usable.
inline constexpr int kDefaultAnswerTimeMs = 10000;
// The longest answer time: a day. Larger values are cut to it, so the result
// always fits a timer's millisecond interval.
inline constexpr int kLongestAnswerTimeMs = 24 * 60 * 60 * 1000;

// The board's reading of the "Timer" text: the number at its start (leading
// blanks skipped, optional sign, a decimal fraction allowed), times 1000,
// rounded to whole milliseconds. A result of 0 or below, or text that does not
// start with a number, gives 10000 ms.
int AnswerTimeMilliseconds(const QString &timerText);

} // namespace pryx
