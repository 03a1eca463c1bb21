#pragma once
// The application: the shared state, the platform seams, and the one
// instance of each window, created when first needed and gone once closed.
#include "app/GameState.h"
#include "platform/Services.h"

#include <QPointer>

class frmSelect;
class frmMain;
class frmEditor;
class frmHowToPlay;

namespace pryx {

class Game {
public:
    Game(Services services, QString programFolder);
    ~Game();
    Game(const Game &) = delete;
    Game &operator=(const Game &) = delete;

    GameState state;
    Services services;

    // The entry routine after the program folder is known: picture set,
    // libraries, CurrentRound, then the selection window.
    void Start(int screenWidthInPixels);

    // Each returns the live instance, creating a fresh one when there is none.
    frmSelect &Select();
    frmMain &Board();
    frmEditor &Editor();
    frmHowToPlay &Help();

    // The live instance or null; never creates one.
    frmSelect *existingSelect() const;
    frmMain *existingBoard() const;
    frmEditor *existingEditor() const;
    frmHowToPlay *existingHelp() const;

private:
    QPointer<frmSelect> select_;
    QPointer<frmMain> board_;
    QPointer<frmEditor> editor_;
    QPointer<frmHowToPlay> help_;
};

} // namespace pryx
