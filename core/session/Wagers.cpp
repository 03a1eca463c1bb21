/*
 * Works out a clue's wager cap, parses a typed amount and checks the one against the other.
 * CheckWager expects the cap as WagerLimit returns it, negative for no wager, and reports the
 * first rule broken.
 */
#include "core/session/Wagers.h"

#include "core/rules/PlayRules.h"

#include <QRegularExpression>
#include <algorithm>
#include <limits>

namespace pryx {

int32_t WagerLimit(const Clue &clue, int32_t score)
{
    if (clue.final)
        return std::max<int32_t>(score, 0);
    if (clue.dailyDouble) {
        const int32_t top = rules::CellValue(rules::kCellCount - 1, clue.round);
        return std::max(score, top);
    }
    return -1;
}

std::optional<int32_t> ParseDollars(const QString &text)
{
    // Digits, optionally grouped in threes by commas.
    static const QRegularExpression amount(QStringLiteral("^\\s*(-?)\\s*\\$?\\s*(\\d{1,3}(?:,\\d{3})+|\\d+)\\s*$"));
    // "1,500" matches but "1,50" does not, as three digits must follow each comma.
    const QRegularExpressionMatch match = amount.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    QString digits = match.captured(2);
    digits.remove(QLatin1Char(','));
    // Twelve digits fit easily in 64 bits, so the conversion cannot overflow; leading zeros count
    // too.
    if (digits.size() > 12)
        return std::nullopt;
    bool ok = false;
    qint64 value = digits.toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    // Negated while still 64 bits wide, so -2147483648 passes the range test although 2147483648
    // does not.
    if (!match.captured(1).isEmpty())
        value = -value;
    if (value < std::numeric_limits<int32_t>::min() || value > std::numeric_limits<int32_t>::max())
        return std::nullopt;
    return static_cast<int32_t>(value);
}

WagerCheck CheckWager(const QString &text, int32_t limit)
{
    if (limit < 0)
        return {WagerProblem::NoWagerNow, 0};
    const std::optional<int32_t> amount = ParseDollars(text);
    if (!amount)
        return {WagerProblem::NotWholeNumber, 0};
    if (*amount < 0)
        return {WagerProblem::Negative, *amount};
    // A wager equal to the limit passes.
    if (*amount > limit)
        return {WagerProblem::AboveLimit, *amount};
    return {WagerProblem::None, *amount};
}

} // namespace pryx
