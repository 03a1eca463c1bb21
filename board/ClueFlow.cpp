// The clue flow: a press on a value cell, the TV showing value, answer and
// question one click at a time, the daily double and the final round on the
// TV, the answer timer, and the host's override that puts a cell back or
// takes it off.
#include "board/frmMain.h"

#include "board/TvPicture.h"
#include "core/questionset/ProfileReader.h"
#include "core/rules/PlayRules.h"
#include "game/GameContext.h"
#include "game/Pictures.h"
#include "game/SoundPlayer.h"
#include "platform/Clock.h"

#include <QFont>
#include <QPointer>

namespace rules = pryx::rules;

namespace {

constexpr int kOverrideShift = 7; // Shift + Ctrl + Alt
constexpr int kSecondsBetweenClicks = 3;

QFont PanelFont(const pryx::CaptionPanel &panel)
{
    QFont font(panel.fontName());
    font.setPointSizeF(panel.fontSize() > 0 ? panel.fontSize() : 1.0);
    font.setBold(panel.fontBold());
    font.setItalic(panel.fontItalic());
    return font;
}

// True once the board went away or began closing during a wait or an
// animation: the caller must return without touching it again.
bool Gone(const QPointer<frmMain> &board)
{
    return board.isNull() || board->BoardClosed();
}

} // namespace

bool frmMain::CellInPlay(int Index) const
{
    return context_.session.cell(Index) == pryx::CellState::InPlay;
}

// The cell shows what the model holds: its value while in play, else nothing.
void frmMain::ShowCellState(int Index)
{
    const bool inPlay = CellInPlay(Index);
    const QString value = rules::CellCaption(Index, context_.state.CurrentRound);
    pryx::CaptionPanel &cell = *vseQuestion[Index];
    cell.setCaption(inPlay ? value : QString());
    // A screen reader still names a cell that has left the board, as
    // unavailable, with its category for context.
    const bool used = context_.session.cell(Index) != pryx::CellState::Unused;
    cell.setAccessibleName(used ? value : QString());
    cell.setAccessibleDescription(context_.session.categoryTitle(Index % rules::kColumnCount));
    cell.setUnavailable(!inPlay);
}

pryx::Clue frmMain::ClueOfCell(int Index) const
{
    pryx::Clue clue;
    clue.round = context_.state.CurrentRound;
    clue.cell = Index;
    clue.category = context_.session.categoryTitle(Index % rules::kColumnCount);
    clue.value = rules::CellValue(Index, clue.round);
    const rules::ClueKeys keys = rules::ClueKeysFor(clue.round, Index);
    clue.answer = LookupInSet(keys.section, keys.answerKey, keys.answerKey);
    clue.question = LookupInSet(keys.section, keys.questionKey, keys.questionKey);
    clue.dailyDouble = Index == context_.state.DailyDoubleCells[0] || Index == context_.state.DailyDoubleCells[1];
    return clue;
}

pryx::Clue frmMain::FinalClue() const
{
    pryx::Clue clue;
    clue.round = context_.state.CurrentRound;
    clue.cell = rules::kFinalCell;
    clue.category = LookupInSet(rules::kFinalSection, QStringLiteral("Category"), QStringLiteral("Category"));
    const rules::ClueKeys keys = rules::ClueKeysFor(clue.round, rules::kFinalCell);
    clue.answer = LookupInSet(keys.section, keys.answerKey, keys.answerKey);
    clue.question = LookupInSet(keys.section, keys.questionKey, keys.questionKey);
    clue.final = true;
    return clue;
}

void frmMain::StartAnswerTimer()
{
    tmrQuestion->start();
    context_.session.setAnswerDeadline(context_.services.clock->nowMilliseconds() + tmrQuestion->interval());
}

void frmMain::StopAnswerTimer()
{
    tmrQuestion->stop();
    context_.session.setAnswerDeadline(0);
}

bool frmMain::ColumnEmpty(int Column) const
{
    for (int row = 0; row < rules::kRowCount; ++row)
        if (CellInPlay(row * rules::kColumnCount + Column))
            return false;
    return true;
}

void frmMain::StashColumnTitleIfEmpty(int Column)
{
    if (!ColumnEmpty(Column))
        return;
    StashedTitle[Column] = vseCategory[Column]->caption();
    vseCategory[Column]->setCaption(QString());
    vseCategory[Column]->repaintNow();
}

QString frmMain::LookupInSet(const QString &Section, const QString &Key, const QString &Default) const
{
    return pryx::ProfileLookup(Section, Key, Default, context_.state.ChosenSetPath);
}

void frmMain::CramIntoTV(const QString &Text)
{
    if (CluePictureShown()) {
        // Below the picture, as wide as every clue's box.
        const QRect box = pryx::LayOutPictureClue(vseTV->size(), pictureHeaderShare_).text;
        CramText(Text, *vseTV, vseQuestion[0]->fontSize(), box.width(), box.height(), pryx::Overflow::Shrunk);
        return;
    }
    CramText(Text, *vseTV, vseQuestion[0]->fontSize(), 0.8 * vseTV->width(), 0.75 * vseTV->height(),
             pryx::Overflow::Shrunk);
}

