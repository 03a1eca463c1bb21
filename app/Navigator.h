#pragma once
// The program's windows, at most one instance of each, created when first
// needed and gone once closed. The windows never call each other: each one
// asks for what comes next with a signal, and the navigator wires those.
#include "game/GameContext.h"

#include <QByteArray>
#include <QPointer>

class frmSelect;
class frmMain;
class frmEditor;
class frmHowToPlay;
class frmConsole;

namespace pryx {

namespace buzzers {
class BuzzerServer;
}

class Navigator {
public:
    Navigator(Services services, const QString &programFolder);
    ~Navigator();
    Navigator(const Navigator &) = delete;
    Navigator &operator=(const Navigator &) = delete;

    GameContext context;

    // The entry routine after the program folder is known: picture set,
    // libraries, CurrentRound, then the selection window.
    void Start(int screenWidthInPixels);

    // Each returns the live instance, creating a fresh one when there is none.
    frmSelect &Select();
    frmMain &Board();
    frmEditor &Editor();
    frmHowToPlay &Help();
    frmConsole &Console();

    // The live instance or null; never creates one.
    frmSelect *existingSelect() const;
    frmMain *existingBoard() const;
    frmEditor *existingEditor() const;
    frmHowToPlay *existingHelp() const;
    frmConsole *existingConsole() const;

    // Shows the host console, creating it where the host left it during
    // this game, else maximised on the host's screen.
    void OpenConsole();

    // The phone buzzers' service (or null): each board shows how to join it.
    void SetBuzzers(buzzers::BuzzerServer *server);

private:
    void StartGame(int teams);
    void ResumeGame(const SessionSnapshot &game);
    void BoardGone();
    void OpenEditor(const QString &fileToLoad);
    void OpenHelp();
    void ComeHome();
    void ComeHomeFromEditor();
    void EndProgram();
    void WireConsole(frmConsole &console);
    void PlaceConsole(frmConsole &console);
    void WireBuzzers(frmMain &board);

    QPointer<frmSelect> select_;
    QPointer<frmMain> board_;
    QPointer<frmEditor> editor_;
    QPointer<frmHowToPlay> help_;
    QPointer<frmConsole> console_;
    QByteArray consoleGeometry_; // where the host left the console in this game
    QPointer<buzzers::BuzzerServer> buzzers_;
};

} // namespace pryx
