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
// the start, on port 8765 or on the one of --buzzers=PORT; --language CODE
// chooses the language of the texts; a file names a set to open.
struct ProgramOptions {
    bool buzzers = false;
    quint16 buzzerPort = 8765;
    bool help = false;
    QString language; // empty: PRYX_LANGUAGE, else the system's
    QString setFile;  // a set to select, or one of the older format to edit
};

// The program's own arguments, after Qt has taken its own; nothing with
// error set for anything else.
std::optional<ProgramOptions> ParseProgramArguments(const QStringList &arguments, QString *error);
QString ProgramUsage();

// Where the program's translations lie: "translations" in its folder.
QString TranslationsFolder(const QString &programFolder);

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

    // A set file for the start: a set is selected in the list (listed for
    // this run when it lies elsewhere), a set of the older format opens in
    // the editor, and any other file gives a message over the list.
    void OpenAtStart(const QString &setFile) { setFileAtStart_ = setFile; }

    // The entry routine: picture set for the primary screen, the libraries,
    // CurrentRound, then the selection window (and the file to open).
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
    void OpenOlderSetInEditor(const QString &path);

    struct RealSeams;
    std::unique_ptr<RealSeams> real_;
    std::unique_ptr<Navigator> game_;
    Random *pinRandom_ = nullptr; // the PINs' draws: the test's seam, or a generator of their own
    QString setFileAtStart_;
};

// What main() does once the application exists.
int RunProgram(QApplication &app, const QString &programFolder);

} // namespace pryx
