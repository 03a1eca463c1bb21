#pragma once
// The whole program behind main(): the application's names and icon, the
// real platform seams, the entry routine and the event loop. A test runs the
// same code in its own process with scripted seams and a program folder of
// its choosing.
#include "app/Navigator.h"
#include "game/Services.h"

#include <QString>
#include <memory>

class QApplication;

namespace pryx {

// The application name and the icon every window shows.
void PrepareApplication(QApplication &app);

// The primary screen's width in device pixels (1024 without a screen).
int PrimaryScreenWidthInPixels();

class Program {
public:
    // The real seams: message boxes, the steady clock, pauses in the event
    // loop, the seeded generator and Qt's file dialogs.
    explicit Program(QString programFolder);
    // Seams handed in by the caller, which keeps them alive.
    Program(Services services, QString programFolder);
    ~Program();
    Program(const Program &) = delete;
    Program &operator=(const Program &) = delete;

    // The entry routine: picture set for the primary screen, the libraries,
    // CurrentRound, then the selection window.
    void Start();
    // Start, then the event loop until the last window has closed.
    int Run(QApplication &app);

    Navigator &game() { return *game_; }

private:
    struct RealSeams;
    std::unique_ptr<RealSeams> real_;
    std::unique_ptr<Navigator> game_;
};

// What main() does once the application exists.
int RunProgram(QApplication &app, const QString &programFolder);

} // namespace pryx
