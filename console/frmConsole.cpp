/*
 * Builds the host's window out of its panels and keeps them in step with the session. Control runs
 * in a circle: buttons and shortcuts post a request to the session, its signals come back, and
 * Refresh() has the panels read the state again. The body is a stack of two pages, the game at
 * index 0 and the large join code at index 1. What is known of the buzzers arrives through
 * ShowBuzzers() and stays in join_ for later refreshes. The countdown timer runs only while the
 * window is visible.
 */
#include "console/frmConsole.h"

#include "console/CluePanel.h"
#include "console/ConsoleHeader.h"
#include "console/ConsoleKeys.h"
#include "console/ConsoleSpeech.h"
#include "console/ConsoleText.h"
#include "console/ConsoleWidgets.h"
#include "console/JoinCode.h"
#include "console/MiniBoard.h"
#include "console/ScoreLogView.h"
#include "core/rules/PlayRules.h"
#include "game/GameContext.h"
#include "platform/Clock.h"
#include "platform/Prompts.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

using pryx::CellState;
using pryx::GameSession;
using pryx::PostToSession;

namespace {

// Five updates a second, so the countdown shown is about a fifth of a second old at most.
constexpr int kCountdownTickMs = 200;

} // namespace

frmConsole::frmConsole(pryx::GameContext &context, QWidget *parent) : QWidget(parent), context_(context)
{
    setObjectName(QStringLiteral("frmConsole"));
    setWindowTitle(QStringLiteral("Host console - ") + pryx::kProgramTitle);
    setAccessibleName(QStringLiteral("Host console"));
    // Has to come first: the steps after it use the panels made here.
    BuildControls();
    BuildShortcuts();

    countdownTimer_ = new QTimer(this);
    countdownTimer_->setInterval(kCountdownTickMs);
    connect(countdownTimer_, &QTimer::timeout, this, &frmConsole::UpdateCountdown);

    FollowSession();
    new pryx::ConsoleSpeech(context_.session, *this, *board_);
    // A game may be under way already, with its gameBegun signal gone by, so the rows, the log and
    // a first Refresh() are done here once by hand.
    BuildTeamRows();
    new pryx::ConsoleKeys(context_.session, *this); // the board's remote and team keys
    log_->fill();
    Refresh();
    const GameSession &session = context_.session;
    // A picture problem may also have been signalled before this window existed. It is shown only
    // while its clue is still open.
    if (session.isClueOpen() && !session.lastPictureProblem().isEmpty())
        ShowPictureProblem(session.lastPictureProblem());
    cmdTv->setFocus();
}

frmConsole::~frmConsole() = default;

// ---- Building ---------------------------------------------------------------

