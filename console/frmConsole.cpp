#include "console/frmConsole.h"

#include "console/ConsoleText.h"
#include "console/JoinCode.h"
#include "console/MiniCell.h"
#include "core/rules/PlayRules.h"
#include "core/session/TeamColours.h"
#include "core/session/Wagers.h"
#include "game/GameContext.h"
#include "platform/Clock.h"
#include "platform/Prompts.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFontMetrics>
#include <QFrame>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

using pryx::CellState;
using pryx::GameSession;

namespace {

constexpr int kCountdownTickMs = 200;
constexpr int kOverrideShift = 7; // Shift + Ctrl + Alt, the board's override

// Type scaled to the screen: readable at a glance from a laptop's seat.
int BaseTypePixels(int screenHeight)
{
    return qBound(14, screenHeight / 45, 28);
}

QFont Scaled(const QFont &base, double factor, bool bold = false)
{
    QFont font = base;
    font.setPixelSize(qMax(1, qRound(base.pixelSize() * factor)));
    font.setBold(bold);
    return font;
}

QLabel *NewLabel(const QString &name, QWidget *parent, const QString &accessibleName = {})
{
    auto *label = new QLabel(parent);
    label->setObjectName(name);
    label->setAccessibleName(accessibleName.isEmpty() ? name : accessibleName);
    label->setTextFormat(Qt::PlainText); // clue texts and titles come from set files
    return label;
}

QPushButton *NewButton(const QString &name, const QString &text, const QString &accessibleName, QWidget *parent)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(name);
    button->setAccessibleName(accessibleName);
    button->setAutoDefault(false);
    button->setFocusPolicy(Qt::StrongFocus);
    // Narrower than the style's smallest button when the window is: the
    // console then still fits a small screen or half of one.
    button->setMinimumWidth(36);
    return button;
}

QString TeamName(int team)
{
    return QStringLiteral("Team ") + QString::number(team);
}

constexpr int kRowPadding = 4; // left and right of a team's name and score

// A team's name in its row: marked when it buzzed first, or sits the clue out.
QString NameText(int team, bool buzzedFirst, bool sitsOut)
{
    const QString name = TeamName(team);
    if (buzzedFirst)
        return QStringLiteral("\u25b6 ") + name;
    return sitsOut ? name + QStringLiteral(" (out)") : name;
}

QString StateName(CellState state)
{
    switch (state) {
    case CellState::InPlay:
        return QStringLiteral("in play");
    case CellState::Taken:
        return QStringLiteral("taken");
    case CellState::Out:
        return QStringLiteral("out of play");
    case CellState::Unused:
        return QStringLiteral("no category");
    }
    return {};
}

QString CellStyle(CellState state, bool onTv)
{
    QString background, color, border = QStringLiteral("2px solid #10206a");
    switch (state) {
    case CellState::InPlay:
        background = QStringLiteral("#1f3fe0");
        color = QStringLiteral("white");
        break;
    case CellState::Taken:
        background = QStringLiteral("#4a4a4a");
        color = QStringLiteral("#d0d0d0");
        border = QStringLiteral("2px solid #333");
        break;
    case CellState::Out:
        background = QStringLiteral("#6e1c1c");
        color = QStringLiteral("#ffd0d0");
        border = QStringLiteral("2px dashed #e08080");
        break;
    case CellState::Unused:
        background = QStringLiteral("#1a1a1a");
        color = QStringLiteral("#777");
        border = QStringLiteral("2px solid #1a1a1a");
        break;
    }
    if (onTv)
        border = QStringLiteral("4px solid #ffd700");
    return QStringLiteral("QPushButton { background: %1; color: %2; border: %3; border-radius: 4px; padding: 2px; "
                          "font-weight: bold; }"
                          "QPushButton:focus { border: 4px solid #ff8c00; }")
        .arg(background, color, border);
}

QString TvText(const GameSession &session)
{
    if (!session.isTvShown())
        return QStringLiteral("The room sees the board");
    switch (session.tv().step) {
    case pryx::TvStep::Nothing:
        return QStringLiteral("The room sees the TV");
    case pryx::TvStep::FinalPicture:
        return QStringLiteral("The room sees the final's picture");
    case pryx::TvStep::FinalCategory:
        return QStringLiteral("The room sees the final category");
    case pryx::TvStep::DailyDoublePicture:
        return QStringLiteral("The room sees the daily double's picture");
    case pryx::TvStep::Answer:
        return QStringLiteral("The room sees the answer");
    case pryx::TvStep::Question:
        return QStringLiteral("The room sees the reply");
    }
    return {};
}

QString RoundText(int round)
{
    switch (round) {
    case 1:
    case 2:
        return QStringLiteral("Round ") + QString::number(round);
    case 3:
        return QStringLiteral("Final");
    default:
        return QStringLiteral("Game over");
    }
}

bool IsUndoKey(const QKeyEvent &key)
{
    const auto mods = key.modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    return (key.key() == Qt::Key_Z &&
            (mods == Qt::ControlModifier || mods == (Qt::ControlModifier | Qt::ShiftModifier))) ||
           (key.key() == Qt::Key_Y && mods == Qt::ControlModifier);
}

} // namespace

