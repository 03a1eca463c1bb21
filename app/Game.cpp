/*
 * Keeps the shared state and opens the four windows, each built on first request and given a
 * reference to this object. Start fills the state before the selection window is built, and the
 * destructor deletes the windows before it releases the libraries.
 */
#include "app/Game.h"

#include "app/Startup.h"
#include "board/frmMain.h"
#include "editor/frmEditor.h"
#include "help/frmHowToPlay.h"
#include "platform/Prompts.h"
#include "select/frmSelect.h"

namespace pryx {

Game::Game(Services s, QString programFolder) : services(s)
{
    state.ProgramFolder = WithTrailingSeparator(programFolder);
}

Game::~Game()
{
    delete help_.data();
    delete editor_.data();
    delete board_.data();
    delete select_.data();
    ReleaseLibraries(state);
}

void Game::Start(int screenWidthInPixels)
{
    state.ScreenPictureIds = PictureIdsForScreenWidth(screenWidthInPixels);
    LoadLibraries(state, *services.prompts);
    state.CurrentRound = 1;
    Select().show();
}

template <typename Window> static Window &instance(QPointer<Window> &slot, Game &game)
{
    // The QPointer turns null once its window is destroyed, so a closed window is replaced here. A
    // reference from an earlier call must not be used after that.
    if (!slot) {
        slot = new Window(game);
        slot->setAttribute(Qt::WA_DeleteOnClose);
    }
    return *slot;
}

frmSelect &Game::Select() { return instance(select_, *this); }
frmMain &Game::Board() { return instance(board_, *this); }
frmEditor &Game::Editor() { return instance(editor_, *this); }
frmHowToPlay &Game::Help() { return instance(help_, *this); }

frmSelect *Game::existingSelect() const { return select_.data(); }
frmMain *Game::existingBoard() const { return board_.data(); }
frmEditor *Game::existingEditor() const { return editor_.data(); }
frmHowToPlay *Game::existingHelp() const { return help_.data(); }

} // namespace pryx
