/*
 * Listens to the session and the miniature board and passes their news to the announcer as
 * phrases. Both TV signals end in speakTv(), which drops words equal to the last ones, so two
 * signals for one change speak once. Scores and refusals skip that comparison.
 */
#include "console/ConsoleSpeech.h"

#include "console/MiniBoard.h"
#include "core/session/GameSession.h"
#include "core/session/SpokenPhrases.h"
#include "platform/Announcer.h"

namespace pryx {

ConsoleSpeech::ConsoleSpeech(GameSession &session, QWidget &console, MiniBoard &board)
    : QObject(&console), session_(session), announcer_(new Announcer(&console))
{
    connect(&session, &GameSession::tvChanged, this, &ConsoleSpeech::speakTv);
    connect(&session, &GameSession::replyShown, this, &ConsoleSpeech::speakTv);
    // Forgetting the words when the TV goes lets the same text be spoken again next time.
    connect(&session, &GameSession::tvShownChanged, this, [this](bool shown) {
        if (!shown)
            lastTvWords_.clear();
    });
    connect(&session, &GameSession::scoreLogged, this,
            [this](const ScoreEntry &entry) { announcer_->say(ScorePhrase(entry, session_.teamName(entry.team))); });
    connect(&board, &MiniBoard::refused, announcer_, &Announcer::say);
}

QString ConsoleSpeech::lastPhrase() const
{
    return announcer_->lastPhrase();
}

// Each new text on the TV once, whichever window made it change.
void ConsoleSpeech::speakTv()
{
    const QString words = TvWords(session_);
    if (words.isEmpty() || words == lastTvWords_)
        return;
    lastTvWords_ = words;
    announcer_->say(words);
}

} // namespace pryx