frmConsole::frmConsole(pryx::GameContext &context, QWidget *parent) : QWidget(parent), context_(context)
{
    setObjectName(QStringLiteral("frmConsole"));
    setWindowTitle(QStringLiteral("Host console - ") + pryx::kProgramTitle);
    setAccessibleName(QStringLiteral("Host console"));
    BuildControls();
    BuildShortcuts();

    countdownTimer_ = new QTimer(this);
    countdownTimer_->setInterval(kCountdownTickMs);
    connect(countdownTimer_, &QTimer::timeout, this, &frmConsole::UpdateCountdown);

    GameSession &session = context_.session;
    const auto refresh = [this] { Refresh(); };
    connect(&session, &GameSession::gameStarted, this, [this] {
        BuildTeamRows();
        FillLog();
        Refresh();
    });
    connect(&session, &GameSession::roundBegun, this, refresh);
    connect(&session, &GameSession::cellChanged, this, refresh);
    connect(&session, &GameSession::cellOverridden, this, refresh);
    connect(&session, &GameSession::clueOpened, this, refresh);
    connect(&session, &GameSession::replyShown, this, refresh);
    connect(&session, &GameSession::clueClosed, this, refresh);
    connect(&session, &GameSession::tvChanged, this, refresh);
    connect(&session, &GameSession::answerTimerChanged, this, refresh);
    connect(&session, &GameSession::currentValueChanged, this, refresh);
    connect(&session, &GameSession::tvShownChanged, this, refresh);
    connect(&session, &GameSession::nextClickChanged, this, refresh);
    connect(&session, &GameSession::musicChanged, this, refresh);
    connect(&session, &GameSession::wagerChanged, this, refresh);
    connect(&session, &GameSession::scoreLogged, this, [this](const pryx::ScoreEntry &entry) {
        AddLogLine(entry);
        Refresh();
    });
    connect(&session, &GameSession::gameClosed, this, refresh);
    // A clue's picture that cannot be shown: the host reads why here, and a
    // message about an earlier clue goes when the next one opens.
    connect(&session, &GameSession::pictureProblem, this, &frmConsole::ShowPictureProblem);
    connect(&session, &GameSession::clueOpened, this, [this] {
        if (!pictureMessage_.isEmpty() && lblMessage->text() == pictureMessage_)
            ShowMessage(QString());
        pictureMessage_.clear();
    });
    connect(&session, &GameSession::buzzChanged, this, refresh);
    // A clue on the TV: the host needs the console, not the code.
    connect(&session, &GameSession::clueOpened, this, [this] { stkBody->setCurrentIndex(0); });
    // A resumed game replaces the whole model.
    connect(&session, &GameSession::gameResumed, this, [this] {
        BuildTeamRows();
        FillLog();
        Refresh();
    });

    BuildTeamRows();
    FillLog();
    Refresh();
    if (session.isClueOpen() && !session.lastPictureProblem().isEmpty())
        ShowPictureProblem(session.lastPictureProblem());
    cmdTv->setFocus();
}

frmConsole::~frmConsole() = default;

// ---- Building ---------------------------------------------------------------

void frmConsole::BuildControls()
{
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(10, 8, 10, 8);
    root->setSpacing(6);

    auto *header = new QHBoxLayout;
    lblRound = NewLabel(QStringLiteral("lblRound"), this, QStringLiteral("Round"));
    lblTv = NewLabel(QStringLiteral("lblTv"), this, QStringLiteral("What the room sees"));
    cmdUndo = NewButton(QStringLiteral("cmdUndo"), QStringLiteral("Undo"), QStringLiteral("Undo the last score change"),
                        this);
    cmdRedo =
        NewButton(QStringLiteral("cmdRedo"), QStringLiteral("Redo"), QStringLiteral("Redo the score change"), this);
    chkRoomView = new QCheckBox(QStringLiteral("Room's &scoreboard"), this);
    chkRoomView->setObjectName(QStringLiteral("chkRoomView"));
    chkRoomView->setAccessibleName(QStringLiteral("Show the room's scoreboard on the board"));
    cmdBuzzers = NewButton(QStringLiteral("cmdBuzzers"), QStringLiteral("Phone &buzzers"),
                           QStringLiteral("Phone buzzers"), this);
    cmdBuzzers->setCheckable(true);
    cmdBuzzers->setAccessibleDescription(QStringLiteral("Phones in the room as buzzers: on or off"));
    lblTv->setWordWrap(true);
    // Buttons whose text follows the game may be narrower than their text.
    for (QPushButton *button : {cmdUndo, cmdRedo})
        button->setMinimumWidth(90);
    header->addWidget(lblRound);
    header->addSpacing(16);
    header->addWidget(lblTv, 1);
    header->addWidget(cmdUndo);
    header->addWidget(cmdRedo);
    header->addSpacing(12);
    header->addWidget(chkRoomView);
    header->addSpacing(12);
    header->addWidget(cmdBuzzers);
    root->addLayout(header);

    stkBody = new QStackedWidget(this);
    stkBody->setObjectName(QStringLiteral("stkBody"));
    auto *game = new QWidget(stkBody);
    auto *body = new QHBoxLayout(game);
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(12);
    auto *left = new QVBoxLayout;
    left->setSpacing(6);
    left->addWidget(BuildCluePanel(), 3);
    left->addWidget(BuildMiniBoard(), 2);
    left->addWidget(BuildCommands());
    auto *right = new QVBoxLayout;
    right->setSpacing(6);
    right->addWidget(BuildTeams());
    lblMessage = NewLabel(QStringLiteral("lblMessage"), this, QStringLiteral("Message"));
    lblMessage->setWordWrap(true);
    lblMessage->setTextFormat(Qt::PlainText); // may quote a value from the set file
    lblMessage->setStyleSheet(QStringLiteral("color: #a00000; font-weight: bold;"));
    right->addWidget(lblMessage);
    right->addWidget(BuildJoinPanel());
    auto *logTitle = NewLabel(QStringLiteral("lblLog"), this, QStringLiteral("Score log"));
    logTitle->setText(QStringLiteral("Score &log, newest first"));
    lstLog = new QListWidget(this);
    lstLog->setObjectName(QStringLiteral("lstLog"));
    lstLog->setAccessibleName(QStringLiteral("Score log, newest first"));
    lstLog->setAlternatingRowColors(true);
    lstLog->setWordWrap(true);
    logTitle->setBuddy(lstLog);
    right->addWidget(logTitle);
    right->addWidget(lstLog, 1);
    body->addLayout(left, 5);
    body->addLayout(right, 6);
    stkBody->addWidget(game);
    stkBody->addWidget(BuildLargeJoin());
    root->addWidget(stkBody, 1);

    connect(cmdUndo, &QPushButton::clicked, this, &frmConsole::undoRequested);
    connect(cmdRedo, &QPushButton::clicked, this, &frmConsole::redoRequested);
    connect(chkRoomView, &QCheckBox::toggled, this, &frmConsole::roomViewToggled);
    // The switch shows what the program did, not what the click asked for.
    connect(cmdBuzzers, &QPushButton::clicked, this, [this](bool on) {
        emit buzzersToggled(on);
        cmdBuzzers->setChecked(join_.on);
    });
}

