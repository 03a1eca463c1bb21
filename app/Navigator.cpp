#include "app/Navigator.h"

#include "board/frmMain.h"
#include "buzzers/BuzzerServer.h"
#include "editor/frmEditor.h"
#include "game/Startup.h"
#include "help/frmHowToPlay.h"
#include "select/frmSelect.h"

#include <QCoreApplication>

namespace pryx {

Navigator::Navigator(Services services, const QString &programFolder) : context(services, programFolder) {}

Navigator::~Navigator()
{
    delete help_.data();
    delete editor_.data();
    delete board_.data();
    delete select_.data();
    ReleaseLibraries(context.state);
}

void Navigator::Start(int screenWidthInPixels)
{
    context.state.ScreenPictureIds = PictureIdsForScreenWidth(screenWidthInPixels);
    LoadLibraries(context.state, *context.services.prompts);
    context.state.CurrentRound = 1;
    Select().show();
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
        QObject::connect(&board, &frmMain::finished, &board, [this] { ComeHome(); });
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

// The selection window has written ChosenSetPath: the board is created on it.
void Navigator::StartGame(int teams)
{
    Board().StartGame(teams);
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
    buzzers_ = server;
    if (board_)
        WireBuzzers(*board_);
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
