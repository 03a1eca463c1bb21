#include "app/Navigator.h"

#include "board/frmMain.h"
#include "editor/frmEditor.h"
#include "game/Startup.h"
#include "help/frmHowToPlay.h"
#include "select/frmSelect.h"

#include <QCoreApplication>
#include <QTimer>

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
        QObject::connect(&select, &frmSelect::resumeRequested, &select,
                         [this](const SessionSnapshot &game) { ResumeGame(game); });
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
        QObject::connect(&board, &QObject::destroyed, [this] { BoardGone(); });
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

// As StartGame, with the game of the journal instead of a new one.
void Navigator::ResumeGame(const SessionSnapshot &game)
{
    Board().ResumeGame(game);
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

void Navigator::EndProgram()
{
    ReleaseLibraries(context.state);
    QCoreApplication::quit();
}

} // namespace pryx