QWidget *frmConsole::BuildCluePanel()
{
    auto *panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("fraClue"));
    panel->setFrameShape(QFrame::StyledPanel);
    auto *layout = new QVBoxLayout(panel);
    layout->setSpacing(4);
    lblClue = NewLabel(QStringLiteral("lblClue"), panel, QStringLiteral("Clue"));
    lblClue->setWordWrap(true);
    lblBuzz = NewLabel(QStringLiteral("lblBuzz"), panel, QStringLiteral("Phone buzzers"));
    lblBuzz->setWordWrap(true);
    lblBuzz->setTextFormat(Qt::PlainText); // a nickname is never markup
    lblBuzz->hide();
    lblAnswer = NewLabel(QStringLiteral("lblAnswer"), panel, QStringLiteral("Answer the room sees"));
    lblQuestion = NewLabel(QStringLiteral("lblQuestion"), panel, QStringLiteral("Reply"));
    for (QLabel *text : {lblAnswer, lblQuestion}) {
        text->setWordWrap(true);
        text->setTextFormat(Qt::PlainText);
        text->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        text->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Ignored);
        text->setMinimumHeight(40);
    }
    lblAnswer->setStyleSheet(QStringLiteral("background: #e6ecff; border: 1px solid #8aa0e6; padding: 6px;"));
    lblQuestion->setStyleSheet(QStringLiteral("background: #fff4cc; border: 1px solid #c9a400; padding: 6px;"));
    lblWagers = NewLabel(QStringLiteral("lblWagers"), panel, QStringLiteral("Wagers"));
    lblWagers->setWordWrap(true);
    lblCountdown = NewLabel(QStringLiteral("lblCountdown"), panel, QStringLiteral("Countdown"));
    lblClickWait = NewLabel(QStringLiteral("lblClickWait"), panel, QStringLiteral("Wait before the next click"));
    lblCountdown->setWordWrap(true);
    lblClickWait->setWordWrap(true);
    layout->addWidget(lblClue);
    layout->addWidget(lblBuzz);
    layout->addWidget(lblAnswer, 1);
    layout->addWidget(lblQuestion, 1);
    layout->addWidget(lblWagers);
    auto *timers = new QHBoxLayout;
    timers->addWidget(lblCountdown, 1);
    timers->addWidget(lblClickWait, 1);
    layout->addLayout(timers);

    auto *buttons = new QHBoxLayout;
    cmdTv = NewButton(QStringLiteral("cmdTv"), QString(), QStringLiteral("Click on the TV"), panel);
    cmdTv->setMinimumHeight(44);
    cmdTv->setMinimumWidth(120);
    cmdEndMusic = NewButton(QStringLiteral("cmdEndMusic"), QStringLiteral("End the &music"),
                            QStringLiteral("End the final's thinking music now"), panel);
    buttons->addWidget(cmdTv, 3);
    buttons->addWidget(cmdEndMusic, 1);
    layout->addLayout(buttons);
    connect(cmdTv, &QPushButton::clicked, this, &frmConsole::tvClickRequested);
    connect(cmdEndMusic, &QPushButton::clicked, this, &frmConsole::endMusicRequested);
    return panel;
}

QWidget *frmConsole::BuildMiniBoard()
{
    auto *board = new QWidget(this);
    board->setObjectName(QStringLiteral("fraBoard"));
    board->setAccessibleName(QStringLiteral("Miniature board"));
    auto *grid = new QGridLayout(board);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(3);
    for (int column = 0; column < pryx::rules::kColumnCount; ++column) {
        QLabel *title =
            NewLabel(QStringLiteral("lblColumn_%1").arg(column), board, QStringLiteral("Category %1").arg(column + 1));
        title->setAlignment(Qt::AlignCenter);
        title->setWordWrap(true);
        title->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        lblColumn[size_t(column)] = title;
        grid->addWidget(title, 0, column);
        grid->setColumnStretch(column, 1);
    }
    for (int cell = 0; cell < pryx::rules::kCellCount; ++cell) {
        auto *button = new pryx::MiniCell(cell, board);
        button->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Expanding);
        button->setMinimumHeight(28);
        button->installEventFilter(this);
        cmdCell[size_t(cell)] = button;
        grid->addWidget(button, 1 + cell / pryx::rules::kColumnCount, cell % pryx::rules::kColumnCount);
        connect(button, &pryx::MiniCell::pressedAs, this, [this](int index, int mouseButton, int shift) {
            SelectCell(index);
            emit cellPressed(index, mouseButton, shift);
        });
        connect(button, &pryx::MiniCell::moveRequested, this, [this](int index, int columns, int rows) {
            const int column = index % pryx::rules::kColumnCount + columns;
            const int row = index / pryx::rules::kColumnCount + rows;
            if (column >= 0 && column < pryx::rules::kColumnCount && row >= 0 && row < pryx::rules::kRowCount)
                cmdCell[size_t(row * pryx::rules::kColumnCount + column)]->setFocus(Qt::TabFocusReason);
        });
    }
    return board;
}

QWidget *frmConsole::BuildCommands()
{
    auto *commands = new QWidget(this);
    auto *layout = new QHBoxLayout(commands);
    layout->setContentsMargins(0, 0, 0, 0);
    cmdOverride = NewButton(QStringLiteral("cmdOverride"), QStringLiteral("Take out / bring back"),
                            QStringLiteral("Take the chosen cell out of play or bring it back"), commands);
    cmdEndRound = NewButton(QStringLiteral("cmdEndRound"), QStringLiteral("End the &round"),
                            QStringLiteral("End the round"), commands);
    cmdEndGame = NewButton(QStringLiteral("cmdEndGame"), QStringLiteral("End the &game"),
                           QStringLiteral("End the game"), commands);
    cmdOverride->setMinimumWidth(120);
    layout->addWidget(cmdOverride, 2);
    layout->addWidget(cmdEndRound, 1);
    layout->addWidget(cmdEndGame, 1);
    connect(cmdOverride, &QPushButton::clicked, this, [this] {
        if (selectedCell_ >= 0)
            emit cellPressed(selectedCell_, 1, kOverrideShift);
    });
    connect(cmdEndRound, &QPushButton::clicked, this, [this] {
        if (Confirm(QStringLiteral("End this round now? The cells left on the board are not played.")))
            emit endRoundRequested();
    });
    connect(cmdEndGame, &QPushButton::clicked, this, [this] {
        if (Confirm(QStringLiteral("End the game now? The board closes without the scores box.")))
            emit endGameRequested();
    });
    return commands;
}

