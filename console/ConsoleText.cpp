/*
 * Puts the session's values into the console's words. The functions keep no state; LogLine() joins
 * the results of the time, amount, reason and clue functions into one line. The switches over
 * enums have no default, and a value outside their cases ends in an empty text.
 */
#include "console/ConsoleText.h"

#include "core/rules/PlayRules.h"

#include <QtMath>

namespace pryx {

namespace {

const QString kMinus = QStringLiteral("\u2212");

} // namespace

// The sign is moved in front of the "$": for -1200 the grouped digits lose their first character
// and the result is "−$1,200" where the grouping mark is a comma. This relies on GroupedAmount()
// putting a minus of one character first.
QString Dollars(int32_t amount)
{
    QString digits = rules::GroupedAmount(amount);
    if (amount < 0)
        digits.remove(0, 1); // the locale's minus sign; ours goes before the "$"
    return (amount < 0 ? kMinus : QString()) + QStringLiteral("$") + digits;
}

// Only a gain gets its sign here; a loss already has one from Dollars().
QString SignedDollars(int32_t amount)
{
    if (amount == 0)
        return QStringLiteral("\u00b1$0");
    return amount > 0 ? QStringLiteral("+") + Dollars(amount) : Dollars(amount);
}

QString GameTimeText(qint64 milliseconds)
{
    // Part seconds are cut off and a negative time counts as 0. 247,000 ms gives 247 s, so 4
    // minutes and 7 seconds: "4:07".
    const qint64 seconds = qMax<qint64>(0, milliseconds / 1000);
    const qint64 h = seconds / 3600, m = (seconds / 60) % 60, s = seconds % 60;
    // Minutes are padded to two digits only behind an hour: 3,725,000 ms reads "1:02:05".
    const QString mm = QStringLiteral("%1").arg(m, h > 0 ? 2 : 1, 10, QLatin1Char('0'));
    const QString ss = QStringLiteral("%1").arg(s, 2, 10, QLatin1Char('0'));
    return h > 0 ? QStringLiteral("%1:%2:%3").arg(h).arg(mm, ss) : QStringLiteral("%1:%2").arg(mm, ss);
}

// The final is tested first, so it is named whatever the round, and its value is left out. After
// that a round of 0 or less means that no clue has been played.
QString ClueText(int round, const QString &category, int32_t value, bool dailyDouble, bool final)
{
    const QString dot = QStringLiteral(" \u00b7 ");
    if (final)
        return QStringLiteral("Final") + dot + category;
    if (round <= 0)
        return QStringLiteral("no clue yet");
    QString text = QStringLiteral("Round ") + QString::number(round) + dot + category + dot + Dollars(value);
    if (dailyDouble)
        text += QStringLiteral(" daily double");
    return text;
}

// The sign of the change picks the wording for team keys and wagers. A change of 0 is not below
// zero, so a typed wager of $0 reads as right even after a wrong reply.
QString ReasonText(const ScoreEntry &entry)
{
    switch (entry.reason) {
    case ScoreReason::TeamKey:
        return entry.change < 0 ? QStringLiteral("Shift+team key") : QStringLiteral("team key");
    case ScoreReason::Wager:
        return entry.change < 0 ? QStringLiteral("Shift+team key, $100 step") : QStringLiteral("team key, $100 step");
    case ScoreReason::ConsoleButton:
        return QStringLiteral("console button");
    case ScoreReason::TypedWager:
        return entry.change < 0 ? QStringLiteral("typed wager, wrong") : QStringLiteral("typed wager, right");
    case ScoreReason::Correction:
        return QStringLiteral("typed correction");
    case ScoreReason::Undo:
        return QStringLiteral("undo of #") + QString::number(entry.target);
    case ScoreReason::Redo:
        return QStringLiteral("redo of #") + QString::number(entry.target);
    }
    return {};
}

// The reason and the clue are appended after the arg() calls, not filled in by them, so a category
// with a "%1" in it stays as written.
QString LogLine(const ScoreEntry &entry)
{
    const QString gap = QStringLiteral("  \u00b7  ");
    return QStringLiteral("#%1  %2  Team %3  %4 \u2192 %5")
               .arg(entry.number)
               .arg(GameTimeText(entry.gameTime))
               .arg(entry.team)
               .arg(SignedDollars(entry.change), Dollars(entry.total)) +
           gap + ReasonText(entry) + gap +
           ClueText(entry.round, entry.category, entry.value, entry.dailyDouble, entry.final);
}

// Names the step that a click leads to, not the one on show: while the answer is up, the caption
// is "Show the reply". TvText() below names the present step.
QString TvCommandText(const TvState &tv, bool shown)
{
    if (!shown)
        return {};
    switch (tv.step) {
    case TvStep::Nothing:
        return QStringLiteral("Please wait");
    case TvStep::FinalPicture:
        return QStringLiteral("Show the final category");
    case TvStep::FinalCategory:
        return QStringLiteral("Show the final answer");
    case TvStep::DailyDoublePicture:
        return QStringLiteral("Show the answer");
    case TvStep::Answer:
        return QStringLiteral("Show the reply");
    case TvStep::Question:
        return QStringLiteral("Back to the board");
    }
    return {};
}

// Adding 999 before dividing rounds up: 2001 ms gives 3 s and 1 ms still gives 1 s, so "0 s"
// appears only when the time is up.
QString SecondsLeft(qint64 milliseconds)
{
    const qint64 seconds = milliseconds <= 0 ? 0 : (milliseconds + 999) / 1000;
    return QString::number(seconds) + QStringLiteral(" s");
}

// `limit` is used for AboveLimit alone; for the other problems its value does not matter.
QString WagerProblemText(WagerProblem problem, int team, int32_t limit)
{
    const QString who = QStringLiteral("Team ") + QString::number(team);
    switch (problem) {
    case WagerProblem::None:
        return {};
    case WagerProblem::NotWholeNumber:
        return who + QStringLiteral(": type the wager as a whole number of dollars, such as 500.");
    case WagerProblem::Negative:
        return who + QStringLiteral(": a wager cannot be negative.");
    case WagerProblem::AboveLimit:
        return who + QStringLiteral(" may wager at most ") + Dollars(limit) + QStringLiteral(".");
    case WagerProblem::NoWagerNow:
        return who + QStringLiteral(": wagers are taken on a daily double and in the final only.");
    }
    return {};
}

QString TvText(const GameSession &session)
{
    if (!session.isTvShown())
        return QStringLiteral("The room sees the board");
    switch (session.tv().step) {
    case pryx::TvStep::Nothing:
        return QStringLiteral("The room sees the TV");
    case pryx::TvStep::FinalPicture:
        return QStringLiteral("The room sees the final's picture");
    case pryx::TvStep::FinalCategory:
        return QStringLiteral("The room sees the final category");
    case pryx::TvStep::DailyDoublePicture:
        return QStringLiteral("The room sees the daily double's picture");
    case pryx::TvStep::Answer:
        return QStringLiteral("The room sees the answer");
    case pryx::TvStep::Question:
        return QStringLiteral("The room sees the reply");
    }
    return {};
}

// Any number outside 1 to 3 counts as the end of the game, 0 and negative ones included.
QString RoundText(int round)
{
    switch (round) {
    case 1:
    case 2:
        return QStringLiteral("Round ") + QString::number(round);
    case 3:
        return QStringLiteral("Final");
    default:
        return QStringLiteral("Game over");
    }
}

} // namespace pryx