void frmMain::vseQuestion_MouseDown(int Index, int Button, int Shift)
{
    if (!InputReady() || BoardClosed() || Index < 0 || Index >= rules::kCellCount)
        return;
    if (!vseTV->isHidden())
        return; // the TV covers the board: no cell can be reached
    if (Button == pryx::CaptionPanel::LeftButton && Shift == kOverrideShift) {
        OverrideCell(Index);
        return;
    }
    if (!CellInPlay(Index)) {
        if (Teams > 0 && context_.state.ClearedCells == rules::kCellCount) {
            ++context_.state.CurrentRound;
            BeginRound();
        }
        return;
    }
    ChooseCell(Index);
}

void frmMain::OverrideCell(int Index)
{
    const int column = Index % rules::kColumnCount;
    pryx::CaptionPanel &cell = *vseQuestion[Index];
    auto &state = context_.state;
    if (CellInPlay(Index)) {
        ++state.ClearedCells;
        context_.session.overrideCell(Index, pryx::CellState::Out);
        ShowCellState(Index);
        cell.repaintNow();
        StashColumnTitleIfEmpty(column);
        return;
    }
    if (vseCategory[column]->caption().isEmpty()) {
        if (StashedTitle[column].isEmpty())
            return;
        vseCategory[column]->setCaption(StashedTitle[column]);
        StashedTitle[column].clear();
        vseCategory[column]->repaintNow();
    }
    --state.ClearedCells;
    context_.session.overrideCell(Index, pryx::CellState::InPlay);
    ShowCellState(Index);
    cell.repaintNow();
}

void frmMain::ChooseCell(int Index)
{
    auto &state = context_.state;
    QPointer<frmMain> self(this);
    pryx::CaptionPanel &cell = *vseQuestion[Index];

    NoteClickTime(context_.services.clock->nowSeconds());
    SetCurrentValue(static_cast<int16_t>(rules::CellValue(Index, state.CurrentRound)));
    const pryx::Clue clue = ClueOfCell(Index);
    context_.session.openClue(clue);
    if (clue.dailyDouble) {
        context_.sound().play(pryx::Cue::DailyDouble);
        SetTv(pryx::TvStep::Nothing);
        vseTV->setCaption(QString());
        lblValue->setText(cell.caption());
        // Decoded now, shown with the answer after the daily-double screen.
        OpenCluePicture(clue);
        ZoomTV(cell, state.ScreenPictureIds[1]);
        if (Gone(self))
            return;
        SetTv(pryx::TvStep::DailyDoublePicture, Index);
        SetCurrentValue(100);
    } else {
        SetTv(pryx::TvStep::Nothing);
        vseTV->setFontSize(cell.fontSize());
        vseTV->setCaption(cell.caption());
        // The picture grows with the TV, over the value.
        OpenCluePicture(clue);
        ShowCluePicture();
        ZoomTV(cell, state.ScreenPictureIds[0]);
        if (Gone(self))
            return;
        ShowClueHeader(Index, false);
        SetTv(pryx::TvStep::Answer, Index);
    }
    context_.session.setCell(Index, pryx::CellState::Taken);
    ShowCellState(Index);
    StashColumnTitleIfEmpty(Index % rules::kColumnCount);
}

// The header's labels, their texts, fonts and sizes, placed for a TV of
// size Tv; still hidden.
void frmMain::PrepareClueHeader(int Index, bool DailyDouble, const QSize &Tv)
{
    const int column = Index % rules::kColumnCount;
    const pryx::CaptionPanel &category = *vseCategory[column];
    const QString title = category.caption().isEmpty() ? StashedTitle[column] : category.caption();
    lblCategory->setText(title);
    if (!DailyDouble)
        lblValue->setText(vseQuestion[Index]->caption());
    lblCategory->setFont(PanelFont(category));
    lblValue->setFont(lblCategory->font());
    lblCategory->adjustSize();
    lblValue->adjustSize();
    // The TV fills the window, so its size stands for the screen's.
    const int width = Tv.width();
    const int height = Tv.height();
    lblCategory->move(qRound(0.05 * width), qRound(0.05 * height));
    lblValue->move(qRound(0.95 * width) - lblValue->width(), qRound(0.05 * height));
}

void frmMain::ShowClueHeader(int Index, bool DailyDouble)
{
    PrepareClueHeader(Index, DailyDouble, vseTV->size());
    ShowAnswerText(Index);
    PlaceClueHeaderOverPicture();
    lblCategory->show();
    lblValue->show();
    lblCategory->raise();
    lblValue->raise();
}

void frmMain::ShowAnswerText(int n)
{
    const rules::ClueKeys keys = rules::ClueKeysFor(context_.state.CurrentRound, n);
    ShowCluePicture(); // when the clue has one; already shown after a zoom
    CramIntoTV(LookupInSet(keys.section, keys.answerKey, keys.answerKey));
    vseTV->repaintNow();
    if (n >= 0)
        StartAnswerTimer();
    else
        StopAnswerTimer();
}