QWidget *frmConsole::BuildTeams()
{
    auto *teams = new QFrame(this);
    teams->setObjectName(QStringLiteral("fraTeams"));
    teams->setFrameShape(QFrame::StyledPanel);
    teamGrid_ = new QGridLayout(teams);
    teamGrid_->setHorizontalSpacing(6);
    teamGrid_->setVerticalSpacing(3);
    const QStringList headers{QStringLiteral("Team"),
                              QStringLiteral("Score"),
                              QStringLiteral("This clue"),
                              QString(),
                              QStringLiteral("Wager"),
                              QString(),
                              QString(),
                              QStringLiteral("Correct the score"),
                              QString()};
    for (int column = 0; column < headers.size(); ++column) {
        if (headers[column].isEmpty())
            continue;
        QLabel *header = NewLabel(QStringLiteral("lblTeamsHeader_%1").arg(column), teams, headers[column]);
        header->setText(headers[column]);
        headers_.push_back(header);
        teamGrid_->addWidget(header, 0, column, 1, column == 2 || column == 4 || column == 7 ? 2 : 1);
    }
    teamGrid_->setColumnStretch(1, 1);
    return teams;
}

// Beside the teams while buzzers are on: what the room needs to join, for
// the host's screen (the board shows it to the room while no clue is on).
QWidget *frmConsole::BuildJoinPanel()
{
    fraJoin = new QFrame(this);
    fraJoin->setObjectName(QStringLiteral("fraJoin"));
    fraJoin->setFrameShape(QFrame::StyledPanel);
    fraJoin->hide();
    auto *layout = new QHBoxLayout(fraJoin);
    picJoinCode = new pryx::JoinCode(fraJoin);
    layout->addWidget(picJoinCode, 0, Qt::AlignTop);
    auto *words = new QVBoxLayout;
    lblJoinTitle = NewLabel(QStringLiteral("lblJoinTitle"), fraJoin, QStringLiteral("Buzz with your phone"));
    lblJoinTitle->setText(QStringLiteral("Buzz with your phone"));
    lblJoinAddress = NewLabel(QStringLiteral("lblJoinAddress"), fraJoin, QStringLiteral("Join address"));
    lblJoinPin = NewLabel(QStringLiteral("lblJoinPin"), fraJoin, QStringLiteral("Room PIN"));
    lblJoinPhones = NewLabel(QStringLiteral("lblJoinPhones"), fraJoin, QStringLiteral("Phones joined"));
    lblJoinAddress->setTextInteractionFlags(Qt::TextSelectableByMouse);
    lblJoinPhones->setWordWrap(true);
    cmdLargeCode = NewButton(QStringLiteral("cmdLargeCode"), QStringLiteral("Large &code"),
                             QStringLiteral("Show the join code large, filling the console"), fraJoin);
    words->addWidget(lblJoinTitle);
    words->addWidget(lblJoinAddress);
    words->addWidget(lblJoinPin);
    words->addWidget(lblJoinPhones);
    words->addStretch(1);
    words->addWidget(cmdLargeCode, 0, Qt::AlignLeft);
    layout->addLayout(words, 1);
    connect(cmdLargeCode, &QPushButton::clicked, this, [this] {
        stkBody->setCurrentIndex(1);
        cmdSmallCode->setFocus();
    });
    return fraJoin;
}

// The code as large as the console's body, for phones a few metres away.
QWidget *frmConsole::BuildLargeJoin()
{
    auto *page = new QWidget(stkBody);
    page->setObjectName(QStringLiteral("fraLargeJoin"));
    page->setAutoFillBackground(true);
    auto *layout = new QHBoxLayout(page);
    picLargeCode = new pryx::JoinCode(page);
    picLargeCode->setObjectName(QStringLiteral("picLargeCode"));
    picLargeCode->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    layout->addWidget(picLargeCode, 3);
    auto *words = new QVBoxLayout;
    lblLargeTitle = NewLabel(QStringLiteral("lblLargeTitle"), page, QStringLiteral("Buzz with your phone"));
    lblLargeTitle->setText(QStringLiteral("Buzz with your phone"));
    lblLargeAddress = NewLabel(QStringLiteral("lblLargeAddress"), page, QStringLiteral("Join address"));
    lblLargePin = NewLabel(QStringLiteral("lblLargePin"), page, QStringLiteral("Room PIN"));
    lblLargePhones = NewLabel(QStringLiteral("lblLargePhones"), page, QStringLiteral("Phones joined"));
    lblLargeAddress->setTextInteractionFlags(Qt::TextSelectableByMouse);
    for (QLabel *label : {lblLargeTitle, lblLargeAddress, lblLargePhones})
        label->setWordWrap(true);
    cmdSmallCode = NewButton(QStringLiteral("cmdSmallCode"), QStringLiteral("Back to the &console"),
                             QStringLiteral("Back to the console"), page);
    cmdSmallCode->setMinimumHeight(44);
    words->addStretch(1);
    words->addWidget(lblLargeTitle);
    words->addWidget(lblLargeAddress);
    words->addSpacing(12);
    words->addWidget(lblLargePin);
    words->addSpacing(12);
    words->addWidget(lblLargePhones);
    words->addStretch(1);
    words->addWidget(cmdSmallCode);
    layout->addLayout(words, 2);
    connect(cmdSmallCode, &QPushButton::clicked, this, [this] {
        stkBody->setCurrentIndex(0);
        cmdLargeCode->setFocus();
    });
    return page;
}

