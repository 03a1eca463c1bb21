// The steps the session waits for: the TV's animations and the texts they
// end on, the cues played to their end, and the scores box. Each step is
// shown in full, then reported to the session, which goes on from it. A
// board closed meanwhile reports nothing.
#include "board/frmMain.h"

#include "core/rules/PlayRules.h"
#include "game/GameContext.h"
#include "platform/Prompts.h"

#include <QPointer>

namespace rules = pryx::rules;
using pryx::StepKind;

namespace {

// True once the board went away or began closing during a wait or an
// animation: the caller must return without touching it again.
bool Gone(const QPointer<frmMain> &board)
{
    return board.isNull() || board->BoardClosed();
}

} // namespace

void frmMain::ShowStep(const pryx::Step &Step)
{
    QPointer<frmMain> self(this);
    bool shown = true;
    switch (Step.kind) {
    case StepKind::Opening:
        shown = WaitForCue(pryx::Cue::Opening);
        break;
    case StepKind::ZoomToAnswer:
        shown = ShowZoomToAnswer(Step.cell);
        break;
    case StepKind::ZoomToDailyDouble:
        shown = ShowZoomToDailyDouble(Step.cell);
        break;
    case StepKind::DailyDoubleAnswer:
        shown = ShowDailyDoubleAnswer(Step.cell);
        break;
    case StepKind::ZoomToFinal:
        shown = ShowZoomToFinal();
        break;
    case StepKind::FinalCategory:
        shown = ShowFinalCategory();
        break;
    case StepKind::FinalAnswer:
        shown = ShowFinalAnswer();
        break;
    case StepKind::ThinkingMusic:
        // Clicks on the TV meanwhile meet the step "NO"; the host may end the
        // music early, which ends this wait.
        shown = WaitForCue(pryx::Cue::ThinkingMusic);
        break;
    case StepKind::RevealTitle:
        shown = ShowRevealedTitle(Step.column);
        break;
    case StepKind::RoundCleared:
        // Presses and keys are handled during the chime.
        shown = WaitForCue(pryx::Cue::RoundCleared);
        break;
    case StepKind::ScoresBox:
        shown = ShowScoresBox();
        break;
    case StepKind::CloseBoard:
        close();
        return;
    }
    if (!shown || Gone(self))
        return;
    SpeakStepShown(Step);
    Session().stepShown();
}

// The TV grows out of the cell with its value (and the clue's picture over
// it), then shows the clue header and the answer.
bool frmMain::ShowZoomToAnswer(int Index)
{
    QPointer<frmMain> self(this);
    pryx::CaptionPanel &cell = *vseQuestion[Index];
    vseTV->setFontSize(cell.fontSize());
    vseTV->setCaption(cell.caption());
    OpenCluePicture(Session().clue());
    ShowCluePicture();
    ZoomTV(cell, context_.state.ScreenPictureIds[0]);
    if (Gone(self))
        return false;
    ShowClueHeader(Index, false);
    return true;
}

bool frmMain::ShowZoomToDailyDouble(int Index)
{
    QPointer<frmMain> self(this);
    pryx::CaptionPanel &cell = *vseQuestion[Index];
    vseTV->setCaption(QString());
    lblValue->setText(cell.caption());
    // Its picture is decoded meanwhile and shown with the answer after the
    // daily-double screen.
    OpenCluePicture(Session().clue());
    ZoomTV(cell, context_.state.ScreenPictureIds[1]);
    return !Gone(self);
}

bool frmMain::ShowDailyDoubleAnswer(int Index)
{
    QPointer<frmMain> self(this);
    const auto &ids = context_.state.ScreenPictureIds;
    RotateTV(ids[1], ids[0]);
    if (Gone(self))
        return false;
    ShowClueHeader(Index, true);
    return true;
}

bool frmMain::ShowZoomToFinal()
{
    QPointer<frmMain> self(this);
    vseTV->setCaption(QString());
    ZoomTV(*vseQuestion[14], context_.state.ScreenPictureIds[2]);
    return !Gone(self);
}

bool frmMain::ShowFinalCategory()
{
    QPointer<frmMain> self(this);
    const auto &ids = context_.state.ScreenPictureIds;
    RotateTV(ids[2], ids[0]);
    if (Gone(self))
        return false;
    CramIntoTV(Session().clue().category);
    vseTV->repaintNow();
    return true;
}

bool frmMain::ShowFinalAnswer()
{
    QPointer<frmMain> self(this);
    const auto &ids = context_.state.ScreenPictureIds;
    vseTV->setCaption(QString());
    vseTV->repaintNow();
    // Its picture is decoded meanwhile and shown with the final answer after
    // the turn.
    OpenCluePicture(Session().clue());
    RotateTV(ids[0], ids[0]);
    if (Gone(self))
        return false;
    ShowAnswerText(rules::kFinalCell);
    return true;
}

bool frmMain::ShowScoresBox()
{
    QPointer<frmMain> self(this);
    pryx::PromptRequest box;
    box.text = rules::ScoresBoxText(Session().play().Scores, Teams);
    box.buttons = pryx::PromptButtons::Ok;
    box.icon = pryx::PromptIcon::None;
    box.title = rules::kScoresTitle;
    box.parent = this;
    box.textPixelSize = ScoresBoxPixelSize(); // 0 unless the room's view is on
    box.alsoFor = hostWindow_;                // with two screens, on the host's too
    context_.services.prompts->ask(box);
    return !Gone(self);
}