void frmMain::ShowQuestionText(int n)
{
    StopAnswerTimer();
    DropCluePicture(); // the reply stands alone
    const rules::ClueKeys keys = rules::ClueKeysFor(context_.state.CurrentRound, n);
    CramIntoTV(LookupInSet(keys.section, keys.questionKey, keys.questionKey));
    vseTV->repaintNow();
    context_.session.showReply();
}

void frmMain::tmrQuestion_Timer()
{
    StopAnswerTimer();
    if (BoardClosed())
        return;
    context_.sound().play(pryx::Cue::TimesUp);
}

void frmMain::vseTV_Click()
{
    if (!InputReady() || BoardClosed() || vseTV->isHidden())
        return;
    const qint64 now = context_.services.clock->nowSeconds();
    if (now - LastClickTime < kSecondsBetweenClicks)
        return;
    NoteClickTime(now);

    const pryx::TvState tv = Tv();
    switch (tv.step) {
    case pryx::TvStep::Nothing:
        break;
    case pryx::TvStep::FinalPicture:
        ShowFinalCategory();
        break;
    case pryx::TvStep::FinalCategory:
        ShowFinalAnswer();
        break;
    case pryx::TvStep::DailyDoublePicture:
        ShowDailyDoubleAnswer(tv.cell);
        break;
    case pryx::TvStep::Answer:
        ShowQuestionText(tv.cell);
        SetTv(pryx::TvStep::Question);
        break;
    case pryx::TvStep::Question:
        CloseTV();
        break;
    }
}

void frmMain::ShowFinalCategory()
{
    const auto &ids = context_.state.ScreenPictureIds;
    QPointer<frmMain> self(this);
    SetTv(pryx::TvStep::Nothing);
    SetCurrentValue(100);
    RotateTV(ids[2], ids[0]);
    if (Gone(self))
        return;
    context_.sound().play(pryx::Cue::FinalCategory);
    CramIntoTV(LookupInSet(rules::kFinalSection, QStringLiteral("Category"), QStringLiteral("Category")));
    vseTV->repaintNow();
    SetTv(pryx::TvStep::FinalCategory, rules::kFinalCell);
}

void frmMain::ShowFinalAnswer()
{
    const auto &ids = context_.state.ScreenPictureIds;
    QPointer<frmMain> self(this);
    SetTv(pryx::TvStep::Nothing);
    vseTV->setCaption(QString());
    vseTV->repaintNow();
    // Decoded now, shown with the final answer after the turn.
    OpenCluePicture(FinalClue());
    RotateTV(ids[0], ids[0]);
    if (Gone(self))
        return;
    ShowAnswerText(rules::kFinalCell);
    // The thinking time: clicks meanwhile meet the marker "NO". The host may
    // end the music early (EndThinkingMusic), which ends this wait.
    thinking_ = true;
    context_.session.setMusicDeadline(context_.services.clock->nowMilliseconds() +
                                      pryx::CueLengthMilliseconds(pryx::Cue::ThinkingMusic));
    const bool open = WaitForCue(pryx::Cue::ThinkingMusic);
    if (self.isNull())
        return;
    thinking_ = false;
    context_.session.setMusicDeadline(0);
    if (!open || BoardClosed())
        return;
    SetTv(pryx::TvStep::Answer, rules::kFinalCell);
}

void frmMain::ShowDailyDoubleAnswer(int Index)
{
    if (Index < 0 || Index >= rules::kCellCount)
        return;
    const auto &ids = context_.state.ScreenPictureIds;
    QPointer<frmMain> self(this);
    RotateTV(ids[1], ids[0]);
    if (Gone(self))
        return;
    ShowClueHeader(Index, true);
    SetTv(pryx::TvStep::Answer, Index);
}

void frmMain::CloseTV()
{
    auto &state = context_.state;
    QPointer<frmMain> self(this);
    StopAnswerTimer();
    DropCluePicture();
    vseTV->hide();
    // The hidden TV need not keep its screen-sized copies, nor the shared
    // cache the zoom's in-between sizes.
    vseTV->releasePaintCaches();
    pryx::ReleaseUnusedPictureMemory();
    context_.session.setTvShown(false);
    ++state.ClearedCells;
    context_.session.closeClue();
    if (state.ClearedCells != rules::kCellCount)
        return;
    const int16_t round = state.CurrentRound;
    if (round < 2) {
        // Presses and keys are handled during the chime; a press on an empty
        // cell (with teams) or Shift+Alt+Ctrl+N may move on meanwhile.
        if (!WaitForCue(pryx::Cue::RoundCleared) || Gone(self))
            return;
        if (state.CurrentRound != round)
            return; // the next round was set up during the wait
    }
    if (Teams == 0) {
        ++state.CurrentRound;
        BeginRound();
    }
}
