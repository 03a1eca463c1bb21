#pragma once
// Each team's colour, the same on the phones' buzzers and on the TV's strip
// that names the team that buzzed. White text reads well on every one.
#include <QString>
#include <array>

namespace pryx {

inline QString TeamColour(int team)
{
    static constexpr std::array<const char *, 10> kColours{
        "#c62828", // 1 red
        "#1565c0", // 2 blue
        "#2e7d32", // 3 green
        "#d84315", // 4 orange
        "#6a1b9a", // 5 purple
        "#00838f", // 6 teal
        "#ad1457", // 7 pink
        "#5d4037", // 8 brown
        "#283593", // 9 indigo
        "#827717", // 10 olive
    };
    if (team < 1 || team > int(kColours.size()))
        return QStringLiteral("#424242");
    return QString::fromLatin1(kColours[size_t(team - 1)]);
}

inline QString TeamName(int team)
{
    return QStringLiteral("Team ") + QString::number(team);
}

} // namespace pryx