void frmConsole::BuildControls()
{
    GameSession &session = context_.session;
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(10, 8, 10, 8);
    root->setSpacing(6);
    header_ = new pryx::ConsoleHeader(session, this);
    root->addLayout(header_);
    lblRound = header_->lblRound;
    lblTv = header_->lblTv;
    cmdUndo = header_->cmdUndo;
    cmdRedo = header_->cmdRedo;
    chkRoomView = header_->chkRoomView;
    cmdBuzzers = header_->cmdBuzzers;
    connect(header_, &pryx::ConsoleHeader::buzzersToggled, this, &frmConsole::buzzersToggled);

    stkBody = new QStackedWidget(this);
    stkBody->setObjectName(QStringLiteral("stkBody"));
    auto *game = new QWidget(stkBody);
    auto *body = new QHBoxLayout(game);
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(12);
    auto *left = new QVBoxLayout;
    left->setSpacing(6);
    clue_ = new pryx::CluePanel(session, context_.services.clock, this);
    board_ = new pryx::MiniBoard(session, this);
    left->addWidget(clue_, 3);
    left->addWidget(board_, 2);
    left->addWidget(BuildCommands());
    auto *right = new QVBoxLayout;
    right->setSpacing(6);
    teams_ = new pryx::TeamsTable(session, this);
    right->addWidget(teams_);
    lblMessage = pryx::NewConsoleLabel(QStringLiteral("lblMessage"), this, QStringLiteral("Message"));
    lblMessage->setWordWrap(true);
    lblMessage->setStyleSheet(QStringLiteral("QLabel { color: #8a0000; font-weight: bold; }"));
    right->addWidget(lblMessage);
    // The small panel belongs to the console and the large page to the stack, which swaps it with
    // the game.
    joinPanels_ = new pryx::JoinPanels(session, this, stkBody);
    right->addWidget(joinPanels_->fraJoin);
    log_ = new pryx::ScoreLogView(session, this);
    right->addWidget(log_, 1);
    // The panels were created as children of the console. Adding the filled columns to body moves
    // them under the game page, so they disappear with it when the large code is shown.
    body->addLayout(left, 5);
    body->addLayout(right, 6);
    // The order of these two calls fixes the page numbers, 0 for the game and 1 for the large
    // code, that setCurrentIndex() uses elsewhere.
    stkBody->addWidget(game);
    stkBody->addWidget(joinPanels_->fraLargeJoin);
    root->addWidget(stkBody, 1);

    // The parts' controls by the console's names.
    lblClue = clue_->lblClue;
    // These are copies of pointers, taken once. They stay good only as long as a part keeps the
    // controls it was built with; the team rows do not, and BuildTeamRows() renews those.
    lblBuzz = clue_->lblBuzz;
    lblAnswer = clue_->lblAnswer;
    lblQuestion = clue_->lblQuestion;
    lblWagers = clue_->lblWagers;
    lblCountdown = clue_->lblCountdown;
    lblClickWait = clue_->lblClickWait;
    cmdTv = clue_->cmdTv;
    cmdEndMusic = clue_->cmdEndMusic;
    lblColumn = board_->lblColumn;
    cmdCell = board_->cmdCell;
    lstLog = log_->lstLog;
    fraJoin = joinPanels_->fraJoin;
    picJoinCode = joinPanels_->picJoinCode;
    lblJoinTitle = joinPanels_->lblJoinTitle;
    lblJoinAddress = joinPanels_->lblJoinAddress;
    lblJoinPin = joinPanels_->lblJoinPin;
    lblJoinPhones = joinPanels_->lblJoinPhones;
    cmdLargeCode = joinPanels_->cmdLargeCode;
    picLargeCode = joinPanels_->picLargeCode;
    lblLargeTitle = joinPanels_->lblLargeTitle;
    lblLargeAddress = joinPanels_->lblLargeAddress;
    lblLargePin = joinPanels_->lblLargePin;
    lblLargePhones = joinPanels_->lblLargePhones;
    cmdSmallCode = joinPanels_->cmdSmallCode;

    // A new selection alters only the command buttons, so the rest is not refreshed. Qt drops the
    // signal's cell argument, and RefreshCommands() asks the board for it.
    connect(board_, &pryx::MiniBoard::selectionChanged, this, &frmConsole::RefreshCommands);
    connect(teams_, &pryx::TeamsTable::message, this, &frmConsole::ShowMessage);
    connect(joinPanels_, &pryx::JoinPanels::largeRequested, this, [this] {
        // The page is switched before the focus is set, because a control on a hidden page cannot
        // take it. Without the move the focus would be left with the page that has just gone.
        stkBody->setCurrentIndex(1);
        cmdSmallCode->setFocus();
    });
    connect(joinPanels_, &pryx::JoinPanels::smallRequested, this, [this] {
        stkBody->setCurrentIndex(0);
        cmdLargeCode->setFocus();
    });
}

