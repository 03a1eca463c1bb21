/*
 * Ranks teams by comparing their scores pairwise, and turns a place number into its English
 * ordinal.
 */
#include "core/session/Standings.h"

#include <algorithm>

namespace pryx {

QVector<int> TeamPlaces(const std::array<int32_t, 10> &scores, int teams)
{
    // Keeps the loops inside the array; a negative count gives an empty list.
    teams = std::clamp(teams, 0, int(scores.size()));
    // Everyone starts at 1 and gains one per strictly higher score: 500, 500, 300 gives 1, 1, 3.
    QVector<int> places(teams, 1);
    for (int t = 0; t < teams; ++t)
        for (int other = 0; other < teams; ++other)
            if (scores[size_t(other)] > scores[size_t(t)])
                ++places[t];
    return places;
}

QString PlaceText(int place, bool shared)
{
    const int lastTwo = place % 100;
    const char *suffix = "th";
    // 11 to 13 keep "th" despite their last digit, and so does 111.
    if (lastTwo < 11 || lastTwo > 13) {
        switch (place % 10) {
        case 1:
            suffix = "st";
            break;
        case 2:
            suffix = "nd";
            break;
        case 3:
            suffix = "rd";
            break;
        default:
            break;
        }
    }
    return (shared ? QStringLiteral("=") : QString()) + QString::number(place) + QLatin1String(suffix);
}

} // namespace pryx
