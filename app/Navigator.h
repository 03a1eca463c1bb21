#pragma once
// The program's windows, at most one instance of each, created when first
// needed and gone once closed. The windows never call each other: each one
// asks for what comes next with a signal, and the navigator wires those.
#include "buzzers/BuzzerSettings.h"
#include "core/rules/Random.h"
#include "game/GameContext.h"

#include <QByteArray>
#include <QPointer>
#include <memory>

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
    // libraries, CurrentRound, then the selection window, with the set of
    // setToSelect (if any) selected before an unfinished game is offered.
    void Start(int screenWidthInPixels, const QString &setToSelect = QString());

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
    // F2: the console shown or hidden (one screen), or brought forward (two).
    void ToggleConsole();

    // The phone buzzers' service (or null): each board shows how to join it,
    // and the console too.
    void SetBuzzers(buzzers::BuzzerServer *server);
    buzzers::BuzzerServer *buzzers() const;
    // What turning the buzzers on starts: the port of --buzzers (else 8765)
    // and the addresses, with the PINs drawn from pins (null: a generator
    // of the navigator's own, seeded from the system). A server of the old
    // settings is turned off.
    void SetBuzzerSettings(const buzzers::BuzzerSettings &settings, Random *pins = nullptr);
    // The host's switch (the console, or --buzzers at start): on starts the
    // server when none is running (false with the reason when it cannot
    // listen; the game goes on without); off stops it and drops every phone.
    bool TurnBuzzersOn(QString *error = nullptr);
    void TurnBuzzersOff();

private:
    void StartGame(int teams);
    void ChooseRoomView();
    void RememberRoomView(bool on);
    void ResumeGame(const SessionSnapshot &game, const GameHistory &history);
    void BoardGone();
    void OpenEditor(const QString &fileToLoad);
    void OpenHelp();
    void ComeHome();
    void ComeHomeFromEditor();
    void EndProgram();
    void WireConsole(frmConsole &console);
    void PlaceConsole(frmConsole &console);
    void WireBuzzers(frmMain &board);
    void WireConsoleBuzzers(frmConsole &console);
    void ShowBuzzersOnConsole();

    QPointer<frmSelect> select_;
    QPointer<frmMain> board_;
    QPointer<frmEditor> editor_;
    QPointer<frmHowToPlay> help_;
    QPointer<frmConsole> console_;
    QByteArray consoleGeometry_; // where the host left the console in this game
    QPointer<buzzers::BuzzerServer> buzzers_;
    // The server the host's switch made (buzzers_ then points at it).
    std::unique_ptr<buzzers::BuzzerServer> ownBuzzers_;
    buzzers::BuzzerSettings buzzerSettings_;
    SeededRandom ownPins_;
    Random *pins_ = &ownPins_;
};

} // namespace pryx
