// The board's elements, board open, StartGame and board close.
#include "board/frmMain.h"

#include "board/ScorePlate.h"

#include "core/rules/PlayRules.h"
#include "core/session/ClueBook.h"
#include "game/GameContext.h"
#include "game/Pictures.h"
#include "game/SoundPlayer.h"
#include "platform/Clock.h"
#include "platform/PictureBox.h"
#include "platform/Prompts.h"
#include "platform/Sleeper.h"

#include <QCloseEvent>
#include <QScreen>

using pryx::CaptionPanel;

namespace {

const QString kSoundInitFailed = QStringLiteral(
    "I am unable to initialize the sound device. This might be caused if a sound is currently playing. "
    "Click RETRY after all sounds have stopped to try again. Click CANCEL to play the game WITHOUT sound.");

// For example "vseQuestion" and 7 give "vseQuestion_7". The name is read as Latin-1, so it has to
// stay within that character set.
QString indexedName(const char *name, int index)
{
    return QString::fromLatin1(name) + QLatin1Char('_') + QString::number(index);
}

// Arial, bold and italic, white on blue: the look of titles and cells.
void styleBoardPanel(CaptionPanel &panel)
{
    panel.setFontName(QStringLiteral("Arial"));
    panel.setFontBold(true);
    panel.setFontItalic(true);
    panel.setForeColor(Qt::white);
    panel.setBackColor(QColor(0, 0, 255));
}

// The parent given here owns the row. The design size is the coordinate space that the column
// rectangles of addRowChild are given in, so the two have to change together.
CaptionPanel *newRow(QWidget *parent, const QString &name)
{
    auto *row = new CaptionPanel(parent);
    row->setObjectName(name);
    row->setBackColor(Qt::black);
    row->setDesignSize(QSize(pryx::kRowDesignWidth, pryx::kRowDesignHeight));
    return row;
}

// The column is used directly as an index into kRowChildren and is not checked; callers pass 0 to
// 5.
void addRowChild(CaptionPanel &row, CaptionPanel &child, int column)
{
    const auto &d = pryx::kRowChildren[column];
    row.addProportionalChild(&child, QRect(d.left, d.top, d.width, d.height));
}

} // namespace

int32_t frmMain::CellValue(int i, int r)
{
    return pryx::rules::CellValue(i, r);
}

// BoardOpen fills the timer, the scratch surface and the panels that BuildBoard makes, so the two
// calls cannot change places.
frmMain::frmMain(pryx::GameContext &context, QWidget *parent) : QWidget(parent), context_(context)
{
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(pryx::kProgramTitle);
    BuildBoard();
    BoardOpen();
}

frmMain::~frmMain() = default;

pryx::GameSession &frmMain::Session() const
{
    return context_.session;
}

pryx::TvState frmMain::Tv() const
{
    return Session().tv();
}

QString frmMain::TvMarker() const
{
    return pryx::TvMarkerText(Tv());
}

// The slots connected in BuildBoard ask this at the moment of each press. The connections can
// therefore stand from the start, and a press before the first round or after the close does
// nothing.
bool frmMain::InputReady() const
{
    return !closed_ && Session().isInputReady();
}

// ---- Elements --------------------------------------------------------------

