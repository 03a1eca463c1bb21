/*
 * Tests whether a game read from a journal could have come about in play, and answers with a text
 * that says why not. ImpossibleGame() and NotTheSetsRound() look at one snapshot as it stands; the
 * other checks compare a snapshot with the change a line asks for. Within a check the first reason
 * found is returned, and later tests lean on what earlier ones have settled, so their order
 * matters. Nothing is stored or altered here. Cell and team numbers serve as array indexes, so the
 * caller must pass numbers that fit.
 */
#include "core/session/JournalChecks.h"

namespace pryx::journal {

namespace {

constexpr int kFinalRound = 3;
// Cleared cells while the final's clue is on the TV, and once it closed.
constexpr int kFinalClueOpenCleared = rules::kCellCount - 1;
// From this many columns without a category a round hides one daily double.
constexpr int kUntitledForOneDailyDouble = 3;

// Carries the article, to stand as a subject or after "of" and "in"; RoundNoun() leaves it out so
// that "the set has no final round" reads right.
QString RoundName(int round)
{
    return round == kFinalRound ? QStringLiteral("the final round") : QStringLiteral("round %1").arg(round);
}

// "round 2", "final round": after "no".
QString RoundNoun(int round)
{
    return round == kFinalRound ? QStringLiteral("final round") : QStringLiteral("round %1").arg(round);
}

// Wording for messages only. The journal's own spelling of a state comes from the function of the
// same name in JournalFormat.cpp, so a change here does not touch the file format.
QString StateWord(CellState state)
{
    switch (state) {
    case CellState::Unused:
        return QStringLiteral("unused");
    case CellState::InPlay:
        return QStringLiteral("in play");
    case CellState::Taken:
        return QStringLiteral("taken");
    case CellState::Out:
        return QStringLiteral("out");
    }
    return QString();
}

// Cells are numbered row by row, so the remainder is the column: with 6 columns, cell 8 lies in
// column 2. The cell must not be negative.
bool Titled(const SessionSnapshot &game, int cell)
{
    return !game.titles[size_t(cell % rules::kColumnCount)].isEmpty();
}

// A round with a single daily double holds the same cell in both places, so this test fits both
// kinds of round.
bool IsDailyDouble(const SessionSnapshot &game, int cell)
{
    return cell == game.dailyDoubles[0] || cell == game.dailyDoubles[1];
}

QString CountMismatch(int cleared, int counted)
{
    return QStringLiteral("it counts %1 cells off the board where the board has %2").arg(cleared).arg(counted);
}

// Cells of columns with a category are on the board; the others are unused.
QString ImpossibleCells(const SessionSnapshot &game)
{
    for (int cell = 0; cell < rules::kCellCount; ++cell) {
        const bool unused = game.cells[size_t(cell)] == CellState::Unused;
        // The two flags must be opposites. When they are equal, the value of unused alone tells
        // which of the two faults it is.
        if (Titled(game, cell) == unused)
            return unused ? QStringLiteral("cell %1 is unused under a category").arg(cell)
                          : QStringLiteral("cell %1 is on the board without a category").arg(cell);
    }
    return QString();
}

// The number of daily doubles is not stored; it is read from whether the two cells are equal. With
// 3 untitled columns {7, 7} passes and {7, 9} is refused; with 2 untitled columns it is the other
// way round.
QString ImpossibleDailyDoubles(const SessionSnapshot &game, int untitledColumns)
{
    // The range is tested before Titled(), which would otherwise index the titles with a bad cell.
    for (int16_t cell : game.dailyDoubles)
        if (cell < 0 || cell >= rules::kCellCount || !Titled(game, cell))
            return QStringLiteral("a daily double lies outside the categories");
    const bool one = untitledColumns >= kUntitledForOneDailyDouble;
    if (one == (game.dailyDoubles[0] == game.dailyDoubles[1]))
        return QString();
    const int categories = rules::kColumnCount - untitledColumns;
    return one ? QStringLiteral("a round of %1 categories has two daily doubles").arg(categories)
               : QStringLiteral("a round of %1 categories has one daily double").arg(categories);
}

// Unused columns count five cells each, taken and removed cells one; the
// clue on the TV counts once its TV has closed.
int CountedCells(const SessionSnapshot &game, int untitledColumns)
{
    // Example: one untitled column and four taken cells, one of them with its clue on the TV, give
    // 5 + 3 = 8. When that TV closes the count becomes 9.
    int counted = untitledColumns * rules::kRowCount;
    for (int cell = 0; cell < rules::kCellCount; ++cell) {
        const CellState state = game.cells[size_t(cell)];
        const bool onTv = game.clueOpen && cell == game.clue.cell;
        if ((state == CellState::Taken || state == CellState::Out) && !onTv)
            ++counted;
    }
    return counted;
}

QString ImpossibleNormalBoard(const SessionSnapshot &game)
{
    int untitled = 0;
    for (const QString &title : game.titles)
        untitled += title.isEmpty();
    // Without this test a board with no titles and only unused cells would pass the cell check,
    // although there is nothing to play on it.
    if (untitled == rules::kColumnCount)
        return QStringLiteral("%1 has no categories").arg(RoundName(game.round));
    QString why = ImpossibleCells(game);
    if (why.isEmpty())
        why = ImpossibleDailyDoubles(game, untitled);
    // The count assumes that unused cells fill exactly the untitled columns. ImpossibleCells() has
    // to confirm that first, which is why a mismatch is reported only when no earlier reason was
    // found.
    const int counted = CountedCells(game, untitled);
    if (why.isEmpty() && game.clearedCells != counted)
        why = CountMismatch(game.clearedCells, counted);
    return why;
}

// The final's board is empty; its count is 29 while its clue is on the TV
// and 30 once the TV closed (before its clue, what the last round left).
QString ImpossibleFinalBoard(const SessionSnapshot &game)
{
    for (const QString &title : game.titles)
        if (!title.isEmpty())
            return QStringLiteral("the final round has categories");
    for (CellState state : game.cells)
        if (state != CellState::Unused)
            return QStringLiteral("the final round has cells");
    // Until the final's clue has been opened, the last clue is still one of an earlier round, or
    // none, and the cleared count has no fixed value to compare with.
    if (game.clue.round != kFinalRound)
        return QString();
    const int expected = game.clueOpen ? kFinalClueOpenCleared : rules::kCellCount;
    return game.clearedCells == expected ? QString() : CountMismatch(game.clearedCells, expected);
}

QString ImpossibleLastClue(const SessionSnapshot &game)
{
    const Clue &clue = game.clue;
    // Round 0 means that no clue has been opened yet, so the other fields say nothing.
    if (clue.round == 0)
        return QString();
    if (clue.round > game.round)
        return QStringLiteral("a clue of %1 in %2").arg(RoundName(clue.round), RoundName(game.round));
    if (clue.final != (clue.round == kFinalRound))
        return clue.final ? QStringLiteral("a final clue in %1").arg(RoundName(clue.round))
                          : QStringLiteral("a clue on a cell in the final round");
    if (game.clueOpen && clue.round != game.round)
        return QStringLiteral("the clue on the TV is of %1").arg(RoundName(clue.round));
    // A clue of an earlier round stays as the last one played after a new round is set up. Its
    // cell belongs to the old board, so it must not be held against the titles and daily doubles
    // of this one.
    if (clue.final || clue.round != game.round)
        return QString();
    if (!Titled(game, clue.cell))
        return QStringLiteral("the clue of cell %1 has no category").arg(clue.cell);
    if (clue.dailyDouble != IsDailyDouble(game, clue.cell))
        return QStringLiteral("the clue of cell %1 does not match the round's daily doubles").arg(clue.cell);
    // An open clue may sit on a cell still in play, because the clue opens first and the cell is
    // marked taken by a later change; ImpossibleCellChange() insists on that order.
    const CellState state = game.cells[size_t(clue.cell)];
    if (game.clueOpen && state != CellState::InPlay && state != CellState::Taken)
        return QStringLiteral("the clue on the TV is on cell %1, which is %2").arg(clue.cell).arg(StateWord(state));
    return QString();
}

QString ImpossibleScores(const SessionSnapshot &game)
{
    // Teams count from 1 and the array from 0. Slots above the number of teams must have stayed at
    // 0.
    for (int team = game.teams + 1; team <= int(game.scores.size()); ++team)
        if (game.scores[size_t(team - 1)] != 0)
            return QStringLiteral("team %1 is not in the game but has a score").arg(team);
    return QString();
}

QString NotTheSetsTitles(const SessionSnapshot &game, const SetShape &set)
{
    // The final is passed over because it has no categories; its empty titles are checked by
    // ImpossibleFinalBoard(). Rounds before it find their titles at round - 1.
    if (game.round == kFinalRound || game.titles == set.titles[size_t(game.round - 1)])
        return QString();
    return QStringLiteral("its categories are not those of the set's %1").arg(RoundName(game.round));
}

} // namespace

QString ImpossibleGame(const SessionSnapshot &game)
{
    // The board comes first because the clue check reads titles, cells and daily doubles and takes
    // them to be consistent.
    QString why = game.round == kFinalRound ? ImpossibleFinalBoard(game) : ImpossibleNormalBoard(game);
    if (why.isEmpty())
        why = ImpossibleLastClue(game);
    if (why.isEmpty())
        why = ImpossibleScores(game);
    return why;
}

QString ImpossibleRound(const SessionSnapshot &before, bool first, const SessionSnapshot &round, const SetShape *set)
{
    if (!first && before.clueOpen)
        return QStringLiteral("a round begins while a clue is on the TV");
    // Rounds only go forward, but may skip: going from 1 to the final is in order here, and
    // whether the set allows it is decided below. For the first round, before is not consulted.
    if (!first && round.round <= before.round)
        return QStringLiteral("%1 follows %2").arg(RoundName(round.round), RoundName(before.round));
    if (!set)
        return QString();
    // Asked ahead of next(), so that a round the set lacks is reported as such and not as one out
    // of order.
    if (!set->has(round.round))
        return NotTheSetsRound(round, *set);
    // Counting starts from 0 for the first round. If round 1 was played, next(1) gives 2 and the
    // line names round 3, the answer is "the set has round 2 before the final round".
    const int expected = set->next(first ? 0 : before.round);
    if (round.round != expected)
        return QStringLiteral("the set has %1 before %2").arg(RoundName(expected), RoundName(round.round));
    return NotTheSetsTitles(round, *set);
}

QString NotTheSetsRound(const SessionSnapshot &game, const SetShape &set)
{
    // This must precede the comparison of titles, which looks them up by round number.
    if (!set.has(game.round))
        return QStringLiteral("the set has no %1").arg(RoundNoun(game.round));
    return NotTheSetsTitles(game, set);
}

QString ImpossibleClue(const SessionSnapshot &before, const Clue &clue)
{
    if (before.clueOpen)
        return QStringLiteral("a clue opens while another is on the TV");
    if (clue.round != before.round)
        return QStringLiteral("a clue of %1 in %2").arg(RoundName(clue.round), RoundName(before.round));
    // The final has no cell to choose, so the state of the board does not matter to it. Any other
    // clue needs its cell still in play at the moment it opens.
    if (!clue.final && clue.cell >= 0 && before.cells[size_t(clue.cell)] != CellState::InPlay)
        return QStringLiteral("cell %1 is chosen while %2")
            .arg(clue.cell)
            .arg(StateWord(before.cells[size_t(clue.cell)]));
    return QString();
}

QString ImpossibleClose(const SessionSnapshot &before)
{
    return before.clueOpen ? QString() : QStringLiteral("a TV closes with no clue on it");
}

// Setting a cell to the state it already has is accepted for in play, out and taken. A taken cell
// cannot go straight to out: the host has to bring it back first.
QString ImpossibleCellChange(const SessionSnapshot &before, int cell, CellState state)
{
    if (before.round == kFinalRound)
        return QStringLiteral("the final round has no cells");
    const CellState from = before.cells[size_t(cell)];
    bool possible = false;
    switch (state) {
    case CellState::InPlay: // brought back by the host
        possible = from != CellState::Unused;
        break;
    case CellState::Out: // taken off by the host
        possible = from == CellState::InPlay || from == CellState::Out;
        break;
    case CellState::Taken: // chosen: its clue is on the TV
        if (!before.clueOpen || before.clue.cell != cell)
            return QStringLiteral("cell %1 is taken without its clue on the TV").arg(cell);
        possible = from == CellState::InPlay || from == CellState::Taken;
        break;
    // Cells become unused only when a round is set up, never by a change of one cell, so possible
    // stays false.
    case CellState::Unused:
        break;
    }
    if (possible)
        return QString();
    return QStringLiteral("cell %1 goes from %2 to %3").arg(cell).arg(StateWord(from), StateWord(state));
}

QString ImpossibleScore(const SessionSnapshot &before, int team, qint64 delta, qint64 total)
{
    if (team > before.teams)
        return QStringLiteral("team %1 is not in the game").arg(team);
    // The sum is made in 64 bits, so a score near the 32-bit limit does not wrap. A score of 400
    // changed by -600 must give -200; any other total is refused.
    const qint64 score = before.scores[size_t(team - 1)];
    if (score + delta != total)
        return QStringLiteral("team %1's score of %2 changed by %3 is not %4")
            .arg(team)
            .arg(score)
            .arg(delta)
            .arg(total);
    return QString();
}

} // namespace pryx::journal
