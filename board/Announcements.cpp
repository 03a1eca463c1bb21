// What a screen reader says of the board: the TV's texts as they appear, one
// short phrase for each key the game takes or refuses (a score, an undo, a
// refusal's reason), and each round as it begins with where the ring is.
// The words go through Announcer.h; nothing of this shows on screen.
#include "board/frmMain.h"

#include "core/rules/PlayRules.h"
#include "core/session/SpokenPhrases.h"
#include "game/GameContext.h"
#include "platform/Announcer.h"

#include <QAccessible>

using pryx::StepKind;

QString frmMain::TvSpokenName(pryx::TvStep Step, const QString &Caption)
{
    switch (Step) {
    case pryx::TvStep::DailyDoublePicture:
        return pryx::DailyDoubleWords();
    case pryx::TvStep::FinalPicture:
        return pryx::FinalWords();
    default:
        return Caption;
    }
}

QString frmMain::ScorePhrase(const pryx::ScoreEntry &Entry) const
{
    return pryx::ScorePhrase(Entry, Session().teamName(Entry.team));
}

QString frmMain::RingPhrase() const
{
    if (!keyboardRingShown_)
        return QString();
    const pryx::CaptionPanel &panel = FocusedPanel();
    const QString name = pryx::OneLine(panel.accessibleName());
    if (name.isEmpty())
        return QStringLiteral("an empty cell"); // its column has no category this round
    const QString context = pryx::OneLine(panel.accessibleDescription());
    return context.isEmpty() || context == name ? name : name + QStringLiteral(", ") + context;
}

QString frmMain::RoundPhrase(int Round) const
{
    return pryx::RoundBegunPhrase(Round, RingPhrase());
}

void frmMain::BuildAnnouncer()
{
    announcer_ = new pryx::Announcer(this);
}

void frmMain::Announce(const QString &Phrase)
{
    announcer_->say(Phrase);
}

void frmMain::AnnounceRefusal(const pryx::Outcome &Outcome)
{
    if (!Outcome.ok() && !closed_)
        Announce(Outcome.reason());
}

void frmMain::AnnounceScore(const pryx::ScoreEntry &Entry)
{
    Announce(ScorePhrase(Entry));
}

// The final begins with its picture, which says so itself: two phrases
// at once would cut the first short.
void frmMain::AnnounceRound(int Round)
{
    if (Round >= 1 && Round <= 2)
        Announce(RoundPhrase(Round));
}

// The TV covers the board: the reader meets the TV's text and nothing of the
// board behind it.
void frmMain::SpeakOnTv(const QString &Text)
{
    vseCategories->setHiddenFromReaders(true);
    for (pryx::CaptionPanel *row : vseQuestions)
        row->setHiddenFromReaders(true);
    pryx::SpeakIn(*vseTV, pryx::OneLine(Text));
}

void frmMain::SpeakStepShown(const pryx::Step &Step)
{
    const pryx::Clue &clue = Session().clue();
    switch (Step.kind) {
    case StepKind::ZoomToAnswer:
    case StepKind::DailyDoubleAnswer:
    case StepKind::FinalAnswer:
        SpeakOnTv(clue.answer);
        break;
    case StepKind::ZoomToDailyDouble:
        SpeakOnTv(pryx::DailyDoubleWords());
        break;
    case StepKind::ZoomToFinal:
        SpeakOnTv(pryx::FinalBegunPhrase());
        break;
    case StepKind::FinalCategory:
        SpeakOnTv(clue.category);
        break;
    default:
        break;
    }
}

void frmMain::SpeakRevealedTitle(int Column)
{
    SpeakOnTv(Session().categoryTitle(Column));
}

void frmMain::SpeakReply()
{
    SpeakOnTv(Session().clue().question);
}

// The board is back: the reader is told where the ring stands, if the
// keyboard has shown it.
void frmMain::SpeakTvGone()
{
    if (!pryx::PhraseIn(*vseTV))
        return;
    pryx::DropPhrase(*vseTV);
    vseCategories->setHiddenFromReaders(false);
    for (pryx::CaptionPanel *row : vseQuestions)
        row->setHiddenFromReaders(false);
    if (keyboardRingShown_ && !closed_)
        ShowKeyboardFocus(true);
}