// One row per team of the game; rebuilt when a game starts.
void frmConsole::BuildTeamRows()
{
    for (TeamRow &row : teamRows)
        for (QWidget *w : std::initializer_list<QWidget *>{row.name, row.score, row.plus, row.minus, row.wager,
                                                           row.right, row.wrong, row.correction, row.set})
            delete w;
    teamRows.clear();
    QWidget *parent = teamGrid_->parentWidget();
    const int teams = context_.session.teams();
    for (int team = 1; team <= teams; ++team) {
        TeamRow row;
        const QString who = TeamName(team);
        row.name = NewLabel(QStringLiteral("lblTeam_%1").arg(team), parent, who);
        row.name->setText(who);
        row.score = NewLabel(QStringLiteral("lblScore_%1").arg(team), parent, who + QStringLiteral(" score"));
        row.score->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        row.plus = NewButton(QStringLiteral("cmdPlus_%1").arg(team), QString(), QString(), parent);
        row.minus = NewButton(QStringLiteral("cmdMinus_%1").arg(team), QString(), QString(), parent);
        row.wager = new QLineEdit(parent);
        row.wager->setObjectName(QStringLiteral("txtWager_%1").arg(team));
        row.wager->setAccessibleName(who + QStringLiteral(" wager"));
        row.right = NewButton(QStringLiteral("cmdRight_%1").arg(team), QStringLiteral("Right"),
                              who + QStringLiteral(": wager right, add it"), parent);
        row.wrong = NewButton(QStringLiteral("cmdWrong_%1").arg(team), QStringLiteral("Wrong"),
                              who + QStringLiteral(": wager wrong, take it away"), parent);
        row.correction = new QLineEdit(parent);
        row.correction->setObjectName(QStringLiteral("txtCorrection_%1").arg(team));
        row.correction->setAccessibleName(who + QStringLiteral(" corrected score"));
        row.correction->setPlaceholderText(QStringLiteral("score"));
        row.set = NewButton(QStringLiteral("cmdSet_%1").arg(team), QStringLiteral("Set"),
                            who + QStringLiteral(": set the corrected score"), parent);
        for (QLineEdit *edit : {row.wager, row.correction}) {
            edit->installEventFilter(this);
            edit->setMaxLength(16);
            edit->setMinimumWidth(50);
            edit->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        }
        const int line = team;
        teamGrid_->addWidget(row.name, line, 0);
        teamGrid_->addWidget(row.score, line, 1);
        teamGrid_->addWidget(row.plus, line, 2);
        teamGrid_->addWidget(row.minus, line, 3);
        teamGrid_->addWidget(row.wager, line, 4);
        teamGrid_->addWidget(row.right, line, 5);
        teamGrid_->addWidget(row.wrong, line, 6);
        teamGrid_->addWidget(row.correction, line, 7);
        teamGrid_->addWidget(row.set, line, 8);

        connect(row.plus, &QPushButton::clicked, this, [this, team] { emit scoreStepRequested(team, +1); });
        connect(row.minus, &QPushButton::clicked, this, [this, team] { emit scoreStepRequested(team, -1); });
        connect(row.wager, &QLineEdit::returnPressed, this, [this, team] { CommitWager(team); });
        connect(row.right, &QPushButton::clicked, this, [this, team] {
            if (CommitWager(team))
                emit wagerApplyRequested(team, true);
        });
        connect(row.wrong, &QPushButton::clicked, this, [this, team] {
            if (CommitWager(team))
                emit wagerApplyRequested(team, false);
        });
        connect(row.correction, &QLineEdit::returnPressed, this, [this, team] { CommitCorrection(team); });
        connect(row.set, &QPushButton::clicked, this, [this, team] { CommitCorrection(team); });
        teamRows.push_back(row);
    }
    teamGrid_->setRowStretch(teams + 1, 1);
    if (typeScreenHeight_ > 0) {
        typeScreenHeight_ = 0; // the new rows take the screen's type too
        ScaleTypeToScreen();
    }
}

void frmConsole::BuildShortcuts()
{
    auto *undo = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z), this);
    connect(undo, &QShortcut::activated, this, &frmConsole::undoRequested);
    for (const QKeySequence &keys :
         {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)}) {
        auto *redo = new QShortcut(keys, this);
        connect(redo, &QShortcut::activated, this, &frmConsole::redoRequested);
    }
    // A presentation remote's Page Down, while the console has the focus.
    auto *remote = new QShortcut(QKeySequence(Qt::Key_PageDown), this);
    connect(remote, &QShortcut::activated, this, [this] {
        if (context_.session.isTvShown())
            emit tvClickRequested();
    });
}

// ---- Following the model ------------------------------------------------------

void frmConsole::Refresh()
{
    RefreshClue();
    RefreshBuzz();
    RefreshJoin();
    RefreshBoard();
    RefreshTeams();
    RefreshCommands();
    UpdateCountdown();
}

void frmConsole::RefreshClue()
{
    const GameSession &session = context_.session;
    const pryx::Clue &clue = session.clue();
    lblRound->setText(RoundText(session.round()));
    lblTv->setText(TvText(session));
    const bool anyClue = clue.round > 0 || clue.final;
    QString heading = anyClue ? pryx::ClueText(clue.round, clue.category, clue.value, false, clue.final)
                              : QStringLiteral("No clue yet");
    if (anyClue && !session.isClueOpen())
        heading = QStringLiteral("Last clue: ") + heading;
    if (clue.dailyDouble)
        heading += QStringLiteral("  \u2014  DAILY DOUBLE");
    else if (clue.final && anyClue)
        heading += QStringLiteral("  \u2014  FINAL");
    lblClue->setText(heading);
    lblAnswer->setText(anyClue ? QStringLiteral("Answer: ") + clue.answer : QStringLiteral("Answer: \u2014"));
    lblQuestion->setText(anyClue ? QStringLiteral("Reply: ") + clue.question : QStringLiteral("Reply: \u2014"));
    lblAnswer->setToolTip(clue.answer);
    lblQuestion->setToolTip(clue.question);

    QStringList wagers;
    for (int team = 1; team <= session.teams(); ++team) {
        if (session.wagerLimit(team) < 0)
            continue;
        const int32_t wager = session.wager(team);
        wagers << TeamName(team) + QStringLiteral(" ") + (wager < 0 ? QStringLiteral("\u2014") : pryx::Dollars(wager));
    }
    lblWagers->setVisible(!wagers.isEmpty());
    lblWagers->setText(QStringLiteral("Wagers (the room does not see them): ") +
                       wagers.join(QStringLiteral("  \u00b7  ")));
}

