/*
 * Holds the rules of play as free functions: cell values, score texts and ranking, the keys that
 * find a clue in a set, the daily-double draw and the keyboard. Key handling runs in two steps:
 * BoardKeyCode and ModifierSum reduce a key press to plain numbers, and InterpretKey turns those
 * into a command for the caller to carry out. No state is kept between calls; the random generator
 * passed in is the one thing that advances.
 */
#include "core/rules/PlayRules.h"

#include "core/rules/Random.h"

#include <algorithm>
#include <cmath>

namespace pryx::rules {

// Integer division gives the row: with six columns, cell 13 lies in row 2, so round 2 makes it (2
// + 1) * 2 * 100 = 600.
int CellValue(int cell, int round)
{
    return (cell / kColumnCount + 1) * round * 100;
}

QString CellCaption(int cell, int round)
{
    return QStringLiteral("$") + QString::number(CellValue(cell, round));
}

QString GroupedAmount(int32_t amount, const QLocale &locale)
{
    QLocale grouping = locale;
    // Clears the option that suppresses group separators, on a copy, so the caller's locale keeps
    // its setting.
    grouping.setNumberOptions(locale.numberOptions() & ~QLocale::OmitGroupSeparator);
    return grouping.toString(static_cast<qlonglong>(amount));
}

QString ScoreText(int32_t amount, const QLocale &locale)
{
    return QStringLiteral("$ ") + GroupedAmount(amount, locale);
}

QVector<RankedTeam> RankTeams(const std::array<int32_t, 10> &scores, int teams)
{
    QVector<RankedTeam> ranked;
    const int count = std::clamp(teams, 0, static_cast<int>(scores.size()));
    for (int team = 1; team <= count; ++team)
        ranked.append({team, scores[team - 1]});
    // Stability matters: teams were added in number order, so equal scores keep the lower number
    // first.
    std::stable_sort(ranked.begin(), ranked.end(),
                     [](const RankedTeam &a, const RankedTeam &b) { return a.score > b.score; });
    return ranked;
}

QString ScoresBoxText(const std::array<int32_t, 10> &scores, int teams, const QLocale &locale)
{
    const QVector<RankedTeam> ranked = RankTeams(scores, teams);
    QStringList lines;
    for (const RankedTeam &entry : ranked)
        lines.append(QStringLiteral("Team %1: ").arg(entry.team) + ScoreText(entry.score, locale));
    // The size test also protects the index 1 below; a lone team gets no mark. With several
    // leaders level, just the first line says TIED.
    if (ranked.size() >= 2)
        lines[0] += ranked[1].score == ranked[0].score ? QStringLiteral("  TIED") : QStringLiteral("  WINNER");
    return lines.join(QStringLiteral("\r\n"));
}

QString RoundSection(int round)
{
    return QStringLiteral("Round") + QString::number(round);
}

QString CategoryKey(int column)
{
    return QStringLiteral("Category") + QString::number(column);
}

ClueKeys ClueKeysFor(int round, int cell)
{
    // A negative cell stands for the final, whose keys carry no row number. Otherwise, with six
    // columns, cell 8 in round 1 gives "Round1Category2", "Answer1" and "Question1".
    if (cell < 0)
        return {kFinalSection, QStringLiteral("Answer"), QStringLiteral("Question")};
    const QString row = QString::number(cell / kColumnCount);
    return {RoundSection(round) + CategoryKey(cell % kColumnCount), QStringLiteral("Answer") + row,
            QStringLiteral("Question") + row};
}

int DrawCell(Random &random, const std::function<bool(int)> &accept)
{
    // A fair generator finds an accepted cell long before this bound; it only
    // keeps a broken or scripted generator from hanging the board.
    constexpr int kMaxDraws = 100000;
    for (int attempt = 0; attempt < kMaxDraws; ++attempt) {
        const double draw = random.next();
        // The clamp keeps a draw of exactly 1.0, or one outside 0..1, on a real cell.
        const int cell = std::clamp(static_cast<int>(std::floor(draw * kCellCount)), 0, kCellCount - 1);
        if (accept(cell))
            return cell;
    }
    // After too many rejected draws the first accepted cell in order is taken, so -1 means that no
    // cell is acceptable.
    for (int cell = 0; cell < kCellCount; ++cell)
        if (accept(cell))
            return cell;
    return -1;
}

std::array<int16_t, 2> DrawDailyDoubles(Random &random, const std::array<bool, kCellCount> &inPlay, int clearedCells)
{
    std::array<int16_t, 2> cells{};
    const int first = DrawCell(random, [&](int cell) { return inPlay[cell]; });
    // With no cell in play the -1 becomes 0, so the result is still a valid index.
    cells[0] = static_cast<int16_t>(std::max(first, 0));
    // Once 14 cells are cleared the round has a single daily double, stored in both entries.
    if (clearedCells >= 14) {
        cells[1] = cells[0];
        return cells;
    }
    const int second = DrawCell(random, [&](int cell) { return inPlay[cell] && cell != cells[0]; });
    // When the first cell is the last one in play there is no second, and the entry repeats the
    // first.
    cells[1] = second < 0 ? cells[0] : static_cast<int16_t>(second);
    return cells;
}

// Distinct powers of two make each combination unique: 0 is none, 1 is SHIFT alone and 7 is all
// three. The keypad flag is left out.
int ModifierSum(Qt::KeyboardModifiers modifiers)
{
    int sum = 0;
    if (modifiers & Qt::ShiftModifier)
        sum += 1;
    if (modifiers & Qt::ControlModifier)
        sum += 2;
    if (modifiers & Qt::AltModifier)
        sum += 4;
    return sum;
}

int BoardKeyCode(int qtKey, Qt::KeyboardModifiers modifiers, quint32 xkbKeycode)
{
    const bool keypad = modifiers & Qt::KeypadModifier;
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9)
        return keypad ? kKeypadDigitBase + (qtKey - Qt::Key_0) : qtKey;
    // The number row on X11/Wayland: keycodes 10..18 are 1..9, 19 is 0.
    if (!keypad && xkbKeycode >= 10 && xkbKeycode <= 19)
        return xkbKeycode == 19 ? Qt::Key_0 : Qt::Key_1 + static_cast<int>(xkbKeycode - 10);
    if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z)
        return qtKey; // letters keep their capital's code
    return 0;
}

KeyAction InterpretKey(int keyCode, int modifierSum, int currentValue, int teams)
{
    KeyAction action;
    if (keyCode == kKeyQ && modifierSum == 7) {
        action.command = KeyCommand::CloseBoard;
        action.consumed = true;
        return action;
    }
    if (keyCode == kKeyN && modifierSum == 7) {
        action.command = KeyCommand::NextRound;
        action.consumed = true;
        return action;
    }
    const bool digit = keyCode >= Qt::Key_0 && keyCode <= Qt::Key_9;
    // These keys stay unconsumed, so the caller can tell them from keys the board has used. A
    // current value of 0 means there is nothing to score.
    if (!digit || currentValue == 0 || teams == 0 || (modifierSum != 0 && modifierSum != 1))
        return action;
    // Set before the team check, so pressing 7 with three teams is swallowed without a command.
    action.consumed = true;
    const int team = keyCode == Qt::Key_0 ? 10 : keyCode - Qt::Key_0;
    if (team > teams)
        return action;
    action.command = KeyCommand::Score;
    action.team = team;
    // With 400 as the current value, SHIFT and 3 give team 3 a delta of -400.
    action.delta = modifierSum == 1 ? -currentValue : currentValue;
    return action;
}

} // namespace pryx::rules