void frmMain::BuildBoard()
{
    vseCategories = newRow(this, QStringLiteral("vseCategories"));
    for (int c = 0; c < 6; ++c) {
        auto *panel = new CaptionPanel(vseCategories);
        panel->setObjectName(indexedName("vseCategory", c));
        styleBoardPanel(*panel);
        panel->setCaption(QStringLiteral("PotPourri"));
        panel->setAccessibleKind(CaptionPanel::AccessibleKind::Button);
        addRowChild(*vseCategories, *panel, c);
        vseCategory[c] = panel;
        connect(panel, &CaptionPanel::clicked, this, [this, c] {
            if (InputReady())
                vseCategory_Click(c);
        });
        connect(panel, &CaptionPanel::realignFrame, this, [this, c] { vseCategory_RealignFrame(c); });
    }
    for (int r = 0; r < 5; ++r) {
        vseQuestions[r] = newRow(this, indexedName("vseQuestions", r));
        for (int c = 0; c < 6; ++c) {
            // Cells are numbered row by row: row 2, column 3 is cell 2 * 6 + 3 = 15. The lambdas
            // below capture this number by value, so each cell keeps its own.
            const int i = r * 6 + c;
            auto *cell = new CaptionPanel(vseQuestions[r]);
            cell->setObjectName(indexedName("vseQuestion", i));
            styleBoardPanel(*cell);
            // A starting caption only, from $100 in row 0 to $500 in row 4.
            cell->setCaption(QStringLiteral("$") + QString::number((r + 1) * 100));
            cell->setAccessibleKind(CaptionPanel::AccessibleKind::Button);
            addRowChild(*vseQuestions[r], *cell, c);
            vseQuestion[i] = cell;
            connect(cell, &CaptionPanel::mouseDown, this, [this, i](int button, int shift) {
                if (InputReady())
                    vseQuestion_MouseDown(i, button, shift);
            });
            connect(cell, &CaptionPanel::realignFrame, this, [this, i] { vseQuestion_RealignFrame(i); });
        }
    }

    vseTV = new CaptionPanel(this);
    vseTV->setObjectName(QStringLiteral("vseTV"));
    vseTV->setFontName(QStringLiteral("Arial"));
    vseTV->setFontBold(false);
    vseTV->setFontItalic(false);
    vseTV->setForeColor(Qt::white);
    vseTV->setBackColor(Qt::black);
    vseTV->setAccessibleKind(CaptionPanel::AccessibleKind::Display);
    vseTV->setAccessibleDescription(QStringLiteral("TV"));
    vseTV->hide();
    connect(vseTV, &CaptionPanel::clicked, this, [this] {
        if (InputReady())
            vseTV_Click();
    });

    // The TV's labels let clicks through to the TV: a click on one of them
    // counts as a click on the TV.
    BuildCluePicture();
    // Index -1 keeps the object name bare, without a "_<index>" ending. The labels are made after
    // the picture view because Qt stacks later siblings higher, and the header has to stay above
    // the picture.
    lblCategory = NewTeamLabel(vseTV, QStringLiteral("lblCategory"), -1);
    lblValue = NewTeamLabel(vseTV, QStringLiteral("lblValue"), -1);
    lblCategory->hide();
    lblValue->hide();

    BuildTeamLabels();
    picScorePlate = new pryx::ScorePlate(vseTV);

    lstWinner = new QListWidget(this);
    lstWinner->setObjectName(QStringLiteral("lstWinner"));
    // QListWidget orders plain text items by their text, character by character: "900" sorts after
    // "1000" unless the numbers are padded to one width.
    lstWinner->setSortingEnabled(true);
    lstWinner->setFocusPolicy(Qt::NoFocus);
    lstWinner->hide();

    tmrQuestion = new QTimer(this);
    tmrQuestion->setObjectName(QStringLiteral("tmrQuestion"));
    tmrQuestion->setSingleShot(true);
    connect(tmrQuestion, &QTimer::timeout, this, [this] {
        if (!closed_)
            tmrQuestion_Timer();
    });

    picText = new pryx::PictureBox(this);
    picText->setObjectName(QStringLiteral("picText"));
    picText->hide();

    // The list and the scratch surface were created after the TV and would otherwise lie above it,
    // as would the team labels of the board's margin.
    vseTV->raise();
    BuildAnnouncer();
    BuildBuzzerViews();
    FollowSession();
}

// A negative index means a single label with the plain name. The parent owns the label, and Qt
// does not show a child added to a visible parent by itself, so callers show it when it is wanted.
QLabel *frmMain::NewTeamLabel(QWidget *parent, const QString &name, int index)
{
    auto *label = new QLabel(parent);
    label->setObjectName(index < 0 ? name : indexedName(name.toLatin1().constData(), index));
    QFont f(QStringLiteral("Arial"));
    f.setBold(true);
    label->setFont(f);
    label->setAttribute(Qt::WA_TranslucentBackground);
    label->setAutoFillBackground(false);
    label->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    label->setTextFormat(Qt::PlainText); // a category title from the set is never markup
    return label;
}

// Instance 0 of each team label exists from the start; StartGame adds the rest.
void frmMain::BuildTeamLabels()
{
    lblTeam.push_back(NewTeamLabel(this, QStringLiteral("lblTeam"), 0));
    lblScore.push_back(NewTeamLabel(this, QStringLiteral("lblScore"), 0));
    lblTeam2.push_back(NewTeamLabel(vseTV, QStringLiteral("lblTeam2"), 0));
    lblScore2.push_back(NewTeamLabel(vseTV, QStringLiteral("lblScore2"), 0));
    lblTeam2[0]->hide();
    lblScore2[0]->hide();
}

// Takes all four lists back to instance 0, which BuildTeamLabels made and PrepareTeams relies on.
// Deleting a label also removes it from its parent, and the pointer leaves the list straight
// after.
void frmMain::RemoveExtraTeamLabels()
{
    for (auto *labels : {&lblTeam, &lblScore, &lblTeam2, &lblScore2}) {
        while (labels->size() > 1) {
            delete labels->back();
            labels->pop_back();
        }
    }
}

// ---- Board open, StartGame, board close -------------------------------------