void frmConsole::RefreshBoard()
{
    const GameSession &session = context_.session;
    const pryx::Clue &clue = session.clue();
    for (int column = 0; column < pryx::rules::kColumnCount; ++column) {
        const QString title = session.categoryTitle(column);
        lblColumn[size_t(column)]->setText(title);
        lblColumn[size_t(column)]->setAccessibleName(QStringLiteral("Category %1: %2").arg(column + 1).arg(title));
    }
    for (int cell = 0; cell < pryx::rules::kCellCount; ++cell) {
        const CellState state = session.cell(cell);
        const bool onTv = session.isClueOpen() && !clue.final && clue.cell == cell;
        pryx::MiniCell &button = *cmdCell[size_t(cell)];
        QString text;
        if (state == CellState::InPlay)
            text = pryx::rules::CellCaption(cell, session.round());
        else if (state == CellState::Out)
            text = QStringLiteral("out");
        else if (state == CellState::Taken)
            text = onTv ? QStringLiteral("on TV") : QStringLiteral("\u2014");
        button.setText(text);
        button.setStyleSheet(CellStyle(state, onTv));
        const QString title = session.categoryTitle(cell % pryx::rules::kColumnCount);
        button.setAccessibleName(QStringLiteral("%1, %2, %3")
                                     .arg(title.isEmpty() ? QStringLiteral("no category") : title,
                                          pryx::rules::CellCaption(cell, qBound(1, session.round(), 2)),
                                          StateName(state)));
    }
}

bool frmConsole::CanScoreNow(int team) const
{
    const GameSession &session = context_.session;
    if (session.currentValue() == 0)
        return false;
    const pryx::Clue &clue = session.clue();
    if (!session.isTvShown() || (session.isClueOpen() && (clue.dailyDouble || clue.final)))
        return true;
    // While its answer is on the TV, the team that buzzed is judged.
    const pryx::BuzzState &buzz = session.buzz();
    return buzz.enabled && buzz.winner == team && session.isBuzzableAnswerShown();
}

void frmConsole::RefreshTeams()
{
    const GameSession &session = context_.session;
    const int32_t value = session.currentValue();
    const pryx::BuzzState &buzz = session.buzz();
    for (int team = 1; team <= int(teamRows.size()); ++team) {
        TeamRow &row = teamRows[size_t(team - 1)];
        const QString who = TeamName(team);
        const bool canScore = CanScoreNow(team);
        // The team that buzzed first in its colour, and in words.
        const bool first = buzz.enabled && buzz.winner == team;
        const bool sitsOut = buzz.enabled && buzz.isLockedOut(team);
        // The same padding either way, so that a buzz moves no column.
        const QString padding = QStringLiteral("padding: 2px %1px;").arg(kRowPadding);
        const QString highlight =
            first ? padding + QStringLiteral("background: %1; color: white;").arg(pryx::TeamColour(team)) : padding;
        row.name->setStyleSheet(highlight);
        row.score->setStyleSheet(highlight);
        row.name->setAccessibleName(who + (first     ? QStringLiteral(", buzzed first")
                                           : sitsOut ? QStringLiteral(", sits out this clue")
                                                     : QString()));
        row.name->setText(NameText(team, first, sitsOut));
        if (sitsOut)
            row.name->setStyleSheet(highlight + QStringLiteral("color: #666;"));
        // As wide as its widest text while buzzers are on, so that a buzz moves nothing.
        row.name->setMinimumWidth(buzz.enabled ? nameWidth_ : 0);
        row.score->setText(pryx::Dollars(session.score(team)));
        row.plus->setText(value ? QStringLiteral("+ ") + pryx::Dollars(value) : QStringLiteral("+ value"));
        row.minus->setText(value ? QStringLiteral("\u2212 ") + pryx::Dollars(value) : QStringLiteral("\u2212 value"));
        row.plus->setAccessibleName(who + QStringLiteral(": add ") + pryx::Dollars(value));
        row.minus->setAccessibleName(who + QStringLiteral(": take away ") + pryx::Dollars(value));
        row.plus->setEnabled(canScore);
        row.minus->setEnabled(canScore);
        const int32_t limit = session.wagerLimit(team);
        const bool wagering = limit >= 0;
        row.wager->setEnabled(wagering);
        row.right->setEnabled(wagering);
        row.wrong->setEnabled(wagering);
        row.wager->setPlaceholderText(wagering ? QStringLiteral("max ") + pryx::rules::GroupedAmount(limit)
                                               : QString());
        const int32_t wager = session.wager(team);
        if (!row.wager->hasFocus())
            row.wager->setText(wagering && wager >= 0 ? QString::number(wager) : QString());
        row.wager->setAccessibleDescription(wagering ? QStringLiteral("up to ") + pryx::Dollars(limit) : QString());
    }
}

void frmConsole::RefreshBuzz()
{
    const GameSession &session = context_.session;
    const pryx::BuzzState &buzz = session.buzz();
    lblBuzz->setVisible(buzz.enabled);
    if (!buzz.enabled)
        return;
    const pryx::Clue &clue = session.clue();
    const bool judging = session.isBuzzableAnswerShown();
    QString text;
    QString style = QStringLiteral("padding: 4px; border: 1px solid #888;");
    if (buzz.winner > 0) {
        text = TeamName(buzz.winner) + QStringLiteral(" buzzed first");
        if (!buzz.nickname.isEmpty())
            text += QStringLiteral(": ") + buzz.nickname;
        if (judging)
            text += QStringLiteral(" \u2014 \u201c+\u201d if right, \u201c\u2212\u201d if wrong (the others may buzz "
                                   "again).");
        style = QStringLiteral("padding: 4px; font-weight: bold; color: white; background: %1;")
                    .arg(pryx::TeamColour(buzz.winner));
    } else if (buzz.open) {
        text = QStringLiteral("Buzzers open: the first phone to buzz wins.");
        style = QStringLiteral("padding: 4px; font-weight: bold; color: black; background: #fff3a0; "
                               "border: 2px solid #c9a400;");
    } else if (judging) {
        text = QStringLiteral("Every team was wrong: no more buzzing on this clue.");
    } else if (session.isClueOpen() && clue.dailyDouble) {
        text = QStringLiteral("No buzzing on a daily double.");
    } else if (session.isClueOpen() && clue.final) {
        text = QStringLiteral("No buzzing in the final.");
    } else if (session.isClueOpen() && session.isReplyShown()) {
        text = QStringLiteral("Buzzers closed: the reply is on the TV.");
    } else {
        text = QStringLiteral("Buzzers open when the answer is on the TV.");
    }
    QStringList out;
    for (int team = 1; team <= session.teams(); ++team)
        if (buzz.isLockedOut(team))
            out << TeamName(team);
    if (!out.isEmpty())
        text += QStringLiteral(" Sitting out this clue: ") + out.join(QStringLiteral(", ")) + QStringLiteral(".");
    lblBuzz->setText(text);
    lblBuzz->setStyleSheet(style);
    lblBuzz->setAccessibleDescription(text);
}

