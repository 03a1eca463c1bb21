#include "app/Navigator.h"

#include "board/frmMain.h"
#include "buzzers/BuzzerServer.h"
#include "console/frmConsole.h"
#include "editor/frmEditor.h"
#include "game/Preferences.h"
#include "game/Startup.h"
#include "help/frmHowToPlay.h"
#include "select/frmSelect.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QRandomGenerator>
#include <QScreen>
#include <QTimer>

namespace pryx {

Navigator::Navigator(Services services, const QString &programFolder) : context(services, programFolder)
{
    QObject::connect(&context.session, &GameSession::roomViewChanged, [this](bool on) { RememberRoomView(on); });
    // A PIN must not follow from the clock the daily doubles are seeded from.
    ownPins_.seed(QRandomGenerator::system()->generate64());
}

Navigator::~Navigator()
{
    // The buzzers go first: they follow the game model and the windows.
    if (ownBuzzers_) {
        buzzers_.clear();
        ownBuzzers_.reset();
    }
    delete console_.data();
    delete help_.data();
    delete editor_.data();
    delete board_.data();
    delete select_.data();
    ReleaseLibraries(context.state);
}

void Navigator::Start(int screenWidthInPixels, const QString &setToSelect)
{
    context.state.ScreenPictureIds = PictureIdsForScreenWidth(screenWidthInPixels);
    LoadLibraries(context.state, *context.services.prompts);
    Select().show();
    if (!setToSelect.isEmpty())
        Select().AddAndSelectSet(setToSelect);
    // After the libraries' messages, over the selection window.
    Select().OfferResume();
}

namespace {

template <typename Window> Window &instance(QPointer<Window> &slot, GameContext &context, bool &created)
{
    created = !slot;
    if (created) {
        slot = new Window(context);
        slot->setAttribute(Qt::WA_DeleteOnClose);
    }
    return *slot;
}

} // namespace

frmSelect &Navigator::Select()
{
    bool created = false;
    frmSelect &select = instance(select_, context, created);
    if (created) {
        QObject::connect(&select, &frmSelect::startRequested, &select, [this](int teams) { StartGame(teams); });
        QObject::connect(
            &select, &frmSelect::resumeRequested, &select,
            [this](const SessionSnapshot &game, const GameHistory &history) { ResumeGame(game, history); });
        QObject::connect(&select, &frmSelect::editorRequested, &select,
                         [this](const QString &path) { OpenEditor(path); });
        QObject::connect(&select, &frmSelect::helpRequested, &select, [this] { OpenHelp(); });
        QObject::connect(&select, &frmSelect::finished, &select, [this] { EndProgram(); });
    }
    return select;
}

frmMain &Navigator::Board()
{
    bool created = false;
    frmMain &board = instance(board_, context, created);
    if (created) {
        QObject::connect(&board, &frmMain::finished, &board, [this] {
            // The console belongs to the game that ended.
            if (console_)
                console_->close();
            consoleGeometry_.clear();
            ComeHome();
        });
        QObject::connect(&board, &frmMain::consoleRequested, &board, [this] { ToggleConsole(); });
        QObject::connect(&board, &QObject::destroyed, [this] { BoardGone(); });
        WireBuzzers(board);
    }
    return board;
}

frmEditor &Navigator::Editor()
{
    bool created = false;
    frmEditor &editor = instance(editor_, context, created);
    if (created)
        QObject::connect(&editor, &frmEditor::finished, &editor, [this] { ComeHomeFromEditor(); });
    return editor;
}

frmHowToPlay &Navigator::Help()
{
    bool created = false;
    frmHowToPlay &help = instance(help_, context, created);
    if (created)
        QObject::connect(&help, &frmHowToPlay::finished, &help, [this] { ComeHome(); });
    return help;
}

frmSelect *Navigator::existingSelect() const
{
    return select_.data();
}
frmMain *Navigator::existingBoard() const
{
    return board_.data();
}
frmEditor *Navigator::existingEditor() const
{
    return editor_.data();
}
frmHowToPlay *Navigator::existingHelp() const
{
    return help_.data();
}
frmConsole *Navigator::existingConsole() const
{
    return console_.data();
}

frmConsole &Navigator::Console()
{
    bool created = false;
    frmConsole &console = instance(console_, context, created);
    if (created) {
        WireConsole(console);
        WireConsoleBuzzers(console);
    }
    if (board_)
        board_->SetHostWindow(&console);
    return console;
}

void Navigator::OpenConsole()
{
    const bool created = !console_;
    frmConsole &console = Console();
    if (created)
        PlaceConsole(console);
    console.show();
    console.raise();
    console.activateWindow();
}

// Within a game the console comes back where the host put it; the first
// time it fills the host's screen: the primary one, which with a second
// screen is not the board's.
// With one screen the console is a window of its own over the lower right
// of the board, large enough to read, the board's banner and left margin
// still in sight; it never covers the whole board (a mirrored projector
// shows it to the room), and F2 takes it away again.
void Navigator::PlaceConsole(frmConsole &console)
{
    if (!consoleGeometry_.isEmpty() && console.restoreGeometry(consoleGeometry_))
        return;
    const bool oneScreen = QGuiApplication::screens().size() < 2;
    QScreen *screen = QGuiApplication::primaryScreen();
    if (oneScreen && existingBoard() && existingBoard()->screen())
        screen = existingBoard()->screen();
    if (!screen)
        return;
    console.setScreen(screen);
    const QRect free = screen->availableGeometry();
    // Also placed by hand: without a window manager nobody acts on the state.
    if (oneScreen) {
        const QSize size = QSize(qRound(0.88 * free.width()), qRound(0.85 * free.height()))
                               .expandedTo(console.minimumSizeHint())
                               .boundedTo(free.size());
        console.setGeometry(QRect(free.bottomRight() - QPoint(size.width() - 1, size.height() - 1), size));
        return;
    }
    console.setGeometry(free);
    console.setWindowState(console.windowState() | Qt::WindowMaximized);
}

// F2 (or the board's menu) with one screen shows the console and hides it
// again; with two it only brings it forward.
void Navigator::ToggleConsole()
{
    if (console_ && console_->isVisible() && QGuiApplication::screens().size() < 2) {
        console_->close();
        if (frmMain *board = existingBoard()) {
            board->raise();
            board->activateWindow();
        }
        return;
    }
    OpenConsole();
}

// The console sends its commands to the session itself; here only what is
// the program's: where the host left it, and the phone buzzers' switch.
void Navigator::WireConsole(frmConsole &console)
{
    QObject::connect(&console, &frmConsole::finished, &console, [this] {
        if (console_)
            consoleGeometry_ = console_->saveGeometry();
    });
    QObject::connect(&console, &frmConsole::consoleToggled, &console, [this] { ToggleConsole(); });
    // The switch acts at once: the console shows what came of it before the
    // click returns.
    QObject::connect(&console, &frmConsole::buzzersToggled, &console, [this](bool on) {
        QString error;
        if (!on)
            TurnBuzzersOff();
        else if (!TurnBuzzersOn(&error) && console_)
            console_->ShowBuzzerProblem(QStringLiteral("The phone buzzers could not start: ") + error +
                                        QStringLiteral(". The game goes on without them."));
        ShowBuzzersOnConsole();
    });
}

// The room's scoreboard as the host last chose it; until the host has
// chosen, on when the board has a screen of its own (a projector), where the
// room reads the scores from afar, and off on one screen.
void Navigator::ChooseRoomView()
{
    const Preferences *preferences = context.services.preferences;
    const std::optional<bool> chosen = preferences ? preferences->roomView() : std::nullopt;
    context.session.setRoomView(chosen.value_or(QGuiApplication::screens().size() >= 2));
}

// The host's own choice (the console's switch, the board's menu), never the
// one a game begins with, is remembered for the next games and starts.
void Navigator::RememberRoomView(bool on)
{
    if (context.services.preferences && context.session.isInputReady())
        context.services.preferences->setRoomView(on);
}

// The selection window has written ChosenSetPath: the board is created on it.
void Navigator::StartGame(int teams)
{
    ChooseRoomView();
    frmMain &board = Board();
    consoleGeometry_.clear();
    // With a second screen the board is the room's and the console opens on
    // the host's screen at once; with one screen it opens on request.
    if (QGuiApplication::screens().size() >= 2)
        OpenConsole();
    board.StartGame(teams);
}

// As StartGame, with the game of the journal instead of a new one.
void Navigator::ResumeGame(const SessionSnapshot &game, const GameHistory &history)
{
    frmMain &board = Board();
    consoleGeometry_.clear();
    // As a started game: with a second screen the console opens at once.
    if (QGuiApplication::screens().size() >= 2)
        OpenConsole();
    board.ResumeGame(game, history);
}

// Once the board is gone for good (its close may still be on the stack
// while it is hidden), the selection window looks at the game's journal.
void Navigator::BoardGone()
{
    if (select_)
        QTimer::singleShot(0, select_.data(), [this] {
            if (!board_ && select_ && select_->isVisible())
                select_->AfterGame();
        });
}

void Navigator::OpenEditor(const QString &fileToLoad)
{
    frmEditor &editor = Editor();
    editor.FileToLoad = fileToLoad;
    editor.show();
}

void Navigator::OpenHelp()
{
    Help().show();
}

void Navigator::ComeHome()
{
    Select().show();
}

// Back home with the catalogue rebuilt, so a set saved there is listed.
void Navigator::ComeHomeFromEditor()
{
    frmSelect &select = Select();
    select.show();
    select.PopulateTQ2(true);
}

void Navigator::SetBuzzers(buzzers::BuzzerServer *server)
{
    if (server == buzzers_.data())
        return;
    if (buzzers_) {
        // The views stop following the old server.
        if (board_)
            QObject::disconnect(buzzers_.data(), nullptr, board_.data(), nullptr);
        if (console_)
            QObject::disconnect(buzzers_.data(), nullptr, console_.data(), nullptr);
    }
    buzzers_ = server;
    if (board_)
        WireBuzzers(*board_);
    if (console_)
        WireConsoleBuzzers(*console_);
    ShowBuzzersOnConsole();
}

buzzers::BuzzerServer *Navigator::buzzers() const
{
    return buzzers_.data();
}

void Navigator::SetBuzzerSettings(const buzzers::BuzzerSettings &settings, Random *pins)
{
    if (ownBuzzers_) {
        TurnBuzzersOff();
    }
    buzzerSettings_ = settings;
    pins_ = pins ? pins : &ownPins_;
}

bool Navigator::TurnBuzzersOn(QString *error)
{
    if (buzzers_) {
        if (buzzers_->start())
            return true;
        if (error)
            *error = buzzers_->errorString();
        return false;
    }
    auto server = std::make_unique<buzzers::BuzzerServer>(context.session, *pins_, buzzerSettings_);
    if (!server->start()) {
        if (error)
            *error = server->errorString();
        return false;
    }
    ownBuzzers_ = std::move(server);
    SetBuzzers(ownBuzzers_.get());
    return true;
}

void Navigator::TurnBuzzersOff()
{
    if (!buzzers_)
        return;
    buzzers_->stop(); // the views hear that it stopped
    if (ownBuzzers_ && buzzers_.data() == ownBuzzers_.get()) {
        SetBuzzers(nullptr);
        ownBuzzers_.reset();
    }
}

void Navigator::WireConsoleBuzzers(frmConsole &console)
{
    if (buzzers_) {
        const auto update = [this] { ShowBuzzersOnConsole(); };
        QObject::connect(buzzers_.data(), &buzzers::BuzzerServer::runningChanged, &console, update);
        QObject::connect(buzzers_.data(), &buzzers::BuzzerServer::joinInfoChanged, &console, update);
        QObject::connect(buzzers_.data(), &buzzers::BuzzerServer::playersChanged, &console, update);
    }
    ShowBuzzersOnConsole();
}

void Navigator::ShowBuzzersOnConsole()
{
    if (!console_)
        return;
    frmConsole::BuzzerJoin join;
    if (buzzers_ && buzzers_->isRunning()) {
        join.on = true;
        join.address = buzzers_->address();
        join.code = buzzers_->qrImage();
        join.pin = buzzers_->pin();
        join.phones.fill(0, context.session.teams());
        for (const buzzers::BuzzerPlayer &player : buzzers_->players())
            if (player.team >= 1 && player.team <= join.phones.size())
                ++join.phones[player.team - 1];
    }
    console_->ShowBuzzers(join);
}

void Navigator::WireBuzzers(frmMain &board)
{
    if (!buzzers_)
        return;
    QPointer<frmMain> shown(&board);
    auto update = [this, shown] {
        if (!shown || !buzzers_)
            return;
        shown->ShowBuzzerJoin(buzzers_->address(), buzzers_->qrImage(), buzzers_->pin(),
                              int(buzzers_->players().size()));
    };
    QObject::connect(buzzers_.data(), &buzzers::BuzzerServer::joinInfoChanged, &board, update);
    QObject::connect(buzzers_.data(), &buzzers::BuzzerServer::playersChanged, &board, update);
    update();
}

void Navigator::EndProgram()
{
    ReleaseLibraries(context.state);
    QCoreApplication::quit();
}

} // namespace pryx
