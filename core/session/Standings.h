#pragma once
// Each team's place for the room's scoreboard: teams with equal scores share
// a place, and the next team's place counts every team above it (1st, 1st,
// 3rd).
#include <QString>
#include <QVector>
#include <array>
#include <cstdint>

namespace pryx {

// Places of teams 1..teams (index 0 = team 1).
QVector<int> TeamPlaces(const std::array<int32_t, 10> &scores, int teams);
// "1st", "2nd", "3rd", "4th" ... "11th", "12th", "13th", "21st"; "=1st"
// when shared.
QString PlaceText(int place, bool shared = false);

} // namespace pryx