void frmConsole::RefreshJoin()
{
    const QString pin = QStringLiteral("PIN ") + (join_.pin.isEmpty() ? QStringLiteral("\u2014") : join_.pin);
    QString phones;
    if (context_.session.teams() < 1) {
        phones = QStringLiteral("This game scores no teams: phones cannot join.");
    } else {
        int total = 0;
        QStringList perTeam;
        for (int team = 1; team <= context_.session.teams(); ++team) {
            const int n = team <= join_.phones.size() ? join_.phones[team - 1] : 0;
            total += n;
            perTeam << TeamName(team) + QStringLiteral(": ") + QString::number(n);
        }
        phones = (total == 1 ? QStringLiteral("1 phone in") : QString::number(total) + QStringLiteral(" phones in")) +
                 QStringLiteral(" \u00b7 ") + perTeam.join(QStringLiteral(" \u00b7 "));
    }
    for (pryx::JoinCode *code : {picJoinCode, picLargeCode}) {
        code->setCode(join_.code);
        code->setAccessibleName(QStringLiteral("QR code of ") + join_.address);
    }
    for (QLabel *label : {lblJoinAddress, lblLargeAddress})
        label->setText(join_.address);
    for (QLabel *label : {lblJoinPin, lblLargePin})
        label->setText(pin);
    for (QLabel *label : {lblJoinPhones, lblLargePhones})
        label->setText(phones);
    fraJoin->setAccessibleName(QStringLiteral("Buzz with your phone: ") + join_.address + QStringLiteral(", ") + pin);
    fraJoin->setVisible(join_.on);
    if (!join_.on)
        stkBody->setCurrentIndex(0);
    cmdBuzzers->setChecked(join_.on);
    cmdBuzzers->setText(join_.on ? QStringLiteral("Phone &buzzers: on") : QStringLiteral("Phone &buzzers: off"));
}

void frmConsole::ShowBuzzers(const BuzzerJoin &join)
{
    join_ = join;
    if (join_.on)
        lblMessage->clear(); // a refusal to start is old news
    RefreshJoin();
    RefreshTeams();
}

void frmConsole::ShowBuzzerProblem(const QString &text)
{
    ShowMessage(text);
    cmdBuzzers->setChecked(join_.on);
}

void frmConsole::RefreshCommands()
{
    const GameSession &session = context_.session;
    const bool shown = session.isTvShown();
    const QString tv = pryx::TvCommandText(session.tv(), shown);
    cmdTv->setText(tv.isEmpty() ? QStringLiteral("Show reply / back to board") : tv);
    cmdTv->setAccessibleName(QStringLiteral("Click on the TV: ") + cmdTv->text());
    cmdTv->setEnabled(shown);
    cmdEndMusic->setEnabled(session.musicDeadline() > 0);

    const CellState selected = selectedCell_ >= 0 ? session.cell(selectedCell_) : CellState::Unused;
    const bool canOverride = !shown && selectedCell_ >= 0 && selected != CellState::Unused;
    if (selectedCell_ >= 0 && selected != CellState::Unused) {
        const QString what = session.categoryTitle(selectedCell_ % pryx::rules::kColumnCount) + QStringLiteral(" ") +
                             pryx::rules::CellCaption(selectedCell_, qBound(1, session.round(), 2));
        cmdOverride->setText(
            (selected == CellState::InPlay ? QStringLiteral("Take out: ") : QStringLiteral("Bring back: ")) + what);
    } else {
        cmdOverride->setText(QStringLiteral("Take out / bring back"));
    }
    cmdOverride->setAccessibleName(cmdOverride->text());
    cmdOverride->setEnabled(canOverride);
    cmdEndRound->setEnabled(!shown);
    cmdEndGame->setEnabled(!shown);

    const pryx::ScoreEntry *undo = session.undoTarget();
    const pryx::ScoreEntry *redo = session.redoTarget();
    cmdUndo->setEnabled(undo);
    cmdRedo->setEnabled(redo);
    cmdUndo->setText(undo ? QStringLiteral("Undo #%1: %2 %3")
                                .arg(undo->number)
                                .arg(TeamName(undo->team), pryx::SignedDollars(undo->change))
                          : QStringLiteral("Undo"));
    cmdRedo->setText(redo ? QStringLiteral("Redo #%1: %2 %3")
                                .arg(redo->number)
                                .arg(TeamName(redo->team), pryx::SignedDollars(redo->change))
                          : QStringLiteral("Redo"));
    cmdUndo->setAccessibleDescription(cmdUndo->text());
    cmdRedo->setAccessibleDescription(cmdRedo->text());
    chkRoomView->setEnabled(session.teams() > 0);
}

void frmConsole::UpdateCountdown()
{
    const GameSession &session = context_.session;
    const qint64 now = context_.services.clock ? context_.services.clock->nowMilliseconds() : 0;
    const pryx::TvState tv = session.tv();
    QString countdown;
    if (session.musicDeadline() > 0)
        countdown = QStringLiteral("Thinking music: ") + pryx::SecondsLeft(session.musicDeadline() - now);
    else if (session.answerDeadline() > 0)
        countdown = QStringLiteral("Answer time: ") + pryx::SecondsLeft(session.answerDeadline() - now);
    else if (session.isTvShown() && session.isClueOpen() && tv.step == pryx::TvStep::Answer && tv.cell >= 0)
        countdown = QStringLiteral("Answer time is up");
    lblCountdown->setText(countdown);

    QString wait;
    if (session.isTvShown() && tv.step != pryx::TvStep::Nothing) {
        const qint64 left = session.nextClickAt() - now;
        wait = left > 0 ? QStringLiteral("Next click on the TV in ") + pryx::SecondsLeft(left)
                        : QStringLiteral("The TV takes the next click");
    }
    lblClickWait->setText(wait);
}

void frmConsole::AddLogLine(const pryx::ScoreEntry &entry)
{
    auto *item = new QListWidgetItem(pryx::LogLine(entry));
    if (entry.reason == pryx::ScoreReason::Undo || entry.reason == pryx::ScoreReason::Redo) {
        QFont italic = lstLog->font();
        italic.setItalic(true);
        item->setFont(italic);
    }
    lstLog->insertItem(0, item);
}

