#pragma once
// The whole program behind main(): the application's names and icon, the
// real platform seams, the entry routine and the event loop. A test runs the
// same code in its own process with scripted seams and a program folder of
// its choosing.
#include "app/Navigator.h"
#include "game/Services.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

class QApplication;

namespace pryx {

namespace buzzers {
class BuzzerServer;
struct BuzzerSettings;
} // namespace buzzers

// What the command line asks for: --buzzers turns the phone buzzers on from
// the start, on port 8765 or on the one of --buzzers=PORT.
struct ProgramOptions {
    bool buzzers = false;
    quint16 buzzerPort = 8765;
    bool help = false;
};

// The program's own arguments, after Qt has taken its own; nothing with
// error set for anything else.
std::optional<ProgramOptions> ParseProgramArguments(const QStringList &arguments, QString *error);
QString ProgramUsage();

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

    // Turns the phone buzzers on with these settings, which the host
    // console's switch uses too; the server runs until StopBuzzers, the
    // console's switch or the program's end. False, with a message to the
    // host, when it cannot listen.
    bool StartBuzzers(const buzzers::BuzzerSettings &settings);
    void StopBuzzers();
    buzzers::BuzzerServer *buzzers() const { return game_->buzzers(); }

private:
    struct RealSeams;
    std::unique_ptr<RealSeams> real_;
    std::unique_ptr<Navigator> game_;
    Random *pinRandom_ = nullptr; // the PINs' draws: the test's seam, or a generator of their own
};

// What main() does once the application exists.
int RunProgram(QApplication &app, const QString &programFolder);

} // namespace pryx