// Needs board_ to exist, since the override button is connected straight to it.
QWidget *frmConsole::BuildCommands()
{
    GameSession &session = context_.session;
    auto *commands = new QWidget(this);
    auto *layout = new QHBoxLayout(commands);
    layout->setContentsMargins(0, 0, 0, 0);
    cmdOverride = pryx::NewConsoleButton(QStringLiteral("cmdOverride"), QStringLiteral("Take out / bring back"),
                                         QStringLiteral("Take the chosen cell out of play or bring it back"), commands);
    // The "&" gives Alt+R here and Alt+G for the end of the game.
    cmdEndRound = pryx::NewConsoleButton(QStringLiteral("cmdEndRound"), QStringLiteral("End the &round"),
                                         QStringLiteral("End the round"), commands);
    cmdEndGame = pryx::NewConsoleButton(QStringLiteral("cmdEndGame"), QStringLiteral("End the &game"),
                                        QStringLiteral("End the game"), commands);
    cmdOverride->setMinimumWidth(120);
    layout->addWidget(cmdOverride, 2);
    layout->addWidget(cmdEndRound, 1);
    layout->addWidget(cmdEndGame, 1);
    connect(cmdOverride, &QPushButton::clicked, board_, &pryx::MiniBoard::overrideSelected);
    // One click on the console is easy to make by mistake: these ask first.
    connect(cmdEndRound, &QPushButton::clicked, this, [this, &session] {
        // Nothing is posted until the host has answered Yes.
        if (Confirm(QStringLiteral("End this round now? The cells left on the board are not played.")))
            PostToSession(session, [](GameSession &s) { s.endRound(); });
    });
    connect(cmdEndGame, &QPushButton::clicked, this, [this, &session] {
        if (Confirm(QStringLiteral("End the game now? The board closes without the scores box.")))
            PostToSession(session, [](GameSession &s) { s.quitGame(); });
    });
    return commands;
}

void frmConsole::BuildShortcuts()
{
    // A local reference, but the lambdas' reference captures bind to the session itself, so they
    // stay valid after this function returns.
    GameSession &session = context_.session;
    auto *toggle = new QShortcut(QKeySequence(Qt::Key_F2), this);
    connect(toggle, &QShortcut::activated, this, &frmConsole::consoleToggled);
    auto *undo = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z), this);
    connect(undo, &QShortcut::activated, this,
            [&session] { PostToSession(session, [](GameSession &s) { s.undo(); }); });
    // One shortcut for each way to redo. IsUndoKey() in the teams table lists the same keys as
    // undo, so that they work from its typed fields; a key added here needs adding there too.
    for (const QKeySequence &keys :
         {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)}) {
        auto *redo = new QShortcut(keys, this);
        connect(redo, &QShortcut::activated, this,
                [&session] { PostToSession(session, [](GameSession &s) { s.redo(); }); });
    }
}

void frmConsole::BuildTeamRows()
{
    // buildRows() deletes the old widgets, so teamRows must be copied again straight away or it
    // would hold dead pointers. Rebuild the rows through this method, not on teams_ directly.
    teams_->buildRows();
    teamRows = teams_->rows;
}

// ---- Following the session --------------------------------------------------------