void frmMain::BoardOpen()
{
    auto &state = context_.state;

    pryx::SoundPlayer &sound = context_.sound();
    if (sound.hasLibrary()) {
        const auto window = static_cast<int32_t>(winId());
        // A result of 0 ends the loop. On failure the host is asked each time, and any answer but
        // Retry leaves the loop, so the board opens without a sound device.
        while (sound.openDevice(window) != 0) {
            pryx::PromptRequest box;
            box.text = kSoundInitFailed;
            box.buttons = pryx::PromptButtons::RetryCancel;
            box.icon = pryx::PromptIcon::Critical;
            box.parent = this;
            if (context_.services.prompts->ask(box) != pryx::PromptAnswer::Retry)
                break;
        }
    }

    tmrQuestion->stop();
    HorizontalGap = 5;
    VerticalGap = 5;
    // Also sized to the screen by hand: without a window manager nobody
    // acts on the maximised state.
    if (const QScreen *screen = this->screen())
        setGeometry(screen->availableGeometry());
    setWindowState(windowState() | Qt::WindowMaximized);
    // Comes after the sizing above, which would otherwise undo a move to the second screen.
    PlaceOnRoomScreen();
    // The answer time is read once, for the whole game.
    tmrQuestion->setInterval(pryx::ClueBook(state.ChosenSetPath).answerTimeMilliseconds());

    pryx::LoadPictureInto(state, *picText, state.ScreenPictureIds[0]);
    // Keeps its own hold on the picture, since picText is a scratch surface that later work may
    // fill with something else. QImage copies share their pixels until one of them is changed.
    const QImage background = picText->image();
    for (auto *panel : vseCategory)
        panel->setPicture(background);
    for (auto *cell : vseQuestion)
        cell->setPicture(background);
}

// Teams, and one pair of labels per team on the board and on the TV.
void frmMain::PrepareTeams(int teams)
{
    Teams = static_cast<int16_t>(teams);
    // Instance 0 is never deleted, so a game without teams can only hide it.
    lblTeam[0]->setVisible(teams >= 1);
    lblScore[0]->setVisible(teams >= 1);
    RemoveExtraTeamLabels();
    // Each new label lands at index n only because the lists were just cut to one entry. Going
    // from 4 teams to 3 removes instances 1 to 3, then makes 1 and 2 anew.
    for (int n = 1; n < teams; ++n) {
        lblTeam.push_back(NewTeamLabel(this, QStringLiteral("lblTeam"), n));
        lblScore.push_back(NewTeamLabel(this, QStringLiteral("lblScore"), n));
        lblTeam2.push_back(NewTeamLabel(vseTV, QStringLiteral("lblTeam2"), n));
        lblScore2.push_back(NewTeamLabel(vseTV, QStringLiteral("lblScore2"), n));
        lblTeam[n]->show();
        lblScore[n]->show();
        lblTeam2[n]->hide();
        lblScore2[n]->hide();
    }
}

// The session starts the game; the board follows it: the teams' labels, the
// opening cue and the first round come back as its signals and steps.
void frmMain::StartGame(int teams)
{
    if (closed_)
        return;
    // The number of teams is held to 0..10: 14 becomes 10, and -1 becomes 0, a game without
    // scoring.
    Session().startGame(qBound(0, teams, 10), context_.state.ChosenSetPath);
}

void frmMain::ResumeGame(const pryx::SessionSnapshot &Game, const pryx::GameHistory &History)
{
    if (closed_)
        return;
    Session().resumeGame(Game, context_.state.ChosenSetPath, History);
}

void frmMain::closeEvent(QCloseEvent *event)
{
    event->accept();
    if (closed_)
        return;
    // Set before BoardClose runs, so that whatever its calls and the finished() signal set off
    // already finds the board closed. A second close event stops at the check above, and
    // finished() goes out once.
    closed_ = true;
    // Code of this board is still waiting further up the stack: it must find
    // the board alive when its wait returns, so the deletion waits for it.
    if (waitDepth_ > 0 && testAttribute(Qt::WA_DeleteOnClose)) {
        // Qt would delete the widget after this event while the attribute is set. Clearing it
        // hands the deletion to LeaveWait; a board without the attribute is left to its owner.
        setAttribute(Qt::WA_DeleteOnClose, false);
        deleteAfterWait_ = true;
    }
    BoardClose();
}

// The signal comes last, so its receivers find the timer stopped, the sound device closed and the
// session told.
void frmMain::BoardClose()
{
    tmrQuestion->stop();
    context_.sound().closeDevice();
    Session().boardClosed();
    emit finished();
}

// ---- Waits ------------------------------------------------------------------

bool frmMain::WaitForCue(pryx::Cue cue)
{
    // Events run while the cue plays, so a close can arrive inside this call. The count tells
    // closeEvent that the board is still needed here.
    ++waitDepth_;
    context_.sound().playToEnd(cue);
    LeaveWait();
    // Still valid after LeaveWait has asked for the deletion: deleteLater only posts it, and the
    // board lives until control is back in the event loop.
    return !closed_;
}

bool frmMain::Pause(int milliseconds)
{
    ++waitDepth_;
    context_.services.sleeper->sleep(milliseconds);
    LeaveWait();
    return !closed_;
}

void frmMain::LeaveWait()
{
    // Only the outermost wait lets the board go. If it closes during a Pause inside a WaitForCue,
    // the count falls from 2 to 1 without deletion, then to 0, where the deletion is posted.
    if (--waitDepth_ == 0 && deleteAfterWait_) {
        deleteAfterWait_ = false;
        deleteLater();
    }
}

void frmMain::resizeEvent(QResizeEvent *)
{
    Form_Resize();
}