void frmConsole::FillLog()
{
    lstLog->clear();
    for (const pryx::ScoreEntry &entry : context_.session.scoreLog())
        AddLogLine(entry);
}

void frmConsole::SelectCell(int cell)
{
    if (cell < -1 || cell >= pryx::rules::kCellCount)
        return;
    selectedCell_ = cell;
    RefreshCommands();
}

// ---- Typed amounts --------------------------------------------------------------

bool frmConsole::CommitWager(int team)
{
    if (team < 1 || team > int(teamRows.size()))
        return false;
    const GameSession &session = context_.session;
    const QString text = teamRows[size_t(team - 1)].wager->text().trimmed();
    const int32_t limit = session.wagerLimit(team);
    if (text.isEmpty()) {
        ShowMessage(TeamName(team) + QStringLiteral(": type the wager first."));
        return false;
    }
    const pryx::WagerCheck check = pryx::CheckWager(text, limit);
    if (check.problem != pryx::WagerProblem::None) {
        ShowMessage(pryx::WagerProblemText(check.problem, team, limit));
        return false;
    }
    ShowMessage(QString());
    if (session.wager(team) != check.amount)
        emit wagerEntered(team, check.amount);
    return true;
}

void frmConsole::CommitCorrection(int team)
{
    if (team < 1 || team > int(teamRows.size()))
        return;
    QLineEdit &edit = *teamRows[size_t(team - 1)].correction;
    const std::optional<int32_t> total = pryx::ParseDollars(edit.text());
    if (!total) {
        ShowMessage(TeamName(team) +
                    QStringLiteral(": type the corrected score as a whole number of dollars, such as 1200 or -300."));
        return;
    }
    ShowMessage(QString());
    edit.clear();
    emit scoreCorrected(team, *total);
}

void frmConsole::ShowMessage(const QString &text)
{
    lblMessage->setText(text);
    lblMessage->setAccessibleDescription(text);
}

void frmConsole::ShowPictureProblem(const QString &text)
{
    pictureMessage_ = text;
    ShowMessage(text);
}

bool frmConsole::Confirm(const QString &text)
{
    pryx::PromptRequest box;
    box.text = text;
    box.buttons = pryx::PromptButtons::YesNo;
    box.icon = pryx::PromptIcon::Question;
    box.defaultAnswer = pryx::PromptAnswer::No;
    box.parent = this;
    return context_.services.prompts && context_.services.prompts->ask(box) == pryx::PromptAnswer::Yes;
}

// ---- Window ---------------------------------------------------------------------

void frmConsole::ScaleTypeToScreen()
{
    const QScreen *screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    const int screenHeight = screen ? screen->geometry().height() : 768;
    if (screenHeight == typeScreenHeight_)
        return;
    typeScreenHeight_ = screenHeight;
    QFont base(QStringLiteral("Arial"));
    base.setPixelSize(BaseTypePixels(screenHeight));
    setFont(base);
    lblRound->setFont(Scaled(base, 1.5, true));
    lblTv->setFont(Scaled(base, 1.1));
    lblClue->setFont(Scaled(base, 1.15, true));
    lblAnswer->setFont(Scaled(base, 1.25));
    lblQuestion->setFont(Scaled(base, 1.25, true));
    lblCountdown->setFont(Scaled(base, 1.2, true));
    lblClickWait->setFont(Scaled(base, 1.0));
    cmdTv->setFont(Scaled(base, 1.2, true));
    lblBuzz->setFont(Scaled(base, 1.15));
    lblJoinPin->setFont(Scaled(base, 2.2, true));
    lblJoinAddress->setFont(Scaled(base, 1.1, true));
    lblLargeAddress->setFont(Scaled(base, 2.0, true));
    lblLargePin->setFont(Scaled(base, 4.0, true));
    lblLargePhones->setFont(Scaled(base, 1.3));
    lblJoinTitle->setFont(Scaled(base, 1.0, true));
    lblLargeTitle->setFont(Scaled(base, 1.6, true));
    // Beside the teams the code takes up to four tenths of the screen's
    // height (on a laptop about 7 cm); "Large code" fills the console.
    picJoinCode->setPreferredSide(qRound(0.4 * screenHeight));
    picLargeCode->setPreferredSide(screenHeight);
    for (auto *cell : cmdCell)
        cell->setFont(Scaled(base, 1.0, true));
    for (QLabel *header : headers_)
        header->setFont(Scaled(base, 0.9));
    // The typed fields as wide as a large amount, so that the buttons keep their width.
    const int fieldWidth = QFontMetrics(base).horizontalAdvance(QStringLiteral("-$1,000,000")) + base.pixelSize();
    for (TeamRow &row : teamRows) {
        row.name->setFont(Scaled(base, 1.1, true));
        row.score->setFont(Scaled(base, 1.3, true));
        row.wager->setMaximumWidth(fieldWidth);
        row.correction->setMaximumWidth(fieldWidth);
    }
    const QFontMetrics name(Scaled(base, 1.1, true));
    nameWidth_ =
        qMax(name.horizontalAdvance(NameText(10, true, false)), name.horizontalAdvance(NameText(10, false, true))) +
        2 * kRowPadding + base.pixelSize() / 2;
    RefreshTeams();
}

void frmConsole::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    ScaleTypeToScreen();
    if (QWindow *window = windowHandle())
        connect(window, &QWindow::screenChanged, this, &frmConsole::ScaleTypeToScreen, Qt::UniqueConnection);
    countdownTimer_->start();
    UpdateCountdown();
}

void frmConsole::hideEvent(QHideEvent *event)
{
    countdownTimer_->stop();
    QWidget::hideEvent(event);
}

void frmConsole::closeEvent(QCloseEvent *event)
{
    event->accept();
    emit finished();
}

// In the typed fields Ctrl+Z and Ctrl+Y stay the score log's undo and redo;
// a cell that gets the focus becomes the chosen cell.
bool frmConsole::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::ShortcutOverride && qobject_cast<QLineEdit *>(watched) &&
        IsUndoKey(*static_cast<QKeyEvent *>(event))) {
        event->ignore();
        return true;
    }
    if (event->type() == QEvent::FocusIn)
        if (auto *cell = qobject_cast<pryx::MiniCell *>(watched))
            SelectCell(cell->index());
    return QWidget::eventFilter(watched, event);
}
