// A game left unfinished by a crash, or by closing its board: the question
// whether to resume it, and what the host learns about its journal.
#include "select/frmSelect.h"

#include "core/questionset/Catalogue.h"
#include "core/questionset/ProfileReader.h"
#include "core/rules/PlayRules.h"
#include "core/session/JournalFormat.h"
#include "core/session/SetShape.h"
#include "game/GameContext.h"
#include "game/GameJournal.h"
#include "platform/Prompts.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QListWidget>
#include <QPushButton>

namespace {

QString WhereTheGameStood(const pryx::SessionSnapshot &game)
{
    QString text = game.round == 3 ? QStringLiteral("Final round") : QStringLiteral("Round %1").arg(game.round);
    QStringList scores;
    for (int team = 1; team <= game.teams; ++team)
        scores << QStringLiteral("Team %1: %2").arg(team).arg(pryx::rules::ScoreText(game.scores[size_t(team - 1)]));
    if (!scores.isEmpty())
        text += QStringLiteral("; ") + scores.join(QStringLiteral(", "));
    return text;
}

// The host is told, and the journal kept beside it under another name.
void SetAsideUnreadable(pryx::JournalStore &store, pryx::Prompts &prompts, const QString &problem, QWidget *parent)
{
    QString error;
    const QString keptAs = store.moveAside(QStringLiteral("unreadable"), &error);
    const QString text =
        keptAs.isEmpty()
            ? QStringLiteral("The journal of an earlier game, %1, cannot be read (%2), so that game cannot be "
                             "resumed. It could not be moved aside either (%3), so it stays as it is and new "
                             "games are not journaled until it is moved away.")
                  .arg(QDir::toNativeSeparators(store.journalPath()), problem, error)
            : QStringLiteral("The journal of an earlier game cannot be read (%1), so that game cannot be "
                             "resumed. It was kept as %2.")
                  .arg(problem, QDir::toNativeSeparators(keptAs));
    prompts.tell(text, pryx::PromptIcon::Exclamation, pryx::kProgramTitle, parent);
}

} // namespace

QListWidgetItem *frmSelect::EntryOfPath(const QString &path) const
{
    if (path.isEmpty())
        return nullptr;
    for (int row = 0; row < lstQuestions->count(); ++row)
        if (ResolveSetPath(*lstQuestions->item(row)) == path)
            return lstQuestions->item(row);
    return nullptr;
}

// The unfinished game the journal holds, checked against its set; a journal
// with nothing to resume is removed, one that cannot be read is moved aside
// and reported, and a game on a set changed since is offered to forget.
std::optional<frmSelect::Resumable> frmSelect::FindResumable()
{
    pryx::JournalStore *store = context_.services.journal;
    if (!store)
        return std::nullopt;
    pryx::Prompts &prompts = *context_.services.prompts;
    const pryx::JournalStore::Found found = store->inspect();
    if (!found.present)
        return std::nullopt; // none, or another copy of the game is playing it
    switch (found.reading.status) {
    case pryx::JournalStatus::Empty:
    case pryx::JournalStatus::NotStarted:
    case pryx::JournalStatus::Finished:
        store->discard(); // nothing in it to resume
        return std::nullopt;
    case pryx::JournalStatus::Unreadable:
        SetAsideUnreadable(*store, prompts, found.reading.problem, this);
        return std::nullopt;
    case pryx::JournalStatus::Resumable:
        break;
    }

    // The set is taken from the catalogue, never from the journal: the path
    // written there is only compared, and the bytes must be the same. They
    // are read once, for the comparison and for the rounds the game is
    // checked against.
    const pryx::JournalReading &unchecked = found.reading; // without the set
    QListWidgetItem *entry = EntryOfPath(unchecked.setPath);
    const QString path = entry ? ResolveSetPath(*entry) : QString();
    const QString name =
        entry ? entry->text().section(QLatin1Char('\t'), 0, 0) : QFileInfo(unchecked.setPath).fileName();
    const pryx::ProfileSnapshot set = entry ? pryx::ProfileSnapshot::Read(path) : pryx::ProfileSnapshot();
    const bool sameSet = entry && !unchecked.setSha256.isEmpty() && !set.error() &&
                         pryx::journal::Sha256Hex(set.bytes()) == unchecked.setSha256 &&
                         pryx::IsValidDescription(pryx::SetDescription(path));
    if (!sameSet) {
        pryx::PromptRequest question;
        question.buttons = pryx::PromptButtons::YesNo;
        question.defaultAnswer = pryx::PromptAnswer::Yes;
        question.parent = this;
        question.icon = pryx::PromptIcon::Exclamation;
        question.text =
            QStringLiteral("The last game on %1 did not finish, but that question set %2, so the game "
                           "cannot be resumed.\n\nStart fresh? (Click NO to keep the unfinished game "
                           "for a later start.)")
                .arg(name, entry ? QStringLiteral("has changed since") : QStringLiteral("can no longer be found"));
        if (prompts.ask(question) == pryx::PromptAnswer::Yes)
            store->discard();
        return std::nullopt;
    }
    // A game the set and the rules of play rule out is not offered.
    Resumable resumable{entry, path, name, pryx::ReadJournal(found.bytes, pryx::ReadSetShape(set))};
    if (resumable.reading.status != pryx::JournalStatus::Resumable) {
        SetAsideUnreadable(*store, prompts, resumable.reading.problem, this);
        return std::nullopt;
    }
    return resumable;
}