void frmConsole::FollowSession()
{
    GameSession &session = context_.session;
    // Takes no arguments, so it fits signals with different parameters; Qt drops the ones it does
    // not use.
    const auto refresh = [this] { Refresh(); };
    // The new game may have another number of teams, so the rows are rebuilt before Refresh()
    // fills them.
    connect(&session, &GameSession::gameBegun, this, [this] {
        BuildTeamRows();
        log_->fill();
        Refresh();
    });
    connect(&session, &GameSession::gameEnded, this, refresh);
    connect(&session, &GameSession::roundBegun, this, refresh);
    connect(&session, &GameSession::cellChanged, this, refresh);
    connect(&session, &GameSession::clueOpened, this, refresh);
    connect(&session, &GameSession::replyShown, this, refresh);
    connect(&session, &GameSession::clueClosed, this, refresh);
    connect(&session, &GameSession::tvChanged, this, refresh);
    connect(&session, &GameSession::tvShownChanged, this, refresh);
    connect(&session, &GameSession::answerTimerChanged, this, refresh);
    connect(&session, &GameSession::currentValueChanged, this, refresh);
    connect(&session, &GameSession::nextClickChanged, this, refresh);
    connect(&session, &GameSession::musicChanged, this, refresh);
    connect(&session, &GameSession::wagerChanged, this, refresh);
    connect(&session, &GameSession::buzzChanged, this, refresh);
    connect(&session, &GameSession::teamNameChanged, this, refresh);
    // The log grows line by line here and is not part of Refresh(), which would otherwise have to
    // rebuild the list on every change.
    connect(&session, &GameSession::scoreLogged, this, [this](const pryx::ScoreEntry &entry) {
        log_->addLine(entry);
        Refresh();
    });
    connect(&session, &GameSession::roomViewChanged, this, refresh);
    // A clue's picture that cannot be shown: the host reads why here, and a
    // message about an earlier clue goes when the next one opens.
    connect(&session, &GameSession::pictureProblem, this, &frmConsole::ShowPictureProblem);
    connect(&session, &GameSession::clueOpened, this, [this] {
        // Clears the label only if it still shows the picture's message; a later one, such as a
        // refused wager, stays. The remembered text is dropped either way.
        if (!pictureMessage_.isEmpty() && lblMessage->text() == pictureMessage_)
            ShowMessage(QString());
        pictureMessage_.clear();
        // A clue on the TV: the host needs the console, not the code.
        stkBody->setCurrentIndex(0);
    });
}

void frmConsole::Refresh()
{
    header_->refresh();
    RefreshJoin();
    clue_->refresh();
    board_->refresh();
    teams_->refresh();
    // Also run alone when the selection moves, so it reads all it needs itself.
    RefreshCommands();
}

void frmConsole::RefreshCommands()
{
    const GameSession &session = context_.session;
    const bool shown = session.isTvShown();
    const int selected = board_->selectedCell();
    // With nothing selected the index is -1, which must not reach session.cell(). Unused stands in
    // for it and gives the neutral caption below.
    const CellState state = selected >= 0 ? session.cell(selected) : CellState::Unused;
    const bool canOverride = !shown && selected >= 0 && state != CellState::Unused;
    // The caption names the cell even while the TV is in use; only canOverride depends on that.
    // With six columns, cell 13 takes the title of column 13 % 6 = 1. A cell in play offers "Take
    // out", a played or removed one "Bring back".
    if (selected >= 0 && state != CellState::Unused) {
        const QString what = session.categoryTitle(selected % pryx::rules::kColumnCount) + QStringLiteral(" ") +
                             pryx::rules::CellCaption(selected, qBound(1, session.round(), 2));
        // A title from the set: its "&" is shown, never a shortcut.
        const QString text =
            (state == CellState::InPlay ? QStringLiteral("Take out: ") : QStringLiteral("Bring back: ")) + what;
        cmdOverride->setText(pryx::ButtonText(text));
        cmdOverride->setAccessibleName(text);
    } else {
        cmdOverride->setText(QStringLiteral("Take out / bring back"));
        cmdOverride->setAccessibleName(cmdOverride->text());
    }
    pryx::SetEnabledKeepingFocus(cmdOverride, canOverride);
    // Rounds and games can be ended from here only while nothing is shown on the TV.
    pryx::SetEnabledKeepingFocus(cmdEndRound, !shown);
    pryx::SetEnabledKeepingFocus(cmdEndGame, !shown);
}

void frmConsole::UpdateCountdown()
{
    clue_->updateCountdown();
}

int frmConsole::SelectedCell() const
{
    return board_->selectedCell();
}

void frmConsole::SelectCell(int cell)
{
    board_->selectCell(cell);
}

// ---- Buzzers ------------------------------------------------------------------------

void frmConsole::ShowBuzzers(const BuzzerJoin &join)
{
    // Stored first, because RefreshJoin() reads join_ here and again on every later Refresh().
    join_ = join;
    if (join_.on)
        lblMessage->clear(); // a refusal to start is old news
    RefreshJoin();
    teams_->refresh();
}

