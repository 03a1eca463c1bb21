// The clue on the board and the TV: the host's press on a cell and click on
// the TV (passed to the session), the answer timer's end, the cells'
// captions, and the clue's header, answer and question fitted into the TV.
#include "board/frmMain.h"

#include "board/TvPicture.h"
#include "core/rules/PlayRules.h"
#include "game/GameContext.h"

#include <QFont>

namespace rules = pryx::rules;

namespace {

constexpr int kOverrideShift = 7; // Shift + Ctrl + Alt

QFont PanelFont(const pryx::CaptionPanel &panel)
{
    QFont font(panel.fontName());
    font.setPointSizeF(panel.fontSize() > 0 ? panel.fontSize() : 1.0);
    font.setBold(panel.fontBold());
    font.setItalic(panel.fontItalic());
    return font;
}

} // namespace

// ---- The host's input ---------------------------------------------------------

void frmMain::vseQuestion_MouseDown(int Index, int Button, int Shift)
{
    if (!InputReady() || Index < 0 || Index >= rules::kCellCount)
        return;
    if (Button == pryx::CaptionPanel::LeftButton && Shift == kOverrideShift)
        AnnounceRefusal(Session().overrideCell(Index));
    else
        AnnounceRefusal(Session().chooseCell(Index));
}

void frmMain::vseTV_Click()
{
    if (!InputReady())
        return;
    AnnounceRefusal(Session().clickTv());
}

void frmMain::tmrQuestion_Timer()
{
    if (BoardClosed())
        return;
    Session().answerTimeUp();
}

// ---- Cells ----------------------------------------------------------------------

bool frmMain::CellInPlay(int Index) const
{
    return Session().cell(Index) == pryx::CellState::InPlay;
}

// The cell shows what the session holds: its value while in play, else nothing.
void frmMain::ShowCellState(int Index)
{
    const bool inPlay = CellInPlay(Index);
    const QString value = rules::CellCaption(Index, Session().round());
    pryx::CaptionPanel &cell = *vseQuestion[Index];
    cell.setCaption(inPlay ? value : QString());
    // A screen reader still names a cell that has left the board, as
    // unavailable, with its category for context.
    // Each change is an event on the accessibility bus: only real ones.
    const bool used = Session().cell(Index) != pryx::CellState::Unused;
    if (const QString name = used ? value : QString(); cell.accessibleName() != name)
        cell.setAccessibleName(name);
    if (const QString context = Session().categoryTitle(Index % rules::kColumnCount);
        cell.accessibleDescription() != context)
        cell.setAccessibleDescription(context);
    cell.setUnavailable(!inPlay);
}

// ---- The clue on the TV ----------------------------------------------------------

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

// The answer of the clue on the TV (cell n, or -1 for the final); the answer
// timer follows the session.
void frmMain::ShowAnswerText(int n)
{
    Q_UNUSED(n);       // the session's clue is the one of cell n
    ShowCluePicture(); // when the clue has one; already shown after a zoom
    CramIntoTV(Session().clue().answer);
    vseTV->repaintNow();
}

void frmMain::ShowQuestionText(int n)
{
    Q_UNUSED(n);
    DropCluePicture(); // the reply stands alone
    CramIntoTV(Session().clue().question);
    vseTV->repaintNow();
}
