// The phones' buzzers as the game sees them: open while an ordinary clue's
// answer is on the TV and nobody has won; the first buzz wins; a wrong reply
// sits the team out and opens the buzzers again for the others.
#include "core/session/GameSession.h"

namespace pryx {

bool GameSession::isBuzzableAnswerShown() const
{
    return gameRunning_ && clueOpen_ && !replyShown_ && !clue_.dailyDouble && !clue_.final && clue_.cell >= 0 &&
           clue_.cell < rules::kCellCount && tv_.step == TvStep::Answer && tv_.cell == clue_.cell;
}

void GameSession::setBuzzersEnabled(bool enabled)
{
    if (buzz_.enabled == enabled)
        return;
    BuzzState state = buzz_;
    state.enabled = enabled;
    if (!enabled)
        state = BuzzState(); // nothing of the clue's buzzing outlives the buzzers
    setBuzz(state);
    updateBuzzersOpen();
}

bool GameSession::buzz(int team, const QString &nickname)
{
    if (!buzz_.open || team < 1 || team > teams_ || buzz_.isLockedOut(team))
        return false;
    BuzzState state = buzz_;
    state.open = false;
    state.winner = team;
    state.nickname = nickname;
    setBuzz(state);
    emit buzzWon(team, nickname);
    emit cueRequested(Cue::TimesUp); // the buzzer sounds
    return true;
}

void GameSession::rejectBuzz()
{
    if (buzz_.winner == 0)
        return;
    BuzzState state = buzz_;
    state.lockedOut |= uint16_t(1u << (state.winner - 1));
    state.winner = 0;
    state.nickname.clear();
    setBuzz(state);
    updateBuzzersOpen();
}

void GameSession::freshBuzz()
{
    BuzzState fresh;
    fresh.enabled = buzz_.enabled;
    setBuzz(fresh);
}

void GameSession::setBuzz(const BuzzState &state)
{
    if (buzz_ == state)
        return;
    buzz_ = state;
    emit buzzChanged(buzz_);
}

void GameSession::updateBuzzersOpen()
{
    bool anyoneLeft = false;
    for (int team = 1; team <= teams_; ++team)
        anyoneLeft = anyoneLeft || !buzz_.isLockedOut(team);
    const bool open = buzz_.enabled && buzz_.winner == 0 && anyoneLeft && isBuzzableAnswerShown();
    if (open == buzz_.open)
        return;
    BuzzState state = buzz_;
    state.open = open;
    setBuzz(state);
}

} // namespace pryx