void frmConsole::RefreshJoin()
{
    joinPanels_->show(join_);
    // With the buzzers off there is no code to show, so a large page left open gives way to the
    // game. While they are on, the page the host chose stays.
    if (!join_.on)
        stkBody->setCurrentIndex(0);
    header_->showBuzzersOn(join_.on);
}

void frmConsole::ShowBuzzerProblem(const QString &text)
{
    ShowMessage(text);
    // join_ has not changed, so this puts the header's control back to the last known state after
    // an attempt that failed.
    header_->showBuzzersOn(join_.on);
}

// ---- Messages -------------------------------------------------------------------------

// On a plate in the type of the teams, readable at a glance; no plate while
// there is nothing to say.
void frmConsole::ShowMessage(const QString &text)
{
    lblMessage->setText(text);
    lblMessage->setAccessibleDescription(text);
    lblMessage->setStyleSheet(text.isEmpty() ? QStringLiteral("QLabel { color: #8a0000; font-weight: bold; }")
                                             : QStringLiteral("QLabel { color: #8a0000; font-weight: bold; "
                                                              "background: #fff0f0; border: 2px solid #c62828; "
                                                              "border-radius: 4px; padding: 4px 8px; }"));
}

void frmConsole::ShowPictureProblem(const QString &text)
{
    // Remembered so that the next clueOpened can tell this message from others and remove it.
    pictureMessage_ = text;
    ShowMessage(text);
}

bool frmConsole::Confirm(const QString &text)
{
    pryx::PromptRequest box;
    box.text = text;
    box.buttons = pryx::PromptButtons::YesNo;
    box.icon = pryx::PromptIcon::Question;
    // No is the default answer, so a stray Enter ends nothing.
    box.defaultAnswer = pryx::PromptAnswer::No;
    box.parent = this;
    // Without a prompt service the answer counts as No, and the round or game goes on.
    return context_.services.prompts && context_.services.prompts->ask(box) == pryx::PromptAnswer::Yes;
}

// ---- Window ---------------------------------------------------------------------------

void frmConsole::ScaleTypeToScreen()
{
    // Falls back to the primary screen, and to a height of 768 when there is none at all.
    const QScreen *screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    const int screenHeight = screen ? screen->geometry().height() : 768;
    // Type depends on the height alone, so showing the window again or moving it to a screen of
    // equal height changes nothing.
    if (screenHeight == typeScreenHeight_)
        return;
    typeScreenHeight_ = screenHeight;
    QFont base(QStringLiteral("Arial"));
    base.setPixelSize(pryx::ConsoleTypePixels(screenHeight));
    // Children without a font of their own inherit this one. The score list relies on that, as it
    // has no scaleType(); the parts below then set their larger or smaller sizes.
    setFont(base);
    header_->scaleType(base);
    clue_->scaleType(base);
    lblMessage->setFont(pryx::ScaledFont(base, 1.1, true));
    joinPanels_->scaleType(base, screenHeight);
    board_->scaleType(base);
    teams_->scaleType(base);
}

void frmConsole::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    ScaleTypeToScreen();
    // The native window exists only once the console is shown, so this cannot be connected in the
    // constructor. showEvent() runs on each showing, and UniqueConnection keeps it to one
    // connection; it works with member functions, not with lambdas.
    if (QWindow *window = windowHandle())
        connect(window, &QWindow::screenChanged, this, &frmConsole::ScaleTypeToScreen, Qt::UniqueConnection);
    countdownTimer_->start();
    // Brings the countdown up to date at once instead of after the first tick.
    UpdateCountdown();
}

void frmConsole::hideEvent(QHideEvent *event)
{
    // A hidden console has no countdown to draw; showEvent() starts the timer again.
    countdownTimer_->stop();
    QWidget::hideEvent(event);
}

void frmConsole::closeEvent(QCloseEvent *event)
{
    event->accept();
    // Sent from inside the close event, so a receiver that wants the console gone should use
    // deleteLater() and not delete it on the spot.
    emit finished();
}
