/*
 * Builds the short texts spoken for score entries, round starts and the TV's current step. The
 * functions keep no state of their own: each works from its arguments, and TvWords only reads the
 * session. DailyDoubleWords and FinalWords hold the picture captions, so the TV text and the
 * phrase for the final's start share one wording.
 */
#include "core/session/SpokenPhrases.h"

#include "core/rules/PlayRules.h"
#include "core/session/GameSession.h"

#include <limits>

namespace pryx {

namespace {

QString SignedScore(int32_t change)
{
    if (change >= 0)
        return QStringLiteral("plus ") + rules::ScoreText(change);
    // The smallest int32_t has no positive counterpart and negating it would overflow, so it goes
    // to ScoreText as it is.
    if (change == std::numeric_limits<int32_t>::min())
        return rules::ScoreText(change);
    return QStringLiteral("minus ") + rules::ScoreText(-change);
}

} // namespace

QString DailyDoubleWords()
{
    return QStringLiteral("Daily Double!");
}

QString FinalWords()
{
    return QStringLiteral("Final Trivolo");
}

QString FinalBegunPhrase()
{
    return QStringLiteral("The final round has begun: %1").arg(FinalWords());
}

// simplified() also trims the ends and merges runs of blanks, so "A \n B" becomes "A B".
QString OneLine(const QString &text)
{
    return QString(text).replace(QLatin1Char('\n'), QLatin1Char(' ')).simplified();
}

QString ScorePhrase(const ScoreEntry &entry, const QString &teamName)
{
    const QString now = rules::ScoreText(entry.total);
    if (entry.reason == ScoreReason::Undo || entry.reason == ScoreReason::Redo) {
        const bool undo = entry.reason == ScoreReason::Undo;
        // An undo's entry takes the change back; a redo's makes it again.
        const int32_t change = undo ? -entry.change : entry.change;
        // One arg() call fills every marker in a single pass, so a "%3" inside a team name is not
        // replaced.
        return QStringLiteral("%1: %2 %3, now %4")
            .arg(undo ? QStringLiteral("Undone") : QStringLiteral("Redone"), teamName, SignedScore(change), now);
    }
    return QStringLiteral("%1, %2").arg(teamName, now);
}

QString RoundBegunPhrase(int round, const QString &ring)
{
    const QString begun = QStringLiteral("Round %1 begins").arg(round);
    return ring.isEmpty() ? begun : begun + QStringLiteral("; the ring is on ") + ring;
}

QString TvWords(const GameSession &session)
{
    if (!session.isTvShown())
        return {};
    const Clue &clue = session.clue();
    switch (session.tv().step) {
    case TvStep::FinalPicture:
        return FinalWords();
    case TvStep::FinalCategory:
        return OneLine(clue.category);
    case TvStep::DailyDoublePicture:
        return DailyDoubleWords();
    case TvStep::Answer:
        return OneLine(clue.answer);
    case TvStep::Question:
        // Stays empty until the reply is shown, so the question is not spoken early.
        return session.isReplyShown() ? OneLine(clue.question) : QString();
    case TvStep::Nothing:
        // The final's answer stands through its thinking music.
        return clue.final && session.musicDeadline() > 0 ? OneLine(clue.answer) : QString();
    }
    return {};
}

} // namespace pryx
