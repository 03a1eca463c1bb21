/*
 * Scans the text once from left to right, adding up whole and fractional seconds, then converts
 * the sum to milliseconds within fixed limits; whatever follows the number is ignored.
 */
#include "core/questionset/AnswerTime.h"

#include <algorithm>
#include <cmath>

namespace pryx {
namespace {

bool IsDigit(QChar c)
{
    // QChar::isDigit would also accept other scripts' digits, for which subtracting u'0' gives a
    // wrong value.
    return c >= u'0' && c <= u'9';
}

bool IsLeadingBlank(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\v' || c == u'\f';
}

} // namespace

int AnswerTimeMilliseconds(const QString &timerText)
{
    qsizetype i = 0;
    const qsizetype n = timerText.size();
    while (i < n && IsLeadingBlank(timerText[i]))
        ++i;
    bool negative = false;
    if (i < n && (timerText[i] == u'+' || timerText[i] == u'-')) {
        negative = timerText[i] == u'-';
        ++i;
    }
    // Digits are accumulated as seconds; anything beyond a day is cut anyway,
    // so the value never needs more than a double's whole-number range.
    double seconds = 0.0;
    bool anyDigit = false;
    for (; i < n && IsDigit(timerText[i]); ++i) {
        anyDigit = true;
        // Capped at each digit, so a very long run cannot grow to infinity.
        seconds = std::min(seconds * 10.0 + (timerText[i].unicode() - u'0'), 1e12);
    }
    // ".5" gives 500 ms and "12.5s" 12500, but "7,5" stops at the comma and gives 7000.
    if (i < n && timerText[i] == u'.') {
        double scale = 0.1;
        for (++i; i < n && IsDigit(timerText[i]); ++i) {
            anyDigit = true;
            seconds += (timerText[i].unicode() - u'0') * scale;
            scale /= 10.0;
        }
    }
    if (!anyDigit || negative)
        return kDefaultAnswerTimeMs;
    const double milliseconds = std::round(seconds * 1000.0);
    // Tested after rounding, so "0.0004" (0.4 ms) also takes the default.
    if (milliseconds <= 0.0)
        return kDefaultAnswerTimeMs;
    if (milliseconds >= kLongestAnswerTimeMs)
        return kLongestAnswerTimeMs;
    return int(milliseconds);
}

} // namespace pryx