// At start-up, after a crash: the host is asked at once.
void frmSelect::OfferResume()
{
    const std::optional<Resumable> resumable = FindResumable();
    if (!resumable)
        return;
    pryx::PromptRequest question;
    question.buttons = pryx::PromptButtons::YesNo;
    question.defaultAnswer = pryx::PromptAnswer::Yes;
    question.parent = this;
    question.icon = pryx::PromptIcon::Question;
    question.text = QStringLiteral("The last game on %1 did not finish (%2).\n\nResume it where it stopped?")
                        .arg(resumable->name, WhereTheGameStood(resumable->reading.game));
    if (context_.services.prompts->ask(question) != pryx::PromptAnswer::Yes) {
        context_.services.journal->discard();
        return;
    }
    Resume(*resumable);
}

// After a board closed mid-game, perhaps on purpose: no question, the game
// waits on a button of its own until the host resumes it or starts another.
void frmSelect::ShowResumeOffer(const Resumable &resumable)
{
    cmdResume->setText(QStringLiteral("Resume the last game: ") + WhereTheGameStood(resumable.reading.game));
    cmdResume->setAccessibleName(QStringLiteral("Resume the last game on %1: %2")
                                     .arg(resumable.name, WhereTheGameStood(resumable.reading.game)));
    cmdResume->show();
    Form_Resize();
}

void frmSelect::cmdResume_Click()
{
    cmdResume->hide();
    if (const std::optional<Resumable> resumable = FindResumable())
        Resume(*resumable);
}

// Start Game's road: the set and the teams as chosen, the window hidden,
// the wait for sounds, then the board.
void frmSelect::Resume(const Resumable &resumable)
{
    pryx::Prompts &prompts = *context_.services.prompts;
    lstQuestions->setCurrentItem(resumable.entry);
    cmbScore->setCurrentIndex(qBound(0, resumable.reading.game.teams, cmbScore->count() - 1));
    context_.state.ChosenSetPath = resumable.path;
    hide();
    if (context_.state.SoundLibrary)
        prompts.tell(QStringLiteral("Please wait until all sounds playing have stopped, then click OK to start!"),
                     pryx::PromptIcon::Exclamation, pryx::kProgramTitle, this);
    pryx::SessionSnapshot game = resumable.reading.game;
    game.teams = cmbScore->currentIndex();
    emit resumeRequested(game, resumable.reading.history);
}

void frmSelect::AfterGame()
{
    pryx::GameJournal *journal = context_.journal();
    if (!journal)
        return;
    const QString failure = journal->takeFailureToReport();
    if (!failure.isEmpty())
        context_.services.prompts->tell(
            QStringLiteral("This game could not be recorded for resuming after a crash: %1.").arg(failure),
            pryx::PromptIcon::Exclamation, pryx::kProgramTitle, this);
    cmdResume->hide();
    if (!journal->leftResumable())
        return;
    if (const std::optional<Resumable> resumable = FindResumable())
        ShowResumeOffer(*resumable);
}
